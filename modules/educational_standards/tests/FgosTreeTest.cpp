// The FGOS tab of the standard's record form: the four layouts of the
// requirement tree, its total row and the row forms it opens, against the
// real data service.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "VarUtils.h"
#include "ModuleContract.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDirectDemand3EditFormUnit.h"
#include "xpDirectDemand3aEditFormUnit.h"
#include "xpDirectDemand3bEditFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <ostream>

// Opens the record form of a standard, switches it to the FGOS tab and compares the tree it
// builds, as plain text, with expected rows. The FgosTree tests share one SQL data set, loaded
// once for the suite, in which each standard leads to a known layout. Add, edit and delete are
// driven through the form's own handlers while a timer answers the modal windows they raise. Edits
// land in the tmp_dd3, tmp_dd3a, tmp_dd3b and tmp_dd3m tables first, so several tests look there
// before anything is saved. The last test does similar checks on the demo database.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Gen_GOS and by_competences together select the layout: '3' with false gives cycles, '3' with
// true gives groups, '3+' with false gives blocks and '3++' with true gives block parts. Expected
// rows in the tests are computed from these numbers, so changing an intensity, a sort value or a
// link means recomputing them. Course 14733 has no group, which produces the "unknown" cycle and
// group rows. Standard 14765 is opened only by the test that saves, so its stored rows can change
// without affecting the other expectations.
const char *const kTreeSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (14701, 'Курсант');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category, okin_level) VALUES
  (14701, 1, 'Специалитет', 'ВО', 14701, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (14701, '11.05.02', 'Специальные радиотехнические системы', 'Инженер');
INSERT INTO discipline_blocks (id, index, name, sorting) VALUES
  (14701, 'Б1', 'Дисциплины (модули)', 1), (14702, 'Б2', 'Практика', 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (14711, 'Б1.О', 'Обязательная часть', 1, 14701), (14712, 'Б2.В', 'Практики', 2, 14702);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, part, sorting) VALUES
  (14721, 'Б1.О.1', 'Базовые дисциплины', 14711, 0, 1),
  (14722, 'Б1.В.1', 'Вариативные дисциплины', 14711, 1, 2),
  (14723, 'Б2.В.1', 'Учебная практика', 14712, 1, 3),
  (14724, 'Б2.В.2', 'Производственная практика', 14712, 1, 4);
INSERT INTO courses (cid, title, course_index, dis_group_id, dis_group_ids, xp_sort) VALUES
  (14731, 'Физика', 'Б1.О.1.10', 14721, '{14721}', 0), (14732, 'Математика', 'Б1.О.1.2', 14721, '{14721}', 0),
  (14733, 'Тактика', 'Т.1', NULL, NULL, 0), (14734, 'Информатика', 'Б1.В.1.1', 14722, '{14722}', 0);
INSERT INTO c_edcycle (c_edcycle, number, name, sorting) VALUES (14741, 'М.1', 'Модуль связи', 1);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, link_fgos) VALUES
  (14751, 'ОПК-1', 1, 'Способен применять знания', '{14761,14762,14763,14764}');
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (14751, 14731);
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", by_competences, program_level, training_direct_id, dir_state, p_mastering_y,
  labour_intensity, hours_total, dir_reg_num, dir_reg_date, "EduForm") VALUES
  (14761, '3', false, 14701, 14701, true, 5, 300, 10800, '4761', '2011-01-10', 'Очное'),
  (14762, '3', true, 14701, 14701, true, 5, 30, 1080, '4762', '2012-01-10', 'Очное'),
  (14763, '3+', false, 14701, 14701, true, 5, 60, 2160, '4763', '2016-01-10', 'Очное'),
  (14764, '3++', true, 14701, 14701, true, 5, 240, 8640, '4764', '2019-01-10', 'Очное'),
  (14765, '3', false, 14701, 14701, true, 5, 300, 10800, '4765', '2013-01-10', 'Очное');
INSERT INTO direct_demand_3 (direct_demand3_id, edu_direct_id, cid, labour_intensity) VALUES
  (14771, 14761, 14731, 4.25), (14772, 14761, 14732, 6), (14773, 14761, 14733, 2),
  (14774, 14763, 14734, 5), (14775, 14765, 14732, 3);
INSERT INTO direct_demand_3a (direct_demand3a_id, edu_direct_id, discipline_group, labour_intensity1, labour_intensity2, range) VALUES
  (14781, 14762, 14721, 10, 12, true), (14782, 14762, 14723, 5, NULL, false),
  (14783, 14764, 14721, 40, 50, true), (14784, 14764, 14723, 50, 80, true), (14787, 14764, 14724, 10, NULL, false);
INSERT INTO direct_demand_3b (direct_demand3b_id, edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, range,
  base_intensity_from, base_intensity_to) VALUES
  (14785, 14763, 14702, 20, 30, true, NULL, NULL), (14786, 14764, 14701, 150, 160, true, 100, 110);
