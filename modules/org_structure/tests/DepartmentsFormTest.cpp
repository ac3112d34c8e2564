// The organisation tree against the real data service: loading, moves,
// sibling order, rights, and the staffing map's rows.
#include "OrgFormFixture.h"

#include "ModalDriver.h"
#include "StructureReportTable.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDepartmentsFormReportUnit.h"
#include "xpDepartmentsFormUnit.h"
#include "xpEditFormUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

using org_form_tests::OrgFormTest;

// Two units under the institution with a division below one, a faculty with
// a cathedra holding two staff rows and a speciality, a division with one
// row; the head of the faculty is the configured position.
const char *const DepartmentsFixture =
    "insert into people (mid, lastname, firstname, patronymic) values (9201, 'Гусев', 'Олег', 'Ильич'),"
    " (9202, 'Лебедев', 'Пётр', 'Андреевич'), (9203, 'Соколова', 'Анна', 'Викторовна');"
    "insert into positions (pid, name) values (9101, 'Преподаватель'), (9102, 'Старший преподаватель'),"
    " (9103, 'Начальник факультета');"
    "insert into military_rank (id_mil_rank, title, kcode) values (91, 'полковник', 'К1');"
    "insert into xp_personal_file (mid, \"Position\", \"MilitaryRank\", workstatus) values (9201, 9103, 91, 'Работает');"
    "insert into training_facilites_objects (tfoid, full_title) values (91, 'Корпус 1');"
    "insert into militaryprofession (mpid, shortname, name) values (91, '09.05.01', 'Связь');"
    "insert into faculty (idfaculty, faculty, f_owner, dean, subdivision_code, staff_num)"
    " values (91, 'Факультет 91', 0, 9201, 'F91', '5');"
    "insert into struct_divisions (sdid, divisionname, f_owner, code, org_count) values (91, 'Отдел 91', 0, 'D91', 3),"
    " (92, 'Сектор 92', 268435547, 'D92', null);"
    "insert into cathedras (idcathedra, cathedra, faculty, subdivision_code, \"Chief\", tfoid, staff_num)"
    " values (91, 'Кафедра 91', 91, 'C91', 9202, 91, '2'), (92, 'Кафедра 92', 268435548, 'C92', null, null, null);"
    "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (91, 91);"
    "insert into cathedra_personnel (cpid, cid, positionid, mid, rate, tariff) values"
    " (9101, 91, 9101, 9203, 50, '12'), (9102, 91, 9102, null, 100, null);"
    "insert into faculty_personnel (fpid, facultyid, positionid, mid, rate) values (9103, 91, 9103, 9201, 100);"
    "insert into division_personnel (dpid, sdid, positionid, mid, rate) values (9104, 91, 9101, 9203, 100);"
    "insert into options (name, value) values ('position', convert_to('9103', 'UTF8')),"
    " ('Zam1', convert_to('0', 'UTF8')), ('Zam2', convert_to('9102', 'UTF8'));"
    "select xp_fill_departments(true, true);";

// A tree key (Did) carries the unit's table key plus a bit for its kind: nothing for a faculty,
// 268435456 for a division, 536870912 for a cathedra. So division 91 is 268435456 + 91 = 268435547
// and cathedra 91 is 536870912 + 91 = 536871003, and three units with the same table key 91 stay
// apart in one tree. Owner columns store these composed keys too, which is why the fixture gives
// Сектор 92 the owner 268435547.
constexpr qint32 Faculty91 = 91;
constexpr qint32 Division91 = 268435547;
constexpr qint32 Division92 = 268435548;
constexpr qint32 Cathedra91 = 536871003;
constexpr qint32 Cathedra92 = 536871004;

// Holds the form under test and the recorder that takes the place of the report viewer. Tests call
// the form's handlers directly or click its buttons, then compare the nodes with what the database
// holds. Node pointers last only until the next load, so tests look nodes up again by key.
class DepartmentsForm : public OrgFormTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first. The institution name gets a line break on purpose: the root
        // node must show it as one space, while the report parameter must keep it as it is.
        OrgFormTest::SetUp();
        xpApp().GOUName = QStringLiteral("Военный\r\nинститут");
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The shower is cleared first because it points at a member of this fixture, which dies
        // with it. The form goes before the base tears down what the form works with.
        setReportShower(nullptr);
        m_form.reset();
        OrgFormTest::TearDown();
    }
    // Loads the fixture text, then builds the form and runs its load by calling FormShow directly
    // instead of showing a window. The data has to be there first, since FormShow is what reads
    // it. The returned pointer is borrowed: m_form owns the form, and another open() replaces it.
    TxpDepartmentsForm *open(const char *Fixture = DepartmentsFixture)
    {
        prepare(QString::fromUtf8(Fixture));
        m_form = std::make_unique<TxpDepartmentsForm>();
        m_form->FormShow();
        return m_form.get();
    }
    // Walks the whole tree and returns the first node with this key, or null when the key is not
    // in the tree. The institution's node answers to key 0. Null is a real result that some tests
    // expect, so check it before use where the node may be absent.
    TDepartmentNode *node(qint32 Did) const
    {
        // The iterator visits nested items as well as top-level ones, so a unit is found at
        // whatever depth a move has put it.
        for (QTreeWidgetItemIterator it(m_form->Grid); *it; ++it)
            if (TxpDepartmentsForm::NodeOf(*it)->Did() == Did)
                return TxpDepartmentsForm::NodeOf(*it);
        return nullptr;
    }
    // The tree as "name[FIO|rate](children)".
    static QString dump(QTreeWidgetItem *Item)
    {
        // The bracket part appears as soon as either the holder or the rate is set, so a unit with
        // neither prints as its bare name. Children are written in item order, which makes one
        // string comparison check nesting and sibling order together.
        TDepartmentNode *n = TxpDepartmentsForm::NodeOf(Item);
        QString s = n->name;
        if (!n->FIO.isEmpty() || !n->n_rate.isEmpty())
            s += u'[' + n->FIO + u'|' + n->n_rate + u']';
        if (n->childCount() > 0) {
            QStringList c;
            for (int i = 0; i < n->childCount(); ++i)
                c << dump(n->child(i));
            s += u'(' + c.join(u' ') + u')';
        }
        return s;
    }
    // The print's table lives on the client's own session.
    static QString sessionScalar(const QString &Sql)
    {
        QString text;
        dataModule().GetStringFromSQL(text, Sql);
        return text;
    }
    // The message boxes a driver met, as "title: text".
    static QStringList boxTexts(const xp::testing::ModalDriver &Boxes)
    {
        QStringList r;
        for (const auto &b : Boxes.seen())
            r << b.title + QStringLiteral(": ") + b.text;
        return r;
    }

    // Collects the report calls that the print makes, so a test can check the report's name and
    // parameters without a viewer.
    TReportShowRecorder m_reports;
    std::unique_ptr<TxpDepartmentsForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Owner null and owner 0 both mean the institution. Under it Штаб (order 1) and Отдел (order 2)
