/*
 * Loads persons from one sheet of a spreadsheet into a grid and writes them to the database as
 * staff, learners or applicants. ImportKind (0 staff, 1 learners, 2 applicants) picks the page,
 * the grid, the column map and the writing method. FormCreate describes the extra columns, Prepare
 * sets the kind, FileButtonClick lists the sheets, LoadSheet fills the grid and points LoadCol,
 * MidCol and the other role columns at it, and ImportButtonClick writes. The writing methods use
 * what LoadSheet left behind, so a sheet is loaded first. One transaction spans an import; a
 * writing method that returns false or throws leaves it uncommitted.
 */
#include "person_import/xpTeachersImportFormUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Exception.h"
#include "FloatText.h"
#include "Format.h"
#include "Streams.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "TextUtils.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpSpreadsheetsOperator.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <typeinfo>
#include <utility>

namespace {

// The school grades of a learner sheet, in the order the reading checks them.
const char *const kGradeCaptions[] = {"Русский язык", "Математика", "Физика", "Информатика", "История",
                                      "География", "Иностранный язык", "Обществознание", "Химия", "Биология"};

// cxReqIsEmpty: red 255, green 108, blue 108 on black text (colours as BGR).
constexpr TColor kReqIsEmptyColor = 0x6C6CFF;
constexpr TColor kBlack = 0x000000;

// Error values of a spreadsheet cell count as null here, so a failed formula is handled like an
// empty cell by the reading, the required-field test and the SQL builders alike.
bool isNullValue(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) || xp::isErrorValue(v);
}

// Null and error values give an empty text, which lets callers test one condition, isEmpty(), for
// "nothing in the cell".
QString cellText(const QVariant &v)
{
    return isNullValue(v) ? QString() : v.toString();
}

// The date of a grid value (QDate, QDateTime); invalid for anything else.
QDate dateOfValue(const QVariant &v)
{
    // The type is tested before converting, so a text or a number in a date column gives an
    // invalid date instead of whatever QVariant would make of it. recognisePerson relies on this
    // to count a bad birth date as an error.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate();
}

// The date literal of a grid value, NULL when it is null.
QString dateLiteralOrNull(const QVariant &Value)
{
    // A null cell becomes the bare word NULL, without quotes, ready to be pasted into a statement.
    // Callers must not quote the result again.
    return isNullValue(Value) ? QStringLiteral("NULL") : SqlDateLiteral(dateOfValue(Value));
}

// The name is optional: columns that TeachersLoaded and StudentsLoaded look up need one, while the
// applicants' columns are found by caption and pass nullptr. A name changed here or in a column
// list has to be changed in the matching lookup too.
TcxTreeListColumn *fixedColumn(TxpTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                               const char *ValueType, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    if (Name)
        c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(ValueType));
    // Cells are read-only by default, because their values come from the sheet; loadColumn lifts
    // this again for the tick.
    c->Properties()->setReadOnly(true);
    c->setWidth(Width);
    return c;
}

// One read-only column of a grid's first band; hidden ones hold keys.
struct TImportColumn
{
    // The pointers refer to string literals, so the struct owns nothing. Name is decoded as
    // Latin-1 and Caption as UTF-8, which is why Cyrillic text belongs in Caption alone.
    const char *Name;
    const char *Caption;
    const char *ValueType;
    int Width;
    bool Hidden = false;
};

// Columns appear in the order of the list. A hidden one keeps its value and can still be found by
// name, which is how the ID travels with its row, but it stays out of the template, since that is
// built from the visible columns.
void addImportColumns(TxpTreeList *Grid, TcxTreeListBand *Band, std::initializer_list<TImportColumn> Columns)
{
    for (const TImportColumn &c : Columns) {
        TcxTreeListColumn *column = fixedColumn(Grid, Band, c.Name, QString::fromUtf8(c.Caption), c.ValueType, c.Width);
        if (c.Hidden)
            column->setVisible(false);
    }
}

// Each(translation, value) for every column of the row that has a field.
template <class TEach>
void eachTranslatedCell(TxpTreeList *Grid, int Row, TEach Each)
{
    // Fixed columns carry no translation and are passed over, so a caller sees just the extra
    // columns of the row. The school grades do have a translation but an empty FieldName; they are
    // skipped here too and reach their own table through kGradeFields.
    TcxTreeListNode *n = Grid->Root()->getItem(Row);
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *column = Grid->Columns()[i];
        const TColumnTranslate *t = TColumnDesc::TranslationOf(column);
        if (t && !t->FieldName.isEmpty())
            Each(t, n->getValue(column->ItemIndex()));
    }
}

// The editable load tick of the staff and learner grids.
TcxTreeListColumn *loadColumn(TxpTreeList *Grid, TcxTreeListBand *Band, const char *Name)
{
    // fixedColumn makes the column read-only, so the next lines must follow it to turn editing
    // back on and show the value as a check box.
    TcxTreeListColumn *c = fixedColumn(Grid, Band, Name, QStringLiteral("Загружать"), "Boolean", 70);
    c->Properties()->setReadOnly(false);
    c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    return c;
}

// Besides the grid this puts a vertical layout on Parent. buildUi later adds the order panel and
// the recruitment-year panel through Parent's layout(), so the grid has to be made before those
// panels are placed.
TxpTreeList *makeGrid(QWidget *Parent, const char *Name)
{
    auto *g = new TxpTreeList(Parent);
    g->setObjectName(QString::fromLatin1(Name));
    g->OptionsView()->setBands(true);
    g->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    g->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    auto *layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(g, 1);
    return g;
}

TAdvGlowButton *button(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    return b;
}

QLabel *label(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *l = new QLabel(Caption, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

} // namespace

// The returned name becomes the value type of a grid column, and the column's resulting kind
// decides how ParseCellValue converts a sheet cell. Types without a case of their own are treated
// as text.
QString ColumnValueTypeText(TColumnValueType Type)
{
    switch (Type) {
    case TColumnValueType::Integer:
        return QStringLiteral("Integer");
    case TColumnValueType::Float:
        return QStringLiteral("Float");
    case TColumnValueType::Date:
        return QStringLiteral("Date");
    default:
        return QStringLiteral("String");
    }
}

// Worked through, 10 characters give (70 + 5) / 96 = 0.78125 inch, and a width of 0 still leaves
// the 5 pixels of padding.
double xp::spreadsheetCharsToInches(double Chars)
{
    // A character of the default font is 7 pixels at 96 per inch, plus the
    // 5 pixels of cell padding the spreadsheet programs add.
    return (Chars * 7.0 + 5.0) / 96.0;
}

// --- the column model ---------------------------------------------------------

TColumnDesc::~TColumnDesc()
{
    Clear();
}

// Without a list of values the column accepts any text, because IsAllowedValue treats an empty
// list as no restriction.
TColumnTranslate *TColumnDesc::Add(const QStringList &Captions, TColumnValueType ValueType, const QString &FieldName,
                                   const QString &Expression)
{
    return Add(Captions, ValueType, FieldName, Expression, QStringList());
}

// The first caption is the one shown in the grid; further ones are alternative headers that
// FindByCaption also accepts. The description owns the entry and each entry is allocated on its
// own, so the returned pointer stays valid when more are added, until Clear or the destructor
// frees it.
TColumnTranslate *TColumnDesc::Add(const QStringList &Captions, TColumnValueType ValueType, const QString &FieldName,
                                   const QString &Expression, const QStringList &Values)
{
    auto t = std::make_unique<TColumnTranslate>();
    t->Captions = Captions;
    t->ValueType = ValueType;
    t->FieldName = FieldName;
    t->Expression = Expression;
    t->Values = Values;
    m_items.push_back(std::move(t));
    return m_items.back().get();
}

// Grid columns built from these entries keep their addresses as plain numbers and are not told of
// the clearing. After this call the pointer that TranslationOf gives for such a column must not be
// dereferenced.
void TColumnDesc::Clear()
{
    m_items.clear();
}

// Compares without regard to case and returns the first entry in the order of the Add calls, so if
// two entries shared a caption the later one would not be reached. Null means the sheet header is
// unknown.
TColumnTranslate *TColumnDesc::FindByCaption(const QString &Caption) const
{
    for (const auto &t : m_items)
        for (const QString &c : t->Captions)
            if (c.compare(Caption, Qt::CaseInsensitive) == 0)
                return t.get();
    return nullptr;
}

// Columns are matched by the address of their translation and not by caption, because LoadSheet
// may replace a column's caption with the spelling used in the sheet.
TcxTreeListColumn *TColumnDesc::FindBandColumn(const TColumnTranslate *Translate, TcxTreeListBand *Band)
{
    for (int i = 0; i < Band->GetColumnCount(); ++i)
        if (TranslationOf(Band->getColumn(i)) == Translate)
            return Band->getColumn(i);
    return nullptr;
}

// The column's integer tag holds the address stored by BuildBandColumns. Columns with no tag give
// null, which is how the callers tell fixed columns from translated ones. Nothing checks the
// number, so the tag of these grids' columns must not be used for other data.
TColumnTranslate *TColumnDesc::TranslationOf(const TcxTreeListColumn *Column)
{
    return Column ? reinterpret_cast<TColumnTranslate *>(static_cast<quintptr>(Column->Data())) : nullptr;
}

// Replaces whatever the band holds with one column per entry, in the order of the Add calls. The
// description has to be complete before this runs, and it has to outlive the use of the columns,
// since they point back into it.
void TColumnDesc::BuildBandColumns(TcxTreeListBand *Band) const
{
    TcxCustomTreeList *grid = Band->GetTreeList();
    // Deleting from the end keeps the remaining indexes valid; going upwards would skip a column
    // after each deletion.
    for (int i = Band->GetColumnCount() - 1; i >= 0; --i)
        Band->getColumn(i)->Delete();
    for (const auto &t : m_items) {
        TcxTreeListColumn *c = grid->CreateColumn(Band);
        c->Caption()->setText(t->Captions.value(0));
        // The link from the column to its entry, read back by TranslationOf. It is a borrowed
        // address and frees nothing.
        c->setData(qint64(reinterpret_cast<quintptr>(t.get())));
        c->DataBinding()->setValueType(ColumnValueTypeText(t->ValueType));
        c->Properties()->setReadOnly(true);
        // About 7 pixels per character with a floor of 80: a caption of 5 characters would need 35
        // and gets 80, one of 17 characters gets 119.
        c->setWidth(std::max(80, int(t->Captions.value(0).size()) * 7));
    }
    grid->ApplyBands(0);
}

// The whole text must equal one of the values, apart from case; spaces around it are not trimmed.
// An empty list allows everything.
bool TColumnDesc::IsAllowedValue(const TColumnTranslate *Translate, const QString &Text)
{
    if (Translate->Values.isEmpty())
        return true;
    for (const QString &v : Translate->Values)
        if (v.compare(Text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// --- the form -------------------------------------------------------------------

TxpTeachersImportForm::TxpTeachersImportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // FormCreate hides the tab bar and fills the second band of two grids, so the widgets have to
    // exist before the creation is finished.
    buildUi();
    FinishCreate();
}

TxpTeachersImportForm::~TxpTeachersImportForm()
{
    FormDestroy();
}

// Order matters in this method: pages come before their grids, grids before the panels under them,
// and columns before the lookups at the end that find them by name. Signals are connected after
// the initial values are set, so setting those values runs no handler.
void TxpTeachersImportForm::buildUi()
{
    setObjectName(QStringLiteral("xpTeachersImportForm"));
    setWindowTitle(QStringLiteral("Загрузка табличных данных кадрового состава"));
    resize(1100, 640);
    auto *root = new QVBoxLayout(ClientArea());

    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    FileButton = button(Panel1, "FileButton", QStringLiteral("Файл"));
    Label1 = label(Panel1, "Label1", QStringLiteral("нач. строка"));
    // Rows and columns are entered counting from 1. The default of row 2 means that row 1 holds
    // the headers; LoadSheet turns both numbers into indexes counting from 0.
    BeginRowEdit = new QLineEdit(QStringLiteral("2"), Panel1);
    BeginRowEdit->setObjectName(QStringLiteral("BeginRowEdit"));
    BeginRowEdit->setFixedWidth(48);
    Label2 = label(Panel1, "Label2", QStringLiteral("нач. столбец"));
    BeginColumnEdit = new QLineEdit(QStringLiteral("1"), Panel1);
    BeginColumnEdit->setObjectName(QStringLiteral("BeginColumnEdit"));
    BeginColumnEdit->setFixedWidth(48);
    cxLabel1 = label(Panel1, "cxLabel1", QStringLiteral("Лист"));
    Sheets = new QComboBox(Panel1);
    Sheets->setObjectName(QStringLiteral("Sheets"));
    Sheets->setMinimumWidth(180);
    btnSelectAll = button(Panel1, "btnSelectAll", QStringLiteral("Выбрать всех"));
    // There is nothing to tick until LoadSheet has filled the grid; it enables the button, and
    // choosing another file disables it again.
    btnSelectAll->setEnabled(false);
    btnMakeTemplate = button(Panel1, "btnMakeTemplate", QStringLiteral("Сформировать шаблон"));
    lblReqFieldsIsEmpty = label(
        Panel1, "lblReqFieldsIsEmpty",
        QStringLiteral("Присутствуют незаполненные обязательные поля. Не все записи будут импортированы"));
    lblReqFieldsIsEmpty->setStyleSheet(QStringLiteral("color: red;"));
    lblReqFieldsIsEmpty->setWordWrap(true);
    lblReqFieldsIsEmpty->setVisible(false);
    top->addWidget(FileButton);
    top->addWidget(Label1);
    top->addWidget(BeginRowEdit);
    top->addWidget(Label2);
    top->addWidget(BeginColumnEdit);
    top->addWidget(cxLabel1);
    top->addWidget(Sheets);
    top->addWidget(btnSelectAll);
    top->addWidget(btnMakeTemplate);
    top->addWidget(lblReqFieldsIsEmpty, 1);
    root->addWidget(Panel1);

    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TeacherSheet = new QWidget(PageControl1);
    TeacherSheet->setObjectName(QStringLiteral("TeacherSheet"));
    StudentShhet = new QWidget(PageControl1);
    StudentShhet->setObjectName(QStringLiteral("StudentShhet"));
    ApplicantSheet = new QWidget(PageControl1);
    ApplicantSheet->setObjectName(QStringLiteral("ApplicantSheet"));
    // The tabs are added in the order of ImportKind, so a kind can be used directly as a page
    // index. FormShow and SheetsChange depend on that.
    PageControl1->addTab(TeacherSheet, QStringLiteral("Постоянный состав"));
    PageControl1->addTab(StudentShhet, QStringLiteral("Переменный состав"));
    PageControl1->addTab(ApplicantSheet, QStringLiteral("Кандидаты"));
    root->addWidget(PageControl1, 1);

    Teachers = makeGrid(TeacherSheet, "Teachers");
    buildTeachers();
    Students = makeGrid(StudentShhet, "Students");
    buildStudents();

    // The learners' order panel under their grid.
    Panel4 = new QWidget(StudentShhet);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *orders = new QGridLayout(Panel4);
    orders->setContentsMargins(0, 0, 0, 0);
    const auto orderEdit = [this](const char *Name) {
        auto *e = new TqdmButtonEdit(Panel4);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        e->setMinimumWidth(260);
        return e;
    };
    const auto dateEdit = [this](const char *Name) {
        auto *e = new QDateEdit(Panel4);
        e->setObjectName(QString::fromLatin1(Name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    // Two orders can be given: one for the enrolment and one for joining the group. With SameOrder
    // ticked, which is the initial state, the second pair stays disabled and ImportStudents uses
    // the enrolment order for both.
    cxLabel2 = label(Panel4, "cxLabel2", QStringLiteral("Приказ о зачислении"));
    edtOrder = orderEdit("edtOrder");
    cxLabel3 = label(Panel4, "cxLabel3", QStringLiteral("от"));
    edtOrderDate = dateEdit("edtOrderDate");
    SameOrder = new QCheckBox(QStringLiteral("Включать в состав группы тем же приказом"), Panel4);
    SameOrder->setObjectName(QStringLiteral("SameOrder"));
    SameOrder->setChecked(true);
    cxLabel5 = label(Panel4, "cxLabel5", QStringLiteral("Приказ о включении в группу"));
    edtOrder1 = orderEdit("edtOrder1");
    edtOrder1->setEnabled(false);
    cxLabel6 = label(Panel4, "cxLabel6", QStringLiteral("от"));
    edtOrderDate1 = dateEdit("edtOrderDate1");
    OrderFromFile = new QCheckBox(QStringLiteral("Приказ из файла"), Panel4);
    OrderFromFile->setObjectName(QStringLiteral("OrderFromFile"));
    Label4 = label(Panel4, "Label4", QStringLiteral("Учебный год"));
    cbSchoolYear = new QComboBox(Panel4);
    cbSchoolYear->setObjectName(QStringLiteral("cbSchoolYear"));
    cbSchoolYear->setMinimumWidth(160);
    orders->addWidget(cxLabel2, 0, 0);
    orders->addWidget(edtOrder, 0, 1);
    orders->addWidget(cxLabel3, 0, 2);
    orders->addWidget(edtOrderDate, 0, 3);
    orders->addWidget(SameOrder, 0, 4);
    orders->addWidget(OrderFromFile, 0, 5);
    orders->addWidget(cxLabel5, 1, 0);
    orders->addWidget(edtOrder1, 1, 1);
    orders->addWidget(cxLabel6, 1, 2);
    orders->addWidget(edtOrderDate1, 1, 3);
    orders->addWidget(Label4, 1, 4, Qt::AlignRight);
    orders->addWidget(cbSchoolYear, 1, 5);
    orders->setColumnStretch(6, 1);
    StudentShhet->layout()->addWidget(Panel4);

    Applicants = makeGrid(ApplicantSheet, "Applicants");
    buildApplicants();
    Panel3 = new QWidget(ApplicantSheet);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *years = new QHBoxLayout(Panel3);
    years->setContentsMargins(0, 0, 0, 0);
    Label3 = label(Panel3, "Label3", QStringLiteral("Год набора"));
    cxStudyyears = new QComboBox(Panel3);
    cxStudyyears->setObjectName(QStringLiteral("cxStudyyears"));
    cxStudyyears->setMinimumWidth(160);
    years->addWidget(Label3);
    years->addWidget(cxStudyyears);
    years->addStretch(1);
    ApplicantSheet->layout()->addWidget(Panel3);

    Panel2 = new QWidget(ClientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    ImportButton = button(Panel2, "ImportButton", QStringLiteral("Импорт"));
    CancelButton = button(Panel2, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    bottom->addStretch(1);
    bottom->addWidget(ImportButton);
    bottom->addWidget(CancelButton);
    root->addWidget(Panel2);
    ProgressBar = new QProgressBar(ClientArea());
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 200);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    root->addWidget(ProgressBar);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Электронная таблица|*.xlsx; *.ods; *.xml")));
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Excel files (*.xlsx)|*.xlsx")));
    SaveDialog->setDefaultSuffix(QStringLiteral("xlsx"));

    cxStyleRepository = new TcxStyleRepository(this);
    cxStyleRepository->setObjectName(QStringLiteral("cxStyleRepository"));
    // The style is registered under a name, and cxStyleRepositoryLoaded fetches it by that name at
    // the end of this method. Both colours are declared as assigned values along with being set.
    TcxStyle *req = cxStyleRepository->Styles().Add();
    req->setName(QStringLiteral("cxReqIsEmpty"));
    req->setColor(kReqIsEmptyColor);
    req->setTextColor(kBlack);
    req->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    // The callback runs when a learner cell is painted, long after this method. It reads
    // cxReqIsEmpty at that moment, so the field may be filled later than this line.
    Students->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            StudentscxTreeListStylesGetContentStyle(Sender, Column, Node, Style);
        });

    connect(FileButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("FileButtonClick"), [this] { FileButtonClick(); }); });
    // The user's pick: another sheet is a change, the shown one a click;
    // both read it. Filling the list reads nothing.
    connect(Sheets, &QComboBox::activated, this, [this](int Index) {
        // The old index is compared while the new one is stored. After a file is chosen the field
        // is -1, so picking sheet 0 is a change; picking sheet 0 once more finds 0 stored and
        // counts as a click.
        const bool same = Index == std::exchange(m_pickedSheet, Index);
        if (same)
            Guard(QStringLiteral("SheetsClick"), [this] { SheetsClick(); });
        else
            Guard(QStringLiteral("SheetsChange"), [this] { SheetsChange(); });
    });
    connect(btnMakeTemplate, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnMakeTemplateClick"), [this] { btnMakeTemplateClick(); }); });
    connect(btnSelectAll, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSelectAllClick"), [this] { btnSelectAllClick(); }); });
    connect(ImportButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ImportButtonClick"), [this] { ImportButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    edtOrder->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtOrderButtonClick"), [this] { edtOrderButtonClick(); }); });
    edtOrder1->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtOrder1ButtonClick"), [this] { edtOrder1ButtonClick(); }); });
    connect(SameOrder, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("SameOrderChange"), [this] { SameOrderChange(); }); });
    connect(OrderFromFile, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("OrderFromFileClick"), [this] { OrderFromFileClick(); }); });

    TeachersLoaded();
    StudentsLoaded();
    // The applicants' grid shares the staff grid's loaded event.
    TeachersLoaded();
    cxStyleRepositoryLoaded();
}

