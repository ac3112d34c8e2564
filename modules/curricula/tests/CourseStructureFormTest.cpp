// The discipline structure editor against the real data service: the chains
// load into the tree they were saved from, the save writes them back under
// the record lock, the module grouping, the picker, the spreadsheet round
// trip, the paste and the copy to another discipline.
#include "ModuleTest.h"

#include "FixtureLogin.h"
#include "TestDataService.h"
#include "qdmDBClient.h"
#include "report_frames/xpSaveXLSDialogForm.h"
#include "report_frames/xpSelectYearAndTeacherFormUnit.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpCourseStructureFormUnit.h"
#include "CourseStructureTopicPicker.h"
#include "thematic_planning/ThematicPlanOpeners.h"
#include "xpDataModuleUnit.h"
#include "xpAppUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Discipline 201 without modules: two sections, the first with a theme two
// levels deep, the second without children, the rows not in chain order.
// Discipline 202 with two modules and an archived theme.
const char *const kStructureSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (201, 'Тактика', 'Б1.О.01'), (202, 'Связь', ''),
  (203, 'Разведка', 'Б1.О.03');
INSERT INTO courses_modules (id, cid, name) VALUES (11, 202, 'Модуль А'), (12, 202, 'Модуль Б');
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title, title_index, description, archive) VALUES
  (1003, 201, 0, 2, 1002, 0, 'Тема 1.1.1', '1.1.1', NULL, 0),
  (1001, 201, 0, 0, -1, 0, 'Раздел 1', '1', 'Описание раздела', 0),
  (1002, 201, 0, 1, 1001, 0, 'Тема 1.1', '1.1', NULL, 0),
  (1004, 201, 0, 1, 1003, 1, 'Тема 1.2', '1.2', NULL, 0),
  (1005, 201, 0, 0, -1, 1, 'Раздел 2', '2', NULL, 0),
  (1011, 202, 0, 0, -1, 0, 'Вне модулей', NULL, NULL, 0),
  (1012, 202, 11, 0, -1, 0, 'Раздел А', NULL, NULL, 0),
  (1013, 202, 11, 1, 1012, 0, 'Архивная тема', NULL, NULL, 1),
  (1014, 202, 12, 0, -1, 0, 'Раздел Б', NULL, NULL, 0);
SELECT setval('organizations_oid_seq', 2000);
)SQL";

// Discipline 204 with lessons and grades on its themes (week 401 in the past,
// 402 in the future; lesson 602 of a subgroup whose class is "101"); 205 for
// the lock and the export; 206 with two modules and 207 empty as copy
// targets; a curriculum that lists them.
const char *const kTimetableSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (204, 'Огневая подготовка', ''),
  (205, 'Инженерная подготовка', ''), (206, 'Физическая подготовка', ''), (207, 'Военная топография', '');
INSERT INTO courses_modules (id, cid, name) VALUES (13, 206, 'Общий модуль'), (14, 206, 'Специальный модуль');
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title, title_index, description, archive) VALUES
  (1021, 204, 0, 0, -1, 0, 'Раздел', NULL, NULL, 0),
  (1022, 204, 0, 1, 1021, 0, 'Тема с оценками', NULL, NULL, 0),
  (1023, 204, 0, 1, 1022, 1, 'Тема с занятиями', NULL, NULL, 0),
  (1024, 204, 0, 1, 1023, 2, 'Тема впереди', NULL, NULL, 0),
  (1031, 205, 0, 0, -1, 0, 'Раздел 1', '1', 'Описание', 0),
  (1032, 205, 0, 1, 1031, 0, 'Тема 1.1', '1.1', NULL, 0),
  (1033, 205, 0, 0, -1, 1, 'Раздел 2', '2', NULL, 0),
  (1041, 206, 13, 0, -1, 0, 'Раздел М', NULL, NULL, 0);
INSERT INTO groupname (gid, name, owner_gid) VALUES (301, '101', 0), (302, '101/1', 301);
INSERT INTO groupuser (mid, gid) VALUES (501, 301);
INSERT INTO qdm_weeks (week_id, wstart_date, sh_var_id) VALUES (401, '2024-09-02', 71), (402, '2099-09-07', 71),
  (403, '2099-09-07', 72);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, f_organizations) VALUES
  (601, 71, 3, 301, 204, 1022), (602, 71, 1, 302, 204, NULL), (603, 72, 2, 301, 204, 1024);
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (602, 401, 1023);
INSERT INTO qdm_sh_grades (sheid, student_mid, grade, week_id) VALUES (601, 501, '5', 401);
INSERT INTO edu_direction (edu_direct_id, name) VALUES (31, 'Управление подразделениями');
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (21, 'ВУС-1', 31);
INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (41, 21);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (51, 'План 2024', 41);
INSERT INTO curriculum_detail (idcurriculum, cid) VALUES (51, 203), (51, 205), (51, 206), (51, 207);
INSERT INTO studyyears (syid, school_year) VALUES (61, 2024);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (51, 61);
)SQL";

// Discipline 208 with a theme that has a lesson fact and a plan entry, a
// theme with a plan entry only and a section used by a programme; 209 for
// the failed save; curriculum 52 listing 202 and 208 for the picker. A user
// 701 who sees 201 through his cathedra, 202 as its teacher and 206 through
// a lesson of the current school year (207 only in another year). A trigger
// that refuses the title "Сбой записи".
const char *const kGapsSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (208, 'Тактическая медицина', ''), (209, 'Военная история', '');
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title, title_index, description, archive) VALUES
  (1051, 208, 0, 0, -1, 0, 'Раздел проведённых', NULL, NULL, 0),
  (1052, 208, 0, 1, 1051, 0, 'Тема проведённая', NULL, NULL, 0),
  (1053, 208, 0, 0, -1, 1, 'Раздел плана', NULL, NULL, 0),
  (1054, 208, 0, 1, 1053, 0, 'Тема в плане', NULL, NULL, 0),
  (1055, 208, 0, 0, -1, 2, 'Раздел в РПД', NULL, NULL, 0),
  (1056, 209, 0, 0, -1, 0, 'Раздел', NULL, NULL, 0),
  (1057, 209, 0, 1, 1056, 0, 'Тема', NULL, NULL, 0);
INSERT INTO periods (lid, short_name, starttime) VALUES (81, '1-2', 540);
INSERT INTO qdm_schedule_variants (sh_var_id, s_year_id) VALUES (74, 62);
INSERT INTO qdm_weeks (week_id, wstart_date, sh_var_id) VALUES (411, '2024-10-07', 74);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid) VALUES (621, 74, 2, 81, 301, 208);
INSERT INTO group_history (gid, school_year, name) VALUES (301, 62, '101');
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id) VALUES (621, 411, 1052);
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (621, 411, 1052), (621, 411, 1054);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (8801, 51, 208);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail) VALUES (8811, 'РПД Тактическая медицина', 8801);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, id_curr_detail, oid)
  VALUES (8821, 8811, 8801, 1055);
INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (42, 21);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (52, 'План 2025', 42);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (8802, 52, 202);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (42, 202);
INSERT INTO q_demand_ovp (q_demand_id, cid) VALUES (42, 208);
INSERT INTO course2cathedra (cid, cathedraid) VALUES (201, 81);
INSERT INTO cathedra_personnel (cid, mid) VALUES (81, 701);
INSERT INTO teachers (mid, cid) VALUES (701, 202);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (991, 'Текущий', current_date - 100, current_date + 100), (992, 'Прошлый', current_date - 800, current_date - 500);
INSERT INTO terms (trmid, year) VALUES (91, 991), (92, 992);
INSERT INTO qdm_weeks (week_id, wstart_date, sh_var_id) VALUES (412, current_date, 75), (413, current_date - 600, 76);
INSERT INTO term_weeks (week_id, trmid) VALUES (412, 91), (413, 92);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, teacher_mid) VALUES
  (631, 75, 1, 301, 206, '{702,701}'), (632, 76, 1, 301, 207, '{701}');
CREATE FUNCTION gaps_refuse_title() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.title = 'Сбой записи' THEN
    RAISE EXCEPTION 'запись отклонена';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER gaps_refuse_title BEFORE INSERT OR UPDATE ON organizations
  FOR EACH ROW EXECUTE FUNCTION gaps_refuse_title();
)SQL";

// Prints the sheet's name and its non-empty cells as "row,column=text".
const char *const kStructureReadBack = R"PY(
import sys
name = sys.argv[1]
cells = []
if name.endswith('.xlsx'):
    import openpyxl
    ws = openpyxl.load_workbook(name).worksheets[0]
    title = ws.title
    for row in ws.iter_rows():
        for c in row:
            if c.value not in (None, ''):
                cells.append('%d,%d=%s' % (c.row - 1, c.column - 1, c.value))
else:
    import xlrd
    ws = xlrd.open_workbook(name).sheet_by_index(0)
    title = ws.name
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            v = ws.cell_value(r, c)
            if v != '':
                cells.append('%d,%d=%s' % (r, c, v))
print(title + '|' + ';'.join(cells))
)PY";