// come first; Бюро (null) and Факультет (0) count as unnumbered and follow by name. Inside the
// faculty the position stands before the cathedra.
TEST_F(DepartmentsForm, LoadPlacesRowsByOwnerPositionsFirstThenOrderThenName)
{
    const char *fixture =
        "insert into departments (did, owner_did, name, kind, is_position, sortorder, unchecked, rate, mid) values"
        " (1, null, 'Факультет', 2, 0, 0, null, null, null),"
        " (268435457, 0, 'Отдел', 0, 0, 2, null, null, null),"
        " (268435458, 0, 'Бюро', 0, 0, null, null, null, null),"
        " (268435459, 0, 'Штаб', 0, 0, 1, null, null, null),"
        " (536870913, 1, 'Кафедра', 1, 0, 0, '1', null, null),"
        " (134217729, 1, 'Начальник', 2, 1, 5, null, 50, 9201),"
        " (536870914, 999, 'Сирота', 1, 0, 0, null, null, null);"
        "insert into people (mid, lastname, firstname, patronymic) values (9201, 'Гусев', 'Олег', 'Ильич');";
    xp::testing::ModalDriver none; // any box fails the test
    TxpDepartmentsForm *f = open(fixture);
    ASSERT_EQ(f->Grid->topLevelItemCount(), 1);
    // The stored rate is a percentage and the node shows it as a fraction with two decimals: 50
    // becomes 0.50.
    EXPECT_EQ(dump(f->RootNode()), QStringLiteral("Военный институт(Штаб Отдел Бюро Факультет(Начальник[Гусев Олег "
                                                  "Ильич|0.50] Кафедра))"));
    // A unit whose unchecked mark is set is painted blue; one without the mark keeps another
    // colour.
    EXPECT_EQ(node(536870913)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_NE(node(268435457)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(node(536870913)->owner, 1);
    // The owner 999 does not exist, so the row is left out of the tree, and without a message.
    EXPECT_EQ(node(536870914), nullptr);
    EXPECT_TRUE(none.seen().isEmpty());
}

TEST_F(DepartmentsForm, NoTopRowWarnsAndLeavesTheTreeEmpty)
{
    // The driver must be in place before open(), because the box appears during the load and would
    // otherwise wait for an answer.
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // The single row names an owner that is not in the table, so no row sits under the institution
    // and there is nothing to build a root from.
    TxpDepartmentsForm *f =
        open("insert into departments (did, owner_did, name, kind) values (268435457, 268435458, 'Отдел', 0);");
    EXPECT_EQ(f->Grid->topLevelItemCount(), 0);
    EXPECT_EQ(boxTexts(boxes), QStringList{QStringLiteral(
                                   "Внимание: Формирование структуры невозможно, отсутствует корневой элемент")});
}

TEST_F(DepartmentsForm, DragOverFollowsTheUnitClasses)
{
    open();
    auto *root = node(0);
    // Each case names the dragged unit and the target by key, with 0 for the institution. Accepted
    // cases only ask GridDragOver and never drop, so the tree stays as loaded and later cases can
    // rely on the fixture's parents.
    const struct
    {
        qint32 S;
        qint32 T;
        bool Accepted;
    } cases[] = {
        {Faculty91, Division92, true},     // faculty -> division
        {Faculty91, Cathedra92, false},    // faculty -> cathedra
        {Faculty91, 0, false},             // faculty -> the institution (also its parent)
        {Cathedra91, Cathedra92, false},   // cathedra -> cathedra
        {Cathedra91, 0, true},             // cathedra -> the institution
        {Division92, Cathedra91, true},    // division -> any unit
        {Division92, Division91, false},   // ... not its parent
        {Division91, Division92, false},   // ... not its child
        {Division91, Division91, false},   // ... not itself
        {Division92, Faculty91, true},
        {Division91, 134217728 | 9103, false}, // a position row as target
        {134217728 | 9103, Division91, false}, // ... or as source
    };
    for (const auto &c : cases) {
        TDepartmentNode *s = c.S == 0 ? root : node(c.S);
        TDepartmentNode *t = c.T == 0 ? root : node(c.T);
        ASSERT_TRUE(s && t) << c.S << " " << c.T;
        EXPECT_EQ(m_form->GridDragOver(s, t), c.Accepted) << c.S << " -> " << c.T;
        // The drop tests the same rules: a refused one writes nothing.
        if (!c.Accepted) {
            // The snapshot lists every row with its owner, so a change to any unit shows, not just
            // to the dragged one. Without coalesce a null owner would make that row's text null,
            // and string_agg would skip it.
            const QString before = scalar(QStringLiteral("select string_agg(did || ':' || coalesce(owner_did, 0), ' ' "
                                                         "order by did) from departments"));
            m_form->GridDragDrop(s, t);
            EXPECT_EQ(scalar(QStringLiteral("select string_agg(did || ':' || coalesce(owner_did, 0), ' ' order by "
                                            "did) from departments")),
                      before);
        }
    }
}

// Each move has to reach the departments row and the unit's own table, where the owner key is
// stored along with the code of the unit above. The order of the three moves matters: the cathedra
// leaves the faculty first. Otherwise, once the faculty is under Сектор 92, the last drop would
// put that division into its own subtree.
TEST_F(DepartmentsForm, DropMovesTheNodeAndWritesBothTablesInOneText)
{
    open();
    m_form->GridDragDrop(node(Cathedra91), node(0));
    EXPECT_EQ(node(Cathedra91)->parent(), node(0));
    EXPECT_EQ(scalar(QStringLiteral("select owner_did from departments where did = 536871003")), QStringLiteral("0"));
    // The institution has no code, so the code of the unit above becomes null, shown here as a
    // dash.
    EXPECT_EQ(scalar(QStringLiteral("select faculty || '/' || coalesce(subdivision_code_orgstaff, '-') from cathedras "
                                    "where idcathedra = 91")),
              QStringLiteral("0/-"));

    m_form->GridDragDrop(node(Faculty91), node(Division92));
    // The owner column takes the composed key 268435548, not the bare 92, because the number alone
    // would not tell a division from a faculty.
    EXPECT_EQ(scalar(QStringLiteral("select f_owner || '/' || subdivision_code_orgstaff from faculty where idfaculty = "
                                    "91")),
              QStringLiteral("268435548/D92"));
    EXPECT_EQ(scalar(QStringLiteral("select owner_did from departments where did = 91")), QStringLiteral("268435548"));

    m_form->GridDragDrop(node(Division92), node(Cathedra91));
    EXPECT_EQ(scalar(QStringLiteral("select f_owner || '/' || org_code from struct_divisions where sdid = 92")),
              QStringLiteral("536871003/C91"));
    EXPECT_EQ(node(Division92)->parent(), node(Cathedra91));
}

// The two rows of the move rules the fixture above cannot show: a faculty
// never goes under another faculty; a division may go to the top, where its
// owner becomes 0 and its code above is cleared.
TEST_F(DepartmentsForm, AFacultyStaysOffAFacultyAndADivisionMovesToTheInstitution)
{
    open();
    // A second faculty is needed to try one on the other. The division gets a code of its parent
    // up front, so that clearing it later is a visible change. The departments table is then
    // refilled from the unit tables, and FormShow below loads the result.
    sql(QStringLiteral("insert into faculty (idfaculty, faculty, f_owner, subdivision_code) values (93, 'Факультет 93', "
                       "0, 'F93'); update struct_divisions set org_code = 'D91' where sdid = 92; "
                       "select xp_fill_departments(true, true)"));
    m_form->FormShow();
    const QString tree = QStringLiteral("select string_agg(did || ':' || coalesce(owner_did, 0), ' ' order by did) "
                                        "from departments");
    const QString before = scalar(tree);
    ASSERT_TRUE(node(93) && node(Faculty91));
    EXPECT_FALSE(m_form->GridDragOver(node(Faculty91), node(93)));
    EXPECT_FALSE(m_form->GridDragOver(node(93), node(Faculty91)));
    // The drop is tried as well as the hover check, since the drop applies the rules itself. The
    // tree rows, the faculty's own row and the node's parent must all stay as they were.
    m_form->GridDragDrop(node(Faculty91), node(93));
    EXPECT_EQ(scalar(tree), before);
    EXPECT_EQ(scalar(QStringLiteral("select f_owner from faculty where idfaculty = 91")), QStringLiteral("0"));
    EXPECT_EQ(node(Faculty91)->parent(), node(0));

    // Confirms the starting place, so the later check of the parent proves a move and not a
    // division that was at the top all along.
    ASSERT_EQ(node(Division92)->parent(), node(Division91));
    EXPECT_TRUE(m_form->GridDragOver(node(Division92), node(0)));
    m_form->GridDragDrop(node(Division92), node(0));
    EXPECT_EQ(node(Division92)->parent(), node(0));
    EXPECT_EQ(scalar(QStringLiteral("select owner_did from departments where did = %1").arg(Division92)),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select f_owner || '/' || coalesce(org_code, '-') from struct_divisions where "
                                    "sdid = 92")),
              QStringLiteral("0/-"));
}

