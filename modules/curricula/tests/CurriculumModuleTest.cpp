// The theme tree, and the module programme's record form with its print
// against the real data service.
#include "QStringPrintTo.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "CurriculumModuleUtils.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "TypeText.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpCurriculumModuleEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "messagesGUIunit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

// Declared by hand instead of through a header, so a change to its parameters first shows up when
// the test is linked.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// --- the theme tree

TEST(ThemeTree, SharedAncestorsGiveOneNodeEachAndTwoLeaves)
{
    // The root stands for a term and carries the term's id negated: -7 here goes with the 7 given
    // as tlid to WriteSQL below, and the print of term 71 writes -71 as the top of its first-level
    // themes. The sign keeps it apart from the positive oids of themes.
    TThemeTree root(-7, QStringLiteral("1 семестр"));
    // A path is listed from the leaf up to the outermost ancestor, so AddPath works from its last
    // entry back to its first. Section 10 is looked up or made under the root, then theme 11 under
    // the section, and the leaf comes back to the caller.
    TThemeTree *a = root.AddPath({{QStringLiteral("Тема 1.1"), 11}, {QStringLiteral("Раздел 1"), 10}});
    TThemeTree *b = root.AddPath({{QStringLiteral("Тема 1.2"), 12}, {QStringLiteral("Раздел 1"), 10}});
    ASSERT_EQ(root.Children.size(), 1u);
    TThemeTree *section = root.Children[0].get();
    EXPECT_EQ(section->Oid, 10);
    EXPECT_EQ(section->Level, 1);
    ASSERT_EQ(section->Children.size(), 2u);
    // The returned pointer is the node held in the tree, not a copy, which is what lets a caller
    // set Id on it afterwards. Nodes belong to their parent's Children, so the pointer lives no
    // longer than the tree.
    EXPECT_EQ(a, section->Children[0].get());
    EXPECT_EQ(b, section->Children[1].get());
    EXPECT_EQ(a->Level, 2);
    EXPECT_EQ(b->Parent, section);
    // The same leaf again is found, not made twice.
    EXPECT_EQ(root.AddPath({{QStringLiteral("Тема 1.1"), 11}, {QStringLiteral("Раздел 1"), 10}}), a);
}

// The search compares entries below the node reached so far and nowhere else. The first path makes
// 1 > 2 > 3. For the second, 1 is found, 5 is made under it, and 3 is then made under 5, so the
// tree ends with two nodes whose Oid is 3.
TEST(ThemeTree, AMissingEntryEndsTheSearchForTheRestOfThePath)
{
    TThemeTree root(-1, QStringLiteral("т"));
    root.AddPath({{QStringLiteral("x"), 3}, {QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}});
    // 5 is missing under 1, so 3 is made anew below 5 though a 3 exists elsewhere.
    TThemeTree *leaf = root.AddPath({{QStringLiteral("x"), 3}, {QStringLiteral("c"), 5}, {QStringLiteral("a"), 1}});
    EXPECT_EQ(leaf->Oid, 3);
    EXPECT_EQ(leaf->Parent->Oid, 5);
    EXPECT_EQ(root.Children[0]->Children.size(), 2u);
}

// Number has to run before WriteSQL, because the sortnum column is the number it hands out. The
// order of the statements matters as well: a node's own row, then its children, then its roll-up.
TEST(ThemeTree, NumbersInPreOrderAndWritesRowsThenRollUpsAfterTheChildren)
{
    TThemeTree root(-7, QStringLiteral("1 семестр"));
    // Id ends up in the id column of the theme's row. The section gets none and is written with 0,
    // which tells a grouping row from one that stands for a stored detail line.
    root.AddPath({{QStringLiteral("Тема 1.1"), 11}, {QStringLiteral("Раздел 1"), 10}})->Id = 501;
    root.AddPath({{QStringLiteral("Экзамен"), -3}})->Id = 502;
    qint32 counter = 0;
    root.Number(counter);
    // Four nodes are counted, the root included, while the rows below carry 1, 2 and 3. The root
    // writes no row of its own, but it does use up a number, so the themes start at 1.
    EXPECT_EQ(counter, 4);
    QStringList sql;
    root.WriteSQL(0, 101, 7, QStringLiteral(", sum(h.hours_1) as hours_1"), sql);
    // Three nodes below the root with an insert and a roll-up each make six statements: section
    // insert, theme insert, theme roll-up, section roll-up, exam insert, exam roll-up.
    ASSERT_EQ(sql.size(), 6);
    EXPECT_EQ(sql[0].toStdString(), "insert into tmp_themes(mode,cid, tlid,id,oid,top,title,level,sortnum) values "
                                    "(0,101,7,0,10,-7,'Раздел 1',1,1); ");
    EXPECT_EQ(sql[1].toStdString(), "insert into tmp_themes(mode,cid, tlid,id,oid,top,title,level,sortnum) values "
                                    "(0,101,7,501,11,10,'Тема 1.1',2,2); ");
    // The leaf's roll-up comes before its section's.
    EXPECT_TRUE(sql[2].contains(QStringLiteral("t.top=11 group by")));
    // A section's roll-up sums the tmp_hours rows of its direct children, so those must exist by
    // then. Were it written before the children's, a section holding subsections would miss their
    // sums.
    EXPECT_TRUE(sql[3].contains(QStringLiteral("t.top=10 group by")));
    EXPECT_TRUE(sql[4].contains(QStringLiteral("(0,101,7,502,-3,-7,'Экзамен',1,3); ")));
    // The insert names no columns, so the select must give its values in the column order of
    // tmp_hours: mode, cid, tlid, oid, detail id, total, then the hours columns. The text passed
    // to WriteSQL is appended right after total, which is why it starts with a comma.
    EXPECT_EQ(sql[3].toStdString(),
              "insert into tmp_hours  \r\nselect t.mode, t.cid, t.tlid, t.top as oid, null as  "
              "id_curriculum_course_details, sum(h.total) as total \r\n, sum(h.hours_1) as hours_1 from tmp_themes t \r\n"
              " join tmp_hours h on h.mode=t.mode and h.cid=t.cid and h.tlid=t.tlid and h.oid=t.oid \r\nwhere t.mode=0 "
              "and t.cid=101 and t.tlid=7  and t.top=10 group by t.mode, t.cid, t.tlid, t.top; ");
}