// Drives the structure form the way a user would and checks three places afterwards: the tree in
// memory through shape() and nodeTitled(), the stored rows through rows() and scalar(), and the
// record lock through otherCanLock(). The database is seeded once for the suite, open() builds a
// form and loads a discipline, and TearDown() takes down the form and the global hooks. Answers to
// modal windows are queued in a ModalDriver before the call that opens the window, because that
// call does not return until the window is closed.
class CourseStructureForm : public xp::testing::ModuleTest
{
protected:
    // The three scripts run in this order because the later ones lean on the earlier:
    // kTimetableSql puts discipline 203 of the first script into curriculum 51, and kGapsSql
    // reuses group 301, profession 21 and curriculum 51 of the second. The ASSERT after a script
    // ends the seeding at the first one the database refuses and prints its message.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // This script ends by setting the oid sequence to 2000, so the next key drawn from it is
        // 2001. Seeded rows stay below that, and the later tests pick out rows created by a save
        // with "oid > 2000".
        const QString error = db().errorOf(QString::fromUtf8(kStructureSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString more = db().errorOf(QString::fromUtf8(kTimetableSql));
        ASSERT_TRUE(more.isEmpty()) << more.toStdString();
        // Besides rows, this script installs the trigger that raises an exception for the title
        // "Сбой записи" on insert and update. From here on that text is reserved for the tests
        // that want a save or a copy to break off halfway.
        const QString gaps = db().errorOf(QString::fromUtf8(kGapsSql));
        ASSERT_TRUE(gaps.isEmpty()) << gaps.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service keeps a pointer to a member of this fixture, so it has to be registered
        // before a form asks for its rights and withdrawn in TearDown() before the fixture object
        // goes away.
        SetAccessService(&m_access);
    }
    // The order matters: the form goes first, while the access service and the hooks it may use
    // are still in place, and the hooks are cleared after it. They hold lambdas that capture
    // locals of a test body by reference, so leaving one registered would let the next test call
    // into variables that no longer exist. The user id is put back to 0 for the same reason: it is
    // global state that decides which disciplines are listed.
    void TearDown() override
    {
        // A modified form holds the discipline's record lock, and clearing the mark lets it go, as
        // the copy between modules in 206 shows. A test may therefore end with unsaved changes
        // without keeping the discipline locked.
        if (m_form && m_form->FModified)
            m_form->SetStructureModified(false);
        m_form.reset();
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        xp::setFileDialogRunner(nullptr);
        xpApp().UserInfo->Mid = 0;
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Calls FormShow() directly, so the boxes are filled without a visible window, and then picks
    // the discipline in the box, which makes the form load it. The returned pointer is owned by
    // m_form and dies with the next open(). The new form is constructed before the assignment
    // destroys the old one, so both exist for a moment; tests that reopen the same discipline
    // clear the modified mark first to give up the lock.
    TxpCourseStructureForm *open(int Discipline)
    {
        m_form = std::make_unique<TxpCourseStructureForm>();
        m_form->FormShow();
        SelectComboByKey(m_form->cbCourse, Discipline);
        // EXPECT is used because the fatal ASSERT macros return without a value and do not compile
        // in a function that returns a pointer.
        EXPECT_EQ(m_form->FDisciplineId, Discipline);
        return m_form.get();
    }
    // The tree as "depth:title" lines in depth-first order.
    QStringList shape() const
    {
        // Hidden nodes are listed too: an archived theme appears here although the grid does not
        // show it. With all modules chosen the module groups are nodes as well and take depth 0,
        // which moves the sections below them to depth 1.
        QStringList out;
        for (PVirtualNode n : m_form->AllNodes())
            out << QStringLiteral("%1:%2").arg(TxpCourseStructureForm::NodeLevel(n)).arg(
                       TxpCourseStructureForm::NodeData(n)->title);
        return out;
    }
    // The stored rows of a discipline as "title|level|position|prev title|module".
    QString rows(int Discipline)
    {
        // The left join keeps rows whose prev_ref is -1, and those print "-" for the previous
        // title. The code is appended last, and concat_ws skips NULL but not an empty string: a
        // section with a NULL code gives "Раздел|0|0|-|0", the same section with an empty code
        // gives "Раздел|0|0|-|0|". Rows come out by module, level and position, so the text
        // follows the levels and not the depth-first order that shape() uses.
        return scalar(QStringLiteral(
                          "SELECT string_agg(concat_ws('|', o.title, o.level, o.position, coalesce(p.title, '-'), "
                          "o.module, o.title_index), ';' ORDER BY o.cid, o.module, o.level, o.position, o.title) "
                          "FROM organizations o LEFT JOIN organizations p ON p.oid = o.prev_ref WHERE o.cid = %1")
                          .arg(Discipline));
    }

    // Another client of the data service, as a second workstation.
    std::unique_ptr<TqdmConnection> otherClient()
    {
        // The connection has its own login to the same database, which makes the data service
        // treat it as someone other than the form. The caller owns it, and a lock taken through it
        // has to be removed by the test before the form can take the same one.
        const xp::testing::TestDataService service;
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(service.host());
        c->SetRemotePort(service.port());
        c->Database = db().name();
        c->ProgramName = QStringLiteral("qova-tests");
        c->ProgramVersion = QStringLiteral("1.0.0.1");
        c->Open();
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    // Whether another client can take the structure lock of the discipline now.
    bool otherCanLock(int Discipline)
    {
        // The lock is named by the table, the column "oid" and a number, and the number is the
        // discipline's id, not the key of an organizations row. One lock therefore covers the
        // whole structure of a discipline with its modules. A probe that gets the lock removes it
        // again at once, so asking does not change the answer for the form. An exception from
        // AddLock is read as "held by someone else".
        auto c = otherClient();
        try {
            c->AddLock(QStringLiteral("organizations"), QStringLiteral("oid"), Discipline);
        } catch (...) {
            return false;
        }
        c->RemoveLock(QStringLiteral("organizations"), QStringLiteral("oid"), Discipline);
        return true;
    }
    // Returns the first match in AllNodes() order and compares the title in the node data, not the
    // text of the grid cell. A missing title is reported as a test failure and yields nullptr, so
    // a caller that goes on to use the node checks it with ASSERT_NE first.
    PVirtualNode nodeTitled(const QString &Title) const
    {
        for (PVirtualNode n : m_form->AllNodes())
            if (TxpCourseStructureForm::NodeData(n)->title == Title)
                return n;
        ADD_FAILURE() << "no node " << Title.toStdString();
        return nullptr;
    }
    // Reads the workbook with Python libraries, so a mistake shared by the program's own writer
    // and reader would still show up. The answer has the form "sheet name|row,column=text;...",
    // with rows and columns counted from 0 for both formats: openpyxl counts from 1 and the script
    // subtracts 1, xlrd already counts from 0. A failed or hanging script gives a test failure and
    // an empty string.
    static QString readBack(const QString &File)
    {
        QTemporaryFile script(QDir::tempPath() + QStringLiteral("/structure-readback-XXXXXX.py"));
        EXPECT_TRUE(script.open());
        script.write(kStructureReadBack);
        // Python opens the script by its name in another process, so the text has to leave the
        // buffer before the start. The temporary file is removed when this function returns, which
        // is after the process has finished.
        script.flush();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), File});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // "Полный" is the level for a section that has no entry of its own in Levels. Tests narrow the
    // rights through Levels for one section or through Fallback for the rest, and do so before
    // they create the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCourseStructureForm> m_form;
};

// The seed inserts 1003 before 1001, so row order cannot produce this tree; it has to come from
// the links. 1001 has prev_ref -1 and level 0, 1002 points to 1001 one level deeper, 1003 points
// to 1002 one level deeper again, 1004 points to 1003 but has level 1 and so returns below "Раздел
// 1", and 1005 starts a second section.
TEST_F(CourseStructureForm, LoadingRebuildsTheChainsOfADisciplineWithoutModules)
{
    TxpCourseStructureForm *f = open(201);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Наименование разделов и тем по РПД"));
    // No module: "Без модуля" chosen and the box unchecked.
    EXPECT_EQ(f->FModuleId, -1);
    EXPECT_FALSE(f->cbModul->isChecked());
    EXPECT_EQ(shape(), (QStringList{"0:Раздел 1", "1:Тема 1.1", "2:Тема 1.1.1", "1:Тема 1.2", "0:Раздел 2"}));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->description, QStringLiteral("Описание раздела"));
    EXPECT_TRUE(f->AddPredmetButton->isEnabled());
    EXPECT_FALSE(f->FModified);
}

// One save has to insert, delete and relink at once. The deleted 1003 is what the stored 1004
// points to, so after the save "Тема 1.2" must point to "Тема 1.1", or the chain would break at
// the next load.
TEST_F(CourseStructureForm, SaveWritesTheChainsAndAReloadGivesTheSameTree)
{
    TxpCourseStructureForm *f = open(201);
    // A new child of "Раздел 2" with a code of 25 characters, and a deletion.
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    // Adds a child below the current element and makes the child current, which is how the next
    // line gets hold of it. AddPredmetButtonClick, used in other tests, adds an element on the
    // section level instead.
    f->AddButtonClick();
    EXPECT_TRUE(f->FModified);
    PVirtualNode added = f->Grid->currentItem();
    f->Grid->SetText(added, 0, QStringLiteral("Новая тема"));
    f->Grid->SetText(added, 1, QStringLiteral("1234567890123456789012345"));
    PVirtualNode deep = f->Grid->topLevelItem(0)->child(0)->child(0);
    f->Grid->setCurrentItem(deep);
    f->DeleteButtonClick();
    bool ok = false;
    f->SaveStructure(ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(f->FModified);
    // The code of 25 characters comes back as its first 20. Positions count from 0 among the
    // children of one parent: the new theme is 0 under "Раздел 2", and "Тема 1.2" keeps 1 under
    // "Раздел 1". A section has no previous element and is stored with the "-" link even when it
    // is the second one.
    EXPECT_EQ(rows(201).toStdString(), "Раздел 1|0|0|-|0|1;Раздел 2|0|1|-|0|2;"
                                       "Новая тема|1|0|Раздел 2|0|12345678901234567890;"
                                       "Тема 1.1|1|0|Раздел 1|0|1.1;Тема 1.2|1|1|Тема 1.1|0|1.2");
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE oid = 1003"), QStringLiteral("0"));
    // The same content in tree order: the new theme stands last here because it belongs to "Раздел
    // 2", while rows() lists it before the themes of the first section because its position is 0
    // and its title sorts first.
    EXPECT_EQ(shape(), (QStringList{"0:Раздел 1", "1:Тема 1.1", "1:Тема 1.2", "0:Раздел 2", "1:Новая тема"}));
}

// An element without a title stops the save before anything is written. The new section has been
// added but not named, so the user gets one message, the node keeps oid 0 and the changes stay
// marked as unsaved.
TEST_F(CourseStructureForm, RefusalsLeaveTheTreeTheLockAndTheDatabaseAsTheyWere)
{
    TxpCourseStructureForm *f = open(201);
    const QString before = rows(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->AddPredmetButtonClick();
    // Starts as true, so the later check for false proves that SaveStructure() set it and did not
    // merely leave it alone. Other tests start from the opposite of the expected result for the
    // same reason.
    bool ok = true;
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->SaveStructure(ok);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Заполните или удалите пустую тему"));
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(f->FModified);
    EXPECT_EQ(rows(201), before);
    // No placeholder row was left behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 0"), QStringLiteral("0"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->oid, 0);
}

// The programme uses 1004, a theme, while the element being deleted is the section above it. The
// question therefore has to come from looking at the whole branch that would go, not just at the
// selected node.
TEST_F(CourseStructureForm, DeletionOfAThemeUsedByAProgrammeIsRefused)
{
    ASSERT_TRUE(db().errorOf("INSERT INTO curriculum_course_details (id_curriculum_course_details, oid) VALUES (9001, 1004)")
                    .isEmpty());
    TxpCourseStructureForm *f = open(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->DeleteButtonClick();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Тема используется в РПД, показать?"));
    }
    EXPECT_EQ(f->TopLevelCount(), 2);
    // An unsaved element goes without a question (the driver fails on any window).
    f->AddPredmetButtonClick();
    {
        xp::testing::ModalDriver d;
        f->DeleteButtonClick();
        EXPECT_TRUE(d.seen().isEmpty());
    }
    EXPECT_EQ(f->TopLevelCount(), 2);
    // The reference was made by this test and is removed by it, because the theme 1004 could not
    // be deleted while a programme holds it.
    db().errorOf("DELETE FROM curriculum_course_details WHERE id_curriculum_course_details = 9001");
}

// With module 0 chosen the form shows one top node per group: the elements without a module, then
// the two modules. The rows themselves store module 0 for "no module", while the group node and
// FModuleId use -1, because 0 already stands for "all modules" there. In this view the tree cannot
// be edited; choosing one module makes it editable.
TEST_F(CourseStructureForm, AllModulesAreGroupedAndReadOnlyArchivedHidden)
{
    TxpCourseStructureForm *f = open(202);
    EXPECT_EQ(f->FModuleId, 0);
    EXPECT_TRUE(f->cbModul->isChecked());
    ASSERT_EQ(f->TopLevelCount(), 3);
    const TStructureNodeData *first = TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0));
    EXPECT_EQ(first->kind, 5);
    EXPECT_EQ(first->title, QStringLiteral("Без модуля"));
    EXPECT_EQ(first->module, -1);
    EXPECT_EQ(f->Grid->topLevelItem(0)->child(0)->text(0), QStringLiteral("Вне модулей"));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_FALSE(f->AddPredmetButton->isEnabled());
    // The archived theme is in the tree, hidden.
    PVirtualNode a = nullptr;
    // The search goes over the whole tree and not over what is visible, since the point is that an
    // archived theme is loaded and only hidden. If it were left out of the tree, a later save of
    // the module could not write it back.
    for (PVirtualNode n : f->AllNodes())
        if (n->text(0) == QStringLiteral("Архивная тема"))
            a = n;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isHidden());
    // One module: editable; restoring through the archive column.
    SelectComboByKey(f->cbCourseModule, 11);
    EXPECT_EQ(f->FModuleId, 11);
    EXPECT_EQ(shape(), (QStringList{"0:Раздел А", "1:Архивная тема"}));
    EXPECT_TRUE(f->SaveButton->isEnabled());
    // A click in column 2 flips the archive mark. The theme goes from 1 to 0 by its own click; the
    // click on the section then sets the section to 1 and takes the theme below it along, back to
    // 1.
    f->GridNodeClick(f->Grid->topLevelItem(0)->child(0), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->archive, 0);
    f->GridNodeClick(f->Grid->topLevelItem(0), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->archive, 1);
    bool ok = false;
    f->SaveStructure(ok);
    EXPECT_TRUE(ok);
    // The save covered module 11 alone: 1012 is now archived and 1013 is archived again, while
    // 1011 without a module and 1014 of module 12 keep their stored values.
    EXPECT_EQ(scalar("SELECT string_agg(concat(oid, ':', archive, ':', module), ',' ORDER BY oid) FROM organizations "
                     "WHERE cid = 202"),
              QStringLiteral("1011:0:0,1012:1:11,1013:1:11,1014:0:12"));
}