// Band 0 holds the fixed columns with names, band 1 the ones that FormCreate generates from
// StaffColumns. LoadSheet expects the generated columns at band index 1, so the order of the two
// Add calls is part of the contract.
void TxpTeachersImportForm::buildTeachers()
{
    TcxTreeListBand *fixed = Teachers->Bands().Add();
    TcxTreeListBand *more = Teachers->Bands().Add();
    fixed->Caption()->setText(QString());
    more->Caption()->setText(QString());
    loadColumn(Teachers, fixed, "LoadTeacherCol");
    addImportColumns(Teachers, fixed,
                     {{"LastNameColumn", "Фамилия", "String", 120},
                      {"FirstNameColumn", "Имя", "String", 100},
                      {"PatronymicColumn", "Отчество", "String", 120},
                      {"SexColumn", "Пол", "String", 50},
                      {"BirthDateColumn", "Дата рождения", "DateTime", 90},
                      {"CMColumn", "Тип персонала (гражданский /военнослужащие)", "String", 160},
                      {"RankColumn", "Текущее воинское звание", "String", 130},
                      {"PhotoColumn", "Название файла фото (ссылка)", "String", 150},
                      {"InBaseColumn", "Есть в БД", "String", 70},
                      {"MidColumn", "ID", "Integer", 50, true}});
    // The placeholder of band 1 that the translation columns replace.
    fixedColumn(Teachers, more, nullptr, QString(), "String", 80);
    Teachers->ApplyBands(0);
}

// Laid out like the staff grid, with the tick and the named columns in band 0 and a placeholder in
// band 1. The captions listed here are also the headers of the template, and fillColumnMap has to
// know the ones that are to be read back.
void TxpTeachersImportForm::buildStudents()
{
    TcxTreeListBand *fixed = Students->Bands().Add();
    TcxTreeListBand *more = Students->Bands().Add();
    loadColumn(Students, fixed, "LoadStudentCol");
    addImportColumns(Students, fixed,
                     {{"OrderNumColumn", "Номер приказа", "String", 90},
                      {"OrderDateColumn", "Дата приказа", "DateTime", 90},
                      {"StFamilyColumn", "Фамилия", "String", 120},
                      {"STNameColumn", "Имя", "String", 100},
                      {"StPatronymicColumn", "Отчество", "String", 120},
                      {"StSexColumn", "Пол", "String", 50},
                      {"StBirthDateColumn", "Дата рождения", "DateTime", 90},
                      {"stMIDColumn", "ID", "Integer", 50, true},
                      {"StCategoryColumn", "Категория (курсант/слушатель)", "String", 130},
                      {"StGroupColumn", "Группа", "String", 90},
                      {"stPhotoColumn", "Название файла фото (ссылка)", "String", 150},
                      {"stFoundColumn", "Есть в БД", "String", 70},
                      {"stCountryColumn", "Страна", "String", 90},
                      {"stFactAddress", "Адрес фактического проживания", "String", 180}});
    fixedColumn(Students, more, nullptr, QString(), "String", 80);
    Students->ApplyBands(0);
}

// This grid has one band and no named columns; ImportApplicants finds its values by exact caption.
// A caption changed here has to be changed there as well, and it must stay unique, since
// FindColumnByCaption throws for a missing or a repeated one.
void TxpTeachersImportForm::buildApplicants()
{
    static const char *const captions[] = {
        "Номер личного дела", "Фамилия", "Имя", "Отчество", "Дата рождения", "Номер телефона", "Группа",
        "Наименование", "Образовательное учреждение", "Паспорт серия", "Паспорт номер", "Когда выдан", "Кем выдан",
        "Статус", "Математика", "Русский", "Физика", "История", "Информатика", "География", "Ин. язык", "Обществ.",
        "Химия", "Биология", "Физо", "Специальность при поступлении", "Сумма ЕГЭ", "Оценка физо", "Оценка ППО",
        "Специальность", "Причина отчисления", "Средний балл аттестата", "Субъект РФ", "Район", "Населенный пункт",
        "Улица", "Дом", "Квартира", "Категория кандидата", "Социальная принадлежность", "Военкомат.Наименование",
        "Состав семьи", "Дополнительные баллы", "Юноармеец", "Возраст",
        "Образовательное учреждение.Принадлежит Тирса", "Округ", "Воинское звание", "Воинская должность",
        "Военкомат.Военный округ", "Для военных", "Личный номер", "Национальность", "Категория",
        "Основание преимущественного права", "Дата приезда", "Есть в базе", "mid", "Пол", "Военная специальность",
        "Факультет", "Включен в конкурсный список", "Уровень образования"};
    TcxTreeListBand *band = Applicants->Bands().Add();
    for (const char *c : captions) {
        const QString caption = QString::fromUtf8(c);
        // These three captions get a date type, so ParseCellValue turns their cells into dates
        // that dateLiteralOrNull can write. The other columns hold text, numbers included.
        const bool date = caption == u"Дата рождения" || caption == u"Когда выдан" || caption == u"Дата приезда";
        TcxTreeListColumn *col = fixedColumn(Applicants, band, nullptr, caption, date ? "DateTime" : "String",
                                             std::max(60, int(caption.size()) * 7));
        if (caption == u"mid")
            col->setVisible(false);
    }
    Applicants->ApplyBands(0);
}

