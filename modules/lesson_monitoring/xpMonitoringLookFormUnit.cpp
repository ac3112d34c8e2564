/*
 * Shows the journal_monitoring rows that match the filter panel, adds rows from the control plan,
 * edits them inside a transaction and prints two reports. FormShow fills the filter combos while
 * Loading is set, later user changes refill the dependent combos through the handlers, and GetSQL,
 * BeforeAdd and the reports read whatever the combos hold at that moment. A combo key of 0 means
 * no restriction in most of these places. The management mode has to be set before the form is
 * shown, because it decides the access section, the rows listed and the flag stored with new rows.
 * The record form reads its context back through the Journal methods at the end.
 */
#include "xpMonitoringLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// These texts are lookup keys for the access levels as well as names, so changing a letter changes
// which right is asked for.
const QString kGroup = QStringLiteral("Режимы");
const QString kSection = QStringLiteral("Журнал контроля занятий");
const QString kAdminSection = QStringLiteral("Журнал контроля занятий. Администратор");
const QString kManagementSection = QStringLiteral("Журнал контроля учебных занятий руководящим составом");

// The comparison ignores case, so the callers' spellings "нет" and "Нет", or "полный" and
// "Полный", ask the same question. Expected must end with a zero character, since no length is
// passed.
bool sameLevel(const QString &Level, const char16_t *Expected)
{
    return Level.compare(QString::fromUtf16(Expected), Qt::CaseInsensitive) == 0;
}

// With no user loaded the key is 0. The SQL conditions built from it then ask for mid 0 instead of
// dropping the restriction.
qint32 currentUser()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

// The "На дату" text as a day.month.year date; invalid otherwise.
QDate dayMonthYear(const QString &Text)
{
    // Surrounding blanks are tolerated, while an empty or half-typed text gives an invalid date.
    // Callers test isValid before they turn the result into an SQL literal.
    return QDate::fromString(Text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// The school year, term and month are the start's choices: each editor at a
// width its entries fit.
TcxComboBox *makeCombo(QWidget *Parent, const char *Name, int Width)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setMinimumWidth(Width);
    return c;
}

} // namespace

// buildFilters runs between the tagged base constructor and FinishLookCreate, so the filter
// controls exist by the time creation finishes. The texts and visibility of the standard buttons
// are changed after that call. The handlers come last, because they need both the buttons and the
// combos.
TxpMonitoringLookForm::TxpMonitoringLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpMonitoringLookForm"));
    UnitName = QStringLiteral("xpMonitoringLookFormUnit");
    buildFilters();
    FinishLookCreate();
    SetTableName(QStringLiteral("journal_monitoring"));
    SetKeyField(QStringLiteral("jmid"));
    AccessGroup = kGroup;
    AddButton->setText(QStringLiteral("Добавить из плана"));
    EditButton->setText(QStringLiteral("Лист оценки"));
    DeleteButton->setVisible(false);
    CloneButton->setVisible(false);
    CloneButton->setEnabled(false);
    HiddenButtons |= 8;
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); }, TCommandPlace::BeforeClose);
    Journal_AdvGlowButton = AddCommandButton("Journal_AdvGlowButton", QStringLiteral("Журнал занятий"),
                                             [this] { Journal_AdvGlowButtonClick(); }, TCommandPlace::BeforeClose);
    PrintControlList = AddCommandButton("PrintControlList", QStringLiteral("Лист контроля"), [this] { PrintControlListClick(); },
                                        TCommandPlace::BeforeClose);
    // Edit runs inside its transaction; delete checks the row first.
    disconnect(EditButton, &QPushButton::clicked, nullptr, nullptr);
    // Null receiver and slot remove whatever was connected to clicked before, for Delete here and
    // for Edit just above. Otherwise one click would run the earlier handler as well as the one
    // connected below, and a deletion could start without the check of the row.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    m_dblClickAttached = false;
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    // A double click on a column title is ignored, so working with the titles does not open a
    // record. A double click on the rows takes the same path as the Edit button, including its
    // checks.
    connect(DataGrid, &TDBGridEh::DblClick, this, [this] {
        if (!DataGrid->lastDoubleClickOnTitle())
            Guard(QStringLiteral("DataGridDblClick"), [this] { EditButtonClick(); });
    });
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(rbOnDate, &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbOnDateClick"), [this] { rbOnDateClick(); }); });
    connect(rbPeriod, &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbPeriodClick"), [this] { rbPeriodClick(); }); });
    // These are the filters whose change refills other combos. Month, teacher and lesson type are
    // absent because nothing here depends on them; GetSQL just reads them at the next refresh. The
    // combos must have been built already, as the table copies their pointers.
    const std::pair<TcxComboBox *, void (TxpMonitoringLookForm::*)()> handlers[] = {
        {YearEdit, &TxpMonitoringLookForm::YearEditPropertiesChange},
        {TrimestrEdit, &TxpMonitoringLookForm::TrimestrEditPropertiesChange},
        {cxCbxFacult, &TxpMonitoringLookForm::cxCbxFacultPropertiesChange},
        {cxCbxCath, &TxpMonitoringLookForm::cxCbxCathPropertiesChange},
        {ClassNameEdit, &TxpMonitoringLookForm::ClassNameEditPropertiesChange}};
    for (const auto &entry : handlers) {
        // Combo and handler are copied out of the entry so that the lambda can hold them by value;
        // the table itself is gone once the constructor returns. The object name gives the label
        // for Guard, for example YearEditPropertiesChange.
        TcxComboBox *combo = entry.first;
        const auto handler = entry.second;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, handler] {
            Guard(combo->objectName() + QStringLiteral("PropertiesChange"), [this, handler] { (this->*handler)(); });
        });
    }
}

TxpMonitoringLookForm::~TxpMonitoringLookForm() = default;

