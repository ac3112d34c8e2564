/*
 * Shows which final controls a group's curriculum sets in a chosen term and creates the missing
 * sheets. The filters form a chain, school year, term, study year, group, discipline, in which a
 * change reloads the levels below it. Refresh makes sure the year has weeks, builds the plan into
 * a temporary table and copies that into FRows, whose objects the grid nodes point to. A row
 * without a sheet opens a dialog, and its answers go to CreateCertSheet, which writes everything
 * in one transaction before the plan is rebuilt. The combos stay the source of the term and group
 * throughout, so the methods read them again at each step.
 */
#include "xpMultyCertCreateFormUnit.h"

#include "Clock.h"
#include "Exception.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpCertCreateFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The grid's columns in the order of the row's texts.
enum PlanColumn { pcCourse, pcType, pcNumber, pcDate, pcPeriod, pcTeachers, pcCount };

// Returns a CASE expression over the alias cd, which the surrounding query must define. Key is
// pasted in as SQL text. Depending on Names the branches yield the quoted control name or its
// numeric type, so the two calls in BuildCertPlan always pick matching branches.
QString planTypeCase(const QString &Key, bool Names)
{
    // The first array holding the term decides the control.
    const char *const arrays[] = {"fin_test_work", "fin_test", "fin_test_with_grade", "fin_exam"};
    // The three arrays run in parallel, so an entry added to one needs its partner in the others
    // and a new loop bound. The order is also the priority: a term listed in both fin_test and
    // fin_exam gives 49, because index 1 is tested before index 3.
    const char16_t *const names[] = {u"Защита КР", u"Зачёт", u"Зачёт с оценкой", u"Экзамен"};
    const int types[] = {104, 49, 74, 54};
    QString out = QStringLiteral("CASE");
    for (int i = 0; i < 4; ++i)
        out += xp::format(QStringLiteral(" WHEN %0:s = ANY(cd.%1:s) THEN %2:s"),
                          {Key, QString::fromLatin1(arrays[i]),
                           Names ? SqlStringLiteral(QString::fromUtf16(names[i])) : QString::number(types[i])});
    // Without an ELSE the result is NULL for a discipline that has no control in the term.
    // BuildCertPlan depends on this to recognise and drop such rows.
    return out + QStringLiteral(" END");
}

} // namespace

// The base is told to defer its creation step, and FinishCreate follows buildUi so that the
// widgets exist by then.
TxpMultyCertCreateForm::TxpMultyCertCreateForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// FRows is destroyed as soon as this body ends, while the grid is a child widget that lives until
// the base class deletes it. Clearing the grid here keeps its nodes from outliving the rows they
// refer to.
TxpMultyCertCreateForm::~TxpMultyCertCreateForm()
{
    // The grid's nodes point into the rows.
    if (Grid)
        Grid->Clear();
}