// Describes the extra columns of the staff and learner sheets: accepted header, value type,
// database field and the SQL expression that wraps the value. An entry added here is read,
// inserted and updated without further code, as long as it names a field. ApplicantColumns stays
// empty, because the applicants' grid has fixed captions.
void TxpTeachersImportForm::FormCreate()
{
    TxpForm::FormCreate();
    // The user does not switch pages; FormShow opens the page of the import kind.
    PageControl1->tabBar()->setVisible(false);
    ColumnMap.clear();
    edtOrderDate1->setEnabled(false);
    StaffColumns = std::make_unique<TColumnDesc>();
    StudentColumns = std::make_unique<TColumnDesc>();
    ApplicantColumns = std::make_unique<TColumnDesc>();
    EducationLevels.clear();
    {
        // The permitted education levels come from the classifier, in the order of their codes.
        // Both descriptions receive a copy of the list, so it has to be filled before the Add
        // calls below.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "select o.name from okin o left outer join okin_razdel r on o.idRazdel = r.idRazdel where r.Code = '30' "
            "order by o.code;"));
        for (q->First(); !q->Eof(); q->Next())
            EducationLevels << q->Fields()[0]->AsString();
    }
    using T = TColumnValueType;
    // This expression passes the value through unchanged: format puts the finished literal in
    // place of %s. Other entries wrap the literal in a subquery or a function to turn a text into
    // a key.
    const QString same = QStringLiteral("%s");
    TColumnDesc &s = *StaffColumns;
    s.Add({QStringLiteral("Характер работы")}, T::String, QStringLiteral("persstate"), same);
    s.Add({QStringLiteral("Уровень образования")}, T::String, QStringLiteral("\"EducationLevel\""), same, EducationLevels);
    s.Add({QStringLiteral("Дата окончания образования")}, T::Date, QStringLiteral("\"GraduationDate\""), same);
    s.Add({QStringLiteral("Образовательная организация, в которой получено образование")}, T::String,
          QStringLiteral("\"EducationalInstitutionName\""), same);
    s.Add({QStringLiteral("Номер документа об образовании")}, T::String, QStringLiteral("\"GraduationCertificateNumber\""),
          same);
    s.Add({QStringLiteral("Тип документа")}, T::String, QStringLiteral("documenttype"), same);
    s.Add({QStringLiteral("Серия")}, T::String, QStringLiteral("documentseria"), same);
    s.Add({QStringLiteral("Номер")}, T::String, QStringLiteral("documentnumber"), same);
    s.Add({QStringLiteral("Кем выдан")}, T::String, QStringLiteral("documentwhogive"), same);
    s.Add({QStringLiteral("Когда выдан")}, T::Date, QStringLiteral("documentwhengive"), same);
    s.Add({QStringLiteral("Код подразделения")}, T::String, QStringLiteral("\"PassportIssuerEntityCode\""), same);

    TColumnDesc &l = *StudentColumns;
    l.Add({QStringLiteral("Личный номер")}, T::String, QStringLiteral("\"number\""), same);
    // The sheet holds a name and the field holds a key, so the expression looks the key up. min()
    // yields one value even for several matches, and NULL when there is none, so an unknown name
    // leaves the field empty instead of failing the statement.
    l.Add({QStringLiteral("Субъект РФ")}, T::String, QStringLiteral("residingsubject"),
          QStringLiteral("(select min(idsubject) from xp_subjects  where subject=%s)"));
    l.Add({QStringLiteral("Национальность")}, T::String, QStringLiteral("nationality"),
          QStringLiteral("(SELECT min(idokin) FROM okin WHERE idrazdel=3 and name=%s)"));
    // Cuts the text to six characters: '1234567' is stored as '123456', and a null stays null.
    l.Add({QStringLiteral("Индекс")}, T::String, QStringLiteral("residingindex"), QStringLiteral("LEFT(%s,6)"));
    l.Add({QStringLiteral("Нас. пункт")}, T::String, QStringLiteral("residingtown"), same);
    l.Add({QStringLiteral("Семейное положение")}, T::String, QStringLiteral("familystatus"), same);
    l.Add({QStringLiteral("Текущее воинское звание")}, T::String, QStringLiteral("\"MilitaryRank\""),
          QStringLiteral("(SELECT id_mil_rank FROM military_rank WHERE not is_foreign_state and %s in "
                         "(title,short_title,middle_short_title))"));
    l.Add({QStringLiteral("Категория")}, T::String, QStringLiteral("svorank"),
          QStringLiteral("(select id FROM c_svo_category_personal where %s in (name,code))"));
    l.Add({QStringLiteral("Адрес по месту постоянной регистрации")}, T::String, QStringLiteral("registrationaddress"), same);
    l.Add({QStringLiteral("Уровень образования")}, T::String, QStringLiteral("\"EducationLevel\""), same, EducationLevels);
    l.Add({QStringLiteral("Дата окончания образования")}, T::Date, QStringLiteral("\"GraduationDate\""), same);
    l.Add({QStringLiteral("Образовательная организация, в которой получено образование")}, T::String,
          QStringLiteral("\"EducationalInstitutionName\""), same);
    l.Add({QStringLiteral("Номер документа об образовании")}, T::String, QStringLiteral("\"GraduationCertificateNumber\""),
          same);
    l.Add({QStringLiteral("Социальный состав")}, T::String, QStringLiteral("\"SocialSostav\""), same);
    l.Add({QStringLiteral("Социальный статус")}, T::String, QStringLiteral("\"SocialStatusID\""),
          QStringLiteral("(SELECT min(id) from svo_codes where razdel_code='790022' and shortname=%s)"));
    l.Add({QStringLiteral("Тип документа")}, T::String, QStringLiteral("documenttype"), same);
    l.Add({QStringLiteral("Серия")}, T::String, QStringLiteral("documentseria"), same);
    l.Add({QStringLiteral("Номер")}, T::String, QStringLiteral("documentnumber"), same);
    l.Add({QStringLiteral("Кем выдан")}, T::String, QStringLiteral("documentwhogive"), same);
    l.Add({QStringLiteral("Когда выдан")}, T::Date, QStringLiteral("documentwhengive"), same);
    l.Add({QStringLiteral("Код подразделения")}, T::String, QStringLiteral("\"PassportIssuerEntityCode\""), same);
    // Gives 1 for "да" in any case and 0 for everything else, including an empty cell, where the
    // comparison with null is not true.
    l.Add({QStringLiteral("Иностранный гражданин")}, T::String, QStringLiteral("foreigncitizen"),
          QStringLiteral("case when lower(%s)='да' then 1 else 0 end"));
    // Grades have no field and no expression, so the personal-file statements leave them out. They
    // are listed to get grid columns under these captions, which IsGradeValid and GradeLiteral
    // then look up.
    for (const char *grade : kGradeCaptions)
        l.Add({QString::fromUtf8(grade)}, T::String, QString(), QString());

    // Comes after the last Add, because columns are created just for the entries present now. The
    // placeholder columns of band 1 are deleted in the process.
    StaffColumns->BuildBandColumns(Teachers->Bands()[1]);
    StudentColumns->BuildBandColumns(Students->Bands()[1]);
}

// Works from ImportKind, so Prepare has to be called before the form is shown.
void TxpTeachersImportForm::FormShow()
{
    TxpForm::FormShow();
    btnSelectAll->setVisible(ImportKind < 2);
    PageControl1->setCurrentIndex(ImportKind);
    Panel3->setVisible(ImportKind != 0);
    const bool applicants = ImportKind == 2;
    cxStudyyears->setVisible(applicants);
    Label3->setVisible(applicants);
    if (applicants) {
        // Years are listed from the highest number down and the first one is selected, so the
        // newest year is proposed. An empty table leaves the combo without a selection.
        dataModule().FillComboFromSQL(cxStudyyears, QStringLiteral("SELECT syid, name FROM studyyears ORDER BY number DESC"),
                                      false, false);
        cxStudyyears->setCurrentIndex(cxStudyyears->count() > 0 ? 0 : -1);
    }
}

// Frees the column descriptions while the grids may still exist. From here on the translations
// that grid columns point to are gone and must not be read.
void TxpTeachersImportForm::FormDestroy()
{
    ColumnMap.clear();
    StaffColumns.reset();
    StudentColumns.reset();
    ApplicantColumns.reset();
}

// Fetches the column pointers by name after buildTeachers has created them. The rest of the form
// works with these fields, so each name here must match the one in buildTeachers letter for
// letter.
void TxpTeachersImportForm::TeachersLoaded()
{
    const auto find = [this](const char *Name) { return Teachers->ColumnByName(QString::fromLatin1(Name)); };
    LoadTeacherCol = find("LoadTeacherCol");
    LastNameColumn = find("LastNameColumn");
    FirstNameColumn = find("FirstNameColumn");
    PatronymicColumn = find("PatronymicColumn");
    SexColumn = find("SexColumn");
    BirthDateColumn = find("BirthDateColumn");
    CMColumn = find("CMColumn");
    RankColumn = find("RankColumn");
    PhotoColumn = find("PhotoColumn");
    InBaseColumn = find("InBaseColumn");
    MidColumn = find("MidColumn");
}

// The names mix upper and lower case at the start, as in stMIDColumn and StFamilyColumn; they have
// to be spelled exactly as in buildStudents.
void TxpTeachersImportForm::StudentsLoaded()
{
    const auto find = [this](const char *Name) { return Students->ColumnByName(QString::fromLatin1(Name)); };
    LoadStudentCol = find("LoadStudentCol");
    OrderNumColumn = find("OrderNumColumn");
    OrderDateColumn = find("OrderDateColumn");
    StFamilyColumn = find("StFamilyColumn");
    STNameColumn = find("STNameColumn");
    StPatronymicColumn = find("StPatronymicColumn");
    StSexColumn = find("StSexColumn");
    StBirthDateColumn = find("StBirthDateColumn");
    stMIDColumn = find("stMIDColumn");
    StCategoryColumn = find("StCategoryColumn");
    StGroupColumn = find("StGroupColumn");
    stPhotoColumn = find("stPhotoColumn");
    stFoundColumn = find("stFoundColumn");
    stCountryColumn = find("stCountryColumn");
    stFactAddress = find("stFactAddress");
}

void TxpTeachersImportForm::cxStyleRepositoryLoaded()
{
    cxReqIsEmpty = cxStyleRepository->Styles().FindByName(QStringLiteral("cxReqIsEmpty"));
}

// SchoolYears holds one "key=name" per line and Year the key to select. It is read for learners
// alone; the other kinds just store the kind. Call it after the form is built and before it is
// shown.
void TxpTeachersImportForm::Prepare(int Kind, const QString &SchoolYears, qint64 Year)
{
    ImportKind = Kind;
    if (Kind != 1)
        return;
    cbSchoolYear->clear();
    // Blank lines are dropped before counting, so the item skipped below is the first line with
    // text. From "0=A" and "12=B" the combo gets a single item, B with key 12.
    const QStringList lines = SchoolYears.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The list's first item (its "all years") is not offered here.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        // A line without "=" has no key and is passed over.
        if (eq < 0)
            continue;
        cbSchoolYear->addItem(lines[i].mid(eq + 1), lines[i].left(eq).toLongLong());
    }
    // Kept at once because fillColumnMap asks for a year above 0 before it accepts the group
    // column; FileButtonClick and ImportStudents read the combo again, as the user may have
    // changed it.
    SchoolYear = int(Year);
    SelectComboByKey(cbSchoolYear, Year);
}

// --- file, sheet and template ----------------------------------------------------

void TxpTeachersImportForm::fillColumnMap()
{
    // The map joins sheet headers to fixed columns and is rebuilt for each file choice. LoadSheet
    // takes the first pair whose header matches without regard to case. Several headers may lead
    // to one column, as the long and the short form of the photo header do.
    ColumnMap.clear();
    const auto map = [this](const QString &Caption, TcxTreeListColumn *Column) { ColumnMap.append({Caption, Column}); };
    switch (ImportKind) {
    case 0:
        map(QStringLiteral("Фамилия"), LastNameColumn);
        map(QStringLiteral("Имя"), FirstNameColumn);
        map(QStringLiteral("Отчество"), PatronymicColumn);
        map(QStringLiteral("Пол"), SexColumn);
        map(QStringLiteral("Дата рождения"), BirthDateColumn);
        map(QStringLiteral("Тип персонала (гражданский /военнослужащие)"), CMColumn);
        map(QStringLiteral("Тип персонала"), CMColumn);
        map(QStringLiteral("Текущее воинское звание"), RankColumn);
        map(QStringLiteral("Воинское звание"), RankColumn);
        map(QStringLiteral("Название файла фото (ссылка)"), PhotoColumn);
        map(QStringLiteral("Название файла фото"), PhotoColumn);
        CurrentGrid = Teachers;
        break;
    case 1:
        map(QStringLiteral("Фамилия"), StFamilyColumn);
        map(QStringLiteral("Имя"), STNameColumn);
        map(QStringLiteral("Отчество"), StPatronymicColumn);
        map(QStringLiteral("Пол"), StSexColumn);
        map(QStringLiteral("Дата рождения"), StBirthDateColumn);
        map(QStringLiteral("Категория (курсант/слушатель)"), StCategoryColumn);
        // Groups are named in a school year: without one the header is left out.
        if (SchoolYear > 0)
            map(QStringLiteral("Группа"), StGroupColumn);
        map(QStringLiteral("Страна"), stCountryColumn);
        map(QStringLiteral("Название файла фото (ссылка)"), stPhotoColumn);
        map(QStringLiteral("Название файла фото"), stPhotoColumn);
        map(QStringLiteral("Адрес фактического проживания"), stFactAddress);
        map(QStringLiteral("Номер приказа"), OrderNumColumn);
        map(QStringLiteral("Дата приказа"), OrderDateColumn);
        CurrentGrid = Students;
        break;
    case 2:
        // The applicants' columns accept their own captions as headers, including those of hidden
        // columns, so no separate list has to be maintained.
        for (int i = 0; i < Applicants->GetColumnCount(); ++i)
            map(Applicants->Columns()[i]->Caption()->Text(), Applicants->Columns()[i]);
        CurrentGrid = Applicants;
        break;
    default:
        break;
    }
}

void TxpTeachersImportForm::FileButtonClick()
{
    // The sheet list and the map describe the previous file, so they are emptied before the dialog
    // opens.
    Sheets->clear();
    m_pickedSheet = -1;
    ColumnMap.clear();
    // Read before fillColumnMap, which leaves out the group header when there is no school year.
    SchoolYear = int(GetSelectedKey(cbSchoolYear, 0));
    fillColumnMap();
    const QString chosen = xp::runFileDialog(*OpenDialog);
    if (chosen.isEmpty())
        return;
    // The folder is kept here, not made the process's current one.
    FileName = chosen;
    // Photo names in the sheet are often bare file names; the writing methods look for them in
    // this folder.
    FileFolder = QFileInfo(chosen).absolutePath();
    try {
        ProgressBar->setRange(0, 2);
        ProgressBar->setValue(1);
        TStringList names;
        GetSpreadsheetSheetNames(chosen, names, [this](const QString &Text) { SetStatusText(Text); });
        Sheets->clear();
        for (int i = 0; i < names.Count(); ++i)
            Sheets->addItem(names[i]);
        // A combo box selects its first item by itself when it is filled. The selection is removed
        // so that no sheet appears to be loaded until the user picks one.
        Sheets->setCurrentIndex(-1);
        ProgressBar->setValue(2);
        // The grid may still show the rows of an earlier sheet, so mass ticking waits until a
        // sheet of this file has been read.
        btnSelectAll->setEnabled(false);
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Ошибка открытия файла, попробуйте пересохранить в другом формате"));
    }
}

// Takes the description that belongs to the visible page. For staff and learners it supplies the
// extra headers; the applicants' one is empty and their headers are matched through ColumnMap
// alone.
void TxpTeachersImportForm::SheetsChange()
{
    if (Sheets->currentIndex() < 0)
        return;
    TColumnDesc *desc = PageControl1->currentIndex() == 0   ? StaffColumns.get()
                        : PageControl1->currentIndex() == 1 ? StudentColumns.get()
                                                            : ApplicantColumns.get();
    LoadSheet(Sheets->currentIndex(), PageControl1->currentIndex(), *desc);
}

