/*
 * Asks for the school year, term, faculty, groups, period, title and signers of a printed group
 * schedule, and hands the choices back through reference parameters. The lists cascade: the year
 * refills terms and groups, the term refills months, and the faculty refills groups. Change events
 * are held while code fills a combo, so the dependent step is then called by hand. The report
 * title follows the choices unless the user has taken it over with the rename box. On acceptance
 * the signers go into the temporary table tmp_sign, while everything else returns through the two
 * public functions, which share one runner.
 */
#include "xpPrintGroupScheduleFormUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "cxproperties.h"
#include "messagesGUIunit.h"
#include "ModuleSql.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "report_frames/xpMainSignaturesUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Holds a combo's change events while code fills or selects it.
class TGroupDialogEventsHold
{
public:
    // The earlier lock state is read before locking, which lets holds on the same combo nest: an
    // inner one restores "locked" and only the outermost one releases the events.
    explicit TGroupDialogEventsHold(TcxComboBox *Combo) : m_combo(Combo), m_was(Combo->EventsLocked())
    {
        m_combo->SetEventsLocked(true, false);
    }
    ~TGroupDialogEventsHold() { m_combo->SetEventsLocked(m_was, false); }
    TGroupDialogEventsHold(const TGroupDialogEventsHold &) = delete;
    TGroupDialogEventsHold &operator=(const TGroupDialogEventsHold &) = delete;

private:
    TcxComboBox *m_combo;
    bool m_was;
};

// Runs a query for a single integer; a value that can't be converted becomes 0, which the callers
// treat as "none".
int groupDialogInt(const QString &SQL)
{
    QVariant v;
    xpDataModule()->GetValueFromSQL(v, SQL);
    return VarToIntDef(v, 0);
}

int groupDialogKey(const QComboBox *Combo)
{
    return int(GetSelectedKey(Combo, 0));
}

// Falls back to the first row when the key is not in the list, so a filled combo ends up with a
// selection. An empty combo is left as it is.
void groupDialogSelect(QComboBox *Combo, int Key)
{
    if (!SelectComboByKey(Combo, Key) && Combo->count() > 0)
        Combo->setCurrentIndex(0);
}

} // namespace

TxpPrintGroupScheduleForm::TxpPrintGroupScheduleForm(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
    // BuildTitle returns at once while this is false. It stays so until the first show, so filling
    // the lists beforehand does not run the title's queries again and again.
    TitleAllowed = false;
    EducationLevel = 0;
    Course = 0;
    presetBoss();
}

TxpPrintGroupScheduleForm::~TxpPrintGroupScheduleForm() = default;

