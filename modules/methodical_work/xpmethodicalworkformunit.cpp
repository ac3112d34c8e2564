/*
 * Lets a user plan and record work of one section (the form's Mode) for an employee and term, and
 * prints it as a report. The filter combos form a cascade: faculty refills cathedras, cathedras
 * refill teachers, teachers refill courses, while the school year refills terms and courses.
 * LoadGrid freezes the chosen keys in the Loaded fields and builds one row per kind, with child
 * rows per discipline where needed. Edits change only the MethodicalWorkRow data of the nodes
 * until SaveGrid writes it in one transaction, using the frozen keys. Printing goes by the current
 * filters instead, and a database function prepares its data.
 */
#include "xpmethodicalworkformunit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "Field.h"
#include "FloatText.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpRecordFormControls.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Wording that differs between modes. The members point to UTF-8 literals, so the accessors below
// convert them with fromUtf8; fromLatin1 would garble the Cyrillic.
struct TModeTexts
{
    const char *Column;
    const char *Title;
    const char *Title2;
};

// Indexed directly by Mode, so the order is part of the contract: mode 3 is section III although
// it stands after section VI. Sorting the rows by section number would give the modes each other's
// titles.
const TModeTexts ModeTexts[] = {
    {"Вид работы", "IV. МЕТОДИЧЕСКАЯ РАБОТА", "МЕТОДИЧЕСКАЯ"},
    {"Вид научной работы", "V. НАУЧНАЯ (НАУЧНО-ИССЛЕДОВАТЕЛЬСКАЯ) РАБОТА", "НАУЧНАЯ"},
    {"Вид", "VI. ВОСПИТАТЕЛЬНАЯ РАБОТА", "ВОСПИТАТЕЛЬНАЯ"},
    {"Вид", "III. УЧЕБНАЯ РАБОТА", "УЧЕБНАЯ"},
    {"Вид", "VII. ПРОФЕССИОНАЛЬНО-ДОЛЖНОСТНАЯ ПОДГОТОВКА И ДРУГИЕ ВИДЫ ДЕЯТЕЛЬНОСТИ", "ИНАЯ"},
};

// Null for a mode outside the table (below 0 or above 4); the callers each choose their own
// fallback.
const TModeTexts *modeTexts(qint32 Mode)
{
    return Mode >= 0 && Mode < qint32(std::size(ModeTexts)) ? &ModeTexts[Mode] : nullptr;
}