// The prefix and the number are joined by a dot, and the number grows by one for each following
// sibling. Starting at "Тема 1.2" with "1" and "3" gives "1.3" and leaves the earlier sibling at
// "1.1". With an empty prefix there is no dot: starting at the first section with 7, the second
// one gets "8".
TEST_F(CourseStructureForm, NumberingGivesTheFocusedNodeAndItsFollowingSiblingsCodes)
{
    TxpCourseStructureForm *f = open(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0)->child(1));
    f->TextCodeEdt->setText(QStringLiteral("1"));
    f->NumCodeEdt->setText(QStringLiteral("3"));
    f->FillCodeBtnClick();
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->title_index, QStringLiteral("1.1"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(1))->title_index, QStringLiteral("1.3"));
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->TextCodeEdt->clear();
    f->NumCodeEdt->setText(QStringLiteral("7"));
    f->FillCodeBtnClick();
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->title_index, QStringLiteral("8"));
}

// As a picker the form opens with the discipline preset and its box locked, shows the groups of
// all modules and cannot be edited. The first argument is the curriculum, 0 for none; the last one
// is called when the focus moves in the tree. The select button is looked up by its object name
// and stays disabled until an element is chosen.
TEST_F(CourseStructureForm, ThePickerShowsTheWholeStructureReadOnly)
{
    m_form = std::make_unique<TxpCourseStructureForm>();
    int focusCalls = 0;
    m_form->SetupAsSelector(0, 202, nullptr, nullptr, [&](QObject *) { ++focusCalls; });
    auto *select = m_form->findChild<TAdvGlowButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->text(), QStringLiteral("Выбрать"));
    EXPECT_FALSE(select->isEnabled());
    EXPECT_FALSE(m_form->btSaveAs->isEnabled());
    EXPECT_FALSE(m_form->cbCourse->isEnabled());
    EXPECT_TRUE(m_form->FSelectorMode);
    ASSERT_EQ(m_form->TopLevelCount(), 3);
    EXPECT_FALSE(m_form->AddPredmetButton->isEnabled());
    // Top node 1 is the group of module 11, its first child is section 1012, and below that lies
    // the archived theme 1013. NodeChainHasId looks from a node up through its ancestors, so it
    // finds 1012 from 1013, but not 1014, which sits in the other module.
    PVirtualNode sectionA = m_form->Grid->topLevelItem(1)->child(0);
    EXPECT_TRUE(m_form->NodeChainHasId(sectionA->child(0), 1012));
    EXPECT_FALSE(m_form->NodeChainHasId(sectionA->child(0), 1014));
    m_form->Grid->setCurrentItem(sectionA);
    // The number of calls is left open, as moving the current item may report the focus more than
    // once; what counts is that the callback is reached.
    EXPECT_GT(focusCalls, 0);
    // FormShow afterwards keeps the tree.
    m_form->FormShow();
    EXPECT_EQ(m_form->TopLevelCount(), 3);
}

// The picker is a global hook that other code calls with a curriculum and a discipline and that
// answers whether something was chosen. The test installs the one for the thematic plan and plays
// both endings: the select button gives true, closing the window gives false.
TEST_F(CourseStructureForm, TheStudySchemesPickerClosesThroughItsSelectButton)
{
    const TCourseStructurePicker previous = CourseStructurePicker();
    registerThematicPlanTopicPicker();
    // The destructor puts the previous picker back on each way out of the test, including an early
    // return from an ASSERT, so the hook does not leak into other tests.
    struct Restore
    {
        TCourseStructurePicker Previous;
        ~Restore() { SetCourseStructurePicker(Previous); }
    } restore{previous};
    ASSERT_TRUE(CourseStructurePicker());
    bool selectWasDisabled = false, selectGotEnabled = false;
    {
        xp::testing::ModalDriver driver;
        // This runs while the picker window is open inside the call below. A failed ASSERT here
        // leaves the lambda and not the test, so the observations go into outer variables and are
        // checked after the window has closed.
        driver.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpCourseStructureForm *>(w);
            ASSERT_NE(form, nullptr);
            auto *select = form->findChild<TAdvGlowButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
            ASSERT_NE(select, nullptr);
            selectWasDisabled = !select->isEnabled();
            // The item chosen is the section under the second group, not the group node itself. It
            // is the choice of a stored element that turns the select button on.
            form->Grid->setCurrentItem(form->Grid->topLevelItem(1)->child(0));
            selectGotEnabled = select->isEnabled();
            select->click();
        });
        EXPECT_TRUE(CourseStructurePicker()(0, 202));
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(selectWasDisabled);
    EXPECT_TRUE(selectGotEnabled);
    // Closed otherwise: nothing chosen.
    xp::testing::ModalDriver driver;
    driver.closeWindow();
    EXPECT_FALSE(CourseStructurePicker()(0, 202));
}

// The workbook gets one row per element in depth-first order, and its columns depend on the
// deepest level: with depth 2 the titles take columns 0 to 2, the codes 3 and the descriptions 4.
// "Тема 1.1.1" must be stored for this layout, so the test counts on discipline 201 as it was
// seeded. Reading the same file back finds each element already in the tree and adds nothing,
// which is why the form stays unmodified.
TEST_F(CourseStructureForm, ExportAndImportOfTheSameStructureAddNothing)
{
    TxpCourseStructureForm *f = open(201);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.xlsx"));
    ASSERT_TRUE(f->WriteStructureWorkbook(file));
    const xp::Workbook book = xp::Workbook::load(file);
    const xp::Worksheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("Тематические планы"));
    // Depth 2: titles in 0-2, codes in 3, descriptions in 4.
    EXPECT_EQ(sheet.value(0, 0).toString(), QStringLiteral("Раздел 1"));
    EXPECT_EQ(sheet.value(0, 3).toString(), QStringLiteral("1"));
    EXPECT_EQ(sheet.value(0, 4).toString(), QStringLiteral("Описание раздела"));
    EXPECT_EQ(sheet.value(2, 2).toString(), QStringLiteral("Тема 1.1.1"));
    EXPECT_EQ(sheet.value(4, 0).toString(), QStringLiteral("Раздел 2"));
    const QStringList before = shape();
    f->ImportStructureFile(file);
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(f->FModified);
}

// Titles in columns 0 and 1 mean depth 1, for which the export would put codes in column 2 and
// descriptions in column 3. Here column 2 is empty, and the text of column 3 is taken as the code,
// even where it reads like a description.
TEST_F(CourseStructureForm, ImportTakesTheDescriptionColumnAsCodeAndStopsAtAnEmptyRow)
{
    TxpCourseStructureForm *f = open(203);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("i.xlsx"));
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Лист1"));
    s.setValue(0, 0, QStringLiteral("Раздел"));
    s.setValue(0, 3, QStringLiteral("описание"));
    s.setValue(1, 1, QStringLiteral("Тема"));
    s.setValue(1, 3, QStringLiteral("T1"));
    s.setValue(2, 0, QStringLiteral("Раздел 2"));
    // Row 3 has no cells, and the import ends there, so this title in row 4 must not appear in the
    // tree.
    s.setValue(4, 0, QStringLiteral("За пустой строкой"));
    book.save(file);
    f->ImportStructureFile(file);
    EXPECT_EQ(shape(), (QStringList{"0:Раздел", "1:Тема", "0:Раздел 2"}));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title_index, QStringLiteral("описание"));
    EXPECT_TRUE(f->FModified);
}