void TxpPrintGroupScheduleForm::buildUi()
{
    setWindowTitle(QStringLiteral("Печать расписания"));
    auto *root = new QVBoxLayout(this);

    auto *filters = new QFormLayout;
    cxcbxSchoolYears = new TcxComboBox(this);
    filters->addRow(QStringLiteral("Учебный год:"), cxcbxSchoolYears);
    TrimestrEdit = new TcxComboBox(this);
    filters->addRow(QStringLiteral("Семестр:"), TrimestrEdit);
    cxCbxFacult = new TcxComboBox(this);
    filters->addRow(QStringLiteral("Факультет:"), cxCbxFacult);
    root->addLayout(filters);

    auto *groups = new QGroupBox(QStringLiteral("Группы"), this);
    auto *groupsLayout = new QVBoxLayout(groups);
    clbGroup = new QListWidget(groups);
    clbGroup->setFlow(QListView::TopToBottom);
    clbGroup->setWrapping(true);
    clbGroup->setResizeMode(QListView::Adjust);
    groupsLayout->addWidget(clbGroup);
    root->addWidget(groups);

    auto *period = new QGridLayout;
    rbMonth = new QRadioButton(this);
    // Checked before the toggled handlers are connected further down, so no title is built while
    // some of the widgets it reads are still null.
    rbMonth->setChecked(true);
    cxCbxMonth = new TcxComboBox(this);
    period->addWidget(rbMonth, 0, 0);
    period->addWidget(new QLabel(QStringLiteral("Месяц"), this), 0, 1);
    period->addWidget(cxCbxMonth, 0, 2, 1, 3);
    rbWeeks = new QRadioButton(this);
    cbWeeks = new TcxComboBox(this);
    period->addWidget(rbWeeks, 1, 0);
    period->addWidget(new QLabel(QStringLiteral("Неделя"), this), 1, 1);
    period->addWidget(cbWeeks, 1, 2, 1, 3);
    rbDateToDate = new QRadioButton(this);
    edtDateFrom = new QDateEdit(this);
    edtDateFrom->setCalendarPopup(true);
    edtDateTo = new QDateEdit(this);
    edtDateTo->setCalendarPopup(true);
    period->addWidget(rbDateToDate, 2, 0);
    period->addWidget(new QLabel(QStringLiteral("Период с"), this), 2, 1);
    period->addWidget(edtDateFrom, 2, 2);
    period->addWidget(new QLabel(QStringLiteral("по"), this), 2, 3);
    period->addWidget(edtDateTo, 2, 4);
    root->addLayout(period);

    auto *title = new QHBoxLayout;
    cbRename = new QCheckBox(QStringLiteral("Изменить название отчета: Расписание "), this);
    edtTitle = new QLineEdit(this);
    // The title can be typed only while cbRename is ticked; cbRenameClick switches this.
    edtTitle->setEnabled(false);
    title->addWidget(cbRename);
    title->addWidget(edtTitle, 1);
    root->addLayout(title);

    auto *signs = new QHBoxLayout;
    auto *boss = new QFormLayout;
    cbBoss = new QCheckBox(QStringLiteral("Утверждено"), this);
    boss->addRow(cbBoss);
    edtBossFio = new TqdmButtonEdit(this);
    edtBossFio->setReadOnly(true);
    boss->addRow(QStringLiteral("ФИО"), edtBossFio);
    edtBossPos = new QLineEdit(this);
    boss->addRow(QStringLiteral("Должность"), edtBossPos);
    edtBossDateApprove = new QDateEdit(this);
    edtBossDateApprove->setCalendarPopup(true);
    boss->addRow(QStringLiteral("Дата утверждения"), edtBossDateApprove);
    signs->addLayout(boss);
    auto *sign = new QFormLayout;
    cbSign = new QCheckBox(QStringLiteral("Составлено"), this);
    sign->addRow(cbSign);
    edtSignFIO = new TqdmButtonEdit(this);
    edtSignFIO->setReadOnly(true);
    sign->addRow(QStringLiteral("ФИО"), edtSignFIO);
    edtSignPos = new TqdmButtonEdit(this);
    edtSignPos->setReadOnly(true);
    sign->addRow(QStringLiteral("Должность"), edtSignPos);
    edtSignDateApprove = new QDateEdit(this);
    edtSignDateApprove->setCalendarPopup(true);
    sign->addRow(QStringLiteral("Дата составления"), edtSignDateApprove);
    signs->addLayout(sign);
    root->addLayout(signs);

    chkShortName = new QCheckBox(QStringLiteral("Использовать краткое наименование дисциплины"), this);
    // Both boxes start ticked and hidden. runGroupDialog shows them only for a course print with a
    // course number, and otherwise their ticked state is what the caller gets back.
    chkShortName->setChecked(true);
    chkShortName->setVisible(false);
    root->addWidget(chkShortName);
    chkRepeatTitle = new QCheckBox(QStringLiteral("Повторять заголовки на новой странице"), this);
    chkRepeatTitle->setChecked(true);
    chkRepeatTitle->setVisible(false);
    root->addWidget(chkRepeatTitle);

    auto *bottom = new QHBoxLayout;
    lbExtra = new QLabel(this);
    cbExtra = new QComboBox(this);
    bottom->addWidget(lbExtra);
    bottom->addWidget(cbExtra);
    bottom->addStretch();
    btPrint = new QPushButton(QStringLiteral("Печать"), this);
    btPrint->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(btPrint);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);

    // Handlers are attached last, when every widget they touch exists.
    cxcbxSchoolYears->Properties()->setOnChange([this](QObject *) { SchoolYearChange(); });
    TrimestrEdit->Properties()->setOnChange([this](QObject *) { TermChange(); });
    cxCbxFacult->Properties()->setOnChange([this](QObject *) { FacultyChange(); });
    cxCbxMonth->Properties()->setOnChange([this](QObject *) { RebuildTitle(); });
    cbWeeks->Properties()->setOnChange([this](QObject *) { RebuildTitle(); });
    // Switching radio buttons fires toggled twice, once for the button going off and once for the
    // one going on. Reacting to "on" alone rebuilds the title once.
    for (QRadioButton *rb : {rbMonth, rbWeeks, rbDateToDate})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RebuildTitle();
        });
    connect(edtDateFrom, &QDateEdit::dateChanged, this, [this] { RebuildTitle(); });
    connect(edtDateTo, &QDateEdit::dateChanged, this, [this] { RebuildTitle(); });
    // clicked, unlike toggled, is not sent when code changes the box, so only the user's own click
    // switches between the typed and the built title.
    connect(cbRename, &QCheckBox::clicked, this, [this] { cbRenameClick(); });
    connect(clbGroup, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { clbGroupClickCheck(item); });
    edtBossFio->setOnButtonClick([this](QObject *) { edtBossFioButtonClick(); });
    edtSignFIO->setOnButtonClick([this](QObject *) { edtSignFIOButtonClick(); });
    edtSignPos->setOnButtonClick([this](QObject *) { edtSignPosButtonClick(); });
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Proposes the approving signer: the person with the lowest mid among those holding the post in
// the "position" option. With no such person the key is 0. Both signing dates start as today.
void TxpPrintGroupScheduleForm::presetBoss()
{
    const int post = GetOption(QStringLiteral("position"), QStringLiteral("0")).toInt();
    const int boss = groupDialogInt(xp::format(
        QStringLiteral("select mid from xp_personal_file where \"Position\" = %d order by mid limit 1"), {post}));
    edtBossFio->setKeyValue(boss);
    edtBossFio->setText(GetSignerFIO(boss));
    // The one-row values list makes the option name 'GOU_Name' || 1, that is GOU_Name1, and the
    // left join still yields a row when that option does not exist.
    const QString genitive = xp::sqlText(QStringLiteral(
        "select convert_from(o.value, 'UTF8') from (values (1, 'Родительный')) c(id, name) "
        "left join options o on o.name = 'GOU_Name' || c.id"));
    // Trimming drops the trailing space of the prefix when the name comes back empty.
    edtBossPos->setText((QStringLiteral("Начальник ") + genitive).trimmed());
    edtBossDateApprove->setDate(xp::today());
    edtSignDateApprove->setDate(xp::today());
}

