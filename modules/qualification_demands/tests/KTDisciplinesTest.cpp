// The disciplines of a KT project: the tree by block, cycle and group, the
// volume edits and ranges, add, delete, the group and competence choices and
// the writing after the project's row.
#include "KTEditorFixture.h"
#include "AdvGlowButton.h"
#include "Colors.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxeditors.h"
#include "kt/KTDisciplinesUnit.h"
#include "kt/KTEditFormUnit.h"
#include "kt/xpKTDisciplineHoursEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

// Opens the project edit form on seeded rows and works its disciplines page through the same
// buttons and grid handlers a user reaches. Edits go to the work table tmp_kt_metacourses, and
// only the form's save carries them to kt_metacourses; many tests therefore read both, work() for
// the first and scalar() for the second. Dialogs run modally, so a ModalDriver must be told what
// to do before the click that opens one. The last test drives the page alone, without a form, on
// the demo data.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace ktdisciplinestest {
namespace {

// Физика (dis_group_id 0) belongs to two groups; Стрельба is not in the
// project; ПК-2 belongs to another project and ОК-1 is not of type 2.
const char *const DisciplinesSQL = R"SQL(
INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid, status, version) VALUES (15802, 15701, 'Проект с дисциплинами', 15701, 0, 0);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (15881, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, program_level, program_name) VALUES (15881, 15881, 'Программа АСУ');
UPDATE militaryprofession SET edu_direct_id = 15881 WHERE mpid = 15701;
INSERT INTO discipline_blocks (id, index, name, sorting) VALUES (15801, 'Б1', 'Дисциплины (модули)', 1);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (15811, 'Б1.О', 'Обязательная часть', 1, 15801), (15812, 'Б1.В', 'Вариативная часть', 2, 15801);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting) VALUES
  (15821, 'Б1.О.01', 'Общенаучные дисциплины', 15811, 1), (15822, 'Б1.В.01', 'Профильные дисциплины', 15812, 1),
  (15823, 'Б1.О.02', 'Военные дисциплины', 15811, 2);
INSERT INTO meta_course (id, name, code, sort_order) VALUES
  (15831, 'Математика', 'М1', 1), (15832, 'Физика', 'Ф1', 2), (15833, 'Тактика', 'Т1', 3), (15834, 'Информатика', 'И1', 4),
  (15835, 'Стрельба', 'С1', 5);
INSERT INTO courses (cid, title, meta_course, dis_group_id, dis_group_ids) VALUES
  (15841, 'Математика', 15831, 15821, NULL), (15842, 'Физика', 15832, 15821, '{15822}'), (15843, 'Тактика', 15833, 15823, NULL),
  (15844, 'Информатика', 15834, 15822, NULL), (15845, 'Стрельба', 15835, 15823, NULL);
INSERT INTO kt_metacourses (id, kt_project, meta_course, dis_group_id, labour, labour_to) VALUES
  (15851, 15802, 15831, 15821, 10000, 0), (15852, 15802, 15832, 0, 20000, 40000), (15853, 15802, 15833, 15823, 30000, 0);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, link_fgos) VALUES
  (15861, 'ПК-1', 2, '{15802}'), (15862, 'ПК-2', 2, '{15703}'), (15863, 'ОК-1', 1, '{15802}'), (15864, 'ПК-3', 2, '{15802}');
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (15861, 15831), (15862, 15831), (15863, 15831);
)SQL";