// An empty roll-up text switches the roll-ups off, so one node gives one statement, not two. The
// title holds both kinds of quotes, and the expected row is built with SqlStringLiteral because
// the apostrophe would otherwise end the SQL literal early.
TEST(ThemeTree, OneEntryWithAQuoteAndNoRollUpText)
{
    TThemeTree root(-2, QStringLiteral("2 семестр"));
    TThemeTree *leaf = root.AddPath({{QStringLiteral("Тема \"О'Нил\""), 40}});
    EXPECT_EQ(leaf->Level, 1);
    qint32 counter = 0;
    root.Number(counter);
    QStringList sql;
    root.WriteSQL(1, 104, 2, QString(), sql);
    ASSERT_EQ(sql.size(), 1);
    EXPECT_TRUE(sql[0].endsWith(QStringLiteral(",") + SqlStringLiteral(QStringLiteral("Тема \"О'Нил\"")) + QStringLiteral(",1,1); ")))
        << sql[0].toStdString();
}

// --- the record form

// A curriculum of level 71 with module 13 (three disciplines: an approved
// programme, a project, none; a practice with an approved programme),
// module 14 (a discipline whose key equals the module's) and module 15; a
// curriculum without modules; a stored module with prerequisites.
const char *const kModuleSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES (1, 'Высшее', 'ВО', 'ВО') ON CONFLICT DO NOTHING;
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (71, 1, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (71, '56.05.01', 'Тыловое обеспечение');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, specialization) VALUES (71, 71, 71, 'Продовольственное обеспечение');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES (71, 'ВУС-861', 'Тыловое обеспечение войск', 71, 'Продовольственная служба');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (71, 71, 'КТ-71'), (72, 71, 'КТ-72');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (71, 'План тыла', 71), (72, 'План без модулей', 72);
INSERT INTO discipline_blocks (id, index, name, block_type) VALUES (710, 'Б1', 'Дисциплины', 0), (720, 'Б2', 'Практики', 1);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (711, 'Б1.1', 'Цикл', 710), (721, 'Б2.1', 'Практики', 720);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES (712, 'Б1.1.О', 'Группа', 711), (722, 'Б2.1.О', 'Группа практик', 721);
INSERT INTO c_edcycle (c_edcycle, number, name) VALUES (13, 'М.1', 'Модуль снабжения'), (14, 'М.2', 'Модуль тактики'), (15, 'М.3', 'Модуль связи');
INSERT INTO meta_course (id, name) VALUES (71, 'Тактика общая');
INSERT INTO courses (cid, title, course_index, dis_group_id, c_edcycle, meta_course) VALUES
  (101, 'Снабжение', 'Б1.1.01', 712, 13, NULL), (102, 'Учёт', 'Б1.1.02', 712, 13, NULL), (103, 'Хранение', 'Б1.1.03', 712, 13, NULL),
  (104, 'Учебная практика', 'Б2.1.01', 722, 13, NULL), (14, 'Тактика', 'Б1.1.04', 712, 14, 71),
  (106, 'История', 'Б1.1.05', 712, NULL, NULL), (107, 'Связь', 'Б1.1.06', 712, 15, NULL);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (71, 101), (71, 102), (71, 103), (71, 104), (71, 14), (71, 106), (71, 107), (72, 106);
INSERT INTO termslist (tlid, name, sorting, "number") VALUES (71, '1 семестр', 1, '1'), (72, '2 семестр', 2, '2');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, fin_exam, fin_test) VALUES
  (7101, 71, 101, ARRAY[71], NULL), (7102, 71, 102, NULL, ARRAY[72]), (7103, 71, 103, NULL, NULL), (7104, 71, 104, NULL, NULL),
  (7105, 71, 14, ARRAY[71], NULL), (7106, 71, 106, NULL, NULL), (7107, 71, 107, NULL, NULL), (7201, 72, 106, NULL, NULL);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES (801, 'РПД Снабжение', 7101, 2), (802, 'РПД Учёт', 7102, 1);
INSERT INTO curriculum_practice (id_curriculum_practice, title, idcurriculum, cid, status) VALUES (901, 'РПП Учебная', 71, 104, 2);
INSERT INTO curriculum_module (id, title, idcurriculum, c_edcycle, status) VALUES (501, 'РП модуля снабжения', 71, 13, 1);
INSERT INTO organization_requirements (id, mode, idcurriculum, module, req_cid, req_module, cid) VALUES
  (601, 2, 71, 13, 106, NULL, NULL), (602, 2, 71, 13, NULL, 15, NULL), (603, 1, 71, 13, 107, NULL, NULL), (604, 2, 71, 13, 107, NULL, 101);
