/*
 * Edits one thematic plan: its header fields, literature, files and a tree of terms, sections,
 * topics and lessons, and prepares the printed plan. LoadData copies the table fields into widgets
 * and calls LoadTree, which builds the tree from the programme's rows and the plan's lessons;
 * SaveData writes only the header fields back. Lesson operations such as deleting, moving,
 * splitting and numbering work on the database at once, outside SaveData, and then patch or reload
 * the tree. Tree items carry a TPlanNode, from which CellText and RowColor draw the grid. Access,
 * status and the current page together decide which buttons are enabled.
 */
#include "CourseTemaEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpMemParamManagerUnit.h"
#include "ModuleContract.h"
#include "ThematicPlanningShared.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "WrappingRowLayout.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"
#include "Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace {

const QString PlanAdminSection = QStringLiteral("Тематическое планирование. Администратор");

// The short names of the earlier classification, for lessons without a kind.
QString oldLessonTypeName(int Code)
{
    // The codes are 1-based and the array is 0-based: code 1 gives the first entry and code 11 the
    // last. Any other code, including the 0 that LoadTree passes for a missing type, gives an
    // empty string, so the bounds here have to change together with the array.
    static const char *const names[] = {"Лек.", "Сем.", "Лаб.Раб.", "Прак.", "Гр.Уп.", "Гр.Зан.",
                                        "Так.Уп.", "Воен.Иг.", "Курс.Р", "Инд.З", "Контр.Р"};
    return Code >= 1 && Code <= 11 ? QString::fromUtf8(names[Code - 1]) : QString();
}

QString hoursText(double Value)
{
    // Format 'g' drops trailing zeros, so 2.0 shows as "2" and 1.5 as "1.5". Ten significant
    // digits hide the noise of binary fractions.
    return QString::number(Value, 'g', 10);
}

} // namespace

QString GetUserCathedraPlansFilter()
{
    // Returns the text of a subquery and not a list of ids; SetAccess places it inside IN(...).
    // The inner course filter has to be valid SQL for an IN list as well.
    return xp::format(QStringLiteral("SELECT id FROM course_tema_plan WHERE cid IN (%s) "), {GetUserCathedraCoursesFilter()});
}

TCourseTemaEditForm::TCourseTemaEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base class gets a deferred-create tag, and FinishCreate follows once the widgets exist.
    // A virtual call made from the base constructor would not reach the overrides of this class,
    // and those overrides use the widgets without a null test, so buildUi has to stay first.
    buildUi();
    FinishCreate();
}

TCourseTemaEditForm::~TCourseTemaEditForm() = default;

void TCourseTemaEditForm::buildUi()
{
    setObjectName(QStringLiteral("CourseTemaEditForm"));
    setWindowTitle(QStringLiteral("Редактирование"));
    // The table name and key field tell the base form which record it edits, so they are set
    // before FinishCreate runs.
    Table->SetTableName(QStringLiteral("course_tema_plan"));
    Table->KeyField = QStringLiteral("id");
    resize(1000, 700);

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    client->addWidget(PageControl1);

    // --- "Главная"
    MainPage = new QWidget(PageControl1);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    PageControl1->addTab(MainPage, QStringLiteral("Главная"));
    auto *mainLayout = new QVBoxLayout(MainPage);
    auto *form = new QFormLayout();
    mainLayout->addLayout(form);
    // The box parameter is a reference to the member pointer, so the helper both creates the combo
    // and stores it in the field. It captures the local layout by reference and must not outlive
    // buildUi.
    auto combo = [&](TcxComboBox *&box, const char *name, const QString &caption) {
        box = new TcxComboBox(MainPage);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, box);
    };
    combo(cbCurriculum, "cbCurriculum", QStringLiteral("Учебный план"));
    combo(cbCourse, "cbCourse", QStringLiteral("Дисциплина"));
    combo(cbProgram, "cbProgram", QStringLiteral("Учеб. программа"));
    edtPlanName = new QLineEdit(MainPage);
    edtPlanName->setObjectName(QStringLiteral("edtPlanName"));
    form->addRow(QStringLiteral("Название"), edtPlanName);
    combo(cbStatus, "cbStatus", QStringLiteral("Статус"));
    // The order of these items is data: SaveData stores the current index as the status,
    // StatusApproved tests for index 0, and new or unreadable plans get index 2. Inserting or
    // reordering items would change the meaning of the stored rows.
    cbStatus->addItems({QStringLiteral("Утвержден"), QStringLiteral("Закрыт"), QStringLiteral("Проект")});
    dateApproved = new QDateEdit(MainPage);
    dateApproved->setObjectName(QStringLiteral("dateApproved"));
    dateApproved->setCalendarPopup(true);
    dateApproved->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lblDateApproved = new QLabel(QStringLiteral("Дата утверждения"), MainPage);
    form->addRow(lblDateApproved, dateApproved);
    auto *methodical = new QGroupBox(QStringLiteral("Организационно-методические указания"), MainPage);
    auto *methodicalLayout = new QVBoxLayout(methodical);
    edtMethodical = new QPlainTextEdit(methodical);
    edtMethodical->setObjectName(QStringLiteral("edtMethodical"));
    methodicalLayout->addWidget(edtMethodical);
    mainLayout->addWidget(methodical, 1);

    // --- "Список занятий"
    LessonsPage = new QWidget(PageControl1);
    LessonsPage->setObjectName(QStringLiteral("LessonsPage"));
    PageControl1->addTab(LessonsPage, QStringLiteral("Список занятий"));
    auto *lessonsLayout = new QVBoxLayout(LessonsPage);
    LessonsBar = new QWidget(LessonsPage);
    LessonsBar->setObjectName(QStringLiteral("LessonsBar"));
    // The page's buttons go on in further lines where the window is narrower
    // than they are.
    auto *bar = new xp::WrappingRowLayout(LessonsBar);
    bar->setContentsMargins(0, 0, 0, 0);
    UpButton = tp::glowButton(LessonsBar, bar, "UpButton", QStringLiteral("Переместить вверх"));
    DownButton = tp::glowButton(LessonsBar, bar, "DownButton", QStringLiteral("Переместить вниз"));
    EditButton = tp::glowButton(LessonsBar, bar, "EditButton", QStringLiteral("Редактировать занятие"));
    SplitButton = tp::glowButton(LessonsBar, bar, "SplitButton", QStringLiteral("Сформировать список занятий"));
    DeleteButton = tp::glowButton(LessonsBar, bar, "DeleteButton", QStringLiteral("Очистить список занятий"));
    // The lesson length with its captions, kept together.
    auto *split = new QWidget(LessonsBar);
    auto *splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(split);
    splitRow->addWidget(new QLabel(QStringLiteral("дл. занятия"), split));
    SplitValue = new TcxComboBox(split);
    SplitValue->setObjectName(QStringLiteral("SplitValue"));
    SplitValue->setEditable(true);
    SplitValue->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")});
    // Index 1 selects "2" as the starting length. The box is editable, so any text can come back
    // from it; LessonLength hands that text to the shared parser.
    SplitValue->setCurrentIndex(1);
    splitRow->addWidget(SplitValue);
    splitRow->addWidget(new QLabel(QStringLiteral("часа"), split));
    cbOneNumber = new QCheckBox(QStringLiteral("Один номер для 4,6 ч."), LessonsBar);
    cbOneNumber->setObjectName(QStringLiteral("cbOneNumber"));
    bar->addWidget(cbOneNumber);
    ReNumberingButton = tp::glowButton(LessonsBar, bar, "ReNumberingButton", QStringLiteral("Перенумерация"));
    FillProgram = tp::glowButton(LessonsBar, bar, "FillProgram", QStringLiteral("Распределить по занятиям"));
    UpdateControl = tp::glowButton(LessonsBar, bar, "UpdateControl", QStringLiteral("Обновить форму промежуточного контроля"));
    cxEndToEndNumbering = new QCheckBox(QStringLiteral("Сквозная нумерация"), LessonsBar);
    cxEndToEndNumbering->setObjectName(QStringLiteral("cxEndToEndNumbering"));
    // Checked by default, so the renumbering call passes false as its third argument until the
    // user clears the box.
    cxEndToEndNumbering->setChecked(true);
    bar->addWidget(cxEndToEndNumbering);
    bShowNumbering = tp::glowButton(LessonsBar, bar, "bShowNumbering", QStringLiteral("Нумерация"));
    bar->addStretch(1);
    lessonsLayout->addWidget(LessonsBar);

    pNumbering = new QWidget(LessonsPage);
    pNumbering->setObjectName(QStringLiteral("pNumbering"));
    auto *numbering = new QHBoxLayout(pNumbering);
    numbering->setContentsMargins(0, 0, 0, 0);
    numbering->addWidget(new QLabel(QStringLiteral("Номер темы"), pNumbering));
    cxStartThemeNum = new QLineEdit(QStringLiteral("1"), pNumbering);
    cxStartThemeNum->setObjectName(QStringLiteral("cxStartThemeNum"));
    numbering->addWidget(cxStartThemeNum);
    bNumbering = tp::glowButton(pNumbering, numbering, "bNumbering", QStringLiteral("Пронумеровать"));
    bClear = tp::glowButton(pNumbering, numbering, "bClear", QStringLiteral("Очистить"));
    bClearAll = tp::glowButton(pNumbering, numbering, "bClearAll", QStringLiteral("Очистить все номера"));
    bHideNumbering = tp::glowButton(pNumbering, numbering, "bHideNumbering", QStringLiteral("Скрыть"));
    numbering->addStretch(1);
    // The numbering bar starts hidden and is swapped with its button by bShowNumberingClick and
    // bHideNumberingClick.
    pNumbering->setVisible(false);
    lessonsLayout->addWidget(pNumbering);

    DetailGrid = new TVirtualStringTree(LessonsPage);
    DetailGrid->setObjectName(QStringLiteral("DetailGrid"));
    DetailGrid->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Вид занятий"), QStringLiteral("Название"),
                                 QStringLiteral("Кол-во часов"), QStringLiteral("Задание на сам. работу"),
                                 QStringLiteral("Время, ч.")});
    // The cell texts are not stored in the items. The tree asks for them while drawing, so after a
    // TPlanNode has been changed in place a repaint of the viewport is enough to show it.
    DetailGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
        text = CellText(node, column);
    };
    DetailGrid->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *canvas, PVirtualNode node, TColumnIndex,
                                           TVTCellPaintMode, const QRect &cellRect, QRect &) {
        const QColor c = RowColor(node);
        // RowColor answers with an invalid colour for an ordinary lesson, and the cell then keeps
        // the tree's own background.
        if (c.isValid())
            canvas->fillRect(cellRect, c);
    };
    lessonsLayout->addWidget(DetailGrid, 1);

    // --- "УМК" (hidden tab)
    UmkPage = new QWidget(PageControl1);
    UmkPage->setObjectName(QStringLiteral("UmkPage"));
    auto *umkLayout = new QVBoxLayout(UmkPage);
    edtUMK = new QPlainTextEdit(UmkPage);
    edtUMK->setObjectName(QStringLiteral("edtUMK"));
    umkLayout->addWidget(edtUMK);
    PageControl1->addTab(UmkPage, QStringLiteral("УМК"));
    // The tab is hidden and not left out, so the page, its memo and its index exist from the
    // start; LoadUmkDescription makes it visible.
    PageControl1->setTabVisible(PageControl1->indexOf(UmkPage), false);

    // --- "Список литературы ТП"
    LiteraturePage = new QWidget(PageControl1);
    LiteraturePage->setObjectName(QStringLiteral("LiteraturePage"));
    PageControl1->addTab(LiteraturePage, QStringLiteral("Список литературы ТП"));
    auto *litLayout = new QVBoxLayout(LiteraturePage);
    PageControl2 = new QTabWidget(LiteraturePage);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    litLayout->addWidget(PageControl2);
    // The pointer parameters are references to members, so one helper fills the fields of both
    // literature pages. The stretch factors 2 and 1 give the panel twice the height of the grid
    // while both are shown.
    auto bookPage = [&](const QString &caption, QWidget *&panel, QListWidget *&list, QPlainTextEdit *&memo,
                        TVirtualStringTree *&grid, const QString &listCaption, const QString &memoCaption) {
        auto *page = new QWidget(PageControl2);
        PageControl2->addTab(page, caption);
        auto *l = new QVBoxLayout(page);
        panel = new QWidget(page);
        auto *pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(new QLabel(listCaption, panel));
        list = new QListWidget(panel);
        // The old list form takes two thirds of the page, its list half of it.
        pl->addWidget(list, 1);
        pl->addWidget(new QLabel(memoCaption, panel));
        memo = new QPlainTextEdit(panel);
        pl->addWidget(memo, 1);
        l->addWidget(panel, 2);
        grid = new TVirtualStringTree(page);
        grid->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Раздел"), QStringLiteral("Название")});
        // "Раздел" and "Название" share what the number column leaves.
        grid->header()->setStretchLastSection(false);
        grid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        grid->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        grid->header()->setSectionResizeMode(2, QHeaderView::Stretch);
        l->addWidget(grid, 1);
    };
    bookPage(QStringLiteral("Основная литература"), BooksPanel1, lbBooks1, edtLiterature, GridBook1,
             QStringLiteral("Перечень основной литературы из рабочей программ дисциплины"),
             QStringLiteral("Перечень основной литературы для освоения плана проведения занятия"));
    bookPage(QStringLiteral("Дополнительная литература"), BooksPanel2, lbBooks2, edtExtraLiterature, GridBook2,
             QStringLiteral("Перечень дополнительной литературы из рабочей программ дисциплины"),
             QStringLiteral("Перечень дополнительной литературы для освоения плана проведения занятия"));
    edtLiterature->setObjectName(QStringLiteral("edtLiterature"));
    edtExtraLiterature->setObjectName(QStringLiteral("edtExtraLiterature"));
    edtOfficialEdition = new QPlainTextEdit(PageControl2);
    edtOfficialEdition->setObjectName(QStringLiteral("edtOfficialEdition"));
    PageControl2->addTab(edtOfficialEdition, QStringLiteral("Официальные издания"));
    Files = new TxpFilesFrame(PageControl2);
    Files->setObjectName(QStringLiteral("Files"));
    PageControl2->addTab(Files, QStringLiteral("Файлы"));
    // The switch of the old list form lies on a hidden panel.
    cbShowBooksAsOld = new QCheckBox(QStringLiteral("Показать литературу в старом формате"), LiteraturePage);
    cbShowBooksAsOld->setObjectName(QStringLiteral("cbShowBooksAsOld"));
    // The box is set before its handler is connected further down, so nothing runs here. The first
    // LoadData clears it, and that change hides both list panels and leaves the numbered grids.
    cbShowBooksAsOld->setChecked(true);
    cbShowBooksAsOld->setVisible(false);

    // --- bottom bar
    auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    WhoChangeLabel = new QLabel(BottomPanel);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    bottom->insertWidget(0, WhoChangeLabel);
    cbCathedra = new QCheckBox(QStringLiteral("Кафедры"), BottomPanel);
    cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
    bottom->insertWidget(1, cbCathedra);
    cbNoHW = new QCheckBox(QStringLiteral("Без Сам. работы"), BottomPanel);
    cbNoHW->setObjectName(QStringLiteral("cbNoHW"));
    bottom->insertWidget(2, cbNoHW);
    PrintButton = new TAdvGlowButton(BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setCaption(QStringLiteral("Печать"));
    // Without this, pressing Enter in an input field of the dialog could trigger the button.
    PrintButton->setAutoDefault(false);
    bottom->insertWidget(3, PrintButton);
    SaveAndWorkButton = new TAdvGlowButton(BottomPanel);
    SaveAndWorkButton->setObjectName(QStringLiteral("SaveAndWorkButton"));
    SaveAndWorkButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(SaveAndWorkButton);
    SaveAndWorkButton->setAutoDefault(false);
    // The position is looked up from SaveButton, so the new button lands directly before it
    // whatever number of widgets stands to the left.
    bottom->insertWidget(bottom->indexOf(SaveButton), SaveAndWorkButton);

    // The helper itself ends with buildUi, but the inner lambdas copy the label pointer and the
    // handler, and the labels are string literals, so the connections stay valid for the life of
    // the form. Handlers connected this way run inside Guard under the label of their own name.
    auto on = [this](QAbstractButton *b, const char *label, void (TCourseTemaEditForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    on(UpButton, "UpButtonClick", &TCourseTemaEditForm::UpButtonClick);
    on(DownButton, "DownButtonClick", &TCourseTemaEditForm::DownButtonClick);
    on(EditButton, "EditButtonClick", &TCourseTemaEditForm::EditButtonClick);
    on(SplitButton, "SplitButtonClick", &TCourseTemaEditForm::SplitButtonClick);
    on(DeleteButton, "DeleteButtonClick", &TCourseTemaEditForm::DeleteButtonClick);
    on(ReNumberingButton, "ReNumberingButtonClick", &TCourseTemaEditForm::ReNumberingButtonClick);
    on(FillProgram, "FillProgramClick", &TCourseTemaEditForm::FillProgramClick);
    on(UpdateControl, "UpdateControlClick", &TCourseTemaEditForm::UpdateControlClick);
    on(bShowNumbering, "bShowNumberingClick", &TCourseTemaEditForm::bShowNumberingClick);
    on(bHideNumbering, "bHideNumberingClick", &TCourseTemaEditForm::bHideNumberingClick);
    on(bNumbering, "bNumberingClick", &TCourseTemaEditForm::bNumberingClick);
    on(bClear, "bClearClick", &TCourseTemaEditForm::bClearClick);
    on(bClearAll, "bClearAllClick", &TCourseTemaEditForm::bClearAllClick);
    on(SaveAndWorkButton, "SaveAndWorkButtonClick", &TCourseTemaEditForm::SaveAndWorkButtonClick);
    // The helper connects to clicked, which a program call to setChecked does not emit, so the
    // column is switched by the user's own click.
    on(cbCathedra, "cbCathedraClick", &TCourseTemaEditForm::cbCathedraClick);
    on(PrintButton, "PrintButtonClick", &TCourseTemaEditForm::PrintButtonClick);
    connect(DetailGrid, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("DetailGridDblClick"), [this] { EditButtonClick(); }); });
    // These connections come after the combos have been given their first items, so building the
    // form does not run the handlers on a half-built window.
    connect(cbCurriculum, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbCurriculumPropertiesEditValueChanged"), [this] { cbCurriculumPropertiesEditValueChanged(); });
    });
    connect(cbCurriculum, &QComboBox::editTextChanged, this, [this] { cbCurriculumRestoreText(); });
    connect(cbCourse, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbCoursePropertiesChange"), [this] { cbCoursePropertiesChange(); }); });
    connect(cbStatus, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbStatusPropertiesChange"), [this] { cbStatusPropertiesChange(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { Guard(QStringLiteral("PageControl1Change"), [this] { PageControl1Change(); }); });
    connect(cbShowBooksAsOld, &QCheckBox::toggled, this, [this] { cbShowBooksAsOldChange(); });
    // textEdited reports typing but not setText, so filling the name in LoadData does not mark the
    // form as changed.
    for (QLineEdit *e : {edtPlanName})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    // textChanged also fires for setPlainText, unlike textEdited above. The IsUpdating test is
    // what keeps LoadData, which works between BeginUpdate and EndUpdate, from marking a freshly
    // loaded plan as modified.
    for (QPlainTextEdit *e : {edtMethodical, edtLiterature, edtExtraLiterature, edtOfficialEdition, edtUMK})
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            if (!IsUpdating())
                MarkModified();
        });
    PageControl1->setCurrentWidget(MainPage);
}