// Parses a comma-separated list leniently: empty parts and parts that are no 32-bit integer are
// skipped, so "3, 7,,x" gives 3 and 7. Order and duplicates are kept.
QList<qint32> idList(const QString &Text)
{
    QList<qint32> ids;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// The reverse of idList: 3 and 7 become "3,7". An empty list gives empty text, which is why
// callers test for it before putting the result inside an SQL list.
QString idText(const QList<qint32> &Ids)
{
    QStringList parts;
    for (qint32 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The disciplines an employee teaches or has in the timetable variants of
// a school year (employee 0: everybody's), as "cid in (...)".
QString coursesOfEmployee(qint64 Year, qint64 Employee)
{
    // The text relies on the enclosing query naming courses "c". Only the timetable half is bound
    // to the school year; the teachers half counts in any year. Arguments are addressed by
    // position because the employee is used several times.
    return xp::format(QStringLiteral("c.cid in (select t.cid from teachers t where t.mid = %1:d or %1:d = 0 "
                                     "union select s.cid from qdm_schedule s join qdm_schedule_variants v on "
                                     "v.sh_var_id = s.sh_var_id where v.s_year_id = %0:d and (%1:d = 0 or %1:d = "
                                     "any(s.teacher_mid)))"),
                      {Year, Employee});
}

} // namespace

// Builds the widgets and connects the handlers, but loads no data; that waits for FormShow, when
// Mode is known.
TxpMethodicalWorkForm::TxpMethodicalWorkForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpMethodicalWorkForm"));
    setWindowTitle(QStringLiteral("Учет методической работы"));
    UnitName = QStringLiteral("xpmethodicalworkformunit");
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QGridLayout;
    auto combo = [this](const char *Name, int MinWidth) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setMinimumWidth(MinWidth);
        // Keeps long names from widening the combo: its size hint then follows the minimum
        // contents length rather than the longest item.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto label = [this](const QString &Caption) { return new QLabel(Caption, ClientArea()); };
    SchoolYearEdit = combo("SchoolYearEdit", 120);
    SemesterEdit = combo("SemesterEdit", 160);
    FacultyEdit = combo("FacultyEdit", 200);
    CathedraEdit = combo("CathedraEdit", 200);
    cmbTeachers = combo("cmbTeachers", 200);
    CourseEdit = combo("CourseEdit", 200);
    FacultyLabel = label(QStringLiteral("Факультет"));
    CathedraLabel = label(QStringLiteral("Кафедра"));
    TeachersLabel = label(QStringLiteral("Сотрудник:"));
    filters->addWidget(label(QStringLiteral("Учебный год:")), 0, 0);
    filters->addWidget(SchoolYearEdit, 0, 1);
    filters->addWidget(label(QStringLiteral("Семестр")), 0, 2);
    filters->addWidget(SemesterEdit, 0, 3);
    filters->addWidget(FacultyLabel, 1, 0);
    filters->addWidget(FacultyEdit, 1, 1);
    filters->addWidget(CathedraLabel, 1, 2);
    filters->addWidget(CathedraEdit, 1, 3);
    filters->addWidget(TeachersLabel, 2, 0);
    filters->addWidget(cmbTeachers, 2, 1);
    filters->addWidget(label(QStringLiteral("Дисциплина")), 2, 2);
    filters->addWidget(CourseEdit, 2, 3);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    root->addLayout(filters);

    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(5);
    // Mode is not assigned yet at this point, so the kind column gets the title of mode 0 for now;
    // FormShow replaces it.
    Grid->setHeaderLabels({QStringLiteral("№"), KindColumnTitle(0), QStringLiteral("Уч. группы"), QStringLiteral("План"),
                           QStringLiteral("Факт")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->header()->setStretchLastSection(false);
    Grid->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->setColumnWidth(0, 60);
    Grid->setColumnWidth(2, 180);
    Grid->setColumnWidth(3, 80);
    Grid->setColumnWidth(4, 80);
    root->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    RefreshButton = xp::record_form::RowButton(ClientArea(), buttons, "RefreshButton", QStringLiteral("Обновить"));
    buttons->addStretch(1);
    PrintButton = xp::record_form::RowButton(ClientArea(), buttons, "PrintButton", QStringLiteral("Печать"));
    SaveButton = xp::record_form::RowButton(ClientArea(), buttons, "SaveButton", QStringLiteral("Сохранить"));
    CancelButton = xp::record_form::RowButton(ClientArea(), buttons, "CancelButton", QStringLiteral("Отмена"));
    root->addLayout(buttons);
    resize(900, 600);

    // The tree asks for texts on demand and hands edited texts back, so the row data is the single
    // source of what is shown and later saved.
    Grid->OnGetText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) { t = GridGetText(n, c); };
    Grid->OnNewText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, const QString &t) {
        GridNewText(n, c, t);
    };
    Grid->OnEditing = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, bool &allowed) {
        allowed = GridEditing(n, c);
    };
    // A value cell of a row that is not a sum row edits as soon as it is focused.
    Grid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c) {
        const MethodicalWorkRow *d = Row(n);
        // The row is null when the focus is on no node. Columns 0 and 1, the number and the name,
        // do not open an editor on focus.
        if (d && !d->HasChildren && c >= 2)
            Grid->EditNode(n, c);
    };
    Grid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c) -> std::shared_ptr<IVTEditLink> {
        const MethodicalWorkRow *d = Row(n);
        // The group column is tested before the value type, because its button editor serves rows
        // of any type. Of the rest, plan and fact of a yes/no row (ValueType 0) get a two-item
        // list, whose words must match those GridNewText compares with.
        if (c == 2)
            return std::make_shared<TVirtualEditButtonLink>([this, n](QObject *) { ChooseGroups(n); });
        if (d && d->ValueType == 0 && (c == 3 || c == 4))
            return std::make_shared<TVirtualEditComboLink>(QStringList{QStringLiteral("нет"), QStringLiteral("да")},
                                                           TVTEndEditingEvent());
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    Grid->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *canvas, PVirtualNode n, TColumnIndex c,
                                     TVTCellPaintMode, const QRect &rect, QRect &) {
        const MethodicalWorkRow *d = Row(n);
        // Sum rows and the two leading columns are painted in the button colour, which sets them
        // apart from the cells meant for input.
        const bool face = (d && d->HasChildren) || c == 0 || c == 1;
        canvas->fillRect(rect, Grid->palette().color(face ? QPalette::Button : QPalette::Base));
    };

    // Runs a button's handler inside Guard under the given label, so new buttons should be
    // connected through here as well rather than directly.
    auto guarded = [this](TAdvGlowButton *Button, const char *Label, void (TxpMethodicalWorkForm::*Handler)()) {
        connect(Button, &QAbstractButton::clicked, this,
                [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    guarded(RefreshButton, "RefreshButtonClick", &TxpMethodicalWorkForm::RefreshButtonClick);
    guarded(SaveButton, "SaveButtonClick", &TxpMethodicalWorkForm::SaveButtonClick);
    guarded(PrintButton, "PrintButtonClick", &TxpMethodicalWorkForm::PrintButtonClick);
    guarded(CancelButton, "CancelButtonClick", &TxpMethodicalWorkForm::CancelButtonClick);
    // The signal also fires when code changes the index, not only the user. LoadDefaults depends
    // on that to run the cascade, and the Fill methods block it where they continue the cascade
    // themselves. The term and course combos have no handler: their choice counts at the next
    // refresh.
    auto changed = [this](TcxComboBox *Combo, const char *Label, void (TxpMethodicalWorkForm::*Handler)()) {
        connect(Combo, &QComboBox::currentIndexChanged, this,
                [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    changed(SchoolYearEdit, "SchoolYearEditcxComboBoxPropertiesChange",
            &TxpMethodicalWorkForm::SchoolYearEditcxComboBoxPropertiesChange);
    changed(FacultyEdit, "FacultyEditcxComboBoxPropertiesChange", &TxpMethodicalWorkForm::FacultyEditcxComboBoxPropertiesChange);
    changed(CathedraEdit, "CathedraEditcxComboBoxPropertiesChange",
            &TxpMethodicalWorkForm::CathedraEditcxComboBoxPropertiesChange);
    changed(cmbTeachers, "cmbTeacherscxComboBoxPropertiesChange", &TxpMethodicalWorkForm::cmbTeacherscxComboBoxPropertiesChange);
    // Comes last, when the widgets and handlers above are in place; it is the counterpart of the
    // TDeferredCreate given to the base constructor.
    FinishCreate();
}

// Mode 1 gives "Вид научной работы"; a mode outside the table falls back to the neutral "Вид", so
// the column is never left without a header.
QString TxpMethodicalWorkForm::KindColumnTitle(qint32 Mode)
{
    const TModeTexts *t = modeTexts(Mode);
    return t ? QString::fromUtf8(t->Column) : QStringLiteral("Вид");
}

// Empty for a mode outside the table, as is ReportTitle2, so a report in such a mode simply gets
// blank titles.
QString TxpMethodicalWorkForm::ReportTitle(qint32 Mode)
{
    const TModeTexts *t = modeTexts(Mode);
    return t ? QString::fromUtf8(t->Title) : QString();
}

QString TxpMethodicalWorkForm::ReportTitle2(qint32 Mode)
{
    const TModeTexts *t = modeTexts(Mode);
    return t ? QString::fromUtf8(t->Title2) : QString();
}

// Gives access to the data held for the node: writing through the pointer changes the row itself,
// which is how LoadGrid fills it and GridNewText edits it. A null node gives null, so callers that
// may get one have to check.
MethodicalWorkRow *TxpMethodicalWorkForm::Row(PVirtualNode Node)
{
    return Node ? TVirtualStringTree::GetNodeData<MethodicalWorkRow>(Node) : nullptr;
}

// No selection gives 0, the same key the course queries read as "no restriction". Where a missing
// choice has to be told apart, the callers test currentIndex instead.
qint32 TxpMethodicalWorkForm::keyOf(const TcxComboBox *Combo)
{
    return Combo->currentIndex() >= 0 ? Combo->currentData().toInt() : 0;
}

// A key that is not in the list clears the selection, since findData then returns -1. The button
// handlers check for this state of the teacher combo.
void TxpMethodicalWorkForm::selectKey(TcxComboBox *Combo, qint32 Key)
{
    Combo->setCurrentIndex(Combo->findData(Key));
}

// Decides whether the faculty, cathedra and teacher filters are filled and shown. Without a user
// record the answer is no, which leaves the restricted view.
bool TxpMethodicalWorkForm::IsAdministrator() const
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user && user->Roles.contains(QStringLiteral("Группа администрирования"));
}

// The lists have to be filled before LoadDefaults, which can only select keys that are already in
// them.
void TxpMethodicalWorkForm::FormShow()
{
    TxpForm::FormShow();
    Grid->headerItem()->setText(1, KindColumnTitle(Mode));
    FillSchoolYears();
    FillFaculties();
    FillTeachers(0, 0);
    LoadDefaults();
}

void TxpMethodicalWorkForm::FillSchoolYears()
{
    dataModule().FillComboFromSQL(SchoolYearEdit,
                                  QStringLiteral("select xp_key, Name from school_year where main is null order by begdate desc"),
                                  false, false);
    // Years are sorted newest first, so index 0 is the latest one. FillTerms is called explicitly
    // because setting an index that is already current emits no signal.
    SchoolYearEdit->setCurrentIndex(SchoolYearEdit->count() > 0 ? 0 : -1);
    FillTerms();
}

// Term dates are stored as text, hence to_date in the ordering: compared as text, 01.09.2024 would
// come before 10.02.2024. With no year selected the query asks for year 0.
void TxpMethodicalWorkForm::FillTerms()
{
    dataModule().FillComboFromSQL(SemesterEdit,
                                  xp::format(QStringLiteral("select trmid, title from terms where year=%d order by "
                                                            "to_date(term_begin,'dd.mm.yyyy') "),
                                             {qint64(keyOf(SchoolYearEdit))}),
                                  false, false);
}

// Adds an artificial faculty with key -1 for the academy-wide cathedras; the ord column keeps it
// after the real ones. For others than administrators the query yields no rows and the filter is
// hidden.
void TxpMethodicalWorkForm::FillFaculties()
{
    const bool admin = IsAdministrator();
    const QString sql = admin ? QStringLiteral("select idfaculty, \"ShortName\" from (select idfaculty, \"ShortName\", 0 as "
                                               "ord from faculty union all select -1, 'Общеакадемические кафедры', 1) f "
                                               "order by ord, \"ShortName\"")
                              : QStringLiteral("select idfaculty, \"ShortName\" from faculty where 1=0");
    {
        // Without the blocker, setting the index could start the change handler and fill the
        // cathedras once more, besides the explicit call below.
        const QSignalBlocker block(FacultyEdit);
        dataModule().FillComboFromSQL(FacultyEdit, sql, true, false);
        FacultyEdit->setCurrentIndex(FacultyEdit->count() > 0 ? 0 : -1);
    }
    FacultyEdit->setVisible(admin);
    FacultyLabel->setVisible(admin);
    FillCathedras(0);
}

// The faculty key has three meanings: -1 selects cathedras with a nonzero cathtype, 0 selects all
// of them, and another value, such as 5, those of faculty 5. Continues the cascade with
// FillTeachers.
void TxpMethodicalWorkForm::FillCathedras(qint32 Faculty)
{
    const bool admin = IsAdministrator();
    QString sql;
    if (!admin)
        sql = QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE 1=0");
    else if (Faculty == -1)
        sql = QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE cathtype <> 0 ORDER BY cathedra");
    else if (Faculty == 0)
        sql = QStringLiteral("SELECT idcathedra, cathedra FROM cathedras ORDER BY cathedra");
    else
        sql = xp::format(QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE faculty = %d ORDER BY cathedra"),
                         {qint64(Faculty)});
    {
        // Blocked for the same reason as in FillFaculties: the teachers are filled explicitly
        // below, with the faculty passed in.
        const QSignalBlocker block(CathedraEdit);
        dataModule().FillComboFromSQL(CathedraEdit, sql, true, true);
        CathedraEdit->setCurrentIndex(CathedraEdit->count() > 0 ? 0 : -1);
    }
    CathedraEdit->setVisible(admin);
    CathedraLabel->setVisible(admin);
    FillTeachers(Faculty, keyOf(CathedraEdit));
}

// Administrators get the working employees who teach, narrowed by the filters; others get a list
// of just themselves. That list is hidden but still matters, as loading, saving and printing take
// the employee from it.
void TxpMethodicalWorkForm::FillTeachers(qint32 Faculty, qint32 Cathedra)
{
    const bool admin = IsAdministrator();
    const qint64 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QString sql;
    if (admin) {
        QString where;
        // A real cathedra wins over the faculty: with faculty 5 and cathedra 12 only the staff of
        // 12 are listed. Under faculty 5, cathedra -1 means people attached to the faculty
        // directly, and 0 the staff of any of its cathedras.
        if (Cathedra >= 1)
            where = xp::format(QStringLiteral(" and p.mid in (select cp.mid from cathedra_personnel cp where cp.cid = %d)"),
                               {qint64(Cathedra)});
        else if (Faculty > 0 && Cathedra == -1)
            where = xp::format(QStringLiteral(" and p.mid in (select fp.mid from faculty_personnel fp where fp.facultyid = %d)"),
                               {qint64(Faculty)});
        else if (Faculty > 0 && Cathedra == 0)
            where = xp::format(QStringLiteral(" and p.mid in (select cp.mid from cathedra_personnel cp join cathedras c on "
                                              "c.idcathedra = cp.cid where c.faculty = %d)"),
                               {qint64(Faculty)});
        sql = QStringLiteral("select p.mid, xp_format_fio(LastName, FirstName,  Patronymic,0) as name from people p join "
                             "xp_personal_file pf on pf.mid = p.mid where pf.workstatus = 'Работает' and exists (select 1 "
                             "from teachers t where t.mid = p.mid) and coalesce(p.lastname, '') <> ''")
              + where + QStringLiteral(" order by name");
    } else {
        sql = xp::format(QStringLiteral("select p.mid, xp_format_fio(LastName, FirstName,  Patronymic,0) as name from people "
                                        "p where p.mid = %d"),
                         {me});
    }
    {
        const QSignalBlocker block(cmbTeachers);
        dataModule().FillComboFromSQL(cmbTeachers, sql, false, false);
        // Selects the user again after each refill. If the filters exclude the user, the selection
        // becomes empty and FillCourses below works with employee 0, that is, with everybody's
        // disciplines.
        selectKey(cmbTeachers, qint32(me));
    }
    cmbTeachers->setVisible(admin);
    TeachersLabel->setVisible(admin);
    FillCourses();
}

void TxpMethodicalWorkForm::FillCourses()
{
    // Year and employee are read from the combos at the moment of the call, so both must be
    // settled first. concat_ws leaves out a null course index instead of making the whole name
    // null.
    dataModule().FillComboFromSQL(
        CourseEdit,
        QStringLiteral("select c.cid, concat_ws(' ', c.course_index, c.title) as name from courses c where ")
            + coursesOfEmployee(keyOf(SchoolYearEdit), keyOf(cmbTeachers)) + QStringLiteral(" order by name"),
        true, true);
    CourseEdit->setCurrentIndex(CourseEdit->count() > 0 ? 0 : -1);
}

// Selects from the outside in: faculty, cathedra, teacher, then year and term. Selecting a faculty
// refills the cathedras and teachers through the change handlers, so an inner key set earlier
// would be lost.
void TxpMethodicalWorkForm::LoadDefaults()
{
    const qint64 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    qint32 faculty = 0;
    qint32 cathedra = 0;
    // The cathedra and faculty are those of the position in the user's personal file. A cathedra
    // with a nonzero cathtype gives -1, which matches the artificial entry of FillFaculties.
    // Without a cathedra the faculty personnel are searched, and 0 means nothing was found.
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("select coalesce((select case when c.cathtype <> 0 then -1 else c.faculty end from "
                                  "cathedra_personnel cp join cathedras c on c.idcathedra = cp.cid where cp.mid = pf.mid and "
                                  "cp.positionid = pf.\"Position\" order by cp.cpid limit 1), (select fp.facultyid from "
                                  "faculty_personnel fp where fp.mid = pf.mid and fp.positionid = pf.\"Position\" order by "
                                  "fp.fpid limit 1), 0) as faculty, coalesce((select cp.cid from cathedra_personnel cp where "
                                  "cp.mid = pf.mid and cp.positionid = pf.\"Position\" order by cp.cpid limit 1), 0) as "
                                  "cathedra from xp_personal_file pf where pf.mid = %d"),
                   {me}),
        {&faculty, &cathedra});
    if (faculty != 0) {
        selectKey(FacultyEdit, faculty);
    } else if (FacultyEdit->count() > 0) {
        FacultyEdit->setCurrentIndex(0);
    }
    if (cathedra != 0)
        selectKey(CathedraEdit, cathedra);
    else if (CathedraEdit->count() > 0)
        CathedraEdit->setCurrentIndex(0);
    selectKey(cmbTeachers, qint32(me));
    // One date text serves both queries below, so year and term are chosen for the same day, taken
    // from xp::today() and not from the database clock.
    const QString today = xp::format(QStringLiteral("'%s'::date"), {xp::today().toString(QStringLiteral("yyyy-MM-dd"))});
    QVariant year;
    dataModule().GetValueFromSQL(year, QStringLiteral("select xp_key from school_year where main is null and ") + today
                                           + QStringLiteral(" between begdate and enddate order by begdate desc limit 1"));
    // If no school year covers today, for instance in a gap between two years, the newest one
    // chosen by FillSchoolYears stays. A change of index here refills the terms, so the term query
    // has to come afterwards.
    if (!xp::varIsEmptyOrNull(year))
        selectKey(SchoolYearEdit, year.toInt());
    QVariant term;
    dataModule().GetValueFromSQL(
        term, xp::format(QStringLiteral("select trmid from terms where year = %d and %s between "
                                        "to_date(term_begin,'dd.mm.yyyy') and to_date(term_end,'dd.mm.yyyy') order by "
                                        "to_date(term_begin,'dd.mm.yyyy') limit 1"),
                         {qint64(keyOf(SchoolYearEdit)), today}));
    // The findData test keeps the present term when the found one is not listed; selectKey alone
    // would clear the selection.
    if (!xp::varIsEmptyOrNull(term) && SemesterEdit->findData(term.toInt()) >= 0)
        selectKey(SemesterEdit, term.toInt());
}

// Terms belong to a year, and the timetable part of the course list depends on it too. The grid
// itself is left alone and keeps the year it was loaded for.
void TxpMethodicalWorkForm::SchoolYearEditcxComboBoxPropertiesChange()
{
    FillTerms();
    FillCourses();
}

void TxpMethodicalWorkForm::FacultyEditcxComboBoxPropertiesChange()
{
    // Only the next level is called here; FillCathedras goes on to the teachers, and they to the
    // courses.
    FillCathedras(keyOf(FacultyEdit));
}

void TxpMethodicalWorkForm::CathedraEditcxComboBoxPropertiesChange()
{
    FillTeachers(keyOf(FacultyEdit), keyOf(CathedraEdit));
}

void TxpMethodicalWorkForm::cmbTeacherscxComboBoxPropertiesChange()
{
    FillCourses();
}

void TxpMethodicalWorkForm::RefreshButtonClick()
{
    // LoadGrid joins the terms table on this key with an inner join, so without a matching term
    // not even the kinds would be listed.
    if (keyOf(SemesterEdit) <= 0) {
        ShowWarning(QStringLiteral("Укажите семестр"));
        SemesterEdit->setFocus();
        return;
    }
    if (cmbTeachers->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите сотрудника"));
        cmbTeachers->setFocus();
        return;
    }
    LoadGrid();
}

// Rebuilds the grid from the database, which discards edits not yet saved. The Loaded fields are
// taken first, because ChooseGroups and saveRow use them later, when the filters may already show
// something else.
void TxpMethodicalWorkForm::LoadGrid()
{
    LoadedYear = keyOf(SchoolYearEdit);
    LoadedTerm = keyOf(SemesterEdit);
    LoadedEmployee = keyOf(cmbTeachers);
    LoadedCourse = keyOf(CourseEdit);
    SaveButton->setVisible(SchoolYearEdit->currentIndex() >= 0);
    const qint64 year = LoadedYear;
    // The course key also decides which kinds appear: 0 lists all kinds of the mode, -1 only those
    // not kept per discipline, and a positive key, such as 31, only those kept per discipline,
    // each for course 31.
    const qint64 course = LoadedCourse;
    // A kind kept per discipline repeats for each discipline of the filter
    // (with "Все" every discipline of the employee); the stored record of
    // another kind is any of its disciplines.
    const QString sql =
        xp::format(QStringLiteral("select a.aid, k.kid, k.sorting, coalesce(k.bycourses, false) as bycourses, k.kind_name, "
                                  "coalesce(k.value_type, 1) as value_type, cc.cid, cc.title, array_to_string(a.gids, ',') as "
                                  "gids, (select string_agg(gh.name, ',' order by gh.year, gh.name) from group_history gh "
                                  "where gh.school_year = %0:d and gh.gid = any(a.gids)) as groups, case when "
                                  "coalesce(k.value_type, 1) = 0 then (coalesce(a.hours, 0) <> 0)::int else coalesce(a.hours, "
                                  "0) end as hours, case when coalesce(k.value_type, 1) = 0 then (coalesce(a.plan, 0) <> "
                                  "0)::int else coalesce(a.plan, 0) end as plan "
                                  "from methodical_work_kinds k left join methodical_work_units u on u.id = k.unit "
                                  "join terms tr on tr.trmid = %1:d "
                                  "left join lateral (select c.cid, c.title from courses c where coalesce(k.bycourses, false) "
                                  "and ((%3:d = 0 and %5:s) or (%3:d > 0 and c.cid = %3:d))) cc on true "
                                  "left join lateral (select x.* from methodical_work_accounting x where x.kind = k.kid and "
                                  "x.trmid = tr.trmid and x.mid = %2:d and (case when coalesce(k.bycourses, false) then x.cid "
                                  "= cc.cid else true end) order by x.aid limit 1) a on true "
                                  "where coalesce(k.mode, 0) = %4:d and (%3:d = 0 or (%3:d = -1 and not coalesce(k.bycourses, "
                                  "false)) or (%3:d > 0 and coalesce(k.bycourses, false))) "
                                  "order by k.sorting, k.kid, cc.title"),
                   {year, qint64(LoadedTerm), qint64(LoadedEmployee), course, qint64(Mode),
                    coursesOfEmployee(year, LoadedEmployee)});
    // Kinds without a stored record are returned too, through the left joins, so that they can be
    // filled in. Where several records match, the one with the lowest aid is shown and later
    // updated. Yes/no values arrive reduced to 0 or 1.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    Grid->BeginUpdate();
    // Ends the update on any way out, including an exception while the rows are read; otherwise
    // the grid would stay locked.
    const auto done = qScopeGuard([this] { Grid->EndUpdate(); });
    Grid->Clear();
    PVirtualNode top = nullptr;
    qint32 topKind = 0;
    int number = 0;
    int child = 0;
    // Copies the stored values of the current query row. Used for a kind's own row or for a
    // discipline row, whichever of them carries the record.
    auto values = [&](MethodicalWorkRow &R) {
        R.Aid = xp::fieldInt(*q, "aid");
        R.Plan = xp::fieldInt(*q, "plan");
        R.Fact = xp::fieldInt(*q, "hours");
        R.Gids = idList(xp::fieldText(*q, "gids"));
        R.GroupsText = xp::fieldText(*q, "groups");
    };
    // Relies on the query's order: the rows of one kind come together, so a change of kid starts a
    // new top row. A kind with two disciplines followed by one without gives the numbers 1, 1.1,
    // 1.2 and 2.
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 kind = xp::fieldInt(*q, "kid");
        const bool hasCourse = !q->FieldByName(u"cid")->IsNull();
        if (!top || kind != topKind) {
            top = Grid->AddChild(nullptr);
            topKind = kind;
            child = 0;
            MethodicalWorkRow *d = Row(top);
            d->Number = QString::number(++number);
            d->Name = xp::fieldText(*q, "kind_name");
            d->Key = kind;
            d->ValueType = xp::fieldInt(*q, "value_type");
            d->ByCourses = q->FieldByName(u"bycourses")->AsBoolean();
            // With a particular course in the filter, or a kind without disciplines, the top row
            // holds the record itself and can be edited. Otherwise it becomes a sum row, and the
            // record goes to the child created below from this same query row.
            if (course != 0 || !hasCourse)
                values(*d);
            else
                d->HasChildren = true;
        }
        MethodicalWorkRow *t = Row(top);
        if (!t->HasChildren || !hasCourse)
            continue;
        PVirtualNode n = Grid->AddChild(top);
        MethodicalWorkRow *d = Row(n);
        d->Number = t->Number + u'.' + QString::number(++child);
        d->Name = xp::fieldText(*q, "title");
        // Key means different things by level: the course in a child row, the kind in a top row.
        // SaveGrid passes them on accordingly.
        d->Key = xp::fieldInt(*q, "cid");
        // The type is copied because texts, editors and parsing look only at the row itself, not
        // at its parent.
        d->ValueType = t->ValueType;
        d->ByCourses = t->ByCourses;
        values(*d);
        // Sums are kept in the stored unit: 15000 and 5000 give 20000, shown as 2. For a yes/no
        // kind a sum of 2 still shows "да", as anything above zero does.
        t->Plan += d->Plan;
        t->Fact += d->Fact;
    }
    for (PVirtualNode n = Grid->GetFirstChild(nullptr); n; n = Grid->GetNextSibling(n))
        Grid->SetExpanded(n, true);
}

QString TxpMethodicalWorkForm::GridGetText(PVirtualNode Node, TColumnIndex Column) const
{
    const MethodicalWorkRow *d = Row(Node);
    if (!d)
        return QString();
    // Turns a stored number into cell text. For yes/no, a negative value means "not set" and stays
    // blank; other values are ten-thousandths, so 15000 is shown as 1.5.
    auto value = [d](qint32 V) {
        if (d->ValueType == 0)
            return V < 0 ? QString() : V == 0 ? QStringLiteral("нет") : QStringLiteral("да");
        return xp::floatToStr(V / 10000.0);
    };
    switch (Column) {
    case 0: return d->Number;
    case 1: return d->Name;
    case 2: return d->GroupsText;
    case 3: return value(d->Plan);
    case 4: return value(d->Fact);
    default: return QString();
    }
}

// Accepts only plan and fact. The group column is ignored here because ChooseGroups sets both the
// ids and their text.
void TxpMethodicalWorkForm::GridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    MethodicalWorkRow *d = Row(Node);
    if (!d || (Column != 3 && Column != 4))
        return;
    qint32 &target = Column == 3 ? d->Plan : d->Fact;
    if (d->ValueType == 0) {
        // Text other than the two words, an empty one included, marks the value as unset with -1;
        // saveRow turns that into 0.
        target = Text == QStringLiteral("да") ? 1 : Text == QStringLiteral("нет") ? 0 : -1;
        return;
    }
    double v = 0;
    // Text that is not a number leaves the old value in place. A parsed 1.5 is kept as 15000.
    if (!xp::tryStrToFloat(Text.trimmed(), v))
        return;
    // Ties to even, as the stored ten-thousandths were always rounded.
    target = qint32(std::nearbyint(v * 10000));
}

