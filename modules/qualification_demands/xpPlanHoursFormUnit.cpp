/*
 * Shows curriculum hours per course year and group faculty in a grid and opens a monthly editor
 * for the focused row. InitFilters fills the year and faculty combos, then FillPlans narrows the
 * curriculum combo by both. RefreshButtonClick turns the three chosen keys into one query, where
 * key 0 switches a filter off, and stores each row's keys in hidden columns. BtnEditHoursClick
 * reads those keys back, runs the editor and, after a save, queries that row's undistributed hours
 * again through ProblemSQL, which the grid query also embeds.
 */
#include "xpPlanHoursFormUnit.h"

#include "HoursEditFormUnit.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The hours of a study_by_terms row of a curriculum c: credit units times
// the curriculum's hours per unit (36 when not set).
const char *const PlanHoursValue = "case sbt.tt_type when 't' then sbt.trim_time when 'i' then sbt.trim_time * "
                                   "coalesce(c.intensity_unit_hrs, 36) else 0 end";

// The curricula linked to groups of school year %1 (0: any) of faculty %2
// (0: any) whose specialty has a qualification demand.
QString planHoursLinkedCurricula(qint32 Year, qint32 Faculty)
{
    // A group reaches its curricula through its study year (syid), and its faculty falls back to
    // that of its cathedra when its own is null. With Year 0 the history test becomes "0 = 0 or
    // ...", which accepts any history row but still drops a group that has none. The same
    // curriculum can come out several times, so use the text inside "in (...)", where repeats do
    // no harm, and not as a join.
    return QStringLiteral("select s2c.idcurriculum from groupname g join studyyears2curriculum s2c on s2c.syid = g.syid "
                          "join qualif_demands qd on qd.mpid = g.f_militaryprofession "
                          "left join cathedras ca on ca.idcathedra = g.idcathedra "
                          "where exists (select 1 from group_history h where h.gid = g.gid and (%1 = 0 or h.school_year = %1)) "
                          "and (%2 = 0 or coalesce(g.idfaculty, ca.faculty) = %2)")
        .arg(Year)
        .arg(Faculty);
}

// The grid creates the column and the caller just keeps the pointer. Cells are later addressed by
// the column's ItemIndex, so the order of creation may change without touching the code that fills
// rows.
TcxTreeListColumn *planHoursColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, const char *Type, int Width,
                                   bool Visible = true)
{
    TcxTreeListColumn *c = Grid->CreateColumn();
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    c->setWidth(Width);
    c->setVisible(Visible);
    return c;
}

} // namespace