// Sets which groups FillGroups ticks. It must run before the lists are filled, because GroupList
// is pasted into an "in (...)" condition there and must hold a valid SQL list by then. Parts that
// are not integers are dropped: "12, x,7" keeps 12 and 7.
void TxpPrintGroupScheduleForm::SetPresetGroups(const QString &GroupIds)
{
    // The list goes into SQL: only integers pass.
    QList<int> ids;
    for (const QString &part : GroupIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    GroupList = IntArrayToCsvOrZero(ids);
}

// First fill of all lists. The preset fields (SchoolYear, Faculty, Term, Month, Week, Course,
// EducationLevel) and GroupList must be set before this call, since they are read here and in the
// methods it calls.
void TxpPrintGroupScheduleForm::FillYearsAndFaculties()
{
    {
        // Both combos are held together: a faculty or year event at this point would query groups
        // while the other combo is not yet filled.
        TGroupDialogEventsHold years(cxcbxSchoolYears), faculties(cxCbxFacult);
        xpDataModule()->FillComboFromSQL(cxcbxSchoolYears,
                                         QStringLiteral("select xp_key, Name from school_year order by BegDate;"), false,
                                         false);
        if (SchoolYear > 0)
            groupDialogSelect(cxcbxSchoolYears, SchoolYear);
        xpDataModule()->FillComboFromSQL(cxCbxFacult,
                                         QStringLiteral("select idfaculty, faculty from faculty order by faculty;"), true,
                                         false);
        groupDialogSelect(cxCbxFacult, Faculty);
    }
    // The holds have ended, but their events were suppressed, so the cascade to terms, groups and
    // months is started by hand.
    SchoolYearChange();
    {
        TGroupDialogEventsHold weeks(cbWeeks);
        FillWeekCombo(cbWeeks, groupDialogKey(cxcbxSchoolYears));
        // A preset week outside the list leaves the last begun week chosen.
        const int begun = cbWeeks->currentIndex();
        if (Week > 0 && !SelectComboByKey(cbWeeks, Week))
            cbWeeks->setCurrentIndex(begun);
    }
    // Both dates are set without their signals, so the default period of the last month does not
    // cause two title rebuilds.
    const QSignalBlocker from(edtDateFrom), to(edtDateTo);
    edtDateFrom->setDate(xp::today().addMonths(-1));
    edtDateTo->setDate(xp::today());
}

// Refills what depends on the year. Without a usable year (empty list or key 0) the terms and
// groups keep their content, but the months and the title are still brought up to date.
void TxpPrintGroupScheduleForm::SchoolYearChange()
{
    if (cxcbxSchoolYears->count() > 0 && GetSelectedKeyStr(cxcbxSchoolYears) != QLatin1String("0")) {
        {
            // The terms' own change event is held during the fill, which is why TermChange is
            // called explicitly below.
            TGroupDialogEventsHold terms(TrimestrEdit);
            xpDataModule()->FillComboFromSQL(
                TrimestrEdit,
                xp::format(QStringLiteral("select trmid, title || ' (' || coalesce(term_begin, '') || ' - ' || "
                                          "coalesce(term_end, '') || ')' from terms where year = %d order by "
                                          "to_date(term_begin, 'dd.mm.yyyy'), trmid"),
                           {groupDialogKey(cxcbxSchoolYears)}),
                false, false);
            // The preset Term is tried on each change of year; a year that does not contain it
            // gets its first term.
            groupDialogSelect(TrimestrEdit, Term);
        }
        // Group names and courses are stored per school year, so the group list has to follow the
        // year as well.
        FillGroups();
    }
    TermChange();
    RebuildTitle();
}

// Offers only the calendar months the chosen term touches, in the order they occur in the term. A
// term key of 0 leaves the month list unchanged.
void TxpPrintGroupScheduleForm::TermChange()
{
    const int term = groupDialogKey(TrimestrEdit);
    if (term != 0) {
        TGroupDialogEventsHold months(cxCbxMonth);
        // A term may run over New Year. From 01.09 to 31.01 gives b = 9 and e = 1, so b > e and
        // months 9 to 12 and 1 match. Sorting counts a month below b as n + 12, so January becomes
        // 13 and follows December. From 01.02 to 30.06 the plain range 2 to 6 applies.
        xpDataModule()->FillComboFromSQL(
            cxCbxMonth,
            xp::format(QStringLiteral(
                           "select m.n, m.name from (values (1, 'январь'), (2, 'февраль'), (3, 'март'), (4, 'апрель'), "
                           "(5, 'май'), (6, 'июнь'), (7, 'июль'), (8, 'август'), (9, 'сентябрь'), (10, 'октябрь'), "
                           "(11, 'ноябрь'), (12, 'декабрь')) m(n, name) join (select "
                           "extract(month from to_date(term_begin, 'dd.mm.yyyy'))::integer as b, "
                           "extract(month from to_date(term_end, 'dd.mm.yyyy'))::integer as e from terms where trmid = %d) t "
                           "on (t.b < t.e and m.n between t.b and t.e) or (t.b > t.e and (m.n >= t.b or m.n <= t.e)) "
                           "order by case when m.n < t.b then m.n + 12 else m.n end"),
                       {term}),
            Month == 0, false);
        // Month is the caller's preset, not the user's last choice: with a preset it is tried
        // after every refill, without one the first row is chosen.
        if (Month != 0)
            SelectComboByKey(cxCbxMonth, Month);
        else if (cxCbxMonth->count() > 0)
            cxCbxMonth->setCurrentIndex(0);
    }
    RebuildTitle();
}

void TxpPrintGroupScheduleForm::FacultyChange()
{
    FillGroups();
}

// Rebuilds the group list for the current year, faculty, education level and course. Ticks come
// from GroupList each time, so ticks the user made by hand are lost on a refill.
void TxpPrintGroupScheduleForm::FillGroups()
{
    QString condition;
    const int faculty = groupDialogKey(cxCbxFacult);
    // A group's own faculty counts first; when it is 0 or null, the faculty of its cathedra is
    // used. The left join in the query keeps groups that have no cathedra.
    if (faculty > 0)
        condition += xp::format(
            QStringLiteral(" and coalesce(nullif(g.idfaculty, 0), c.faculty) = %d"), {faculty});
    // EducationLevel and Course are fixed by the caller and have no widget here; 0 means no
    // restriction.
    if (EducationLevel > 0)
        condition += xp::format(QStringLiteral(" and g.ideducationlevel = %d"), {EducationLevel});
    if (Course > 0)
        condition += xp::format(QStringLiteral(" and h.year = %d"), {Course});
    // The inner join on group_history takes the group's name and course as they were in the chosen
    // year, so a group without an entry for that year is not listed. Placeholders are numbered
    // because the text mixes lists, numbers and the ready condition.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.gid, h.name, g.gid in (%0:s) as selected from groupname g "
                       "left join cathedras c on c.idcathedra = g.idcathedra "
                       "join group_history h on h.gid = g.gid and h.school_year = %1:d "
                       "where g.cid = -1%2:s order by h.name, g.gid"),
        {GroupList, groupDialogKey(cxcbxSchoolYears), condition}));
    // Filling the list fires itemChanged for its items. Until "Все" is inserted, row 0 is an
    // ordinary group, and without this flag clbGroupClickCheck would copy its tick to the other
    // rows.
    m_fillingGroups = true;
    clbGroup->clear();
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(QStringLiteral("name"))->AsString(), clbGroup);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, q->FieldByName(QStringLiteral("gid"))->AsInteger());
        item->setCheckState(q->FieldByName(QStringLiteral("selected"))->AsBoolean() ? Qt::Checked : Qt::Unchecked);
    }
    // The "Все" item is created without a parent and then inserted at the top, since passing the
    // list would append it. CheckedGroups and clbGroupClickCheck rely on it being row 0.
    auto *all = new QListWidgetItem(QStringLiteral("Все"));
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    all->setData(Qt::UserRole, 0);
    all->setCheckState(Qt::Unchecked);
    clbGroup->insertItem(0, all);
    m_fillingGroups = false;
    RebuildTitle();
}