bool TxpMethodicalWorkForm::GridEditing(PVirtualNode Node, TColumnIndex) const
{
    // Sum rows are refused because their figures are derived from the children. The column plays
    // no part here; GridNewText decides which columns take text.
    const MethodicalWorkRow *d = Row(Node);
    return d && !d->HasChildren;
}

// Lets the user pick groups for a row, in memory only until the grid is saved. The list offers the
// groups of the loaded year, not of the year the filter shows now.
void TxpMethodicalWorkForm::ChooseGroups(PVirtualNode Node)
{
    MethodicalWorkRow *d = Row(Node);
    if (!d)
        return;
    // Goes in as the current choice and comes back as the new one. If SelectValues returns false,
    // the row stays untouched.
    QString chosen = idText(d->Gids);
    if (!SelectValues(xp::format(QStringLiteral("select gh.gid,gh.year as \"Курс\",gh.name as \"Название\" from group_history gh "
                                                "where school_year=%0:d order by year,name "),
                                 {qint64(LoadedYear)}),
                      QStringLiteral("groupname"), QStringLiteral("gid"), this, QVariant(), chosen, QString(), QString(),
                      false, true, 0, GetAccessGroup(), QString(), QString(), false, false))
        return;
    d->Gids = idList(chosen);
    // Cleared first, so that an empty choice leaves no old names behind. The query is skipped in
    // that case, since "in ()" is not valid SQL.
    d->GroupsText.clear();
    if (!d->Gids.isEmpty())
        dataModule().GetStringFromSQL(d->GroupsText,
                                      xp::format(QStringLiteral("select string_agg(name,',' order by year,name) from "
                                                                "group_history where school_year=%d and gid in (%s) "),
                                                 {qint64(LoadedYear), idText(d->Gids)}));
    // The button editor may still be open over the cell and show its own text, so it is updated as
    // well as the cell. With another editor or none the cast gives null.
    if (auto *link = dynamic_cast<TVirtualEditButtonLink *>(Grid->EditLink()))
        link->SetText(d->GroupsText);
    Grid->InvalidateNode(Node);
}