// The deferred tag lets buildUi create the widgets before FinishCreate completes the creation.
TxpPlanHoursForm::TxpPlanHoursForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpPlanHoursForm::buildUi()
{
    setObjectName(QStringLiteral("xpPlanHoursForm"));
    setWindowTitle(QStringLiteral("Распределение часов по курсам"));
    resize(900, 560);
    auto *root = new QVBoxLayout(ClientArea());
    auto *title = new QLabel(QStringLiteral("РАСЧЕТЫ часов по курсам"), ClientArea());
    root->addWidget(title);
    auto *top = new QHBoxLayout;
    // Captures locals by reference, so it may be called only inside buildUi. The order of the
    // calls is the order of the filters on screen.
    const auto filter = [&](const QString &Caption, const char *Name) {
        top->addWidget(new QLabel(Caption, ClientArea()));
        auto *c = new QComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        top->addWidget(c, 1);
        return c;
    };
    cbYear = filter(QStringLiteral("Учебный год"), "cbYear");
    cbFaculty = filter(QStringLiteral("Факультет"), "cbFaculty");
    cbPlan = filter(QStringLiteral("Учебный план"), "cbPlan");
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    // In a dialog Qt lets an autoDefault button answer the Enter key; switching it off keeps Enter
    // from starting the query.
    RefreshButton->setAutoDefault(false);
    top->addWidget(RefreshButton);
    root->addLayout(top);
    HoursGrid = new TcxTreeList(ClientArea());
    HoursGrid->setObjectName(QStringLiteral("HoursGrid"));
    KursCol = planHoursColumn(HoursGrid, "KursCol", QStringLiteral("Курс"), "String", 80);
    FacultyCol = planHoursColumn(HoursGrid, "FacultyCol", QStringLiteral("Факультет"), "String", 180);
    CurriculumCol = planHoursColumn(HoursGrid, "CurriculumCol", QStringLiteral("УП"), "String", 280);
    GrpCntCol = planHoursColumn(HoursGrid, "GrpCntCol", QStringLiteral("Кол. групп"), "Integer", 80);
    HoursCol = planHoursColumn(HoursGrid, "HoursCol", QStringLiteral("Всего часов"), "Integer", 90);
    FreeHoursCol = planHoursColumn(HoursGrid, "FreeHoursCol", QStringLiteral("Нераспределено"), "Integer", 110);
    // The three hidden columns carry the keys of a row, which BtnEditHoursClick needs because the
    // visible cells hold only names.
    idKursCol = planHoursColumn(HoursGrid, "idKursCol", QString(), "Integer", 10, false);
    idFacultyCol = planHoursColumn(HoursGrid, "idFacultyCol", QString(), "Integer", 10, false);
    idCurriculumCol = planHoursColumn(HoursGrid, "idCurriculumCol", QString(), "Integer", 10, false);
    HoursGrid->ApplyBands(0);
    root->addWidget(HoursGrid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnEditHours = new QPushButton(QStringLiteral("Изменить"), ClientArea());
    btnEditHours->setObjectName(QStringLiteral("btnEditHours"));
    btnEditHours->setAutoDefault(false);
    // Stays disabled until a refresh leaves a focused row.
    btnEditHours->setEnabled(false);
    bottom->addWidget(btnEditHours);
    root->addLayout(bottom);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(btnEditHours, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("BtnEditHoursClick"), [this] { BtnEditHoursClick(); }); });
    // A double click does not depend on the button being enabled, so BtnEditHoursClick checks for
    // a focused row itself.
    HoursGrid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("BtnEditHoursClick"), [this] { BtnEditHoursClick(); }); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why InitFilters has to call FillPlans itself.
    connect(cbYear, &QComboBox::activated, this, [this] { FillPlans(); });
    connect(cbFaculty, &QComboBox::activated, this, [this] { FillPlans(); });
}

void TxpPlanHoursForm::InitFilters()
{
    FillDivisionsComboBox(cbFaculty, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          xpApp().ShowHidenDivisions);
    cbFaculty->setCurrentIndex(0);
    // Sorted by start date descending, so index 0 below preselects the year that begins last.
    dataModule().FillComboFromSQL(cbYear, QStringLiteral("SELECT xp_key,Name FROM school_year WHERE main is null ORDER BY BegDate DESC"),
                                  false, false);
    // With no school years nothing is selected. FillPlans reads the selection, so both combos must
    // be set before it is called.
    cbYear->setCurrentIndex(cbYear->count() > 0 ? 0 : -1);
    FillPlans();
}

void TxpPlanHoursForm::FillPlans()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 faculty = qint32(GetSelectedKey(cbFaculty, 0));
    // Offers only curricula that have at least one term row without a cathedra, since the grid and
    // ProblemSQL count just those rows. A curriculum outside this list would give no lines.
    dataModule().FillComboFromSQL(
        cbPlan,
        QStringLiteral("SELECT c.idcurriculum,c.cname FROM curriculum c where c.idcurriculum in (%1) and c.idcurriculum in "
                       "(select cd.idcurriculum from curriculum_detail cd join study_by_terms sbt on sbt.id_curr_detail = "
                       "cd.id_curr_detail and sbt.cathedra is null join educationyears ey on ey.eyid = sbt.eyid) order by c.cname")
            .arg(planHoursLinkedCurricula(year, faculty)),
        true, false);
    // The list has just been rebuilt, so the plan chosen before is dropped in favour of the first
    // entry.
    cbPlan->setCurrentIndex(0);
}