// Builds the panel and places it above the rest of the client area. The controls are children of
// the panel, which is a child of the client area, so Qt deletes them along with the form. No
// signals are connected here; the constructor does that once this returns.
void TxpMonitoringLookForm::buildFilters()
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    rbOnDate = new QRadioButton(QStringLiteral("На дату"), top);
    rbOnDate->setObjectName(QStringLiteral("rbOnDate"));
    BegDateEdit = new TcxDateEdit(top);
    BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
    BegDateEdit->setMinimumWidth(100);
    rbPeriod = new QRadioButton(QStringLiteral("Уч. период"), top);
    rbPeriod->setObjectName(QStringLiteral("rbPeriod"));
    YearEdit = makeCombo(top, "YearEdit", 110);
    TrimestrEdit = makeCombo(top, "TrimestrEdit", 260);
    cbMonth = makeCombo(top, "cbMonth", 110);
    cxCbxFacult = makeCombo(top, "cxCbxFacult", 220);
    cxCbxCath = makeCombo(top, "cxCbxCath", 220);
    ClassNameEdit = makeCombo(top, "ClassNameEdit", 120);
    TeacherEdit = makeCombo(top, "TeacherEdit", 240);
    edTypeSession = makeCombo(top, "edTypeSession", 160);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    auto label = [top](const QString &Text, QWidget *Buddy) {
        auto *l = new QLabel(Text, top);
        l->setBuddy(Buddy);
        return l;
    };
    grid->addWidget(rbOnDate, 0, 0);
    grid->addWidget(BegDateEdit, 0, 1);
    grid->addWidget(rbPeriod, 1, 0);
    auto *period = new QHBoxLayout;
    period->addWidget(YearEdit);
    period->addWidget(TrimestrEdit);
    period->addWidget(cbMonth);
    grid->addLayout(period, 1, 1);
    grid->addWidget(label(QStringLiteral("Факультет"), cxCbxFacult), 0, 2);
    grid->addWidget(cxCbxFacult, 0, 3);
    grid->addWidget(label(QStringLiteral("Кафедра"), cxCbxCath), 1, 2);
    grid->addWidget(cxCbxCath, 1, 3);
    grid->addWidget(label(QStringLiteral("Группа"), ClassNameEdit), 0, 4);
    grid->addWidget(ClassNameEdit, 0, 5);
    grid->addWidget(label(QStringLiteral("Преподаватель"), TeacherEdit), 1, 4);
    grid->addWidget(TeacherEdit, 1, 5);
    lblTypeSession = label(QStringLiteral("Тип занятия"), edTypeSession);
    grid->addWidget(lblTypeSession, 0, 6);
    grid->addWidget(edTypeSession, 0, 7);
    // The lesson type filter starts hidden together with its label, but GetSQL reads its key
    // regardless of visibility. The entry that FillLessonTypes selects therefore counts even when
    // the user cannot see the combo.
    lblTypeSession->setVisible(false);
    edTypeSession->setVisible(false);
    grid->addWidget(RefreshButton, 1, 6);
    grid->setColumnStretch(8, 1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
}

// The mode is held twice: the flag drives the branches, and the text is both compared in the
// queries and written into the INSERT as the boolean literal for "IsManagment". Change both
// through this method, or the list and the rows added to it would disagree.
void TxpMonitoringLookForm::SetManagementMode(bool Value)
{
    ManagementMode = Value;
    ManagementModeText = Value ? QStringLiteral("True") : QStringLiteral("False");
}

// SetAccess passes this section to the base form and JournalAccessSection passes it to the record
// form, so both are judged by the same right.
QString TxpMonitoringLookForm::GetAccessSection() const
{
    return ManagementMode ? kManagementSection : kSection;
}

// Nothing selected and the blank entry both come out as 0, which lets callers treat them alike.
// Keys can also be negative: the lesson type "Нет" is -1, which is why GetSQL tests that combo
// with != 0 and the others with > 0.
qint64 TxpMonitoringLookForm::Key(const TcxComboBox *Combo) const
{
    return Combo->currentIndex() >= 0 ? GetSelectedKey(Combo, 0) : 0;
}

// The level is read anew at each call. GetSQL narrows the list at "нет", BeforeAdd narrows the
// plan at anything below "полный", and SetAccess shows Delete at "полный".
QString TxpMonitoringLookForm::AdminLevel() const
{
    return AccessObjecLocal(kGroup, kAdminSection);
}

// Without a current row the result is a null QVariant, which DeleteButtonClick tells apart from a
// real key by isNull.
QVariant TxpMonitoringLookForm::CurrentValue(const QString &Field) const
{
    return DataSource()->CurrentID() > 0 ? DataGrid->FieldValue(Field) : QVariant();
}

// --- filters

void TxpMonitoringLookForm::FillYears()
{
    FillSchoolYearCombo(YearEdit, false);
    // The added entry has key 0, no school year. With it FillTerms lists the terms of all years,
    // and PrintControlListClick finds no dates for the period and stops with a message.
    AddComboItem(YearEdit, 0, QString());
}

// Fills the terms of one school year, or of all years when Year is 0 or less, and selects the
// first. The left join keeps terms whose year has no school_year row; their own end date then
// takes the place of the year's end in the ordering.
void TxpMonitoringLookForm::FillTerms(qint64 Year)
{
    QString sql = QStringLiteral("select t.trmid, concat(t.title, ' (', t.term_begin, ' - ', t.term_end, ')') as F\r\n"
                                 "from terms t\r\nleft join school_year sky on (sky.xp_key = t.year)\r\n");
    if (Year > 0)
        sql += QStringLiteral("WHERE t.year = ") + QString::number(Year);
    // Terms are grouped by type, then run from the latest year back, and within a year go by their
    // start. term_begin is stored as text, so it is converted first; sorted as text, 09.01.2024
    // would come after 01.09.2024.
    sql += QStringLiteral("\r\norder by t.term_type_id, date_part('year', coalesce(sky.enddate, t.term_end::date)) desc, "
                          "str_to_date(t.term_begin, '%d.%m.%Y')");
    dataModule().FillComboFromSQL(TrimestrEdit, sql, true, false);
    TrimestrEdit->setCurrentIndex(TrimestrEdit->count() > 0 ? 0 : -1);
}

// Brings year and term into line with a date. The year has to be settled first, because both the
// term list and the search for the term depend on it. FillTerms is called explicitly since the
// year's own handler does nothing while Loading is set and is not triggered when the year stays
// the same.
void TxpMonitoringLookForm::SelectYearAndTermForDate(const QDate &Date)
{
    const qint64 year = xp::sqlInt(QStringLiteral("select xp_fget_cur_school_year(")
                                   + SqlDateLiteral(xp::dateToDays(Date)) + QStringLiteral(") as F"));
    // SelectComboByKey both selects and reports success, so the fallback to the first entry covers
    // a date without a school year as well as a year that the combo does not offer. The term below
    // is handled the same way.
    if (year <= 0 || !SelectComboByKey(YearEdit, year))
        YearEdit->setCurrentIndex(YearEdit->count() > 0 ? 0 : -1);
    FillTerms(Key(YearEdit));
    const int term = FindTermForDate(xp::dateToDays(Date), int(Key(YearEdit)), 1);
    if (term <= 0 || !SelectComboByKey(TrimestrEdit, term))
        TrimestrEdit->setCurrentIndex(TrimestrEdit->count() > 0 ? 0 : -1);
}

void TxpMonitoringLookForm::FillFaculties()
{
    FillDivisionsComboBox(cxCbxFacult, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          xpApp().ShowHidenDivisions);
}