void TxpMethodicalWorkForm::saveRow(MethodicalWorkRow &R, qint32 Kind, qint32 Course, QString &Batch,
                                     std::vector<std::pair<MethodicalWorkRow *, qint32>> &Inserted)
{
    // No groups are stored as SQL null rather than as an empty array; otherwise the ids become,
    // for example, ARRAY[3,7]::integer[].
    const QString groups =
        R.Gids.isEmpty() ? QStringLiteral("null") : xp::format(QStringLiteral("ARRAY[%s]::integer[]"), {idText(R.Gids)});
    // An unset yes/no is stored as "нет": any other value would read back as "да".
    const qint64 plan = qMax(R.Plan, 0);
    const qint64 fact = qMax(R.Fact, 0);
    // A row with a record is always updated, even when both values are now 0, and it keeps its
    // record. Updates are only collected in Batch for SaveGrid to send together.
    if (R.Aid > 0) {
        Batch += xp::format(QStringLiteral("UPDATE methodical_work_accounting SET plan=%d, hours=%d, gids=%s WHERE aid=%d; \r\n"),
                            {plan, fact, groups, qint64(R.Aid)});
        return;
    }
    // A row that has no record gets one only when plan or fact is above 0, so saving does not
    // create an empty record for each kind listed.
    if (plan == 0 && fact == 0)
        return;
    // A new row belongs to the employee and term the grid was loaded for,
    // whatever the filters show now.
    QVariant key;
    // Executed at once instead of being batched, because the new aid has to be read back. It still
    // belongs to the transaction SaveGrid has opened.
    dataModule().GetValueFromSQL(
        key, xp::format(QStringLiteral("INSERT INTO methodical_work_accounting(mid,kind,cid,school_year, trmid,hours,plan, gids) "
                                       "VALUES (%0:d,%1:d,%2:d,0,%3:d, %4:d,%5:d, %6:s) returning aid; \r\n"),
                        {qint64(LoadedEmployee), qint64(Kind), qint64(Course), qint64(LoadedTerm), fact, plan, groups}));
    // The key is only noted here. Set on the row now, it would make a repeated save after a
    // failure update a record that was never committed.
    Inserted.emplace_back(&R, key.toInt());
}