-- The themes of the approved programmes.
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (1001, 101, '1', 'Раздел 1', 1, -1), (1002, 101, '1.1', 'Тема 1.1', 2, 1001), (1003, 101, '1.2', 'Тема 1.2', 2, 1001),
  (1101, 104, '1', 'Этап 1', 1, -1),
  (1201, 101, '', 'Глубокая', 3, 1202), (1202, 101, '', 'Повтор', 3, 1203), (1203, 101, '', 'Верх', 1, -1),
  (1301, 101, '', 'Петля А', 2, 1302), (1302, 101, '', 'Петля Б', 1, 1301);
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (7101, 71, 20, 't'), (7101, 72, 0, 't');
INSERT INTO eventtools (typeid, alias, typename) VALUES (7001, 'Л', 'Лекция'), (7002, 'С', 'Семинар');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (71, 7001, true, 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order", interm_test) VALUES
  (8011, 801, 71, 1002, 1, 2), (8012, 801, 71, 1003, 2, 0), (8013, 801, 71, -3, 3, 0), (8021, 802, 71, 1002, 1, 0);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (8011, 7001, 4), (8011, 7002, 2), (8012, 7001, 6), (8021, 7001, 8);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, hours, lesson_type) VALUES
  (801, 1002, 2, 11), (801, 1002, 1, 9), (801, 1003, 5, 0), (802, 1002, 4, 11);
INSERT INTO curriculum_practice_details (id_curriculum_practice_details, id_curriculum_practice, tlid, oid, hours, "order") VALUES
  (9011, 901, 72, 1101, 36, 1);
)SQL";

// Opens the module programme form on a real database. The rows of kModuleSql are inserted once for
// the suite and not per test, so tests that alter shared rows, such as the programme statuses, put
// them back. The access service and the report recorder are members handed out by address, which
// ties them to SetUp and TearDown.
class CurriculumModuleForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base class goes first, since db() is used right after it. A failure in the SQL is
        // reported here with the server's text, before a form test can fail for a less obvious
        // reason.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kModuleSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The form registry is global and outlives a single test, so it is emptied before the
        // module registers itself and again in TearDown. Otherwise registrations from an earlier
        // test would still be there.
        EditFormRegistry().Clear();
        registerCurriculaModule(m_modules);
        SetAccessService(&m_access);
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The entries are QPointers, so a form that was already destroyed reads as null and is
        // skipped. CloseWithoutQuestion is set before close() because some tests end with unsaved
        // input, and a question box would have nobody to answer it.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // No event loop runs between tests, so deletions posted with deleteLater have to be
        // delivered by hand. This comes before the services are taken away, so that forms being
        // destroyed still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The recorder and the access object are members of this fixture and die with it. The
        // global pointers are reset here so that they do not dangle into the next test.
        setReportShower(nullptr);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Id 0 opens a new record, another value the stored one. The fixture keeps the form alive
    // through m_refs, so the returned pointer is borrowed and valid until TearDown. A form of the
    // wrong class gives null after a non-fatal failure, which is why the callers assert on the
    // result.
    TxpCurriculumModuleEditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("curriculum_module"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpCurriculumModuleEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // The reference is moved away here, so f has to be taken from it beforehand.
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Clicks the save button and returns the texts of the message boxes that came up, in order; an
    // empty list means the save went through without a box. Boxes is the number of boxes to
    // answer. The answers are queued before the click, because a modal box keeps click() from
    // returning until it is closed.
    static QStringList save(TxpEditForm *f, int Boxes = 0)
    {
        xp::testing::ModalDriver boxes;
        for (int i = 0; i < Boxes; ++i)
            boxes.press(QStringLiteral("Ок"));
        f->SaveButton->click();
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen << s.text;
        return seen;
    }
    static QStringList items(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    static QStringList lines(QListWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // The rows of a query on the form's connection, fields joined by "|".
    QStringList rows(const QString &Sql)
    {
        QStringList r;
        // The query goes through dm() and not db(), because the temporary tables filled by the
        // form exist only in the database session that created them.
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next()) {
            // NULL is shown as "~" so that it can be told from an empty string. A section in
            // tmp_hours, for example, reads "0|101|71|1001|~|12|10|2|2", with no detail id.
            QStringList f;
            for (int i = 0; i < q->FieldCount(); ++i)
                f << (q->Fields()[i]->IsNull() ? QStringLiteral("~") : q->Fields()[i]->AsString());
            r << f.join(u'|');
        }
        return r;
    }
    // Reads the prerequisite lines as displayed, saved or not: row id, discipline, module, name. A
    // line that is not stored yet has no id, so it starts with "~", as in "~|14|~|Тактика
    // (Б1.1.04)".
    QStringList grid(TxpCurriculumModuleEditForm *f)
    {
        QStringList r;
        for (TcxTreeListNode *n = f->ReqGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
            auto v = [n](TcxTreeListColumn *c) {
                const QVariant x = n->getValue(c->ItemIndex());
                return xp::varIsEmptyOrNull(x) ? QStringLiteral("~") : x.toString();
            };
            r << v(f->ReqIDCol) + u'|' + v(f->ReqCidCol) + u'|' + v(f->ReqModuleCol) + u'|' + v(f->ReqNameCol);
        }
        return r;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    // Holds the forms for the length of a test; clearing it in TearDown lets them go. m_open
    // beside it merely watches the same forms and turns null when one is destroyed.
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(CurriculumModuleForm, ANewRecordOffersCurriculaWithModulesAndShowsOnlyTheFirstTab)
{
    TxpCurriculumModuleEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The second curriculum is left out because its one discipline, 106, belongs to no module.
    EXPECT_EQ(items(f->EditCurriculum), QStringList{QStringLiteral("План тыла")});
    EXPECT_EQ(f->EditCurriculum->currentIndex(), 0);
    EXPECT_EQ(f->CurriculumId, 71);
    // The modules come sorted by name, not by key: the keys in this order are 15, 13, 14. Tests
    // therefore choose a module by key and not by position.
    EXPECT_EQ(items(f->EditModule),
              QStringList({QStringLiteral("Модуль связи"), QStringLiteral("Модуль снабжения"), QStringLiteral("Модуль тактики")}));
    EXPECT_EQ(f->lbSpeciality->text(), QStringLiteral("56.05.01 Тыловое обеспечение"));
    EXPECT_EQ(f->lbSpecialization->text(), QStringLiteral("Продовольственное обеспечение"));
    EXPECT_EQ(f->lbMilSpeciality->text(), QStringLiteral("ВУС-861 Тыловое обеспечение войск"));
    EXPECT_EQ(f->lbMilSpecialization->text(), QStringLiteral("Продовольственная служба"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("проект"));
    EXPECT_TRUE(f->PageControl1->isTabVisible(0));
    // The other three tabs stay hidden while the record has not been stored; a stored record shows
    // all four.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(f->PageControl1->isTabVisible(i)) << i;
    EXPECT_TRUE(f->EditCurriculum->isEnabled());
}

TEST_F(CurriculumModuleForm, ValidationRefusesInOrderThenSavesTheNewRecord)
{
    TxpCurriculumModuleEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Укажите модуль")});
    SelectComboByKey(f->EditModule, 14);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Задайте название")});
    // The title is still empty at this point, yet the complaint is about the curriculum. That pins
    // the order of the checks: the curriculum is tested before the title.
    f->EditCurriculum->setCurrentIndex(-1);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Укажите учебный план")});
    // The one row is record 501 from the fixture, so none of the three refused saves wrote
    // anything.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum_module")), QStringLiteral("1"));

    f->EditCurriculum->setCurrentIndex(0);
    SelectComboByKey(f->EditModule, 14);
    f->Table->FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("РП модуля тактики"));
    // A zero date is no date.
    f->Table->FieldByName(QStringLiteral("protocol_date"))->SetAsDateTime(QDateTime(QDate(1899, 12, 31), QTime()));
    EXPECT_EQ(save(f), QStringList());
    // concat_ws drops NULL arguments, so without the coalesce an unset date would vanish from the
    // result instead of showing as "null". The 1 is the status behind "проект", which the form
    // preset.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', idcurriculum, c_edcycle, status, coalesce(protocol_date::text, 'null')) "
                                    "FROM curriculum_module WHERE title = 'РП модуля тактики'")),
              QStringLiteral("71|14|1|null"));
}