// Faculty -1 empties the list, 0 offers all departments, and another value limits it: 7 gives the
// condition "faculty = 7 and cathtype >= 0". The group list is refilled at the end without a
// department, so a selection made there earlier is lost.
void TxpMonitoringLookForm::FillCathedras(qint64 Faculty)
{
    if (Faculty == -1) {
        cxCbxCath->clear();
    } else {
        const QString condition =
            Faculty != 0 ? QStringLiteral("faculty = ") + QString::number(Faculty) + QStringLiteral(" and cathtype >= 0")
                         : QString();
        FillDivisionsComboBox(cxCbxCath, QStringLiteral("cathedras"), QStringLiteral("cathedra"), condition, 0, true,
                              xpApp().ShowHidenDivisions);
    }
    FillGroups(0, Faculty);
}

// Lists the groups under the names they had in the selected school year, so YearEdit must be set
// beforehand. A group's faculty is its own idfaculty or, when that is null, the faculty of its
// department. Keys of 0 or less leave out their condition. Mind the argument order: department
// first, then faculty.
void TxpMonitoringLookForm::FillGroups(qint64 Cathedra, qint64 Faculty)
{
    QString sql = QStringLiteral("SELECT gh.gid, gh.name \r\nFROM group_history gh \r\nJOIN school_year sy ON sy.xp_key = "
                                 "gh.school_year \r\nJOIN groupname gn ON gn.gid = gh.gid \r\nLEFT JOIN cathedras cs ON "
                                 "cs.idcathedra = gn.idcathedra \r\nLEFT JOIN faculty f ON f.idfaculty = "
                                 "coalesce(gn.idfaculty, cs.faculty) \r\nWHERE gn.ideducationlevel > 0 AND gn.cid = -1 AND "
                                 "gh.school_year = ")
                  + QString::number(Key(YearEdit));
    if (Cathedra > 0)
        sql += QStringLiteral(" and cs.idcathedra = ") + QString::number(Cathedra);
    if (Faculty > 0)
        sql += QStringLiteral(" and f.idfaculty = ") + QString::number(Faculty);
    sql += QStringLiteral(" \r\nORDER BY gh.name");
    dataModule().FillComboFromSQL(ClassNameEdit, sql, true, false);
    ClassNameEdit->setCurrentIndex(ClassNameEdit->count() > 0 ? 0 : -1);
}

void TxpMonitoringLookForm::FillTeachers(qint64 Cathedra)
{
    // The same expression serves as the selected column and as the sort key. PostgreSQL accepts
    // ORDER BY with SELECT DISTINCT only for expressions in the select list, so the two must stay
    // identical. The COALESCE calls keep a missing patronymic from turning the whole name into
    // null.
    const QString name = QStringLiteral("COALESCE(p.lastname, '')|| \t\t\tCOALESCE(' '|| p.firstname, '')|| \t\t\t"
                                        "COALESCE(' '|| p.patronymic, '')");
    QString sql = QStringLiteral(" SELECT DISTINCT        p.mid, \t\t") + name
                  + QStringLiteral("    AS title  FROM        people      AS p  JOIN  teachers    AS t ON t.mid = p.mid ");
    // The department is applied as an inner join, so people without a cathedra_personnel row for
    // it drop out. Key 0 leaves the join away and offers all teachers.
    if (Cathedra != 0)
        sql += QStringLiteral(" JOIN cathedra_personnel cp ON cp.mid = p.mid and cp.cid = ") + QString::number(Cathedra);
    sql += QStringLiteral(" ORDER BY ") + name;
    dataModule().FillComboFromSQL(TeacherEdit, sql, true, false);
    TeacherEdit->setCurrentIndex(TeacherEdit->count() > 0 ? 0 : -1);
}

void TxpMonitoringLookForm::FillLessonTypes()
{
    dataModule().FillComboFromSQL(edTypeSession, QStringLiteral("select id_type, title from type_sessions order by sort;"),
                                  true, false);
    // The -1 matches coalesce(ctrl.lesson_type,-1) in GetSQL, so "Нет" finds the journal rows for
    // which no lesson type is known. It cannot be 0, since that key switches the filter off.
    AddComboItem(edTypeSession, -1, QStringLiteral("Нет"));
    edTypeSession->setCurrentIndex(0);
}

void TxpMonitoringLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetParamText(QString());
}

void TxpMonitoringLookForm::FormShow()
{
    {
        // Filling the combos changes their selection and would set off the handlers, each with
        // further queries on half-filled lists. Loading silences them, and the guard resets it
        // even if a query throws. Years come before terms and groups because those lists read the
        // selected year.
        Loading = true;
        const auto done = qScopeGuard([this] { Loading = false; });
        TxpLookForm::FormShow();
        FillYears();
        FillTerms(0);
        BegDateEdit->setDate(xp::today());
        SelectYearAndTermForDate(xp::today());
        FillFaculties();
        FillCathedras(0);
        FillGroups(0, 0);
        FillLessonTypes();
        FillTeachers(Key(cxCbxCath));
    }
    // setChecked does not emit clicked, so rbPeriodClick does not run and the teachers have to be
    // filled by the next call.
    rbPeriod->setChecked(true);
    FillTeachers(0);
}

// --- handlers

void TxpMonitoringLookForm::YearEditPropertiesChange()
{
    if (Loading)
        return;
    // FillTerms selects a term of the new year, and that change in turn refills the months through
    // TrimestrEditPropertiesChange. Teachers and groups are refilled here with the department and
    // faculty as they stand.
    FillTerms(Key(YearEdit));
    FillTeachers(Key(cxCbxCath));
    FillGroups(Key(cxCbxCath), Key(cxCbxFacult));
}

void TxpMonitoringLookForm::TrimestrEditPropertiesChange()
{
    if (!Loading)
        FillTeachers(Key(cxCbxCath));
    // The months are refilled even while Loading is set, unlike the teachers above. Otherwise the
    // month list would not match the term that FormShow selects.
    FillMonthCombo(cbMonth, Key(YearEdit), Key(TrimestrEdit));
}

void TxpMonitoringLookForm::cxCbxFacultPropertiesChange()
{
    if (Loading)
        return;
    FillGroups(Key(cxCbxCath), Key(cxCbxFacult));
    FillTeachers(Key(cxCbxCath));
}

void TxpMonitoringLookForm::cxCbxCathPropertiesChange()
{
    // Both handlers need the same work: groups and teachers are refilled from the department and
    // faculty keys together, whichever of the two has changed.
    cxCbxFacultPropertiesChange();
}

void TxpMonitoringLookForm::ClassNameEditPropertiesChange()
{
    if (!Loading)
        FillTeachers(Key(cxCbxCath));
}

void TxpMonitoringLookForm::rbOnDateClick()
{
    if (Loading)
        return;
    rbOnDate->setChecked(true);
    // The year and term follow the typed date, so that the group list offers that year's groups.
    // An unreadable date falls back to today for the lists alone; RefreshButtonClick still refuses
    // to load with it.
    SelectYearAndTermForDate(dayMonthYear(BegDateEdit->text()).isValid() ? dayMonthYear(BegDateEdit->text())
                                                                          : xp::today());
    FillTeachers(Key(cxCbxCath));
}