class KTDisciplines : public kteditortest::KTEditorTest
{
protected:
    // The base class sets up first, since the rows added here build on its template and specialty.
    // The access service is global: the old one is kept for TearDown(), and the fake is in place
    // before the module is registered and any form opens.
    void SetUp() override
    {
        KTEditorTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DisciplinesSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_previousAccess = AccessService();
        SetAccessService(&m_access);
        registerQualificationDemandsModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry);
    }
    // Undone in reverse: the forms go while the shell and the fake access service still exist. The
    // global pointer is put back because m_access dies with the fixture.
    void TearDown() override
    {
        m_forms.clear();
        m_shell.reset();
        SetAccessService(m_previousAccess);
        KTEditorTest::TearDown();
    }
    // Key 0 opens a new project. The pointer returned belongs to m_forms and stays valid until
    // TearDown(), so a test must not delete it.
    TKTEditForm *open(qint32 Key)
    {
        xp::testing::ModalDriver driver;
        driver.leaveOpen();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_kt_proekt"), QStringLiteral("id"), nullptr, QStringLiteral("project"), Key);
        auto *f = qobject_cast<TKTEditForm *>(ref.get());
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller tests for null.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // The work tables live in the form's own connection.
    static QString work(const char *Sql) { return xp::sqlText(QString::fromUtf8(Sql)); }
    void save(TKTEditForm *F)
    {
        xp::testing::ModalDriver driver; // any box fails the test instead of waiting
        F->ShownModal = false;
        F->SaveButton->click();
        QApplication::processEvents();
    }
    // The tree as lines "level code name volume [competences]" in order.
    static QStringList lines(const TKTDisciplinesPage *P)
    {
        QStringList out;
        // The iterator goes down into a node before moving to its next sibling, so each discipline
        // follows its group, as on the screen. Columns 0 to 3 are code, name, volume and
        // competences.
        for (QTreeWidgetItemIterator it(P->DetailGrid); *it; ++it) {
            const TKTDisciplineNode *d = TKTDisciplinesPage::Data(*it);
            QString line = QStringLiteral("%1 %2 %3 %4").arg(d->level).arg(P->DetailGrid->Text(*it, 0), P->DetailGrid->Text(*it, 1),
                                                             P->DetailGrid->Text(*it, 2));
            if (!P->DetailGrid->Text(*it, 3).isEmpty())
                line += QStringLiteral(" [") + P->DetailGrid->Text(*it, 3) + QStringLiteral("]");
            out << line;
        }
        return out;
    }
    // Returns the first match in tree order, or null, which the tests also use to show that a node
    // is gone. Физика can be listed twice under one code, so Parent picks the listing by the code
    // of its group.
    static PVirtualNode node(const TKTDisciplinesPage *P, const QString &Code, const QString &Parent = QString())
    {
        for (QTreeWidgetItemIterator it(P->DetailGrid); *it; ++it)
            if (TKTDisciplinesPage::Data(*it)->code == Code &&
                (Parent.isEmpty() || TKTDisciplinesPage::Data((*it)->parent())->code == Parent))
                return *it;
        return nullptr;
    }
    // Marks the rows of these keys in the next picker and confirms; the keys it offered.
    static void pick(xp::testing::ModalDriver &Driver, const QList<qint64> &Keys, QStringList *Offered)
    {
        Driver.passBusyWindows();
        // Runs later, when the picker opens inside the click. Keys is copied for that reason,
        // while Offered is a plain pointer: the list must live until the driver has finished.
        Driver.then([Keys, Offered](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className() << " "
                                       << xp::testing::ModalDriver::describe(modal).text.toStdString();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r) {
                if (Offered)
                    *Offered << t->text(r, 0);
                const bool chosen = Keys.contains(t->text(r, 0).toLongLong());
                // Every row is set, not just the wanted ones, so no earlier mark survives. The
                // current row is moved to the chosen one as well, which leaves marks and focus in
                // agreement.
                picker->DataGrid->setMarked(r, chosen);
                if (chosen)
                    picker->DataSource()->LocateID(t->text(r, 0).toLongLong());
            }
            picker->SelectButton->click();
        });
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpAccessService *m_previousAccess = nullptr;
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::vector<TxpEditFormRef> m_forms;
};