// This case is an exception, not a quiet refusal as with the class rules: the target lies two
// levels below the dragged unit. If it went through, the branch would hang on itself and lose its
// link to the institution.
TEST_F(DepartmentsForm, DropIntoTheOwnSubtreeIsRefusedBeforeAnythingIsSent)
{
    open();
    // Кафедра 92 is below Сектор 92, which is below Отдел 91.
    EXPECT_THROW(m_form->GridDragDrop(node(Division91), node(Cathedra92)), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select f_owner from struct_divisions where sdid = 91")), QStringLiteral("0"));
    EXPECT_EQ(node(Division91)->parent(), node(0));
}

// Covers a move whose two writes do not both succeed. The departments row must return to its old
// owner, the node must be back under its old parent, and the connection must be out of the failed
// transaction.
TEST_F(DepartmentsForm, AFailingMoveRollsBackAndReloadsTheStoredTree)
{
    open();
    // The unit's own statement fails after the tree's row was written.
    sql(QStringLiteral("alter table struct_divisions add constraint sd_owner_check check (f_owner <> 536871003)"));
    EXPECT_THROW(m_form->GridDragDrop(node(Division92), node(Cathedra91)), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select owner_did from departments where did = 268435548")),
              QStringLiteral("268435547"));
    // Both nodes are looked up again because the failed move reloads the tree, after which
    // pointers taken earlier would dangle.
    EXPECT_EQ(node(Division92)->parent(), node(Division91));
    // The connection is usable again.
    EXPECT_EQ(scalar(QStringLiteral("select 1")), QStringLiteral("1"));
    // The same unit is moved once more to a permitted target, which shows that the failure left
    // neither the form nor the session stuck.
    m_form->GridDragDrop(node(Division92), node(Faculty91));
    EXPECT_EQ(scalar(QStringLiteral("select f_owner from struct_divisions where sdid = 92")), QStringLiteral("91"));
}

// Moving a unit renumbers its siblings from 1 in their new order. At the ends there is no
// neighbour to swap with, so Up on the first and Down on the last must leave the stored numbers
// alone.
TEST_F(DepartmentsForm, UpAndDownNumberEverySiblingAndTheEndsWriteNothing)
{
    open();
    TDepartmentNode *root = node(0);
    // Lists the sort numbers of the units directly under the institution. Null reads as 0, so a
    // unit that was never numbered still appears in the text.
    const QString order = QStringLiteral(
        "select string_agg(did || ':' || coalesce(sortorder, 0), ' ' order by did) from departments where "
        "coalesce(owner_did, 0) = 0");
    const QString before = scalar(order);
    m_form->Grid->setCurrentItem(root->child(0));
    m_form->UpButton->click();
    EXPECT_EQ(scalar(order), before);
    m_form->Grid->setCurrentItem(root->child(root->childCount() - 1));
    m_form->DownButton->click();
    EXPECT_EQ(scalar(order), before);

    // Up moves this node within its parent without making a new one, so the pointer is still good
    // for the index check below. The unit it passes takes number 2.
    TDepartmentNode *second = TxpDepartmentsForm::NodeOf(root->child(1));
    const qint32 first = TxpDepartmentsForm::NodeOf(root->child(0))->Did();
    m_form->Grid->setCurrentItem(second);
    m_form->UpButton->click();
    EXPECT_EQ(root->indexOfChild(second), 0);
    EXPECT_EQ(scalar(QStringLiteral("select sortorder from departments where did = ") + second->did),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select sortorder from departments where did = ") + QString::number(first)),
              QStringLiteral("2"));
    // The reload makes the nodes anew: keep the key, not the node.
    const qint32 secondDid = second->Did();
    // Loading again proves that the new order comes from the stored numbers and not just from the
    // items having been moved on screen.
    m_form->FormShow();
    EXPECT_EQ(TxpDepartmentsForm::NodeOf(node(0)->child(0))->Did(), secondDid);
}

// Two separate limits. The closed structure switches off rebuilding, editing and reordering but
// leaves printing and the drag handlers. Read-only rights also take away dragging.
TEST_F(DepartmentsForm, ClosedStructureAndReadOnlyRights)
{
    // The option is written before open(), so it is in the table when the form is built and
    // loaded. Option values are stored as bytes, hence convert_to.
    sql(QStringLiteral("insert into options (name, value) values ('CloseEducationalStructure', convert_to('1', "
                       "'UTF8'))"));
    TxpDepartmentsForm *f = open();
    for (QWidget *w : {static_cast<QWidget *>(f->NewDataButton), static_cast<QWidget *>(f->EditButton),
                       static_cast<QWidget *>(f->UpButton), static_cast<QWidget *>(f->DownButton)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->PrintButton->isEnabled());
    EXPECT_TRUE(f->Grid->HandlersAttached);

    // The access level is set before a second form is built, so that form meets the restricted
    // rights from the start. The first form stays alive beside it.
    m_access.Levels.insert(QStringLiteral("Структура образ. организации"), QStringLiteral("Чтение"));
    auto ro = std::make_unique<TxpDepartmentsForm>();
    ro->FormShow();
    EXPECT_FALSE(ro->Grid->HandlersAttached);
    EXPECT_FALSE(ro->Grid->dragEnabled());
    EXPECT_FALSE(ro->EditButton->isEnabled());
}

TEST_F(DepartmentsForm, FirstColumnFollowsThePanelWidth)
{
    TxpDepartmentsForm *f = open();
    // Up to 1004 the column keeps its 500; above that it takes the panel width less 503. So 900
    // and 1004 give 500, and 1300 gives 797. The value 1004 itself is tried because the
    // subtraction would give 501 there.
    for (const int width : {900, 1004, 1300}) {
        f->Panel->resize(width, 400);
        f->FormResize();
        EXPECT_EQ(f->Grid->columnWidth(0), width <= 1004 ? 500 : width - 503) << width;
    }
}

TEST_F(DepartmentsForm, RebuildRunsTheServerFunctionAndReloads)
{
    open();
    // The new division goes into its own table only. The tree reads departments, so key 268435456
    // + 93 = 268435549 stays unknown until the rebuild button has filled that table and loaded the
    // nodes again. A unit added this way arrives marked as unchecked.
    sql(QStringLiteral("insert into struct_divisions (sdid, divisionname, f_owner, code) values (93, 'Группа 93', 0, "
                       "'D93')"));
    EXPECT_EQ(node(268435549), nullptr);
    m_form->NewDataButton->click();
    ASSERT_NE(node(268435549), nullptr);
    EXPECT_EQ(node(268435549)->unchecked, QStringLiteral("1"));
}

TEST_F(DepartmentsForm, ReportDataListsKeepTheLastNameAndEveryStaffRow)
{
    // Cathedra 92's one staff row, held: its holder's name, not the post's.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into cathedra_personnel (cpid, cid, positionid, mid, rate) values"
                                          " (9105, 92, 9102, 9202, 100)")),
              QString());
    // The guard deletes the extra row on each way out, including an early return from a failed
    // ASSERT, so it cannot leak into other tests.
    const auto drop = qScopeGuard([] { db().errorOf(QStringLiteral("delete from cathedra_personnel where cpid = 9105")); });
    open();
    TStructReportData data;
    data.LoadStructReportData(QString(), QString(), QString(), QString());
    // Two kinds of lookup are used here. A name list maps a unit's id to one text, while a detail
    // list holds whole rows whose values keep the order of the query's columns: row id, post,
    // holder.
    EXPECT_EQ(data.GetStructValueById(92, QStringLiteral("CathedraGroupList")), QStringLiteral("Лебедев П.А."));
    const TSutomStruct *held = data.FindStructItem(QStringLiteral("GroupCathedra"), 92);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->values.mid(0, 3), (QStringList{QStringLiteral("9105"), QStringLiteral("Старший преподаватель"),
                                                   QStringLiteral("Лебедев П.А.")}));
    // This name comes from the cathedra's chief, not from its staff. Cathedra 92 has no chief and
    // gives an empty text, yet its key is in the list, so an empty result alone does not tell a
    // missing name from a missing unit.
    EXPECT_EQ(data.GetStructValueById(91, QStringLiteral("CathedraFIOList")), QStringLiteral("Лебедев П.А."));
    EXPECT_EQ(data.GetStructValueById(92, QStringLiteral("CathedraFIOList")), QString());
    EXPECT_TRUE(data.Cathedra()->CathedraFIOList.contains(QStringLiteral("92")));
    // List names are matched with their case. A name that is not known gives an empty text here,
    // and a null pointer from GetStructList below, so callers of the latter have to check.
    EXPECT_EQ(data.GetStructValueById(91, QStringLiteral("cathedrafiolist")), QString());
    EXPECT_EQ(data.GetStructValueById(91, QStringLiteral("NoSuchList")), QString());
    // Two staff rows: one name (the last read), two items.
    int rows = 0;
    for (const TSutomStruct &item : *data.GetStructList(QStringLiteral("GroupCathedra")))
        rows += item.id == 91;
    EXPECT_EQ(rows, 2);
    // One entry for each of the cathedras 91 and 92, although the two have three staff rows
    // between them.
    EXPECT_EQ(data.Cathedra()->CathedraGroupList.size(), 2);
    EXPECT_EQ(data.GetStructList(QStringLiteral("groupLists")), nullptr);
    const TSutomStruct *head = data.FindStructItem(QStringLiteral("position"), 9103);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->values, (QStringList{QStringLiteral("Начальник факультета"), QStringLiteral("полковник"),
                                         QStringLiteral("Гусев Олег Ильич"), QStringLiteral("9103")}));
    // No personal file names position 9102, so its rank and holder are empty, but the position
    // itself is still listed.
    const TSutomStruct *vacant = data.FindStructItem(QStringLiteral("position"), 9102);
    ASSERT_NE(vacant, nullptr);
    EXPECT_EQ(vacant->values.mid(1, 2), (QStringList{QString(), QString()}));
    data.FreeStructReportData();
    EXPECT_FALSE(data.Loaded());
}