void TxpMultyCertCreateForm::buildUi()
{
    setObjectName(QStringLiteral("xpMultyCertCreateForm"));
    UnitName = QStringLiteral("xpMultyCertCreateFormUnit");
    setWindowTitle(QStringLiteral("Формирование ведомостей"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    // Each call appends a label and its combo to the filter row, so the order of the calls below
    // is the order on screen.
    auto combo = [this, filters](const QString &Caption, const char *Name, int Width) {
        auto *label = new QLabel(Caption, ClientArea());
        auto *box = new TcxComboBox(ClientArea());
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(Width);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box);
        return box;
    };
    cxSchoolyear = combo(QStringLiteral("Учебный год"), "cxSchoolyear", 110);
    cxSemester = combo(QStringLiteral("Семестр"), "cxSemester", 170);
    cxKurs = combo(QStringLiteral("Курс"), "cxKurs", 80);
    cxGroup = combo(QStringLiteral("Группа"), "cxGroup", 120);
    cxCourse = combo(QStringLiteral("Дисциплина"), "cxCourse", 180);
    // Discipline titles can be long. This policy sizes the combo by the minimum length set on the
    // next line and not by its longest item, which keeps the filter row from being stretched.
    cxCourse->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cxCourse->setMinimumContentsLength(18);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    // Inside a dialog an auto-default button reacts to Enter; switching that off keeps a key press
    // in a filter from starting a reload.
    RefreshButton->setAutoDefault(false);
    filters->addWidget(RefreshButton);
    filters->addStretch(1);
    root->addLayout(filters);

    Grid = new TcxTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    // The entries stand in PlanColumn order. LoadPlanGrid fills cells by index, so a column moved
    // here has to move in the enum and in its texts array as well.
    const struct
    {
        const char16_t *caption;
        int width;
    } columns[pcCount] = {{u"Дисциплина", 300}, {u"Вид аттестации", 130}, {u"Номер", 80},
                          {u"Дата", 90},        {u"Период", 70},          {u"Преподаватели", 260}};
    for (const auto &c : columns) {
        TcxTreeListColumn *column = Grid->CreateColumn();
        column->Caption()->setText(QString::fromUtf16(c.caption));
        column->setWidth(c.width);
    }
    Grid->ApplyBands(0);
    root->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CallCertFormButton = new QPushButton(QStringLiteral("Сформировать ведомость"), ClientArea());
    CallCertFormButton->setObjectName(QStringLiteral("CallCertFormButton"));
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setProperty("cancel", true);
    for (QPushButton *b : {CallCertFormButton, CloseButton}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    // Connected after the controls are built, and for the first four filters only. The discipline
    // combo has no handler, because nothing below depends on it: a new choice there takes effect
    // when the plan is next built.
    connect(cxSchoolyear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxSchoolyearcxComboBoxPropertiesChange"), [this] { cxSchoolyearcxComboBoxPropertiesChange(); });
    });
    connect(cxSemester, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxSemetercxComboBoxPropertiesChange"), [this] { cxSemetercxComboBoxPropertiesChange(); });
    });
    connect(cxKurs, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxKurscxComboBoxPropertiesChange"), [this] { cxKurscxComboBoxPropertiesChange(); });
    });
    connect(cxGroup, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxGroupcxComboBoxPropertiesChange"), [this] { cxGroupcxComboBoxPropertiesChange(); });
    });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(CallCertFormButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CallCertFormButtonClick"), [this] { CallCertFormButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    resize(1100, 600);
}

// Asks for 0 as the fallback key. The methods below treat 0 as "no restriction" for the study year
// and the discipline.
qint32 TxpMultyCertCreateForm::SelectedKey(TcxComboBox *Combo) const
{
    return qint32(GetSelectedKey(Combo, 0));
}

// Gives nullptr for an index outside the list. The row stays owned by FRows, so the pointer is
// good only until the next LoadPlanGrid.
TCertPlanRow *TxpMultyCertCreateForm::Row(int Index) const
{
    return Index >= 0 && Index < RowCount() ? FRows[size_t(Index)].get() : nullptr;
}

// Relies on LoadPlanGrid having stored a TCertPlanRow pointer in each node; the cast has no check
// of its own, so no other kind of data may be put there.
TCertPlanRow *TxpMultyCertCreateForm::NodeRow(TcxTreeListNode *Node) const
{
    return Node ? static_cast<TCertPlanRow *>(Node->Data()) : nullptr;
}

void TxpMultyCertCreateForm::FormShow()
{
    TxpForm::FormShow();
    InitFilters();
}

// The signal is blocked while the years are filled and LoadTerms is called by hand. That loads the
// chain once, and it also works when the current index ends up unchanged and Qt would emit
// nothing.
void TxpMultyCertCreateForm::InitFilters()
{
    {
        const QSignalBlocker block(cxSchoolyear);
        FillAllSchoolYearsCombo(cxSchoolyear, false, true);
    }
    LoadTerms();
}

void TxpMultyCertCreateForm::cxSchoolyearcxComboBoxPropertiesChange()
{
    LoadTerms();
}

void TxpMultyCertCreateForm::cxSemetercxComboBoxPropertiesChange()
{
    LoadStudyYears();
}

void TxpMultyCertCreateForm::cxKurscxComboBoxPropertiesChange()
{
    LoadGroups();
}

void TxpMultyCertCreateForm::cxGroupcxComboBoxPropertiesChange()
{
    LoadDisciplines();
}