// Copies the state of the "Все" row to all groups below it, both when it is ticked and when it is
// cleared. Changes to other rows have no effect on the rest of the list.
void TxpPrintGroupScheduleForm::clbGroupClickCheck(QListWidgetItem *Item)
{
    if (m_fillingGroups || !Item || clbGroup->row(Item) != 0)
        return;
    // Each setCheckState below fires itemChanged again; the flag makes those nested calls return
    // at once.
    m_fillingGroups = true;
    for (int i = 1; i < clbGroup->count(); ++i)
        clbGroup->item(i)->setCheckState(Item->checkState());
    m_fillingGroups = false;
}

// Returns the ticked group ids as "12, 15". The result is empty when "Все" is ticked, so the
// caller gets no list of ids in that case; it is also empty when no row is ticked.
QString TxpPrintGroupScheduleForm::CheckedGroups() const
{
    if (clbGroup->count() > 0 && clbGroup->item(0)->checkState() == Qt::Checked)
        return QString();
    QStringList ids;
    // Starts at 1 because row 0 is "Все", whose id is 0 and not a group.
    for (int i = 1; i < clbGroup->count(); ++i)
        if (clbGroup->item(i)->checkState() == Qt::Checked)
            ids << QString::number(clbGroup->item(i)->data(Qt::UserRole).toInt());
    return ids.join(QStringLiteral(", "));
}

