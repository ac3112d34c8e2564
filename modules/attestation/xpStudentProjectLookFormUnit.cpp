/*
 * Lists student projects behind five filter combos that depend on each other: a school year
 * decides the terms, a term the groups, and a group both the learners and the courses. Refills run
 * with the combo's signals blocked, so each handler calls the next step itself instead of waiting
 * for a change signal. Showing the form selects a year first and runs the whole chain before the
 * base continues. The combos hold the shared state: GetSQL reads their keys whenever the list is
 * queried, and EditFormCreated hands four of them to the record form.
 */
#include "xpStudentProjectLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "TUniversalFilters.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Refills a combo through a filler, keeping the chosen key when the new
// list has it.
template <class Fill> void refillKeeping(QComboBox *Combo, Fill &&Filler)
{
    // The key has to be read before clear() drops the selection. -1 stands for "nothing was
    // selected", which keeps it apart from key 0, the "Все" entry, so a chosen "Все" survives a
    // refill as well.
    const qint64 previous = Combo->currentIndex() >= 0 ? GetSelectedKey(Combo, 0) : -1;
    // Clearing and adding items would emit currentIndexChanged and start the dependent refills on
    // a half-filled list. The blocker lasts until the function returns, so the final selection is
    // silent too and the caller must run the next step of the chain itself.
    const QSignalBlocker block(Combo);
    Combo->clear();
    Filler();
    // With 7 chosen before, a new list of 3, 7, 9 keeps 7, while a list of 3, 9 falls back to its
    // first item, 3. An empty list leaves no selection (-1).
    if (previous < 0 || !SelectComboByKey(Combo, previous))
        Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
}

} // namespace

void RefillKeepingKey(QComboBox *Combo, const QString &SQL, bool WithAll)
{
    refillKeeping(Combo, [&] { dataModule().FillComboFromSQL(Combo, SQL, WithAll, false); });
}

// Works in two queries: the first reduces the group to one qualification demand, the second
// collects the courses of that demand. If demands 12 and 15 both fit the group, the ordering with
// LIMIT 1 takes 12. If none fits, coalesce yields 0 and the second query simply looks for demand
// 0.
void FillStudentProjectCourses(QComboBox *Combo, qint32 GroupId, bool WithAll)
{
    // The first demand of the group's profession with a curriculum of the
    // group's intake year.
    const qint32 demand = qint32(xp::sqlInt(xp::format(
        QStringLiteral("SELECT coalesce((SELECT qd.q_demand_id FROM groupname g \r\n"
                       "  JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession \r\n"
                       "  JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id \r\n"
                       "  JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid \r\n"
                       " WHERE g.gid = %d ORDER BY qd.q_demand_id LIMIT 1), 0)"),
        {GroupId})));
    // The UNIONs merge three sources, the last of them an array column unfolded by unnest, so a
    // course named in several of them still appears once. %0:d refers to the first argument each
    // time, which is why one value fills three places.
    RefillKeepingKey(Combo,
                     xp::format(QStringLiteral("SELECT c.cid, c.title FROM courses c WHERE c.cid IN ( \r\n"
                                               "  SELECT cid FROM q_demand_disciplines WHERE q_demand_id = %0:d \r\n"
                                               "  UNION SELECT cid FROM q_demand_practice WHERE q_demand_id = %0:d \r\n"
                                               "  UNION SELECT unnest(att_disciplines) FROM q_gos_attestat WHERE q_demand_id = %0:d) \r\n"
                                               "GROUP BY c.cid ORDER BY c.title"),
                                {demand}),
                     WithAll);
}

// The deferred tag splits construction in two: the base is set up first, then buildUi creates the
// combos, and FinishLookCreate comes last so that whatever it starts finds them in place. Swapping
// the two calls would expose null combo pointers.
TxpStudentProjectLookForm::TxpStudentProjectLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpStudentProjectLookForm::~TxpStudentProjectLookForm() = default;

void TxpStudentProjectLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpStudentProjectLookForm"));
    UnitName = QStringLiteral("xpStudentProjectLookFormUnit");
    setWindowTitle(QStringLiteral("Работы/проекты обучающегося"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *rows = new QVBoxLayout(top);
    rows->setContentsMargins(8, 4, 8, 4);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);
    const auto combo = [top](QBoxLayout *Row, const QString &Caption, const char *Name, int Width) {
        return xp::record_form::RowCombo(top, Row, Caption, Name, Width);
    };
    cbSchoolYear = combo(first, QStringLiteral("Учебный год"), "cbSchoolYear", 150);
    cbTerms = combo(first, QStringLiteral("Учебный период"), "cbTerms", 260);
    cbGroups = combo(first, QStringLiteral("Группа"), "cbGroups", 160);
    first->addStretch(1);
    cbStudents = combo(second, QStringLiteral("Обучающийся"), "cbStudents", 260);
    cbCourses = combo(second, QStringLiteral("Дисциплина"), "cbCourses", 300);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    second->addWidget(RefreshButton);
    second->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    // Only the year, term and group combos are wired, since other lists depend on them. Picking a
    // learner or a course starts nothing here; the choice takes effect when GetSQL next reads the
    // combos, for instance through the refresh button.
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(cbSchoolYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbSchoolYearcxComboBoxPropertiesChange"), [this] { cbSchoolYearcxComboBoxPropertiesChange(); });
    });
    connect(cbTerms, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbTermscxComboBoxPropertiesChange"), [this] { cbTermscxComboBoxPropertiesChange(); });
    });
    connect(cbGroups, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbGroupscxComboBoxPropertiesChange"), [this] { cbGroupscxComboBoxPropertiesChange(); });
    });
}

void TxpStudentProjectLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("xp_student_project"));
    SetKeyField(QStringLiteral("xp_key"));
    AutoRefresh = true;
}

void TxpStudentProjectLookForm::FormShow()
{
    CloneButton->setVisible(false);
    TxpLookForm::FormShow();
}

void TxpStudentProjectLookForm::OnDoShow()
{
    {
        // The blocker lives only in this inner block. The year is filled and selected silently,
        // then the chain below runs exactly once by an explicit call, even if the selected index
        // did not change. Unlike the other combos, the year does not keep its earlier choice: each
        // show starts from the current school year, or from the first item if that year is not
        // listed.
        const QSignalBlocker block(cbSchoolYear);
        cbSchoolYear->clear();
        UniversalFilters()->FillSchoolYears(TFillTarget(cbSchoolYear));
        if (!SelectComboByKey(cbSchoolYear, UniversalFilters()->CurrentSchoolYear()))
            cbSchoolYear->setCurrentIndex(cbSchoolYear->count() > 0 ? 0 : -1);
    }
    cbSchoolYearcxComboBoxPropertiesChange();
    TxpLookForm::OnDoShow();
}

void TxpStudentProjectLookForm::cbSchoolYearcxComboBoxPropertiesChange()
{
    const qint32 year = qint32(GetSelectedKey(cbSchoolYear, 0));
    // The term combo is refilled silently, so the term handler has to be called afterwards, or
    // groups, courses and learners would still belong to the previous year.
    refillKeeping(cbTerms, [&] { UniversalFilters()->FillTerms(TFillTarget(cbTerms), year); });
    cbTermscxComboBoxPropertiesChange();
}

void TxpStudentProjectLookForm::cbTermscxComboBoxPropertiesChange()
{
    FillProjectGroups();
    cbGroupscxComboBoxPropertiesChange();
}

// Last step of the chain. Courses and learners both depend on the group but not on each other, so
// their order does not matter.
void TxpStudentProjectLookForm::cbGroupscxComboBoxPropertiesChange()
{
    FillProjectCourses();
    FillProjectStudents();
}

void TxpStudentProjectLookForm::FillProjectGroups()
{
    // The view may give a group several rows for one term; grouping folds them into one item.
    // There is no "Все" entry here, so a group is preselected whenever the term has any.
    RefillKeepingKey(cbGroups,
                     xp::format(QStringLiteral("SELECT gid, name FROM vw_group_terms WHERE trmid = %d GROUP BY gid, name "
                                               "ORDER BY name"),
                                {qint32(GetSelectedKey(cbTerms, 0))}),
                     false);
}

void TxpStudentProjectLookForm::FillProjectCourses()
{
    FillStudentProjectCourses(cbCourses, qint32(GetSelectedKey(cbGroups, 0)), true);
}