// The two ways of pasting cut the text differently. bPasteClick takes lines, and tabs divide a
// line into title, code and description; parts that are not there stay empty, as for "Два".
// PasteClipboardPieces cuts at the carriage return alone, so a line feed stays inside a title:
// "Три\nс переносом\rЧетыре" gives two elements, not three. It also empties the clipboard when it
// is done.
TEST_F(CourseStructureForm, PasteOfTabLinesAndOfPlainPieces)
{
    TxpCourseStructureForm *f = open(203);
    QApplication::clipboard()->setText(QStringLiteral("Один\tК1\tОписание\r\nДва"));
    f->bPasteClick();
    ASSERT_EQ(f->TopLevelCount(), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title_index, QStringLiteral("К1"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->description, QStringLiteral("Описание"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->title_index, QString());
    QApplication::clipboard()->setText(QStringLiteral("Три\nс переносом\rЧетыре"));
    f->PasteClipboardPieces();
    ASSERT_EQ(f->TopLevelCount(), 4);
    EXPECT_EQ(f->Grid->topLevelItem(2)->text(0), QStringLiteral("Три\nс переносом"));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// Discipline 203 has no stored rows, so the source tree here exists in memory alone, with 3
// sections of 2 themes each. The copy has to insert exactly 3 + 6 = 9 rows and link them through
// the keys of the rows it has just written, since the source nodes have no keys.
TEST_F(CourseStructureForm, CopyInsertsEachElementOnceWithTheChains)
{
    TxpCourseStructureForm *f = open(203);
    QApplication::clipboard()->setText(QStringLiteral("А\nБ\nВ"));
    f->bPasteClick();
    for (int i = 0; i < 3; ++i) {
        f->Grid->setCurrentItem(f->Grid->topLevelItem(i));
        // arg() replaces both "%1" marks at once: for i = 0 the clipboard holds "0.1" and "0.2" on
        // two lines. They are pasted below the current element, so the current item is set anew in
        // each pass.
        QApplication::clipboard()->setText(QStringLiteral("%1.1\n%1.2").arg(i));
        f->bPasteAsChildesClick();
    }
    // Module 5 has no rows in the seed, so the copy can be counted and deleted apart from the
    // discipline's own rows, which are stored with module 0.
    f->CopyStructureTo(201, 5);
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 201 AND module = 5"), QStringLiteral("9"));
    // Ordering by oid shows the order of insertion, which is depth-first: a section, then its
    // themes. A previous element is therefore already stored when the next row needs its key. The
    // first theme points to its section, the second to the first theme.
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws('|', o.title, o.level, o.position, coalesce(p.title, '-')), ';' "
                     "ORDER BY o.oid) FROM organizations o LEFT JOIN organizations p ON p.oid = o.prev_ref "
                     "WHERE o.cid = 201 AND o.module = 5"),
              QStringLiteral("А|0|0|-;0.1|1|0|А;0.2|1|1|0.1;Б|0|1|-;1.1|1|0|Б;1.2|1|1|1.1;В|0|2|-;2.1|1|0|В;2.2|1|1|2.1"));
    // The copy left the loaded tree alone.
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->oid, 0);
    db().errorOf("DELETE FROM organizations WHERE cid = 201 AND module = 5");
}

// The retitle checks of the save: grades refuse, past lessons ask, future
// lessons and a title set back say nothing. A refusal writes nothing and
// keeps the lock.
TEST_F(CourseStructureForm, RetitlesOfThemesWithGradesOrPastLessons)
{
    // Taken before the first change, so both refused cases can be compared with the rows as they
    // were seeded. The accepted case puts its title back at the end.
    const QString stored = rows(204);
    struct Case
    {
        const char *theme;
        const char *warning; // the whole message, empty for none
        const char *answer;  // to the question, if any
        // The dates follow from the seed: week 401 starts on 02.09.2024, so the graded lesson on
        // day 3 falls on 04.09 and the other lesson, on day 1, on 02.09. That second lesson
        // belongs to subgroup "101/1", yet the message names its class "101". The lesson of "Тема
        // впереди" runs in variant 72, whose week starts in 2099, so it gives no message.
        bool saved;
    } cases[] = {
        {"Тема с оценками", "Имеются оценки по темам: \r\nНовое имя (101-04.09.2024)", "Ок", false},
        {"Тема с занятиями", "Имеются занятия по темам: \r\nНовое имя (101-02.09.2024)\r\nПровести переименования",
         "Нет", false},
        {"Тема впереди", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theme);
        TxpCourseStructureForm *f = open(204);
        PVirtualNode n = nodeTitled(QString::fromUtf8(c.theme));
        ASSERT_NE(n, nullptr);
        f->Grid->SetText(n, 0, QStringLiteral("Новое имя"));
        ASSERT_TRUE(f->FModified);
        bool ok = !c.saved;
        {
            xp::testing::ModalDriver d;
            // An answer is queued just for the cases that expect a window. The silent case then
            // shows through the empty list of seen windows that neither check spoke up.
            if (*c.answer)
                d.press(QString::fromUtf8(c.answer));
            f->SaveStructure(ok);
            if (*c.warning) {
                ASSERT_EQ(d.seen().size(), 1);
                EXPECT_EQ(d.seen()[0].text, QString::fromUtf8(c.warning));
            } else {
                EXPECT_TRUE(d.seen().isEmpty());
            }
        }
        EXPECT_EQ(ok, c.saved);
        if (c.saved) {
            EXPECT_EQ(scalar("SELECT title FROM organizations WHERE oid = 1024"), QStringLiteral("Новое имя"));
            EXPECT_FALSE(f->FModified);
            EXPECT_TRUE(otherCanLock(204));
            db().errorOf("UPDATE organizations SET title = 'Тема впереди' WHERE oid = 1024");
        } else {
            // After a refusal the database is as before, but the form keeps what the user typed
            // along with the lock, so that the title can be changed and the save repeated.
            EXPECT_EQ(rows(204), stored);
            EXPECT_TRUE(f->FModified);
            EXPECT_EQ(n->text(0), QStringLiteral("Новое имя"));
            EXPECT_FALSE(otherCanLock(204));
        }
        // Lets the lock go before the next pass opens the same discipline in a new form.
        f->SetStructureModified(false);
    }
}

// A past week the weeks editor left on its own variant while its term week
// runs the variant of the theme ahead: that lesson is a past one.
TEST_F(CourseStructureForm, APastLessonOfTheTermWeeksVariantIsAsked)
{
    const QString cleanup = QStringLiteral("DELETE FROM term_weeks WHERE week_id = 404; DELETE FROM qdm_weeks WHERE week_id = 404;");
    // The cleanup also runs first, so rows left by an interrupted run do not make the inserts
    // collide. It deletes the term week before the week it belongs to.
    ASSERT_EQ(db().errorOf(cleanup + QStringLiteral("INSERT INTO qdm_weeks (week_id, wstart_date, sh_var_id) VALUES (404, "
                                                    "'2024-09-09', 71); INSERT INTO term_weeks (week_id, trmid, sh_var_id) "
                                                    "VALUES (404, 91, 72);")),
              QString());
    const xp::testing::SqlOnExit drop{db(), cleanup};
    const QString stored = rows(204);
    TxpCourseStructureForm *f = open(204);
    PVirtualNode n = nodeTitled(QStringLiteral("Тема впереди"));
    ASSERT_NE(n, nullptr);
    f->Grid->SetText(n, 0, QStringLiteral("Новое имя"));
    bool ok = true;
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->SaveStructure(ok);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text,
                  QStringLiteral("Имеются занятия по темам: \r\nНовое имя (101-10.09.2024)\r\nПровести переименования"));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(rows(204), stored);
    f->SetStructureModified(false);
}

// Whether an element was retitled is decided by comparing with the stored title, not by whether
// the cell was edited. The graded theme is changed and changed back; if it counted as a retitle,
// its grades would refuse the whole save. So the one window seen is the question about past
// lessons for the other theme.
TEST_F(CourseStructureForm, PastLessonsRenamedOnYesAndATitleSetBackIsNoRetitle)
{
    TxpCourseStructureForm *f = open(204);
    // Set back to the stored text: changed, but no check and no question.
    PVirtualNode graded = nodeTitled(QStringLiteral("Тема с оценками"));
    f->Grid->SetText(graded, 0, QStringLiteral("Другое"));
    f->Grid->SetText(graded, 0, QStringLiteral("Тема с оценками"));
    PVirtualNode n = nodeTitled(QStringLiteral("Тема с занятиями"));
    f->Grid->SetText(n, 0, QStringLiteral("Занятия переименованы"));
    bool ok = false;
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        f->SaveStructure(ok);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_TRUE(d.seen()[0].text.startsWith(QStringLiteral("Имеются занятия по темам: ")));
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(scalar("SELECT string_agg(title, ',' ORDER BY oid) FROM organizations WHERE oid IN (1022, 1023)"),
              QStringLiteral("Тема с оценками,Занятия переименованы"));
    db().errorOf("UPDATE organizations SET title = 'Тема с занятиями' WHERE oid = 1023");
}