// Entry point for every change of a choice: it leaves the title alone while the user is editing
// it.
void TxpPrintGroupScheduleForm::RebuildTitle()
{
    if (!cbRename->isChecked())
        BuildTitle();
}

// Composes the title from the course, the faculty and the period. Course 2, no faculty, the month
// "март" and a year named "2024/2025" give "учебных занятий с курсантами 2-го курса на март
// 2024/2025".
void TxpPrintGroupScheduleForm::BuildTitle()
{
    if (!TitleAllowed)
        return;
    QString title = QStringLiteral("учебных занятий с курсантами ");
    if (Course > 0)
        title += QString::number(Course) + QStringLiteral("-го курса ");
    const int faculty = groupDialogKey(cxCbxFacult);
    if (faculty > 0) {
        // The short name is preferred, with the full one used when it is empty or null. The word
        // "факультет" is cut out in any letter case, because its genitive form is appended after
        // the name; simplified() removes the spaces left by the cut.
        QString name = xp::sqlText(xp::format(
            QStringLiteral("select coalesce(nullif(\"ShortName\", ''), faculty) from faculty where idfaculty = %d"),
            {faculty}));
        name.remove(QStringLiteral("факультет"), Qt::CaseInsensitive);
        title += name.simplified() + QStringLiteral(" факультета ");
    }
    const QString year = cxcbxSchoolYears->currentText();
    if (rbMonth->isChecked() && groupDialogKey(cxCbxMonth) > 0)
        title += QStringLiteral("на ") + cxCbxMonth->currentText() + u' ' + year;
    else if (rbWeeks->isChecked() && groupDialogKey(cbWeeks) > 0)
        title += QStringLiteral("на ") + cbWeeks->currentText() + u' ' + year;
    else if (rbDateToDate->isChecked())
        title += QStringLiteral("на период с ") + edtDateFrom->date().toString(QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral(" по ") + edtDateTo->date().toString(QStringLiteral("dd.MM.yyyy"));
    else
        title += QStringLiteral("на ") +
                 xp::sqlText(xp::format(QStringLiteral("select title from terms where trmid=%d"), {groupDialogKey(TrimestrEdit)}));
    edtTitle->setText(title);
}

// Unticking discards the typed text and builds the title anew; ticking keeps the built title as
// the starting point for editing.
void TxpPrintGroupScheduleForm::cbRenameClick()
{
    if (!cbRename->isChecked())
        BuildTitle();
    edtTitle->setEnabled(cbRename->isChecked());
}

void TxpPrintGroupScheduleForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Only the first show builds the title, so showing the dialog again does not overwrite a title
    // the user has typed.
    if (!TitleAllowed) {
        TitleAllowed = true;
        BuildTitle();
    }
}