TEST_F(CurriculumModuleForm, AStoredRecordShowsItsCompositionByProgrammeStatus)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ModuleId, 13);
    EXPECT_EQ(items(f->EditModule), QStringList{QStringLiteral("Модуль снабжения")});
    EXPECT_FALSE(f->EditCurriculum->isEnabled());
    EXPECT_FALSE(f->EditModule->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(f->PageControl1->isTabVisible(i)) << i;
    // A line is the title and index of the discipline, followed by its programme's title in
    // brackets. Discipline 103 has no programme, so its line ends after the index.
    EXPECT_EQ(lines(f->lbCourses), QStringList({QStringLiteral("Снабжение Б1.1.01 (РПД Снабжение)"),
                                                 QStringLiteral("Учёт Б1.1.02 (РПД Учёт)"), QStringLiteral("Хранение Б1.1.03")}));
    EXPECT_EQ(lines(f->lbPractices), QStringList{QStringLiteral("Учебная практика Б2.1.01 (РПП Учебная)")});
    // The background follows the programme's status: 2 is the green BBFFAA, 1 is white, and a line
    // without a programme keeps the list's own base colour. White and the base colour may look
    // alike on screen but come from different cases.
    EXPECT_EQ(f->LineColor(f->lbCourses, 0), QColor(0xBB, 0xFF, 0xAA));
    EXPECT_EQ(f->LineColor(f->lbCourses, 1), QColor(Qt::white));
    EXPECT_EQ(f->LineColor(f->lbCourses, 2), f->lbCourses->palette().color(QPalette::Base));
    // Id 0 marks a line without a programme. For practices the id is that of the practice
    // programme, here 901, not the practice's cid 104.
    EXPECT_EQ(f->ItemInfo(f->lbCourses, 2)->Id, 0);
    EXPECT_EQ(f->ItemInfo(f->lbPractices, 0)->Id, 901);
    EXPECT_EQ(f->ItemInfo(f->lbPractices, 0)->Status, 2);
    // The forms of control of the module's disciplines.
    EXPECT_EQ(rows(QStringLiteral("SELECT type, value FROM tmp_exams ORDER BY 1, 2")),
              QStringList({QStringLiteral("-3|71"), QStringLiteral("-1|72")}));
    // The person lists offer the stored nobody as id 0.
    TBufDataset *authors = f->cbAuthor->LookupSource()->DataSet();
    // The whole list is walked through the lookup's own dataset, which leaves its cursor past the
    // last row.
    bool zero = false;
    for (authors->First(); !authors->Eof(); authors->Next())
        zero = zero || authors->FieldByName(QStringLiteral("mid"))->AsInteger() == 0;
    EXPECT_TRUE(zero);
}