// A second client holding the lock keeps this form read-only until its next
// load; the form's own lock keeps the second client out until a save, "Нет"
// to the save question or a change of discipline lets it go.
TEST_F(CourseStructureForm, TheRecordLockBetweenTwoClients)
{
    // The lock is taken by the second client before the form opens, and the form still loads with
    // its buttons enabled. The form asks for the lock at the first change, not at loading.
    auto holder = otherClient();
    holder->AddLock(QStringLiteral("organizations"), QStringLiteral("oid"), 205);
    TxpCourseStructureForm *f = open(205);
    ASSERT_TRUE(f->AddPredmetButton->isEnabled());
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    // This is the first change and so the moment the form asks for the lock. Being refused, it
    // adds nothing, disables saving, adding and deleting, and reports through the dialog service
    // that m_dialogs records.
    f->AddPredmetButtonClick();
    EXPECT_FALSE(f->FModified);
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_FALSE(f->AddPredmetButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
    EXPECT_TRUE(m_dialogs.calls().last().texts.at(0).startsWith(QStringLiteral("Запись редактируется другим пользователем")));
    holder->RemoveLock(QStringLiteral("organizations"), QStringLiteral("oid"), 205);

    // Three ways to let go of the lock.
    const char *const ways[] = {"no", "save", "discipline"};
    // The change of discipline has to stay the last of the three: the other passes begin by
    // reloading 205 with the same form, and after this one the form shows 203.
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        // Reloads the current discipline. This ends the read-only state left by the refused lock,
        // and in later passes it drops the description typed in the pass before.
        f->NextButtonClick();
        ASSERT_EQ(f->TopLevelCount(), 2);
        ASSERT_TRUE(f->AddPredmetButton->isEnabled());
        f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
        // Setting the text does not reach the node by itself; edtDescExit() stands for leaving the
        // box, and there the text is taken over, the lock requested and the form marked as
        // modified.
        f->edtDesc->setPlainText(QStringLiteral("Новое описание"));
        f->edtDescExit();
        ASSERT_TRUE(f->FModified);
        EXPECT_ANY_THROW(holder->AddLock(QStringLiteral("organizations"), QStringLiteral("oid"), 205));
        const std::string w = way;
        if (w == "no") {
            xp::testing::ModalDriver d;
            d.press(QStringLiteral("Нет"));
            // AskSaveStructure() hands back the code of the button pressed, and 7 is what "Нет"
            // gives.
            EXPECT_EQ(f->AskSaveStructure(), 7);
        } else if (w == "save") {
            bool ok = false;
            f->SaveStructure(ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(scalar("SELECT description FROM organizations WHERE oid = 1033"), QStringLiteral("Новое описание"));
            // Puts the description back to NULL, so the next pass starts from the seeded row and
            // typing the same text is a change again.
            db().errorOf("UPDATE organizations SET description = NULL WHERE oid = 1033");
        } else {
            xp::testing::ModalDriver d;
            d.press(QStringLiteral("Нет"));
            SelectComboByKey(f->cbCourse, 203);
            EXPECT_EQ(d.seen().size(), 1);
            EXPECT_EQ(f->FDisciplineId, 203);
        }
        EXPECT_FALSE(f->FModified);
        EXPECT_TRUE(otherCanLock(205));
    }
}

// The export: the ".xls" rule, both formats read back by another reader, the
// opener or the warning of a missing association.
TEST_F(CourseStructureForm, ExportAppendsXlsOpensOrWarnsAndIsReadBack)
{
    QTemporaryDir dir;
    QString opened;
    // Takes the place of opening the file on the desktop, so no program is started and the path
    // can be compared. It is called when the user asked to open the file and an application for it
    // exists.
    xp::setDocumentOpener([&opened](const QString &path) {
        opened = path;
        return true;
    });
    // The deepest level in 205 is 1, so titles take columns 0 and 1, codes column 2 and
    // descriptions column 3. The second section has the code "2" in row 2 and no description, so
    // nothing is listed for its last column.
    const QString layout = QStringLiteral("Тематические планы|0,0=Раздел 1;0,2=1;0,3=Описание;1,1=Тема 1.1;1,2=1.1;"
                                          "2,0=Раздел 2;2,2=2");
    struct Case
    {
        const char *typed;
        const char *written;
        bool open;
        // A name that ends in ".xls" or ".xlsx" is kept, another one gets ".xls" added.
        // "d.xls.txt" shows that the ending decides and not the mere presence of ".xls": it
        // becomes "d.xls.txt.xls". The last two values say whether the user wants the file opened
        // and whether an application is registered for it.
        bool association;
    } cases[] = {
        {"a", "a.xls", true, false},
        {"b.xlsx", "b.xlsx", true, true},
        {"c.xls", "c.xls", false, false},
        {"d.xls.txt", "d.xls.txt.xls", true, true},
    };
    TxpCourseStructureForm *f = open(205);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        xp::setAssociationTest([&c](const QString &) { return c.association; });
        const QString typed = dir.filePath(QString::fromUtf8(c.typed));
        const QString written = dir.filePath(QString::fromUtf8(c.written));
        xp::testing::ModalDriver d;
        QString initial;
        d.then([&](QWidget *w) {
            auto *dialog = qobject_cast<TSaveToXLSDialogForm *>(w);
            ASSERT_NE(dialog, nullptr);
            initial = dialog->FieldNameEdit->text();
            dialog->FieldNameEdit->setText(typed);
            dialog->ShowExcelCheckBox->setChecked(c.open);
            xp::testing::clickButton(w, QStringLiteral("Экспорт"));
        });
        // The warning about the missing application is the second window of the export and appears
        // when opening was asked for. The file has been written by then, so its content is checked
        // in that case too.
        if (c.open && !c.association)
            d.press(QStringLiteral("Ок"));
        f->ExportButtonClick();
        EXPECT_TRUE(initial.endsWith(QStringLiteral("File1.xls"))) << initial.toStdString();
        ASSERT_TRUE(QFile::exists(written));
        EXPECT_EQ(readBack(written), layout);
        const xp::Workbook book = xp::Workbook::load(written);
        EXPECT_EQ(book.sheet(0).value(1, 1).toString(), QStringLiteral("Тема 1.1"));
        EXPECT_EQ(opened, c.open && c.association ? written : QString());
        if (c.open && !c.association) {
            ASSERT_EQ(d.seen().size(), 2);
            EXPECT_EQ(d.seen()[1].text, QStringLiteral("Файлу \"") + written +
                                            QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        } else {
            EXPECT_EQ(d.seen().size(), 1);
        }
    }
    // The dialog remembers the last file for this form.
    xp::testing::ModalDriver d;
    QString shown;
    d.then([&](QWidget *w) {
        shown = qobject_cast<TSaveToXLSDialogForm *>(w)->FieldNameEdit->text();
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    f->ExportButtonClick();
    // What carries over from the last export is the folder. The name offered is again the default
    // "File1.xls" and not the name typed before.
    EXPECT_EQ(shown, dir.filePath(QStringLiteral("File1.xls")));
}

// The copy through the target dialog: a target locked by another client gets
// nothing; unlocked it gets the rows and the lock is let go; a copy onto the
// structure itself is refused.
TEST_F(CourseStructureForm, CopyThroughTheTargetDialogUnderTheTargetsLock)
{
    TxpCourseStructureForm *f = open(205);
    // The step runs later, when the dialog shows, so it captures the two numbers by value; the
    // parameters are gone by then. The curriculum is chosen before the discipline because it
    // determines what the discipline box offers.
    const auto chooseTarget = [](xp::testing::ModalDriver &d, int Curriculum, int Discipline) {
        d.then([=](QWidget *w) {
            auto *dialog = qobject_cast<TxpSelectYearAndTeacherForm *>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Укажите курс и семестр"));
            SelectComboByKey(dialog->cbCurriculum, Curriculum);
            SelectComboByKey(dialog->cbPredmet, Discipline);
            xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        });
    };
    auto holder = otherClient();
    holder->AddLock(QStringLiteral("organizations"), QStringLiteral("oid"), 207);
    {
        xp::testing::ModalDriver d;
        chooseTarget(d, 51, 207);
        f->btSaveAsClick();
        // No step left pending means the dialog did come up and was confirmed. The copy is
        // therefore stopped by the lock of the target and not by an earlier refusal.
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 207"), QStringLiteral("0"));
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.at(0).startsWith(QStringLiteral("Запись редактируется другим пользователем")));
    holder->RemoveLock(QStringLiteral("organizations"), QStringLiteral("oid"), 207);
    {
        xp::testing::ModalDriver d;
        chooseTarget(d, 51, 207);
        f->btSaveAsClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws('|', o.title, o.level, o.position, coalesce(p.title, '-'), o.module), "
                     "';' ORDER BY o.oid) FROM organizations o LEFT JOIN organizations p ON p.oid = o.prev_ref "
                     "WHERE o.cid = 207"),
              QStringLiteral("Раздел 1|0|0|-|0;Тема 1.1|1|0|Раздел 1|0;Раздел 2|0|1|-|0"));
    EXPECT_TRUE(otherCanLock(207));
    // A second copy to the same target is refused by the dialog.
    {
        xp::testing::ModalDriver d;
        chooseTarget(d, 51, 207);
        // The refusal is raised by the target dialog itself, which stays open behind the message.
        // So two answers are needed: one for the message, one to leave the dialog.
        d.press(QStringLiteral("Ок"));
        d.press(QStringLiteral("Отмена"));
        f->btSaveAsClick();
        ASSERT_EQ(d.seen().size(), 2);
        EXPECT_EQ(d.seen()[1].text, QStringLiteral("В структуре уч. предмета уже есть данные на указанный  модуль"));
    }
    db().errorOf("DELETE FROM organizations WHERE cid = 207");

    // Onto itself: an unsaved structure of 203 copied to 203 without module.
    open(203);
    // The form has been replaced by a new one for 203, so from here on m_form is used and f no
    // longer points to a living form. The pasted element is not saved: discipline 203 has no rows,
    // and the refusal can come from nothing but the target being the source.
    QApplication::clipboard()->setText(QStringLiteral("Единственный"));
    m_form->bPasteClick();
    {
        xp::testing::ModalDriver d;
        chooseTarget(d, 51, 203);
        d.press(QStringLiteral("Ок"));
        m_form->btSaveAsClick();
        ASSERT_EQ(d.seen().size(), 2);
        EXPECT_EQ(d.seen()[1].text, QStringLiteral("Нельзя скопировать структуру саму в себя."));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 203"), QStringLiteral("0"));
}

// A copy to another module of the same discipline while the structure has
// unsaved changes: the form's own lock stays held.
TEST_F(CourseStructureForm, CopyToAnotherModuleKeepsTheFormsOwnLock)
{
    // The lock covers a discipline as a whole, so source module 13 and target module 14 share one.
    // The form already holds it because of its unsaved theme. Were the copy to let the lock go
    // when it is done, as it does for another discipline, the form would go on editing without a
    // lock.
    TxpCourseStructureForm *f = open(206);
    SelectComboByKey(f->cbCourseModule, 13);
    ASSERT_EQ(f->FModuleId, 13);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->AddButtonClick();
    f->Grid->SetText(f->Grid->currentItem(), 0, QStringLiteral("Новая тема М"));
    ASSERT_TRUE(f->FModified);
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpSelectYearAndTeacherForm *>(w);
            ASSERT_NE(dialog, nullptr);
            SelectComboByKey(dialog->cbCurriculum, 51);
            SelectComboByKey(dialog->cbPredmet, 206);
            // The target defaults to the original module; the box is unchecked first so that
            // another module can be chosen in the line after.
            dialog->cbOriginalModule->setChecked(false);
            SelectComboByKey(dialog->cbModules, 14);
            xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        });
        f->btSaveAsClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The copy is made from the tree and not from the stored rows, so the theme that has not been
    // saved arrives in module 14 as well.
    EXPECT_EQ(scalar("SELECT string_agg(title || '|' || level, ';' ORDER BY oid) FROM organizations "
                     "WHERE cid = 206 AND module = 14"),
              QStringLiteral("Раздел М|0;Новая тема М|1"));
    EXPECT_TRUE(f->FModified);
    EXPECT_FALSE(otherCanLock(206));
    f->SetStructureModified(false);
    EXPECT_TRUE(otherCanLock(206));
    db().errorOf("DELETE FROM organizations WHERE cid = 206 AND module = 14");
}

// The disciplines a user sees with a lesser right: without the administrator
// section only those of his cathedra, those he teaches and those he has a
// lesson on in the current school year; the form stays read-only.
TEST_F(CourseStructureForm, WithoutTheAdministratorSectionTheListFollowsTheUsersDisciplines)
{
    // User 701 reaches 201 through his cathedra, 202 as its teacher, and 206 through a lesson that
    // names him second in its list of teachers. His lesson on 207 lies in the previous school year
    // and does not count.
    xpApp().UserInfo->Mid = 701;
    struct Case
    {
        const char *structure;
        const char *admin;
        QList<int> shown; // empty: every discipline
        // The keys are in the order of the box, which is by title: "Связь", "Тактика", "Физическая
        // подготовка". The section for the administrator decides how long the list is; the right
        // to edit follows from a full level in one of the two sections, so the second case has a
        // short list that can be edited.
        bool editable;
    } cases[] = {
        {"Чтение", "Нет", {202, 201, 206}, false},
        {"Полный", "Нет", {202, 201, 206}, true},
        {"Нет", "Чтение", {}, false},
        {"Чтение", "Полный", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.structure) + "/" + c.admin);
        m_access.Levels.insert(QStringLiteral("Наименования разделов и тем по РПД"), QString::fromUtf8(c.structure));
        m_access.Levels.insert(QStringLiteral("Наименования разделов и тем по РПД. Администратор"),
                               QString::fromUtf8(c.admin));
        m_form = std::make_unique<TxpCourseStructureForm>();
        m_form->FormShow();
        QList<int> keys;
        for (int i = 0; i < m_form->cbCourse->count(); ++i)
            keys << m_form->cbCourse->itemData(i).toInt();
        // The seed contributes nine disciplines, 201 to 209, so the unrestricted list has at least
        // that many.
        if (c.shown.isEmpty())
            EXPECT_GE(keys.size(), 9);
        else
            EXPECT_EQ(keys, c.shown);
        // The administrator section is reported just when the ordinary one is "Нет". In the last
        // case the ordinary one allows reading and is reported, though the right to edit comes
        // from the other.
        EXPECT_EQ(m_form->GetAccessSection(),
                  QString::fromUtf8(std::string(c.structure) == "Нет" ? "Наименования разделов и тем по РПД. Администратор"
                                                        : "Наименования разделов и тем по РПД"));
        SelectComboByKey(m_form->cbCourse, 201);
        ASSERT_EQ(m_form->FDisciplineId, 201);
        EXPECT_EQ(m_form->ReadOnly, !c.editable);
        EXPECT_EQ(m_form->AddPredmetButton->isEnabled(), c.editable);
        EXPECT_EQ(m_form->GridEditing(m_form->Grid->topLevelItem(0), 0), c.editable);
    }
}