// --- rights

QString TCourseTemaEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TCourseTemaEditForm::GetAccessSection() const
{
    return QStringLiteral("Тематическое планирование");
}

void TCourseTemaEditForm::SetAccess()
{
    // The base class settles its own rights first; this override can then take editing away but
    // not grant it. A user whose right to the administrator section is "Чтение" may edit a saved
    // plan only if it belongs to the courses of the user's cathedras. New records skip the test
    // because they have no plan id to look up.
    TxpEditForm::SetAccess();
    // Reading administration limits editing to the user's own disciplines.
    if (!IsNewRecord() && !ReadOnly && GetAccess(GetAccessGroup(), PlanAdminSection) == QStringLiteral("Чтение")) {
        QVariant own;
        // The query yields one row holding 1 when the plan is in the user's set and no row
        // otherwise, so a null result means that the plan is not the user's own.
        dataModule().GetValueFromSQL(
            own, xp::format(QStringLiteral("SELECT 1 WHERE %0:d IN(%1:s)"), {PlanId(), GetUserCathedraPlansFilter()}));
        if (own.isNull() || own.toInt() != 1) {
            ReadOnly = true;
            // An edit that is already open is dropped before the table turns read-only, so no
            // half-edited record stays behind on it.
            if (Table->Active() && Table->State() != dsBrowse)
                Table->Cancel();
            Table->ReadOnly = true;
        }
    }
    if (ReadOnly) {
        // The whole bar is disabled, not its single buttons. ApplyStatusRule and ApplyPageRule
        // enable buttons one by one later on, and in Qt a child of a disabled parent stays
        // disabled, so those calls cannot bring the buttons back on a read-only form.
        LessonsBar->setEnabled(false);
        pNumbering->setEnabled(false);
        BooksPanel1->setEnabled(false);
        BooksPanel2->setEnabled(false);
        // The file buttons are tested for null one by one, so the loop copes with a frame that has
        // not created some of them.
        for (QWidget *w : {static_cast<QWidget *>(Files->btnAddFile), static_cast<QWidget *>(Files->btnDeleteFile),
                           static_cast<QWidget *>(Files->btnScan)})
            if (w)
                w->setEnabled(false);
        SaveButton->setEnabled(false);
        SaveAndWorkButton->setEnabled(false);
        Table->ReadOnly = true;
    }
}

QString TCourseTemaEditForm::UserCoursesFilter()
{
    // An empty result means no restriction, not an empty set. Callers test isEmpty before they add
    // the IN (...) condition; putting the empty text into the brackets would give invalid SQL.
    if (GetAccess(GetAccessGroup(), PlanAdminSection) == QStringLiteral("Полный"))
        return QString();
    return GetUserCathedraCoursesFilter();
}

// --- keys

qint32 TCourseTemaEditForm::PlanId() const
{
    // A record that has not been saved has id 0, which LoadTree and UpdateControlClick take as a
    // sign that there is nothing to work on.
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

qint32 TCourseTemaEditForm::ProgrammeId() const
{
    // For a saved plan the table field wins. The key selected in the combo is used for a new
    // record or when the field is empty, and 0 comes back when nothing is selected.
    if (!IsNewRecord() && Table->Active()) {
        TField *f = Table->FindField(QStringLiteral("id_curriculum_course"));
        if (f && !f->IsNull())
            return f->AsInteger();
    }
    return qint32(GetSelectedKey(cbProgram, 0));
}

QString TCourseTemaEditForm::PlanFilesFolder(qint32 Plan)
{
    return xp::format(QStringLiteral("course_tema_plan\\%d\\"), {Plan});
}

QString TCourseTemaEditForm::OldPlanFilesFolder(qint32 Plan)
{
    return xp::format(QStringLiteral("lesson_detail\\%d\\"), {Plan});
}

// --- the lists of the main page

void TCourseTemaEditForm::FillCurricula()
{
    // First step of the chain curriculum, course, programme. A new record gets a keyed list to
    // choose from, narrowed by the preset study years and by the user's courses. A saved plan gets
    // plain text: the names of all curricula that its programme belongs to.
    TxpDataModule &dm = dataModule();
    if (IsNewRecord()) {
        // A programme can refer to its curriculum rows in two ways, through the single
        // id_curr_detail or through the array id_curr_details, so the join accepts either. The
        // other queries of this form that go from a programme to its curriculum repeat the same
        // condition. DISTINCT folds the duplicates this produces.
        QString sql = QStringLiteral(
            "SELECT DISTINCT cur.idcurriculum, cur.cname FROM curriculum cur "
            "JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum "
            "JOIN curriculum_course cc ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
            "WHERE EXISTS (SELECT 1 FROM curriculum_course_details ccd WHERE ccd.id_curriculum_course = cc.id_curriculum_course) ");
        if (PresetStudyYears != 0)
            sql += xp::format(QStringLiteral("AND cur.idcurriculum IN (SELECT idcurriculum FROM studyyears2curriculum WHERE syid = %d) "),
                              {PresetStudyYears});
        const QString filter = UserCoursesFilter();
        if (!filter.isEmpty())
            sql += QStringLiteral("AND cd.cid IN (") + filter + QStringLiteral(") ");
        sql += QStringLiteral("ORDER BY cur.cname");
        cbCurriculum->setEditable(false);
        dm.SetComboItemsFromSQL(cbCurriculum, sql, false, false);
        if (PresetCurriculum != 0)
            SelectComboByKey(cbCurriculum, PresetCurriculum);
        // Called directly, because selecting a curriculum runs the change handler only if the
        // index really changes; with nothing preset the course list would otherwise not follow.
        FillCourses();
        return;
    }
    QString names;
    dm.GetStringFromSQL(names, xp::format(QStringLiteral(
        "SELECT string_agg(cname, ', ' ORDER BY cname) FROM (SELECT DISTINCT cur.cname FROM curriculum cur "
        "JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum "
        "JOIN curriculum_course cc ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
        "WHERE cc.id_curriculum_course = %d) n"), {ProgrammeId()}));
    // Kept as the reference text that cbCurriculumRestoreText puts back when someone types into
    // the box.
    CurriculaNames = names;
    // Clearing, filling and setting the text emit the change signals. The blocker keeps them from
    // running the handlers while the box is in between states.
    const QSignalBlocker quiet(cbCurriculum);
    cbCurriculum->clear();
    // Editable mode lets the box show the joined text, which is not one of its items. For two
    // curricula A and B the list offers A and B, while the edit line reads "A, B".
    cbCurriculum->setEditable(true);
    const QStringList list = names.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    cbCurriculum->addItems(list);
    cbCurriculum->setEditText(CurriculaNames);
}

void TCourseTemaEditForm::FillCourses()
{
    // Second step of the chain. For a new record the courses depend on the curriculum selected
    // now; with none selected the key is 0, which is put into the query as it stands.
    TxpDataModule &dm = dataModule();
    // With the signals blocked, refilling the box does not start cbCoursePropertiesChange. The
    // new-record branch calls it itself once the list and the preset are in place, so the
    // programmes are refreshed once and not at each step.
    const QSignalBlocker quiet(cbCourse);
    if (IsNewRecord()) {
        QString sql = xp::format(QStringLiteral(
            "SELECT DISTINCT c.cid, (c.title || ' (' || coalesce(c.course_index, '') || ')')::varchar(1024) AS title "
            "FROM courses c JOIN curriculum_detail cd ON cd.cid = c.cid "
            "JOIN curriculum_course cc ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
            "WHERE cd.idcurriculum = %d AND EXISTS (SELECT 1 FROM curriculum_course_details ccd "
            "WHERE ccd.id_curriculum_course = cc.id_curriculum_course) "), {qint32(GetSelectedKey(cbCurriculum, 0))});
        const QString filter = UserCoursesFilter();
        if (!filter.isEmpty())
            sql += QStringLiteral("AND c.cid IN (") + filter + QStringLiteral(") ");
        // Sorts by the second selected column, the composed title. With SELECT DISTINCT PostgreSQL
        // accepts only sort expressions that appear in the select list.
        sql += QStringLiteral("ORDER BY 2");
        dm.SetComboItemsFromSQL(cbCourse, sql, false, false);
        if (PresetCourse != 0)
            SelectComboByKey(cbCourse, PresetCourse);
        cbCoursePropertiesChange();
        return;
    }
    QString names;
    dm.GetStringFromSQL(names, xp::format(QStringLiteral(
        "SELECT string_agg(title, ', ' ORDER BY title) FROM (SELECT DISTINCT c.title FROM courses c "
        "JOIN curriculum_detail cd ON cd.cid = c.cid "
        "JOIN curriculum_course cc ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
        "WHERE cc.id_curriculum_course = %d) n"), {ProgrammeId()}));
    cbCourse->clear();
    // The item carries key 0 because a saved plan may span several course titles joined into one
    // text. Disabling the box is what protects the stored course: SaveData writes cid only from an
    // enabled box, so this 0 does not reach the table.
    cbCourse->addItem(names, QVariant(qint64(0)));
    cbCourse->setCurrentIndex(0);
    cbCourse->setEnabled(false);
}

void TCourseTemaEditForm::FillPrograms()
{
    TxpDataModule &dm = dataModule();
    // Last step of the chain. A new record offers the programmes for the selected curriculum and
    // course that have detail rows; a saved plan shows its own programme in a disabled box, which
    // SaveData then leaves alone.
    const QSignalBlocker quiet(cbProgram);
    if (IsNewRecord()) {
        QString sql = xp::format(QStringLiteral(
            "SELECT DISTINCT cc.id_curriculum_course, cc.title FROM curriculum_course cc "
            "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
            "WHERE cd.idcurriculum = %d AND cd.cid = %d AND EXISTS (SELECT 1 FROM curriculum_course_details ccd "
            "WHERE ccd.id_curriculum_course = cc.id_curriculum_course) "),
            {qint32(GetSelectedKey(cbCurriculum, 0)), qint32(GetSelectedKey(cbCourse, 0))});
        const QString filter = UserCoursesFilter();
        if (!filter.isEmpty())
            sql += QStringLiteral("AND cd.cid IN (") + filter + QStringLiteral(") ");
        sql += QStringLiteral("ORDER BY 2");
        dm.SetComboItemsFromSQL(cbProgram, sql, false, false);
        return;
    }
    QString names;
    dm.GetStringFromSQL(names, xp::format(QStringLiteral("SELECT string_agg(title, ', ') FROM curriculum_course "
                                                         "WHERE id_curriculum_course = %d"), {ProgrammeId()}));
    // Read before the box is cleared: ProgrammeId may fall back to the key selected in this very
    // combo, and after clear() that key would be gone.
    const qint32 programme = ProgrammeId();
    cbProgram->clear();
    cbProgram->addItem(names, QVariant(qint64(programme)));
    cbProgram->setCurrentIndex(0);
    cbProgram->setEnabled(false);
}

// Finds the cathedra that generated lessons are given. It has to be flagged as main for the course
// and also be linked to the course's meta course. If several qualify, the first by short name is
// taken; if none does, the result is 0.
qint32 TCourseTemaEditForm::MainCathedraOf(qint32 Course)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral(
        "SELECT c.idcathedra FROM cathedras c JOIN course2cathedra cc ON cc.cathedraid = c.idcathedra "
        "JOIN courses co ON co.cid = cc.cid "
        "WHERE cc.cid = %0:d AND coalesce(cc.is_main, 0) <> 0 "
        "AND EXISTS (SELECT 1 FROM l_mcourse_cathedra l WHERE l.meta_course = co.meta_course AND l.idcathedra = c.idcathedra) "
        "ORDER BY c.\"ShortName\" LIMIT 1"), {Course}));
    return v.isNull() ? 0 : v.toInt();
}