void TxpMultyCertCreateForm::LoadTerms()
{
    {
        const QSignalBlocker block(cxSemester);
        cxSemester->clear();
        // The order matters beyond display, since BuildCertPlan takes the item's index as the
        // term's position in the year. The dates are kept as text, so they are converted before
        // sorting: as plain text "01.02.2025" would come before "01.09.2024" and swap the two
        // terms.
        dataModule().FillComboFromSQL(
            cxSemester,
            xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %0:d ORDER BY to_date(term_begin, "
                                      "'dd.mm.yyyy'), trmid"),
                       {SelectedKey(cxSchoolyear)}),
            false, false);
        // The first term is taken and no earlier choice is restored, because term keys belong to
        // one school year. An empty list gets -1.
        cxSemester->setCurrentIndex(cxSemester->count() > 0 ? 0 : -1);
    }
    LoadStudyYears();
}

void TxpMultyCertCreateForm::LoadStudyYears()
{
    // Read before the combo is cleared, or the key would be lost. The list of study years doesn't
    // depend on the term, so a choice of year 3 survives a change of term.
    const qint32 kept = SelectedKey(cxKurs);
    {
        const QSignalBlocker block(cxKurs);
        cxKurs->clear();
        dataModule().FillComboFromSQL(cxKurs, QStringLiteral("SELECT number, name FROM educationyears ORDER BY number"), true,
                                      false);
        // A key that is no longer in the list falls back to the first item, and an empty list to
        // no selection. LoadGroups and LoadDisciplines follow the same rule.
        if (!SelectComboByKey(cxKurs, kept))
            cxKurs->setCurrentIndex(cxKurs->count() > 0 ? 0 : -1);
    }
    LoadGroups();
}

void TxpMultyCertCreateForm::LoadGroups()
{
    const qint32 kept = SelectedKey(cxGroup);
    // With no particular study year chosen the list can mix groups of several years, so the title
    // carries the year, as in "A-1 (2)". With one chosen, the query filters by it and the plain
    // name is enough. ORDER BY 2 sorts by the title in both forms.
    const qint32 kurs = SelectedKey(cxKurs);
    {
        const QSignalBlocker block(cxGroup);
        cxGroup->clear();
        const QString sql =
            kurs <= 0
                ? xp::format(QStringLiteral("SELECT DISTINCT gid, name || ' (' || kurs || ')' AS title FROM vw_group_terms "
                                            "WHERE trmid = %0:d ORDER BY 2"),
                             {SelectedKey(cxSemester)})
                : xp::format(QStringLiteral("SELECT DISTINCT gid, name AS title FROM vw_group_terms WHERE trmid = %0:d AND kurs "
                                            "= %1:d ORDER BY 2"),
                             {SelectedKey(cxSemester), kurs});
        dataModule().FillComboFromSQL(cxGroup, sql, false, false);
        if (!SelectComboByKey(cxGroup, kept))
            cxGroup->setCurrentIndex(cxGroup->count() > 0 ? 0 : -1);
    }
    LoadDisciplines();
}

// The text is embedded as a subquery by LoadDisciplines and BuildCertPlan, so it must keep its
// four column names and have no closing semicolon. A discipline found in two curricula gives two
// rows, as idcurriculum is part of the DISTINCT. The discipline group set in the demands wins over
// the course's own when it is not 0, and the course must also belong to it. With 15 in the
// demands, a course in groups {12,15} is kept, while one that has just 12 is dropped. A demand
// value of 0 falls back to the course's 12.
QString TxpMultyCertCreateForm::DisciplinesSql(qint32 Gid) const
{
    // The disciplines of the group's curriculum outside the attestation
    // blocks, with the curriculum they come from.
    return xp::format(
        QStringLiteral(
            "SELECT DISTINCT c.cid, coalesce(mc.name, c.title) AS course_title, c.title AS sort_title, cu.idcurriculum \r\n"
            "FROM groupname g \r\nJOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
            "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\nJOIN qualif_demands qd ON qd.mpid = mp.mpid \r\n"
            "JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id \r\n"
            "JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid \r\n"
            "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id \r\nJOIN courses c ON c.cid = qdd.cid \r\n"
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "JOIN discipline_groups dg ON dg.dis_group_id = CASE WHEN coalesce(qdd.dis_group_id, 0) <> 0 THEN qdd.dis_group_id "
            "ELSE c.dis_group_id END AND (dg.dis_group_id = ANY(c.dis_group_ids) OR dg.dis_group_id = c.dis_group_id) \r\n"
            "JOIN discipline_cycles dcy ON dcy.dis_cycle_id = dg.dis_cycle_id \r\n"
            "JOIN discipline_blocks db ON db.id = dcy.block \r\n"
            "WHERE g.gid = %0:d AND coalesce(db.block_type, 0) = 0"),
        {Gid});
}