// A name list keeps, for an id met twice, the value of the later row; the
// detail list keeps both rows in their order.
TEST_F(DepartmentsForm, ANameListKeepsTheLastRowOfARepeatedId)
{
    open();
    // Id 7 occurs twice with different names, and n exists only to fix the order. The sort text is
    // passed separately, so the same rows can be read in both directions.
    const QString rows = QStringLiteral("select id, name from (values (1, 7, 'первый'), (2, 8, 'другой'), "
                                        "(3, 7, 'второй')) t(n, id, name) where 1=1 ");
    TStructNameList names;
    LoadNameList(names, rows, QStringLiteral(" order by n"));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.value(QStringLiteral("7")), QStringLiteral("второй"));
    EXPECT_EQ(names.value(QStringLiteral("8")), QStringLiteral("другой"));
    // In the other order the other value stays.
    names.clear();
    LoadNameList(names, rows, QStringLiteral(" order by n desc"));
    EXPECT_EQ(names.value(QStringLiteral("7")), QStringLiteral("первый"));
    TStructDetailList items;
    LoadDetailList(items, rows, QStringLiteral(" order by n"));
    // The detail list does not merge by id: all three rows stay, and each item's values begin with
    // the id column itself.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].values, (QStringList{"7", "первый"}));
    EXPECT_EQ(items[2].values, (QStringList{"7", "второй"}));
}