TEST_F(KTDisciplines, TheTreeListsTheDisciplinesByLevelWithSumsAndTheProjectsCompetences)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    // Stored volumes are the shown ones times 10000. Физика is stored once with 20000 but listed
    // in two groups, and its 2 counts in each: 3 + 3 = 6 for the first cycle, 2 for the second, 8
    // for the block, though the three rows add up to 6.
    EXPECT_EQ(lines(p), (QStringList{
                            QStringLiteral("0 Б1 Дисциплины (модули) 8"),
                            QStringLiteral("1 Б1.О Обязательная часть 6"),
                            QStringLiteral("2 Б1.О.01 Общенаучные дисциплины 3"),
                            QStringLiteral("3 М1 Математика 1 [ПК-1]"),
                            QStringLiteral("3 Ф1 Физика 2"),
                            QStringLiteral("2 Б1.О.02 Военные дисциплины 3"),
                            QStringLiteral("3 Т1 Тактика 3"),
                            QStringLiteral("1 Б1.В Вариативная часть 2"),
                            QStringLiteral("2 Б1.В.01 Профильные дисциплины 2"),
                            QStringLiteral("3 Ф1 Физика 2"),
                        }))
        << "a discipline without a chosen group is listed under each of its groups";
    EXPECT_EQ(p->DetailGrid->headerItem()->text(2), QStringLiteral("Объем (ЗЕ)"));
    // Block and group nodes are told apart by colour. The numbers are in TColor form, whose byte
    // order differs from QColor's, hence the conversion.
    EXPECT_EQ(node(p, QStringLiteral("Б1"))->background(0).color(), xp::tcolorToQColor(5329233));
    EXPECT_EQ(node(p, QStringLiteral("Б1"))->foreground(0).color(), xp::tcolorToQColor(15793151));
    EXPECT_EQ(node(p, QStringLiteral("Б1.О.01"))->background(0).color(), xp::tcolorToQColor(12632256));
    EXPECT_TRUE(p->BtSetCompetence->isHidden());
}

TEST_F(KTDisciplines, AVolumeEditMovesItsAncestorsByTheDifference)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    PVirtualNode maths = node(p, QStringLiteral("М1"));
    // Starts as false so that the handler has to grant the edit. The range test below starts with
    // true for the opposite reason.
    bool allowed = false;
    p->DetailGridEditing(maths, 2, allowed);
    EXPECT_TRUE(allowed);
    p->DetailGridEditing(node(p, QStringLiteral("Б1.О.01")), 2, allowed);
    EXPECT_FALSE(allowed) << "only disciplines";
    p->DetailGridEditing(maths, 1, allowed);
    EXPECT_FALSE(allowed) << "only the volume";
    // Digits, both decimal signs and backspace (8) pass. The minus sign does not, so a negative
    // volume cannot be typed.
    for (QChar c : {QChar(u'5'), QChar(u','), QChar(u'.'), QChar(8)})
        EXPECT_TRUE(TKTDisciplinesPage::DetailGridKeyPress(c)) << int(c.unicode());
    EXPECT_FALSE(TKTDisciplinesPage::DetailGridKeyPress(u'a'));
    EXPECT_FALSE(TKTDisciplinesPage::DetailGridKeyPress(u'-'));

    // The new text comes first and the end of editing second, as the grid sends them. A comma is
    // read as a decimal point: 1 becomes 1.5, and the difference of 0.5 is added on each level
    // above, 3 to 3.5, 6 to 6.5 and 8 to 8.5.
    p->DetailGridNewText(maths, 2, QStringLiteral("1,5"));
    p->DetailGridEdited(maths, 2);
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1.О.01")), 2), QStringLiteral("3.5"));
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1.О")), 2), QStringLiteral("6.5"));
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1")), 2), QStringLiteral("8.5"));
    EXPECT_EQ(work("select labour from tmp_kt_metacourses where id=15851"), QStringLiteral("15000"));

    // An unparsable text changes nothing; an empty one sets 0.
    p->DetailGridNewText(maths, 2, QStringLiteral("1.2.3"));
    p->DetailGridEdited(maths, 2);
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1")), 2), QStringLiteral("8.5"));
    // Empty text counts as 0, so the difference is -1.5 and the block falls from 8.5 to 7.
    p->DetailGridNewText(maths, 2, QString());
    p->DetailGridEdited(maths, 2);
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1")), 2), QStringLiteral("7"));
    EXPECT_EQ(scalar("select labour from kt_metacourses where id=15851"), QStringLiteral("10000")) << "nothing stored before the save";
    p->DetailGridNewText(maths, 2, QStringLiteral("2.25"));
    p->DetailGridEdited(maths, 2);
    save(f);
    // Only the edited row differs: 2.25 is stored as 22500. Физика keeps its group 0, so listing
    // it under two groups does not write either of them back.
    EXPECT_EQ(scalar("select string_agg(concat_ws(':', meta_course, dis_group_id, labour, labour_to), ' ' order by id) from "
                     "kt_metacourses where kt_project=15802"),
              QStringLiteral("15831:15821:22500:0 15832:0:20000:40000 15833:15823:30000:0"));
}