void TCourseTemaEditForm::cbCurriculumPropertiesEditValueChanged()
{
    // The curriculum of a saved plan is display text, so changing the shown entry must not rebuild
    // the course list.
    if (IsNewRecord())
        FillCourses();
}

void TCourseTemaEditForm::cbCurriculumRestoreText()
{
    // Makes the editable box behave as read-only for a saved plan: a text that differs from the
    // remembered names is replaced by them. The comparison also ends the matter when the text is
    // already right.
    if (IsNewRecord() || !cbCurriculum->isEditable() || cbCurriculum->currentText() == CurriculaNames)
        return;
    // setEditText would emit editTextChanged and call this handler again from within itself.
    const QSignalBlocker quiet(cbCurriculum);
    cbCurriculum->setEditText(CurriculaNames);
}

void TCourseTemaEditForm::cbCoursePropertiesChange()
{
    if (IsNewRecord())
        FillPrograms();
    // The course stored in the table comes first and the selected one is the fallback, so a new
    // record follows the combo while a saved plan keeps to its own course. MainCathedra has to be
    // refreshed here, since LessonContext hands it to the generator later.
    qint32 course = 0;
    if (Table->Active()) {
        TField *f = Table->FindField(QStringLiteral("cid"));
        if (f && !f->IsNull())
            course = f->AsInteger();
    }
    if (course == 0)
        course = qint32(GetSelectedKey(cbCourse, 0));
    MainCathedra = MainCathedraOf(course);
}

// --- new, load, save

void TCourseTemaEditForm::NewData()
{
    // The base class opens the new record first, because the status field can be set only on an
    // active table.
    TxpEditForm::NewData();
    if (Table->Active() && !Table->ReadOnly)
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(2);
    cbStatus->setCurrentIndex(2);
    // Lessons hang on the id of a saved plan, and a new record has none yet, so the buttons that
    // work on lessons stay off.
    for (QWidget *b : {SplitButton, DeleteButton, UpButton, DownButton, EditButton, FillProgram})
        b->setEnabled(false);
    // SaveData reads the enabled state of these two boxes as permission to write their keys. They
    // have to be enabled here, since a saved plan shown earlier would have left them disabled.
    cbCourse->setEnabled(true);
    cbProgram->setEnabled(true);
    FillCurricula();
    SaveButton->setEnabled(!ReadOnly);
    SaveAndWorkButton->setEnabled(!ReadOnly);
    WhoChangeLabel->setVisible(false);
}

void TCourseTemaEditForm::ShowWhoChanged()
{
    // Hidden first, so that every early return below leaves no stale name on the bar.
    WhoChangeLabel->setVisible(false);
    if (!Table->Active())
        return;
    TField *who = Table->FindField(QStringLiteral("whochange_mid"));
    TField *when = Table->FindField(QStringLiteral("whenchange"));
    if (!who || who->IsNull() || !when || when->IsNull())
        return;
    const QDateTime at = when->AsVariant().toDateTime();
    // Dates up to 1899 are treated as empty; a zero date-time in the Delphi convention falls on
    // 30.12.1899.
    if (!at.isValid() || at.date().year() <= 1899)
        return;
    QString name;
    // Blank name parts become null and concat_ws skips nulls, so a missing first name leaves one
    // space between the other two parts and not two.
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral(
        "SELECT concat_ws(' ', nullif(trim(lastname), ''), nullif(trim(firstname), ''), nullif(trim(patronymic), '')) "
        "FROM people WHERE mid = %d"), {who->AsInteger()}));
    WhoChangeLabel->setText(QStringLiteral("Изменил: ") + name + QStringLiteral("\r\n")
                            + at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    WhoChangeLabel->setVisible(true);
}

void TCourseTemaEditForm::LoadData()
{
    // Everything up to EndUpdate counts as filling, so the memo handlers do not mark the form
    // modified. The order matters: the table is loaded by the base class first, the numbering box
    // is set before LoadTree reads it, and the status is set before ApplyPageRule looks at it.
    BeginUpdate();
    TxpEditForm::LoadData();
    ShowWhoChanged();
    const qint32 plan = PlanId();
    Files->SetOptions(12);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(PlanFilesFolder(plan), true, clWindow, 15);
    // Files placed with the plan before it had a folder of its own.
    Files->AddFolder(OldPlanFilesFolder(plan), false, clWindow, 15);
    Files->LoadData();
    Files->SetEditable(true);

    // A missing field and a null one both give an empty string, so the widgets are cleared and do
    // not keep text of an earlier record.
    auto text = [this](const char *name) {
        TField *f = Table->FindField(QString::fromLatin1(name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    edtPlanName->setText(text("name"));
    edtMethodical->setPlainText(text("methodical"));
    edtLiterature->setPlainText(text("literature"));
    edtExtraLiterature->setPlainText(text("extra_literature"));
    edtOfficialEdition->setPlainText(text("official_edition"));
    TField *single = Table->FindField(QStringLiteral("is_single_number"));
    // LoadTree formats lesson numbers from the state of this box, so it has to hold the stored
    // value before the tree is built.
    cbOneNumber->setChecked(single && !single->IsNull() && single->AsVariant().toBool());
    TField *date = Table->FindField(QStringLiteral("dateApproved"));
    // Today is only a suggestion for a plan without an approval date. SaveData writes the date
    // when the status is approved and stores null otherwise, so the suggestion does not leak into
    // a project.
    dateApproved->setDate(date && !date->IsNull() ? date->AsVariant().toDate() : xp::today());

    qint32 course = 0;
    if (TField *f = Table->FindField(QStringLiteral("cid")); f && !f->IsNull())
        course = f->AsInteger();
    QVariant first;
    // A programme can lie in several curricula; the one with the lowest curriculum row id is
    // taken, and 0 is kept when there is none.
    dataModule().GetValueFromSQL(first, xp::format(QStringLiteral(
        "SELECT cd.idcurriculum FROM curriculum_detail cd JOIN curriculum_course cc ON cd.id_curr_detail = cc.id_curr_detail "
        "OR cd.id_curr_detail = ANY(cc.id_curr_details) WHERE cc.id_curriculum_course = %d ORDER BY cd.id_curr_detail LIMIT 1"),
        {ProgrammeId()}));
    PresetCurriculum = first.isNull() ? 0 : first.toInt();
    MainCathedra = MainCathedraOf(course);
    FillCurricula();
    FillCourses();
    FillPrograms();
    {
        TField *status = Table->FindField(QStringLiteral("status"));
        // Null or a missing field counts as 2, and a stored value outside 0 to 2 is shown as 2 as
        // well, so the box does not end up without a selection.
        const int s = status && !status->IsNull() ? status->AsInteger() : 2;
        cbStatus->setCurrentIndex(s >= 0 && s <= 2 ? s : 2);
        // Called by hand because setCurrentIndex emits nothing when the index stays the same, and
        // the buttons and the approval date still have to match the status.
        cbStatusPropertiesChange();
    }
    // Part 1 is the main and part 2 the additional literature of the programme. These lists are
    // sorted by description, while LoadBooks fills the grids in the order of the programme.
    for (int part = 1; part <= 2; ++part) {
        QListWidget *list = part == 1 ? lbBooks1 : lbBooks2;
        list->clear();
        auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT ul.description FROM curriculum_course_books b JOIN umk_links ul ON ul.id = b.bookid "
            "WHERE b.id_curriculum_course = %d AND b.part = %d ORDER BY ul.description"), {ProgrammeId(), part}));
        while (!q->Eof()) {
            list->addItem(q->FieldByName(u"description")->AsString());
            q->Next();
        }
    }
    LoadTree();
    // Once LoadUmkDescription has switched the form to this mode, each load opens on that page.
    if (KitMode)
        PageControl1->setCurrentWidget(UmkPage);
    // Reloading is set while SaveAndWorkButtonClick saves and loads again. The literature view is
    // then left as it was and not reset as on a first load.
    if (!Reloading)
        cbShowBooksAsOld->setChecked(false);
    LoadBooks();
    SaveButton->setEnabled(!ReadOnly);
    SaveAndWorkButton->setEnabled(!ReadOnly);
    // Runs after the status rule, which enables lesson buttons without regard to the page; this
    // call narrows them to the lessons page.
    ApplyPageRule();
    EndUpdate();
}

void TCourseTemaEditForm::LoadUmkDescription()
{
    // The text belongs to the umk row KitId and not to the plan table, so it is read by a query of
    // its own. An empty or missing value clears the memo. Setting KitMode makes later loads open
    // this page.
    QVariant text;
    dataModule().GetValueFromSQL(text, xp::format(QStringLiteral("SELECT umk.desc_tema FROM umk WHERE umk.id=%d"), {KitId}));
    edtUMK->setPlainText(xp::varIsEmptyOrNull(text) ? QString() : text.toString());
    PageControl1->setTabVisible(PageControl1->indexOf(UmkPage), true);
    KitMode = true;
}

void TCourseTemaEditForm::SaveUmkDescription()
{
    // Written straight to the umk row. SaveData does not call this, so a host that shows the page
    // has to save the text itself. SqlStringLiteral turns the free text into a quoted literal for
    // the statement.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_tema = %s WHERE   umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), KitId}));
}

void TCourseTemaEditForm::LoadBooks()
{
    for (int part = 1; part <= 2; ++part) {
        // The shown number is counted afresh and not taken from b.num: stored numbers 10, 20 and
        // 20 appear as 1, 2 and 3. The id settles the order of equal numbers, and the same order
        // is used for counting and for listing.
        auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT row_number() OVER (ORDER BY b.num, b.id)::integer AS n, v.razdel, v.description "
            "FROM curriculum_course_books b JOIN vw_umk_links v ON v.id = b.bookid "
            "WHERE b.id_curriculum_course = %d AND b.part = %d ORDER BY b.num, b.id"), {ProgrammeId(), part}));
        if (q->Eof())
            continue;
        TVirtualStringTree *grid = part == 1 ? GridBook1 : GridBook2;
        grid->Clear();
        while (!q->Eof()) {
            PVirtualNode n = grid->AddChild(nullptr);
            n->setText(0, q->FieldByName(u"n")->AsString());
            n->setText(1, q->FieldByName(u"razdel")->AsString());
            n->setText(2, q->FieldByName(u"description")->AsString());
            q->Next();
        }
    }
}