void TxpMonitoringLookForm::rbPeriodClick()
{
    if (!Loading)
        FillTeachers(Key(cxCbxCath));
}

void TxpMonitoringLookForm::RefreshButtonClick()
{
    // GetSQL leaves the date condition out when the text is not a date, which would list the rows
    // of all dates. This check stops the user's refresh before that happens.
    if (rbOnDate->isChecked() && !dayMonthYear(BegDateEdit->text()).isValid()) {
        program_messages::Information(QStringLiteral("Установите корректную дату"));
        BegDateEdit->setFocus();
        return;
    }
    Refresh();
}

// --- the list

void TxpMonitoringLookForm::GetSQL(QString &SQL)
{
    // Collects conditions to be appended after "WHERE 1=1", so each piece starts with its own
    // "and" and any of them may be missing. Two filters go elsewhere: the group joins the ON
    // clause of vw_schedule, which restricts the rows because that is an inner join, and the
    // department brings extra joins along.
    QString filters;
    if (rbOnDate->isChecked()) {
        const QDate date = dayMonthYear(BegDateEdit->text());
        if (date.isValid())
            filters += QStringLiteral("\tand m.checkdate = ") + SqlDateLiteral(xp::dateToDays(date)) + QStringLiteral("\r\n");
    } else {
        // Finds the outer limits of the period. Term 0 takes in all terms of the year: 01.09.2023
        // - 31.12.2023 and 09.01.2024 - 30.06.2024 give 01.09.2023 to 30.06.2024. The GROUP BY
        // makes a year without terms return no row instead of a row of nulls, so the IsEmpty test
        // below works.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select  min(to_date(t.term_begin, 'dd.mm.yyyy')::date) as date_from,  max(to_date(t.term_end, "
                           "'dd.mm.yyyy')::date) as date_to from school_year y  join terms t on t.year = y.xp_key where "
                           "y.xp_key=%0:d and (t.trmid=%1:d or %1:d=0) group by y.xp_key "),
            {Key(YearEdit), Key(TrimestrEdit)}));
        if (!q->IsEmpty()) {
            q->First();
            const QDate fromDate = q->FieldByName(u"date_from")->AsDateTime().date();
            const QDate toDate = q->FieldByName(u"date_to")->AsDateTime().date();
            // An absent or invalid date becomes 0, and the condition is added when both ends are
            // known. A half-open range is never sent.
            const TDateTime from = fromDate.isValid() ? xp::dateToDays(fromDate) : 0;
            const TDateTime to = toDate.isValid() ? xp::dateToDays(toDate) : 0;
            if (from > 0 && to > 0)
                filters += QStringLiteral("\tand m.checkdate BETWEEN ") + SqlDateLiteral(from) + QStringLiteral(" AND ")
                           + SqlDateLiteral(to) + QStringLiteral("\r\n");
        }
        // The month is compared by number alone; the range above supplies the year. September of
        // 2023/24 is therefore month 9 inside 01.09.2023 - 30.06.2024.
        if (const qint64 month = Key(cbMonth); month > 0)
            filters += xp::format(QStringLiteral(" and EXTRACT(MONTH  FROM m.checkdate)::integer = %d "), {month});
    }
    const qint64 group = Key(ClassNameEdit);
    const qint64 cathedra = Key(cxCbxCath);
    QString cathedraJoins;
    // The department belongs to the teacher, through cathedra_personnel, while the faculty below
    // belongs to the group, through g.idfaculty. These joins refer to pft and so must be placed
    // after its join. They are added just when needed, as a teacher can have several personnel
    // rows.
    if (cathedra > 0) {
        cathedraJoins = QStringLiteral(" LEFT JOIN cathedra_personnel cp ON cp.mid = pft.mid LEFT JOIN cathedras cs ON "
                                       "cs.idcathedra = cp.cid ");
        filters += QStringLiteral("\tand cs.idcathedra = ") + QString::number(cathedra) + QStringLiteral("\r\n");
    }
    if (const qint64 faculty = Key(cxCbxFacult); faculty > 0)
        filters += QStringLiteral("\tand f.idfaculty = ") + QString::number(faculty) + QStringLiteral("\r\n");
    filters += ManagementModeText == QLatin1String("True") ? QStringLiteral("\tand m.\"IsManagment\" = TRUE\r\n")
                                                           : QStringLiteral("\tand m.\"IsManagment\" = FALSE\r\n");
    if (const qint64 teacher = Key(TeacherEdit); teacher > 0)
        filters += QStringLiteral("\tand pft.mid = ") + QString::number(teacher) + QStringLiteral("\r\n");
    if (const qint64 type = Key(edTypeSession); type != 0)
        filters += QStringLiteral(" and coalesce(ctrl.lesson_type,-1)=") + QString::number(type) + QStringLiteral("\r\n");
    // At administrator level "нет" the user sees rows of teachers who share a vw_staff division
    // with him. Management mode is not narrowed this way.
    if (!ManagementMode && sameLevel(AdminLevel(), u"нет"))
        filters += xp::format(QStringLiteral(" AND EXISTS (SELECT 1 FROM vw_staff st1 JOIN vw_staff st2 ON st2.mid = "
                                             "pft.mid AND st1.depid = st2.depid WHERE st1.mid = %d) "),
                              {currentUser()});
    // When controlled_mid is null, the pft join takes every teacher of the lesson: teacher_mid
    // {5,8} gives two rows with the same jmid, while controlled_mid 8 gives one. DISTINCT removes
    // repeats caused by the other joins. Keep the columns jmid and _controlled_mid, since
    // PrintButtonClick and DeleteButtonClick look them up by name.
    SQL = QStringLiteral(
              "SELECT DISTINCT m.jmid, m.checkdate AS \"Дата занятия\", p.short_name AS \"Занятие\", s.groupname AS "
              "\"Группа\", c.title AS \"Дисциплина\", concat_ws(' ', mrt.title, xp_f_get_mid_fio(pft.mid, 1)) AS "
              "\"Преподаватель\", pft.mid AS _controlled_mid, concat_ws(' ', posi.name, mri.title, "
              "xp_f_get_mid_fio(m.execmid, 1)) AS \"Проверяющий\", m.done AS \"Выполнено\", m.checktext AS "
              "\"Замечание\", IF(m.unplanned, 'Внеплановый', 'Плановый') AS \"Вид контроля\", "
              "xp_f_get_mid_fio(coalesce(m.familiarize_who, 0), 1) AS \"Ознакомлен_кто\", "
              "to_char(m.familiarize_when, 'dd.mm.yyyy') AS \"Ознакомлен_дата\"\r\n"
              "FROM journal_monitoring m\r\n"
              "JOIN courses c ON c.cid = m.checkcid "
              "JOIN vw_schedule s ON s.sheid = m.f_sheid AND s.week_id = m.f_week ")
          + (group > 0 ? QStringLiteral(" and (s.main_gid = ") + QString::number(group) + QStringLiteral(")") : QString())
          + QStringLiteral(
              " JOIN qdm_schedule sh ON sh.sheid = s.sheid "
              "JOIN groupname g ON g.gid = s.main_gid "
              "JOIN periods p ON p.lid=sh.period "
              "LEFT JOIN xp_personal_file pft ON CASE WHEN m.controlled_mid IS NULL THEN pft.mid = ANY(sh.teacher_mid) "
              "ELSE pft.mid = m.controlled_mid END "
              "LEFT JOIN military_rank mrt ON mrt.id_mil_rank = pft.\"MilitaryRank\" "
              "LEFT JOIN xp_personal_file pfi ON pfi.mid = m.execmid "
              "LEFT JOIN positions posi ON posi.pid = pfi.\"Position\" "
              "LEFT JOIN military_rank mri ON mri.id_mil_rank = pfi.\"MilitaryRank\" ")
          + cathedraJoins
          + QStringLiteral("LEFT JOIN faculty f ON f.idfaculty = g.idfaculty "
                           "LEFT JOIN f_stdyctrlgraph ctrl ON ctrl.date=m.checkdate AND  ctrl.f_groupname=m.gid AND "
                           "ctrl.f_courses=m.checkcid  AND ctrl.f_periods=p.lid AND  ctrl.f_people_ctrl=m.execmid and "
                           "ctrl.f_people_tchr = pft.mid "
                           " LEFT JOIN type_sessions ts ON ts.id_type=ctrl.lesson_type \r\nWHERE 1=1\r\n")
          + filters;
}