// The server's answer for the ids of a deletion: the programmes first, then
// lessons held, then the thematic plan.
// The weeks editor leaves this year's week on its own variant and puts its
// term week on another: the lessons the user has this year are that one's.
TEST_F(CourseStructureForm, TheUsersLessonsOfTheYearAreThoseOfTheTermWeeksVariant)
{
    // Undoes both changes: the term week goes back to having no variant of its own, and lesson 633
    // is removed. It also runs before the setup, so a lesson left from an interrupted run does not
    // get in the way.
    const QString cleanup = QStringLiteral("UPDATE term_weeks SET sh_var_id = NULL WHERE week_id = 412; "
                                           "DELETE FROM qdm_schedule WHERE sheid = 633;");
    ASSERT_EQ(db().errorOf(cleanup + QStringLiteral("UPDATE term_weeks SET sh_var_id = 77 WHERE week_id = 412; "
                                                    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, gid, cid, "
                                                    "teacher_mid) VALUES (633, 77, 2, 301, 208, '{701}');")),
              QString());
    const xp::testing::SqlOnExit drop{db(), cleanup};
    xpApp().UserInfo->Mid = 701;
    m_access.Levels.insert(QStringLiteral("Наименования разделов и тем по РПД"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Наименования разделов и тем по РПД. Администратор"), QStringLiteral("Нет"));
    m_form = std::make_unique<TxpCourseStructureForm>();
    m_form->FormShow();
    QList<int> keys;
    for (int i = 0; i < m_form->cbCourse->count(); ++i)
        keys << m_form->cbCourse->itemData(i).toInt();
    // Week 412 now counts with variant 77, so the user's lesson on 208 appears, and 206 drops out
    // because its lesson 631 belongs to variant 75, the week's own. Disciplines 202 and 201 do not
    // depend on lessons and stay.
    EXPECT_EQ(keys, (QList<int>{202, 201, 208}));
}

// The answer is 1 for a use in a programme, 2 for a lesson held, 3 for a plan entry and 0 for
// none, and the lowest that applies wins: 1052 has both a held lesson and a plan entry and gives
// 2. Sections 1051 and 1053 give 0 although their themes are in use, because the function looks at
// the given ids alone. A caller has to pass the ids of the whole branch.
TEST_F(CourseStructureForm, TheDeletionCheckAnswersByTheFirstListThatHasAnElement)
{
    const struct
    {
        const char *ids;
        const char *answer;
    } cases[] = {{"1052,1055", "1"}, {"1052,1054", "2"}, {"1054", "3"}, {"1051,1053", "0"}, {"1057", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT check_delete_organization_themes(ARRAY[%1]::int[])").arg(c.ids)),
                  QString::fromLatin1(c.answer))
            << c.ids;
}

// Each refusal asks its question; on "Да" the read-only list of what holds
// the element, on "Нет" nothing; the element stays either way.
TEST_F(CourseStructureForm, EachRefusedDeletionShowsItsListOnYes)
{
    struct Case
    {
        const char *element;
        const char *question;
        const char *caption;
        const char *column;
        const char *value;
    } cases[] = {
        {"Раздел проведённых", "По теме имеются проведенные занятия, показать список?", "Занятия", "Тема",
         "Тема проведённая"},
        {"Раздел плана", "Задано тематическое планирование, показать список?", "Занятия", "Тема", "Тема в плане"},
        {"Раздел в РПД", "Тема используется в РПД, показать?", "Рабочие программы дисциплин", "РПД",
         "РПД Тактическая медицина"},
    };
    TxpCourseStructureForm *f = open(208);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        for (const bool yes : {false, true}) {
            f->Grid->setCurrentItem(nodeTitled(QString::fromUtf8(c.element)));
            QString caption;
            QStringList values, dates;
            // The list is not modal: it is read and closed when it shows.
            QTimer watch;
            watch.setInterval(20);
            int ticks = 0;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // Read once it has loaded, behind no busy window.
                if (QApplication::activeModalWidget())
                    return;
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *list = qobject_cast<TxpReadOnlyLookForm *>(w);
                    if (!list || !list->isVisible())
                        continue;
                    // An empty list gets up to 100 ticks of 20 ms, about two seconds, to load its
                    // rows. After that it is read as it is and closed, so a list that stays empty
                    // ends in a failed comparison and does not hang the test.
                    if (list->DataSource()->MemTable()->recordCount() == 0 && ++ticks < 100)
                        return;
                    caption = list->windowTitle();
                    xp::MemTable *t = list->DataSource()->MemTable();
                    // Columns are found by their caption and not by their place, so the check does
                    // not depend on the order in which the list shows them.
                    for (int col = 0; col < t->fieldCount(); ++col)
                        for (int r = 0; r < t->recordCount(); ++r) {
                            if (t->column(col).Caption() == QString::fromUtf8(c.column))
                                values << t->text(r, col);
                            if (t->column(col).Caption() == QStringLiteral("Дата"))
                                dates << t->text(r, col);
                        }
                    list->close();
                }
            });
            watch.start();
            {
                xp::testing::ModalDriver d;
                d.passBusyWindows();
                d.press(yes ? QStringLiteral("Да") : QStringLiteral("Нет"));
                f->DeleteButtonClick();
                // Busy windows may be recorded as well, so the number is at least one and the
                // question has to be the first.
                ASSERT_GE(d.seen().size(), 1);
                EXPECT_EQ(d.seen()[0].text, QString::fromUtf8(c.question));
            }
            watch.stop();
            // A refused deletion removes nothing, whichever answer was given: "Да" shows what
            // holds the element but does not force it out.
            EXPECT_EQ(f->TopLevelCount(), 3);
            if (yes) {
                EXPECT_EQ(caption, QString::fromUtf8(c.caption));
                EXPECT_EQ(values, QStringList{QString::fromUtf8(c.value)});
                if (std::string(c.caption) == "Занятия") {
                    EXPECT_EQ(dates.size(), 1);
                }
            } else {
                EXPECT_TRUE(caption.isEmpty());
            }
        }
    }
    EXPECT_FALSE(f->FModified);
}

// Ctrl+V typed in the tree adds the pieces; in a read-only form nothing.
// A reader may look at a description but not type into it: leaving the box
// neither takes the structure's lock nor reports another client's.
TEST_F(CourseStructureForm, AReaderTypingInTheDescriptionTakesNoLock)
{
    // Discipline 205 is locked elsewhere on purpose: should the reader's form ask for the lock, it
    // would be refused and show a warning, which the last loop would find among the recorded
    // dialogs.
    auto holder = otherClient();
    holder->AddLock(QStringLiteral("organizations"), QStringLiteral("oid"), 205);
    // Has to be set before open(), as the form takes its rights while it is being set up and
    // loaded.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpCourseStructureForm *f = open(205);
    f->show();
    f->activateWindow();
    // Keys and focus changes reach a widget properly in an active window, so the test waits for
    // that before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_TRUE(f->ReadOnly);
    ASSERT_EQ(f->TopLevelCount(), 2);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    const QString before = f->edtDesc->toPlainText();
    // The box stays enabled for a reader so that a long description can be scrolled and selected;
    // it is the typing that must have no effect.
    ASSERT_TRUE(f->edtDesc->isEnabled());
    f->edtDesc->setFocus();
    QTest::keyClicks(f->edtDesc, QStringLiteral("new"));
    // Moving the focus and then the current item makes the form go through the point where a typed
    // description would be taken over. Returning to the element shows the text as it was before.
    f->Grid->setFocus();
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    EXPECT_FALSE(f->FModified);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    EXPECT_EQ(f->edtDesc->toPlainText(), before);
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        EXPECT_NE(c.operation, QStringLiteral("ShowWarning")) << c.texts.value(0).toStdString();
    holder->RemoveLock(QStringLiteral("organizations"), QStringLiteral("oid"), 205);
}