void TCourseTemaEditForm::cbShowBooksAsOldChange()
{
    // Switches the list and memo panels of both literature pages; the grids below them are not
    // touched and take the freed space.
    BooksPanel1->setVisible(cbShowBooksAsOld->isChecked());
    BooksPanel2->setVisible(cbShowBooksAsOld->isChecked());
}

void TCourseTemaEditForm::SaveData()
{
    // Accepted is the answer to the opener: EditButtonClick of this class reads the same flag on
    // the lesson form to decide whether to reload.
    Accepted = true;
    if (!Table->ReadOnly && Table->Active()) {
        // Field values can be set only in an edit or insert state, so a table that is merely being
        // browsed is switched first; a new record is already in its own state.
        if (Table->State() == dsBrowse)
            Table->Edit();
        // An invalid QVariant means null here. The approval date uses this: it is passed as an
        // empty variant unless the status index is 0, so moving a plan back to project or closed
        // clears the stored date.
        auto set = [this](const char *name, const QVariant &v) {
            TField *f = Table->FieldByName(QString::fromLatin1(name));
            if (!v.isValid())
                f->Clear();
            else
                f->SetAsVariant(v);
        };
        set("whochange_mid", qint32(xpApp().GetUserInfo()->Mid));
        set("whenchange", xp::now());
        // A disabled box belongs to a saved plan and holds display text with key 0 for the course,
        // so writing it would wipe the stored link. The enabled state is the test for whether the
        // user could choose.
        if (cbCourse->isEnabled())
            set("cid", qint32(GetSelectedKey(cbCourse, 0)));
        if (cbProgram->isEnabled())
            set("id_curriculum_course", qint32(GetSelectedKey(cbProgram, 0)));
        set("status", cbStatus->currentIndex());
        set("ver", 2);
        set("name", edtPlanName->text().trimmed());
        set("methodical", edtMethodical->toPlainText());
        set("literature", edtLiterature->toPlainText());
        set("extra_literature", edtExtraLiterature->toPlainText());
        set("official_edition", edtOfficialEdition->toPlainText());
        set("is_single_number", cbOneNumber->isChecked());
        set("dateApproved", cbStatus->currentIndex() == 0 ? QVariant(dateApproved->date()) : QVariant());
    }
    // The base class finishes the save after all fields have been set; values assigned after this
    // call would miss it.
    TxpEditForm::SaveData();
}

bool TCourseTemaEditForm::ValidateData()
{
    // Two checks block the save, the name and the programme, and each leads the user to its field.
    // The checks of the control lessons further down only ask, term by term, whether to go on. The
    // programme is checked only while it can still be chosen.
    if (edtPlanName->text().trimmed().isEmpty()) {
        PageControl1->setCurrentWidget(MainPage);
        edtPlanName->setFocus();
        ShowWarning(QStringLiteral("Задайте название"));
        return false;
    }
    if (cbProgram->isEnabled() && cbProgram->currentText().trimmed().isEmpty()) {
        PageControl1->setCurrentWidget(MainPage);
        cbProgram->setFocus();
        ShowWarning(QStringLiteral("Задайте учебную программу"));
        return false;
    }
    // Messages name a node by its number and fall back to the title, since topics get no number
    // text in LoadTree.
    auto label = [](const TPlanNode *d) { return d->NumText.isEmpty() ? d->Title : d->NumText; };
    for (int t = 0; t < DetailGrid->topLevelItemCount(); ++t) {
        // The three lists start empty for each top-level term, so a question covers one term and a
        // plan with problems in two terms asks twice.
        QStringList missing, wrongHours, wrongTypes;
        // Sections can be nested to any depth, so the lambda calls itself for them; that needs a
        // std::function, as a plain auto lambda cannot name itself.
        std::function<void(QTreeWidgetItem *)> check = [&](QTreeWidgetItem *item) {
            for (QTreeWidgetItem *child : DetailGrid->Children(item)) {
                TPlanNode *d = Node(child);
                if (d->Kind == PlanNodeSection) {
                    check(child);
                } else if (d->Kind == PlanNodeTopic && d->Control != 0) {
                    int sum = 0;
                    QStringList wrong;
                    for (QTreeWidgetItem *l : DetailGrid->Children(child)) {
                        const TPlanNode *ld = Node(l);
                        // Only lessons marked as control count towards the hours that the
                        // programme asks for.
                        if (ld->Kind != PlanNodeLesson || ld->Control == 0)
                            continue;
                        sum += ld->Hours;
                        // The main type of the lesson's event kind has to equal the control type
                        // which the programme sets for the topic.
                        if (ld->MainType != d->Control)
                            wrong << label(ld);
                    }
                    // A topic lands in one list at most: no control hours first, then a wrong
                    // type, then a wrong sum. With 4 hours required, two control lessons of 2
                    // hours pass, a single one gives sum 2 and reports the hours, and none at all
                    // reports the topic as missing.
                    if (sum == 0)
                        missing << label(d);
                    else if (!wrong.isEmpty())
                        wrongTypes << QStringLiteral("%1 (%2)").arg(label(d), wrong.join(QLatin1Char(',')));
                    else if (sum != d->ControlHours)
                        wrongHours << label(d);
                }
            }
        };
        check(DetailGrid->topLevelItem(t));
        if (missing.isEmpty() && wrongHours.isEmpty() && wrongTypes.isEmpty())
            continue;
        QString message;
        if (!missing.isEmpty())
            message += xp::format(QStringLiteral("У следующих тем (%s) не указано контрольное занятие."),
                                  {missing.join(QStringLiteral(", "))}) + QStringLiteral("\r\n");
        if (!wrongHours.isEmpty())
            message += xp::format(QStringLiteral("У следующих тем (%s) неверно заданы часы контольныъ занятий."),
                                  {wrongHours.join(QStringLiteral(", "))}) + QStringLiteral("\r\n");
        if (!wrongTypes.isEmpty())
            message += xp::format(QStringLiteral("У следующих тем (%s) неверно заданы типы контольныъ занятий."),
                                  {wrongTypes.join(QStringLiteral(", "))}) + QStringLiteral("\r\n");
        // Answering no stops the save and turns to the lessons page, where the named topics can be
        // corrected; answering yes goes on to the next term.
        if (!ConfirmYesNo(message + QStringLiteral("\r\n Продолжить сохранение?"))) {
            PageControl1->setCurrentWidget(LessonsPage);
            return false;
        }
    }
    return true;
}

void TCourseTemaEditForm::SaveAndWorkButtonClick()
{
    // Saves without closing and loads the record again, so that a plan just created gets its key,
    // its tree and its disabled course and programme boxes.
    xp::TWaitCursor wait;
    if (!ValidateData())
        return;
    // Tells LoadData that this is a reload, so it keeps the literature view. The flag has to stay
    // on across both calls.
    Reloading = true;
    SaveData();
    LoadData();
    Reloading = false;
    // The table is put back into edit state, so the user can go on typing into the same record.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    // The status rule looks at the status alone. Distribution over lessons also needs a writable
    // form and a plan that has an id, which a plan gains with its first save.
    FillProgram->setEnabled(!ReadOnly && !StatusApproved() && !IsNewRecord() && PlanId() > 0);
}

void TCourseTemaEditForm::FormShow()
{
    TxpEditForm::FormShow();
    ShowWhoChanged();
    // The extra button follows the visibility of the base form's save button, which is settled by
    // the time the base FormShow has returned.
    SaveAndWorkButton->setVisible(SaveButton->isVisible());
}

// --- status and page rules

bool TCourseTemaEditForm::StatusApproved() const
{
    return cbStatus->currentIndex() == 0;
}

void TCourseTemaEditForm::cbStatusPropertiesChange()
{
    // The flag turns away a nested call, should applying the rule cause another status change
    // before it is done.
    if (m_inStatusChange)
        return;
    m_inStatusChange = true;
    ApplyStatusRule();
    m_inStatusChange = false;
}