INSERT INTO direct_demand_modules (id, edu_direct_id, c_edcycle, dis_group_id, labour_intensity1, labour_intensity2) VALUES
  (14791, 14762, 14741, 14721, 4, 6);
INSERT INTO competence_codes_direct_demand_3a (dd3_id, cc_id) VALUES (14783, 14751);
)SQL";

// Fixture for the tests on kTreeSql. A test normally calls open(), finds a node with nodeOf(),
// acts inside modals() and then compares rows(), cell() or copy() with the expected text.
class FgosTree : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, because db() is used on the next line. The data is
        // inserted once per suite, not per test, and the fixed ids would collide if it were
        // inserted twice.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kTreeSql));
        // A failed insert is reported with the database's own message here, instead of surfacing
        // later as an unexplained empty tree.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry outlives a single test, so it is emptied before the module registers its
        // forms and again in TearDown. Each test thus starts from exactly one registration.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        // The service is handed over as a pointer to a member of this fixture, so TearDown must
        // reset it before the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // m_open holds guarded pointers: a form already destroyed reads as null and is skipped.
        // The others are closed with CloseWithoutQuestion set, since a question box raised here
        // would have no modals() timer to answer it.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        // Forms go first, then the services they may use. Dropping the references can leave
        // deletions queued with deleteLater, and no event loop runs here to carry them out, so the
        // next line delivers them while the access service and the registry are still in place.
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The standard's form shown, its FGOS tab visited.
    TxpFGOS_WPOEditForm *open(qint32 Id)
    {
        // The last argument is the record id; 0 asks for a new standard, as the empty-tree test
        // does.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            QStringLiteral("fgos"), Id);
        auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
        // EXPECT plus an explicit return is used because the ASSERT macros return without a value
        // and so cannot be used in a function that returns a pointer. Callers check the result
        // with ASSERT_TRUE instead.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // The reference moves into the fixture so that the form survives this function; f stays
        // usable as a plain pointer until TearDown clears m_refs.
        m_refs.push_back(std::move(ref));
        // Showing runs inside modals() so that a message box raised on opening is confirmed
        // instead of blocking the test. The returned list is dropped, so such a box would go
        // unnoticed here.
        modals([f] { EXPECT_TRUE(f->ShowIfUnlocked()); });
        // Visiting the tab is what builds the tree, and the flag checked next confirms it. A test
        // that changes data behind the form afterwards has to call ReloadFgosTree() itself.
        f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetGOS3);
        EXPECT_TRUE(f->FgosTreeLoaded);
        return f;
    }
    // Runs Action; each row form met on the way goes to OnRow (which must
    // close it) and each message box is confirmed. Returns "class" for the
    // forms and "caption: text" for the boxes, in order.
    static QStringList modals(const std::function<void()> &Action,
                              const std::function<void(TxpEditForm *)> &OnRow = {})
    {
        QStringList seen;
        // Guarded pointers rather than raw ones: when a handled window is destroyed its entry
        // becomes null, so a later window allocated at the same address is not mistaken for one
        // already answered.
        QList<QPointer<QWidget>> met;
        QTimer timer;
        timer.setInterval(5);
        // Action usually blocks inside a modal window's own event loop. The timer keeps firing in
        // that loop, which is how the window can be answered from the same thread. Each tick looks
        // only at the active modal window and skips it if it is hidden or already handled.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || met.contains(QPointer<QWidget>(w)))
                return;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                // The window is recorded before it is answered, because clicking or closing may
                // destroy it, and because further ticks can arrive before it has gone.
                met << w;
                seen << box->windowTitle() + QStringLiteral(": ") + box->text();
                // The first button in the box's list is taken as the confirming one. A box without
                // buttons is recorded but left open.
                if (!box->buttons().isEmpty())
                    box->buttons().first()->click();
            } else if (auto *row = qobject_cast<TxpEditForm *>(w)) {
                met << w;
                seen << QString::fromLatin1(w->metaObject()->className());
                if (OnRow)
                    OnRow(row);
                // Fallback for a handler that only inspects the row form, or for no handler at
                // all: the form is closed without saving, which the callers treat as cancelled. A
                // handler that saved and so closed the form skips this branch.
                if (row->isVisible()) {
                    row->CloseWithoutQuestion = true;
                    row->close();
                }
            }
        });
        timer.start();
        // Returns only when every modal window opened by Action has ended. A modal widget that is
        // neither a message box nor an edit form is not answered, and Action would then never
        // return.
        Action();
        return seen;
    }
    static QString cell(TxpFGOS_WPOEditForm *f, TcxTreeListNode *n, TcxTreeListColumn *c)
    {
        // Columns are addressed by ItemIndex, the position of the value within the node, and the
        // value is read as text. Numbers are therefore compared in the form the tree holds them,
        // such as "4,3" with a decimal comma.
        return n->getValue(c->ItemIndex()).toString();
    }
    // Every node, depth first: level, index, name, intensity, kind, codes.
    static QStringList rows(TxpFGOS_WPOEditForm *f)
    {
        QStringList r;
        // Siblings are followed in a loop and children by recursion, so a parent always precedes
        // its children. In the cycle and block layouts every node has level 0, and the depth shows
        // only as leading spaces in the name; those spaces are part of the expected text.
        std::function<void(TcxTreeListNode *)> walk = [&](TcxTreeListNode *n) {
            for (; n; n = n->GetNextSibling()) {
                r << QStringList{QString::number(n->Level()), cell(f, n, f->cxGOS3IndexColumn), cell(f, n, f->cxDiscipline3Column),
                                 cell(f, n, f->cxIntensColumn), cell(f, n, f->GridGOS3NodeTypeColumn),
                                 cell(f, n, f->cxcompet_codeColumn)}
                         .join(u'|');
                if (n->GetCount() > 0)
                    walk(n->getItem(0));
            }
        };
        walk(f->GridGOS3->GetFirstNode());
        return r;
    }
    // The first node, depth first, whose index is Index.
    static TcxTreeListNode *nodeOf(TxpFGOS_WPOEditForm *f, const QString &Index, int Level = -1)
    {
        // An index can occur more than once or be empty, as on the "part" rows, so Level narrows
        // the match; a negative Level accepts any depth. Null means that no node matched, which
        // the delete tests use as proof that a row is gone.
        std::function<TcxTreeListNode *(TcxTreeListNode *)> find = [&](TcxTreeListNode *n) -> TcxTreeListNode * {
            for (; n; n = n->GetNextSibling()) {
                if (cell(f, n, f->cxGOS3IndexColumn) == Index && (Level < 0 || n->Level() == Level))
                    return n;
                if (n->GetCount() > 0)
                    if (TcxTreeListNode *c = find(n->getItem(0)))
                        return c;
            }
            return nullptr;
        };
        return find(f->GridGOS3->GetFirstNode());
    }
    QString copy(const QString &Sql)
    {
        QString v;
        // Reads through the data module, the same object that the tests use to write to the tmp_
        // tables. The result is text, which is why counts are compared with "0" and "1".
        dm().GetStringFromSQL(v, Sql);
        return v;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Holds the forms for the length of the test; clearing it in TearDown lets them go.
    std::vector<TxpEditFormRef> m_refs;
    // Guarded pointers to the same forms, kept separately so that those still alive can be closed
    // before their references are dropped.
    QList<QPointer<TxpEditForm>> m_open;
};