// Offers rows of the control plan under the current filters, inserts the chosen ones into the
// journal and refreshes. A plan row is left out once the journal holds the same lesson, week,
// group and teacher. The period is taken from the narrowest choice: the date, else the month of
// the school year, else the term, else the whole year.
void TxpMonitoringLookForm::BeforeAdd(QObject *, bool &Allow)
{
    // The plan's picker, never the empty record form.
    Allow = false;
    QString filter;
    if (rbOnDate->isChecked()) {
        const QDate date = dayMonthYear(BegDateEdit->text());
        if (!date.isValid()) {
            program_messages::Information(QStringLiteral("Укажите дату"));
            BegDateEdit->setFocus();
            return;
        }
        filter = QStringLiteral(" AND v.lesson_date = ") + SqlDateLiteral(xp::dateToDays(date));
    } else if (const qint64 month = Key(cbMonth); month > 0) {
        // The month needs the school year beside it, or it would match that month in other years
        // too. A selected term is not consulted here.
        filter = xp::format(QStringLiteral(" AND v.school_year = %d AND MONTH(v.lesson_date) = %d "), {Key(YearEdit), month});
    } else if (const qint64 term = Key(TrimestrEdit); term > 0) {
        filter = xp::format(QStringLiteral(" AND v.trmid = %d "), {term});
    } else {
        filter = xp::format(QStringLiteral(" AND v.school_year = %d "), {Key(YearEdit)});
    }
    if (const qint64 group = Key(ClassNameEdit); group > 0)
        filter += xp::format(QStringLiteral(" AND (gh.gid = %0:d) "), {group});
    // Department ids appear in vw_staff with this extra bit set, faculty ids without it. In
    // PostgreSQL | binds tighter than =, so key 12 compares st.depid with 536870924.
    // PrintControlListClick joins departments by the same rule.
    if (const qint64 cathedra = Key(cxCbxCath); cathedra > 0)
        filter += QStringLiteral(" and st.depid = ") + QString::number(cathedra) + QStringLiteral(" | 536870912 \r\n");
    if (const qint64 faculty = Key(cxCbxFacult); faculty > 0)
        filter += QStringLiteral(" and st.depid = ") + QString::number(faculty) + QStringLiteral("\r\n");
    if (const qint64 teacher = Key(TeacherEdit); teacher > 0)
        filter += QStringLiteral(" and g.f_people_tchr = ") + QString::number(teacher);
    filter += ManagementModeText == QLatin1String("True") ? QStringLiteral(" AND st.is_manager IS TRUE ")
                                                          : QStringLiteral(" AND st.is_teacher IS TRUE ");
    // Any administrator level short of "полный" limits the plan to teachers from the user's own
    // departments. This is stricter than the list, which GetSQL narrows at "нет" alone.
    if (!ManagementMode && !sameLevel(AdminLevel(), u"полный"))
        filter += xp::format(QStringLiteral("AND (g.f_people_tchr IN (SELECT cp.mid FROM cathedra_personnel cp WHERE "
                                            "cp.cid IN (SELECT cid FROM cathedra_personnel WHERE mid = %0:d))) "),
                             {currentUser()});
    // One offer per plan row: the timetable view has a row per week, the
    // plan row names its day.
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT g.f_stdyctrlgraph, v.lesson_date AS \"Дата\", p.name AS \"Занятие\", crs.Title AS "
            "\"Учебная дисциплина\", gh.name AS \"Учебная группа\", xp_f_get_mid_fio(g.f_people_tchr,1) AS \"ФИО "
            "преподавателя\", xp_f_get_mid_fio(g.f_people_ctrl,1) AS \"Кто контролирует\", g.guest AS "
            "\"Приглашенные\", p.starttime, gh.year \r\n"
            "FROM f_stdyctrlgraph g \r\n"
            "JOIN vw_schedule v ON v.sheid = g.sheid AND v.lesson_date = g.\"date\" \r\n"
            "JOIN vw_staff st ON st.mid = g.f_people_tchr AND st.is_main \r\n"
            "JOIN groupname gn ON gn.gid = v.gid \r\n"
            "LEFT JOIN groupname gn2 ON gn2.gid = gn.owner_gid \r\n"
            "JOIN group_history gh ON gh.gid = COALESCE(gn2.gid, gn.gid) AND gh.school_year = v.school_year \r\n"
            "JOIN courses crs ON crs.cid = v.cid \r\n"
            "JOIN periods p ON p.lid = v.period \r\n"
            "LEFT JOIN xp_personal_file pf ON pf.mid = g.f_people_tchr \r\n"
            "WHERE coalesce(g.canceled, 0) <> 1 \r\n"
            "AND NOT EXISTS (SELECT 1 FROM journal_monitoring jm WHERE jm.f_sheid = v.sheid AND jm.f_week = v.week_id "
            "AND jm.gid = COALESCE(gn2.gid, gn.gid) AND jm.controlled_mid = g.f_people_tchr) \r\n")
        + filter + QStringLiteral(" \r\nORDER BY v.lesson_date, p.starttime, gh.year, gh.name");
    // Receives the picked keys as comma-separated text. Cancelling or picking nothing leaves
    // before the INSERT, so the journal and the list stay as they are.
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("f_stdyctrlgraph"), QStringLiteral("f_stdyctrlgraph"), this, QVariant(), chosen,
                      QString(), QStringLiteral("Выберите занятия из плана контроля"), false, true, 0, QString(),
                      QString(), QString(), false, false)
        || chosen.trimmed().isEmpty())
        return;
    // The text is parsed into numbers before it goes into the IN list, dropping blanks and empty
    // parts: " 12, 15," gives 12 and 15.
    QList<int> keys;
    for (const QString &k : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys << k.trimmed().toInt();
    // The inspector, the teacher and the reason of a change come from the plan row, and the mark
    // for done starts as false. The group stored is the owner group if there is one, the same
    // choice as in the picker's NOT EXISTS test; if they differed, a lesson already added would be
    // offered again. NOW() is constant within a transaction, so it does not defeat the DISTINCT.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO journal_monitoring (rec_date, checkdate, gid, checkcid, done, execmid, f_sheid, f_week, "
                       "controlled_mid, \"IsManagment\", execmid_change_reason) \r\n"
                       "SELECT DISTINCT NOW(), v.lesson_date, COALESCE(g2.gid, g.gid), v.cid, false, f.f_people_ctrl, "
                       "v.sheid, v.week_id, f.f_people_tchr, %1:s, f.change_reason \r\n"
                       "\tFROM f_stdyctrlgraph f\r\n"
                       "\tJOIN vw_schedule v ON v.sheid = f.sheid AND v.lesson_date = f.\"date\" \r\n"
                       "\tJOIN groupname g ON g.gid = v.gid \r\n"
                       "\tLEFT JOIN groupname g2 ON g2.gid = g.owner_gid\r\n"
                       "\tWHERE f.f_stdyctrlgraph IN (%0:s);"),
        {qdmDataSet::IntArrayToCsvOrZero(keys), ManagementModeText}));
    Refresh();
}