// The arguments are pasted in as SQL text, so each may be a number or a column of an enclosing
// query. A term's parity comes from the digits of its number, else from its sorting, else 1: "3
// сем" gives 3, an odd term. Differences are taken per discipline and term before summing, so an
// excess never offsets a shortage. An odd term of 2 units at 36 hours is 72; with 60 planned it
// adds 12. An even term of 20 hours with 25 planned adds 5, total 17. No term rows give 0.
QString TxpPlanHoursForm::ProblemSQL(const QString &SchoolYear, const QString &Curriculum, const QString &Kurs)
{
    // Odd terms take months 8 to 12, even ones 1 to 7.
    return QStringLiteral("(select coalesce(sum(abs(d.hrs - coalesce((select sum(m.value) from month_theme_plan m where "
                          "m.idcurriculum = %2 and m.school_year = %1 and m.cid = d.cid and m.eyid = d.eyid and "
                          "(case when d.odd then m.month between 8 and 12 else m.month between 1 and 7 end)), 0))), 0) "
                          "from (select cd.cid, sbt.eyid, tl.tlid, coalesce(nullif(regexp_replace(tl.\"number\", '\\D', '', 'g'), '')::int, "
                          "tl.sorting, 1) % 2 = 1 as odd, sum(%4) as hrs from curriculum_detail cd join curriculum c on "
                          "c.idcurriculum = cd.idcurriculum join study_by_terms sbt on sbt.id_curr_detail = cd.id_curr_detail "
                          "and sbt.cathedra is null and sbt.trim_time > 0 join educationyears ey on ey.eyid = sbt.eyid and "
                          "ey.number = %3 join termslist tl on tl.tlid = sbt.tlid where cd.idcurriculum = %2 "
                          "group by cd.cid, sbt.eyid, tl.tlid) d)")
        .arg(SchoolYear, Curriculum, Kurs, QString::fromLatin1(PlanHoursValue));
}