TEST_F(CurriculumModuleForm, EachLineIsPaintedInItsProgrammesStatusColour)
{
    // The project programme of "Учёт" goes to the archive for this test.
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET status = 3 WHERE id_curriculum_course = 802"));
    // The guard also runs when a failed ASSERT returns early, so programme 802 gets status 1 back
    // for the tests that follow.
    const auto restore = qScopeGuard(
        [] { db().errorOf(QStringLiteral("UPDATE curriculum_course SET status = 1 WHERE id_curriculum_course = 802")); });
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lbCourses->count(), 3);
    EXPECT_EQ(f->ItemInfo(f->lbCourses, 1)->Status, 3);
    // The list has to be on the visible page to be painted. Selection and current row are cleared
    // because a highlighted line would show the highlight colour instead of its status colour.
    f->PageControl1->setCurrentIndex(0);
    f->lbCourses->clearSelection();
    f->lbCourses->setCurrentRow(-1);
    f->lbCourses->resize(400, 200);
    // The list lays its lines out later.
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->lbCourses->isVisible());
    // What the delegate paints, read at the right end of each line (no text there).
    const QImage shot = f->lbCourses->viewport()->grab().toImage();
    // Takes one pixel per line, two left of the right edge and at mid-height, clear of both the
    // frame and the text. Widget coordinates are used directly as image coordinates, which holds
    // at a device pixel ratio of 1.
    auto painted = [&](int Row) {
        const QRect r = f->lbCourses->visualItemRect(f->lbCourses->item(Row));
        EXPECT_FALSE(r.isEmpty()) << Row;
        return QColor(shot.pixel(r.right() - 2, r.center().y()));
    };
    EXPECT_EQ(painted(0), QColor(0xBB, 0xFF, 0xAA));
    EXPECT_EQ(painted(1), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(painted(2), f->lbCourses->palette().color(QPalette::Base));
    EXPECT_EQ(f->LineColor(f->lbCourses, 1), QColor(0x80, 0x80, 0x80));
}

// Chooses the row showing Text in a lookup box's drop-down list, as the user does.
void chooseInList(TcxDBLookupComboBox *Box, const QString &Text)
{
    // The list is dropped down first so that its grid is there to be asked for.
    Box->DropDown();
    QTableView *grid = Box->PopupGrid();
    ASSERT_TRUE(grid);
    // -1 stands for "not found", and with equal texts the last row wins. The ASSERT that follows
    // leaves this helper alone; the calling test carries on and fails at its own checks.
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == Text)
            row = r;
    ASSERT_GE(row, 0) << Text.toStdString();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    // Moving the current row does not choose it yet; the Return key does, taking the same route as
    // a user's choice.
    QTest::keyClick(grid, Qt::Key_Return);
}

TEST_F(CurriculumModuleForm, ChoosingAFinalControlReloadsItsTerms)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    // Lists the second field, the displayed name, of a lookup box's rows. "closed" sets a dataset
    // that was never opened apart from an open one without rows, which would give an empty list.
    auto offered = [](TcxDBLookupComboBox *Box) {
        QStringList r;
        TBufDataset *d = Box->LookupSource()->DataSet();
        if (!d->Active())
            return QStringList{QStringLiteral("closed")};
        for (d->First(); !d->Eof(); d->Next())
            r << d->Fields()[1]->AsString();
        return r;
    };
    EXPECT_EQ(offered(f->edtExam), QStringList({QStringLiteral("Зачет без оценки"), QStringLiteral("Экзамен")}));
    // No form chosen yet: no terms.
    EXPECT_EQ(offered(f->edtTerm), QStringList{QStringLiteral("closed")});
    // The pairs come from the plan lines of module 13: discipline 101 has its exam in term 71,
    // giving key -3 and the first term, and 102 has its test in term 72, giving -1 and the second.
    // The exam of discipline 14 plays no part, as that discipline is in another module.
    const struct
    {
        const char *Form;
        int Key;
        const char *Term;
    } cases[] = {{"Экзамен", -3, "1 семестр"}, {"Зачет без оценки", -1, "2 семестр"}};
    for (const auto &c : cases) {
        chooseInList(f->edtExam, QString::fromUtf8(c.Form));
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("finexam"))->AsInteger(), c.Key) << c.Form;
        EXPECT_EQ(offered(f->edtTerm), QStringList{QString::fromUtf8(c.Term)}) << c.Form;
    }
    // The last case chosen in the loop was key -1, so the term list now holds just the second
    // term. The saved pair is therefore -1 and 72.
    chooseInList(f->edtTerm, QStringLiteral("2 семестр"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT finexam, finterm FROM curriculum_module WHERE id = 501")),
              QStringList{QStringLiteral("-1|72")});
    // The fixture stores 501 without a final control, so both columns go back to NULL.
    db().errorOf(QStringLiteral("UPDATE curriculum_module SET finexam = NULL, finterm = NULL WHERE id = 501"));
}

TEST_F(CurriculumModuleForm, ApprovalIsRefusedWhileProgrammesAreNotApproved)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    // Index 1 is the approved status. Two lines block it: 102, whose programme is still a project,
    // and 103, which has no programme at all. Discipline 101 and the practice have approved
    // programmes and are not named.
    f->cbStatus->setCurrentIndex(1);
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Невозможно утвердить модуль. Существуют неутвержденные РПД и РПП:\r\n"
                                                     "Учёт Б1.1.02 (РПД Учёт), \r\nХранение Б1.1.03")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM curriculum_module WHERE id = 501")), QStringLiteral("1"));
}