// The shortcut pastes by pieces: the carriage return divides, the line feed stays in the title,
// and the clipboard is emptied afterwards. In the read-only form nothing is added and the
// clipboard keeps its text, so the user can still paste it elsewhere.
TEST_F(CourseStructureForm, CtrlVInTheTreeAddsThePieces)
{
    TxpCourseStructureForm *f = open(203);
    f->show();
    QApplication::clipboard()->setText(QStringLiteral("Первый\rВторой\nс продолжением"));
    QTest::keyClick(f->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shape(), (QStringList{"0:Первый", "0:Второй\nс продолжением"}));
    EXPECT_TRUE(f->FModified);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    f->SetStructureModified(false);

    m_access.Fallback = QStringLiteral("Чтение");
    // Builds a second form with the reduced right; the first one is destroyed by this, so the rest
    // goes through m_form.
    open(203);
    m_form->show();
    QApplication::clipboard()->setText(QStringLiteral("Третий"));
    EXPECT_TRUE(m_form->ReadOnly);
    EXPECT_FALSE(m_form->AddPredmetButton->isEnabled());
    QTest::keyClick(m_form->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_form->TopLevelCount(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Третий"));
}

// A statement refused by the database rolls the whole save back: no row
// written, updated or deleted, the new node without a key, the lock held;
// the same tree saves once the fault is gone.
TEST_F(CourseStructureForm, AFailedSaveLeavesTheStoredRowsAndTheTreeAsTheyWere)
{
    TxpCourseStructureForm *f = open(209);
    const QString before = rows(209);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->AddPredmetButtonClick();
    PVirtualNode added = f->Grid->currentItem();
    f->Grid->SetText(added, 0, QStringLiteral("Новый раздел"));
    f->Grid->SetText(nodeTitled(QStringLiteral("Раздел")), 0, QStringLiteral("Сбой записи"));
    f->Grid->setCurrentItem(nodeTitled(QStringLiteral("Тема")));
    f->DeleteButtonClick();
    ASSERT_EQ(shape(), (QStringList{"0:Сбой записи", "0:Новый раздел"}));
    bool ok = true;
    EXPECT_ANY_THROW(f->SaveStructure(ok));
    EXPECT_EQ(rows(209), before);
    // Looks for rows that a save might have put in to obtain a key and not filled yet: discipline
    // 0 or a title of one blank. None may remain after the rollback.
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 0 OR title = ' '"), QStringLiteral("0"));
    // A key handed out during the broken save must not stay on the node. With such a key the next
    // save would take the element for a stored one, though no row with it exists.
    EXPECT_EQ(TxpCourseStructureForm::NodeData(added)->oid, 0);
    EXPECT_EQ(shape(), (QStringList{"0:Сбой записи", "0:Новый раздел"}));
    EXPECT_TRUE(f->FModified);
    EXPECT_FALSE(otherCanLock(209));

    f->Grid->SetText(f->Grid->topLevelItem(0), 0, QStringLiteral("Раздел 1"));
    f->SaveStructure(ok);
    EXPECT_TRUE(ok);
    // The codes were NULL in the seed and are written as empty strings, which is why each part now
    // ends in a bar. The theme deleted before the first attempt is gone as well, so the second
    // save still knew about the deletion.
    EXPECT_EQ(rows(209), QStringLiteral("Раздел 1|0|0|-|0|;Новый раздел|0|1|-|0|"));
    EXPECT_GT(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->oid, 0);
    EXPECT_TRUE(otherCanLock(209));
    // Rebuilds both rows with their original keys, because the retitle and deletion checks of this
    // suite name them by key.
    db().errorOf("DELETE FROM organizations WHERE cid = 209;"
                 "INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title) VALUES "
                 "(1056, 209, 0, 0, -1, 0, 'Раздел'), (1057, 209, 0, 1, 1056, 0, 'Тема');");
}

// A copy whose third row is refused leaves the target without the first two,
// and through the target dialog the lock of the target is let go, so the
// same copy can be made again.
TEST_F(CourseStructureForm, AFailedCopyLeavesTheTargetEmpty)
{
    TxpCourseStructureForm *f = open(203);
    QApplication::clipboard()->setText(QStringLiteral("Первый\nВторой\nСбой записи"));
    f->bPasteClick();
    EXPECT_ANY_THROW(f->CopyStructureTo(207, 0));
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 207"), QStringLiteral("0"));
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TxpSelectYearAndTeacherForm *>(w);
            ASSERT_NE(dialog, nullptr);
            SelectComboByKey(dialog->cbCurriculum, 51);
            SelectComboByKey(dialog->cbPredmet, 207);
            xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        });
        EXPECT_ANY_THROW(f->btSaveAsClick());
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 207"), QStringLiteral("0"));
    EXPECT_TRUE(otherCanLock(207));
    // Writes to the item and not through the grid's SetText(); the next line makes sure that the
    // title in the node data, which the copy reads, has followed.
    f->Grid->topLevelItem(2)->setText(0, QStringLiteral("Третий"));
    ASSERT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(2))->title, QStringLiteral("Третий"));
    f->CopyStructureTo(207, 0);
    EXPECT_EQ(scalar("SELECT string_agg(title, ',' ORDER BY oid) FROM organizations WHERE cid = 207"),
              QStringLiteral("Первый,Второй,Третий"));
    db().errorOf("DELETE FROM organizations WHERE cid = 207");
    f->SetStructureModified(false);
}

// The import button asks for the file through the open dialog; a cancelled
// dialog imports nothing.
TEST_F(CourseStructureForm, TheImportButtonTakesTheFileFromTheOpenDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("план.xlsx"));
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Лист1"));
    s.setValue(0, 0, QStringLiteral("Раздел из файла"));
    s.setValue(0, 2, QStringLiteral("7"));
    s.setValue(1, 1, QStringLiteral("Тема из файла"));
    book.save(file);
    TxpCourseStructureForm *f = open(203);
    QString answer;
    QStringList filters;
    int asked = 0;
    // Takes the place of showing the file dialog and returns the chosen path. The variable is
    // still empty at the first click, which counts as a cancelled dialog; at the second it holds
    // the file.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        ++asked;
        filters = d.nameFilters();
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        return answer;
    });
    ASSERT_TRUE(f->ImportButton->isEnabled());
    f->ImportButton->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f->TopLevelCount(), 0);
    EXPECT_FALSE(f->FModified);
    answer = file;
    f->ImportButton->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(filters, QStringList{QStringLiteral("Электронные таблицы (*.xls *.xlsx *.ods)")});
    // Here the code stands in column 2, directly after the two title columns, which is the layout
    // the export writes for depth 1.
    EXPECT_EQ(shape(), (QStringList{"0:Раздел из файла", "1:Тема из файла"}));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title_index, QStringLiteral("7"));
    EXPECT_TRUE(f->FModified);
    f->SetStructureModified(false);
}

// A file that cannot be opened for writing and a workbook the writer refuses
// each give their warning and write nothing.
TEST_F(CourseStructureForm, TheExportWarnsWhenTheFileCannotBeWritten)
{
    TxpCourseStructureForm *f = open(205);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("нет папки/s.xls"));
    const QString unknown = dir.filePath(QStringLiteral("s.txt"));
    struct Case
    {
        QString file;
        QString warning;
    } cases[] = {
        {missing, QStringLiteral("Сохранение в выбранный файл невозможно, вероятно он используется другим приложением.")},
        {unknown, QStringLiteral("Произошла ошибка при создании файла: \r\ns.txt\r\nв пути ") + dir.path() +
                      QStringLiteral("\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->WriteStructureWorkbook(c.file));
        ASSERT_EQ(d.seen().size(), 1);
        // Compares the beginning alone, since the message may go on with the reason given by the
        // writer.
        EXPECT_TRUE(d.seen()[0].text.startsWith(c.warning)) << d.seen()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(c.file));
    }
}

// The picker of a fixed curriculum lists that curriculum's disciplines, keeps
// the curriculum box fixed and hands a double click to the caller.
TEST_F(CourseStructureForm, ThePickerOfAFixedCurriculumHandsOnDoubleClicks)
{
    m_form = std::make_unique<TxpCourseStructureForm>();
    QList<QObject *> clicked;
    m_form->SetupAsSelector(52, 202, nullptr, [&](QObject *Sender) { clicked << Sender; }, nullptr);
    m_form->resize(800, 600);
    m_form->show();
    QApplication::processEvents();
    EXPECT_FALSE(m_form->CurriculumEdit->isEnabled());
    EXPECT_EQ(GetSelectedKey(m_form->CurriculumEdit, 0), 52);
    QList<int> keys;
    for (int i = 0; i < m_form->cbCourse->count(); ++i)
        keys << m_form->cbCourse->itemData(i).toInt();
    EXPECT_EQ(keys, (QList<int>{202, 208}));
    EXPECT_EQ(GetSelectedKey(m_form->cbCourse, 0), 202);
    ASSERT_EQ(m_form->TopLevelCount(), 3);
    PVirtualNode section = m_form->Grid->topLevelItem(0)->child(0);
    ASSERT_EQ(section->text(0), QStringLiteral("Вне модулей"));
    // An item inside a closed group has no rectangle on screen, so the group is opened and the
    // item scrolled into view before its position is used for the clicks.
    section->parent()->setExpanded(true);
    m_form->Grid->scrollToItem(section);
    const QRect r = m_form->Grid->visualItemRect(section);
    ASSERT_TRUE(r.isValid());
    // A single click must not reach the callback; it selects, and the double click hands over. The
    // callback receives the grid as sender, and the element meant is the grid's current item.
    QTest::mouseClick(m_form->Grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseDClick(m_form->Grid->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0], m_form->Grid);
    EXPECT_EQ(m_form->Grid->currentItem(), section);
    // A show keeps the curriculum fixed.
    m_form->FormShow();
    EXPECT_EQ(GetSelectedKey(m_form->CurriculumEdit, 0), 52);
}

// "Отмена" to the save question sets the discipline or module box back
// without a second question; the changes and the lock stay.
TEST_F(CourseStructureForm, ACancelledSaveQuestionSetsTheBoxBack)
{
    TxpCourseStructureForm *f = open(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    f->edtDesc->setPlainText(QStringLiteral("Изменено"));
    f->edtDescExit();
    ASSERT_TRUE(f->FModified);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Отмена"));
        SelectComboByKey(f->cbCourse, 203);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    }
    EXPECT_EQ(GetSelectedKey(f->cbCourse, 0), 201);
    EXPECT_EQ(f->FDisciplineId, 201);
    EXPECT_TRUE(f->FModified);
    EXPECT_EQ(f->TopLevelCount(), 2);
    EXPECT_FALSE(otherCanLock(201));
    f->SetStructureModified(false);

    // Replaces the first form; the module half of the test uses m_form from here on.
    open(202);
    SelectComboByKey(m_form->cbCourseModule, 11);
    ASSERT_EQ(m_form->FModuleId, 11);
    m_form->Grid->setCurrentItem(m_form->Grid->topLevelItem(0));
    m_form->AddPredmetButtonClick();
    m_form->Grid->SetText(m_form->Grid->currentItem(), 0, QStringLiteral("Новый раздел А"));
    ASSERT_TRUE(m_form->FModified);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Отмена"));
        SelectComboByKey(m_form->cbCourseModule, 12);
        EXPECT_EQ(d.seen().size(), 1);
    }
    EXPECT_EQ(GetSelectedKey(m_form->cbCourseModule, 0), 11);
    EXPECT_EQ(m_form->FModuleId, 11);
    // Section "Раздел А" and the new one: the unsaved section is still there, so module 11 was not
    // loaded again.
    EXPECT_EQ(m_form->TopLevelCount(), 2);
    EXPECT_TRUE(m_form->FModified);
}