// A non-zero discipline gives kind 0 whatever the group is. Otherwise the group decides: 0 gives a
// heading, kind 2 in layout 3 and kind 1 in layout 4, and anything else gives kind 3. A null
// discipline counts as 0, but a null group does not: it gives 3, just like 14721 or -1.
TEST(FgosNodeType, TheDisciplineThenTheGroupColumnDecide)
{
    struct TCase
    {
        QVariant Discipline, Group;
        qint32 Layout, Kind;
    };
    for (const TCase &c : {TCase{14731, 0, 3, 0}, TCase{14731, 14721, 4, 0}, TCase{0, 0, 3, 2}, TCase{0, 0, 4, 1},
                           TCase{QVariant(), 0, 4, 1}, TCase{0, 14721, 3, 3}, TCase{0, -1, 4, 3}, TCase{QVariant(), QVariant(), 3, 3}})
        EXPECT_EQ(TxpFGOS_WPOEditForm::GetFgosNodeType(c.Discipline, c.Group, c.Layout), c.Kind)
            << c.Discipline.toString().toStdString() << '/' << c.Group.toString().toStdString() << '/' << c.Layout;
}

// Sums are made from the unrounded values and rounded to one decimal only for display: 6 + 4.25 =
// 10.25 shows as 10,3, and adding the 2 of the course without a group gives 12.25, shown as 12,3.
// Index Б1.О.1.2 comes before Б1.О.1.10, so the parts of an index are ordered as numbers; plain
// text order would reverse them.
TEST_F(FgosTree, ByCyclesGroupsDisciplinesUnderTheirCyclesWithOneDecimal)
{
    TxpFGOS_WPOEditForm *f = open(14761);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::ByCycles);
    EXPECT_EQ(rows(f), (QStringList{
                           "0|Б1.О|Обязательная часть|10,3|2|",
                           "0|Б1.О.1|   Базовые дисциплины|10,3|3|",
                           "0|Б1.О.1.2|      Математика|6|0|",
                           "0|Б1.О.1.10|      Физика|4,3|0|ОПК-1",
                           "0||Неизвестный цикл|2|2|",
                           "0||   Неизвестная группа|2|3|",
                           "0|Т.1|      Тактика|2|0|",
                           "0|Всего трудоёмкость||12,3|-1|",
                       }));
    ASSERT_TRUE(f->TotalRowNode);
    // The total row is marked by a negative number in the cycle id column: -3 in this layout and
    // -5 in the block parts layout.
    EXPECT_EQ(cell(f, f->TotalRowNode, f->cxdis_cycle_id3Column), QStringLiteral("-3"));
    // Course rows carry the id of their requirement row, which editing and deleting depend on.
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1.О.1.10")), f->cxdirect_demand3_idColumn), QStringLiteral("14771"));
}