TEST_F(KTDisciplines, RangeModeShowsRangesOnDisciplinesOnlyAndSetsThemThroughTheDialog)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    f->cbRange->click();
    // An upper value of 0 means there is no range: Физика with 20000 and 40000 reads "2 - 4",
    // Математика with 10000 and 0 reads just "1".
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Ф1"), QStringLiteral("Б1.О.01")), 2), QStringLiteral("2 - 4"));
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("М1")), 2), QStringLiteral("1"));
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Б1.О.01")), 2), QString()) << "groups show nothing";
    bool allowed = true;
    p->DetailGridEditing(node(p, QStringLiteral("М1")), 2, allowed);
    EXPECT_FALSE(allowed) << "no in-place editing in range mode";

    QString caption;
    {
        xp::testing::ModalDriver driver;
        // The step is queued before the click, because the click returns only when the dialog has
        // closed. The dialog works in shown units, so 30000 arrives as 3 and the 5 entered here is
        // stored as 50000.
        driver.then([&caption](QWidget *w) {
            auto *d = qobject_cast<TxpKTDisciplineHoursEditForm *>(w);
            ASSERT_NE(d, nullptr) << w->metaObject()->className();
            caption = d->windowTitle();
            EXPECT_EQ(d->valueFrom->value(), 3);
            EXPECT_EQ(d->valueTo->value(), 0);
            d->valueTo->setValue(5);
            d->btnSaveTimeSummary->click();
        });
        p->DetailGridNodeClick(node(p, QStringLiteral("Т1")), 2);
    }
    EXPECT_EQ(caption, QStringLiteral("Тактика"));
    EXPECT_EQ(p->DetailGrid->Text(node(p, QStringLiteral("Т1")), 2), QStringLiteral("3 - 5"));
    EXPECT_EQ(work("select concat_ws(':', labour, labour_to) from tmp_kt_metacourses where id=15853"), QStringLiteral("30000:50000"));
    {
        // Cancelled: nothing changes.
        xp::testing::ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<TxpKTDisciplineHoursEditForm *>(w);
            ASSERT_NE(d, nullptr);
            d->valueTo->setValue(9);
            d->btnCancel->click();
        });
        // The same node is opened again: the 9 typed before Cancel must reach neither the tree nor
        // the work table.
        p->DetailGridNodeClick(node(p, QStringLiteral("Т1")), 2);
    }
    EXPECT_EQ(work("select concat_ws(':', labour, labour_to) from tmp_kt_metacourses where id=15853"), QStringLiteral("30000:50000"));
    save(f);
    EXPECT_EQ(scalar("select concat_ws(':', labour, labour_to) from kt_metacourses where id=15853"), QStringLiteral("30000:50000"));
    // The mode is a property of the project and is saved with it. The cast to int gives 1 instead
    // of PostgreSQL's "t".
    EXPECT_EQ(scalar("select range_volume::int from xp_kt_proekt where id=15802"), QStringLiteral("1"));
}