void TxpStudentProjectLookForm::FillProjectStudents()
{
    // concat_ws skips null name parts but not empty ones, so the outer trim removes the space an
    // empty patronymic would leave at the end. ORDER BY 2 sorts by the assembled name, and
    // DISTINCT keeps a learner with repeated group rows to one item.
    RefillKeepingKey(cbStudents,
                     xp::format(QStringLiteral("SELECT DISTINCT gu.mid, trim(concat_ws(' ', trim(p.lastname), trim(p.firstname), "
                                               "trim(p.patronymic))) AS fio \r\n"
                                               "FROM groupuser gu JOIN students s ON s.mid = gu.mid JOIN people p ON p.mid = gu.mid \r\n"
                                               "WHERE gu.gid = %d ORDER BY 2"),
                                {qint32(GetSelectedKey(cbGroups, 0))}),
                     true);
}

void TxpStudentProjectLookForm::RefreshButtonClick()
{
    Refresh();
}

// Group, learner and course share one pattern: key 0 makes "%n:d = 0" true and switches that
// filter off. The term has no such escape, so a term must match for anything to be listed. A
// project belongs to a term if either its issue or its due date falls inside it: for a term from
// 01.09 to 31.12, work issued on 20.12 and due on 15.01 is listed. The term's bounds are text and
// are converted by to_date. The left joins keep projects whose learner or course is not found, and
// an unknown type or status code shows as null.
void TxpStudentProjectLookForm::GetSQL(QString &SQL)
{
    const auto key = [](QComboBox *Combo) { return qint32(GetSelectedKey(Combo, 0)); };
    SQL = xp::format(
        QStringLiteral(
            "SELECT sp.xp_key, trim(concat_ws(' ', trim(p.lastname), trim(p.firstname), trim(p.patronymic))) AS \"Фио обучающегося\", \r\n"
            "  CASE trim(sp.type) WHEN '1' THEN 'Курсовые работы, проекты, задачи' \r\n"
            "    WHEN '2' THEN 'Лабораторные и расчетно-графические работы' \r\n"
            "    WHEN '3' THEN 'Письменные отчеты о выполнении программ практик и индивидуальных заданий' \r\n"
            "    WHEN '4' THEN 'Выпускная квалификационная работа' END AS \"Вид работы\", \r\n"
            "  c.title AS \"Дисциплина\", sp.issuedate AS \"Дата выдачи\", sp.duedate AS \"Срок выполнения\", \r\n"
            "  CASE sp.status WHEN 0 THEN 'Черновик' WHEN 1 THEN 'Выдано' WHEN 2 THEN 'Новое' WHEN 3 THEN 'Выполнено' \r\n"
            "    WHEN 4 THEN 'Закрыт' END AS \"Статус\", sp.grade AS \"Оценка\" \r\n"
            "FROM xp_student_project sp \r\n"
            "LEFT JOIN people p ON p.mid = sp.student \r\n"
            "LEFT JOIN courses c ON c.cid = sp.cid \r\n"
            "WHERE (%0:d = 0 OR EXISTS (SELECT 1 FROM groupuser gu WHERE gu.gid = %0:d AND gu.mid = sp.student)) \r\n"
            "  AND (%1:d = 0 OR sp.student = %1:d) AND (%2:d = 0 OR sp.cid = %2:d) \r\n"
            "  AND EXISTS (SELECT 1 FROM terms t WHERE t.trmid = %3:d AND ( \r\n"
            "    sp.duedate BETWEEN to_date(t.term_begin, 'dd.mm.yyyy') AND to_date(t.term_end, 'dd.mm.yyyy') \r\n"
            "    OR sp.issuedate BETWEEN to_date(t.term_begin, 'dd.mm.yyyy') AND to_date(t.term_end, 'dd.mm.yyyy'))) \r\n"
            "ORDER BY sp.duedate, c.title, 2"),
        {key(cbGroups), key(cbStudents), key(cbCourses), key(cbTerms)});
}

// The current filter keys travel to the record form as parameters, set before the base handles the
// new form. A key of 0 is passed on as it is, so the receiver has to treat 0 as "not chosen".
void TxpStudentProjectLookForm::EditFormCreated(QObject *Sender, TxpForm *Form)
{
    if (Form) {
        Form->setParam(QStringLiteral("gid"), qint32(GetSelectedKey(cbGroups, 0)));
        Form->setParam(QStringLiteral("cid"), qint32(GetSelectedKey(cbCourses, 0)));
        Form->setParam(QStringLiteral("student"), qint32(GetSelectedKey(cbStudents, 0)));
        Form->setParam(QStringLiteral("trmid"), qint32(GetSelectedKey(cbTerms, 0)));
    }
    TxpLookForm::EditFormCreated(Sender, Form);
}