// Block Б1 has no requirement of its own, so its 5 is summed from the course row below it. Б2 has
// no course rows and shows its stored range of 20 to 30. The total is 5 + 20 to 5 + 30, written
// with two decimals; the standard's own 60 lies outside that range and is not shown.
TEST_F(FgosTree, ByBlocksPutsTheRowsBelowBlocksAndAddsTheBlockRequirements)
{
    TxpFGOS_WPOEditForm *f = open(14763);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::ByBlocks);
    EXPECT_EQ(rows(f), (QStringList{
                           "0|Б1|Дисциплины (модули)|5|1|",
                           "0|Б1.О|   Обязательная часть|5|1|",
                           "0|Б1.В.1|      Вариативные дисциплины|5|3|",
                           "0|Б1.В.1.1|         Информатика|5|0|",
                           "0|Б2|Практика|20 - 30|1|",
                           "0|Всего трудоёмкость||25,00 - 35,00|-1|",
                       }));
    // A block row carries an id only when it comes from a stored block requirement. A computed
    // block has 0, which leaves it with nothing to edit.
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б2")), f->cxdirect_demand3_idColumn), QStringLiteral("14785"));
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1")), f->cxdirect_demand3_idColumn), QStringLiteral("0"));
}

// The module's 4 to 6 sits inside its group and is not added again: the block stays at 10 - 12. A
// requirement without an upper limit reads "не менее 5" on the block but "5 - 5" on the group. The
// group shows ОПК-1 although no competence_codes_direct_demand_3a row names 14781; the data ties
// that code to course 14731 of the same group.
TEST_F(FgosTree, GroupsLayoutShowsBlocksGroupsAndTheirModules)
{
    TxpFGOS_WPOEditForm *f = open(14762);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::Groups);
    EXPECT_EQ(rows(f), (QStringList{
                           "0|Б1|Дисциплины (модули)|10 - 12|1|",
                           "0|Б1.О.1|   Базовые дисциплины|10 - 12|3|ОПК-1",
                           "1|М.1|Модуль связи|4 - 6|4|",
                           "0|Б2|Практика|не менее 5|1|",
                           "0|Б2.В.1|   Учебная практика|5 - 5|3|",
                           "0|Всего трудоёмкость||30|-1|",
                       }));
    EXPECT_TRUE(nodeOf(f, QStringLiteral("Б1.О.1"))->Expanded());
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1.О.1")), f->IsGroupColumn), QStringLiteral("1"));
    // Deleting the module takes its row from the module copy only and rebuilds at once.
    f->Modified = false;
    // Puts a group requirement with the same id as the module, 14791, into the group copy. If the
    // delete picked its table by id alone, this row would vanish too, and the count below would
    // show it.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3a (direct_demand3a_id, discipline_group, labour_intensity1) values (14791, 14724, 1)"));
    f->GridGOS3->SetFocusedNode(nodeOf(f, QStringLiteral("М.1")));
    EXPECT_TRUE(f->DeleteButton3->isEnabled());
    modals([f] { f->DeleteButton3Click(); });
    EXPECT_EQ(nodeOf(f, QStringLiteral("М.1")), nullptr);
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3m")), QStringLiteral("0"));
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3a where direct_demand3a_id = 14791")), QStringLiteral("1"));
    EXPECT_TRUE(f->Modified);
}