TEST_F(CurriculumModuleForm, PrerequisitesArePickedKeptApartAndWrittenOnSave)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    // Ordered by the module, lines without one last.
    EXPECT_EQ(grid(f), QStringList({QStringLiteral("602|~|15|Модуль связи"), QStringLiteral("601|106|~|Б1.1.05 История")}));
    // Of the four requirement rows for module 13, the grid shows two. Row 603 has mode 1 and row
    // 604 belongs to the single discipline 101, so neither counts as a prerequisite of the module
    // itself.
    QStringList offered;
    {
        // The steps are queued before AddReqClick, since the picker is modal and the call returns
        // only after it closes. The checks on its contents therefore run inside the callback.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The picker names the columns after the key f1, f2 ... with the captions as labels.
            ASSERT_EQ(t->fieldCount(), 4);
            EXPECT_EQ(t->column(1).DisplayLabel, QStringLiteral("Тип"));
            EXPECT_EQ(t->column(2).DisplayLabel, QStringLiteral("Дисциплина"));
            EXPECT_EQ(t->column(3).DisplayLabel, QStringLiteral("РПД"));
            const int key = 0, type = 1, name = 2;
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, key) + u'|' + t->text(r, type) + u'|' + t->text(r, name);
            // Disciplines and modules share one key column, so module keys are shifted by 2^28:
            // 268435456 + 14 = 268435470 is module 14, while plain 14 is the discipline with the
            // same number. Marking both shows that the two are kept apart.
            picker->MarkKeys(QStringLiteral("14,268435470"));
            picker->SelectButtonClick();
        });
        f->AddReqClick();
    }
    // Module 13 with its own disciplines is not offered, nor are 106 and module 15, which are in
    // the grid already. The name column comes from the linked meta course: discipline 14 has one,
    // 107 has none and shows an empty name.
    EXPECT_EQ(offered, QStringList({QStringLiteral("14|Дисциплина|Тактика общая"), QStringLiteral("107|Дисциплина|"),
                                    QStringLiteral("268435470|Модуль|Модуль тактики")}));
    EXPECT_EQ(grid(f), QStringList({QStringLiteral("602|~|15|Модуль связи"), QStringLiteral("601|106|~|Б1.1.05 История"),
                                    QStringLiteral("~|14|~|Тактика (Б1.1.04)"), QStringLiteral("~|~|14|Модуль тактики")}));
    // The new module line and the stored discipline go again.
    f->ReqGrid->SetFocusedNode(f->ReqGrid->getItem(3));
    f->RemoveReqClick();
    f->ReqGrid->SetFocusedNode(f->ReqGrid->getItem(1));
    f->RemoveReqClick();
    EXPECT_EQ(grid(f), QStringList({QStringLiteral("602|~|15|Модуль связи"), QStringLiteral("~|14|~|Тактика (Б1.1.04)")}));
    // Removing a line changes the grid alone. Row 601 stays in the table until the save.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM organization_requirements WHERE id = 601")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(save(f), QStringList());
    // After the save 601 is gone, 602 is kept and discipline 14 is new. The mode 1 row and the row
    // for discipline 101, which the grid never showed, must come through untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT mode, idcurriculum, module, req_cid, req_module, cid FROM organization_requirements "
                                  "ORDER BY mode, coalesce(cid, 0), req_cid NULLS FIRST")),
              QStringList({QStringLiteral("1|71|13|107|~|~"), QStringLiteral("2|71|13|~|15|~"), QStringLiteral("2|71|13|14|~|~"),
                           QStringLiteral("2|71|13|107|~|101")}));
}

// The module record and its prerequisites are one save: the prerequisite's
// deletion refused leaves both as stored and the form unsaved with the
// input; the next save stores both.
TEST_F(CurriculumModuleForm, ARefusedPrerequisiteLeavesTheRecordAsStoredAndTheNextSaveStoresBoth)
{
    const QString protocol = QStringLiteral("SELECT coalesce(protocol, '~') FROM curriculum_module WHERE id = 501");
    const QString before = rows(protocol).value(0);
    // The test brings its own prerequisite, 611, so its outcome does not depend on which of the
    // fixture's lines are still there.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO organization_requirements (id, mode, idcurriculum, module, req_cid) "
                                            "VALUES (611, 2, 71, 13, 107)"))
                    .isEmpty());
    // Puts both tables back on any exit. "~" stands for NULL in the saved value, so it is turned
    // into the keyword, while a real text is put in quotes.
    const auto restore = qScopeGuard([&] {
        db().errorOf(QStringLiteral("DELETE FROM organization_requirements WHERE id = 611; UPDATE curriculum_module SET "
                                    "protocol = %1 WHERE id = 501")
                         .arg(before == QStringLiteral("~") ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(before)));
    });
    const QString stored = QStringLiteral("SELECT count(*) FROM organization_requirements WHERE id = 611");
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    // The line is found by its row id, not by position, because the grid's order depends on the
    // other prerequisites present.
    TcxTreeListNode *line = nullptr;
    for (TcxTreeListNode *n = f->ReqGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(f->ReqIDCol->ItemIndex()).toInt() == 611)
            line = n;
    ASSERT_TRUE(line);
    f->ReqGrid->SetFocusedNode(line);
    f->RemoveReqClick();
    f->edtProtocol->setFocus();
    // Everything is selected so that the typed text replaces the old protocol and is not added to
    // it. Typing makes the change arrive as user input, as the form would get it in use.
    f->edtProtocol->selectAll();
    xp::testing::typeText(f->edtProtocol, QStringLiteral("Протокол 7"));
    // Taken after the removal and before the save: the failed save must leave the line removed on
    // screen although it is still in the table.
    const QStringList left = grid(f);
    {
        // The trigger is in force for this block alone. It must be gone before the second save,
        // which repeats the same deletion and has to succeed.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("organization_requirements"), QStringLiteral("DELETE"),
                                            QStringLiteral("требование не снимается"));
        f->SaveButton->click();
    }
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edtProtocol->text(), QStringLiteral("Протокол 7"));
    EXPECT_EQ(grid(f), left);
    // The protocol itself was not refused, yet it too must be unchanged in the table, which shows
    // that both writes share one transaction.
    EXPECT_EQ(rows(protocol), QStringList{before});
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("1")});
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(rows(protocol), QStringList{QStringLiteral("Протокол 7")});
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("0")});
}