void TxpMultyCertCreateForm::LoadDisciplines()
{
    const qint32 kept = SelectedKey(cxCourse);
    const QSignalBlocker block(cxCourse);
    cxCourse->clear();
    // The inner DISTINCT leaves idcurriculum out, so a discipline shared by two curricula is
    // listed once. sort_title has to stay in that inner list for the outer ORDER BY to reach it,
    // while the combo receives just the key and the title.
    dataModule().FillComboFromSQL(
        cxCourse,
        QStringLiteral("SELECT x.cid, x.course_title FROM (SELECT DISTINCT d.cid, d.course_title, d.sort_title FROM (")
            + DisciplinesSql(SelectedKey(cxGroup)) + QStringLiteral(") d) x ORDER BY x.sort_title, x.cid"),
        true, false);
    if (!SelectComboByKey(cxCourse, kept))
        cxCourse->setCurrentIndex(cxCourse->count() > 0 ? 0 : -1);
}

void TxpMultyCertCreateForm::RefreshButtonClick()
{
    // Comes before the plan is shown because CreateCertSheet later looks up the week containing
    // the sheet's date and gives up without one.
    EnsureWeeks();
    LoadPlanGrid();
}

void TxpMultyCertCreateForm::EnsureWeeks()
{
    const qint32 year = SelectedKey(cxSchoolyear);
    // Counts weeks tied to the year through its terms. Generation runs only on a count of zero, so
    // a year that already has even one such week is left as it is.
    const int weeks = xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM qdm_weeks w JOIN term_weeks tw ON tw.week_id = "
                                                           "w.week_id JOIN terms t ON t.trmid = tw.trmid WHERE t.year = %0:d"),
                                            {year}));
    if (weeks == 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("select generate_weeks(%d, %s)"),
                                           {year, SqlStringLiteral(QStringLiteral("TRUE"))}));
}

// A year chosen in the filter wins. Otherwise the year is looked up for the selected group in the
// selected term, which is the case when groups of all study years are listed.
qint32 TxpMultyCertCreateForm::PlanStudyYear() const
{
    const qint32 kurs = SelectedKey(cxKurs);
    if (kurs > 0)
        return kurs;
    return xp::sqlInt(xp::format(QStringLiteral("SELECT kurs FROM vw_group_terms WHERE gid = %0:d AND trmid = %1:d LIMIT 1"),
                                 {SelectedKey(cxGroup), SelectedKey(cxSemester)}));
}