void TxpMethodicalWorkForm::SaveGrid()
{
    // Closes an open cell editor first, so that text still being typed can reach the row before
    // the rows are read.
    Grid->EndEditNode();
    QString batch;
    std::vector<std::pair<MethodicalWorkRow *, qint32>> inserted;
    // The grid is stored whole or not at all; the new rows take their keys
    // only once it is, so that a failed save is sent again as it was.
    TxpTransaction transaction(dataModule());
    for (PVirtualNode n = Grid->GetFirstChild(nullptr); n; n = Grid->GetNextSibling(n)) {
        MethodicalWorkRow *t = Row(n);
        // A sum row is never stored itself; each child is, with the parent's key as kind and its
        // own key as course.
        if (t->HasChildren) {
            for (PVirtualNode c = Grid->GetFirstChild(n); c; c = Grid->GetNextSibling(c))
                saveRow(*Row(c), t->Key, Row(c)->Key, batch, inserted);
        } else {
            // A row without children takes its course from the loaded filter if the kind is kept
            // per discipline: with course 31 loaded, cid is 31. Other kinds are stored with cid 0.
            saveRow(*t, t->Key, t->ByCourses ? LoadedCourse : 0, batch, inserted);
        }
    }
    // Follows the inserts and comes before the commit, so new and changed rows are committed
    // together. If only new rows were saved, there is nothing to send.
    if (!batch.isEmpty())
        dataModule().ExecuteSQL(batch);
    transaction.Commit();
    for (const auto &[row, aid] : inserted)
        row->Aid = aid;
}