// Picking the sheet that is already shown reads it again, which brings in changes saved to the
// file meanwhile.
void TxpTeachersImportForm::SheetsClick()
{
    SheetsChange();
}

void TxpTeachersImportForm::btnMakeTemplateClick()
{
    TxpTreeList *grid = ImportKind == 0 ? Teachers : ImportKind == 1 ? Students : ImportKind == 2 ? Applicants : nullptr;
    if (!grid)
        return;
    SaveDialog->selectFile(QStringLiteral("template.xlsx"));
    const QString chosen = xp::runFileDialog(*SaveDialog);
    if (chosen.isEmpty())
        return;
    // These columns are filled by the form or ticked by the user, so a template for data entry
    // leaves them out. Hidden columns do not appear either, because the loop runs over the visible
    // ones.
    const QStringList service = ImportKind == 2
                                    ? QStringList{QStringLiteral("Есть в базе"), QStringLiteral("Включен в конкурсный список")}
                                    : QStringList{QStringLiteral("Есть в БД"), QStringLiteral("Загружать")};
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(QStringLiteral("Шаблон"));
    // Counts the written columns separately from i, so a skipped column leaves no hole. That
    // matters when the template is read back: LoadSheet ends the header at the first empty cell.
    int column = 0;
    for (int i = 0; i < grid->GetVisibleColumnCount(); ++i) {
        TcxTreeListColumn *c = grid->GetVisibleColumn(i);
        const QString caption = c->Caption()->Text();
        if (service.contains(caption, Qt::CaseInsensitive))
            continue;
        sheet.setCell(0, column, caption, 0);
        // The length is taken in UTF-8 bytes, where a Cyrillic letter counts as two. "Имя" has 6
        // bytes, plus 2 makes 8 characters, which gives (56 + 5) / 96, about 0.64 inch.
        sheet.setColumnWidth(column, xp::spreadsheetCharsToInches(double(caption.toUtf8().size() + 2)));
        ++column;
    }
    xp::writeWorkbook(book, chosen);
    ShowInformation(QStringLiteral("Шаблон сохранен: ") + chosen);
}

// Alternates between two selections: everyone, and just the rows whose ID is 0, that is persons
// not found in the database. LoadCol and MidCol are set by LoadSheet, so before the first sheet
// the click does nothing.
void TxpTeachersImportForm::btnSelectAllClick()
{
    if (ImportKind == 2 || !CurrentGrid || !LoadCol || !MidCol)
        return;
    for (int i = 0; i < CurrentGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = CurrentGrid->Root()->getItem(i);
        n->setValue(LoadCol->ItemIndex(), SelectAllState ? n->getValue(MidCol->ItemIndex()).toInt() == 0 : true);
    }
    SelectAllState = !SelectAllState;
    CurrentGrid->UpdateView();
}

// Runs the writing method of the current kind inside one transaction. True commits; false, which
// stands for a cancelled or refused import, ends without a commit and without the success message.
void TxpTeachersImportForm::ImportButtonClick()
{
    // Focus moves away from the grid before its values are read.
    ImportButton->setFocus();
    try {
        // Rolled back on every way out without the commit.
        TxpTransaction transaction(dataModule(), TxpTransaction::Texts{QStringLiteral("start transaction"),
                                                                       QStringLiteral("Commit"), QStringLiteral("Rollback")});
        bool ok = false;
        switch (ImportKind) {
        case 0:
            ok = ImportTeachers();
            break;
        case 1:
            ok = ImportStudents();
            break;
        case 2:
            ok = ImportApplicants();
            break;
        default:
            break;
        }
        if (ok) {
            transaction.Commit();
            ShowInformation(QStringLiteral("Выполнено."));
        }
    } catch (const Exception &e) {
        // The transaction lives inside the try block, so it has been destroyed, and with that
        // rolled back, by the time this message is shown. No transaction stays open while the user
        // reads it.
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
        throw;
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"),
                                   {QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())}));
        throw;
    }
}

// --- writing persons ------------------------------------------------------------

namespace {

// The largest photo that is stored as it is: 524288 bytes are 512 KiB. UpdatePhoto has anything
// above that shrunk further.
constexpr qint64 kPhotoLimit = 524288;
// Longest side of a stored photo in pixels; larger pictures are scaled down to it.
constexpr int kPhotoSide = 400;

// Gives the staff and learner grids one set of roles, so the shared person methods need no case
// for each. personColumns fills it by position, so the order of the members must match the two
// lists there.
struct PersonColumns
{
    TcxTreeListColumn *Load, *Mid, *Last, *First, *Patronymic, *Birth;
};

// A grid other than Students is taken to be the staff grid. Applicants have no such columns, so
// their grid must not be passed here.
PersonColumns personColumns(const TxpTeachersImportForm &f, const TxpTreeList *Grid)
{
    if (Grid == f.Students)
        return {f.LoadStudentCol,      f.stMIDColumn,        f.StFamilyColumn,
                f.STNameColumn,        f.StPatronymicColumn, f.StBirthDateColumn};
    return {f.LoadTeacherCol,   f.MidColumn,        f.LastNameColumn,
            f.FirstNameColumn,  f.PatronymicColumn, f.BirthDateColumn};
}

// Last name, first name and patronymic are joined with single spaces, leaving out empty parts, so
// a missing patronymic adds no trailing space. acceptNewPerson compares this text with the name
// the database formats.
QString fullName(TcxTreeListNode *Node, const PersonColumns &c)
{
    return JoinNonEmpty(QStringLiteral(" "), {cellText(Node->getValue(c.Last->ItemIndex())),
                                              cellText(Node->getValue(c.First->ItemIndex())),
                                              cellText(Node->getValue(c.Patronymic->ItemIndex()))});
}

// The whole cell must equal one of the words apart from case: "Ж" matches "ж", while "жен." with a
// full stop does not.
bool equalsAny(const QString &Text, std::initializer_list<const char16_t *> Words)
{
    for (const char16_t *w : Words)
        if (Text.compare(QString::fromUtf16(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Birth is a finished SQL literal and goes into the statement unquoted, while the three names are
// raw text and are quoted here. The record is created with an empty login, because the login is
// derived from the ID, which exists just after the insert.
int TxpTeachersImportForm::createPerson(const QString &Last, const QString &First, const QString &Middle,
                                        const QString &Birth, QChar LoginPrefix)
{
    QString created;
    dataModule().GetStringFromSQL(
        created, xp::format(QStringLiteral("insert into people (LastName, FirstName, Patronymic, BirthDate, login, "
                                           "Information, Address, Fax, Password, javapassword, CellularNumber) "
                                           "values (%s, %s, %s, %s, '', '', '', '', '', '', '') returning mid"),
                            {SqlStringLiteral(Last), SqlStringLiteral(First), SqlStringLiteral(Middle), Birth}));
    const int id = created.toInt();
    // Remembers who was created during this run, as a list such as "0,501,502". acceptNewPerson
    // places it inside an IN clause to notice a person who occurs twice in the sheet.
    CreatedIds += u',' + QString::number(id);
    // The format refers to its arguments by position, so the ID is given once and used twice.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update people set login=newlogin(%0:s,%1:d) where mid=%1:d; "),
                                       {SqlStringLiteral(QString(LoginPrefix)), id}));
    return id;
}

// Lists the ticked rows that already have an ID and asks once for the whole import. The result
// codes follow the buttons and not a yes/no question: mrNo updates the existing records, mrYes
// creates new ones, mrCancel stops the import.
int TxpTeachersImportForm::AskUpdateExisting(TxpTreeList *Grid)
{
    const PersonColumns c = personColumns(*this, Grid);
    QStringList names;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        if (VariantIsTrue(n->getValue(c.Load->ItemIndex())) && VarToIntDef(n->getValue(c.Mid->ItemIndex()), 0) > 0)
            names << fullName(n, c);
    }
    // With nobody to ask about there is no dialog. The answer then has no effect, since both
    // writing methods combine mrNo with an ID of at least 1.
    if (names.isEmpty())
        return mrNo;
    QList<TDialogButton> buttons(3);
    InitDialogButton(buttons[0], QStringLiteral("Обновить существующее"), 0, mrNo);
    InitDialogButton(buttons[1], QStringLiteral("Создать новое"), 9, mrYes);
    InitDialogButton(buttons[2], QStringLiteral("Отмена"), 1, mrCancel);
    return ShowButtonsDialog(QStringLiteral("Подтверждение"),
                             QStringLiteral("Личные дела следующих обучающихся были созданы ранее:"), names, buttons, 0);
}

// Asked for rows without an ID before a person is created; true means go ahead. It looks just
// among the persons created in this run: if row 3 created 501 and row 7 has the same name and
// birth date, the query finds 501 and the user decides. No match gives 0 and no question.
bool TxpTeachersImportForm::acceptNewPerson(TxpTreeList *Grid, TcxTreeListNode *Node)
{
    const PersonColumns c = personColumns(*this, Grid);
    const QString name = fullName(Node, c);
    const QDate birth = dateOfValue(Node->getValue(c.Birth->ItemIndex()));
    QString found;
    dataModule().GetStringFromSQL(
        found, xp::format(QStringLiteral("select coalesce(min(p.mid),0) from people p join xp_personal_file pf on "
                                         "pf.mid = p.mid where p.mid in (%s) and "
                                         "xp_format_fio(p.lastname,p.firstname,p.patronymic,0) = %s and pf.BirthDay = %s"),
                          {CreatedIds, SqlStringLiteral(name), SqlDateLiteral(birth)}));
    if (found.toInt() == 0)
        return true;
    return ConfirmYesNo(xp::format(QStringLiteral("Запись %s %s уже была загружена из текущей таблицы. \r\n"),
                                   {name, xp::dateToStr(xp::dateToDays(birth))})
                        + QStringLiteral(" Создать новую запись?"));
}

QString TxpTeachersImportForm::translationLiteral(const TColumnTranslate *Translate, const QVariant &Value,
                                                  bool CheckAllowed) const
{
    // Built in two steps: the value becomes a literal by type, then the expression of the column
    // wraps it. A text for the postal index, for example, becomes LEFT('1234567',6). Nulls pass
    // through the expression as well, so a CASE can still give them a value.
    QString literal;
    if (isNullValue(Value))
        literal = QStringLiteral("null");
    else if (Translate->ValueType == TColumnValueType::Date)
        literal = SqlDateLiteral(dateOfValue(Value));
    else
        literal = VariantAsSQL(Value);
    // The cell's own text: stripping the quotes of an E'…' literal would
    // refuse a valid level.
    if (CheckAllowed && Translate->FieldName == u"\"EducationLevel\""
        && !TColumnDesc::IsAllowedValue(Translate, cellText(Value)))
        literal = QStringLiteral("NULL");
    return xp::format(Translate->Expression, {literal});
}

// Both lists start with a comma, because they are appended to fixed lists in the INSERT:
// "workstatus" followed by ",persstate" and so on. Fields and values are added in the same step,
// which keeps them in the same order. Null cells are included, and an education level outside the
// permitted list is written as NULL.
void TxpTeachersImportForm::BuildInsertLists(TxpTreeList *Grid, int Row, QString &Fields, QString &Values) const
{
    Fields.clear();
    Values.clear();
    eachTranslatedCell(Grid, Row, [&](const TColumnTranslate *T, const QVariant &V) {
        Fields += u',' + T->FieldName;
        Values += u',' + translationLiteral(T, V, true);
    });
}

QString TxpTeachersImportForm::BuildSetList(TxpTreeList *Grid, int Row, bool FilledOnly) const
{
    // Each pair starts with ", " so that it can follow another assignment; a caller that has none
    // before it must cut two characters.
    QString out;
    eachTranslatedCell(Grid, Row, [&](const TColumnTranslate *T, const QVariant &V) {
        // With FilledOnly an empty cell means "not given" and leaves the stored value alone, so a
        // sheet with few columns does not wipe the rest of a record.
        if (FilledOnly && (isNullValue(V) || (T->ValueType == TColumnValueType::String && cellText(V).isEmpty())))
            return;
        out += xp::format(QStringLiteral(", %s=%s"), {T->FieldName, translationLiteral(T, V, false)});
    });
    return out;
}

// Stores a JPEG in the personal file of Id. The file is checked, scaled if a side is longer than
// 400 pixels, reduced if it is still above the size limit, and written as a hex literal. Failures
// are thrown, and as the writing methods do not catch them, one unreadable photo ends the whole
// import without a commit.
void TxpTeachersImportForm::UpdatePhoto(int Id, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(xp::format(QStringLiteral("Не удалось открыть файл %s"), {FileName}));
    QByteArray bytes = file.readAll();
    QImage picture;
    if (!picture.loadFromData(bytes, "JPG"))
        throw EReadError(xp::format(QStringLiteral("Файл %s не является изображением JPEG"), {FileName}));
    // Worked through: 800 by 600 becomes 400 by 300, and 600 by 1200 becomes 200 by 400. The
    // product is taken in 64 bits, so large pictures do not overflow it.
    const int w = picture.width(), h = picture.height();
    // A picture that fits is kept as the file holds it.
    if (w > kPhotoSide || h > kPhotoSide) {
        // The longer side becomes 400, so a tall picture fits too.
        const QSize size = h > w ? QSize(int(qint64(kPhotoSide) * w / h), kPhotoSide)
                                 : QSize(kPhotoSide, int(qint64(kPhotoSide) * h / w));
        // The buffer writes into the same array, so the original bytes are dropped first; what
        // follows then sees the scaled picture.
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPG", 90))
            throw EWriteError(xp::format(QStringLiteral("Не удалось записать фото %s"), {FileName}));
    }
    TMemoryStream stream(bytes);
    // Checked on the final bytes, because a picture with few pixels that was kept as it is can
    // still be a large file.
    if (stream.Size() > kPhotoLimit)
        ShrinkPictureToSize(stream, kPhotoLimit);
    dataModule().ExecuteSQL(QStringLiteral("update xp_personal_file set photo = ") + StreamToSqlHex(stream)
                            + QStringLiteral(" where mid =") + QString::number(Id));
}

QString TxpTeachersImportForm::photoFileOf(const QVariant &Value) const
{
    const QString name = cellText(Value);
    // A name with a slash of either kind is taken as a path and used as it stands; an empty one
    // stays empty, which the caller reads as "no photo". A bare name is joined to the sheet's
    // folder: "photo1.jpg" with the folder "D:/lists" gives "D:/lists/photo1.jpg".
    if (name.isEmpty() || name.contains(u'\\') || name.contains(u'/'))
        return name;
    return QDir(FileFolder).filePath(name);
}

// Goes through the ticked staff rows and either updates the personal file or creates the person,
// depending on the ID found while loading and on the user's one answer. ID 0 creates; ID 15
// updates after mrNo and creates a second person after mrYes. Returns false just when the user
// cancels.
bool TxpTeachersImportForm::ImportTeachers()
{
    // The list starts with 0, an ID that stands for nobody here, so the IN clause of
    // acceptNewPerson is valid SQL before the first person is created.
    CreatedIds = QStringLiteral("0");
    TcxTreeListNode *root = Teachers->Root();
    ProgressBar->setMaximum(root->GetCount());
    ProgressBar->setValue(0);
    const auto step = [this] { ProgressBar->setValue(ProgressBar->value() + 1); };
    // Asked before the first write, so cancelling has nothing to undo.
    const int answer = AskUpdateExisting(Teachers);
    if (answer == mrCancel)
        return false;
    for (int row = 0; row < root->GetCount(); ++row) {
        TcxTreeListNode *n = root->getItem(row);
        const auto value = [n](TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()); };
        const auto text = [&value](TcxTreeListColumn *c) { return cellText(value(c)); };
        if (!VariantIsTrue(value(LoadTeacherCol)) || text(LastNameColumn).trimmed().isEmpty()) {
            step();
            continue;
        }
        // The query returns the rank's key as text, or the text NULL when the rank is unknown. The
        // result is pasted without quotes, so it reads as a number or as the SQL keyword.
        const QString rankText = text(RankColumn);
        QString rank = QStringLiteral("NULL");
        if (!rankText.isEmpty())
            dataModule().GetStringFromSQL(
                rank, xp::format(QStringLiteral("select coalesce( (select  id_mil_rank::character varying from "
                                                "military_rank where lower(%0:s) in "
                                                "(lower(title),lower(short_title),lower(middle_short_title))),'NULL') "),
                                 {SqlStringLiteral(rankText)}));
        // Whatever is not one of the listed words for female counts as male, an empty cell
        // included. The update below therefore tests the cell itself and not this result, so an
        // empty cell does not overwrite a stored value. The personnel type is handled in the same
        // way.
        const QString sex = equalsAny(text(SexColumn), {u"женский", u"ж", u"жен"}) ? QStringLiteral("женский")
                                                                                     : QStringLiteral("мужской");
        const QString persType = equalsAny(text(CMColumn), {u"Военнослужащие", u"военный", u"в", u"военн"})
                                     ? QStringLiteral("Военнослужащие")
                                     : QStringLiteral("Гражданский персонал");
        if (isNullValue(value(BirthDateColumn))) {
            ShowInformation(QStringLiteral("Не указана дата рождения, запись не импортирована"));
            continue;
        }
        const QString birth = SqlDateLiteral(dateOfValue(value(BirthDateColumn)));
        int id = VarToIntDef(value(MidColumn), 0);
        if (id == 0 && !acceptNewPerson(Teachers, n))
            continue;
        if (id >= 1 && answer == mrNo) {
            // The status comes first without a comma and is written in each update, so the SET
            // list is never empty and the later parts can all begin with a comma.
            QString set = QStringLiteral("workstatus = 'Работает'");
            if (!text(SexColumn).isEmpty())
                set += xp::format(QStringLiteral(", Sex = %s"), {SqlStringLiteral(sex)});
            if (!text(CMColumn).isEmpty())
                set += xp::format(QStringLiteral(", perstype = %s"), {SqlStringLiteral(persType)});
            if (!rankText.isEmpty())
                set += QStringLiteral(", \"MilitaryRank\" = ") + rank;
            set += BuildSetList(Teachers, row, true);
            dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE xp_personal_file SET %s\r\nWHERE mid = %d;\r"),
                                               {set, id}));
        } else {
            id = createPerson(text(LastNameColumn), text(FirstNameColumn), text(PatronymicColumn), birth, u'a');
            QString fields, values;
            BuildInsertLists(Teachers, row, fields, values);
            dataModule().ExecuteSQL(xp::format(
                QStringLiteral("insert into xp_personal_file (mid, Birthday, Sex, perstype, \"MilitaryRank\", "
                               "workstatus%s) values (%d, %s, %s, %s, %s, 'Работает'%s)"),
                {fields, id, birth, SqlStringLiteral(sex), SqlStringLiteral(persType), rank, values}));
            // Membership in this table is what recognisePerson tests, so this row makes the person
            // count as existing when a sheet is read again.
            dataModule().ExecuteSQL(xp::format(QStringLiteral("insert into teachers (mid, cid) values (%d, -1)"), {id}));
            // The photo step below takes the ID from the grid, so it has to be stored before that.
            // Clearing the tick keeps the row out of a second press of the import button.
            n->setValue(MidColumn->ItemIndex(), id);
            n->setValue(InBaseColumn->ItemIndex(), QStringLiteral("Да"));
            n->setValue(LoadTeacherCol->ItemIndex(), false);
            n->Repaint(true);
        }
        const QString photo = photoFileOf(value(PhotoColumn));
        // A named photo that is not there is passed over silently; just a file that exists but
        // cannot be read stops the import.
        if (!photo.isEmpty() && QFileInfo::exists(photo))
            UpdatePhoto(VarToIntDef(value(MidColumn), 0), photo);
        step();
        QApplication::processEvents();
    }
    return true;
}