// Fills tmp_course_cert for the current filters and leaves it for LoadPlanGrid to read. Nothing is
// shown or stored permanently here.
void TxpMultyCertCreateForm::BuildCertPlan()
{
    const qint32 gid = SelectedKey(cxGroup);
    const qint32 term = SelectedKey(cxSemester);
    // Turns study year and term position into a running semester number, two to a year. Year 3
    // with the second term (index 1) gives 2 * 2 + 1 + 1 = 6; year 1 with the first gives 1. An
    // empty term combo has index -1, which is raised to 0.
    const int semester = 2 * (PlanStudyYear() - 1) + std::max(0, cxSemester->currentIndex()) + 1;
    // The curriculum arrays are searched for the key of the semester in termslist and not for its
    // number, so the number has to be translated first.
    const qint32 tlid = xp::sqlInt(xp::format(QStringLiteral("SELECT tlid FROM termslist  WHERE number::int = %0:d"), {semester}));
    QDate begin;
    QDate end;
    std::unique_ptr<TqdmQuery> t = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT to_date(term_begin, 'dd.mm.yyyy') AS b, to_date(term_end, 'dd.mm.yyyy') AS e FROM terms "
                                  "WHERE trmid = %0:d"),
                   {term}));
    if (t && !t->Eof()) {
        begin = xp::fieldDate(*t, "b");
        end = xp::fieldDate(*t, "e");
    }
    const qint32 course = SelectedKey(cxCourse);
    const QString key = QString::number(tlid);
    // jcid ends up in one of three states. NULL means the discipline has no control in this
    // semester, and the closing DELETE removes it. 0 means a control without a sheet, which may be
    // created. A value from 1 up is the earliest sheet, by date and then jcid, that meets the
    // lateral subquery's conditions. WITH ORDINALITY keeps the teachers' names in the order of the
    // key array. A course key of 0 makes the WHERE read "0 <= 0" and lets each discipline through.
    const QString script = xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_course_cert; \r\n"
            "CREATE TEMPORARY TABLE tmp_course_cert AS \r\n"
            "SELECT x.cid, x.course_title, x.type_id, x.type_name, \r\n"
            "  CASE WHEN x.type_id IS NULL THEN NULL ELSE coalesce(sh.jcid, 0) END AS jcid, \r\n"
            "  sh.jnumber, sh.certdate, sh.lid, sh.period_name, sh.teacher_mid, sh.teachers \r\n"
            "FROM (SELECT d.cid, d.course_title, %0:s AS type_id, %1:s::varchar(50) AS type_name \r\n"
            "      FROM (%2:s) d \r\n"
            "      LEFT JOIN curriculum_detail cd ON cd.idcurriculum = d.idcurriculum AND cd.cid = d.cid \r\n"
            "        AND (%3:d = ANY(cd.fin_test_work) OR %3:d = ANY(cd.fin_test) OR %3:d = ANY(cd.fin_test_with_grade) \r\n"
            "             OR %3:d = ANY(cd.fin_exam))) x \r\n"
            "LEFT JOIN LATERAL (SELECT jc.jcid, jc.jnumber, jc.certdate, p.lid, p.short_name AS period_name, p.starttime, \r\n"
            "         array_to_string(s.teacher_mid, ',') AS teacher_mid, \r\n"
            "         (SELECT string_agg(xp_f_get_mid_fio(m.mid, 1), ', ' ORDER BY m.n) \r\n"
            "            FROM unnest(s.teacher_mid) WITH ORDINALITY m(mid, n)) AS teachers \r\n"
            "    FROM journalcertification jc \r\n"
            "    JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule \r\n"
            "    LEFT JOIN qdm_weeks w ON w.week_id = jc.f_qdm_weeks \r\n"
            "    LEFT JOIN periods p ON p.lid = s.period \r\n"
            "   WHERE jc.cid = x.cid AND jc.root_jcid IS NULL AND jc.certdate BETWEEN %4:s AND %5:s \r\n"
            "     AND s.pair_type_id = x.type_id \r\n"
            "   ORDER BY jc.certdate, jc.jcid LIMIT 1) sh ON true \r\n"
            "WHERE %6:d <= 0 OR x.cid = %6:d \r\n"
            "ORDER BY x.type_id, sh.starttime, x.cid; \r\n"
            "DELETE FROM tmp_course_cert WHERE jcid IS NULL; "),
        {planTypeCase(key, false), planTypeCase(key, true), DisciplinesSql(gid), tlid, SqlDateLiteral(begin),
         SqlDateLiteral(end), course});
    // A temporary table is visible only to the database session that made it, so LoadPlanGrid has
    // to read it over the same connection. The leading DROP lets the script run again in that
    // session.
    dataModule().ExecuteSQL(script);
}