TEST_F(KTDisciplines, DeletingTheLastDisciplineOfAGroupRemovesTheEmptyAncestors)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    // A node with children is not deleted.
    p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Б1.О.01")));
    // A click on a group does nothing, so a whole branch cannot be lost with one press. Branches
    // disappear only by losing their last discipline.
    p->DeleteButton->click();
    EXPECT_NE(node(p, QStringLiteral("Б1.О.01")), nullptr);

    p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Т1")), 0);
    p->DeleteButton->click();
    EXPECT_EQ(node(p, QStringLiteral("Б1.О.02")), nullptr) << "the group left empty goes";
    EXPECT_NE(node(p, QStringLiteral("Б1.О")), nullptr) << "its cycle still holds a group";

    p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Ф1"), QStringLiteral("Б1.В.01")), 0);
    p->DeleteButton->click();
    EXPECT_EQ(node(p, QStringLiteral("Б1.В")), nullptr) << "the cycle left empty goes too";
    // Removing nodes does not recompute the levels above: the block still reads 8 and the cycle 6
    // after Тактика and one listing of Физика are gone.
    EXPECT_EQ(lines(p), (QStringList{QStringLiteral("0 Б1 Дисциплины (модули) 8"), QStringLiteral("1 Б1.О Обязательная часть 6"),
                                     QStringLiteral("2 Б1.О.01 Общенаучные дисциплины 3"), QStringLiteral("3 М1 Математика 1 [ПК-1]"),
                                     QStringLiteral("3 Ф1 Физика 2")}));
    // Both listings of Физика stand for row 15852, so deleting one of them has already removed the
    // row for both.
    EXPECT_EQ(work("select string_agg(id::text, ',' order by id) from tmp_kt_metacourses"), QStringLiteral("15851"));
    // The other listing of the same row stays until the tree is filled again.
    p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Ф1")), 0);
    p->DeleteButton->click();
    p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("М1")), 0);
    p->DeleteButton->click();
    EXPECT_EQ(p->DetailGrid->topLevelItemCount(), 0) << "and the block";
    // The stored rows are untouched even with an empty tree. The save below then deletes all
    // three.
    EXPECT_EQ(scalar("select count(*) from kt_metacourses where kt_project=15802"), QStringLiteral("3"));
    save(f);
    EXPECT_EQ(scalar("select count(*) from kt_metacourses where kt_project=15802"), QStringLiteral("0"));
}