void TxpPlanHoursForm::RefreshButtonClick()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 faculty = qint32(GetSelectedKey(cbFaculty, 0));
    const qint32 plan = qint32(GetSelectedKey(cbPlan, 0));
    HoursGrid->Clear();
    // Part t sums hours per curriculum and course year; fg counts distinct groups per curriculum,
    // course year and faculty, only where the group's specialty matches the curriculum's own
    // demand. The left join yields one line per faculty and repeats the hours on each: 120 hours
    // with 3 groups in one faculty and 2 in another give two lines of 120. A course year without
    // groups stays with count 0 when no faculty is chosen, and drops out when one is. Chained arg
    // calls fill the lowest marker left, so their order must follow %1 to %6.
    const QString sql =
        QStringLiteral(
            "with t as (select ey.number as kurs, ey.name as kursname, c.idcurriculum, c.cname, c.q_demand_id, sum(%4) as hourstotal "
            "from curriculum c join curriculum_detail cd on cd.idcurriculum = c.idcurriculum join study_by_terms sbt on "
            "sbt.id_curr_detail = cd.id_curr_detail and sbt.cathedra is null join educationyears ey on ey.eyid = sbt.eyid "
            "where (%2 = 0 or c.idcurriculum = %2) and c.idcurriculum in (%5) group by ey.number, ey.name, c.idcurriculum, "
            "c.cname, c.q_demand_id), "
            "fg as (select s2c.idcurriculum, h.year, coalesce(g.idfaculty, ca.faculty) as idfaculty, count(distinct g.gid) as cnt "
            "from groupname g join studyyears2curriculum s2c on s2c.syid = g.syid join group_history h on h.gid = g.gid and "
            "(%1 = 0 or h.school_year = %1) join curriculum c2 on c2.idcurriculum = s2c.idcurriculum join qualif_demands qd on "
            "qd.q_demand_id = c2.q_demand_id and qd.mpid = g.f_militaryprofession left join cathedras ca on ca.idcathedra = "
            "g.idcathedra group by s2c.idcurriculum, h.year, coalesce(g.idfaculty, ca.faculty)) "
            "select t.kurs, t.kursname, t.idcurriculum, t.cname, fg.idfaculty, f.faculty, coalesce(fg.cnt, 0) as cntgrp, "
            "round(t.hourstotal)::integer as hourstotal, %6::integer as problem from t left join fg on fg.idcurriculum = "
            "t.idcurriculum and fg.year = t.kurs left join faculty f on f.idfaculty = fg.idfaculty "
            "where (%3 = 0 or fg.idfaculty = %3) order by t.cname, t.kurs, f.faculty")
            .arg(year)
            .arg(plan)
            .arg(faculty)
            .arg(QString::fromLatin1(PlanHoursValue), planHoursLinkedCurricula(year, faculty),
                 ProblemSQL(QString::number(year), QStringLiteral("t.idcurriculum"), QStringLiteral("t.kurs")));
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = HoursGrid->Add();
        n->setValue(KursCol->ItemIndex(), q->FieldByName(u"kursname")->AsString());
        n->setValue(FacultyCol->ItemIndex(), q->FieldByName(u"faculty")->AsString());
        n->setValue(CurriculumCol->ItemIndex(), q->FieldByName(u"cname")->AsString());
        n->setValue(GrpCntCol->ItemIndex(), q->FieldByName(u"cntgrp")->AsInteger());
        n->setValue(HoursCol->ItemIndex(), q->FieldByName(u"hourstotal")->AsInteger());
        n->setValue(FreeHoursCol->ItemIndex(), q->FieldByName(u"problem")->AsInteger());
        // The number is stored beside the displayed name because ProblemSQL matches the course
        // year by ey.number.
        n->setValue(idKursCol->ItemIndex(), q->FieldByName(u"kurs")->AsInteger());
        n->setValue(idFacultyCol->ItemIndex(), q->FieldByName(u"idfaculty")->AsInteger());
        n->setValue(idCurriculumCol->ItemIndex(), q->FieldByName(u"idcurriculum")->AsInteger());
    }
    HoursGrid->FullRefresh();
    // Focusing the first line when nothing has focus makes the edit button usable right after a
    // refresh.
    if (!HoursGrid->GetFocusedNode() && HoursGrid->GetFirstNode())
        HoursGrid->SetFocusedNode(HoursGrid->GetFirstNode());
    btnEditHours->setEnabled(HoursGrid->GetFocusedNode() != nullptr);
}

void TxpPlanHoursForm::BtnEditHoursClick()
{
    TcxTreeListNode *n = HoursGrid->GetFocusedNode();
    if (!n)
        return;
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 plan = n->getValue(idCurriculumCol->ItemIndex()).toInt();
    const int kurs = n->getValue(idKursCol->ItemIndex()).toInt();
    const qint32 faculty = n->getValue(idFacultyCol->ItemIndex()).toInt();
    bool saved = false;
    // A replacement editor must return true only after saving, because the result decides whether
    // the row is queried again.
    if (OpenMonthlyEditor) {
        saved = OpenMonthlyEditor(year, plan, kurs, faculty);
    } else {
        // The form is passed as owner, yet the unique_ptr deletes the editor at the end of this
        // block. The four keys have to be set before LoadData.
        const std::unique_ptr<THoursEditForm> editor = std::make_unique<THoursEditForm>(this);
        editor->SchoolYear = year;
        editor->Curriculum = plan;
        editor->Kurs = kurs;
        editor->Faculty = faculty;
        editor->LoadData();
        saved = editor->ShowModal() == mrOk;
    }
    if (!saved)
        return;
    // Only the focused row is updated, which spares the full query and keeps the user's place in
    // the grid. Here ProblemSQL gets literal keys, where the grid query gives it columns of t.
    QString value;
    dataModule().GetStringFromSQL(value, QStringLiteral("select ") +
                                             ProblemSQL(QString::number(year), QString::number(plan), QString::number(kurs)));
    n->setValue(FreeHoursCol->ItemIndex(), value.toInt());
    n->UpdateCell(FreeHoursCol);
}