void TxpPrintGroupScheduleForm::edtBossFioButtonClick()
{
    const int person = SelectSignerPerson(false, 0);
    edtBossFio->setKeyValue(person);
    edtBossFio->setText(GetSignerFIO(person));
}

// Picks the person who compiled the schedule, passing the current position's key to the picker,
// and then brings the position in line with that person's personal file.
void TxpPrintGroupScheduleForm::edtSignFIOButtonClick()
{
    const int person = SelectSignerPerson(false, edtSignPos->KeyValue());
    if (person != 0) {
        const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QStringLiteral("select p.pid, p.name from positions p join xp_personal_file pf on pf.\"Position\" = p.pid "
                           "join people pe on pe.mid = pf.mid where pe.mid = %d limit 1"),
            {person}));
        // When the person has no position on file, the position already shown stays.
        if (!q->Eof()) {
            edtSignPos->setKeyValue(q->FieldByName(QStringLiteral("pid"))->AsInteger());
            edtSignPos->setText(q->FieldByName(QStringLiteral("name"))->AsString());
        }
    }
    edtSignFIO->setKeyValue(person);
    edtSignFIO->setText(GetSignerFIO(person));
}

// Picks the compiler's position. With no person chosen yet, the position decides the person;
// otherwise the chosen person is passed to the picker and stays as is.
void TxpPrintGroupScheduleForm::edtSignPosButtonClick()
{
    int person = edtSignFIO->KeyValue();
    int post = 0;
    if (person == 0) {
        post = SelectSignerPosition(false, 0);
        // Takes the holder with the lowest mid. If nobody holds the post, person stays 0 and the
        // position is still entered below.
        if (post != 0)
            person = groupDialogInt(xp::format(
                QStringLiteral("select mid from xp_personal_file where \"Position\" = %d order by mid limit 1"), {post}));
    } else {
        post = SelectSignerPosition(false, person);
    }
    edtSignPos->setKeyValue(post);
    edtSignPos->setText(GetSignerPosition(post));
    edtSignFIO->setKeyValue(person);
    edtSignFIO->setText(GetSignerFIO(person));
}