void TCourseTemaEditForm::ApplyStatusRule()
{
    // Covers what depends on the status alone. EditButton is left out on purpose of the rule: a
    // lesson of an approved plan can still be opened, and it is told so through its PlanApproved
    // property. The approval date is shown only for an approved plan.
    const bool open = !StatusApproved();
    for (QWidget *w : {static_cast<QWidget *>(DownButton), static_cast<QWidget *>(SplitButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(SplitValue),
                       static_cast<QWidget *>(cbOneNumber), static_cast<QWidget *>(ReNumberingButton),
                       static_cast<QWidget *>(FillProgram), static_cast<QWidget *>(UpdateControl)})
        w->setEnabled(open);
    lblDateApproved->setVisible(!open);
    dateApproved->setVisible(!open);
}

void TCourseTemaEditForm::PageControl1Change()
{
    ApplyPageRule();
}

void TCourseTemaEditForm::ApplyPageRule()
{
    // SplitButton is decided first and the others copy its state. On the lessons page of an
    // approved plan it is off, so deleting, moving and renumbering are off and the numbering
    // button is hidden, while EditButton stays on. On any other page EditButton is off too.
    const bool lessons = PageControl1->currentWidget() == LessonsPage;
    SplitButton->setEnabled(lessons && !StatusApproved());
    // isEnabled reports the effective state, parents included. If SetAccess has disabled the whole
    // bar, it is false here even though the button was just enabled, and the other buttons follow.
    for (QWidget *w : {DeleteButton, UpButton, DownButton, ReNumberingButton})
        w->setEnabled(SplitButton->isEnabled());
    EditButton->setEnabled(lessons);
    bShowNumbering->setVisible(SplitButton->isEnabled() && lessons && !ReadOnly);
}

void TCourseTemaEditForm::bShowNumberingClick()
{
    // The bar and the button that opens it are shown in turn; hiding the bar does the reverse.
    pNumbering->setVisible(true);
    bShowNumbering->setVisible(false);
}

void TCourseTemaEditForm::bHideNumberingClick()
{
    pNumbering->setVisible(false);
    bShowNumbering->setVisible(true);
}

void TCourseTemaEditForm::cbCathedraClick()
{
    // The column count is the state of this switch: CellText takes 7 columns as the sign that the
    // cathedra is shown. Testing the count as well as the box makes a repeated call do nothing.
    if (cbCathedra->isChecked() && DetailGrid->columnCount() == 6) {
        DetailGrid->setColumnCount(7);
        // The self-study column stays last: the cathedra goes before it.
        DetailGrid->headerItem()->setText(6, QStringLiteral("Время, ч."));
        DetailGrid->headerItem()->setText(5, QStringLiteral("Кафедра"));
        DetailGrid->setColumnWidth(5, 100);
    } else if (!cbCathedra->isChecked() && DetailGrid->columnCount() == 7) {
        // The last header is renamed before the seventh column goes, so the remaining column 5 is
        // again the self-study time.
        DetailGrid->headerItem()->setText(5, QStringLiteral("Время, ч."));
        DetailGrid->setColumnCount(6);
    }
    // The texts of columns 5 and 6 change meaning with the column count, and they are computed
    // while painting, so a repaint is all that is needed.
    DetailGrid->viewport()->update();
}

// --- the lesson tree

TPlanNode *TCourseTemaEditForm::Node(QTreeWidgetItem *Item) const
{
    // Gives the TPlanNode stored with the item. Callers write through the result right after
    // AddChild, so a node's data exists as soon as the node does; the pointer must not be used
    // after the node has been deleted or the tree cleared.
    return TVirtualStringTree::GetNodeData<TPlanNode>(Item);
}

QTreeWidgetItem *TCourseTemaEditForm::FindNode(int Kind, int Id) const
{
    // Kind has to be part of the search because the ids come from different tables: terms use
    // tlid, sections the organization's oid, topics the programme row and lessons
    // course_tema_detail. The same number can occur in several of them. The walk covers the whole
    // tree and gives null when nothing matches.
    for (QTreeWidgetItem *n = DetailGrid->GetFirst(); n; n = DetailGrid->GetNext(n)) {
        const TPlanNode *d = Node(n);
        if (d->Kind == Kind && d->Id == Id)
            return n;
    }
    return nullptr;
}

QString TCourseTemaEditForm::CellText(QTreeWidgetItem *Item, int Column) const
{
    // Column 5 is the cathedra when seven columns are shown and the self-study time when there are
    // six, so both cases are settled before the fixed columns 0 to 4.
    const TPlanNode *d = Node(Item);
    const bool cathedras = DetailGrid->columnCount() == 7;
    if (cathedras && Column == 5)
        return d->Cathedra;
    if (Column == (cathedras ? 6 : 5)) {
        // LoadTree adds up no self-study hours for sections, so their zeros mean "not counted" and
        // are left blank.
        if (d->Kind == PlanNodeSection && d->HwHours == 0 && d->HwRequired == 0)
            return QString();
        // Shows the actual value with the required one in brackets when they differ: 3 hours
        // against 4.5 required reads "3 (4.5)". A lesson has no requirement of its own and shows
        // one number.
        if (d->Kind != PlanNodeLesson && d->HwHours != d->HwRequired)
            return hoursText(d->HwHours) + QStringLiteral(" (") + hoursText(d->HwRequired) + QStringLiteral(")");
        return hoursText(d->HwHours);
    }
    switch (Column) {
    case 0: return d->NumText;
    case 1:
        // With theme 2 and tool number 3 the type name is followed by "2.3". If either number is
        // missing, the type name stands alone.
        if (d->Kind == PlanNodeLesson && d->ThemeNumber >= 1 && d->ToolNumber >= 1)
            return xp::format(QStringLiteral("%s %d.%d"), {d->TypeName, d->ThemeNumber, d->ToolNumber});
        return d->TypeName;
    case 2: return d->Title;
    case 3:
        // The same pattern for lesson hours: 10 placed out of 12 planned reads "10 (12)", and
        // equal values give a single number.
        if (d->Kind != PlanNodeLesson && d->Hours != d->Planned)
            return QString::number(d->Hours) + QStringLiteral(" (") + QString::number(d->Planned) + QStringLiteral(")");
        return QString::number(d->Hours);
    case 4: {
        // Line breaks become spaces in a copy, so a long homework text stays on one grid line and
        // the stored text keeps its breaks.
        QString h = d->Homework;
        h.replace(QLatin1Char('\n'), QLatin1Char(' '));
        h.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return h;
    }
    default: return QString();
    }
}

QColor TCourseTemaEditForm::RowColor(QTreeWidgetItem *Item) const
{
    // The tests go from the special to the general, and the first match wins. Attestation rows
    // come first. A topic with nothing planned is caught before the mismatch test, so with 2 hours
    // placed it gets the light blue and not the red. Red marks a term, section or topic whose
    // placed hours differ from the planned ones. Among lessons, those marked as control get a
    // colour.
    const TPlanNode *d = Node(Item);
    if (d->LessonType == PlanLessonInSession || d->LessonType == PlanLessonInTerm)
        return QColor(192, 192, 192);
    if (d->Kind == PlanNodeTopic && d->Planned == 0)
        return QColor(215, 228, 242);
    if (d->Kind != PlanNodeLesson && d->Hours != d->Planned)
        return QColor(250, 198, 190);
    switch (d->Kind) {
    case PlanNodeSection: return QColor(173, 173, 173);
    case PlanNodeTopic: return QColor(192, 192, 192);
    case PlanNodeTerm: return QColor(160, 160, 164);
    default: return d->Control != 0 ? QColor(255, 170, 204) : QColor();
    }
}

void TCourseTemaEditForm::LoadTree()
{
    // Builds the tree in three layers: terms, then the topics of each term under their sections
    // with the lessons of the plan, then the attestation rows of the term. Hours are summed on the
    // way up, so the totals are a snapshot that the editing handlers must adjust or rebuild. Each
    // return has to be paired with EndUpdate.
    DetailGrid->BeginUpdate();
    DetailGrid->Clear();
    const qint32 plan = PlanId();
    const qint32 programme = ProgrammeId();
    if (programme == 0 || plan == 0) {
        DetailGrid->EndUpdate();
        return;
    }
    TxpDataModule &dm = dataModule();
    const bool single = cbOneNumber->isChecked();

    // Lessons of the plan by programme row.
    std::map<int, std::vector<TPlanNode>> lessonsOfRow;
    {
        // All lessons come in one query and are grouped by their programme row, so the topic loop
        // below needs no query per topic. Sorting by num and id here fixes the order of lessons
        // within a topic.
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT ctd.id, ctd.id_curriculum_course_details AS row, coalesce(ctd.num, 0) AS num, "
            "round(coalesce(ctd.hours, 0))::integer AS hours, ctd.tema, ctd.homework, coalesce(ctd.hw_hours, 0)::float8 AS hw_hours, "
            "coalesce(ctd.eventtool, 0) AS eventtool, coalesce(ctd.lesson_type, 0) AS lesson_type, "
            "coalesce(ctd.theme_number, 0) AS theme_number, coalesce(ctd.tool_number, 0) AS tool_number, "
            "coalesce(ctd.control, 0) AS control, et.typename, coalesce(et.lessontype, 0) AS lessontype, "
            "coalesce(nullif(c.\"ShortName\", ''), c.cathedra) AS cathedra "
            "FROM course_tema_detail ctd LEFT JOIN eventtools et ON et.typeid = ctd.eventtool "
            "LEFT JOIN cathedras c ON c.idcathedra = ctd.cid "
            "WHERE ctd.course_tema_plan = %d ORDER BY ctd.num, ctd.id"), {plan}));
        while (!q->Eof()) {
            TPlanNode n;
            n.Id = q->FieldByName(u"id")->AsInteger();
            n.Kind = PlanNodeLesson;
            n.Num = q->FieldByName(u"num")->AsInteger();
            n.Hours = q->FieldByName(u"hours")->AsInteger();
            // A lesson plans exactly what it has, so it does not count as a mismatch.
            n.Planned = n.Hours;
            n.Title = q->FieldByName(u"tema")->AsString();
            n.Homework = q->FieldByName(u"homework")->AsString();
            n.HwHours = q->FieldByName(u"hw_hours")->AsFloat();
            // For an ordinary lesson this field holds the event kind; the attestation rows below
            // put one of the two marker values in it. RowColor, EditButtonClick and
            // UpdateControlClick tell the rows apart by it.
            n.LessonType = q->FieldByName(u"eventtool")->AsInteger();
            n.TypeName = q->FieldByName(u"typename")->IsNull() ? oldLessonTypeName(q->FieldByName(u"lesson_type")->AsInteger())
                                                               : q->FieldByName(u"typename")->AsString();
            n.MainType = q->FieldByName(u"lessontype")->AsInteger();
            n.ThemeNumber = q->FieldByName(u"theme_number")->AsInteger();
            n.ToolNumber = q->FieldByName(u"tool_number")->AsInteger();
            n.Control = q->FieldByName(u"control")->AsInteger();
            n.Cathedra = q->FieldByName(u"cathedra")->AsString();
            // A number of 0 means not numbered and gives an empty text.
            n.NumText = n.Num > 0 ? xp::thematic::LessonNumText(n.Num, n.Hours, single) : QString();
            // Every two hours take one number. A lesson with number 5 and 4 hours ends at 5 + (4 /
            // 2 - 1) = 6; one of 2 hours ends at 5. With 1 hour the division gives 0, and max
            // keeps the end from falling below the start. In single-number mode start and end are
            // equal.
            n.NumEnd = single ? n.Num : n.Num + std::max(n.Hours / 2 - 1, 0);
            lessonsOfRow[q->FieldByName(u"row")->AsInteger()].push_back(n);
            q->Next();
        }
    }

    // The sign of oid tells the programme rows apart: positive rows are topics, negative ones
    // point to an entry of eventtools_exams, and the row without oid carries the self-study
    // requirement of the whole term. Each sum picks its own group. The numbered placeholders let
    // the programme id be used several times while it is passed once.
    auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT tl.tlid, tl.name, "
        "round(coalesce((SELECT sum(h.hours) FROM curriculum_course_detail_hours h JOIN curriculum_course_details d "
        "ON d.id_curriculum_course_details = h.id_curriculum_course_details WHERE d.id_curriculum_course = %0:d "
        "AND d.tlid = tl.tlid AND h.hours > 0), 0))::integer AS hours, "
        "round(coalesce((SELECT sum(d.test) FROM curriculum_course_details d WHERE d.id_curriculum_course = %0:d "
        "AND d.tlid = tl.tlid AND d.oid < 0), 0))::integer AS session, "
        "round(coalesce((SELECT sum(d.interm_test) FROM curriculum_course_details d WHERE d.id_curriculum_course = %0:d "
        "AND d.tlid = tl.tlid AND d.oid < 0), 0))::integer AS interm, "
        "coalesce((SELECT max(d.independent_work) FROM curriculum_course_details d WHERE d.id_curriculum_course = %0:d "
        "AND d.tlid = tl.tlid AND d.oid IS NULL), 0)::float8 AS hw_required, "
        "coalesce((SELECT sum(ctd.hw_hours) FROM course_tema_detail ctd JOIN curriculum_course_details d "
        "ON d.id_curriculum_course_details = ctd.id_curriculum_course_details WHERE ctd.course_tema_plan = %1:d "
        "AND d.tlid = tl.tlid), 0)::float8 AS hw_hours "
        "FROM termslist tl WHERE tl.tlid IN (SELECT tlid FROM curriculum_course_details WHERE id_curriculum_course = %0:d) "
        "ORDER BY tl.number, tl.sorting, tl.tlid"), {programme, plan}));
    while (!q->Eof()) {
        const int termHours = q->FieldByName(u"hours")->AsInteger();
        const int interm = q->FieldByName(u"interm")->AsInteger();
        // A term without lesson hours, session hours or intermediate test hours is left out of the
        // tree. The Next call is needed before continue, or the loop would stay on this row.
        if (termHours <= 0 && q->FieldByName(u"session")->AsInteger() <= 0 && interm <= 0) {
            q->Next();
            continue;
        }
        const qint32 term = q->FieldByName(u"tlid")->AsInteger();
        PVirtualNode termNode = DetailGrid->AddChild(nullptr);
        TPlanNode *t = Node(termNode);
        t->Kind = PlanNodeTerm;
        t->Id = term;
        t->Title = q->FieldByName(u"name")->AsString();
        // Planned hours of a term are its lesson hours plus the intermediate tests; session hours
        // are read for the test above but not added.
        t->Planned = termHours + interm;
        t->HwRequired = q->FieldByName(u"hw_required")->AsFloat();
        t->HwHours = q->FieldByName(u"hw_hours")->AsFloat();
        int termSum = 0;
        // Declared within the term loop, so a section that has topics in two terms gets a node
        // under each of them.
        std::map<int, PVirtualNode> sections;

        // Planned hours come from the detail rows where a topic has some, and otherwise from the
        // sum of the separate columns for the kinds of lesson. A topic without a control row gets
        // a null control type, and its control hours default to 2, which ValidateData ignores as
        // long as the type is 0.
        auto topics = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT d.id_curriculum_course_details AS id, d.oid, coalesce(d.\"order\", 0) AS ord, o.title_index, o.title, "
            "o.level, coalesce(d.independent_work, 0)::float8 AS hw_required, "
            "CASE WHEN EXISTS (SELECT 1 FROM curriculum_course_detail_hours h WHERE h.id_curriculum_course_details = "
            "d.id_curriculum_course_details) THEN round((SELECT sum(h.hours) FROM curriculum_course_detail_hours h "
            "WHERE h.id_curriculum_course_details = d.id_curriculum_course_details))::integer "
            "ELSE (coalesce(d.lecturing, 0) + coalesce(d.seminar, 0) + coalesce(d.laboratory_works, 0) "
            "+ coalesce(d.practical_training, 0) + coalesce(d.group_exercises, 0) + coalesce(d.group_classes, 0) "
            "+ coalesce(d.tactical_exercises, 0) + coalesce(d.war_games, 0) + round(coalesce(d.course_work, 0)) "
            "+ coalesce(d.control_work, 0))::integer END AS planned, "
            "ccc.lesson_type AS control_type, round(coalesce(ccc.hours, 2))::integer AS control_hours "
            "FROM curriculum_course_details d JOIN organizations o ON o.oid = d.oid "
            "LEFT JOIN curriculum_course_control ccc ON ccc.id_curriculum_course = d.id_curriculum_course AND ccc.oid = d.oid "
            "WHERE d.id_curriculum_course = %d AND d.tlid = %d AND d.oid > 0 ORDER BY d.\"order\", d.id_curriculum_course_details"),
            {programme, term}));
        while (!topics->Eof()) {
            const int oid = topics->FieldByName(u"oid")->AsInteger();
            // The section path: ancestors whose level lies above the last one taken.
            struct TAncestor
            {
                int Oid;
                QString Index, Title;
            };
            std::vector<TAncestor> path;
            {
                // The comparison starts at the level of the topic itself, so an ancestor on the
                // same level as the topic is passed over.
                QVariant lastLevel = topics->FieldByName(u"level")->AsVariant();
                // Walks up through prev_ref. The depth limit of 50 and the test against a row that
                // is its own parent make the recursion end even when the references form a loop.
                auto a = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
                    "WITH RECURSIVE up(oid, prev_ref, level, title_index, title, depth) AS ("
                    "SELECT o.oid, o.prev_ref, o.level, o.title_index, o.title, 0 FROM organizations o WHERE o.oid = %d "
                    "UNION ALL SELECT p.oid, p.prev_ref, p.level, p.title_index, p.title, up.depth + 1 "
                    "FROM organizations p JOIN up ON p.oid = up.prev_ref WHERE up.depth < 50 AND p.oid <> up.oid) "
                    "SELECT oid, level, title_index, title FROM up WHERE depth > 0 ORDER BY depth"), {oid}));
                while (!a->Eof()) {
                    const QVariant level = a->FieldByName(u"level")->AsVariant();
                    // An ancestor is taken if its level number is smaller than that of the last
                    // one taken. For a topic on level 3 with ancestors on levels 3, 2 and 1, the
                    // first is skipped and the other two form the path. A missing level cannot be
                    // compared and lets the ancestor through.
                    if (lastLevel.isNull() || level.isNull() || level.toInt() < lastLevel.toInt()) {
                        path.push_back({a->FieldByName(u"oid")->AsInteger(), a->FieldByName(u"title_index")->AsString(),
                                        a->FieldByName(u"title")->AsString()});
                        if (!level.isNull())
                            lastLevel = level;
                    }
                    a->Next();
                }
            }
            // Nearest ancestor with a node, then the missing ones top down.
            size_t have = path.size();
            PVirtualNode parent = termNode;
            // The path runs from the nearest ancestor to the farthest, so the first hit is the
            // deepest section that already has a node.
            for (size_t i = 0; i < path.size(); ++i)
                if (sections.count(path[i].Oid)) {
                    have = i;
                    parent = sections[path[i].Oid];
                    break;
                }
            std::vector<PVirtualNode> sectionChain;
            // With the path A, B, C from near to far and a node for B, have is 1 and only A is
            // created, under B. With no node at all have is 3, and C, B and A are created in that
            // order, each under the one before. The test comes before the decrement, so the
            // unsigned index does not wrap at zero.
            for (size_t i = have; i-- > 0;) {
                PVirtualNode s = DetailGrid->AddChild(parent);
                TPlanNode *sd = Node(s);
                sd->Kind = PlanNodeSection;
                sd->Id = path[i].Oid;
                sd->NumText = path[i].Index;
                sd->Title = path[i].Title;
                sections[path[i].Oid] = s;
                parent = s;
            }
            PVirtualNode topicNode = DetailGrid->AddChild(parent);
            TPlanNode *td = Node(topicNode);
            td->Kind = PlanNodeTopic;
            td->Id = topics->FieldByName(u"id")->AsInteger();
            td->Order = topics->FieldByName(u"ord")->AsInteger();
            // Index and title are joined by a space, and trimmed removes the space that an empty
            // index would leave in front.
            td->Title = QStringList{topics->FieldByName(u"title_index")->AsString(), topics->FieldByName(u"title")->AsString()}
                            .join(QLatin1Char(' '))
                            .trimmed();
            td->Planned = topics->FieldByName(u"planned")->AsInteger();
            td->HwRequired = topics->FieldByName(u"hw_required")->AsFloat();
            td->Control = topics->FieldByName(u"control_type")->IsNull() ? 0 : topics->FieldByName(u"control_type")->AsInteger();
            td->ControlHours = topics->FieldByName(u"control_hours")->AsInteger();
            // A topic without lessons gets an empty vector from operator[], so the loop simply
            // does not run.
            for (const TPlanNode &lesson : lessonsOfRow[td->Id]) {
                PVirtualNode ln = DetailGrid->AddChild(topicNode);
                *Node(ln) = lesson;
                td->Hours += lesson.Hours;
                td->HwHours += lesson.HwHours;
            }
            // Topic hours are added to every section between the topic and the term. The term is
            // left out of the walk, because its planned value came from the query and its actual
            // hours are collected in termSum.
            for (PVirtualNode s = DetailGrid->NodeParent(topicNode); s && s != termNode; s = DetailGrid->NodeParent(s)) {
                Node(s)->Hours += td->Hours;
                Node(s)->Planned += td->Planned;
            }
            termSum += td->Hours;
            topics->Next();
        }

        // The inner join to course_tema_detail shows an attestation only if the plan has a lesson
        // record for it; UpdateControlClick creates the missing ones. The self-study hours shown
        // are those of the programme row.
        auto exams = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT ctd.id, d.oid, coalesce(d.\"order\", 0) AS ord, ee.typename, coalesce(d.independent_work, 0)::float8 AS hw, "
            "round(coalesce(ctd.hours, 0))::integer AS hours, coalesce(ctd.in_session, 0) AS in_session, "
            "coalesce(ctd.lesson_type, ee.eeid, 0) AS kind, round(coalesce(d.interm_test, 0))::integer AS interm "
            "FROM curriculum_course_details d JOIN course_tema_detail ctd ON ctd.id_curriculum_course_details = "
            "d.id_curriculum_course_details AND ctd.course_tema_plan = %d LEFT JOIN eventtools_exams ee ON ee.eeid = d.oid "
            "WHERE d.id_curriculum_course = %d AND d.tlid = %d AND d.oid < 0 ORDER BY d.\"order\", ctd.id"),
            {plan, programme, term}));
        while (!exams->Eof()) {
            PVirtualNode en = DetailGrid->AddChild(termNode);
            TPlanNode *ed = Node(en);
            ed->Kind = PlanNodeLesson;
            ed->Id = exams->FieldByName(u"id")->AsInteger();
            ed->Title = exams->FieldByName(u"typename")->AsString();
            ed->Order = exams->FieldByName(u"ord")->AsInteger();
            ed->HwHours = exams->FieldByName(u"hw")->AsFloat();
            ed->LessonType = exams->FieldByName(u"in_session")->AsInteger() != 0 ? PlanLessonInSession : PlanLessonInTerm;
            // Kind -3 plans no hours, and its intermediate test hours stay out of the term's sum.
            // For other kinds those hours are added, matching the interm part of the planned value
            // set for the term above.
            const bool exam = exams->FieldByName(u"kind")->AsInteger() == -3;
            ed->Hours = exams->FieldByName(u"hours")->AsInteger();
            ed->Planned = exam ? 0 : ed->Hours;
            if (!exam)
                termSum += exams->FieldByName(u"interm")->AsInteger();
            exams->Next();
        }
        t->Hours = termSum;
        q->Next();
    }
    DetailGrid->EndUpdate();
    // The nodes were made anew, so the earlier expansion is gone and everything is opened again.
    DetailGrid->expandAll();
}