// --- learners and their orders ------------------------------------------------

namespace {

// The name of the order subtype for enrolment. pickOrder offers orders of this subtype alone, and
// ImportStudents finds or creates orders from the sheet under it, so it must equal the name stored
// in order_sub_type.
const char *const kEnrolmentSubType = "о приеме";

// The school grades and the columns of the grade record that take them.
const char *const kGradeFields[][2] = {
    {"Русский язык", "mark_russ"}, {"Математика", "mark_math"},  {"Информатика", "mark_info"},
    {"История", "mark_hist"},      {"Физика", "mark_phys"},      {"География", "mark_geog"},
    {"Иностранный язык", "mark_lang"}, {"Обществознание", "mark_social"}, {"Химия", "mark_chemistry"},
    {"Биология", "mark_biology"}};

// Id 0 means that no order has been chosen; the checks in ImportStudents refuse an Id below 1.
struct TOrder
{
    QString Number;
    int Id = 0;
    QDate Date;
};

} // namespace

// Lets the user choose an enrolment order and puts its text and key into Edit and its date into
// Date. A valid From limits the list to orders in force from that day on, by the actual date or,
// if that is missing, the order date. Cancelling leaves both controls as they were.
void TxpTeachersImportForm::pickOrder(TqdmButtonEdit *Edit, QDateEdit *Date, const QDate &From)
{
    const QString subType = QString::fromUtf8(kEnrolmentSubType);
    QString sql = xp::format(
        QStringLiteral("SELECT o.idorder, o.ordernum AS \"№ приказа\", o.orderdate AS \"Дата приказа\" FROM orders o "
                       "JOIN order_types ot ON ot.order_type_id = o.order_type_id "
                       "JOIN order_sub_type st ON st.order_type_id = o.order_type_id AND st.order_sub_type = o.order_sub_type "
                       "WHERE o.doc_type = 'O' AND st.name = %s"),
        {SqlStringLiteral(subType)});
    if (From.isValid())
        sql += QStringLiteral(" AND coalesce(o.actual_date, o.orderdate) >= ") + SqlDateLiteral(From);
    sql += QStringLiteral(" ORDER BY o.orderdate DESC, o.ordernum");
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор приказа ") + subType, false, false, Edit->KeyValue(), QString(), QString(),
                      QString(), false, false))
        return;
    // The chosen key arrives as text. If it is not a number, 0 is used, for which no order is
    // expected, and the later checks treat 0 as not chosen.
    bool ok = false;
    const int key = chosen.trimmed().toInt(&ok);
    QString text;
    dataModule().GetStringFromSQL(
        text, QStringLiteral("SELECT CONCAT(ordernum, ' от ', TO_CHAR(orderdate, 'DD.MM.YY')) FROM orders WHERE idorder = ")
                  + QString::number(ok ? key : 0));
    Edit->setText(text);
    Edit->setKeyValue(ok ? key : 0);
    QVariant date;
    dataModule().GetValueFromSQL(
        date, QStringLiteral("select coalesce(actual_date,orderdate,current_date) from orders where idorder=")
                  + QString::number(Edit->KeyValue()));
    // The value may arrive as a date or as a number of days; the number is converted just when no
    // date can be read from it.
    const QDate d = dateOfValue(date).isValid() ? dateOfValue(date) : xp::daysToDate(date.toDouble());
    if (d.isValid())
        Date->setDate(d);
}

void TxpTeachersImportForm::edtOrderButtonClick()
{
    pickOrder(edtOrder, edtOrderDate, QDate());
}

void TxpTeachersImportForm::edtOrder1ButtonClick()
{
    if (SameOrder->isChecked())
        return;
    // The enrolment date is passed on so that the list offers no earlier order for joining the
    // group. ImportStudents compares the two dates once more, since either can be edited by hand
    // afterwards.
    pickOrder(edtOrder1, edtOrderDate1, edtOrderDate->date());
}

void TxpTeachersImportForm::SameOrderChange()
{
    const bool own = !SameOrder->isChecked();
    edtOrder1->setEnabled(own);
    edtOrderDate1->setEnabled(own);
    if (!own) {
        edtOrder1->setText(QString());
        edtOrder1->setKeyValue(0);
        // The lowest possible date stands for "not set". With QDateEdit's default minimum in 1752
        // it lies before the limit of 1980 that ImportStudents demands.
        edtOrderDate1->setDate(edtOrderDate1->minimumDate());
    }
}

void TxpTeachersImportForm::OrderFromFileClick()
{
    // With orders taken from the sheet, ImportStudents does not read these controls, so they are
    // disabled.
    const bool form = !OrderFromFile->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{edtOrder, edtOrderDate, SameOrder, edtOrder1, edtOrderDate1})
        w->setEnabled(form);
}

// Looks the column up by exact caption and throws if it is missing or occurs twice. An empty cell
// gives NULL, a filled one a quoted text.
QString TxpTeachersImportForm::GradeLiteral(TcxTreeListNode *Node, const QString &Caption) const
{
    return CellTextLiteral(Node->getValue(Students->Columns()[FindColumnByCaption(Students, Caption)]->ItemIndex()));
}