void TxpMethodicalWorkForm::SaveButtonClick()
{
    // Tests only that somebody is selected; the records themselves go to the employee the grid was
    // loaded for.
    if (cmbTeachers->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите исполнителя."));
        return;
    }
    SaveGrid();
}

void TxpMethodicalWorkForm::CancelButtonClick()
{
    close();
}

// Has the database prepare the report data for the mode and the filters as they stand now, which
// may differ from the loaded grid. Edits not yet saved are not passed on. False means the user has
// been told why and printing must stop.
bool TxpMethodicalWorkForm::PrepareReport()
{
    if (cmbTeachers->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите исполнителя."));
        return false;
    }
    QVariant result;
    dataModule().GetValueFromSQL(result, QStringLiteral("SELECT xp_fill_report_mwork(") + QString::number(Mode) + u','
                                             + QString::number(keyOf(SchoolYearEdit)) + QStringLiteral(",0,")
                                             + QString::number(keyOf(cmbTeachers)) + u','
                                             + QString::number(keyOf(CourseEdit)) + QStringLiteral(");"));
    // A null, empty or zero result is taken as nothing to print.
    if (xp::varIsEmptyOrNull(result) || result.toInt() == 0) {
        ShowWarning(QStringLiteral("Планы не назначены."));
        return false;
    }
    return true;
}