void TCourseTemaEditForm::reloadAndFocus(int Kind, int Id)
{
    // LoadTree destroys all items, so a pointer taken before it is worthless; the node is found
    // again by kind and id. If it no longer exists, the focus is left alone.
    LoadTree();
    if (QTreeWidgetItem *n = FindNode(Kind, Id)) {
        DetailGrid->SetFocusedNode(n);
        DetailGrid->SetSelected(n, true);
        DetailGrid->ScrollIntoView(n);
    }
}

// --- opening a lesson

void TCourseTemaEditForm::EditButtonClick()
{
    QTreeWidgetItem *n = DetailGrid->FocusedNode();
    if (!n)
        return;
    // Only ordinary lessons have a form. Terms, sections, topics and the attestation rows are
    // ignored without a message, which also covers a double click on them.
    const TPlanNode *d = Node(n);
    if (d->Kind != PlanNodeLesson || d->LessonType == PlanLessonInSession || d->LessonType == PlanLessonInTerm)
        return;
    // The id is copied because the node data does not outlive the reload at the end.
    const int id = d->Id;
    // The lesson form is created by table name through the registry and not by its class, so this
    // code does not depend on the module that provides it; without it the user gets a message.
    TxpEditFormRef lesson = CreateEditForm(QStringLiteral("course_tema_detail"), QStringLiteral("id"), this, QString(), id);
    if (!lesson) {
        ShowWarning(xp::moduleNotAvailableText(QStringLiteral("course_tema_detail")));
        return;
    }
    // The names have to match the Q_PROPERTY declarations of the lesson form. They are set before
    // the form is shown, so it can take them into account on screen.
    lesson->setProperty("PlanApproved", StatusApproved());
    lesson->setProperty("SingleNumber", cbOneNumber->isChecked());
    lesson->ShowModal();
    // The reference is tested again, since the form may be gone after its modal loop. A lesson
    // that was closed without saving costs no reload.
    if (lesson && lesson->Accepted)
        reloadAndFocus(PlanNodeLesson, id);
}

// --- reordering

void TCourseTemaEditForm::UpButtonClick()
{
    move(true);
}

void TCourseTemaEditForm::DownButtonClick()
{
    move(false);
}

void TCourseTemaEditForm::move(bool Up)
{
    // Swaps the focused node with its neighbour under the same parent, in the database and on
    // screen. Lessons swap their numbers and topics their order; for any other pair, such as a
    // section beside a topic, nothing happens. At either end of the list there is no neighbour and
    // the call returns.
    QTreeWidgetItem *n = DetailGrid->FocusedNode();
    if (!n)
        return;
    QTreeWidgetItem *parent = n->parent();
    const int index = parent ? parent->indexOfChild(n) : DetailGrid->indexOfTopLevelItem(n);
    const int other = Up ? index - 1 : index + 1;
    const int count = parent ? parent->childCount() : DetailGrid->topLevelItemCount();
    if (other < 0 || other >= count)
        return;
    QTreeWidgetItem *o = parent ? parent->child(other) : DetailGrid->topLevelItem(other);
    TPlanNode *a = Node(n);
    TPlanNode *b = Node(o);
    TxpDataModule &dm = dataModule();
    const qint32 user = xpApp().GetUserInfo()->Mid;
    // Taking the node out and inserting it at the neighbour's old index works both ways. Moving
    // index 2 down: after the removal the neighbour slides from 3 to 2, and inserting at 3 puts
    // the node behind it. An item loses its expanded state when it leaves the tree, so that is
    // saved and restored.
    auto swapItems = [&] {
        const bool expanded = n->isExpanded();
        if (parent) {
            parent->takeChild(index);
            parent->insertChild(other, n);
        } else {
            DetailGrid->takeTopLevelItem(index);
            DetailGrid->insertTopLevelItem(other, n);
        }
        n->setExpanded(expanded);
        DetailGrid->SetFocusedNode(n);
    };
    if (a->Kind == PlanNodeLesson && b->Kind == PlanNodeLesson) {
        QVariant na, nb;
        // The numbers are read from the table, not from the nodes, so a change made by someone
        // else since the last load is respected. Numbers 4 and 5 come back as 5 and 4.
        dm.GetValueFromSQL(na, xp::format(QStringLiteral("SELECT COALESCE(num,1) FROM course_tema_detail WHERE id=%d"), {a->Id}));
        dm.GetValueFromSQL(nb, xp::format(QStringLiteral("SELECT COALESCE(num,2) FROM course_tema_detail WHERE id=%d"), {b->Id}));
        a->Num = nb.toInt();
        b->Num = na.toInt();
        a->NumText = QString::number(a->Num);
        b->NumText = QString::number(b->Num);
        const QString update = QStringLiteral("UPDATE course_tema_detail SET num =%0:d, whochange_mid = %2:d, whenchange = NOW() WHERE id=%1:d");
        dm.ExecuteSQL(xp::format(update, {a->Num, a->Id, user}) + QStringLiteral("; ") + xp::format(update, {b->Num, b->Id, user}));
        swapItems();
    } else if (a->Kind == PlanNodeTopic && b->Kind == PlanNodeTopic) {
        QVariant oa, ob;
        // The order belongs to the programme row and not to this plan, so moving a topic changes
        // its place in every plan built on the same programme. Lesson numbers above belong to the
        // plan alone.
        dm.GetValueFromSQL(oa, xp::format(QStringLiteral("SELECT COALESCE(\"order\",1) FROM curriculum_course_details "
                                                         "WHERE id_curriculum_course_details=%d"), {a->Id}));
        dm.GetValueFromSQL(ob, xp::format(QStringLiteral("SELECT COALESCE(\"order\",2) FROM curriculum_course_details "
                                                         "WHERE id_curriculum_course_details=%d"), {b->Id}));
        a->Order = ob.toInt();
        b->Order = oa.toInt();
        const QString update = QStringLiteral("UPDATE curriculum_course_details SET \"order\" =%d WHERE id_curriculum_course_details=%d");
        dm.ExecuteSQL(xp::format(update, {a->Order, a->Id}) + QStringLiteral("; ") + xp::format(update, {b->Order, b->Id}));
        swapItems();
    }
}

// --- the guard of used lessons