void TxpMonitoringLookForm::EditButtonClick()
{
    // The button's state is checked because a double click in the grid arrives here without
    // passing through the button, and would otherwise open a record when editing is disabled.
    if (!EditButton->isEnabled() || DataSource()->CurrentID() <= 0)
        return;
    xp::runWithButtonDisabled(EditButton, [this] {
        // Whatever the record form writes stays until it saves.
        TxpTransaction edit(dataModule(),
                            {QStringLiteral("START TRANSACTION;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;")});
        Committed = false;
        // EditFormSaved reaches the transaction through this pointer while CallEditForm is
        // running, so that call has to last until the record form is finished with.
        m_edit = &edit;
        // Declared after the transaction and therefore run before its destructor, so m_edit never
        // points at a destroyed object, even when the record form throws.
        const auto forget = qScopeGuard([this] { m_edit = nullptr; });
        DataSource()->CallEditForm();
    });
}

void TxpMonitoringLookForm::EditFormSaved(QObject *Sender, TxpForm *Form)
{
    // The base handler goes first, so that its work is still inside the transaction when Commit is
    // called. Clearing m_edit afterwards keeps a second save signal from committing again, and a
    // save that did not start in EditButtonClick skips the block.
    TxpLookForm::EditFormSaved(Sender, Form);
    if (m_edit) {
        m_edit->Commit();
        m_edit = nullptr;
        Committed = true;
    }
}

void TxpMonitoringLookForm::DeleteButtonClick()
{
    if (DataSource()->CurrentID() <= 0)
        return;
    // A user may not delete a row in which he is the inspected teacher. A row with no teacher
    // named has a null value and passes on to the base deletion.
    const QVariant controlled = CurrentValue(QStringLiteral("_controlled_mid"));
    if (!controlled.isNull() && controlled.toInt() == currentUser()) {
        program_messages::Information(QStringLiteral("Пользователь не может удалить сам себя из журнала"));
        return;
    }
    TxpLookForm::DeleteButtonClick();
}

void TxpMonitoringLookForm::SetAccess()
{
    // Group and section are set before the base call so that it works with the rights of the
    // current mode. The visibility of Delete is decided after it and so has the last word.
    AccessGroup = kGroup;
    AccessObject = GetAccessSection();
    TxpLookForm::SetAccess();
    bool full = false;
    if (ManagementMode)
        full = sameLevel(AccessObjecLocal(kGroup, kManagementSection), u"Полный");
    else
        full = sameLevel(AdminLevel(), u"Полный") || sameLevel(AccessObjecLocal(kGroup, kSection), u"Полный");
    DeleteButton->setVisible(full);
}

void TxpMonitoringLookForm::Journal_AdvGlowButtonClick()
{
    const qint32 key = DataSource()->CurrentID();
    if (key <= 0) {
        program_messages::Warning(QStringLiteral("Выберите занятие."));
        return;
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT    checkdate, gid, checkcid  FROM      journal_monitoring  WHERE     jmid = ")
        + QString::number(key));
    if (q->IsEmpty())
        return;
    q->First();
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpqdmJournalForm");
    request.Owner = this;
    request.OpenedFromMonitoring = true;
    // Keeps the date part and drops a time that may follow: "05.03.2024 00:00:00" becomes
    // "05.03.2024". If it still cannot be read, the request carries 0 as its date and the journal
    // is opened all the same.
    const QDate date = QDate::fromString(q->FieldByName(u"checkdate")->AsString().left(10), QStringLiteral("dd.MM.yyyy"));
    request.CheckDate = date.isValid() ? xp::dateToDays(date) : 0;
    request.CourseId = q->FieldByName(u"checkcid")->AsInteger();
    request.GroupId = q->FieldByName(u"gid")->AsInteger();
    if (xp::TModuleShell *shell = xp::moduleShell())
        shell->OpenForm(request, QLatin1Char('M'));
}

// --- the reports

void TxpMonitoringLookForm::SetReportScope(TxpMemParamManager &Params, const QString &Preposition,
                                           bool WithInstitution) const
{
    // The value ends with a blank so that it can be followed directly by more text, and is empty
    // outside management mode. The preposition, "на " or "за ", brings its own blank for the same
    // reason.
    Params.SetParam(QStringLiteral("managers"), ManagementMode ? QStringLiteral("руководящим составом ") : QString());
    Params.SetParam(QStringLiteral("Period"), Preposition + PeriodText());
    Params.SetParam(QStringLiteral("Scope"), ScopeTitle(WithInstitution));
}

// Cuts a period down to one month and reports whether they overlap; on false both dates stay
// untouched. For 01.09.2023 - 30.06.2024 and month 2, February 2023 ends too early, so the loop
// moves on to 2024 and gives 01.02.2024 - 29.02.2024. If the month occurs more than once, the
// earliest overlap wins.
bool TxpMonitoringLookForm::NarrowToMonth(QDate &Begin, QDate &End, int Month)
{
    if (!Begin.isValid() || !End.isValid() || Month < 1 || Month > 12)
        return false;
    for (int year = Begin.year(); year <= End.year(); ++year) {
        const QDate first(year, Month, 1);
        const QDate last(year, Month, first.daysInMonth());
        if (first <= End && last >= Begin) {
            // Clamping respects a period that starts or ends within the month: a term from
            // 09.01.2024 with month 1 gives 09.01.2024 - 31.01.2024.
            Begin = std::max(Begin, first);
            End = std::min(End, last);
            return true;
        }
    }
    return false;
}