TEST_F(KTDisciplines, AddOffersTheFocusedNodesSurroundingsAndDisciplinesNotInTheTree)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        // A picker key holds the discipline in the low 15 bits and the group above them, 15835 +
        // 15823 * 32768 = 518503899, so one discipline can be offered once per group. The scheme
        // needs discipline ids below 32768.
        pick(driver, {15835 | (15823LL * 32768)}, &offered);
        p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Т1")), 0);
        p->AddButton->click();
    }
    EXPECT_EQ(offered, QStringList{QString::number(15835 | (15823LL * 32768))}) << "a discipline narrows to its group";
    // Added rows get negative ids, -1, -2 and so on, until a save gives them real ones. They
    // cannot clash with stored keys.
    EXPECT_EQ(work("select concat_ws(':', id, meta_course, dis_group_id) from tmp_kt_metacourses where id<0"),
              QStringLiteral("-1:15835:15823"));
    EXPECT_NE(node(p, QStringLiteral("С1"), QStringLiteral("Б1.О.02")), nullptr);

    offered.clear();
    {
        xp::testing::ModalDriver driver;
        pick(driver, {15834 | (15822LL * 32768)}, &offered);
        // The search widens from the cycle to its block, so Информатика is offered although its
        // group lies in the other cycle. Стрельба no longer appears, having just been added.
        p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Б1.О")), 0);
        p->AddButton->click();
    }
    EXPECT_EQ(offered, QStringList{QString::number(15834 | (15822LL * 32768))})
        << "a cycle narrows to its block; the disciplines in the tree are left out";
    EXPECT_EQ(work("select string_agg(concat_ws(':', id, meta_course, dis_group_id), ' ' order by id desc) from tmp_kt_metacourses "
                     "where id<0"),
              QStringLiteral("-1:15835:15823 -2:15834:15822"));
    {
        // Closed without a choice: nothing changes.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) { w->close(); });
        // No node is focused, so nothing narrows the offer. Closing the picker must still leave
        // the three stored and two added rows as they were.
        p->DetailGrid->SetFocusedNode(nullptr);
        p->AddButton->click();
    }
    EXPECT_EQ(work("select count(*) from tmp_kt_metacourses"), QStringLiteral("5"));
    save(f);
    // The three old rows keep their volumes and the two new ones have none yet, which coalesce
    // turns into 0.
    EXPECT_EQ(scalar("select string_agg(concat_ws(':', meta_course, dis_group_id, coalesce(labour, 0)), ' ' order by meta_course) from "
                     "kt_metacourses where kt_project=15802"),
              QStringLiteral("15831:15821:10000 15832:0:20000 15833:15823:30000 15834:15822:0 15835:15823:0"));
    // After the first save the added rows must no longer count as new, or this save would insert
    // them again and give seven.
    save(f);
    EXPECT_EQ(scalar("select count(*) from kt_metacourses where kt_project=15802"), QStringLiteral("5")) << "a second save adds nothing";
}

TEST_F(KTDisciplines, ANewProjectStartsEmptyAndStoresItsDisciplinesWithItsNewKey)
{
    TKTEditForm *f = open(0);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    EXPECT_EQ(p->DetailGrid->topLevelItemCount(), 0);
    EXPECT_EQ(work("select count(*) from tmp_kt_metacourses"), QStringLiteral("0"));
    {
        xp::testing::ModalDriver driver;
        // Both disciplines are marked in one picker. The key for Физика names group 15822, so it
        // is listed there alone, unlike a row with group 0.
        pick(driver, {15831 | (15821LL * 32768), 15832 | (15822LL * 32768)}, nullptr);
        p->AddButton->click();
    }
    EXPECT_EQ(lines(p), (QStringList{QStringLiteral("0 Б1 Дисциплины (модули) 0"), QStringLiteral("1 Б1.О Обязательная часть 0"),
                                     QStringLiteral("2 Б1.О.01 Общенаучные дисциплины 0"), QStringLiteral("3 М1 Математика 0"),
                                     QStringLiteral("1 Б1.В Вариативная часть 0"), QStringLiteral("2 Б1.В.01 Профильные дисциплины 0"),
                                     QStringLiteral("3 Ф1 Физика 0")}))
        << "no competences without a project key";
    // The template, the specialty and the name are filled in before the save. After an index is
    // set in code, the test calls the change handler itself.
    f->cbMaket->setCurrentIndex(f->cbMaket->findText(QStringLiteral("Макет редактора")));
    f->cbMaketChange();
    f->cbMilProf->setCurrentIndex(f->cbMilProf->findText(QStringLiteral("09.05.01")));
    f->cbMilProfChange();
    f->edtName->setText(QStringLiteral("Новый проект с дисциплинами"));
    save(f);
    // The new project's key is not known beforehand, so the rows are found through its name. The
    // join also proves that they were written with that key and not with 0.
    EXPECT_EQ(scalar("select string_agg(concat_ws(':', m.meta_course, m.dis_group_id), ' ' order by m.meta_course) from kt_metacourses m "
                     "join xp_kt_proekt p on p.id=m.kt_project where p.name='Новый проект с дисциплинами'"),
              QStringLiteral("15831:15821 15832:15822"));
}