// Stores the signers for the report and closes the dialog as accepted. Without a chosen term
// nothing happens and the dialog stays open.
void TxpPrintGroupScheduleForm::btPrintClick()
{
    if (groupDialogKey(TrimestrEdit) == 0)
        return;
    // The table is created anew even when neither signer box is ticked, so rows of an earlier
    // print never remain. A temporary table is visible only to the database session that made it,
    // so whatever reads it must use the same connection.
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmp_sign; CREATE TEMPORARY TABLE tmp_sign(sort integer, mid "
                                 "integer, fio varchar, position varchar, app_date date);");
    const QString insert = QStringLiteral("INSERT INTO tmp_sign VALUES(%d, %d, %s, %s, %s);");
    // The first column fixes the order: 0 for the approving signer, 1 for the compiler. Names and
    // positions pass through SqlStringLiteral because they are pasted into the statement and may
    // contain quotes.
    if (cbBoss->isChecked())
        sql += xp::format(insert, {0, edtBossFio->KeyValue(), SqlStringLiteral(edtBossFio->Text()),
                                   SqlStringLiteral(edtBossPos->text()), SqlDateLiteral(edtBossDateApprove->date())});
    if (cbSign->isChecked())
        sql += xp::format(insert, {1, edtSignFIO->KeyValue(), SqlStringLiteral(edtSignFIO->Text()),
                                   SqlStringLiteral(edtSignPos->Text()), SqlDateLiteral(edtSignDateApprove->date())});
    xpDataModule()->ExecuteSQL(sql);
    accept();
}