// Names the narrowest unit known: the selected department, else the department of the selected
// group, else the faculty, else the whole institution. A group without a department therefore
// falls through to the faculty.
QString TxpMonitoringLookForm::ScopeTitle(bool WithInstitution) const
{
    qint64 cathedra = Key(cxCbxCath);
    if (cathedra <= 0) {
        if (const qint64 group = Key(ClassNameEdit); group > 0)
            cathedra = xp::sqlInt(QStringLiteral("SELECT idcathedra FROM groupname WHERE gid = ") + QString::number(group));
    }
    // The first number in the short name is put before the word, so a name containing 12 gives "12
    // кафедры". Without digits substring returns null, which makes the concatenation null as well,
    // and coalesce falls back to the short name itself. The faculty below works the same way.
    if (cathedra >= 1)
        return xp::sqlText(QStringLiteral("SELECT coalesce(substring(\"ShortName\"::text FROM '([0-9]+)') || ' кафедры', "
                                          "\"ShortName\") FROM cathedras WHERE idcathedra = ")
                           + QString::number(cathedra));
    if (cxCbxFacult->currentIndex() <= 0) {
        if (!WithInstitution)
            return QStringLiteral("вуза");
        const TxpApp &app = xpApp();
        return app.GOUShort.isEmpty() ? app.GOUName : app.GOUShort;
    }
    return xp::sqlText(QStringLiteral("SELECT coalesce(substring(\"ShortName\"::text FROM '([0-9]+)') || ' факультета', "
                                      "\"ShortName\") FROM faculty WHERE idfaculty = ")
                       + QString::number(Key(cxCbxFacult)));
}

QString TxpMonitoringLookForm::PeriodText() const
{
    // In date mode the day is written without a leading zero, as in 5.03.2024, and a text that is
    // no date is returned as typed. In period mode a selected term takes precedence over the
    // school year.
    if (rbOnDate->isChecked()) {
        const QDate date = dayMonthYear(BegDateEdit->text());
        return date.isValid() ? date.toString(QStringLiteral("d.MM.yyyy")) : BegDateEdit->text();
    }
    const bool month = Key(cbMonth) > 0;
    QString text = month ? cbMonth->currentText() : QString();
    if (const qint64 term = Key(TrimestrEdit); term > 0) {
        text += QLatin1Char(' ') + xp::sqlText(QStringLiteral("select title from terms where trmid=") + QString::number(term));
    } else if (YearEdit->currentIndex() >= 0) {
        text += YearEdit->currentText() + (month ? QStringLiteral(" учебного года") : QStringLiteral(" учебный год"));
    }
    return text;
}

// Rebuilds the temporary table tmp_monitoring_ctl, visible to its own database session alone, and
// shows the report. Plan rows are joined with the dates in the ON clause, so teachers without any
// stay listed: three planned and two done give plan_cnt '3' and fact_cnt 2, none gives 'Нет' and
// 0. Choosing a group removes those teachers, because their gh.gid is null.
void TxpMonitoringLookForm::PrintControlListClick()
{
    // This is a column name put into the WHERE clause as "%0:s IS TRUE". For the numeric keys
    // there, 0 switches the condition off through its "OR %3:d = 0" part.
    const QString flag = ManagementMode ? QStringLiteral("st.is_manager") : QStringLiteral("st.is_teacher");
    // Both ends come as day.month.year texts.
    const auto dateOf = [](const QString &SQL, qint64 Key) {
        return dayMonthYear(xp::sqlText(xp::format(SQL, {Key})).left(10));
    };
    QDate begin, end;
    if (const qint64 term = Key(TrimestrEdit); term > 0) {
        begin = dateOf(QStringLiteral("SELECT term_begin FROM terms WHERE trmid = %0:d"), term);
        end = dateOf(QStringLiteral("SELECT term_end FROM terms WHERE trmid = %0:d"), term);
    } else {
        begin = dateOf(QStringLiteral("SELECT begdate FROM school_year WHERE xp_key = %0:d"), Key(YearEdit));
        end = dateOf(QStringLiteral("SELECT enddate FROM school_year WHERE xp_key = %0:d"), Key(YearEdit));
    }
    // Without both ends (the empty year entry) there is no period to list.
    const qint64 month = Key(cbMonth);
    // NarrowToMonth changes begin and end as a side effect of this test, so the query below
    // already gets the shortened range. It is skipped without a month, and a month outside the
    // term ends with the message.
    if (!begin.isValid() || !end.isValid() || (month > 0 && !NarrowToMonth(begin, end, int(month)))) {
        program_messages::Information(QStringLiteral("Не удалось получить даты периода"));
        return;
    }
    // One row per teacher of the scope; a plan row's lesson is its day's
    // occurrence of the timetable record.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_monitoring_ctl; CREATE TEMPORARY TABLE tmp_monitoring_ctl AS \r\n"
            "SELECT xp_f_get_mid_fio(st.mid, 0) AS fio, \r\n"
            "  COALESCE(NULLIF(di.shortname, ''), di.name) || E'\\r\\n' || COALESCE(pos.name, '') AS position, \r\n"
            "  string_agg(concat_ws(', ', gh.name, et.alias, COALESCE(NULLIF(c.alias, ''), c.title), "
            "to_char(ct.\"date\", 'dd.mm.yyyy')) || E'\\r\\n' || COALESCE(o.title, ''), E'\\r\\n' "
            "ORDER BY ct.\"date\", ct.f_stdyctrlgraph) AS lesson, \r\n"
            "  COALESCE(NULLIF(count(ct.f_stdyctrlgraph), 0)::text, 'Нет') AS plan_cnt, \r\n"
            "  count(ct.f_stdyctrlgraph) FILTER (WHERE EXISTS (SELECT 1 FROM journal_monitoring jm "
            "WHERE jm.controlled_mid = st.mid AND jm.f_sheid = sh.sheid AND jm.f_week = sh.week_id "
            "AND jm.done IS TRUE)) AS fact_cnt \r\n"
            "FROM vw_staff st \r\n"
            "JOIN vw_divisions di ON di.id = st.depid \r\n"
            "JOIN positions pos ON pos.pid = st.positionid \r\n"
            "LEFT JOIN cathedras ca ON ca.idcathedra | 536870912 = st.depid \r\n"
            "LEFT JOIN faculty f ON f.idfaculty = st.depid OR f.idfaculty = ca.faculty \r\n"
            "LEFT JOIN f_stdyctrlgraph ct ON ct.f_people_tchr = st.mid AND ct.\"date\" BETWEEN %1:s AND %2:s \r\n"
            "LEFT JOIN vw_schedule sh ON sh.sheid = ct.sheid AND sh.lesson_date = ct.\"date\" \r\n"
            "LEFT JOIN qdm_schedule qs ON qs.sheid = sh.sheid \r\n"
            "LEFT JOIN group_history gh ON gh.gid = sh.owner_gid AND gh.school_year = sh.school_year \r\n"
            "LEFT JOIN courses c ON c.cid = sh.cid \r\n"
            "LEFT JOIN eventtools et ON et.typeid = sh.pair_type_id \r\n"
            "LEFT JOIN organizations o ON o.oid = qs.f_organizations \r\n"
            "WHERE st.is_main IS TRUE AND %0:s IS TRUE \r\n"
            "  AND (COALESCE(ca.idcathedra, 0) = %3:d OR %3:d = 0) \r\n"
            "  AND (COALESCE(f.idfaculty, 0) = %4:d OR %4:d = 0) \r\n"
            "  AND (gh.gid = %5:d OR %5:d = 0) \r\n"
            "GROUP BY st.mid, di.shortname, di.name, pos.name \r\n"
            "ORDER BY fio;"),
        {flag, SqlDateLiteral(xp::dateToDays(begin)), SqlDateLiteral(xp::dateToDays(end)), Key(cxCbxCath),
         Key(cxCbxFacult), Key(ClassNameEdit)}));
    TxpMemParamManager params;
    SetInstitutionParams(params);
    SetReportScope(params, QStringLiteral("на "), false);
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Лист контроля занятий"), params, &second, 0);
}