// "Вкл. архивные элементы" shows the archived elements at the next load;
// hidden or shown, a save writes them back as they were stored.
TEST_F(CourseStructureForm, ArchivedElementsShownWhenAskedAndSavedUnchangedEitherWay)
{
    TxpCourseStructureForm *f = open(202);
    SelectComboByKey(f->cbCourseModule, 11);
    ASSERT_EQ(f->FModuleId, 11);
    // The description is left out on purpose: the comparison covers the fields by which an
    // archived theme could lose its place or its mark when the save writes it back.
    const QString stored = scalar("SELECT concat_ws('|', level, prev_ref, position, module, archive, title) FROM organizations "
                                  "WHERE oid = 1013");
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        f->cbArchive->setChecked(shown);
        // The box alone changes nothing until the tree is loaded again.
        PVirtualNode archived = nodeTitled(QStringLiteral("Архивная тема"));
        ASSERT_NE(archived, nullptr);
        // Before the reload the theme still shows the state of the previous one. In the first pass
        // it is hidden while the box is already checked, in the second visible while the box is
        // already cleared, so isHidden() equals the new value of the box.
        EXPECT_EQ(archived->isHidden(), shown);
        f->NextButtonClick();
        // The node is looked up again after a load, because the pointer taken before it belongs to
        // the previous tree.
        archived = nodeTitled(QStringLiteral("Архивная тема"));
        ASSERT_NE(archived, nullptr);
        EXPECT_EQ(archived->isHidden(), !shown);
        EXPECT_EQ(TxpCourseStructureForm::NodeData(archived)->archive, 1);
        // A change beside it and a save.
        f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
        // The text differs between the passes, so each one has a change to save.
        f->edtDesc->setPlainText(shown ? QStringLiteral("С архивными") : QStringLiteral("Без архивных"));
        f->edtDescExit();
        ASSERT_TRUE(f->FModified);
        bool ok = false;
        f->SaveStructure(ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(scalar("SELECT description FROM organizations WHERE oid = 1012"),
                  shown ? QStringLiteral("С архивными") : QStringLiteral("Без архивных"));
        EXPECT_EQ(scalar("SELECT concat_ws('|', level, prev_ref, position, module, archive, title) FROM organizations "
                         "WHERE oid = 1013"),
                  stored);
        // The reload after the save keeps to the box.
        archived = nodeTitled(QStringLiteral("Архивная тема"));
        ASSERT_NE(archived, nullptr);
        EXPECT_EQ(archived->isHidden(), !shown);
    }
}

// "Нет" to the save question on a change of module drops the changes and
// lets the lock go; the other module is loaded and editable.
TEST_F(CourseStructureForm, NoToTheSaveQuestionOnAModuleChangeReleasesTheLock)
{
    TxpCourseStructureForm *f = open(202);
    SelectComboByKey(f->cbCourseModule, 11);
    ASSERT_EQ(f->FModuleId, 11);
    const QString before = rows(202);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->AddPredmetButtonClick();
    f->Grid->SetText(f->Grid->currentItem(), 0, QStringLiteral("Несохранённый раздел"));
    ASSERT_TRUE(f->FModified);
    EXPECT_FALSE(otherCanLock(202));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        SelectComboByKey(f->cbCourseModule, 12);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    }
    EXPECT_EQ(f->FModuleId, 12);
    EXPECT_EQ(GetSelectedKey(f->cbCourseModule, 0), 12);
    EXPECT_FALSE(f->FModified);
    EXPECT_TRUE(otherCanLock(202));
    EXPECT_EQ(shape(), QStringList{QStringLiteral("0:Раздел Б")});
    EXPECT_EQ(rows(202), before);
    EXPECT_TRUE(f->AddPredmetButton->isEnabled());
    // Back to the first module: the dropped element is gone.
    SelectComboByKey(f->cbCourseModule, 11);
    EXPECT_EQ(shape(), (QStringList{"0:Раздел А", "1:Архивная тема"}));
}

// The title is saved cut to its first 255 characters, for a stored element
// and for a new one.
TEST_F(CourseStructureForm, TitlesAreSavedCutTo255Characters)
{
    TxpCourseStructureForm *f = open(201);
    // Exactly 255 characters, with a different letter at the end to show where the cut falls. For
    // the stored section "Ж" is the last letter kept; the new theme has one more letter in front,
    // so its 255 characters end in "д" and "Ж" is lost.
    const QString head = QString(254, u'д') + u'Ж';
    const QString longTitle = head + QStringLiteral("Я лишний хвост");
    f->Grid->SetText(f->Grid->topLevelItem(1), 0, longTitle);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    f->AddButtonClick();
    f->Grid->SetText(f->Grid->currentItem(), 0, QStringLiteral("Н") + longTitle);
    bool ok = false;
    f->SaveStructure(ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(scalar("SELECT title FROM organizations WHERE oid = 1005"), head);
    // char_length counts characters and not bytes, which matters here because Cyrillic letters
    // take two bytes in UTF-8. The join by prev_ref also shows that the new theme is linked to
    // section 1005.
    EXPECT_EQ(scalar("SELECT concat_ws('|', char_length(o.title), o.level, p.oid) FROM organizations o "
                     "JOIN organizations p ON p.oid = o.prev_ref WHERE o.cid = 201 AND o.oid > 2000"),
              QStringLiteral("255|1|1005"));
    EXPECT_EQ(scalar("SELECT title FROM organizations WHERE cid = 201 AND oid > 2000"), (QStringLiteral("Н") + head).left(255));
    // The tree reloaded shows what was stored.
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->title, head);
}

// Percent signs followed by digits in a title, code or description are
// stored as typed, for a stored element and for a new one.
TEST_F(CourseStructureForm, PercentDigitsInTextsAreStoredAsTyped)
{
    struct Case
    {
        const char *title;
        const char *code;
        const char *description;
    };
    const Case cases[] = {
        {"Ссылка http://vi.ru/a%2Fb", "2.1", "Описание"},
        {"Тема %10", "%1", "Описание %9 и %1"},
        {"Раздел 100%", "%", "%%2%10%99"},
    };
    for (const Case &c : cases) {
        TxpCourseStructureForm *f = open(201);
        const QString title = QString::fromUtf8(c.title);
        const QString code = QString::fromUtf8(c.code);
        const QString description = QString::fromUtf8(c.description);
        PVirtualNode stored = f->Grid->topLevelItem(1);
        f->Grid->SetText(stored, 0, title);
        f->Grid->SetText(stored, 1, code);
        f->Grid->setCurrentItem(stored);
        f->edtDesc->setPlainText(description);
        f->edtDescExit();
        f->AddButtonClick();
        f->Grid->SetText(f->Grid->currentItem(), 0, QStringLiteral("Н ") + title);
        f->Grid->SetText(f->Grid->currentItem(), 1, code);
        f->edtDesc->setPlainText(description);
        f->edtDescExit();
        bool ok = false;
        f->SaveStructure(ok);
        ASSERT_TRUE(ok) << c.title;
        // Built by joining and not with arg(), so the expected text does not suffer the very
        // replacement the test looks for.
        const QString expected = title + u'|' + code + u'|' + description;
        EXPECT_EQ(scalar("SELECT concat_ws('|', title, title_index, description) FROM organizations WHERE oid = 1005")
                      .toStdString(),
                  expected.toStdString());
        // Each pass adds one more theme, so the newest is picked by the highest key. Its level 1
        // shows that it was stored as a child of the section and not beside it.
        EXPECT_EQ(scalar("SELECT concat_ws('|', title, title_index, description, level) FROM organizations "
                         "WHERE cid = 201 AND oid > 2000 ORDER BY oid DESC LIMIT 1")
                      .toStdString(),
                  (QStringLiteral("Н ") + expected + QStringLiteral("|1")).toStdString());
    }
}

// A curriculum whose list no longer holds the discipline selects the first
// item and loads it; a discipline still in the list stays selected.
TEST_F(CourseStructureForm, ACurriculumChangeFallsBackToTheFirstDisciplineWhenTheChosenOneIsGone)
{
    TxpCourseStructureForm *f = open(201);
    ASSERT_EQ(f->TopLevelCount(), 2);
    // Plan 2025 lists "Связь" (202) before "Тактическая медицина" (208).
    SelectComboByKey(f->CurriculumEdit, 52);
    EXPECT_EQ(f->FCurriculumId, 52);
    ASSERT_EQ(f->cbCourse->count(), 2);
    EXPECT_EQ(f->cbCourse->currentIndex(), 0);
    EXPECT_EQ(GetSelectedKey(f->cbCourse, 0), 202);
    EXPECT_EQ(f->FDisciplineId, 202);
    // Discipline 202 has modules, so the three top nodes are its groups, the first being the one
    // without a module. This proves that its tree was loaded and not just its name selected.
    ASSERT_EQ(f->TopLevelCount(), 3);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title, QStringLiteral("Без модуля"));

    // 208 is in both lists: it stays, with its tree.
    SelectComboByKey(f->cbCourse, 208);
    ASSERT_EQ(f->FDisciplineId, 208);
    // Curriculum 0 means no restriction, so the list grows beyond the two disciplines of
    // curriculum 52 while 208 stays selected.
    SelectComboByKey(f->CurriculumEdit, 0);
    EXPECT_EQ(f->FCurriculumId, 0);
    EXPECT_GT(f->cbCourse->count(), 2);
    EXPECT_EQ(GetSelectedKey(f->cbCourse, 0), 208);
    EXPECT_EQ(f->FDisciplineId, 208);
    EXPECT_EQ(shape().first(), QStringLiteral("0:Раздел проведённых"));

    // With unsaved changes the fall-back asks first; "Нет" drops them.
    SelectComboByKey(f->cbCourse, 201);
    ASSERT_EQ(f->FDisciplineId, 201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->edtDesc->setPlainText(QStringLiteral("Не сохранять"));
    f->edtDescExit();
    ASSERT_TRUE(f->FModified);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        // Discipline 201 is not in curriculum 52, so this choice would take its tree away along
        // with the unsaved description. The question comes up once; after "Нет" the first
        // discipline is loaded, the lock of 201 is free and its stored description is the seeded
        // one.
        SelectComboByKey(f->CurriculumEdit, 52);
        EXPECT_EQ(d.seen().size(), 1);
    }
    EXPECT_EQ(f->FDisciplineId, 202);
    EXPECT_FALSE(f->FModified);
    EXPECT_TRUE(otherCanLock(201));
    EXPECT_EQ(scalar("SELECT description FROM organizations WHERE oid = 1001"), QStringLiteral("Описание раздела"));
}

} // namespace