TEST_F(CurriculumModuleForm, TheScriptDeletesWhatIsGoneAndInsertsTheNewLinesAsLiterals)
{
    // A line is given as row id, discipline, module. The first has an id and is merely spared by
    // the DELETE; the second has none and becomes an INSERT. The column list there names the
    // module before the discipline, so discipline 14 appears as "NULL, 14".
    const QString script = TxpCurriculumModuleEditForm::RequirementsScript(
        71, 13, {{QVariant(602), xp::varNull(), QVariant(15)}, {xp::varNull(), QVariant(14), xp::varNull()}});
    // The leading 0 in the id list keeps the statement valid when no line has an id, since
    // PostgreSQL rejects an empty NOT IN (). The IS NULL conditions keep the deletion away from
    // requirements tied to a single discipline or theme.
    EXPECT_EQ(script.toStdString(),
              "DELETE FROM organization_requirements WHERE mode = 2 AND idcurriculum = 71 AND module = 13 AND cid IS NULL "
              "AND oid IS NULL AND req_oid IS NULL AND id NOT IN (0,602); \r\n"
              "INSERT INTO organization_requirements (mode, idcurriculum, module, req_module, req_cid) VALUES (2, 71, 13, "
              "NULL, 14); \r\n");
}

TEST_F(CurriculumModuleForm, TheOrganizationPathSkipsRepeatedLevelsAndEndsOnALoop)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    auto text = [](const std::vector<std::pair<QString, qint32>> &Path) {
        QStringList r;
        for (const auto &e : Path)
            r << QString::number(e.second) + u'|' + e.first;
        return r;
    };
    // The path runs from the theme up to the outermost section, the order AddPath takes. The index
    // goes before the title, and an empty index adds nothing, not even a space.
    EXPECT_EQ(text(f->AddOrganizationPath(1002)), QStringList({QStringLiteral("1002|1.1 Тема 1.1"), QStringLiteral("1001|1 Раздел 1")}));
    // 1202 has the same level, 3, as its child 1201, so it is passed over and the walk goes on to
    // 1203 at level 1.
    EXPECT_EQ(text(f->AddOrganizationPath(1201)), QStringList({QStringLiteral("1201|Глубокая"), QStringLiteral("1203|Верх")}));
    // 1301 and 1302 name each other as parent. The walk stops on coming back to 1301, so it ends
    // with each of them listed once.
    EXPECT_EQ(text(f->AddOrganizationPath(1301)), QStringList({QStringLiteral("1301|Петля А"), QStringLiteral("1302|Петля Б")}));
}