bool TCourseTemaEditForm::CheckLessonsUnused(QTreeWidgetItem *Item)
{
    // The list starts with 0 so that it is never empty: IN () would be a syntax error, and a topic
    // without lessons still gives a valid query.
    QStringList ids{QStringLiteral("0")};
    // Collects the lesson ids of one subtree without recursion. The end is the first node after
    // the subtree: the next sibling of the start, or else that of the nearest ancestor that has
    // one. If there is none, end stays null and the walk runs to the end of the tree.
    auto collect = [&](QTreeWidgetItem *from) {
        QTreeWidgetItem *end = nullptr;
        for (QTreeWidgetItem *n = from; n && !end; n = DetailGrid->NodeParent(n))
            end = DetailGrid->GetNextSibling(n);
        for (QTreeWidgetItem *n = from; n && n != end; n = DetailGrid->GetNext(n))
            if (Node(n)->Kind == PlanNodeLesson)
                ids << QString::number(Node(n)->Id);
    };
    // Without an item every top-level node is collected, which means the whole plan.
    if (Item)
        collect(Item);
    else
        for (int i = 0; i < DetailGrid->topLevelItemCount(); ++i)
            collect(DetailGrid->topLevelItem(i));
    const QString list = xp::SafeKeyList(ids.join(QLatin1Char(',')));
    TxpDataModule &dm = dataModule();
    auto count = [&](const QString &sql) {
        QVariant v;
        dm.GetValueFromSQL(v, sql);
        return v.toInt();
    };
    // The lookup form may not be available, hence the null test; the unique_ptr destroys it as
    // soon as it is closed.
    auto show = [&](const QString &table, const QString &key, const QString &caption, const QString &sql) {
        std::unique_ptr<TxpReadOnlyLookForm> look(CreateReadOnlyLookForm(table, key, caption, this, sql));
        if (look)
            look->ShowModal();
    };
    // The template serves two tables with the same layout: %1 is the key column, %2 the table and
    // %3 the id list. The date is the start of the week plus the day number less one, so day 3
    // falls two days after the start.
    const QString lessonRows = QStringLiteral(
        "SELECT m.%1, (w.wstart_date + coalesce(s.day_of_week - 1, 0))::date AS \"Дата\", p.short_name AS \"Время\", "
        "g.name AS \"Группа\", coalesce(nullif(ctd.tema, ''), o.title) AS \"Тема\" FROM %2 m "
        "JOIN qdm_schedule s ON s.sheid = m.sheid LEFT JOIN qdm_weeks w ON w.week_id = m.week_id "
        "LEFT JOIN periods p ON p.lid = s.period LEFT JOIN groupname g ON g.gid = s.gid "
        "LEFT JOIN course_tema_detail ctd ON ctd.id = m.course_tema_detail LEFT JOIN organizations o ON o.oid = ctd.oid "
        "WHERE m.course_tema_detail IN (%3) ORDER BY 2, p.starttime, 4");
    // Three checks follow, from lessons held to lessons planned to the timetable, and the first
    // one that finds something ends the method with false. The answer to the question decides only
    // whether the list is shown; the lessons count as used either way.
    if (count(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE course_tema_detail IN (%1)").arg(list)) > 0) {
        if (ConfirmYesNo(QStringLiteral("По теме имеются проведенные занятия, показать список?")))
            show(QStringLiteral("qdm_sh_module_fact"), QStringLiteral("sh_mod_fact_id"), QStringLiteral("Занятия"),
                 lessonRows.arg(QStringLiteral("sh_mod_fact_id"), QStringLiteral("qdm_sh_module_fact"), list));
        return false;
    }
    if (count(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE course_tema_detail IN (%1)").arg(list)) > 0) {
        if (ConfirmYesNo(QStringLiteral("Задано тематическое планирование, показать список?")))
            show(QStringLiteral("qdm_schedule_modules"), QStringLiteral("sh_mod_id"), QStringLiteral("Занятия"),
                 lessonRows.arg(QStringLiteral("sh_mod_id"), QStringLiteral("qdm_schedule_modules"), list));
        return false;
    }
    if (count(QStringLiteral("SELECT count(*) FROM qdm_schedule WHERE course_tema_detail_id IN (%1)").arg(list)) > 0) {
        if (ConfirmYesNo(QStringLiteral("Тема используется в расписании, показать список?")))
            show(QStringLiteral("qdm_schedule"), QStringLiteral("sheid"), QStringLiteral("Расписание"),
                 QStringLiteral("SELECT s.sheid, sy.name AS \"Учебный год\", v.name AS \"Вариант расписания\", "
                                "s.day_of_week AS \"День недели\", p.short_name AS \"Время\", g.name AS \"Группа\", "
                                "et.typename AS \"Вид занятия\", coalesce(ctd.tema, s.title) AS \"Тема\" "
                                "FROM qdm_schedule s LEFT JOIN qdm_schedule_variants v ON v.sh_var_id = s.sh_var_id "
                                "LEFT JOIN school_year sy ON sy.xp_key = v.s_year_id LEFT JOIN periods p ON p.lid = s.period "
                                "LEFT JOIN groupname g ON g.gid = s.gid LEFT JOIN eventtools et ON et.typeid = s.pair_type_id "
                                "LEFT JOIN course_tema_detail ctd ON ctd.id = s.course_tema_detail_id "
                                "WHERE s.cid = (SELECT cid FROM course_tema_plan WHERE id = %1) AND s.course_tema_detail_id IN (%2) "
                                "ORDER BY 2, 3, s.day_of_week, p.starttime, 6")
                     .arg(PlanId())
                     .arg(list));
        return false;
    }
    return true;
}

// --- clearing lessons

void TCourseTemaEditForm::DeleteButtonClick()
{
    QTreeWidgetItem *n = DetailGrid->FocusedNode();
    if (!n)
        return;
    // The check for use comes before the question, so the user is not asked to confirm a deletion
    // that is then refused.
    if (!CheckLessonsUnused(n))
        return;
    TPlanNode *d = Node(n);
    // Stays 0 for a term or a section, which are therefore not deleted. A topic counts its
    // children but at least 1, so an empty topic asks about one record.
    int records = 0;
    if (d->Kind == PlanNodeLesson)
        records = 1;
    else if (d->Kind == PlanNodeTopic)
        records = std::max(n->childCount(), 1);
    if (records <= 0)
        return;
    if (!ConfirmYesNo(xp::format(QStringLiteral("Будет удалено записей: %d. Продолжить?"), {records})))
        return;
    // The file entries are found by the lesson's folder within the path. With a separator on both
    // sides of the id, lesson 7 does not match the folder of lesson 70.
    const QString pair = QStringLiteral("DELETE FROM course_tema_detail WHERE id=%0:d; "
                                        "DELETE FROM files WHERE POSITION('lesson_detail\\%0:d\\' IN file_path) > 0; ");
    if (d->Kind == PlanNodeLesson) {
        dataModule().ExecuteSQL(xp::format(pair, {d->Id}));
        // Copied because DeleteNode below releases the node data.
        const int hours = d->Hours;
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent()) {
            TPlanNode *pd = Node(p);
            if (pd->Kind == PlanNodeTopic || pd->Kind == PlanNodeTerm)
                pd->Hours -= hours;
        }
        DetailGrid->DeleteNode(n);
        return;
    }
    // The statements for all lessons of the topic are gathered and sent in one call; a topic
    // without lessons sends nothing.
    QString sql;
    for (int i = n->childCount() - 1; i >= 0; --i)
        if (Node(n->child(i))->Kind == PlanNodeLesson)
            sql += xp::format(pair, {Node(n->child(i))->Id});
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
    const int hours = d->Hours;
    for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
        if (Node(p)->Kind == PlanNodeTerm)
            Node(p)->Hours -= hours;
    // Only the lesson records were deleted and the programme row stays, so the topic is back,
    // without lessons, at the next LoadTree.
    DetailGrid->DeleteNode(n);
}

// --- attestation rows

void TCourseTemaEditForm::UpdateControlClick()
{
    // Brings the attestation rows of the programme into the plan. Each row is looked up in the
    // tree and refreshed there, or added; a row that was added gets a lesson record at once.
    // Without a saved plan there is nothing to attach it to.
    const qint32 plan = PlanId();
    if (plan == 0)
        return;
    TxpDataModule &dm = dataModule();
    // The left join leaves lesson null for a row that has no record in this plan. Hours are taken
    // from the record, then from test if it is not zero, then from interm_test: with no record,
    // test 0 and interm_test 2 the result is 2.
    auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT d.id_curriculum_course_details AS row, d.tlid, tl.name AS term_name, coalesce(d.\"order\", 0) AS ord, "
        "ee.typename, ctd.id AS lesson, coalesce(ctd.lesson_type, ee.eeid, 0) AS kind, "
        "round(coalesce(ctd.hours, nullif(d.test, 0), d.interm_test, 0))::integer AS hours, "
        "coalesce(d.independent_work, 0)::float8 AS hw, coalesce(ctd.in_session, 0) AS in_session "
        "FROM curriculum_course_details d JOIN eventtools_exams ee ON ee.eeid = d.oid "
        "LEFT JOIN termslist tl ON tl.tlid = d.tlid "
        "LEFT JOIN course_tema_detail ctd ON ctd.id_curriculum_course_details = d.id_curriculum_course_details "
        "AND ctd.course_tema_plan = %d "
        "WHERE d.id_curriculum_course = %d AND d.oid < 0 ORDER BY tl.number, tl.sorting, d.\"order\""),
        {plan, ProgrammeId()}));
    const qint32 user = xpApp().GetUserInfo()->Mid;
    while (!q->Eof()) {
        const qint32 term = q->FieldByName(u"tlid")->AsInteger();
        QTreeWidgetItem *termNode = FindNode(PlanNodeTerm, term);
        // LoadTree leaves out terms without hours, so the term node may be missing. One made here
        // is added at the end; a reload puts it in its sorted place if it qualifies.
        if (!termNode) {
            termNode = DetailGrid->AddChild(nullptr);
            TPlanNode *t = Node(termNode);
            t->Kind = PlanNodeTerm;
            t->Id = term;
            t->Title = q->FieldByName(u"term_name")->AsString();
        }
        const int marker = q->FieldByName(u"in_session")->AsInteger() != 0 ? PlanLessonInSession : PlanLessonInTerm;
        const int row = q->FieldByName(u"row")->AsInteger();
        const int lesson = q->FieldByName(u"lesson")->IsNull() ? 0 : q->FieldByName(u"lesson")->AsInteger();
        const int hours = q->FieldByName(u"hours")->AsInteger();
        const int kind = q->FieldByName(u"kind")->AsInteger();
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItem *c : DetailGrid->Children(termNode)) {
            const TPlanNode *cd = Node(c);
            // The marker limits the search to attestation rows. An existing record is matched by
            // its lesson id, a node not yet stored by its programme row.
            if (cd->LessonType == marker
                && ((cd->Kind == PlanNodeLesson && lesson != 0 && cd->Id == lesson) || (cd->Kind == PlanNodeTopic && cd->Id == row))) {
                found = c;
                break;
            }
        }
        TPlanNode *t = Node(termNode);
        if (found) {
            // Only the difference goes to the term: if the node showed 2 hours and the row now
            // gives 3, the term grows by 1. This has to happen before the node's hours are
            // overwritten below.
            t->Hours += hours - Node(found)->Hours;
        } else {
            found = DetailGrid->AddChild(termNode);
            TPlanNode *nd = Node(found);
            // The topic kind serves as a temporary mark for a node without a lesson record. The
            // block below sees it, inserts the record and turns the node into a lesson.
            nd->Kind = PlanNodeTopic;
            nd->Id = row;
            nd->LessonType = marker;
            t->Hours += hours;
        }
        TPlanNode *nd = Node(found);
        nd->Title = q->FieldByName(u"typename")->AsString();
        nd->Hours = hours;
        nd->Planned = kind == -3 ? 0 : hours;
        nd->HwHours = q->FieldByName(u"hw")->AsFloat();
        nd->Order = q->FieldByName(u"ord")->AsInteger();
        if (nd->Kind == PlanNodeTopic) {
            QString id;
            // RETURNING id delivers the new key in the same call. The node needs it as its Id from
            // then on, because moving, deleting and searching address lessons by that key.
            // Existing records are refreshed on screen and not updated in the table.
            dm.GetStringFromSQL(id, xp::format(QStringLiteral(
                "INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, lesson_type, num, hours, tema, "
                "eventtool, whochange_mid, whenchange) VALUES (%d, %d, %d, %d, %d, %s, %d, %d, NOW()) RETURNING id"),
                {plan, row, marker, nd->Order, nd->Hours, SqlStringLiteral(nd->Title), kind, user}));
            nd->Kind = PlanNodeLesson;
            nd->Id = id.toInt();
        }
        q->Next();
    }
    DetailGrid->viewport()->update();
}

// --- generation and numbering

xp::thematic::TLessonContext TCourseTemaEditForm::LessonContext() const
{
    // Gathers what the lesson generator needs. MainCathedra is the value last worked out by
    // LoadData or by the change of course, so it has to be current before lessons are generated.
    xp::thematic::TLessonContext c;
    c.Plan = PlanId();
    c.Programme = ProgrammeId();
    c.Cathedra = MainCathedra;
    c.User = xpApp().GetUserInfo()->Mid;
    return c;
}

xp::thematic::TNumbering TCourseTemaEditForm::NumberingOptions() const
{
    xp::thematic::TNumbering o;
    // Taken from the widgets at the moment of the call, so a change of the box counts at once,
    // even before the plan has been saved. The starting topic number goes over as raw text and is
    // not checked here.
    o.SingleNumber = cbOneNumber->isChecked();
    o.StartThemeText = cxStartThemeNum->text();
    o.User = xpApp().GetUserInfo()->Mid;
    return o;
}

int TCourseTemaEditForm::LessonLength() const
{
    // The box is editable, so its text is used and not its index.
    return xp::thematic::LessonLength(SplitValue->currentText());
}

void TCourseTemaEditForm::FillProgramClick()
{
    if (!ConfirmYesNo(QStringLiteral("Будет удалена разбивка по занятиям, а также информация внесенная в планы проведения "
                                     "занятий. Продолжить?")))
        return;
    // If any lesson is in use, the lessons are not generated again; the equipment step runs for
    // the existing ones and the method ends.
    if (!CheckLessonsUnused(nullptr)) {
        xp::thematic::FillLessonsEquipment(PlanId());
        return;
    }
    xp::TWaitCursor wait;
    xp::thematic::GeneratePlanLessons(LessonContext(), LessonLength());
    // The tree has to be loaded between the two steps: the generator is given only the plan's
    // keys, while NumberLessons works on the nodes of the grid.
    LoadTree();
    // A null node stands for the whole tree. With the box for continuous numbering off, the
    // arguments are the same as in bClearAllClick.
    xp::thematic::NumberLessons(DetailGrid, nullptr, !cxEndToEndNumbering->isChecked(), NumberingOptions());
}

void TCourseTemaEditForm::SplitButtonClick()
{
    QTreeWidgetItem *n = DetailGrid->FocusedNode();
    if (!n)
        return;
    TPlanNode *d = Node(n);
    // A node without children has no split to lose, so no question is asked.
    if (n->childCount() > 0
        && !ConfirmYesNo(xp::format(QStringLiteral("Будет удалена разбивка по занятиям %s, а также информация внесенная в "
                                                   "планы проведения занятий. Продолжить?"),
                                    {d->Title})))
        return;
    // Kind and id are kept by value, as the reload at the end replaces the nodes and needs them to
    // find the place again.
    const int kind = d->Kind;
    const int id = d->Id;
    // A lesson is only duplicated and nothing of it is removed, so the check for use applies to
    // terms, sections and topics.
    if (kind != PlanNodeLesson && !CheckLessonsUnused(n))
        return;
    xp::TWaitCursor wait;
    const xp::thematic::TLessonContext ctx = LessonContext();
    const int length = LessonLength();
    // Climbs from the item itself to the nearest term and returns its id. 0 means that no term
    // lies above.
    auto termOf = [this](QTreeWidgetItem *item) {
        for (QTreeWidgetItem *p = item; p; p = p->parent())
            if (Node(p)->Kind == PlanNodeTerm)
                return Node(p)->Id;
        return 0;
    };
    // Splits topics and descends through terms and sections to reach them. The topic kind ends the
    // descent, so its lessons are not visited. Node pointers stay usable during the walk because
    // the tree is reloaded only after it.
    std::function<void(QTreeWidgetItem *)> generate = [&](QTreeWidgetItem *item) {
        const TPlanNode *nd = Node(item);
        if (nd->Kind == PlanNodeTopic) {
            // A topic without a term above it is left alone.
            if (const int term = termOf(item); term != 0 && nd->LessonType == 0)
                xp::thematic::GenerateTopicLessons(ctx, term, nd->Id, length);
            return;
        }
        for (QTreeWidgetItem *c : DetailGrid->Children(item)) {
            const int ck = Node(c)->Kind;
            if (ck == PlanNodeTopic || ck == PlanNodeSection)
                generate(c);
        }
    };
    // On a lesson the button makes a copy of it instead of a split.
    if (kind == PlanNodeLesson)
        xp::thematic::DuplicateLesson(id, ctx.User);
    else
        generate(n);
    reloadAndFocus(kind, id);
}