// Б1 takes 150 - 160 from its stored block row, and its base part takes 100 - 110 from the
// base_intensity columns, not from the group's 40 - 50. Б2 has no block row, so it is summed: 50 +
// 10 = 60 at the bottom and 80 at the top, as the group without an upper limit adds nothing there.
// The blocks together give 210 to 240; the standard's 240 lies on the upper bound and still counts
// as inside, so the total shows it alone.
TEST_F(FgosTree, BlockPartsShowsTheBaseAndVariablePartsWithTheirGroups)
{
    TxpFGOS_WPOEditForm *f = open(14764);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::BlockParts);
    EXPECT_EQ(rows(f), (QStringList{
                           "0|Б1|Дисциплины (модули)|150 - 160|1|",
                           "1||Базовая часть|100 - 110|-2|",
                           "2|Б1.О.1|Базовые дисциплины|40 - 50|3|ОПК-1",
                           "0|Б2|Практика|60 - 80|1|",
                           "1||Вариативная часть|60 - 80|-2|",
                           "2|Б2.В.1|Учебная практика|50 - 80|3|",
                           "2|Б2.В.2|Производственная практика|не менее 10|3|",
                           "0|Всего трудоёмкость||240|-1|",
                       }));
    EXPECT_EQ(cell(f, f->TotalRowNode, f->cxdis_cycle_id3Column), QStringLiteral("-5"));
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1")), f->cxdirect_demand3_idColumn), QStringLiteral("14786"));
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б2")), f->cxdirect_demand3_idColumn), QStringLiteral("0"));
    // Outside the sums the total shows their range.
    f->Table->Edit();
    // 250 exceeds the upper bound of 240, so after the reload the total switches from the
    // standard's own figure to the summed range. The field is only changed in the open record;
    // nothing is saved.
    f->Table->FieldByName(QStringLiteral("labour_intensity"))->SetAsVariant(250);
    f->ReloadFgosTree();
    EXPECT_EQ(cell(f, f->TotalRowNode, f->cxIntensColumn), QStringLiteral("210 - 240"));
    // The nodes never collapse.
    TcxTreeListNode *block = nodeOf(f, QStringLiteral("Б1"));
    ASSERT_TRUE(block->Expanded());
    // Collapsing is checked twice: through the node, which must stay expanded, and through the
    // handler, which must turn the allow flag to false.
    block->Collapse();
    EXPECT_TRUE(block->Expanded());
    bool allow = true;
    f->GridGOS3Collapsing(block, allow);
    EXPECT_FALSE(allow);
}

// Id 0 means a record that does not exist yet. The explicit reload shows that building the tree
// copes with having no rows at all, and TotalRowNode must then be null, so code that uses it has
// to check.
TEST_F(FgosTree, ANewStandardShowsAnEmptyTreeWithoutTotal)
{
    TxpFGOS_WPOEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->ReloadFgosTree();
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::BlockParts);
    EXPECT_EQ(f->GridGOS3->GetFirstNode(), nullptr);
    EXPECT_EQ(f->TotalRowNode, nullptr);
}

// The sign matters only for 1: kind 1 is a block and -1 the total, whereas 2, 3 and 4 share their
// style with -2, -3 and -4. Kind 0, a discipline, and a null kind get no style and keep the tree's
// default look.
TEST_F(FgosTree, EachKindHasItsStyle)
{
    TxpFGOS_WPOEditForm *f = open(14764);
    ASSERT_TRUE(f);
    struct TCase
    {
        QVariant Kind;
        TcxStyle *Style;
    };
    TcxTreeListNode *n = f->GridGOS3->Add();
    for (const TCase &c : {TCase{0, nullptr}, TCase{1, f->StyleBlock}, TCase{2, f->StyleCycle}, TCase{-2, f->StyleCycle},
                           TCase{3, f->StyleGroup}, TCase{-3, f->StyleGroup}, TCase{4, f->StyleModule}, TCase{-4, f->StyleModule},
                           TCase{-1, f->StyleSummary}, TCase{QVariant(), nullptr}}) {
        n->setValue(f->GridGOS3NodeTypeColumn->ItemIndex(), c.Kind);
        // Reset for every case, so a handler that leaves the style untouched is seen as null and
        // not as the previous case's style.
        TcxStyle *style = nullptr;
        f->GridGOS3cxTreeListStylesGetContentStyle(f->cxGOS3IndexColumn, n, style);
        EXPECT_EQ(style, c.Style) << c.Kind.toString().toStdString();
    }
    ASSERT_TRUE(f->StyleSummary && f->StyleBlock);
    EXPECT_EQ(f->StyleSummary->TextColor(), TColor(0xFFFFFF));
    EXPECT_EQ(f->StyleBlock->TextColor(), TColor(0x000000));
    // The position of a style in the repository is checked as well, first the block style and, at
    // index 4, the summary style.
    EXPECT_EQ(f->cxStyleRepository1->Styles().GetItem(0), f->StyleBlock);
    EXPECT_EQ(f->cxStyleRepository1->Styles().GetItem(4), f->StyleSummary);
}