// PrepareReport has to succeed before the parameters are collected, as the report is shown on the
// data it prepares.
void TxpMethodicalWorkForm::PrintButtonClick()
{
    if (!PrepareReport())
        return;
    const QString user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString();
    TxpMemParamManager params;
    // UserName and PrepodName both carry the signed-in user; the employee the report is about goes
    // into Teacher below.
    params.SetParam(QStringLiteral("UserName"), user);
    params.SetParam(QStringLiteral("PrepodName"), user);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("Cathedra"), CathedraEdit->currentText());
    params.SetParam(QStringLiteral("Period"), SchoolYearEdit->currentText() + QStringLiteral(" учебный год"));
    params.SetParam(QStringLiteral("spYear"), SchoolYearEdit->currentText());
    params.SetParam(QStringLiteral("Teacher"), cmbTeachers->currentText());
    // This value is the text of a query, not its result; it is built from the keys of the selected
    // employee and cathedra.
    params.SetParam(QStringLiteral("Podpis"), QStringLiteral("select xp_f_get_mid_regal(") + QString::number(keyOf(cmbTeachers))
                                                  + u',' + QString::number(keyOf(CathedraEdit)) + QStringLiteral(",2)"));
    params.SetParam(QStringLiteral("pDate"), DocumentDateText(xp::dateToDays(xp::today())));
    params.SetParam(QStringLiteral("tempVal"), QStringLiteral("0"));
    params.SetParam(QStringLiteral("title"), ReportTitle(Mode));
    params.SetParam(QStringLiteral("title2"), ReportTitle2(Mode));
    // The first entry, which FillCourses selects by default, counts as no particular discipline,
    // just like no selection, and leaves the text empty.
    params.SetParam(QStringLiteral("Discipline"), CourseEdit->currentIndex() <= 0
                                                      ? QString()
                                                      : QStringLiteral("по предмету ") + CourseEdit->currentText());
    xp::ShowReportWithParam(QStringLiteral("Учет методической работы"), params);
}

// Makes the form available by name; a single class serves the modes of the ModeTexts table, and
// the request says which one.
void registerMethodicalWorkForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *f = new TxpMethodicalWorkForm(Request.Owner);
        // Set after construction but before the form is shown, since FormShow and the grid query
        // both read it.
        f->Mode = Request.Mode;
        // An empty caption keeps the title set by the constructor.
        if (!Request.Caption.isEmpty())
            f->setWindowTitle(Request.Caption);
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpMethodicalWorkForm"), entry);
}