// Checks the orders first, then writes the ticked learners one by one: personal file, student
// record, the transfer for the enrolment, the transfer into the group if it is known, the school
// grades and the photo. Returning false, after a warning or a cancel, comes before the first
// write. Errors later on are thrown and end the import without a commit.
bool TxpTeachersImportForm::ImportStudents()
{
    CreatedIds = QStringLiteral("0");
    TcxTreeListNode *root = Students->Root();
    if (root->GetCount() == 0) {
        ShowWarning(QStringLiteral("Отсутствуют данные для импорта"));
        return false;
    }
    SchoolYear = int(GetSelectedKey(cbSchoolYear, 0));
    ProgressBar->setMaximum(root->GetCount());
    ProgressBar->setValue(0);
    // Always returns false, so a failed check can warn, set the focus and leave the method in one
    // statement.
    const auto refuse = [](const QString &Text, QWidget *Focus) {
        ShowWarning(Text);
        if (Focus)
            Focus->setFocus();
        return false;
    };
    if (SchoolYear < 1)
        return refuse(QStringLiteral("Задайте учебный год"), cbSchoolYear);
    const auto value = [](TcxTreeListNode *n, TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()); };
    const auto text = [&value](TcxTreeListNode *n, TcxTreeListColumn *c) { return cellText(value(n, c)); };
    const bool fromFile = OrderFromFile->isChecked();
    TOrder enrolment, inclusion;
    // Dates before this day count as not set, which includes the minimum that SameOrderChange puts
    // into the second date.
    const QDate earliest(1980, 1, 1);
    if (!fromFile) {
        // The number is the display text that pickOrder composed, such as "15 от 01.09.23". With
        // SameOrder ticked the second order is a plain copy, so the checks for a separate order
        // are skipped and the comparison of dates holds by itself.
        enrolment = {edtOrder->Text(), edtOrder->KeyValue(), edtOrderDate->date()};
        inclusion = SameOrder->isChecked() ? enrolment
                                           : TOrder{edtOrder1->Text(), edtOrder1->KeyValue(), edtOrderDate1->date()};
        if (enrolment.Id < 1)
            return refuse(QStringLiteral("Задайте приказ о зачислении"), edtOrder);
        if (!enrolment.Date.isValid() || enrolment.Date < earliest)
            return refuse(QStringLiteral("Задайте дату зачисления"), edtOrderDate);
        if (!SameOrder->isChecked() && inclusion.Id < 1)
            return refuse(QStringLiteral("Задайте приказ о включении в группу."), edtOrder1);
        if (!SameOrder->isChecked() && (!inclusion.Date.isValid() || inclusion.Date < earliest))
            return refuse(QStringLiteral("Задайте дату включения  в группу"), edtOrderDate1);
        if (inclusion.Date < enrolment.Date)
            return refuse(QStringLiteral("Дата включения в группу не может быть ранее даты зачисления."), nullptr);
    } else {
        // All ticked rows are checked before anything is written, so a missing number in the last
        // row does not show up halfway through.
        for (int row = 0; row < root->GetCount(); ++row) {
            TcxTreeListNode *n = root->getItem(row);
            if (VariantIsTrue(value(n, LoadStudentCol))
                && (text(n, OrderNumColumn).trimmed().isEmpty() || isNullValue(value(n, OrderDateColumn))))
                return refuse(QStringLiteral("Отмеченные личные дела не имеют номер приказа и/или дату приказа о "
                                             "зачислении."),
                              nullptr);
        }
    }
    const int answer = AskUpdateExisting(Students);
    if (answer == mrCancel)
        return false;
    // The ID of the current user, stored with the new records as their author; 0 when there is no
    // user information.
    const int who = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    const auto step = [this] {
        ProgressBar->setValue(ProgressBar->value() + 1);
        QApplication::processEvents();
    };
    const QString subType = SqlStringLiteral(QString::fromUtf8(kEnrolmentSubType));
    for (int row = 0; row < root->GetCount(); ++row) {
        TcxTreeListNode *n = root->getItem(row);
        if (!VariantIsTrue(value(n, LoadStudentCol))) {
            ProgressBar->setValue(ProgressBar->value() + 1);
            continue;
        }
        if (fromFile) {
            const QString date = dateLiteralOrNull(value(n, OrderDateColumn));
            const QString number = VariantAsSQL(value(n, OrderNumColumn));
            // The condition that identifies an order is built once and used in both statements
            // below. The insert and the select must agree on it, or a new order could be created
            // and then not found.
            const QString same = xp::format(
                QStringLiteral("from orders o join order_sub_type s on s.order_sub_type = o.order_sub_type "
                               "where s.name = %0:s and o.orderdate = %1:s::date and o.ordernum = %2:s::text "
                               "and o.order_state and o.doc_type = 'O'"),
                {subType, date, number});
            // Two statements go out together: the first creates the order unless an active one
            // with this subtype, date and number exists, the second returns it. Two learners with
            // order 15 of the same day thus share one record. With several matches the lowest ID
            // is used.
            std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("insert into orders (orderdate, ordernum, order_type_id, order_sub_type, order_state, "
                               "doc_type) select %1:s::date, %2:s::text, st.order_type_id, st.order_sub_type, true, 'O' "
                               "from order_sub_type st where st.name = %0:s and not exists (select 1 %3:s); "
                               "select o.idorder, o.orderdate, o.ordernum %3:s order by o.idorder limit 1"),
                {subType, date, number, same}));
            q->First();
            // No row comes back when the order did not exist and could not be created either, for
            // instance because the enrolment subtype is missing from its table.
            if (q->Eof())
                throw Exception(QStringLiteral("Не найден приказ ") + text(n, OrderNumColumn));
            enrolment.Id = q->Fields()[0]->AsInteger();
            enrolment.Date = dateOfValue(q->Fields()[1]->AsVariant());
            if (!enrolment.Date.isValid())
                enrolment.Date = xp::daysToDate(q->Fields()[1]->AsVariant().toDouble());
            enrolment.Number = q->Fields()[2]->AsString();
            // In this mode both orders are replaced for each row, so joining the group uses the
            // learner's own order from the sheet.
            inclusion = enrolment;
        }
        const QString groupText = text(n, StGroupColumn);
        // Groups are matched by their name in the chosen school year, ignoring case and outer
        // spaces. An unknown name gives 0: the learner is still written, but without the group
        // transfer and the applicant record.
        int group = 0;
        if (!groupText.isEmpty())
            group = xp::sqlInt(xp::format(
                QStringLiteral("select coalesce( (select  min(g.gid) from groupname g join group_history gh on "
                               "gh.gid=g.gid where gh.school_year=%0:d and lower(trim(gh.name)) = lower(trim(%1:s)) and "
                               "g.cid=-1 and xp_is_main_group(g.owner_gid) and g.yeargraduation=0),0) "),
                {SchoolYear, SqlStringLiteral(groupText)}));
        // A text starting with "М" or "м" is male and another non-empty text female. An empty cell
        // stays empty, so an update leaves the stored value alone.
        QString sex = text(n, StSexColumn);
        if (!sex.isEmpty())
            sex = sex.startsWith(u'М') || sex.startsWith(u'м') ? QStringLiteral("мужской") : QStringLiteral("женский");
        const QString categoryText = text(n, StCategoryColumn);
        // An empty cell needs no query, and a name that is not in the table also gives 0.
        const int category =
            categoryText.isEmpty()
                ? 0
                : xp::sqlInt(xp::format(QStringLiteral("select coalesce( (select  cid from prep_struc_category where "
                                                       "UPPER(name) = UPPER(%0:s) ),0) "),
                                        {SqlStringLiteral(categoryText)}));
        const QString countryText = text(n, stCountryColumn);
        const int country =
            countryText.isEmpty()
                ? 0
                : xp::sqlInt(xp::format(QStringLiteral("select coalesce( (select  idcountry from xp_countries where "
                                                       "UPPER(name) = UPPER(%0:s) ),0) "),
                                        {SqlStringLiteral(countryText)}));
        const QString address = text(n, stFactAddress);
        // Tests the columns that LoadSheet assigned: last name, first name and birth date. Such a
        // row is unticked and passed over without a message, since the form already shows the red
        // notice and the coloured cells.
        if (HasMissingRequired(n)) {
            n->setValue(LoadStudentCol->ItemIndex(), false);
            if (row == root->GetCount() - 1) {
                ProgressBar->setValue(ProgressBar->maximum());
                Students->UpdateView();
            }
            continue;
        }
        const QString birth = dateLiteralOrNull(value(n, StBirthDateColumn));
        int id = VarToIntDef(value(n, stMIDColumn), 0);
        if (id == 0 && !acceptNewPerson(Students, n))
            continue;
        // Builds the record of one transfer as INSERT … SELECT without a WHERE, so that a caller
        // may append its own condition. The ID is captured by reference: for a new person it is
        // still 0 here, and createPerson must have set it before the first call. Status 11 goes
        // with the enrolment order and 7 with the group order.
        const auto transfer = [&](int GroupTo, const QString &GroupText, int Status, const TOrder &Order) {
            return xp::format(
                QStringLiteral("insert into groupuser_transfer (mid, group_from, group_to, group_to_text, xp_date, "
                               "xp_status, Prikaz, order_id, cid, who, \"when\", transfer_year) "
                               "select %d, 0, %d, %s, %s, %d, %s, %d, -1, %d, now(), %d"),
                {id, GroupTo, GroupText.isNull() ? QStringLiteral("NULL") : SqlStringLiteral(GroupText),
                 SqlDateLiteral(Order.Date), Status, SqlStringLiteral(Order.Number), Order.Id, who, SchoolYear});
        };
        // Also an INSERT … SELECT, so the update branch can append "where not exists" while a new
        // person gets it unconditionally.
        const QString newStudent = QStringLiteral("insert into students (mid, cid, cgid, registered, time_registered, "
                                                  "offline_course_path) select %1, 0, 0, 1, now(), ''");
        const bool update = id >= 1 && answer == mrNo;
        if (update) {
            // Just filled cells add an assignment. Each one begins with ", ", so the first two
            // characters are cut afterwards: ", Sex = 'мужской', category = 3" becomes a valid
            // list. If nothing was filled in, the UPDATE is left out, as an empty SET would be an
            // error.
            QString set;
            if (!sex.isEmpty())
                set += xp::format(QStringLiteral(", Sex = %s"), {SqlStringLiteral(sex)});
            if (!categoryText.isEmpty())
                set += xp::format(QStringLiteral(", category = %d"), {category});
            if (!countryText.isEmpty())
                set += xp::format(QStringLiteral(", residingcountry = %d"), {country});
            if (!address.isEmpty())
                set += xp::format(QStringLiteral(", ResidingAddress = %s"), {SqlStringLiteral(address)});
            set += BuildSetList(Students, row, true);
            if (set.startsWith(u','))
                set.remove(0, 2);
            if (!set.isEmpty())
                dataModule().ExecuteSQL(
                    xp::format(QStringLiteral("UPDATE xp_personal_file\r SET %s \r\nWHERE mid = %d;\r"), {set, id}));
            // These inserts fill in what the existing person lacks and leave present records
            // untouched, so importing the same sheet again adds no second student or transfer.
            dataModule().ExecuteSQL(newStudent.arg(id)
                                    + xp::format(QStringLiteral(" where not exists (select 1 from students where mid = %d)"),
                                                 {id}));
            dataModule().ExecuteSQL(
                transfer(0, QString(), 11, enrolment)
                + xp::format(QStringLiteral(" where not exists (select 1 from groupuser_transfer where mid = %d)"), {id}));
            // This condition asks for a transfer into a group and not for a transfer in general.
            // The enrolment written just above has group 0, so it does not block this one.
            if (group > 0)
                dataModule().ExecuteSQL(transfer(group, groupText, 7, inclusion)
                                        + xp::format(QStringLiteral(" where not exists (select 1 from groupuser_transfer "
                                                                    "where mid = %d and cid = -1 and group_to > 0)"),
                                                     {id}));
        } else {
            const QString last = text(n, StFamilyColumn).trimmed(), first = text(n, STNameColumn).trimmed(),
                          middle = text(n, StPatronymicColumn).trimmed();
            // From here on the lambda above uses the new ID, as the student record and the grades
            // do.
            id = createPerson(last, first, middle, birth, u'u');
            QString fields, values;
            BuildInsertLists(Students, row, fields, values);
            dataModule().ExecuteSQL(xp::format(
                QStringLiteral("insert into xp_personal_file (mid, Birthday, Sex, category, residingcountry, "
                               "ResidingAddress, whocreate_mid%s) values (%d, %s, %s, %d, %d, %s, %d%s)"),
                {fields, id, birth, SqlStringLiteral(sex), category, country, SqlStringLiteral(address), who, values}));
            dataModule().ExecuteSQL(newStudent.arg(id));
            dataModule().ExecuteSQL(transfer(0, QString(), 11, enrolment));
            if (group > 0) {
                // The applicant record needs the year and the faculty, which the sheet does not
                // give, so both are derived from the group. The faculty is the group's own or,
                // failing that, the one of its department; 0 stands for none.
                const int groupYear = xp::sqlInt(
                    QStringLiteral("SELECT COALESCE((SELECT syid FROM groupname WHERE gid = ") + QString::number(group)
                    + QStringLiteral("),0)"));
                const int faculty = xp::sqlInt(
                    QStringLiteral("SELECT COALESCE(( SELECT COALESCE(f.idfaculty, c.faculty) as idFaculty FROM "
                                   "groupname g   LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra   LEFT JOIN "
                                   "faculty f ON f.idfaculty =g.idfaculty   WHERE g.gid = ")
                    + QString::number(group) + QStringLiteral("),0)"));
                // The insert returns the key of the applicant record, and the update that follows
                // links the personal file to it.
                QString key;
                dataModule().GetStringFromSQL(
                    key, xp::format(QStringLiteral("insert into xp_applicant (id, caption, child_lastname, "
                                                   "child_firstname, child_midname, child_birth, faculty, studyyear, "
                                                   "country, idcountry) values (%d, '', %s, %s, %s, %s, %d, %d, %s, %d) "
                                                   "returning xp_key"),
                                    {id, SqlStringLiteral(last), SqlStringLiteral(first), SqlStringLiteral(middle), birth,
                                     faculty, groupYear, SqlStringLiteral(countryText), country}));
                dataModule().ExecuteSQL(
                    xp::format(QStringLiteral("UPDATE xp_personal_file SET applicantid=%d WHERE mid=%d "),
                               {key.toInt(), id}));
                dataModule().ExecuteSQL(transfer(group, groupText, 7, inclusion));
            }
        }
        // The grades: a new record, or the stored marks replaced.
        QStringList fields, grades, updates;
        // Three lists are filled side by side, so the n-th field, grade and assignment belong
        // together. "excluded" is the row PostgreSQL was about to insert; on a conflict its marks
        // replace the stored ones, also where the cell is empty and the new mark is NULL.
        for (const auto &g : kGradeFields) {
            const QString field = QString::fromLatin1(g[1]);
            fields << field;
            grades << GradeLiteral(n, QString::fromUtf8(g[0]));
            updates << field + QStringLiteral(" = excluded.") + field;
        }
        // Selecting from the personal file translates the person's ID into the key the grades are
        // stored under. The file must therefore exist by now, which both branches above provide.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("insert into xp_personal_files_ege_grades (xp_pf_id, %s) select xp_pf_id, %s from "
                           "xp_personal_file where mid = %d on conflict (xp_pf_id) do update set %s"),
            {fields.join(QStringLiteral(", ")), grades.join(QStringLiteral(", ")), id,
             updates.join(QStringLiteral(", "))}));
        // An updated person already has the ID in the grid. For a new one it is stored here,
        // before the photo step reads it back, and the tick is removed so that a second run does
        // not create the person again.
        if (!update) {
            n->setValue(stMIDColumn->ItemIndex(), id);
            n->setValue(stFoundColumn->ItemIndex(), QStringLiteral("да"));
            n->setValue(LoadStudentCol->ItemIndex(), false);
            n->Repaint(true);
        }
        const QString photoName = text(n, stPhotoColumn);
        // An absolute path is used as it is and a relative one is looked up from the sheet's
        // folder, with subfolders too: "photos/1.jpg" beside the sheet is found.
        const QString photo = photoName.isEmpty() || !QFileInfo(photoName).isRelative()
                                  ? photoName
                                  : QDir(FileFolder).filePath(photoName);
        if (!photo.isEmpty() && QFileInfo::exists(photo))
            UpdatePhoto(VarToIntDef(value(n, stMIDColumn), 0), photo);
        step();
    }
    Students->UpdateView();
    return true;
}

// For text columns in which an empty text and a missing value mean the same: both are written as
// NULL.
QString TxpTeachersImportForm::CellTextLiteral(const QVariant &Value)
{
    const QString text = cellText(Value);
    return text.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(text);
}