TEST_F(FgosTree, DeletingTakesTheRowOfTheNodesOwnCopyOnly)
{
    TxpFGOS_WPOEditForm *f = open(14761);
    ASSERT_TRUE(f);
    // Both rows get the id -1, one in the discipline copy and one in the group copy, so only the
    // kind of the node can tell the delete which table to use. Course 14734 adds the node
    // Б1.В.1.1, which is deleted below.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3 (direct_demand3_id, cid, labour_intensity) values (-1, 14734, 1); \r\n"
                                   "insert into tmp_dd3a (direct_demand3a_id, discipline_group, labour_intensity1) values (-1, 14722, 1);"));
    f->ReloadFgosTree();
    f->Modified = false;
    // Rows without id (cycles, groups, the total) are left alone.
    for (const QString &index : {QStringLiteral("Б1.О"), QStringLiteral("Б1.О.1"), QStringLiteral("Всего трудоёмкость")}) {
        const QStringList before = rows(f);
        f->GridGOS3->SetFocusedNode(nodeOf(f, index));
        EXPECT_FALSE(f->DeleteButton3->isEnabled()) << index.toStdString();
        // The handler is called directly although the button is disabled, because it must refuse
        // such rows by itself: the Delete key reaches deletion without going through the button.
        modals([f] { f->DeleteButton3Click(); });
        EXPECT_EQ(rows(f), before);
        EXPECT_FALSE(f->Modified);
    }
    f->GridGOS3->SetFocusedNode(nodeOf(f, QStringLiteral("Б1.В.1.1")));
    // The key is passed by reference, so it needs a variable of its own.
    int key = Qt::Key_Delete;
    modals([f, &key] { f->GridGOS3KeyDown(key); });
    EXPECT_EQ(nodeOf(f, QStringLiteral("Б1.В.1.1")), nullptr);
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3 where direct_demand3_id = -1")), QStringLiteral("0"));
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3a where direct_demand3a_id = -1")), QStringLiteral("1"));
    EXPECT_TRUE(f->Modified);
}

// In this layout a group row stays in tmp_dd3a even though it carries a real id, and only a block
// row can be deleted. The extra group row 14786 shares its id with the block requirement of Б1 and
// must survive when that block is deleted.
TEST_F(FgosTree, BlockPartsDeleteOnlyBlockRowsAndFromTheBlockCopy)
{
    TxpFGOS_WPOEditForm *f = open(14764);
    ASSERT_TRUE(f);
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3a (direct_demand3a_id, discipline_group, labour_intensity1) values (14786, 14722, 1)"));
    f->ReloadFgosTree();
    f->GridGOS3->SetFocusedNode(nodeOf(f, QStringLiteral("Б1.О.1")));
    modals([f] { f->DeleteButton3Click(); });
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3a where direct_demand3a_id = 14783")), QStringLiteral("1"));
    f->GridGOS3->SetFocusedNode(nodeOf(f, QStringLiteral("Б1")));
    modals([f] { f->DeleteButton3Click(); });
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3b where direct_demand3b_id = 14786")), QStringLiteral("0"));
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3a where direct_demand3a_id = 14786")), QStringLiteral("1"));
    EXPECT_TRUE(f->Modified);
}