// The print reads its rates as field texts, which carry a point (0.5 in the
// staffing map below); a number turned into text as a variant (the value
// helpers of the data module) carries the decimal comma of the locale. Such
// a rate text is written with a point; only its first comma is read as one.
TEST_F(DepartmentsForm, ARateWithADecimalCommaIsWrittenWithAPoint)
{
    open();
    m_form->Grid->setCurrentItem(node(134217728 | 9103));
    // The print comes first because it creates the session's kmap_rpt_tmp table, into which the
    // extra row is inserted further down.
    m_form->PrintButton->click();
    const QString rate = sessionScalar(QStringLiteral("select 75 / 100.0"));
    // Makes sure the text really has a decimal comma; with a point the rest would pass without
    // testing the conversion.
    ASSERT_EQ(rate, QStringLiteral("0,75"));
    const QString before = m_form->ReportStatements();
    m_form->AddReportRow(1, 0, false, true, QStringLiteral("Преподаватель"), QStringLiteral("Соколова А.В."),
                         QStringLiteral("Кафедра 91"), QStringLiteral("0"), rate, QString(), QString(), QString());
    // AddReportRow appends to the collected statements and does not run them. Cutting off the
    // earlier text leaves just the new row, which is checked as text and then executed, so the
    // rows already printed are not inserted again.
    const QString added = m_form->ReportStatements().mid(before.size());
    EXPECT_TRUE(added.contains(QStringLiteral("'Кафедра 91',0.75,'0',"))) << added.toStdString();
    dataModule().ExecuteSQL(added);
    EXPECT_EQ(sessionScalar(QStringLiteral("select rate::text from kmap_rpt_tmp where paramvalue = 'Соколова А.В.'")),
              QStringLiteral("0.75"));
    // Only the first comma is turned into a point, so 1,2,5 would become 1.2,5. That is no number,
    // and the row is refused with an exception.
    EXPECT_THROW(m_form->AddReportRow(1, 0, false, true, QStringLiteral("x"), QString(), QString(), QString(),
                                      QStringLiteral("1,2,5"), QString(), QString(), QString()),
                 std::exception);
}