TEST_F(KTDisciplines, TheGroupIsChosenOnlyForADisciplineOfSeveralGroups)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    {
        xp::testing::ModalDriver driver;
        p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("М1")), 0);
        p->BtSetDisGroup->click();
        // Математика belongs to one group, so there is nothing to choose. An empty list of seen
        // windows shows that the click opened none.
        EXPECT_TRUE(driver.seen().isEmpty()) << "one group: no picker";
    }
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        // Here the keys are plain group ids, without the discipline part that the add picker packs
        // in.
        pick(driver, {15822}, &offered);
        p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("Ф1"), QStringLiteral("Б1.О.01")), 0);
        p->BtSetDisGroup->click();
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("15822"), QStringLiteral("15821")})) << "by index: Б1.В.01, Б1.О.01";
    // With a group chosen, the discipline moves from "listed under each of its groups" to that
    // group only, so one choice removes a listing.
    EXPECT_EQ(node(p, QStringLiteral("Ф1"), QStringLiteral("Б1.О.01")), nullptr);
    EXPECT_NE(node(p, QStringLiteral("Ф1"), QStringLiteral("Б1.В.01")), nullptr);
    save(f);
    EXPECT_EQ(scalar("select dis_group_id from kt_metacourses where id=15852"), QStringLiteral("15822"));
}

TEST_F(KTDisciplines, AddedCompetencesAreStoredInTheirOwnColumns)
{
    TKTEditForm *f = open(15802);
    ASSERT_NE(f, nullptr);
    TKTDisciplinesPage *p = f->Disciplines;
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        pick(driver, {15864}, &offered);
        p->DetailGrid->SetFocusedNode(node(p, QStringLiteral("М1")), 0);
        // The handler is called directly because the page keeps this button hidden.
        p->BtSetCompetenceClick();
    }
    EXPECT_FALSE(offered.contains(QStringLiteral("15861"))) << "the linked codes are not offered again";
    EXPECT_TRUE(offered.contains(QStringLiteral("15864")));
    save(f);
    // The course and the code must land in their own columns. The next check finds rows in which
    // one of the two was left null.
    EXPECT_EQ(scalar("select count(*) from competence_codes_meta_courses where meta_course_id=15831 and competence_code_id=15864"),
              QStringLiteral("1"));
    EXPECT_EQ(scalar("select count(*) from competence_codes_meta_courses where meta_course_id is null or competence_code_id is null"),
              QStringLiteral("0"));
}

class KTDisciplinesDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(KTDisciplinesDemo, ProjectOneListsItsDisciplinesWithRangesAndCompetences)
{
    // Declared before the page, which keeps a pointer to it, so it is destroyed after the page. It
    // is ticked before the tree is filled, which makes the volumes come out as ranges.
    QCheckBox range;
    range.setChecked(true);
    TKTDisciplinesPage page(nullptr, &range);
    // Prepare() loads the project's disciplines and FillTree() builds the nodes from them, so the
    // order matters.
    page.Prepare(1);
    page.FillTree();
    QStringList disciplines;
    // Only level 3 is a discipline. The brackets are always written here, unlike in lines(), so a
    // discipline without competences ends in "[]".
    for (QTreeWidgetItemIterator it(page.DetailGrid); *it; ++it)
        if (TKTDisciplinesPage::Data(*it)->level == 3)
            disciplines << page.DetailGrid->Text(*it, 1) + QStringLiteral(" ") + page.DetailGrid->Text(*it, 2) + QStringLiteral(" [") +
                               page.DetailGrid->Text(*it, 3) + QStringLiteral("]");
    EXPECT_TRUE(disciplines.contains(QStringLiteral("Тактика 4 - 6 [ПК-1,ПК-2]"))) << disciplines.join(u'|').toStdString();
    EXPECT_EQ(disciplines.count(QStringLiteral("История 3 [ПК-2]")), 2) << "history is counted in two groups";
    EXPECT_TRUE(disciplines.contains(QStringLiteral("Философия 4 []"))) << disciplines.join(u'|').toStdString();
}

} // namespace
} // namespace ktdisciplinestest