// The limit handed to the row form follows the unit: UnitMode 2 passes the standard's
// labour_intensity and UnitMode 1 its hours_total, so standard 14761 gives 300 in one case and
// 10800 in the other.
TEST_F(FgosTree, AddOpensTheFormOfTheGenerationWithTheOpenersParameters)
{
    struct TCase
    {
        qint32 Standard;
        const char *Form;
        qint32 UnitMode, MaxIntensity;
    };
    for (const TCase &c : {TCase{14764, "TxpDirectDemand3bEditForm", 2, 240}, TCase{14762, "TxpDirectDemand3aEditForm", 2, 30},
                           TCase{14761, "TxpDirectDemand3EditForm", 2, 300}, TCase{14761, "TxpDirectDemand3EditForm", 1, 10800}}) {
        TxpFGOS_WPOEditForm *f = open(c.Standard);
        ASSERT_TRUE(f);
        f->UnitMode = c.UnitMode;
        QVariant standard, limit, owner;
        const QStringList met = modals([f] { f->AddButton3Click(); },
                                       [&](TxpEditForm *row) {
                                           // The values are copied out while the row form is open,
                                           // since modals() closes it as soon as this handler
                                           // returns. The owner travels as a bare address, because
                                           // it is only compared and never used.
                                           standard = row->getParam(QStringLiteral("edu_direct_id"));
                                           limit = row->getParam(QStringLiteral("max_intensity"));
                                           owner = QVariant::fromValue<void *>(row->Owner());
                                           EXPECT_EQ(xp::varToInt64(row->ID), 0);
                                       });
        EXPECT_EQ(met, QStringList{QString::fromLatin1(c.Form)});
        EXPECT_EQ(standard.toInt(), c.Standard);
        EXPECT_EQ(limit.toInt(), c.MaxIntensity);
        EXPECT_EQ(owner.value<void *>(), static_cast<void *>(f));
        // Closed inside the loop because standard 14761 is opened twice in this table.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The index alone is not enough to find the row: the part rows have an empty index, so the case ""
// with level 1 picks the first part row. An empty Form means that the double click must open
// nothing.
TEST_F(FgosTree, EditOpensTheFormOfTheRowsKindOrNothing)
{
    struct TCase
    {
        qint32 Standard;
        const char *Index;
        int Level;
        const char *Form;
        qint32 Id, Tag;
    };
    // Computed rows (cycles, groups of A1, block sums), parts and the total open nothing.
    for (const TCase &c : {TCase{14761, "Б1.О.1", 0, nullptr, 0, 0}, TCase{14761, "Б1.О", 0, nullptr, 0, 0},
                           TCase{14761, "Всего трудоёмкость", 0, nullptr, 0, 0}, TCase{14761, "Б1.О.1.2", 0, "TxpDirectDemand3EditForm", 14772, 0},
                           TCase{14762, "Б1.О.1", 0, "TxpDirectDemand3aEditForm", 14781, 0}, TCase{14762, "М.1", 1, nullptr, 0, 0},
                           TCase{14763, "Б1", 0, nullptr, 0, 0}, TCase{14763, "Б2", 0, "TxpDirectDemand3bEditForm", 14785, 0},
                           TCase{14764, "", 1, nullptr, 0, 0}, TCase{14764, "Б1", 0, "TxpDirectDemand3bEditForm", 14786, 0},
                           TCase{14764, "Б1.О.1", 2, "TxpDirectDemand3aEditForm", 14783, 14701}}) {
        TxpFGOS_WPOEditForm *f = open(c.Standard);
        ASSERT_TRUE(f);
        TcxTreeListNode *n = nodeOf(f, QString::fromUtf8(c.Index), c.Level);
        ASSERT_TRUE(n) << c.Index;
        f->GridGOS3->SetFocusedNode(n);
        QVariant id;
        // Starts at -1, a value no case expects, so a group form that was never met cannot pass
        // for one with Tag 0. Only the group row of the block parts layout expects a non-zero Tag.
        qint32 tag = -1;
        const QStringList met = modals([f] { f->GridGOS3DblClick(); },
                                       [&](TxpEditForm *row) {
                                           id = row->ID;
                                           if (auto *g = qobject_cast<TxpDirectDemand3aEditForm *>(row))
                                               tag = g->Tag;
                                       });
        if (!c.Form) {
            EXPECT_EQ(met, QStringList{}) << c.Standard << ' ' << c.Index;
        } else {
            EXPECT_EQ(met, QStringList{QString::fromLatin1(c.Form)}) << c.Standard << ' ' << c.Index;
            EXPECT_EQ(id.toInt(), c.Id) << c.Index;
            // Comparing with a string_view compares the characters; two plain char pointers would
            // compare addresses.
            if (c.Form == std::string_view("TxpDirectDemand3aEditForm"))
                EXPECT_EQ(tag, c.Tag) << c.Index;
        }
        // Cancelled: the tree stays and the standard unchanged.
        EXPECT_FALSE(f->Modified) << c.Index;
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The new row lives only in the work copy until the standard is saved, so its node carries the
// provisional id -1. The total follows at once: 12.25 + 7 = 19.25, shown as 19,3.
TEST_F(FgosTree, ASavedRowFormRebuildsTheTreeAndMarksTheStandardChanged)
{
    TxpFGOS_WPOEditForm *f = open(14761);
    ASSERT_TRUE(f);
    f->Modified = false;
    const QStringList met = modals([f] { f->AddButton3Click(); },
                                   [](TxpEditForm *row) {
                                       auto *d = qobject_cast<TxpDirectDemand3EditForm *>(row);
                                       ASSERT_TRUE(d);
                                       // The discipline is chosen by id through the button edit,
                                       // and the intensity is typed as text. SaveButtonClick then
                                       // closes the form, so modals() has nothing left to cancel.
                                       d->qdmBtDiscipline->ShowValueOf(14734);
                                       d->cxDBTxtEdtLbIntens->setText(QStringLiteral("7"));
                                       d->SaveButtonClick();
                                   });
    EXPECT_EQ(met, QStringList{QStringLiteral("TxpDirectDemand3EditForm")});
    TcxTreeListNode *n = nodeOf(f, QStringLiteral("Б1.В.1.1"));
    ASSERT_TRUE(n);
    EXPECT_EQ(cell(f, n, f->cxIntensColumn), QStringLiteral("7"));
    EXPECT_EQ(cell(f, n, f->cxdirect_demand3_idColumn), QStringLiteral("-1"));
    EXPECT_EQ(cell(f, f->TotalRowNode, f->cxIntensColumn), QStringLiteral("19,3"));
    EXPECT_TRUE(f->Modified);
}

// Covers two ways in which a built tree becomes outdated: saving, which replaces provisional ids
// with stored ones, and a change of by_competences, which changes the layout. The tree is not
// rebuilt on the spot but when the tab is next visited.
TEST_F(FgosTree, TheByCompetencesValueAndSaveAndContinueRebuildOnTheNextVisit)
{
    TxpFGOS_WPOEditForm *f = open(14765);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::ByCycles);
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3 (direct_demand3_id, cid, labour_intensity) values (-1, 14731, 2)"));
    f->ReloadFgosTree();
    ASSERT_TRUE(nodeOf(f, QStringLiteral("Б1.О.1.10")));
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1.О.1.10")), f->cxdirect_demand3_idColumn), QStringLiteral("-1"));
    // The total differs from the standard's 300: the save warns and goes on.
    const QStringList seen = modals([f] { f->ApplyButtonClick(); });
    // Matches the end of the text because each entry starts with the box's caption. The sum here
    // is 3 + 2 = 5 against a required 300, and the warning must appear exactly once.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const QString &S) { return S.endsWith(QStringLiteral(": Суммарная трудоемкость не соответствует требуемой")); }),
              1)
        << seen.join(u'\n').toStdString();
    // Read from direct_demand_3 itself, not from the work copy, so a value here proves that the
    // row was really written. Its id must then replace -1 in the rebuilt tree.
    const QString stored = scalar(QStringLiteral("select direct_demand3_id from direct_demand_3 where edu_direct_id = 14765 and cid = 14731"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(f->FgosTreeLoaded);
    f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetGOS3);
    EXPECT_EQ(cell(f, nodeOf(f, QStringLiteral("Б1.О.1.10")), f->cxdirect_demand3_idColumn), stored);
    // Another by-competences value: the next visit builds the other layout.
    f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetMain);
    f->Table->Edit();
    f->Table->FieldByName(QStringLiteral("by_competences"))->SetAsVariant(true);
    // The change handler is called by hand because the value was set on the field, not through the
    // control.
    f->ByCompetencescxEditPropertiesChange();
    f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetGOS3);
    EXPECT_EQ(f->FgosLayout(), TxpFGOS_WPOEditForm::TFgosLayout::Groups);
}

// The run command's demo database: the standards of the FGOS tab show trees.
class FgosDemoData : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The tests of this fixture close their forms themselves, so only the references are
        // dropped; queued deletions then run before the access service and the registry are
        // cleared.
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
};