TEST_F(CurriculumModuleForm, ThePrintBuildsTheTablesOfTheApprovedProgrammesAndCallsTheReport)
{
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    f->PrintButtonClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM tmp_rpt_module")), QStringList{QStringLiteral("501")});
    // Programme 802 has status 1 and stays out, so its 8 hours on theme 1002 must not appear in
    // the sums below.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tmp_courses")), QStringList{QStringLiteral("801")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tmp_practice")), QStringList{QStringLiteral("901")});
    // Mode 0 rows come from discipline programmes, mode 1 rows from practice programmes. Sections
    // have id 0 and themes carry their detail line's id. The exam line has the negative oid -3 and
    // hangs directly under the term's root, -71.
    EXPECT_EQ(rows(QStringLiteral("SELECT mode, cid, tlid, id, oid, top, title, level, sortnum FROM tmp_themes ORDER BY mode, tlid, sortnum")),
              QStringList({QStringLiteral("0|101|71|0|1001|-71|1 Раздел 1|1|1"), QStringLiteral("0|101|71|8011|1002|1001|1.1 Тема 1.1|2|2"),
                           QStringLiteral("0|101|71|8012|1003|1001|1.2 Тема 1.2|2|3"), QStringLiteral("0|101|71|8013|-3|-71|Экзамен|1|4"),
                           QStringLiteral("1|104|72|9011|1101|-72|1 Этап 1|1|1")}));
    // Section 1001 is the roll-up of its two themes: total 6 + 6 = 12 and hours_7001 4 + 6 = 10.
    // Its hours_7002 is 2 because sum skips the NULL of theme 1003. The practice has a total of 36
    // and no split by lesson type.
    EXPECT_EQ(rows(QStringLiteral("SELECT mode, cid, tlid, oid, id_curriculum_course_details, total, hours_7001, hours_7002, hours_tt "
                                  "FROM tmp_hours ORDER BY mode, oid, id_curriculum_course_details")),
              QStringList({QStringLiteral("0|101|71|-3|8013|~|~|~|0"), QStringLiteral("0|101|71|1001|~|12|10|2|2"),
                           QStringLiteral("0|101|71|1002|8011|6|4|2|2"), QStringLiteral("0|101|71|1003|8012|6|6|~|0"),
                           QStringLiteral("1|104|72|1101|9011|36|~|~|~")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tmp_hours_summary")), QStringList{QStringLiteral("0")});
    // The hours columns are made at run time, one for each lesson type in use plus hours_tt, so
    // the table's shape is checked and not just its contents.
    EXPECT_EQ(rows(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = 'tmp_hours_summary' "
                                  "ORDER BY ordinal_position")),
              QStringList({QStringLiteral("cid"), QStringLiteral("tlid"), QStringLiteral("oid"), QStringLiteral("hours_7001"),
                           QStringLiteral("hours_7002"), QStringLiteral("hours_tt")}));
    // Type 7002 is used by the programme but not listed for level 71 in program_lesson_classes, so
    // it is still printed, with no sorting value.
    EXPECT_EQ(rows(QStringLiteral("SELECT typeid, typename, sorting FROM tmp_types ORDER BY typeid")),
              QStringList({QStringLiteral("7001|Лекция|1"), QStringLiteral("7002|Семинар|~"),
                           QStringLiteral("tt|Зачеты в течении семестра|1000")}));
    // Two control rows of theme 1002 become one event with joined aliases, and its hours are 2,
    // not the sum 3. Theme 1003, whose lesson type is 0, gives no event. The start_term 102
    // matches 100 plus the theme's sortnum 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT cid, alias, hours, oid, start_term, page_num FROM tmp_control_events")),
              QStringList{QStringLiteral("101|Зч,КР|2|1002|102|0")});
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Рабочая программа модуля"));
    QStringList names;
    for (const auto &p : m_reports.Calls[0].Params)
        names << p.first;
    // Just the presence of the parameters is checked, not their values.
    for (const char *n : {"UserName", "GOU_Name", "Dep_Name", "Is_approved", "Is_signed", "Approval_FIO", "Approval_Post",
                          "Approval_Rank", "Approval_Date", "Signer_FIO", "Signer_Post"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
}

TEST_F(CurriculumModuleForm, WithoutApprovedProgrammesTheTablesAreEmptyAndTheReportStillRuns)
{
    // With 801 archived, 901 back to a project and 802 still a project, no approved programme is
    // left in the module.
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET status = 3 WHERE id_curriculum_course = 801; "
                                "UPDATE curriculum_practice SET status = 1 WHERE id_curriculum_practice = 901;"));
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    f->PrintButtonClick();
    // Counting rows also proves that the tables were created: the report reads them even when
    // there is nothing to print.
    for (const char *t : {"tmp_themes", "tmp_hours", "tmp_types", "tmp_courses", "tmp_practice", "tmp_control_events"})
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t)), QStringList{QStringLiteral("0")}) << t;
    EXPECT_EQ(m_reports.Calls.size(), 1);
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET status = 2 WHERE id_curriculum_course = 801; "
                                "UPDATE curriculum_practice SET status = 2 WHERE id_curriculum_practice = 901;"));
}

TEST_F(CurriculumModuleForm, ControlEventsArePagedByThirtyRowsOfADiscipline)
{
    // 31 themes with a control event in an approved programme of "Хранение".
    const QString fixture = QStringLiteral(
        "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES (803, 'РПД Хранение', 7103, 2); "
        "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (7103, 71, 10, 't'); "
        "INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) "
        "  SELECT 2000 + i, 103, i::text, 'Тема ' || i, 1, -1 FROM generate_series(1, 31) i; "
        "INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, \"order\") "
        "  SELECT 30000 + i, 803, 71, 2000 + i, i FROM generate_series(1, 31) i; "
        "INSERT INTO curriculum_course_control (id_curriculum_course, oid, hours, lesson_type) "
        "  SELECT 803, 2000 + i, 1, 11 FROM generate_series(1, 31) i;");
    // Discipline 103 has no programme in the common data, so this one is the sole source of its
    // events. The new oids run from 2001 to 2031, above those of the fixture. All the themes are
    // at level 1 without sections, so the numbering follows i directly.
    const QString error = db().errorOf(fixture);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurriculumModuleEditForm *f = open(501);
    ASSERT_TRUE(f);
    f->PrintButtonClick();
    // Rows count from 1 and the page is that number divided by 30 without remainder. Rows 1 to 29
    // fall on page 0 and rows 30 and 31 on page 1, so the first page holds 29 rows, not 30.
    EXPECT_EQ(rows(QStringLiteral("SELECT page_num, count(*), min(start_term), max(start_term) FROM tmp_control_events "
                                  "WHERE cid = 103 GROUP BY page_num ORDER BY 1")),
              QStringList({QStringLiteral("0|29|101|129"), QStringLiteral("1|2|130|131")}));
    // The rows that refer to the programme and its themes go before the programme itself. The
    // condition oid > 2000 hits just the 31 themes added here, as the fixture's own oids end at
    // 1302.
    db().errorOf(QStringLiteral("DELETE FROM curriculum_course_control WHERE id_curriculum_course = 803; "
                                "DELETE FROM curriculum_course_details WHERE id_curriculum_course = 803; "
                                "DELETE FROM organizations WHERE oid > 2000; DELETE FROM study_by_terms WHERE id_curr_detail = 7103; "
                                "DELETE FROM curriculum_course WHERE id_curriculum_course = 803;"));
}

} // namespace
