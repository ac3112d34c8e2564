/*
 * Builds the learners' list window: a filter panel over a grid of personal files, plus the
 * commands that work on the current or marked rows. Each filter refills the ones below it, from
 * faculty through cathedra and course to group, and Refresh then reloads the grid through GetSQL,
 * which reads the filters as they stand. Faculty, cathedra and course reach the list only through
 * the groups left in ClassNameEdit. Deletion collects refused people in NotDeletedMids, and
 * DeleteButtonClick afterwards offers to archive them. Grid rows are keyed by xp_pf_id while most
 * commands need the person's mid, so keys are translated before they are passed on. Larger dialogs
 * are opened by name through the module shell with a TFormRequest.
 */
#include "xpAllStudentsFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "DateUtils.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "personnel/PersonnelListCommands.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "data_exchange/persons/xp83t645FieldsFormUnit.h"
#include "messagesGUIunit.h"
#include "personnel/xpPhotoImportUnit.h"
#include "qdm_data_components.h"
#include "xpAllStudentsQuery.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpReviewEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"
#include "WorkbookIO.h"
#include "xpFileDialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <typeinfo>

namespace {

// Both names are access objects under "Справочники". Full access to the second one implies full
// access to the first, see UpdateButtons.
const QString StudentsSection = QStringLiteral("Переменный состав");
const QString StudentsAdminObject = QStringLiteral("Переменный состав. Администратор");

// Access levels are compared without regard to case, so "Нет" and "нет" are the same level for the
// callers.
bool studentsIs(const QString &Level, const char16_t *Text)
{
    return Level.compare(QString::fromUtf16(Text), Qt::CaseInsensitive) == 0;
}

// Key of the chosen item, or 0 when nothing is chosen. Item data that does not convert to a number
// also gives 0, so callers treat 0 as "no restriction" or "no key".
qint32 studentsKey(const TcxComboBox *Box)
{
    return Box->currentIndex() < 0 ? 0 : Box->currentData().toInt();
}

// The combo's first item chosen without running its handler.
void studentsSelectFirst(TcxComboBox *Box)
{
    // With signals on, the index change would start the next handler of the filter chain; callers
    // run that handler themselves, once, when the combo is ready. An empty combo gets index -1.
    const QSignalBlocker quiet(Box);
    Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
}

} // namespace

// The base is built in its deferred mode and FinishLookCreate is called last. By then the controls
// and PickPersonToCopy exist, and virtual calls made from it reach this class's overrides, which
// they could not do from the base constructor.
TxpAllStudentsForm::TxpAllStudentsForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpAllStudentsForm"));
    buildControls();
    // Kept as a replaceable function. AddButtonClick treats an empty one like a cancelled choice.
    PickPersonToCopy = [] { return SelectPersonToCopy(QStringLiteral("people")); };
    FinishLookCreate();
}

TxpAllStudentsForm::~TxpAllStudentsForm()
{
    NotDeletedMids.clear();
}

TAdvGlowButton *TxpAllStudentsForm::addCommand(const char *Name, const QString &Caption,
                                               void (TxpAllStudentsForm::*Handler)())
{
    // A null Handler leaves run empty, and the button is created without an action.
    // ImportGroupButton is made this way.
    std::function<void()> run;
    if (Handler)
        run = [this, Handler] { (this->*Handler)(); };
    return AddCommandButton(Name, Caption, std::move(run));
}