// Joins the map's rows into one text, a line for each row in posid order. concat_ws skips nulls
// but keeps empty strings, so a column that turned null would shift the fields and show up as a
// difference.
const char *const KmapRows =
    "select string_agg(concat_ws('|', posid, poslvl, posroot, hasname, paramname, paramvalue, groupname, rate, "
    "headerCode), E'\\n' order by posid) from kmap_rpt_tmp";

// Prints a faculty with its cathedra and compares each row. A unit uses up one number for itself
// and its rows carry that number as posroot: the faculty is 1 with rows 2 to 7, the cathedra is 8
// with rows 9 to 14. Rates are stored in percent, so 50 is written as 0.5 and 100 as 1.
TEST_F(DepartmentsForm, StaffingMapOfAFacultyWritesTheExpectedRows)
{
    open();
    // The fixture gives one of the cathedra's two staff rows a tariff; clearing it leaves both
    // without one.
    sql(QStringLiteral("update cathedra_personnel set tariff = null where cpid = 9101"));
    m_form->Grid->setCurrentItem(node(Faculty91));
    m_form->PrintButton->click();
    const QStringList expected = {
        "2|0|1|t|Начальник факультета|Гусев О.И.|Факультет 91|0|F91",
        "3|0|1|t|Заместитель начальника факультета||Факультет 91|0|F91",
        "4|0|1|t|Начальник курса||Факультет 91|0|F91",
        "5|0|1|t|Курсовой офицер||Факультет 91|0|F91",
        "6|0|1|t|Начальник факультета|Гусев О.И.|Факультет 91|1|0",
        "7|0|1|t|Количество штатных единиц|5|666s34|0|",
        "9|2|8|t|Руководитель|Лебедев П.А.|Кафедра 91|0|C91",
        "10|2|8|t|Учебный корпус|Корпус 1|Кафедра 91|0|C91",
        "11|2|8|f||09.05.01 Связь|Военные специальности|0|",
        "12|2|8|t|Преподаватель|Соколова А.В.|Кафедра 91|0.5|0",
        "13|2|8|t|Старший преподаватель|Нет|Кафедра 91|1|0",
        "14|2|8|t|Количество штатных единиц|2|666s34|0|",
    };
    EXPECT_EQ(sessionScalar(QString::fromUtf8(KmapRows)).toStdString(), expected.join(u'\n').toStdString());
    // One click must make one report call. The parameters are compared in order, since the check
    // after it reads GOU_Name by its index 4.
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const auto &call = m_reports.Calls[0];
    EXPECT_EQ(call.Name, QStringLiteral("Структура ВУЗа"));
    QStringList names;
    for (const auto &p : call.Params)
        names << p.first;
    EXPECT_EQ(names, (QStringList{"UserName", "PrepodName", "GOU_Logo", "Dep_Logo", "GOU_Name", "Dep_Name"}));
    EXPECT_EQ(call.Params[4].second.toString(), QStringLiteral("Военный\r\nинститут"));
    EXPECT_TRUE(call.TextParams.isEmpty());

    // A second print replaces the rows.
    m_form->Grid->setCurrentItem(node(Cathedra92));
    m_form->PrintButton->click();
    EXPECT_EQ(sessionScalar(QStringLiteral("select string_agg(posid || ':' || groupname, ' ' order by posid) from "
                                    "kmap_rpt_tmp")),
              QStringLiteral("2:Кафедра 92 3:Кафедра 92 4:666s34"));
}

// For a position the map holds the posts set in the options instead of the unit's rows. Zam1 is 0
// and gives no row; position and Zam2 give two. The value is rank, space and full name, so the
// vacant post 9102 leaves a single space.
TEST_F(DepartmentsForm, StaffingMapOfAPositionWritesOnlyTheConfiguredHeads)
{
    open();
    // The name gets quotes of its own because it is placed into the text of an insert, which
    // unescaped quotes would break. FormShow then loads the changed name into the node that the
    // print reads.
    sql(QStringLiteral("update departments set name = 'Нач. ''старший''' where did = ") + QString::number(134217728 | 9103));
    m_form->FormShow();
    m_form->Grid->setCurrentItem(node(134217728 | 9103));
    m_form->PrintButton->click();
    EXPECT_EQ(sessionScalar(QString::fromUtf8(KmapRows)).split(u'\n'),
              (QStringList{"2|0|1|t|Начальник факультета|полковник Гусев Олег Ильич|'Нач. ''старший'''|0|F91",
                           "3|0|1|t|Старший преподаватель| |'Нач. ''старший'''|0|F91"}));
}

TEST_F(DepartmentsForm, StaffingMapWithNothingFocusedStartsAtTheInstitution)
{
    open();
    // With no current item the print falls back to the root node.
    m_form->Grid->setCurrentItem(nullptr);
    m_form->PrintButton->click();
    EXPECT_EQ(sessionScalar(QStringLiteral("select string_agg(concat_ws('|', posid, poslvl, paramname, paramvalue, "
                                    "groupname), ' ' order by posid) from kmap_rpt_tmp where posroot = 1")),
              QStringLiteral("2|0|Руководитель|| 3|0|Количество штатных единиц||666s34"));
    // Every unit once, positions not walked.
    EXPECT_EQ(sessionScalar(QStringLiteral("select count(distinct posroot) from kmap_rpt_tmp")), QStringLiteral("6"));
}