void TCourseTemaEditForm::ReNumberingButtonClick()
{
    // The same call as the last step of FillProgramClick, on the tree as it stands, without
    // generating anything.
    xp::thematic::NumberLessons(DetailGrid, nullptr, !cxEndToEndNumbering->isChecked(), NumberingOptions());
}

void TCourseTemaEditForm::bNumberingClick()
{
    // Works on the focused node; without a focus nothing happens, whereas a null node would have
    // meant the whole tree.
    if (QTreeWidgetItem *n = DetailGrid->FocusedNode())
        xp::thematic::NumberLessons(DetailGrid, n, false, NumberingOptions());
}

void TCourseTemaEditForm::bClearClick()
{
    if (QTreeWidgetItem *n = DetailGrid->FocusedNode())
        xp::thematic::NumberLessons(DetailGrid, n, true, NumberingOptions());
}

void TCourseTemaEditForm::bClearAllClick()
{
    xp::thematic::NumberLessons(DetailGrid, nullptr, true, NumberingOptions());
}

// --- printing

void TCourseTemaEditForm::PrintButtonClick()
{
    // Term 0 prints all terms. What is printed comes from the database, so header fields that have
    // not been saved yet do not appear.
    PrintThematicPlan(PlanId(), 0, cbCathedra->isChecked(), cbNoHW->isChecked());
}

// Prints a plan in three steps: the signature dialog fills the parameters, a chain of temporary
// tables collects the figures, and the report is shown with both. Some tables read earlier ones,
// so the order of the statements matters: the event table needs the term table, and the term
// totals need the plan details. It does not depend on the form and can be called with a plan id
// alone.
void PrintThematicPlan(qint32 Plan, qint32 Term, bool WithCathedra, bool WithoutSelfStudy)
{
    TxpDataModule &dm = dataModule();
    const TActiveCommands commands{
        TActiveCommand(101), TActiveCommand(201, QStringLiteral("Скрыть слова \"Занятие №\"")), TActiveCommand(102),
        TActiveCommand(202, QStringLiteral("Исключить нумерацию видов занятий"))};
    QVariant programme;
    // The programme id ends up as 0 when the plan is missing or has no programme; the queries
    // below then match no programme rows.
    dm.GetValueFromSQL(programme, xp::format(QStringLiteral(
        " SELECT COALESCE((SELECT id_curriculum_course                           FROM course_tema_plan                 "
        "         WHERE id = %0:d),0) "), {Plan}));
    const qint32 c = VarToIntDef(programme, 0);
    const QString report = QStringLiteral("Тематические планы");
    TxpMemParamManager params;
    // Leaving the dialog ends the print before any temporary table is touched.
    if (!UniversalSign().ShowUniversalSignatures(report, params, &commands))
        return;
    TxpMemParamManager second;
    QString gen;
    int level = 1;
    bool single = false;
    {
        // Left joins all the way down keep the plan's row even if its programme, direction or
        // course is incomplete; missing values arrive as null and become empty parameters. If the
        // plan itself is missing, the defaults set above stay: level 1 and no generation text.
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT mc.name AS \"Predmet\", mp.name AS \"MilProf\", mp.specialization AS \"MilSpec\", td.training_direct AS \"FGOS\", "
            "td.specialization AS \"FGOS_spec\", p.methodical, concat(p.literature, p.extra_literature, p.official_edition) AS literature, "
            "coalesce(p.is_single_number, false) AS is_single_number, coalesce(ed.\"Gen_GOS\", td.\"Gen_GOS\") AS \"Gen_GOS\", "
            "coalesce(ps.education_level, 1) AS e_l FROM course_tema_plan p "
            "LEFT JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
            "LEFT JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
            "LEFT JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum "
            "LEFT JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id "
            "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid "
            "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
            "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
            "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
            "LEFT JOIN courses co ON co.cid = p.cid LEFT JOIN meta_course mc ON mc.id = co.meta_course "
            "WHERE p.id = %d"), {Plan}));
        auto text = [&q](const char16_t *name) {
            TField *f = q->FieldByName(name);
            return f->IsNull() ? QString() : f->AsString();
        };
        if (!q->Eof()) {
            params.SetParam(QStringLiteral("FGOS"), text(u"FGOS"));
            params.SetParam(QStringLiteral("FGOS_spec"), text(u"FGOS_spec"));
            params.SetParam(QStringLiteral("Predmet"), text(u"Predmet"));
            params.SetParam(QStringLiteral("MilProf"), text(u"MilProf"));
            params.SetParam(QStringLiteral("MilProf_spec"), text(u"MilSpec"));
            params.SetParam(QStringLiteral("methodical"), text(u"methodical").trimmed());
            single = q->FieldByName(u"is_single_number")->AsBoolean();
            params.SetParam(QStringLiteral("is_single_number"), single);
            second.SetParam(QStringLiteral("literature"), text(u"literature").trimmed());
            gen = text(u"Gen_GOS");
            level = q->FieldByName(u"e_l")->AsInteger();
        }
    }
    // The word true is a neutral condition for all terms. The filter uses the alias c, so each
    // query it is put into has to name curriculum_course_details that way.
    const QString termFilter = Term == 0 ? QStringLiteral("true") : xp::format(QStringLiteral("c.tlid = %d"), {Term});
    const QString lessons = xp::format(QStringLiteral(
        "course_tema_detail d JOIN curriculum_course_details c ON c.id_curriculum_course_details = d.id_curriculum_course_details "
        "WHERE d.course_tema_plan = %d AND %s"), {Plan, termFilter});
    // A temporary table lives as long as the database session. Without the drop, a second print in
    // the same session would fail at CREATE; the same holds for the other tables below.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_report_terms_hours"));
    // One row per term. The actual total is the sum of the plan's lesson hours plus the
    // intermediate tests of the term. The term number becomes a Roman numeral only if it consists
    // of digits: "3" gives III, any other text gives null. to_char pads its result, hence the
    // trim.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_report_terms_hours AS SELECT v.name, v.tlid, "
        "max(v.trim_time) FILTER (WHERE v.type = 't') AS totalplan_t, "
        "coalesce((SELECT sum(d.hours) FROM course_tema_detail d JOIN curriculum_course_details c ON "
        "c.id_curriculum_course_details = d.id_curriculum_course_details WHERE d.course_tema_plan = %0:d AND c.tlid = v.tlid), 0) "
        "+ ex.hours AS totalfact, max(v.trim_time) FILTER (WHERE v.type = 's') AS personaltime_s, "
        "(SELECT string_agg(DISTINCT ee.typename, ', ') FROM curriculum_course_details c JOIN eventtools_exams ee ON ee.eeid = c.oid "
        "WHERE c.id_curriculum_course = %1:d AND c.tlid = v.tlid AND c.oid < 0) AS nameexam, ex.hours AS hoursexam, "
        "trim(to_char(CASE WHEN v.number ~ '^[0-9]+$' THEN v.number::integer END, 'RN')) AS number, "
        "CASE WHEN v.number ~ '^[0-9]+$' THEN v.number::integer END AS number_int "
        "FROM vw_curriculum_terms_hours v CROSS JOIN LATERAL (SELECT coalesce(sum(c.interm_test), 0) AS hours "
        "FROM curriculum_course_details c WHERE c.id_curriculum_course = %1:d AND c.tlid = v.tlid AND c.oid < 0) ex "
        "WHERE v.id_curriculum_course = %1:d AND (%2:d = 0 OR v.tlid = %2:d) "
        "GROUP BY v.name, v.tlid, v.number, ex.hours ORDER BY number_int"), {Plan, c, Term}));
    // For this combination of level and generation the test hours are taken off the planned total:
    // 100 planned hours with a test of 36 become 64. Terms without a planned total are left alone.
    if (level == 1 && gen == QStringLiteral("3+"))
        dm.ExecuteSQL(xp::format(QStringLiteral(
            "UPDATE tmp_report_terms_hours th SET totalplan_t = totalplan_t - coalesce(ccd.test, 0) FROM curriculum_course_details ccd "
            "WHERE coalesce(th.totalplan_t, 0) > 0 AND ccd.tlid = th.tlid AND ccd.id_curriculum_course = %d;"), {c}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_report_terms_events"));
    // The cross join gives every event kind a row in every term, with 0 hours where the plan has
    // no such lesson, so the grid has no gaps. It reads the term table and has to come after it.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_report_terms_events AS SELECT e.typeid, e.typename, e.sorting, th.number_int, "
        "coalesce((SELECT sum(d.hours) FROM course_tema_detail d JOIN curriculum_course_details c ON "
        "c.id_curriculum_course_details = d.id_curriculum_course_details WHERE d.course_tema_plan = %0:d AND c.tlid = th.tlid "
        "AND d.eventtool = e.typeid), 0) AS hours FROM (SELECT DISTINCT typeid, typename, sorting FROM "
        "vw_curriculum_education_programms_eventtools WHERE id_curriculum_course = %1:d) e CROSS JOIN tmp_report_terms_hours th"),
        {Plan, c}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_plan_detail"));
    // The list of numbers spells out what a lesson covers: number 5 with 6 hours gives "5,6,7",
    // with 2 hours or less "5", and in single-number mode just "5". The homework text joins the
    // books, where their print flag is set, with the homework itself; concat_ws skips the parts
    // that are null, so no stray commas appear.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_plan_detail AS SELECT d.id, d.id_curriculum_course_details, d.num, d.tema_num, "
        "CASE WHEN p.is_single_number THEN d.num::text ELSE (SELECT string_agg((d.num + g)::text, ',' ORDER BY g) "
        "FROM generate_series(0, greatest(floor(coalesce(d.hours, 0) / 2)::integer - 1, 0)) g) END AS lt_num, "
        "d.lesson_type, d.eventtool, d.tema, d.content, d.equipment, "
        "concat_ws(', ', CASE WHEN d.print_books THEN nullif(d.books, '') END, "
        "CASE WHEN d.print_books2 THEN nullif(d.additional_books, '') END, nullif(d.homework, '')) AS homework, "
        "d.hw_hours, d.hours, d.questions, ca.\"ShortName\" AS cathedra, c.tlid, d.in_session "
        "FROM course_tema_detail d JOIN course_tema_plan p ON p.id = d.course_tema_plan "
        "JOIN curriculum_course_details c ON c.id_curriculum_course_details = d.id_curriculum_course_details "
        "LEFT JOIN cathedras ca ON ca.idcathedra = d.cid WHERE d.course_tema_plan = %d AND %s"), {Plan, termFilter}));
    // Attestation rows carry the name of their exam kind as the title, whatever text the lesson
    // record holds. Only the temporary copy is changed, not the plan.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "UPDATE tmp_plan_detail t SET lesson_type = coalesce(d.lesson_type, ee.eeid, 0), tema = ee.typename "
        "FROM course_tema_detail d, curriculum_course_details c LEFT JOIN eventtools_exams ee ON ee.eeid = c.oid "
        "WHERE d.id = t.id AND c.id_curriculum_course_details = t.id_curriculum_course_details "
        "AND c.id_curriculum_course = %d AND c.oid < 0"), {c}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_tema_totals"));
    // Totals per programme row, taken from the lessons fragment built above, so they cover the
    // same plan and the same terms as the detail table.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_tema_totals AS SELECT d.id_curriculum_course_details, sum(d.hw_hours) AS hw_total, "
        "sum(d.hours) AS hours_total FROM %s GROUP BY d.id_curriculum_course_details"), {lessons}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_term_totals"));
    // The hours of type 't' are used if present; otherwise those of type 'i' are multiplied by the
    // curriculum's hours per unit, so 3 units of 36 hours give 108. Only rows without a cathedra
    // count, as the others would add shares of the same term. The self-study sum is read from
    // tmp_plan_detail.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_term_totals AS SELECT s.tlid, coalesce(max(s.trim_time) FILTER (WHERE s.tt_type = 't'), "
        "max(s.trim_time) FILTER (WHERE s.tt_type = 'i') * max(cu.intensity_unit_hrs)) AS term_hours, "
        "(SELECT sum(t.hw_hours) FROM tmp_plan_detail t WHERE t.tlid = s.tlid) AS term_hw_hours "
        "FROM study_by_terms s JOIN curriculum_detail cd ON cd.id_curr_detail = s.id_curr_detail "
        "JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum "
        "WHERE s.id_curr_detail = (SELECT cc.id_curr_detail FROM curriculum_course cc WHERE cc.id_curriculum_course = %d) "
        "AND s.cathedra IS NULL AND coalesce(s.trim_time, 0) > 0 AND s.tt_type IN ('t', 'i') GROUP BY s.tlid"), {c}));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_plan_books"));
    // The numbering starts again at 1 for each part, so main and additional literature are counted
    // separately.
    dm.ExecuteSQL(xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_plan_books AS SELECT b.part, row_number() OVER (PARTITION BY b.part ORDER BY b.num) AS num, "
        "v.razdel, v.description FROM curriculum_course_books b JOIN vw_umk_links v ON v.id = b.bookid "
        "WHERE b.id_curriculum_course = %d AND b.part IN (1, 2)"), {c}));
    params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo()->FullName);
    // The parameter has the opposite sense of the argument: true means that self-study is printed.
    params.SetParam(QStringLiteral("HW"), !WithoutSelfStudy);
    params.SetParam(QStringLiteral("Cathedra"), WithCathedra);
    // Shown last, when the temporary tables and both parameter sets are complete. The literature
    // text travels in the second set.
    xp::ShowReportWithParam(report, params, &second);
}

void TCourseTemaEditForm::SetUmkDescriptionReadOnly(bool ReadOnly)
{
    // Lets a host lock just this memo. It does not touch the ReadOnly state of the form, which the
    // parameter name hides inside this method.
    edtUMK->setReadOnly(ReadOnly);
}

bool TCourseTemaEditForm::UmkCardModified() const
{
    // Edits of the description also count through the memo's own document flag, so they are
    // noticed even if the form's Modified flag is not set.
    return Modified || edtUMK->document()->isModified();
}