void TxpAllStudentsForm::buildControls()
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(8, 4, 8, 4);
    lCatName = new QLabel(QStringLiteral("Переменный состав"), top);
    lCatName->setObjectName(QStringLiteral("lCatName"));
    column->addWidget(lCatName);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    // Creates one captioned combo in the filter row. The label is handed back through the
    // reference because cbStatusPropertiesChange shows and hides label and combo together.
    auto combo = [top, row](const QString &Caption, const char *Name, const char *LabelName, QLabel *&Label) {
        Label = new QLabel(Caption, top);
        Label->setObjectName(QString::fromLatin1(LabelName));
        auto *box = new TcxComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setStyle(TComboBoxStyle::csDropDownList);
        box->setMinimumWidth(110);
        Label->setBuddy(box);
        row->addWidget(Label);
        row->addWidget(box);
        return box;
    };
    // The order of these items matters: other methods test positions, with 0 for current learners
    // and 2 for graduates in the full list. UpdateButtons later removes positions 1 to 3 for users
    // who are not administrators. The items are added before the change handler is connected, so
    // filling the combo does not run it.
    cbStatus = combo(QStringLiteral("Статус"), "cbStatus", "lblStatus", lblStatus);
    for (const char *s : {"Текущие", "Отчислены", "Выпускники", "Архивная запись", "Новый"})
        cbStatus->addItem(QString::fromUtf8(s));
    cbYear = combo(QStringLiteral("Учебный год"), "cbYear", "lblYear", lblYear);
    edtFaculty = combo(QStringLiteral("Факультет"), "edtFaculty", "lblFaculty", lblFaculty);
    edtCathedra = combo(QStringLiteral("Кафедра"), "edtCathedra", "lblCathedra", lblCathedra);
    cbKurs = combo(QStringLiteral("Курс"), "cbKurs", "lblKurs", lblKurs);
    ClassNameEdit = combo(QStringLiteral("Группа"), "ClassNameEdit", "lblGroup", lblGroup);
    NextButton = new TAdvGlowButton(top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    NextButton->setAutoDefault(false);
    row->addWidget(NextButton);
    row->addStretch(1);
    auto *teachers = new QHBoxLayout;
    column->addLayout(teachers);
    Teacher1Label = new QLabel(top);
    Teacher1Label->setObjectName(QStringLiteral("Teacher1Label"));
    Teacher2Label = new QLabel(top);
    Teacher2Label->setObjectName(QStringLiteral("Teacher2Label"));
    Teacher1Label->setVisible(false);
    Teacher2Label->setVisible(false);
    teachers->addWidget(Teacher1Label);
    teachers->addWidget(Teacher2Label);
    teachers->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    Label22 = new QLabel(QStringLiteral("Используйте двойной клик для редактирования личного дела"), ClientArea());
    Label22->setObjectName(QStringLiteral("Label22"));
    // Inserted before the last item of the window's layout, so the hint stays above whatever
    // closes the window at the bottom.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(root->count() - 1, Label22);

    cbCopy = new QCheckBox(QStringLiteral("из существующего ЛД"), BottomPanel);
    cbCopy->setObjectName(QStringLiteral("cbCopy"));
    if (auto *buttons = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        buttons->insertWidget(1, cbCopy);
    PEKButton = addCommand("PEKButton", QStringLiteral("Прекращение ПЭК"), &TxpAllStudentsForm::PEKButtonClick);
    PhotoImport = addCommand("PhotoImport", QStringLiteral("Импорт фотографий"), &TxpAllStudentsForm::PhotoImportClick);
    btnExportAD = addCommand("btnExportAD", QStringLiteral("Пароли/Экспорт в AD"), &TxpAllStudentsForm::btnExportADClick);
    AddButton1 = addCommand("AddButton1", QStringLiteral("Сформировать № зач.книжек"), &TxpAllStudentsForm::AddButton1Click);
    DistributeStudents =
        addCommand("DistributeStudents", QStringLiteral("Распределение"), &TxpAllStudentsForm::DistributeStudentsClick);
    ReturnButton = addCommand("ReturnButton", QStringLiteral("Отзыв из войск"), &TxpAllStudentsForm::ReturnButtonClick);
    PrintButton = addCommand("PrintButton", QStringLiteral("Печать"), &TxpAllStudentsForm::PrintButtonClick);
    ExportIndicator =
        addCommand("ExportIndicator", QStringLiteral("Выгрузка показателей"), &TxpAllStudentsForm::ExportIndicatorClick);
    Flds83t645View = addCommand("Flds83t645View", QStringLiteral("Поля 83Т645"), &TxpAllStudentsForm::Flds83t645ViewClick);
    ImportButton = addCommand("ImportButton", QStringLiteral("Импорт из эл. таблицы"), &TxpAllStudentsForm::ImportButtonClick);
    // No command of its own.
    ImportGroupButton = addCommand("ImportGroupButton", QStringLiteral("Импорт по группе"), nullptr);
    CloneButton->setVisible(false);

    // Adding and deleting have the list's own steps.
    disconnect(AddButton, &QPushButton::clicked, this, nullptr);
    // The disconnect before this drops every clicked connection from the button to this form.
    // Without it an inherited handler would run on the same click as the one connected here.
    connect(AddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    // Same replacement as for adding. DeleteButtonClick calls the base step itself, so a
    // connection left in place could start the deletion twice.
    disconnect(DeleteButton, &QPushButton::clicked, this, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });

    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    // Connects a filter to its handler through Guard, with Label naming the step. Label is kept as
    // a pointer, so it must be a string literal or otherwise outlive the form.
    const auto changed = [this](TcxComboBox *Box, const char *Label, void (TxpAllStudentsForm::*Handler)()) {
        connect(Box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, Label, Handler] {
            Guard(QLatin1String(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    changed(cbStatus, "cbStatusPropertiesChange", &TxpAllStudentsForm::cbStatusPropertiesChange);
    changed(cbYear, "cbYearcxComboBoxPropertiesEditValueChanged",
            &TxpAllStudentsForm::cbYearcxComboBoxPropertiesEditValueChanged);
    changed(edtFaculty, "edtFacultyPropertiesEditValueChanged", &TxpAllStudentsForm::edtFacultyPropertiesEditValueChanged);
    changed(edtCathedra, "edtCathedraPropertiesEditValueChanged",
            &TxpAllStudentsForm::edtCathedraPropertiesEditValueChanged);
    changed(cbKurs, "cbKursPropertiesEditValueChanged", &TxpAllStudentsForm::cbKursPropertiesEditValueChanged);
    changed(ClassNameEdit, "ClassNameEditPropertiesEditValueChanged",
            &TxpAllStudentsForm::ClassNameEditPropertiesEditValueChanged);
}

// The mid of the signed-in user, or 0 when there is no user information. The filter queries and
// the archive record's "who" column take it.
int TxpAllStudentsForm::userMid() const
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

// --- the list

QString TxpAllStudentsForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

void TxpAllStudentsForm::FormCreate()
{
    // The base goes first, so the values set below are the ones that remain.
    TxpLookForm::FormCreate();
    UnitName = QStringLiteral("xpAllStudentsFormUnit");
    setWindowTitle(QStringLiteral("Переменный состав"));
    SetParamText(QStringLiteral("students"));
    NotDeletedMids.clear();
}

// Fills the filters from top to bottom and loads the list once at the end. The table, key field
// and access object are set before the base step, so that it already finds them.
void TxpAllStudentsForm::OnDoShow()
{
    AccessObject = StudentsSection;
    SetTableName(QStringLiteral("xp_personal_file"));
    SetKeyField(QStringLiteral("xp_pf_id"));
    TxpLookForm::OnDoShow();
    {
        // The status is set silently because the years are not loaded yet;
        // cbStatusPropertiesChange is called by hand below, once they are.
        const QSignalBlocker quiet(cbStatus);
        cbStatus->setCurrentIndex(0);
    }
    dataModule().SetComboItemsFromSQL(
        cbYear, QStringLiteral("select xp_key, Name from school_year where main is null order by begdate desc;"), true, false);
    {
        // Both selections are silent. The year handler would refill the groups here, before the
        // faculties, cathedras and courses they depend on have been loaded.
        const QSignalBlocker quiet(cbYear);
        cbYear->setCurrentIndex(0);
        SelectCurrentSchoolYear(cbYear);
    }
    cbStatusPropertiesChange();
    dataModule().SetComboItemsFromSQL(
        edtFaculty, xp::all_students::FacultiesSql(IsAdministrator, xpApp().ShowHidenDivisions, userMid()), true, false);
    studentsSelectFirst(edtFaculty);
    // Starts the rest of the chain: cathedras, courses, groups and teacher labels. It has to be
    // called by hand because the faculty was selected silently.
    edtFacultyPropertiesEditValueChanged();
    UpdateStatusButtons();
    // The first load waits for the filters: before them the group list is
    // empty and nobody is current.
    Refresh();
}

void TxpAllStudentsForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    const QString refs = QStringLiteral("Справочники");
    PrintButton->setEnabled(!studentsIs(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Личное дело (шаблон)")), u"Нет"));
    // Full access to the administrator object also grants the ordinary full access, and it alone
    // sets IsAdministrator, which the filter and list queries take.
    const bool admin = studentsIs(GetAccess(refs, StudentsAdminObject), u"Полный");
    const bool full = studentsIs(GetAccess(refs, StudentsSection), u"Полный") || admin;
    ImportButton->setEnabled(full);
    btnExportAD->setEnabled(studentsIs(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Изменение паролей учащихся")), u"Полный"));
    IsAdministrator = admin;
    // This command needs two rights at once: full access to the list and full access to the RFID
    // binding setting.
    PEKButton->setEnabled(full &&
                          studentsIs(AccessObjecLocal(QStringLiteral("Настройка"), QStringLiteral("Привязка RFID-меток")), u"Полный"));
    for (TAdvGlowButton *b : {DistributeStudents, AddButton1, ReturnButton, ImportGroupButton})
        b->setEnabled(full);
    // Removing position 1 three times takes out "Отчислены", "Выпускники" and "Архивная запись",
    // as the items move up after each removal; "Текущие" and "Новый" stay. The count is then 2, so
    // a repeated call removes nothing more. Signals are blocked because removing the current item
    // would otherwise run the status handler.
    if (!IsAdministrator && cbStatus->count() > 2) {
        const QSignalBlocker quiet(cbStatus);
        for (int i = 0; i < 3; ++i)
            cbStatus->removeItem(1);
    }
}

void TxpAllStudentsForm::FormShow()
{
    TxpLookForm::FormShow();
    const QString refs = QStringLiteral("Справочники");
    const QString adminLocal = AccessObjecLocal(refs, StudentsAdminObject);
    // The 83Т645 button needs both rights: some access to the exchange with outside systems and
    // some access to the administrator object. "Нет" on either one hides it.
    const bool fields = !studentsIs(AccessObjecLocal(QStringLiteral("Режимы"),
                                                     QStringLiteral("Взаимодействие со сторонними информационными системами")),
                                    u"нет") &&
                        !studentsIs(adminLocal, u"Нет");
    Flds83t645View->setVisible(fields);
    Flds83t645View->setEnabled(fields);
    PhotoImport->setEnabled(!studentsIs(adminLocal, u"Нет"));
    // Full access on either object is enough to add and delete. Without it the edit button is
    // renamed to "Просмотр".
    const bool add = studentsIs(adminLocal, u"Полный") || studentsIs(AccessObjecLocal(refs, StudentsSection), u"Полный");
    AddButton->setEnabled(add);
    DeleteButton->setEnabled(add);
    CloneButton->setEnabled(add);
    if (!AddButton->isEnabled())
        EditButton->setText(QStringLiteral("Просмотр"));
    // The heading changes only for a set category whose heading differs from the default one;
    // otherwise the text given in buildControls stays.
    const QString heading = xp::all_students::CategoryHeading(Category);
    if (!Category.isEmpty() && heading != QStringLiteral("Переменный состав"))
        lCatName->setText(heading);
}

// The raw key of the year combo, 0 when nothing is chosen. Callers for whom the first entry means
// "no year" test the index themselves before using it.
qint32 TxpAllStudentsForm::ChosenYear() const
{
    return studentsKey(cbYear);
}

// The comma-separated group keys for the list query. Position 0 stands for all groups and gives
// the keys of every item, its own included: with item keys 0, 12 and 15 the result is "0,12,15",
// while choosing the second item gives "12". An empty combo has index -1 and yields "0", so the
// SQL list is not left empty.
QString TxpAllStudentsForm::GroupKeys() const
{
    QStringList keys;
    if (ClassNameEdit->currentIndex() != 0) {
        keys << QString::number(studentsKey(ClassNameEdit));
    } else {
        for (int i = 0; i < ClassNameEdit->count(); ++i)
            keys << QString::number(ClassNameEdit->itemData(i).toInt());
    }
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(QLatin1Char(','));
}

// Gathers the filter values at the moment of loading. The status goes as text, since its position
// shifts once UpdateButtons has shortened the combo.
void TxpAllStudentsForm::GetSQL(QString &SQL)
{
    xp::all_students::TListFilter f;
    f.Category = Category;
    f.Status = cbStatus->currentText();
    f.GroupKeys = GroupKeys();
    // The first entry of the year combo counts as no year and is sent as 0. The filter handlers
    // follow the same rule.
    f.YearKey = cbYear->currentIndex() < 1 ? 0 : ChosenYear();
    f.IsAdministrator = IsAdministrator;
    f.UserMid = userMid();
    SQL = xp::all_students::ListSql(f);
}

void TxpAllStudentsForm::Refresh()
{
    // isHidden tells the combo's own state as set by cbStatusPropertiesChange, so the test also
    // works while the window itself is not on screen yet. For statuses without a year the combo is
    // hidden and a missing choice does not stop the load.
    if (!cbYear->isHidden() && cbYear->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите учебный год"));
        cbYear->setFocus();
        return;
    }
    TxpLookForm::Refresh();
    // The name column is looked up again after each load and pinned; when the result has no such
    // column, nothing is pinned.
    const int fio = DataSource()->IndexOfColumn(QStringLiteral("Фамилия Имя Отчество"));
    if (fio >= 0)
        DataSource()->PinColumn(DataGrid->Column(fio));
    // The status buttons are brought up to date with the load, not when the status combo changes,
    // so they match the rows that are listed and not a status merely picked.
    UpdateStatusButtons();
}

void TxpAllStudentsForm::NextButtonClick()
{
    Refresh();
}

void TxpAllStudentsForm::BeforeEdit(QObject *, bool &Allow)
{
    // The base is not asked here and any earlier refusal in Allow is overwritten. Rights are
    // applied through the buttons' enabled state in FormShow.
    Allow = true;
}

void TxpAllStudentsForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpAllStudentsForm::BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow)
{
    TxpLookForm::BeforeDeleteRecord(Sender, Id, Allow);
}

// --- filters

void TxpAllStudentsForm::UpdateStatusButtons()
{
    // Position 2 is "Выпускники" in the full status list. The shortened list has two items, so
    // these buttons stay hidden there.
    const bool graduates = cbStatus->currentIndex() == 2;
    for (TAdvGlowButton *b : {ReturnButton, DistributeStudents, ExportIndicator})
        b->setVisible(graduates);
}

// Shows the filters that apply to the chosen status: the year for the first three statuses, and
// the group chain for current learners only.
void TxpAllStudentsForm::cbStatusPropertiesChange()
{
    const QString status = cbStatus->currentText();
    const bool year = status == QStringLiteral("Текущие") || status == QStringLiteral("Отчислены") ||
                      status == QStringLiteral("Выпускники");
    cbYear->setVisible(year);
    lblYear->setVisible(year);
    const bool current = cbStatus->currentIndex() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{ClassNameEdit, lblGroup, edtFaculty, lblFaculty, edtCathedra,
                                                       lblCathedra, cbKurs, lblKurs})
        w->setVisible(current);
    // With the group filters hidden, a group chosen earlier would still narrow the list. Going
    // back to the first entry makes GroupKeys return all loaded groups. The choice is silent, so
    // the teacher labels are hidden here directly.
    if (!current) {
        studentsSelectFirst(ClassNameEdit);
        Teacher1Label->setVisible(false);
        Teacher2Label->setVisible(false);
    }
}

void TxpAllStudentsForm::cbYearcxComboBoxPropertiesEditValueChanged()
{
    // FillGroupCombo selects its first entry silently, so the group handler has to be called
    // afterwards; otherwise the teacher labels would still show the previous group.
    FillGroupCombo();
    ClassNameEditPropertiesEditValueChanged();
}

// First link of the filter chain. A new faculty reloads the cathedras, and the direct call below
// passes the change down to courses, groups and teacher labels.
void TxpAllStudentsForm::edtFacultyPropertiesEditValueChanged()
{
    dataModule().SetComboItemsFromSQL(edtCathedra,
                                      xp::all_students::CathedrasSql(IsAdministrator, xpApp().ShowHidenDivisions,
                                                                     userMid(), studentsKey(edtFaculty)),
                                      true, false);
    studentsSelectFirst(edtCathedra);
    edtCathedraPropertiesEditValueChanged();
}

// Reloads the courses for the chosen year, faculty and cathedra, then the groups. The courses come
// first because FillGroupCombo reads the chosen course.
void TxpAllStudentsForm::edtCathedraPropertiesEditValueChanged()
{
    const qint32 year = cbYear->currentIndex() < 1 ? 0 : ChosenYear();
    dataModule().SetComboItemsFromSQL(cbKurs,
                                      xp::all_students::CoursesSql(IsAdministrator, userMid(), year,
                                                                   studentsKey(edtFaculty), studentsKey(edtCathedra)),
                                      true, false);
    studentsSelectFirst(cbKurs);
    FillGroupCombo();
    ClassNameEditPropertiesEditValueChanged();
}

void TxpAllStudentsForm::cbKursPropertiesEditValueChanged()
{
    FillGroupCombo();
    ClassNameEditPropertiesEditValueChanged();
}

// Reloads the groups from the year, faculty, cathedra and course as they stand now, so those
// combos must be settled before the call. The first entries of year and course mean no restriction
// and are passed as 0. It leaves the first group chosen without running the group handler, which
// callers do next.
void TxpAllStudentsForm::FillGroupCombo()
{
    const bool yearChosen = cbYear->currentIndex() >= 1;
    dataModule().SetComboItemsFromSQL(
        ClassNameEdit,
        xp::all_students::GroupsSql(IsAdministrator, userMid(), yearChosen, yearChosen ? ChosenYear() : 0,
                                    studentsKey(edtFaculty), studentsKey(edtCathedra),
                                    cbKurs->currentIndex() > 0 ? studentsKey(cbKurs) : 0),
        true, false);
    studentsSelectFirst(ClassNameEdit);
}

void TxpAllStudentsForm::ClassNameEditPropertiesEditValueChanged()
{
    // Teacher names belong to one group, so they are read and shown only when a particular group
    // is chosen; "all groups" or an empty combo hides both labels.
    if (ClassNameEdit->currentIndex() > 0) {
        const qint32 gid = studentsKey(ClassNameEdit);
        QString curator, mentor;
        dataModule().GetStringFromSQL(
            curator, xp::all_students::TeacherLabelSql(QStringLiteral("Куратор: "), QStringLiteral("class_teacher"), gid));
        dataModule().GetStringFromSQL(
            mentor, xp::all_students::TeacherLabelSql(QStringLiteral("Наставник: "), QStringLiteral("class_teacher2"), gid));
        Teacher1Label->setText(curator.trimmed());
        Teacher2Label->setText(mentor.trimmed());
        Teacher1Label->setVisible(true);
        Teacher2Label->setVisible(true);
    } else {
        Teacher1Label->setVisible(false);
        Teacher2Label->setVisible(false);
    }
}

// --- add, delete and archive

void TxpAllStudentsForm::AddButtonClick()
{
    if (!AddButton->isEnabled())
        return;
    // Here 0 means a blank new file. With the "copy from existing" box checked, 0 from the picker
    // means that nobody was chosen, and adding stops instead of opening a blank form.
    int source = 0;
    if (cbCopy->isChecked()) {
        source = PickPersonToCopy ? PickPersonToCopy() : 0;
        if (source == 0)
            return;
    }
    // The button stays disabled while the edit form is open, so a second click cannot open another
    // one.
    xp::runWithButtonDisabled(AddButton, [this, source] {
        TxpEditFormRef form = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), this,
                                             QStringLiteral("students"), 0);
        if (!form)
            return;
        form->ID = qint32(0);
        // The source person and the category exist only on this form class; an edit form of
        // another class opens without them.
        if (auto *file = qobject_cast<TxpKadryEditForm *>(form.get())) {
            file->SourcePersonId = source;
            file->PresetCategory = Category;
        }
        form->ShowModal();
        // The reference is tested again because the form may be gone once the modal run ends.
        // Accepted is read before reset releases the form, and the list is reloaded after that.
        const bool saved = form && form->Accepted;
        form.reset();
        if (saved)
            Refresh();
    });
}

// Empties the list of refused people at the start of a deletion, so that those refused in an
// earlier run are not offered for archiving again.
void TxpAllStudentsForm::BeforeDelete(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeDelete(Sender, Allow);
    NotDeletedMids.clear();
}

void TxpAllStudentsForm::DeleteButtonClick()
{
    // The base deletes the marked rows; CanDeleteRecord notes each person it refuses, and whoever
    // was noted is then offered for archiving.
    TxpLookForm::DeleteButtonClick();
    if (!NotDeletedMids.isEmpty())
        ArchiveNotDeleted();
}

// Builds one DELETE for each dependent table, keyed by the person's mid and not by xp_pf_id. The
// row in xp_personal_file is not among them. deleteChecks runs the result inside its transaction,
// after the user has agreed.
QString TxpAllStudentsForm::RemainingRowsSQL(qint32 Mid)
{
    QString sql;
    for (const char *table : {"xp_personal_file_dl", "xp_personal_file_grades", "xp_personal_file_penalty",
                              "xp_personal_file_privilege", "xp_personal_file_ege", "personal_info", "xp_portfolio"})
        sql += QStringLiteral("DELETE FROM %1 WHERE mid = %2;\r\n").arg(QLatin1String(table)).arg(Mid);
    return sql;
}

// Steps 4 to 10 run in one transaction, so that a refusal after the link
// removals leaves the person as he was; only "also staff" keeps them.
bool TxpAllStudentsForm::deleteChecks(qint32 Mid)
{
    QString list;
    // Being included in a list blocks the deletion unless the person was only just entered. The
    // call also fills list, which the warning shows.
    if (!checkDeletePeople(Mid, list) && !IsHumanJustEntered(Mid)) {
        ShowWarning(xp::format(QStringLiteral("Невозможно удалить обучающегося, поскольку он включен в список (%s)."), {list}));
        return false;
    }
    if (!askDeleteStudent(Mid))
        return false;
    TxpDataModule &dm = dataModule();
    // Any return before Commit undoes the work done from here on. The later questions are asked
    // while this transaction is open, so an answer of "no" also restores the links already
    // removed.
    TxpTransaction tx(dm);
    DeleteStudentLinks(Mid);
    // Someone who is also staff loses the learner links but stays as a person. The result is
    // false, so CanDeleteRecord puts him among the people offered for archiving.
    if (IsTeacher(Mid)) {
        tx.Commit();
        return false;
    }
    // The variable is used a second time, so the names from the first check must not carry over
    // into the next warning.
    list.clear();
    if (!checkDeletePersonAll(Mid, list) && !IsHumanJustEntered(Mid)) {
        ShowWarning(xp::format(QStringLiteral("Невозможно удалить запись %s"), {list}));
        return false;
    }
    if (!askDeletePersonAll(Mid))
        return false;
    DeletePersonLinks(Mid);
    QString text;
    // Text from xp_CheckStudent1 is a final refusal, shown as it is. Text from xp_CheckStudent2
    // below names sections that still hold records, and the user may decide to delete them as
    // well.
    dm.GetStringFromSQL(text, xp::format(QStringLiteral("SELECT xp_CheckStudent1(%d);"), {Mid}));
    if (!text.isEmpty()) {
        ShowWarning(text);
        return false;
    }
    dm.GetStringFromSQL(text, xp::format(QStringLiteral("SELECT xp_CheckStudent2(%d);"), {Mid}));
    if (!text.isEmpty()) {
        if (!ConfirmYesNo(QStringLiteral("Существуют записи в разделах: ") + QStringLiteral("\r\n") + text +
                          QStringLiteral("\r\n") + QStringLiteral("Удалить личное дело, несмотря ни на что?")))
            return false;
        dm.ExecuteSQL(RemainingRowsSQL(Mid));
    }
    // The clean-up is committed before true is returned; true is the permission that
    // CanDeleteRecord passes on for the personal file itself.
    tx.Commit();
    return true;
}

// Decides for one marked file whether it may be deleted. A file without a valid person is refused
// but not noted, since there is nobody to archive.
bool TxpAllStudentsForm::CanDeleteRecord(QObject *, qint32 Id)
{
    QVariant value;
    dataModule().GetValueFromSQLDef(value, xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %d;"), {Id}),
                                    QVariant(0));
    const qint32 mid = value.toInt();
    if (mid <= 0)
        return false;
    bool allowed = false;
    try {
        allowed = deleteChecks(mid);
    } catch (const std::exception &e) {
        // The transaction is rolled back; the others go on.
        ShowErrorReport(QString::fromUtf8(e.what()));
        allowed = false;
    }
    // One person may come up more than once in a run; the test keeps the mid single, so that he
    // gets one archive record.
    if (!allowed && !NotDeletedMids.contains(mid))
        NotDeletedMids.append(mid);
    return allowed;
}

// Offers to archive the people whose deletion was refused. It goes by the status position: in the
// full list the archive and new statuses lie past 2 and end here, as does a missing choice.
void TxpAllStudentsForm::ArchiveNotDeleted()
{
    const int index = cbStatus->currentIndex();
    if (index < 0 || index > 2)
        return;
    if (!ConfirmYesNo(ApplyVocabulary(QStringLiteral("Некоторые обучающиеся не были удалены. Личные дела будут перемещены в "
                                                     "архив и создан статус Архивная запись. Продолжить?"))))
        return;
    // Today is the preset date. A result of 0 ends the archiving before anything is written.
    const TDateTime date = InputDate(QStringLiteral("Выбор даты архивирования"), QStringLiteral("Дата"),
                                      xp::dateTimeToDays(xp::naiveDateTime(xp::today())));
    if (date == 0)
        return;
    TxpDataModule &dm = dataModule();
    int archived = 0;
    for (const qint32 mid : std::as_const(NotDeletedMids)) {
        try {
            QVariant later;
            // An archive record must not lie before a later transfer. The comparison is strict:
            // for 10 May, a transfer on 12 May blocks the person, while one on 10 May does not. A
            // blocked person is skipped and the others go on.
            dm.GetValueFromSQLDef(later,
                                  QStringLiteral("select count(*) from groupuser_transfer where mid = %1 and xp_date::date > %2")
                                      .arg(mid)
                                      .arg(SqlDateLiteral(date)),
                                  QVariant(0));
            if (later.toInt() >= 1) {
                ShowInformation(ApplyVocabulary(QStringLiteral("Архивирование на указанную дату не возможно. Есть записи во "
                                                               "вкладке \"Обучение\" с более поздней датой")));
                continue;
            }
            // Archiving adds a transfer record with the chosen date; the personal file is not
            // changed here. The record also keeps the current date and the user who did it.
            dm.ExecuteSQL(QStringLiteral("insert into groupuser_transfer (mid, xp_date, xp_status, cid, \"when\", who)"
                                         " values (%1, %2, 14, -1, CURRENT_DATE, %3)")
                              .arg(mid)
                              .arg(SqlDateLiteral(date))
                              .arg(userMid()));
            // Counted after the insert has succeeded, so a failed person is not included in the
            // total. The catch is inside the loop, so one error does not stop the rest.
            ++archived;
        } catch (const std::exception &e) {
            ShowErrorReport(xp::format(QStringLiteral("Ошибка при архивировании обучающегося, id: %d:  (%s): %s"),
                                       {mid, QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())}));
        }
    }
    ShowInformation(ApplyVocabulary(xp::format(QStringLiteral("Из списка отмеченных, %d переведено в архив"), {archived})));
    if (archived > 0)
        Refresh();
}

// --- the commands on marked learners

QList<qint32> TxpAllStudentsForm::markedKeys()
{
    // The marked files as xp_pf_id numbers. Blank, non-numeric and non-positive parts are dropped:
    // "12, ,x,0,7" gives 12 and 7.
    QString keys;
    DataSource()->SelectedIDs(keys);
    QList<qint32> out;
    for (const QString &k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            out << k.trimmed().toInt();
    return out;
}

// The same marks as in markedKeys, but translated from file keys to person mids. Use this for
// commands that act on people and markedKeys for updates of xp_personal_file.
QString TxpAllStudentsForm::markedPersonIds()
{
    QString pfIds;
    DataSource()->SelectedIDs(pfIds);
    return PersonMidsOfFiles(pfIds);
}

void TxpAllStudentsForm::PEKButtonClick()
{
    BlockPersonalFilesPEK(markedPersonIds());
}

void TxpAllStudentsForm::CollectFiles(const QString &Folder, QStringList &Files)
{
    ListPhotoFiles(Folder, Files);
}

void TxpAllStudentsForm::PhotoImportClick()
{
    QString folder = SelectFolder(QStringLiteral("Выберите каталог с фотографиями"));
    // Backslashes are turned into forward slashes first, so that the file search and the name
    // style check both work on one form of the path.
    folder.replace(u'\\', u'/');
    if (folder.isEmpty())
        return;
    QStringList files, errors, ok;
    CollectFiles(folder, files);
    const int style = PhotoFileNameStyle(folder);
    // The filter keys are passed along with the files, each 0 when nothing is chosen. The import
    // fills ok and errors, which are saved as lists afterwards.
    ImportLearnerPhotos(this, style, files, errors, ok, studentsKey(edtFaculty), studentsKey(edtCathedra),
                        studentsKey(ClassNameEdit));
    SavePhotoImportLists(ok, errors, QStringLiteral("student"));
}

void TxpAllStudentsForm::btnExportADClick()
{
    // Without rows there is nobody to pass on, so the dialog is not opened.
    if (!DataGrid->hasDataRows())
        return;
    const QString name = QStringLiteral("TxpExportADDialog");
    if (personnelFormMissing(name))
        return;
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Ids = markedPersonIds();
    // Kind 1: learners.
    request.Mode = 1;
    request.KeyValue = ChosenYear();
    xp::moduleShell()->OpenForm(request, QLatin1Char('M'));
}

// Prepares the work table for the numbering form. The DROP lets the command run again in the same
// database session. One row is inserted per file key, with the mid looked up from it, and the last
// statement copies in the present numbers. gradebook_new stays null for the form to fill. With no
// keys the table is created empty.
QString TxpAllStudentsForm::GradebookNumerationSQL(const QList<qint32> &Keys)
{
    QString sql = QStringLiteral("DROP TABLE IF EXISTS gradebook_numeration;\r\n"
                                 "CREATE TEMPORARY TABLE gradebook_numeration (mid int, gradebook_old varchar(15),"
                                 " gradebook_new varchar(15));");
    for (const qint32 key : Keys)
        sql += QStringLiteral("\r\n") +
               xp::format(QStringLiteral("INSERT INTO gradebook_numeration (mid) VALUES ((SELECT mid FROM xp_personal_file "
                                         "WHERE xp_pf_id = %d));"),
                          {key});
    sql += QStringLiteral("\r\nUPDATE gradebook_numeration g SET gradebook_old = pf.gradebook FROM xp_personal_file pf"
                          " WHERE pf.mid = g.mid;");
    return sql;
}

void TxpAllStudentsForm::AddButton1Click()
{
    // The grid's own marks, not the current row.
    QList<qint32> keys;
    if (xp::MemTable *t = DataSource()->MemTable()) {
        const int key = t->indexOfField(u"xp_pf_id");
        DataGrid->setEnabled(false);
        // The grid is disabled while its marks are read, and the guard enables it again however
        // the block is left.
        const auto enable = qScopeGuard([this] { DataGrid->setEnabled(true); });
        for (const int record : DataGrid->markedRecords())
            if (key >= 0 && record >= 0 && record < t->recordCount())
                keys << t->value(record, key).toInt();
    }
    TxpDataModule &dm = dataModule();
    // A temporary table is visible only in the database session that created it, so the form and
    // the final UPDATE have to work over this same connection.
    dm.ExecuteSQL(GradebookNumerationSQL(keys));
    const QString name = QStringLiteral("TGradebookNumerationForm");
    if (personnelFormMissing(name))
        return;
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.TableName = QStringLiteral("gradebook_numeration");
    request.KeyField = QStringLiteral("mid");
    // The pointer owns the form and frees it on every return, including when the created widget is
    // not a dialog.
    std::unique_ptr<QWidget> form(xp::moduleShell()->CreateForm(request));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return;
    dialog->exec();
    // The numbering form tells its save by its Accepted property.
    if (dialog->property("Accepted").toBool()) {
        // Copies the new numbers back into the personal files, matched by mid, and reloads the
        // list to show them.
        dm.ExecuteSQL(QStringLiteral("UPDATE xp_personal_file pf SET gradebook = g.gradebook_new FROM gradebook_numeration g"
                                     " WHERE pf.mid = g.mid;"));
        Refresh();
    }
}

// One UPDATE per file with the columns that were chosen. The values go into the text as they are,
// so they must already be SQL literals. With branch 3, an empty region and keys 7 and 9, two
// statements set dist_militarybranch = 3 and leave the region alone. With both values empty the
// result is empty.
QStringList TxpAllStudentsForm::DistributionStatements(const QList<qint32> &Keys, const QString &BranchValue,
                                                       const QString &RegionValue)
{
    QStringList sets;
    if (!BranchValue.isEmpty())
        sets << QStringLiteral("dist_militarybranch = ") + BranchValue;
    if (!RegionValue.isEmpty())
        sets << QStringLiteral("dist_militaryregion = ") + RegionValue;
    QStringList out;
    if (sets.isEmpty())
        return out;
    for (const qint32 key : Keys)
        out << QStringLiteral("UPDATE xp_personal_file SET %1 WHERE xp_pf_id = %2")
                   .arg(sets.join(QStringLiteral(", ")))
                   .arg(key);
    return out;
}

void TxpAllStudentsForm::ApplyDistribution(const QList<qint32> &Keys, const QString &BranchValue,
                                           const QString &RegionValue)
{
    // No chosen value or no marked file gives no statements, and then no transaction is started.
    const QStringList statements = DistributionStatements(Keys, BranchValue, RegionValue);
    if (statements.isEmpty())
        return;
    TxpTransaction::RunBatch(dataModule(), statements, TxpTransaction::Upper());
}

void TxpAllStudentsForm::DistributeStudentsClick()
{
    if (!DataGrid->hasDataRows())
        return;
    const QString name = QStringLiteral("TxpDistSelectionForm");
    if (personnelFormMissing(name))
        return;
    const QList<qint32> keys = markedKeys();
    QStringList texts;
    for (const qint32 k : keys)
        texts << QString::number(k);
    // A list of just "0" keeps "in (...)" valid SQL when nothing is marked; the two preset queries
    // would fail on empty brackets.
    const QString list = texts.isEmpty() ? QStringLiteral("0") : texts.join(QLatin1Char(','));
    // A preset only when the marked rows agree on it.
    const auto common = [&list](const char *Column) -> QVariant {
        // count(distinct) leaves out nulls. Files with 5, null and 5 count as 1 and preset 5;
        // files with 5 and 6 count as 2 and give no preset, as do files that are all null. When
        // the count is 1, max returns that single value.
        QVariant count, value;
        dataModule().GetValueFromSQLDef(
            count, QStringLiteral("select count(distinct %1) from xp_personal_file where xp_pf_id in (%2)")
                       .arg(QLatin1String(Column), list),
            QVariant(0));
        if (count.toInt() != 1)
            return QVariant();
        dataModule().GetValueFromSQLDef(
            value, QStringLiteral("select max(%1) from xp_personal_file where xp_pf_id in (%2)").arg(QLatin1String(Column), list),
            QVariant());
        return value;
    };
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.KeyValue = common("dist_militarybranch");
    request.Tag = common("dist_militaryregion");
    std::unique_ptr<QWidget> form(xp::moduleShell()->CreateForm(request));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    // Brings this window back to the front on every way out, whether the dialog is accepted,
    // cancelled or could not be created.
    const auto restore = qScopeGuard([this] { activateWindow(); });
    if (!dialog)
        return;
    // The two steps are called by name because the dialog is known here only as a QDialog. They
    // must remain invokable under these names: a failed lookup returns false, which is not checked
    // here.
    QMetaObject::invokeMethod(dialog, "Prepare");
    QMetaObject::invokeMethod(dialog, "RestoreSelection");
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The dialog's SQL values of its two choices; empty when not chosen.
    ApplyDistribution(keys, dialog->property("BranchSQL").toString(), dialog->property("RegionSQL").toString());
}

void TxpAllStudentsForm::ReturnButtonClick()
{
    // This command takes the current row, not the marked ones, because it edits the review of one
    // person.
    if (!DataGrid->hasDataRows() || DataSource()->CurrentID() <= 0)
        return;
    TxpDataModule &dm = dataModule();
    QVariant value;
    dm.GetValueFromSQLDef(value,
                          xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %d;"),
                                     {DataSource()->CurrentID()}),
                          QVariant(0));
    const qint32 mid = value.toInt();
    if (mid <= 0) {
        ShowInformation(QStringLiteral("Не выбрано личное дело обучащеюгося для отзыва из войск!"));
        return;
    }
    // The first review of the person by id, or 0 when he has none. The year comes from his latest
    // "Выпуск" transfer: with such transfers in 2019 and 2021 it is 2021. Without one it is the
    // present year.
    QVariant review, year;
    dm.GetValueFromSQLDef(review, QStringLiteral("select coalesce((select id from qdm_review where mid = %1 order by id limit 1), 0)").arg(mid),
                          QVariant(0));
    dm.GetValueFromSQLDef(year,
                          QStringLiteral("select coalesce((select extract(year from t.xp_date)::int from groupuser_transfer t"
                                         " join xp_status s on s.xp_key = t.xp_status where t.mid = %1 and s.\"Type\" = 'Выпуск'"
                                         " order by t.xp_date desc, t.xp_key desc limit 1), %2)")
                              .arg(mid)
                              .arg(xp::today().year()),
                          QVariant(xp::today().year()));
    QPointer<TxpReviewEditForm> form = new TxpReviewEditForm(this);
    // The form must outlive its closing, because it is deleted explicitly below. The QPointer
    // becomes null if the form goes away earlier, and deleting null does nothing.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->ID = qint32(review.toInt());
    form->GraduationYear = QString::number(year.toInt());
    form->LoadData();
    if (!form->ShowIfUnlocked()) {
        delete form.data();
        return;
    }
    // Ties the record to the person, which a newly added review needs. The table and the field are
    // tested first because either may be absent.
    if (form->Table && form->Table->FindField(QStringLiteral("mid")))
        form->Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(mid);
    // The list window is disabled while the review is open, so its rows cannot be changed or
    // another command started; it is enabled again before the reload.
    setEnabled(false);
    xp::runWhileShown(form);
    delete form.data();
    setEnabled(true);
    Refresh();
}

void TxpAllStudentsForm::PrintButtonClick()
{
    if (!DataGrid->hasDataRows())
        return;
    // The right is checked again at the click and not left to the button's state alone, which
    // UpdateButtons set earlier.
    if (studentsIs(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Личное дело (шаблон)")), u"Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    const QString ids = markedPersonIds();
    if (ids.isEmpty()) {
        ShowInformation(QStringLiteral("Не отмечено ни одного личного дела."));
        return;
    }
    TxpApp &app = xpApp();
    const QString fullName = app.GetUserInfo() ? app.GetUserInfo()->FullName : QString();
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("UserName"), fullName);
    params.SetParam(QStringLiteral("PrepodName"), fullName);
    params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    params.SetParam(QStringLiteral("GOU_StudetnTitle"), QStringLiteral("КУРСАНТА"));
    params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    params.SetParam(QStringLiteral("Trim_First_Let"), QString());
    params.SetParam(QStringLiteral("Trim_Name"), QStringLiteral("Семестр"));
    // Runs the server function for the chosen people before the report is opened. The ids, between
    // two bars, go as one string literal.
    dataModule().ExecuteSQL(QStringLiteral("SELECT xp_fill_report_personal_files(") +
                            SqlStringLiteral(QStringLiteral("|") + ids + QStringLiteral("|")) + QStringLiteral(");"));
    xp::ShowReportWithParam(QStringLiteral("Личное дело (шаблон)"), params);
}

QString TxpAllStudentsForm::IndicatorsSQL(const QString &Keys)
{
    QStringList marks;
    // Indicator 25 is left out, so 34 columns follow the eight descriptive ones.
    for (int i = 1; i <= 35; ++i)
        if (i != 25)
            marks << QStringLiteral("rv.ch%1::text").arg(i);
    // Columns are read by position in ExportIndicatorClick, so their order must match its
    // captions. The group is the one the person last left, given only for the "Выпуск" and
    // "Отчисление" status types and blank otherwise. The left joins keep people without a review,
    // with empty indicators. "order by 2" sorts by name.
    return QStringLiteral("select pf.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as fio, pf.sex,"
                          " pf.birthday,"
                          " case when coalesce(st.\"Type\", '') in ('Выпуск', 'Отчисление') then"
                          " (select t.group_from_text from groupuser_transfer t where t.mid = p.mid and t.group_from > 0"
                          " order by t.xp_date desc, t.xp_status limit 1) else '' end as grp,"
                          " p.login, st.\"name\" as status, psc.name as category, sub.subject, ") +
           marks.join(QStringLiteral(", ")) +
           QStringLiteral(" from xp_personal_file pf join people p on p.mid = pf.mid"
                          " left join prep_struc_category psc on psc.cid = pf.category"
                          " left join xp_subjects sub on sub.idsubject = pf.residingsubject ") +
           xp::all_students::CurrentStatusJoin() +
           QStringLiteral(" left join qdm_review rv on rv.mid = p.mid where pf.xp_pf_id in (%1) order by 2")
               .arg(xp::SafeKeyList(Keys));
}

void TxpAllStudentsForm::ExportIndicatorClick()
{
    if (!DataGrid->hasDataRows()) {
        ShowInformation(QStringLiteral("Нет данных для экспорта"));
        return;
    }
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Файлы xls|*.xls")));
    // IndicatorSaveDialog, when set, takes the place of the usual file dialog. An empty name ends
    // the export.
    const QString fileName = IndicatorSaveDialog ? IndicatorSaveDialog(dialog) : xp::runFileDialog(dialog);
    if (fileName.isEmpty())
        return;
    QStringList lists;
    // The keys come in separate lists, with 500 passed as the size, and each list becomes a query
    // of its own. Names are therefore sorted within a list, not across the whole sheet.
    DataSource()->KeyLists(lists, 500, false);
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(QStringLiteral("Показатели"));
    int column = 1;
    for (const char *caption : {"Фамилия Имя Отчество", "Пол", "Дата рождения", "Группа", "Логин", "Статус", "Категория",
                                "Субъект РФ"})
        sheet.setValue(0, column++, QString::fromUtf8(caption));
    // The captions number the exported columns without a gap, while the query skips 25. "Показ.
    // 24" holds ch24, "Показ. 25" holds ch26 and "Показ. 34" holds ch35.
    for (int i = 1; i <= 34; ++i)
        sheet.setValue(0, column++, QStringLiteral("Показ. %1").arg(i));
    // Row 0 holds the captions. The counter lives outside the loop over the lists, so each query
    // continues below the rows of the one before. Field 0, the mid, is not written; fields from 1
    // on fall under the captions, which also start at column 1.
    int row = 1;
    for (const QString &keys : std::as_const(lists)) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(IndicatorsSQL(keys));
        for (q->First(); !q->Eof(); q->Next(), ++row)
            for (int i = 1; i < q->FieldCount(); ++i)
                sheet.setValue(row, i, q->Fields()[i]->AsString());
    }
    // A file that cannot be written, for example one open elsewhere, ends in a warning instead of
    // an exception leaving the command.
    try {
        xp::writeWorkbook(book, fileName);
    } catch (const std::exception &) {
        ShowWarning(QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом"));
    }
}

void TxpAllStudentsForm::Flds83t645ViewClick()
{
    // Works on the current row. The form is given the person's mid, looked up from the file key,
    // and not the file key itself.
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    const QString name = QStringLiteral("Txp83t645FieldsForm");
    if (personnelFormMissing(name))
        return;
    QVariant mid;
    dataModule().GetValueFromSQLDef(mid, xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %d;"), {id}),
                                    QVariant(0));
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.KeyValue = mid;
    // Kind 1: the learner field set.
    request.Mode = 1;
    xp::moduleShell()->OpenForm(request, QLatin1Char('M'));
}

void TxpAllStudentsForm::ImportButtonClick()
{
    const QString name = QStringLiteral("TxpTeachersImportForm");
    if (personnelFormMissing(name))
        return;
    // The import needs a definite year. When the first entry or none is chosen, the database
    // function supplies the current school year.
    qint32 year = ChosenYear();
    if (cbYear->currentIndex() < 1) {
        QVariant current;
        dataModule().GetValueFromSQLDef(current, QStringLiteral("select xp_fget_cur_school_year(current_date)"), QVariant(0));
        year = current.toInt();
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    // Kind 1: learners; the school years of the list and the chosen one.
    request.Mode = 1;
    request.KeyValue = year;
    QStringList years;
    // Each year travels as a "key=name" line, for example "12=2023/2024", and the lines are joined
    // into the one Ids string.
    for (int i = 0; i < cbYear->count(); ++i)
        years << QString::number(cbYear->itemData(i).toInt()) + QLatin1Char('=') + cbYear->itemText(i);
    request.Ids = years.join(QStringLiteral("\n"));
    xp::moduleShell()->OpenForm(request, QLatin1Char('M'));
    // The list is reloaded whatever the result of the form, since its outcome is not examined
    // here.
    Refresh();
}