void TxpMultyCertCreateForm::LoadPlanGrid()
{
    BuildCertPlan();
    const qint32 gid = SelectedKey(cxGroup);
    const QString group = cxGroup->currentText();
    // The table has no order of its own, so the rows are sorted again here, by type and then
    // title.
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_course_cert ORDER BY type_id, course_title; "));
    Grid->BeginUpdate();
    // The nodes go before the rows, since each node holds a raw pointer to one. In the opposite
    // order the grid would for a moment refer to freed objects.
    Grid->Clear();
    FRows.clear();
    for (; q && !q->Eof(); q->Next()) {
        auto row = std::make_unique<TCertPlanRow>();
        row->jcid = xp::fieldInt(*q, "jcid");
        row->cid = xp::fieldInt(*q, "cid");
        row->gid = gid;
        row->type_id = xp::fieldInt(*q, "type_id");
        row->certdate = xp::fieldDate(*q, "certdate");
        row->lid = xp::fieldInt(*q, "lid");
        row->jnumber = xp::fieldText(*q, "jnumber");
        // A control without a sheet has no date; its cell stays empty.
        row->date_text = row->certdate.isValid() ? QLocale().toString(row->certdate, QLocale::ShortFormat) : QString();
        row->teacher_mid = xp::fieldText(*q, "teacher_mid");
        row->course_title = xp::fieldText(*q, "course_title");
        row->group_name = group;
        row->type_name = xp::fieldText(*q, "type_name");
        row->period_name = xp::fieldText(*q, "period_name");
        row->teachers = xp::fieldText(*q, "teachers");
        TcxTreeListNode *node = Grid->Add();
        // The pointer stays valid after the move into FRows below: moving a unique_ptr hands over
        // ownership but leaves the object where it is, and so does a later growth of the vector.
        node->setData(row.get());
        const QString texts[pcCount] = {row->course_title, row->type_name,   row->jnumber,
                                        row->date_text,    row->period_name, row->teachers};
        for (int c = 0; c < pcCount; ++c)
            node->setValue(c, texts[c]);
        FRows.push_back(std::move(row));
    }
    Grid->EndUpdate();
}

void TxpMultyCertCreateForm::CallCertFormButtonClick()
{
    CreateSheetForFocusedRow();
}

void TxpMultyCertCreateForm::GridDblClick()
{
    CreateSheetForFocusedRow();
}

void TxpMultyCertCreateForm::CloseButtonClick()
{
    close();
}

// Shared by the button and the double click. It creates a sheet only for a row whose jcid is 0;
// with no focused node it does nothing.
void TxpMultyCertCreateForm::CreateSheetForFocusedRow()
{
    TCertPlanRow *row = NodeRow(Grid->GetFocusedNode());
    if (!row)
        return;
    if (row->jcid >= 1) {
        ShowInformation(QStringLiteral("Ведомость уже создана"));
        return;
    }
    auto dialog = std::make_unique<TxpCertCreateForm>(this);
    dialog->Cid = row->cid;
    dialog->Gid = row->gid;
    dialog->TypeId = row->type_id;
    dialog->Trmid = SelectedKey(cxSemester);
    dialog->CourseTitle = row->course_title;
    dialog->GroupName = row->group_name;
    dialog->TypeName = row->type_name;
    // Runs after the dialog's inputs are set and before it is shown, so a callback sees the filled
    // fields and can still change them.
    if (OnCertFormCreated)
        OnCertFormCreated(dialog.get());
    // Any other result leaves both the row and the database untouched.
    if (dialog->ShowModal() != mrOk)
        return;
    row->certdate = dialog->Date;
    row->date_text = QLocale().toString(dialog->Date, QLocale::ShortFormat);
    row->lid = dialog->Lid;
    row->jnumber = dialog->JNumber;
    CreateCertSheet(row->cid, row->gid, dialog->Lid, row->type_id, dialog->Date, dialog->TeacherKeys, dialog->JNumber);
    // Fetches the new sheet's key from the database. It also destroys all rows, so the local row
    // pointer dangles from here on and must not be used after this call.
    LoadPlanGrid();
}