namespace {

// Latin letters in small case, the others as they are.
QString foldLatin(const QString &Text)
{
    QString out = Text;
    // In ASCII a small letter lies 32 above its capital, so 'A' (65) becomes 'a' (97). Cyrillic
    // letters are outside the tested range and stay as they are.
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// Turns the status text into the number stored in the state field; an unknown or empty status
// gives 0. As foldLatin does not change Cyrillic letters, the cell must hold the word with the
// capital and small letters given here.
int applicantState(const QString &Status)
{
    const QString s = foldLatin(Status);
    if (s == foldLatin(QStringLiteral("Прибыл")))
        return 1;
    if (s == foldLatin(QStringLiteral("Прошел испытания")))
        return 2;
    if (s == foldLatin(QStringLiteral("Отказано")))
        return 3;
    return 0;
}

// The first field of the first row as text; empty when there is no row.
QString firstText(const QString &Sql)
{
    // An empty result and an empty first field both come back as an empty text, which textOrNull
    // then writes as NULL.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    q->First();
    return q->Eof() ? QString() : q->Fields()[0]->AsString();
}

// The counterpart of CellTextLiteral for texts that are already extracted, such as the result of
// firstText.
QString textOrNull(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(Text);
}

} // namespace

// Writes the rows of the applicants' grid; this grid has no tick, so it takes them all except
// those refused for the length of the passport series. Each row is first inserted with its name,
// birth date and year, then a single UPDATE fills the remaining fields. An error in either
// statement ends the import, and no row of the run is kept.
bool TxpTeachersImportForm::ImportApplicants()
{
    TcxTreeListNode *root = Applicants->Root();
    ProgressBar->setMaximum(root->GetCount());
    ProgressBar->setValue(0);
    // The caller's transaction is rolled back on false.
    const auto fail = [](const QString &Message) {
        ShowErrorReport(QStringLiteral("Не удалось выполнить импорт.") + Message);
        return false;
    };
    // A passport series longer than its column would fail the whole import:
    // such a row is left out with its own line, and the rest is written. Only
    // the series is guarded so; the sheets' other texts fit their columns.
    const int seriaLimit = GetFieldMaxLength(QStringLiteral("xp_applicant"), QStringLiteral("documentseria"));
    QStringList refused;
    for (int row = 0; row < root->GetCount(); ++row) {
        TcxTreeListNode *n = root->getItem(row);
        // Values are found by the caption of the column, so a wrong caption in the calls below is
        // not overlooked: FindColumnByCaption throws.
        const auto value = [this, n](const char *Caption) {
            return n->getValue(Applicants->Columns()[FindColumnByCaption(Applicants, QString::fromUtf8(Caption))]
                                   ->ItemIndex());
        };
        const auto text = [&value](const char *Caption) { return cellText(value(Caption)); };
        const auto literal = [&value](const char *Caption) { return CellTextLiteral(value(Caption)); };
        // The length is counted in whole characters and not in UTF-16 units. If the column's limit
        // is not known, reported as 0 or less, nothing is refused. Were the limit 4, "45 07" with
        // its 5 characters would be left out. The number in the message counts grid rows from 1
        // and is not the row of the sheet.
        if (const QString seria = text("Паспорт серия"); seriaLimit > 0 && seria.toUcs4().size() > seriaLimit) {
            refused << xp::format(QStringLiteral("Строка %d, столбец \"Паспорт серия\": \"%s\" длиннее %d знаков."),
                                  {row + 1, seria, seriaLimit});
            ProgressBar->setValue(ProgressBar->value() + 1);
            continue;
        }
        const int year = int(GetSelectedKey(cxStudyyears, 0));
        QString creation;
        try {
            // Two statements in one call: the insert and the query for its key. currval belongs to
            // the database session, so an insert by another user in between does not change the
            // result. Missing name parts become empty texts, while a missing birth date becomes
            // NULL.
            creation = xp::format(
                QStringLiteral("INSERT INTO xp_applicant \r\n(child_lastname, child_firstname, child_midname, child_birth, "
                               "studyyear) \r\nVALUES (COALESCE(%0:s, ''), COALESCE(%1:s, ''), COALESCE(%2:s, ''), \r\n  "
                               "%3:s, %4:d);\r\nSELECT currval('xp_applicant_xp_key_seq');"),
                {VariantAsSQL(value("Фамилия")), VariantAsSQL(value("Имя")), VariantAsSQL(value("Отчество")),
                 dateLiteralOrNull(value("Дата рождения")), year});
        } catch (const Exception &e) {
            return fail(e.message());
        }
        QVariant key;
        {
            std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(creation);
            q->First();
            if (!q->Eof())
                key = q->Fields()[0]->AsVariant();
        }
        // Without a key the UPDATE below would have no row to aim at, so the whole import stops
        // here.
        if (isNullValue(key))
            return fail(QString());

        // The classifier and the table of nationalities are joined by code, and the masculine form
        // of the name is compared. No match gives an empty text and later NULL.
        const QString nationalityId = firstText(xp::format(
            QStringLiteral("SELECT o.idokin, n.name_male as name \r\nFROM okin o, nationality n \r\nWHERE (o.idrazdel = 3) "
                           "AND \r\n      (o.code = n.code) AND \r\n      (TRIM(LOWER(n.name_male)) = TRIM(LOWER(%s)))"),
            {SqlStringLiteral(text("Национальность"))}));
        QString advantage;
        dataModule().GetStringFromSQL(
            advantage, xp::format(QStringLiteral("SELECT COALESCE( \r\n  (SELECT id_advantage \r\n   FROM advantage_to_enter "
                                                 "\r\n   WHERE (archive = 0) AND (TRIM(LOWER(name_advantage)) = "
                                                 "TRIM(LOWER(%s)))), 0)"),
                                  {SqlStringLiteral(text("Основание преимущественного права"))}));
        // These three stay the bare word NULL unless exactly one record is found.
        QString commissariat = QStringLiteral("NULL"), subject = commissariat, district = commissariat;
        {
            std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT mc.mcid, xps.idsubject, md.mdid \r\nFROM militarycommissariat mc \r\nJOIN xp_subjects "
                               "xps ON mc.region = xps.idsubject \r\nJOIN militarydistrict md ON xps.militarydistrict = "
                               "md.mdid \r\nWHERE TRIM(LOWER(mc.name)) = TRIM(LOWER(%s))"),
                {SqlStringLiteral(text("Военкомат.Военный округ"))}));
            q->First();
            if (!q->Eof()) {
                // The values are copied before Next moves on. The second Eof test then shows
                // whether the match was unique: with two matching records it would be a guess
                // which one is meant, so none of the three is set.
                const QString mcid = q->Fields()[0]->AsString(), idsubject = q->Fields()[1]->AsString(),
                              mdid = q->Fields()[2]->AsString();
                q->Next();
                if (q->Eof()) {
                    commissariat = SqlStringLiteral(mcid);
                    subject = SqlStringLiteral(idsubject);
                    district = SqlStringLiteral(mdid);
                }
            }
        }
        // The id as text of the first match of the cell's text, NULL when none.
        const auto lookUp = [&text](const char *Sql, const char *Caption) {
            // The SQL text must contain a placeholder for the quoted cell text, and the lookups
            // passed in cast their key to text. Each ends in an ORDER BY with LIMIT 1, so several
            // matches give the lowest key every time.
            return textOrNull(firstText(xp::format(QString::fromUtf8(Sql), {SqlStringLiteral(text(Caption))})));
        };
        // A second way to the district, tried when the search above was not unique or found
        // nothing. It matches the full or the short name among the districts that are not
        // archived.
        if (district == u"NULL")
            district = lookUp("select mdid::text from militarydistrict where coalesce(archive, false) = false and "
                              "lower(trim(%0:s)) in (lower(trim(name)), lower(trim(shortname))) order by mdid limit 1",
                              "Округ");
        const QString rank = lookUp("select id_mil_rank::text from military_rank where lower(trim(title)) = "
                                    "lower(trim(%s)) order by id_mil_rank limit 1",
                                    "Воинское звание");
        const QString faculty =
            isNullValue(value("Факультет"))
                ? QStringLiteral("NULL")
                : lookUp("select idfaculty::text from faculty where lower(%0:s) in (lower(faculty), "
                         "lower(\"ShortName\")) order by idfaculty limit 1",
                         "Факультет");
        const QString profession =
            isNullValue(value("Военная специальность"))
                ? QStringLiteral("NULL")
                : lookUp("select mpid::text from militaryprofession where status = 2 and lower(name) = lower(%s) "
                         "order by mpid limit 1",
                         "Военная специальность");

        const QString status = text("Статус");
        // Pairs of field name and finished SQL expression; values are pasted as they are, so each
        // has to be quoted or be valid SQL already. The address parts are literals or NULL, and
        // CONCAT_WS leaves out nulls, so a missing district or flat produces no stray comma. The
        // arrival date is written just for the status "Прибыл".
        const QList<QPair<const char *, QString>> columns{
            {"child_military_number", literal("Личный номер")},
            {"number_in", literal("Номер личного дела")},
            {"tel_mobile", literal("Номер телефона")},
            {"child_Edu", literal("Образовательное учреждение")},
            {"child_mark_math", literal("Математика")},
            {"child_mark_russ", literal("Русский")},
            {"child_mark_phys", literal("Физика")},
            {"child_mark_lang", literal("Ин. язык")},
            {"child_mark_info", literal("Информатика")},
            {"child_mark_geog", literal("География")},
            {"child_mark_social", literal("Обществ.")},
            {"child_mark_chemistry", literal("Химия")},
            {"child_mark_biology", literal("Биология")},
            {"child_mark_hist", literal("История")},
            {"documentseria", literal("Паспорт серия")},
            {"documentnumber", literal("Паспорт номер")},
            {"documentwhengive", dateLiteralOrNull(value("Когда выдан"))},
            {"documentwhogive", literal("Кем выдан")},
            // The applicant's document type is the index in the applicant
            // card's list, where 0 is "Паспорт гражданина Российской Федерации".
            {"documenttype", text("Паспорт номер").isEmpty() ? QStringLiteral("NULL") : QStringLiteral("0")},
            {"parents_addr", QStringLiteral("CONCAT_WS(', ', ")
                                 + QStringList{literal("Субъект РФ"), literal("Район"), literal("Населенный пункт"),
                                               literal("Улица"), literal("Дом"), literal("Квартира")}
                                       .join(QStringLiteral(", "))
                                 + u')'},
            {"child_mark_individual_progress", literal("Дополнительные баллы")},
            {"child_military_pos", literal("Воинская должность")},
            {"category", literal("Состав семьи")},
            {"socialstatus", literal("Социальная принадлежность")},
            {"category_aplicant", literal("Категория кандидата")},
            {"advantage_to_enter", SqlStringLiteral(advantage)},
            {"sex", literal("Пол")},
            {"state", QString::number(applicantState(status))},
            {"whenarrived", status == u"Прибыл" ? dateLiteralOrNull(value("Дата приезда")) : QStringLiteral("NULL")},
            {"nationality", nationalityId.isEmpty() ? QStringLiteral("NULL") : nationalityId},
            {"commissariat", commissariat},
            {"subject", subject},
            {"district", district},
            {"rank", rank},
            {"faculty", faculty},
            {"\"MilitaryProfession\"", profession},
            // An integer flag in the applicant card.
            {"included_in_competition_list", BoolToSqlStr(text("Включен в конкурсный список") != u"0") + QStringLiteral("::int")},
            {"gpp", QString::number(VarToIntDef(value("Оценка ППО"), 0))},
            {"edu_level", literal("Уровень образования")},
            {"date", QStringLiteral("DATE(NOW())")},
        };
        // Field names needing double quotes carry them in the list above; nothing is added here.
        QStringList sets;
        for (const auto &[name, v] : columns)
            sets << QString::fromLatin1(name) + QStringLiteral(" = ") + v;
        try {
            dataModule().ExecuteSQL(QStringLiteral("UPDATE xp_applicant SET \r\n") + sets.join(QStringLiteral(", \r\n"))
                                    + QStringLiteral("\r\nWHERE xp_key = ") + key.toString() + u';');
        } catch (const Exception &e) {
            // The failed statement belongs to a row that was already inserted. Returning false
            // makes the caller end without a commit, so no half-filled applicant remains.
            return fail(e.message());
        }
        ProgressBar->setValue(ProgressBar->value() + 1);
        QApplication::processEvents();
    }
    // Refused rows are reported together at the end, and the method still returns true, so the
    // others are committed.
    if (!refused.isEmpty())
        ShowWarning(QStringLiteral("Не импортированы строки:\r\n") + refused.join(QStringLiteral("\r\n")));
    return true;
}

// --- reading a sheet ---------------------------------------------------------------

QVariant TxpTeachersImportForm::ParseCellValue(const xp::Cell *Cell, TcxValueKind Kind)
{
    // Turns a sheet cell into the type of its grid column. Kind comes from the target column, the
    // source type from what the workbook holds. Missing, empty and error cells become null, and so
    // do pairs without a sensible conversion, such as a date in a number column.
    if (!Cell || isNullValue(Cell->value))
        return xp::varNull();
    const QVariant &v = Cell->value;
    const int type = v.typeId();
    const bool isText = type == QMetaType::QString;
    const bool isBool = type == QMetaType::Bool;
    const bool isDate = type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
    const bool isNumber = !isText && !isBool && !isDate;
    switch (Kind) {
    case TcxValueKind::vkString:
        if (isText)
            return v.toString();
        if (isBool)
            return v.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
        if (isDate) {
            // The short date format; a time alone is day 0.
            const QDate d = type == QMetaType::QTime ? QDate(1899, 12, 30) : dateOfValue(v);
            return xp::dateToStr(xp::dateToDays(d));
        }
        // Numbers in text columns, such as document numbers or grades, are written as text without
        // a forced decimal part: the value 75 gives "75", which IsGradeValid can read as an
        // integer.
        return xp::floatToStr(v.toDouble());
    case TcxValueKind::vkInteger:
        if (isText) {
            bool ok = false;
            // Text that is not an integer gives 0 and not null, so such a cell still counts as
            // filled.
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            return ok ? n : qint64(0);
        }
        if (isBool)
            return v.toBool() ? 1 : 0;
        // The fraction is cut off towards zero and not rounded: 3.9 gives 3 and -3.9 gives -3.
        if (isNumber)
            return qint64(std::trunc(v.toDouble()));
        return xp::varNull();
    case TcxValueKind::vkFloat:
        if (isText) {
            double d = 0;
            return xp::tryStrToFloat(v.toString().trimmed(), d) ? d : 0.0;
        }
        if (isBool)
            return v.toBool() ? 1.0 : 0.0;
        if (isNumber)
            return v.toDouble();
        return xp::varNull();
    case TcxValueKind::vkDateTime:
        // Text is parsed as a date after trimming. LoadSheet wraps this call and turns an
        // EConvertError into a warning that names row and column.
        if (isText)
            return xp::daysToDate(xp::strToDate(v.toString().trimmed()));
        if (isDate)
            return v;
        return xp::varNull();
    case TcxValueKind::vkBoolean:
        if (isText) {
            const QString t = v.toString().trimmed();
            // "да", "1" and "+" mean true, any other text false.
            return t.compare(QStringLiteral("да"), Qt::CaseInsensitive) == 0 || t == u"1" || t == u"+";
        }
        if (isBool)
            return v.toBool();
        if (isNumber)
            return v.toDouble() != 0;
        return xp::varNull();
    default:
        return xp::varNull();
    }
}