// Checks only the layout, the first row and the total, because the rest depends on the demo data.
// Standards 2, 21 and 22 cover three of the four layouts; ByBlocks is not among them.
TEST_F(FgosDemoData, TheDemoStandardsShowTheirRequirementTrees)
{
    struct TCase
    {
        qint32 Standard;
        TxpFGOS_WPOEditForm::TFgosLayout Layout;
        const char *First, *Total;
    };
    using L = TxpFGOS_WPOEditForm::TFgosLayout;
    for (const TCase &c : {TCase{2, L::BlockParts, "Б1|Дисциплины (модули)|250 - 265", "300"},
                           TCase{21, L::ByCycles, "Б1|Гуманитарный, социальный и экономический цикл|9", "22,5"},
                           TCase{22, L::Groups, "Б1|Дисциплины (модули)|96 - 115", "300"}}) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            QStringLiteral("fgos"), c.Standard);
        auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
        ASSERT_TRUE(f);
        m_refs.push_back(std::move(ref));
        ASSERT_TRUE(f->ShowIfUnlocked());
        f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetGOS3);
        EXPECT_EQ(f->FgosLayout(), c.Layout) << c.Standard;
        TcxTreeListNode *n = f->GridGOS3->GetFirstNode();
        ASSERT_TRUE(n) << c.Standard;
        EXPECT_EQ(QStringList({n->getValue(f->cxGOS3IndexColumn->ItemIndex()).toString(),
                               n->getValue(f->cxDiscipline3Column->ItemIndex()).toString(),
                               n->getValue(f->cxIntensColumn->ItemIndex()).toString()})
                      .join(u'|'),
                  QString::fromUtf8(c.First));
        // ASSERT rather than EXPECT, since the next line reads through this pointer.
        ASSERT_TRUE(f->TotalRowNode) << c.Standard;
        EXPECT_EQ(f->TotalRowNode->getValue(f->cxIntensColumn->ItemIndex()).toString(), QString::fromUtf8(c.Total));
        f->CloseWithoutQuestion = true;
        f->close();
    }
    // The results tab of the 09.05.01 standard lists its competences by kind.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr, QStringLiteral("fgos"), 1);
    auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
    ASSERT_TRUE(f);
    m_refs.push_back(std::move(ref));
    ASSERT_TRUE(f->ShowIfUnlocked());
    f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetResult);
    // Walks the top-level rows only and joins their codes in display order, so the comparison
    // checks the sorting as well as the content of each grid.
    auto codes = [](TcxTreeList *Grid, TcxTreeListColumn *Code) {
        QStringList r;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            r << n->getValue(Code->ItemIndex()).toString();
        return r.join(u',');
    };
    EXPECT_EQ(codes(f->CompetenceGridA, f->colCompACode), QStringLiteral("УК-1,УК-2,УК-3"));
    EXPECT_EQ(codes(f->CompetenceGridB, f->colCompBCode), QStringLiteral("ОПК-1,ОПК-2"));
    f->CloseWithoutQuestion = true;
    f->close();
}

} // namespace