// The report centre's map of the whole structure is the print of the tree
// from the institution down, loaded without the form.
TEST_F(DepartmentsForm, TheWholeStructureMapIsTheTreesPrintFromTheInstitution)
{
    open();
    m_form->Grid->setCurrentItem(nullptr);
    m_form->PrintButton->click();
    const QString printed = sessionScalar(QString::fromUtf8(KmapRows));
    // Guards against an empty print: without it, two empty texts would compare as equal and prove
    // nothing.
    ASSERT_TRUE(printed.contains(QStringLiteral("Кафедра 91"))) << printed.toStdString();
    m_form.reset();
    // The form and the table it filled are both removed, so the rows compared below can only come
    // from FillWholeStructureReportTable.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE kmap_rpt_tmp"));
    FillWholeStructureReportTable();
    EXPECT_EQ(sessionScalar(QString::fromUtf8(KmapRows)).toStdString(), printed.toStdString());
}

// --- opening a unit from the tree

struct DepartmentsOpened
{
    QString Table, Key;
    // Starts at -1, so a record that was never filled in cannot pass for one of the keys expected
    // here.
    qint64 Id = -1;
    // Stays an invalid variant when the tree set no position, which is how opening a unit differs
    // from opening it on a staff row.
    QVariant Position;
};

// A record form standing in for the units' forms: once shown it notes what
// the tree set on it, runs the test's hook and closes itself, saved or not;
// the live count shows it was freed.
class DepartmentsProbeForm : public TxpEditForm
{
public:
    explicit DepartmentsProbeForm(QObject *Owner) : TxpEditForm(Owner) { ++Live; }
    ~DepartmentsProbeForm() override { --Live; }
    // The results are static because the tree creates and frees the form itself, so the test has
    // no instance left to ask afterwards.
    static int Live;
    static QList<DepartmentsOpened> Shown;
    static bool Save;
    static std::function<void()> WhileOpen;

protected:
    void showEvent(QShowEvent *e) override
    {
        TxpEditForm::showEvent(e);
        // The zero timer puts the work off until the event loop runs, when the form is fully
        // shown. Passing this as context drops the call if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            Shown << DepartmentsOpened{TableName, Table->KeyField, xp::varToInt64(ID), property("PositionToFocus")};
            // The hook runs before the form closes, so whatever it changes in the database is
            // already there when the tree decides whether to read the node again.
            if (WhileOpen)
                WhileOpen();
            // Accepted tells the tree whether the record was saved. It and CloseWithoutQuestion
            // are set ahead of close(), so that closing neither loses the answer nor stops to ask.
            Accepted = Save;
            CloseWithoutQuestion = true;
            close();
        });
    }
};
int DepartmentsProbeForm::Live = 0;
QList<DepartmentsOpened> DepartmentsProbeForm::Shown;
bool DepartmentsProbeForm::Save = false;
std::function<void()> DepartmentsProbeForm::WhileOpen;

// Adds the probe form to the loaded tree, so an edit can run to its end without a user and without
// the real unit forms.
class DepartmentsTreeEdit : public DepartmentsForm
{
protected:
    void SetUp() override
    {
        DepartmentsForm::SetUp();
        open();
        TxpEditFormClass probe;
        probe.ClassName = QStringLiteral("DepartmentsProbeForm");
        probe.Create = [](QObject *Owner) -> TxpEditForm * {
            auto *f = new DepartmentsProbeForm(Owner);
            // The form must not be kept for a later edit, because edit() expects the live count to
            // be back at 0 after each call.
            f->Reusable = false;
            return f;
        };
        // The probe is registered for all three unit tables. Positions need no entry of their own,
        // since they open the form of their unit.
        for (const char *table : {"struct_divisions", "cathedras", "faculty"})
            RegisterEditForm(probe, QString::fromLatin1(table));
    }
    void TearDown() override
    {
        // The hook is static and may capture the test object, so it is dropped before that object
        // goes away.
        DepartmentsProbeForm::WhileOpen = nullptr;
        DepartmentsForm::TearDown();
    }
    // Edits the node: the unit forms shown. Every message box met is noted
    // as "title: text" and closed, so that none can hang the test; they go
    // to Boxes, and without Boxes none is expected.
    QList<DepartmentsOpened> edit(qint32 Did, bool Save = false, const std::function<void()> &WhileOpen = {},
                                  QStringList *Boxes = nullptr)
    {
        // These are shared by all probe forms, so each call sets them afresh and no result or hook
        // is left over from the call before.
        DepartmentsProbeForm::Shown.clear();
        DepartmentsProbeForm::Save = Save;
        DepartmentsProbeForm::WhileOpen = WhileOpen;
        QStringList met;
        // Boxes already dealt with are remembered, so none is noted twice while it is closing. A
        // QPointer turns null when its box is deleted, so a new box at the same address is not
        // taken for the old one.
        QList<QPointer<QMessageBox>> seen;
        QTimer watch;
        // The click below does not return while a modal window is open. A timer with interval 0
        // keeps firing inside that window's own event loop, which is the only place from which a
        // box can be closed.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || seen.contains(QPointer<QMessageBox>(box)))
                return;
            seen << box;
            met << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->close();
        });
        watch.start();
        m_form->Grid->setCurrentItem(Did == 0 ? node(0) : node(Did));
        m_form->EditButton->click();
        watch.stop();
        // Objects released with deleteLater are destroyed by an event loop, and none runs here
        // after the click. Sending the deferred deletes by hand makes the live count below
        // meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(DepartmentsProbeForm::Live, 0) << "the unit form of " << Did << " was not freed";
        if (Boxes)
            *Boxes = met;
        else
            EXPECT_TRUE(met.isEmpty()) << met.join(u'\n').toStdString();
        return DepartmentsProbeForm::Shown;
    }
};