void TxpMultyCertCreateForm::CreateCertSheet(qint32 Cid, qint32 Gid, qint32 Lid, qint32 TypeId, const QDate &Date,
                                             const QString &TeacherKeys, const QString &Number)
{
    TxpDataModule &dm = dataModule();
    const QString day = SqlDateLiteral(Date);
    qint32 week = 0;
    qint32 variant = 0;
    // The week provides two values for the inserts: its key for the sheet and its sh_var_id for
    // the lesson. If several weeks contain the date, the one that starts first is taken.
    std::unique_ptr<TqdmQuery> w = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT week_id, sh_var_id FROM qdm_weeks WHERE %0:s BETWEEN wstart_date AND wend_date ORDER BY "
                       "wstart_date, week_id LIMIT 1"),
        {day}));
    // Thrown before the try block, so this message leaves the method as an exception and no insert
    // has been attempted.
    if (!w || w->Eof())
        throw Exception(QStringLiteral("Не найдена неделя расписания, содержащая дату ")
                        + Date.toString(QStringLiteral("dd.MM.yyyy")));
    week = xp::fieldInt(*w, "week_id");
    variant = xp::fieldInt(*w, "sh_var_id");

    // The keys go into SQL as integers only.
    QList<int> teachers;
    for (const QString &k : ParseKeyList(TeacherKeys, u','))
        teachers << k.toInt();
    // The first key becomes the teacher recorded with the grades: "12,7" gives 12, an empty list
    // gives 0.
    const qint32 firstTeacher = teachers.isEmpty() ? 0 : teachers.first();
    QStringList keyTexts;
    for (int k : teachers)
        keyTexts << QString::number(k);
    // IN () is not valid in PostgreSQL, so an empty list is replaced by a single 0.
    const QString keyList = keyTexts.isEmpty() ? QStringLiteral("0") : keyTexts.join(u',');
    const qint32 term = SelectedKey(cxSemester);
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // A failure inside the block ends in a message and goes no further. The caller then reloads
    // the plan, which replaces the values it had already put into the row.
    try {
        // Lesson, sheet, members and admissions go in together or not at all.
        TxpTransaction tx(dm, TxpTransaction::Upper());
        // The lesson comes first because the sheet stores its key. Qt counts the days from 1 for
        // Monday to 7 for Sunday, and that number is written as day_of_week.
        const qint32 sheid = xp::sqlInt(xp::format(
            QStringLiteral("INSERT INTO qdm_schedule (title, cid, gid, xp_part, teacher_mid, sh_var_id, period, day_of_week, "
                           "pair_type_id, is_webinar) VALUES (%0:s, %1:d, %2:d, 1, %3:s, %4:d, %5:d, %6:d, %7:d, 0) "
                           "RETURNING sheid"),
            {SqlStringLiteral(QString()), Cid, Gid, IntArrayToSqlArray(teachers), variant, Lid, Date.dayOfWeek(), TypeId}));
        // certdate is the day chosen in the dialog, whencreate is today. The returned key is
        // needed for the member rows.
        const qint32 jcid = xp::sqlInt(xp::format(
            QStringLiteral("INSERT INTO journalcertification (cid, certdate, gid, whocreate, whencreate, closed, "
                           "f_qdm_schedule, f_qdm_weeks, jnumber, retake, template_zez) VALUES (%0:d, %1:s, %2:d, %3:d, %4:s, 0, "
                           "%5:d, %6:d, %7:s, 0, 1) RETURNING jcid"),
            {Cid, day, Gid, user, SqlDateLiteral(xp::today()), sheid, week, SqlStringLiteral(Number)}));
        // The members are the teachers. Selecting them from people skips a key that has no person
        // instead of writing it.
        dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid) SELECT %0:d, p.mid FROM "
                                                "people p WHERE p.mid IN (%1:s); "),
                                 {jcid, keyList}));
        // The function call has to stay first, as the two statements after it take the learners
        // from groupuser_period. The UPDATE handles those who already have a row with trmtid 11
        // for this discipline and term, and the INSERT adds one for the others. If learner 1 has a
        // row and learner 2 has none, the first is updated and the second inserted; NOT EXISTS
        // prevents a second row for learner 1.
        dm.ExecuteSQL(
            xp::format(QStringLiteral("SELECT xp_fill_groupuser_period(%0:s, %0:s, %1:d); "), {day, Gid})
            + xp::format(QStringLiteral("\r\nUPDATE term_grades SET grade = 'True' WHERE trmtid = 11 AND cid = %0:d AND trmid = "
                                        "%1:d AND mid IN (SELECT mid FROM groupuser_period); "
                                        "\r\nINSERT INTO term_grades (mid, cid, trmid, trmtid, grade, mid_teacher, \"date\", jcid, "
                                        "retake) SELECT DISTINCT g.mid, %0:d, %1:d, 11, 'True', %2:d, %3:s::date, 0, 0 FROM "
                                        "groupuser_period g WHERE NOT EXISTS (SELECT 1 FROM term_grades t WHERE t.mid = g.mid "
                                        "AND t.cid = %0:d AND t.trmid = %1:d AND t.trmtid = 11); "),
                         {Cid, term, firstTeacher, day}));
        tx.Commit();
    } catch (const std::exception &) {
        // The transaction has been rolled back on its way out.
        ShowInformation(QStringLiteral("Не удалось создать ведомость"));
    }
}