// The three columns are those LoadSheet assigned for the current kind; one that is not set is
// passed over. The patronymic is left out on purpose of the check, as not everybody has one.
bool TxpTeachersImportForm::HasMissingRequired(TcxTreeListNode *Node) const
{
    for (TcxTreeListColumn *c : {LastNameCol, FirstNameCol, BirthDateCol})
        if (c && isNullValue(Node->getValue(c->ItemIndex())))
            return true;
    return false;
}

// An empty grade is valid. Otherwise the text must be a whole number from 1 to 100: "75" passes,
// while "0", "101" and "4.5" do not.
bool TxpTeachersImportForm::IsGradeValid(TcxTreeListNode *Node, const QString &Caption) const
{
    const int col = FindColumnByCaption(Students, Caption);
    const QVariant v = Node->getValue(Students->Columns()[col]->ItemIndex());
    if (isNullValue(v))
        return true;
    bool ok = false;
    const int grade = v.toString().trimmed().toInt(&ok);
    return ok && grade >= 1 && grade <= 100;
}

// Goes through all columns even after a hit, because a second column with the same caption would
// make the result ambiguous; both that and a missing column throw. The comparison respects case.
// Callers may therefore use the index without testing it.
int TxpTeachersImportForm::FindColumnByCaption(TcxCustomTreeList *Grid, const QString &Caption)
{
    int found = -1;
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        if (Grid->Columns()[i]->Caption()->Text() != Caption)
            continue;
        if (found >= 0)
            throw Exception(xp::format(QStringLiteral("Найдено несколько колонок с одинаковым названием %s"), {Caption}));
        found = i;
    }
    if (found < 0)
        throw Exception(xp::format(QStringLiteral("Не найдена колонка %s"), {Caption}));
    return found;
}

void TxpTeachersImportForm::StudentscxTreeListStylesGetContentStyle(TcxCustomTreeList *, TcxTreeListColumn *Column,
                                                                     TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (!Node || !Column)
        return;
    // The same three fields that HasMissingRequired tests, so a coloured cell is a reason why its
    // row will be left out. Other cells keep the style that was passed in.
    if ((Column == StFamilyColumn || Column == STNameColumn || Column == StBirthDateColumn)
        && isNullValue(Node->getValue(Column->ItemIndex())))
        Style = cxReqIsEmpty;
}

// Searches the database for the person of a freshly read row and sets the row's found mark, tick
// and ID. It needs the role columns that LoadSheet assigns, and must run after the cells are
// filled. PersonTable goes into the SQL as a table name, so it has to be one of the fixed names
// LoadSheet uses.
void TxpTeachersImportForm::recognisePerson(TcxTreeListNode *Node, const QString &PersonTable, int &Errors,
                                            bool &BirthError)
{
    const auto text = [Node](TcxTreeListColumn *c) {
        return c ? cellText(Node->getValue(c->ItemIndex())).trimmed() : QString();
    };
    // The fragment contains its own operator, because a missing birth date needs IS NULL where a
    // given one needs "=".
    QString birth = QStringLiteral(" IS NULL ");
    const QVariant birthValue = BirthDateCol ? Node->getValue(BirthDateCol->ItemIndex()) : QVariant();
    if (!isNullValue(birthValue)) {
        const QDate d = dateOfValue(birthValue);
        if (d.isValid()) {
            birth = QStringLiteral(" = ") + SqlDateLiteral(d);
        } else {
            // A value that is there but is no date counts as an error, and one error is enough to
            // keep the import button disabled. A missing date is handled as a missing required
            // field and does not count.
            ++Errors;
            BirthError = true;
        }
    }
    // Names are compared after trimming and with their case. Joining the personal file and asking
    // for a row in the kind's own table means that a learner is not taken for a member of staff
    // who has the same name.
    const int mid = xp::sqlInt(xp::format(
        QStringLiteral("select coalesce(min(p.mid),0) from people p join xp_personal_file pf on pf.mid = p.mid "
                       "where trim(p.LastName) = %s and trim(p.FirstName) = %s and trim(p.Patronymic) = %s "
                       "and pf.BirthDay %s and exists (select 1 from %s t where t.mid = p.mid)"),
        {VariantAsSQL(text(LastNameCol)), VariantAsSQL(text(FirstNameCol)), VariantAsSQL(text(PatronymicCol)), birth,
         PersonTable}));
    if (mid < 1) {
        Node->setValue(FoundCol->ItemIndex(), QStringLiteral("Нет"));
        // New persons are ticked at once, provided the required fields are filled. Persons already
        // known are left unticked below, so they are changed just when the user asks for it.
        Node->setValue(LoadCol->ItemIndex(), !HasMissingRequired(Node));
        Node->setValue(MidCol->ItemIndex(), 0);
        return;
    }
    Node->setValue(LoadCol->ItemIndex(), false);
    if (PersonTable == u"teachers") {
        Node->setValue(FoundCol->ItemIndex(), QStringLiteral("Да"));
    } else {
        // min(): a learner in two current groups still gives one name.
        Node->setValue(FoundCol->ItemIndex(),
                       xp::sqlText(xp::format(QStringLiteral("select coalesce((select min(trim(g.name)) from groupuser gu "
                                                             "join groupname g on g.gid=gu.gid and g.cid=-1 and "
                                                             "xp_is_main_group(g.owner_gid) where gu.mid=%d),'Да')"),
                                              {mid})));
    }
    Node->setValue(MidCol->ItemIndex(), mid);
}

// Reads one sheet into the grid of Kind. It assigns the role columns, finds the header, joins each
// header to a grid column, then adds rows until the first empty one and looks up each staff member
// or learner. The import button is enabled at the end if no value was faulty.
void TxpTeachersImportForm::LoadSheet(int SheetIndex, int Kind, TColumnDesc &Desc)
{
    lblReqFieldsIsEmpty->setVisible(false);
    SetStatusText(QStringLiteral("загрузка данных"));
    QString personTable;
    // The shared methods work through these pointers instead of asking for the kind, so they are
    // set before the first row is read. For applicants there is no search for existing persons,
    // and the pointers are not used.
    if (Kind == 0) {
        LastNameCol = LastNameColumn;
        FirstNameCol = FirstNameColumn;
        PatronymicCol = PatronymicColumn;
        BirthDateCol = BirthDateColumn;
        FoundCol = InBaseColumn;
        LoadCol = LoadTeacherCol;
        MidCol = MidColumn;
        CurrentGrid = Teachers;
        personTable = QStringLiteral("teachers");
    } else if (Kind == 1) {
        LastNameCol = StFamilyColumn;
        FirstNameCol = STNameColumn;
        PatronymicCol = StPatronymicColumn;
        BirthDateCol = StBirthDateColumn;
        FoundCol = stFoundColumn;
        LoadCol = LoadStudentCol;
        MidCol = stMIDColumn;
        CurrentGrid = Students;
        personTable = QStringLiteral("students");
    } else {
        CurrentGrid = Applicants;
    }
    ProgressBar->setValue(1);
    QApplication::processEvents();
    const QString rowText = NormalizeFloatText(BeginRowEdit->text());
    const QString colText = NormalizeFloatText(BeginColumnEdit->text());
    // From entries counting from 1 to indexes counting from 0: "2" gives 1. Text that is no number
    // falls back to the default, and 0 or less ends at index 0.
    const int firstRow = std::max(0, xp::strToIntDef(rowText, 2) - 1);
    const int firstCol = std::max(0, xp::strToIntDef(colText, 1) - 1);
    ProgressBar->setRange(0, 4);
    ProgressBar->setValue(1);
    SetStatusText(QStringLiteral("чтение данных"));
    // The workbook is read from disk for each picked sheet and kept just for this call.
    const xp::Workbook book = xp::readWorkbook(FileName);
    if (SheetIndex < 0 || SheetIndex >= book.sheetCount())
        throw Exception(QStringLiteral("Лист %1 не найден").arg(SheetIndex + 1));
    const xp::Worksheet &sheet = book.sheet(SheetIndex);
    ProgressBar->setValue(3);
    TxpTreeList *grid = CurrentGrid;
    grid->Clear();
    // Pairs with EndUpdate both at the end and in the catch block; leaving by another way would
    // keep the grid in its update state.
    grid->BeginUpdate();
    int errors = 0;
    bool birthError = false;
    bool gradeError = false;
    try {
        // Item i: the header of sheet column firstCol + i and its grid column.
        QList<QPair<QString, TcxTreeListColumn *>> headers;
        // A first row of 1 leaves no row above it for headers, so the sheet must have its columns
        // in the order of the grid's visible fixed columns. A column that ColumnMap does not know,
        // such as the tick, still takes up a position, but its cells are not read.
        if (xp::strToInt(rowText) < 2) {
            for (int i = 0; i < grid->GetVisibleColumnCount(); ++i) {
                TcxTreeListColumn *c = grid->GetVisibleColumn(i);
                if (!TColumnDesc::TranslationOf(c))
                    headers.append({c->Caption()->Text(), nullptr});
            }
        } else {
            // By column index: a column without a cell is an empty header and
            // ends the header, so nothing right of a gap is shifted.
            const int headerRow = firstRow - 1;
            for (int c = firstCol; c < std::max(sheet.columnCount(), firstCol); ++c) {
                const xp::Cell *cell = sheet.cell(headerRow, c);
                const QVariant v = cell ? cell->value : QVariant();
                const QString text = v.typeId() == QMetaType::QString ? xp::trim(v.toString()) : QString();
                if (text.isEmpty())
                    break;
                headers.append({text, nullptr});
            }
        }
        TcxTreeListBand *translations = grid->Bands().Count() > 1 ? grid->Bands()[1] : nullptr;
        // Fixed columns are tried first, then the translations of the second band. A header that
        // neither knows keeps a null column: it still occupies its position, and its cells are
        // skipped.
        for (auto &h : headers) {
            for (const auto &m : std::as_const(ColumnMap))
                if (m.first.compare(h.first, Qt::CaseInsensitive) == 0) {
                    h.second = m.second;
                    break;
                }
            if (h.second || !translations)
                continue;
            if (TColumnTranslate *t = Desc.FindByCaption(h.first)) {
                if (TcxTreeListColumn *c = TColumnDesc::FindBandColumn(t, translations)) {
                    h.second = c;
                    c->Caption()->setText(h.first);
                }
            }
        }
        grid->ApplyBands(0);
        SetStatusText(QStringLiteral("Заполнение таблицы"));
        // No upper limit is needed: the first row without a value in a known column ends the loop.
        // Rows below such a gap are not read, and a row with data in unknown columns alone counts
        // as empty.
        for (int r = firstRow;; ++r) {
            SetStatusText(QStringLiteral("Строка ") + QString::number(r));
            // The node is added before its content is known, because the values are converted into
            // it; if the row turns out to be empty, the node is deleted again.
            TcxTreeListNode *node = grid->Add();
            bool empty = true;
            for (int i = 0; i < headers.size(); ++i) {
                TcxTreeListColumn *c = headers[i].second;
                if (!c)
                    continue;
                // Item i of the headers stands for sheet column firstCol + i. With the first
                // column set to 3, firstCol is 2 and header 0 is read from index 2.
                const xp::Cell *cell = sheet.cell(r, firstCol + i);
                if (!cell || isNullValue(cell->value))
                    continue;
                try {
                    node->setValue(c->ItemIndex(), ParseCellValue(cell, c->DataBinding()->Kind()));
                } catch (const EConvertError &) {
                    ShowWarning(xp::format(QStringLiteral("Не удалось распознать данные. Строка: %d. Столбец: %s"),
                                           {r + 1, c->Caption()->Text()}));
                    // One unreadable cell stays empty and the row goes on. If it was a required
                    // field, the row is marked as incomplete further down.
                    continue;
                }
                if (empty && !cellText(node->getValue(c->ItemIndex())).isEmpty())
                    empty = false;
            }
            if (empty) {
                node->Delete();
                break;
            }
            if (Kind == 0 || Kind == 1) {
                // The notice appears as soon as one row lacks a required field and stays for the
                // whole sheet. It blocks nothing: complete rows can be imported.
                if (HasMissingRequired(node))
                    lblReqFieldsIsEmpty->setVisible(true);
                recognisePerson(node, personTable, errors, birthError);
            }
            if (Kind == 1) {
                for (const char *grade : kGradeCaptions)
                    if (!IsGradeValid(node, QString::fromUtf8(grade))) {
                        ++errors;
                        gradeError = true;
                        // One bad grade marks the row, so a row adds at most one to the error
                        // count for its grades.
                        break;
                    }
            }
            node->Repaint(false);
        }
    } catch (...) {
        // The grid must be released before the exception goes on, or it would stay frozen behind
        // the error message. Rows read so far remain visible.
        grid->EndUpdate();
        grid->ApplyBestFit();
        SetStatusText(QString());
        throw;
    }
    grid->EndUpdate();
    grid->ApplyBestFit();
    btnSelectAll->setEnabled(true);
    ProgressBar->setValue(4);
    // Invalid birth dates and grades block the import of the whole sheet until the source is
    // corrected. The error count stays 0 for applicants, as neither check runs for them.
    ImportButton->setEnabled(errors == 0);
    QString message;
    if (birthError && BirthDateCol)
        message = QStringLiteral("Ошибка данных в колонке \"") + BirthDateCol->Caption()->Text()
                  + QStringLiteral("\". \r\nПроверьте данные в исходном файле.\r\n");
    if (gradeError)
        message = QStringLiteral("Ошибка данных в колонках оценок. Проверьте данные в исходном файле.");
    if (errors > 0)
        ShowWarning(message);
    SetStatusText(QString());
}

// --- registration -----------------------------------------------------------------

void registerTeachersImportForm(xp::TModuleRegistry &Registry)
{
    // The general request fields carry this form's own data: Mode is the import kind, Ids the
    // lines of school years and KeyValue the year to select. Prepare is called here, between
    // creation and showing, because FormShow already needs the kind.
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpTeachersImportForm(r.Owner);
        f->Prepare(r.Mode, r.Ids, r.KeyValue.toLongLong());
        return f;
    };
    // The lists refresh themselves after the form closes.
    entry.Refresh = [](QWidget *) {};
    Registry.RegisterForm(QStringLiteral("TxpTeachersImportForm"), entry);
}