// A position's key joins the bit 134217728, the kind bit of its unit and the staff row's id. For
// 134217728 | 536870912 | 9101 the tree opens cathedra 91, the owner of staff row 9101, and passes
// 9101 as the position to focus.
TEST_F(DepartmentsTreeEdit, EachKindOpensItsUnitFormWithTheUnitsKey)
{
    const struct
    {
        qint32 Did;
        const char *Table, *Key;
        qint64 Id;
        qint64 Position; // 0: not set
    } cases[] = {
        {Division91, "struct_divisions", "sdid", 91, 0},
        {Cathedra91, "cathedras", "idcathedra", 91, 0},
        {Faculty91, "faculty", "idfaculty", 91, 0},
        // A position opens its unit on the staff row.
        {134217728 | 268435456 | 9104, "struct_divisions", "sdid", 91, 9104},
        {134217728 | 536870912 | 9101, "cathedras", "idcathedra", 91, 9101},
        {134217728 | 9103, "faculty", "idfaculty", 91, 9103},
    };
    for (const auto &c : cases) {
        ASSERT_NE(node(c.Did), nullptr) << c.Did;
        const QList<DepartmentsOpened> shown = edit(c.Did);
        ASSERT_EQ(shown.size(), 1) << c.Did;
        EXPECT_EQ(shown[0].Table, QString::fromLatin1(c.Table)) << c.Did;
        EXPECT_EQ(shown[0].Key, QString::fromLatin1(c.Key)) << c.Did;
        EXPECT_EQ(shown[0].Id, c.Id) << c.Did;
        if (c.Position)
            EXPECT_EQ(xp::varToInt64(shown[0].Position), c.Position) << c.Did;
        else
            EXPECT_FALSE(shown[0].Position.isValid()) << c.Did;
    }
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(DepartmentsTreeEdit, AUnitMissingFromTheDivisionsOpensNothing)
{
    // The institution node, a unit gone since the load, and a position of it.
    sql(QStringLiteral("delete from faculty_personnel; delete from faculty where idfaculty = 91"));
    for (const qint32 did : {0, Faculty91, qint32(134217728 | 9103)}) {
        QStringList boxes;
        EXPECT_TRUE(edit(did, false, {}, &boxes).isEmpty()) << did;
        EXPECT_EQ(boxes, QStringList{QStringLiteral(
                             "Информация: Не найдено подразделение. Требуется обновить структуру. ")})
            << did;
    }
}

// The refusal is quiet: edit() is called without a box list and so expects no message, and its
// live count check proves that a form created before the rights were asked for is freed.
TEST_F(DepartmentsTreeEdit, NoRightsOnTheUnitsBookFreesTheFormUnshown)
{
    m_access.Levels.insert(QStringLiteral("Кафедры"), QStringLiteral("Нет"));
    EXPECT_TRUE(edit(Cathedra91).isEmpty());
    EXPECT_TRUE(edit(134217728 | 536870912 | 9101).isEmpty());
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Кафедры")));
    // Other books are still open.
    EXPECT_EQ(edit(Division91).size(), 1);
}

TEST_F(DepartmentsTreeEdit, OnlyTheEditedNodeIsRefreshedAfterASave)
{
    // Renames all the rows in the table while the form is open, so a node that was read again
    // shows the suffix and a stale one does not. It is passed to the first edit only; a second run
    // would add the suffix twice.
    const auto rename = [this] {
        sql(QStringLiteral("update departments set name = name || ' (изм.)', unchecked = null"));
        sql(QStringLiteral("update cathedra_personnel set mid = 9201 where cpid = 9102"));
        sql(QStringLiteral("update departments set mid = 9201, rate = 25 where did = ")
            + QString::number(134217728 | 536870912 | 9102));
    };
    // Cancelled: nothing is read again.
    edit(Cathedra91, false, rename);
    EXPECT_EQ(node(Cathedra91)->name, QStringLiteral("Кафедра 91"));
    // Saved: that node only.
    const qint32 vacant = 134217728 | 536870912 | 9102;
    // A position opens its cathedra's form, yet it is the position's node that is read again.
    // Name, holder and rate all follow, with 25 percent shown as 0.25, while the cathedra's node
    // keeps its old name until it is edited itself.
    edit(vacant, true);
    EXPECT_EQ(node(vacant)->name, QStringLiteral("Старший преподаватель (изм.)"));
    EXPECT_EQ(node(vacant)->FIO, QStringLiteral("Гусев Олег Ильич"));
    EXPECT_EQ(node(vacant)->n_rate, QStringLiteral("0.25"));
    EXPECT_EQ(node(vacant)->text(0), QStringLiteral("Старший преподаватель (изм.)"));
    EXPECT_EQ(node(Cathedra91)->name, QStringLiteral("Кафедра 91"));
    EXPECT_EQ(node(Faculty91)->name, QStringLiteral("Факультет 91"));
    edit(Cathedra91, true);
    EXPECT_EQ(node(Cathedra91)->name, QStringLiteral("Кафедра 91 (изм.)"));
    // The refresh takes over the cleared mark as well, so the node loses its blue colour without a
    // full reload.
    EXPECT_TRUE(node(Cathedra91)->unchecked.isEmpty());
    EXPECT_NE(node(Cathedra91)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(node(Division91)->name, QStringLiteral("Отдел 91"));
}

// The main window opens forms by class name, so the name must be known to the module list and must
// produce this very class. The created widget is owned here and freed at the end of the test.
TEST_F(DepartmentsForm, RegisteredForTheMainWindow)
{
    prepare(QString());
    ASSERT_NE(m_modules.FindForm(QStringLiteral("TxpDepartmentsForm")), nullptr);
    std::unique_ptr<QWidget> w(m_modules.CreateForm([] {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpDepartmentsForm");
        return r;
    }()));
    EXPECT_NE(qobject_cast<TxpDepartmentsForm *>(w.get()), nullptr);
}

} // namespace