namespace {

// Runs the dialog for both public functions. SchoolYear, Month, Faculty, Week and GroupIds are
// presets on entry; Term and ExtraIndex are output only. If the dialog is not accepted, none of
// the references are changed. With ByCourse the two pointers must not be null.
bool runGroupDialog(bool ByCourse, const QString &ExtraLabel, const QStringList &ExtraItems, int EducationLevel,
                    int Course, int &SchoolYear, int &Term, int &Month, int &Faculty, int &ExtraIndex, int &Week,
                    QString &GroupIds, QString &Title, QDate &DateFrom, QDate &DateTo, bool *RepeatTitles,
                    bool *ShortNames)
{
    TxpPrintGroupScheduleForm f;
    f.setWindowTitle(ByCourse && Course >= 1 ? QStringLiteral("Печать по курсу") : QStringLiteral("Печать по группе"));
    f.SchoolYear = SchoolYear;
    f.Faculty = Faculty;
    f.EducationLevel = EducationLevel;
    f.Course = Course;
    f.Month = Month;
    f.Week = Week;
    f.lbExtra->setVisible(!ExtraItems.isEmpty());
    f.cbExtra->setVisible(!ExtraItems.isEmpty());
    f.lbExtra->setText(ExtraLabel);
    f.cbExtra->addItems(ExtraItems);
    // Without extra items the index is -1, and that value is returned in ExtraIndex.
    f.cbExtra->setCurrentIndex(ExtraItems.isEmpty() ? -1 : 0);
    f.edtTitle->setText(Title);
    f.SetPresetGroups(GroupIds);
    // The term is derived from the preset week: the highest trmid among the terms containing it. A
    // week found in no term gives 0, and the term list then normally starts at its first row.
    f.Term = groupDialogInt(
        QStringLiteral("select max(trmid) as trmid from term_weeks where week_id = ") + QString::number(Week));
    // Must follow the assignments above, which it reads to choose the initial rows and filter the
    // groups.
    f.FillYearsAndFaculties();
    f.BuildTitle();
    if (ByCourse) {
        f.chkShortName->setVisible(Course >= 1);
        f.chkRepeatTitle->setVisible(Course >= 1);
    }
    if (f.exec() != QDialog::Accepted)
        return false;
    if (ByCourse) {
        *RepeatTitles = f.chkRepeatTitle->isChecked();
        *ShortNames = f.chkShortName->isChecked();
    }
    SchoolYear = groupDialogKey(f.cxcbxSchoolYears);
    Faculty = groupDialogKey(f.cxCbxFacult);
    Term = groupDialogKey(f.TrimestrEdit);
    ExtraIndex = f.cbExtra->currentIndex();
    DateFrom = f.edtDateFrom->date();
    DateTo = f.edtDateTo->date();
    // Month and Week tell the caller which kind of period was chosen: a month sets Week to 0, a
    // week sets Month to 0. A date range sets both to 0 for the course print and both to -1 for
    // the group print. DateFrom and DateTo are returned in every case.
    if (f.rbMonth->isChecked()) {
        Month = groupDialogKey(f.cxCbxMonth);
        Week = 0;
    } else if (f.rbWeeks->isChecked()) {
        Month = 0;
        Week = groupDialogKey(f.cbWeeks);
    } else {
        Month = ByCourse ? 0 : -1;
        Week = ByCourse ? 0 : -1;
    }
    Title = f.edtTitle->text();
    GroupIds = f.CheckedGroups();
    return true;
}

} // namespace

// Group variant: false means cancelled. The null pointers are allowed because the runner writes
// through them only for the course print.
bool PrintGroupScheduleByGroup(const QString &ExtraLabel, const QStringList &ExtraItems, int EducationLevel, int Course,
                               int &SchoolYear, int &Term, int &Month, int &Faculty, int &ExtraIndex, int &Week,
                               QString &GroupIds, QString &Title, QDate &DateFrom, QDate &DateTo)
{
    return runGroupDialog(false, ExtraLabel, ExtraItems, EducationLevel, Course, SchoolYear, Term, Month, Faculty,
                          ExtraIndex, Week, GroupIds, Title, DateFrom, DateTo, nullptr, nullptr);
}

// Course variant: also returns whether titles repeat on new pages and whether short discipline
// names are used. With Course below 1 those boxes are not shown and both come back true.
bool PrintGroupScheduleByCourse(const QString &ExtraLabel, const QStringList &ExtraItems, int EducationLevel,
                                int Course, int &SchoolYear, int &Term, int &Month, int &Faculty, int &ExtraIndex,
                                int &Week, QString &GroupIds, QString &Title, QDate &DateFrom, QDate &DateTo,
                                bool &RepeatTitles, bool &ShortNames)
{
    return runGroupDialog(true, ExtraLabel, ExtraItems, EducationLevel, Course, SchoolYear, Term, Month, Faculty,
                          ExtraIndex, Week, GroupIds, Title, DateFrom, DateTo, &RepeatTitles, &ShortNames);
}