// Prints one evaluation sheet per row shown in the grid, as a single batch, and then opens the
// preview. An empty list ends silently; a missing right or a scope without group and department
// ends with a warning before any query for the sheets.
void TxpMonitoringLookForm::PrintButtonClick()
{
    xp::MemTable *rows = DataSource()->MemTable();
    if (!rows || rows->recordCount() == 0)
        return;
    if (sameLevel(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Журнал контроля занятий")), u"Нет")) {
        program_messages::Warning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    // The whole institution's sheets at once are never meant.
    if (Key(ClassNameEdit) <= 0 && cxCbxCath->currentIndex() <= 0) {
        cxCbxCath->setFocus();
        program_messages::Warning(QStringLiteral("Укажите кафедру"));
        return;
    }
    TxpMemParamManager params;
    SetReportScope(params, QStringLiteral("за "), true);
    params.SetParam(QStringLiteral("Management"), ManagementMode ? QStringLiteral("1") : QStringLiteral("0"));

    // The rows in the grid's order.
    QList<qint32> journal;
    // Going through the proxy gives the order seen on screen and leaves out rows that it does not
    // show. Each index is mapped back to its record, because row numbers in the proxy and in the
    // table differ once the grid is sorted.
    const int keyColumn = rows->indexOfField(u"jmid");
    const QAbstractItemModel *shown = DataGrid->proxy();
    for (int r = 0; r < shown->rowCount(); ++r)
        journal << rows->value(xp::MemTable::recordOf(DataGrid->proxy()->mapToSource(shown->index(r, 0))), keyColumn).toInt();

    const qint32 current = DataSource()->CurrentID();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    int printed = 0;
    {
        DataGrid->setUpdatesEnabled(false);
        // Runs on normal exit and on an exception alike, so the grid cannot stay frozen. The inner
        // block ends before the preview, which means the indicator is closed and the grid is live
        // again by then. LocateID returns to the row that was current at the start.
        const auto restore = qScopeGuard([this, current, &progress] {
            progress->close();
            progress.reset();
            DataGrid->setUpdatesEnabled(true);
            if (current > 0)
                DataSource()->LocateID(current);
        });
        progress->SetTitle(ApplyVocabulary(QStringLiteral("Формирование отчета")));
        progress->SetMax(int(journal.size()));
        progress->show();
        for (int i = 0; i < journal.size(); ++i) {
            progress->SetPosition(i + 1);
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("SELECT \r\n  jm.controlled_mid, \r\n  s.pair_type_id, \r\n  jm.execmid AS checker_mid, \r\n"
                               "  jm.unplanned \r\nFROM journal_monitoring jm \r\nJOIN qdm_schedule s ON s.sheid = "
                               "jm.f_sheid \r\nWHERE jm.jmid = %0:d "),
                {journal.at(i)}));
            if (q->IsEmpty())
                continue;
            q->First();
            EvaluationSheetKey key;
            key.TeacherMid = q->FieldByName(u"controlled_mid")->AsInteger();
            // A row that names no teacher has nobody to make a sheet for, so it is skipped without
            // raising printed.
            if (key.TeacherMid == 0)
                continue;
            key.EventTypeId = q->FieldByName(u"pair_type_id")->AsInteger();
            key.JournalId = journal.at(i);
            key.CheckerMid = q->FieldByName(u"checker_mid")->AsInteger();
            key.Unplanned = q->FieldByName(u"unplanned")->AsBoolean();
            // The first printed sheet starts the batch and carries the title
            // page, whichever row it comes from.
            TxpEvaluationSheetFrame::PrintSheet(key, printed + 1, true, printed == 0, &params);
            // Counts sheets, not rows. If the first row is skipped, the second still gets number 1
            // and the title page, while the progress bar already stands at 2.
            ++printed;
        }
    }
    // When all rows were skipped no batch was started, so there is nothing to preview.
    if (printed > 0)
        xp::PreviewPreparedReport();
}

// --- what the record form reads

QString TxpMonitoringLookForm::JournalAccessGroup() const
{
    return AccessGroup;
}

QString TxpMonitoringLookForm::JournalAccessSection() const
{
    return GetAccessSection();
}

bool TxpMonitoringLookForm::JournalManagementMode() const
{
    return ManagementMode;
}

bool TxpMonitoringLookForm::JournalReadOnly() const
{
    return ReadOnly;
}

QDate TxpMonitoringLookForm::JournalOnDate() const
{
    // An invalid date means either that the list is in period mode or that the typed date cannot
    // be read, so the caller must test it before use.
    return rbOnDate->isChecked() ? dayMonthYear(BegDateEdit->text()) : QDate();
}

qint32 TxpMonitoringLookForm::JournalGroup() const
{
    return qint32(Key(ClassNameEdit));
}

// Registers how the form is created and refreshed by name. The mode is set straight after
// construction, before the caller can show the widget, because the access section and the queries
// depend on it. An empty caption keeps the form's own title.
void registerMonitoringLookForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpMonitoringLookForm(r.Owner);
        f->SetManagementMode(r.ManagementMode);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        return f;
    };
    entry.Refresh = [](QWidget *w) {
        // The registry hands over a plain QWidget, so the cast makes the call do nothing for a
        // widget of another class.
        if (auto *f = qobject_cast<TxpMonitoringLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpMonitoringLookForm"), entry);
}
