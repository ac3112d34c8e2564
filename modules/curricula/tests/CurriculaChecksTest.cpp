// The course map and the checks of curricula against working programmes,
// thematic plans and the file store, against the real data service.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "EnvFile.h"
#include "ModalDriver.h"

#include "CheckCurriculumCourseFilesFormUnit.h"
#include "CheckTemaPlanFormUnit.h"
#include "CurriculaCheckForms.h"
#include "ModuleContract.h"
#include "PlanHoursCheckFormUnit.h"
#include "StringList.h"
#include "Streams.h"
#include "TcpSocket.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpCourseMapFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"
#include "qdmDBClient.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Two curricula of the school year 2024/2025 (levels 1 and 2), three working
// cathedras (one closed), two lesson classes, three terms of two course
// years; the user 9301 is granted cathedra 2 through one role.
const char *const kChecksSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname) VALUES (1, 'ВО'), (2, 'СПО'), (3, 'ДПО')
  ON CONFLICT (ideducationlevel) DO UPDATE SET levelname = EXCLUDED.levelname;
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1, 1, 'Специалитет'), (2, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", program_level) VALUES
  (1, 'ФГОС 3++', '3++', 1), (2, 'ФГОС 3+', '3+', 2);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Командир взвода', 1), (2, 'Техник связи', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'КТ-1'), (2, 2, 'КТ-2');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2023/2024', '2023-09-01', '2024-08-31'), (2, '2024/2025', '2024-09-01', '2025-08-31'),
  (3, '2099/2100', '2099-09-01', '2100-08-31');
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES (10, 'Б1', 'Дисциплины', 0, 1), (20, 'Б2', 'Практики', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (11, 'Б1.1', 'Цикл', 1, 10), (21, 'Б2.1', 'Цикл практик', 1, 20);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting, part) VALUES
  (12, 'Б1.1.О', 'Базовая', 11, 1, 0), (13, 'Б1.1.В', 'Вариативная', 11, 2, 1), (22, 'Б2.1.О', 'Практики', 21, 1, 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES
  (1, '12 кафедра тактики', '', 'Действующая'), (2, 'Кафедра истории', '2 каф.', 'Действующая'),
  (3, 'Кафедра связи', 'Связь', 'Действующая'), (4, 'Кафедра закрытая', 'Закрытая', 'Расформирована');
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES
  (101, 'Тактика', 'Б1.1.О.02', 12), (102, 'История', 'Б1.1.О.01', 12), (103, 'Связь', 'Б1.1.В.01', 13),
  (104, 'Учебная практика', 'Б2.1.О.01', 22);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (101, 1, 1), (102, 2, 1), (103, 3, 1), (101, 2, 0), (104, 1, 1);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (1, 101, 144, 4), (1, 102, 108, 3), (1, 104, 54, 1.5), (2, 103, 72, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version, status, confirm_date) VALUES
  (1, 'План 3++', 1, 36, 2, 1, '2024-06-01'), (2, 'План СПО', 2, NULL, 2, 1, '2024-06-01'), (3, 'Проект', 1, 36, 2, 0, NULL);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (11, '2023', 'Набор 2023 года', 1), (12, '2024', 'Набор 2024 года', 2);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 12), (2, 12), (3, 11);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, fin_exam, fin_test) VALUES
  (501, 1, 101, 80, 36, 2, ARRAY[2], NULL), (502, 1, 102, 60, 0, 4, NULL, ARRAY[1]), (503, 1, 104, 0, 0, 0, NULL, NULL),
  (601, 2, 103, 50, 0, 0, ARRAY[3], NULL), (701, 3, 101, 10, 0, 0, NULL, NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), (2, 'С', 'Семинар');
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES
  (1, 101, 1, 40, NULL), (1, 101, 2, 40, NULL), (1, 102, 1, 60, NULL), (2, 103, 2, 50, NULL), (1, 101, 1, 99, 1);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (501, 1, 1, 40, 't', NULL), (501, 2, 1, 40, 't', NULL), (501, 2, 1, 28, 's', NULL), (501, 2, 1, 36, 'e', NULL),
  (502, 1, 1, 60, 't', NULL), (502, 1, 1, 12, 's', NULL), (601, 3, 2, 50, 't', NULL), (501, 1, 1, 7, 't', 1);
INSERT INTO permission_groups (pmid, name, sdid) VALUES (71, 'Начальник кафедры истории', ARRAY[536870914]),
  (72, 'Без кафедр', ARRAY[268435457]);
INSERT INTO permission2mid (pmid, mid) VALUES (71, 9301), (72, 9302);
)SQL";

// The curriculum "Контроль А" (in no study year, so outside the course map
// and the file repair) with programmes and thematic plans whose hours match
// for Тактика, match in total but not by lesson types for История (two
// plans), are missing for Связь, and a discipline without planned hours;
// two practices, one confirmed. Programmes 1101 and 1102 cover rows of the
// curricula of study year 12; the file tests give them their term rows.
const char *const kHoursSql = R"SQL(
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (4, 1, 'КТ-4');
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES
  (105, 'Экология', 'Б1.1.В.02', 13), (106, 'Производственная практика', 'Б2.1.О.02', 22);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (105, 3, 1), (106, 2, 1);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (4, 101, 144, 4), (4, 102, 108, 3), (4, 103, 72, 2), (4, 105, NULL, NULL), (4, 104, 54, 1.5), (4, 106, NULL, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version, status, confirm_date) VALUES
  (4, 'Контроль А', 4, 36, 2, 1, '2024-06-01');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test) VALUES
  (801, 4, 101, 70, 0, 2), (802, 4, 102, 60, 0, 0), (804, 4, 104, 0, 0, 0), (806, 4, 106, 0, 0, 0);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (801, 1, 1, 40, 't'), (801, 2, 1, 32, 't'), (802, 1, 1, 60, 't');
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units) VALUES
  (4, 101, 1, 35), (4, 101, 2, 35), (4, 102, 1, 30), (4, 102, 2, 30);
INSERT INTO organizations (oid, cid, title) VALUES (1, 101, 'Тема 1'), (2, 101, 'Тема 2'), (3, 102, 'Тема 1'), (4, 103, 'Тема 1');
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (1001, 'РПД Тактика', 801, NULL, 2), (1002, 'РПД История', NULL, ARRAY[802], 2), (1003, 'РПД Тактика (проект)', 801, NULL, 1),
  (1101, 'РПД Связь', 601, NULL, 2), (1102, 'РПД История (общая)', NULL, ARRAY[502], 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, interm_test, test) VALUES
  (3001, 1001, 1, 1, 1, 0, 0), (3002, 1001, 2, 1, 2, 2, 0), (3003, 1002, 1, 1, 3, 0, 0), (3004, 1003, 1, 1, 1, 0, 0),
  (3005, 1001, 3, 2, 1, 0, 0);
-- 3005 lies in a term that is not Тактика's: its hours do not count.
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (3001, 1, 20), (3001, 2, 20), (3002, 1, 15), (3002, 2, 15), (3003, 1, 40), (3003, 2, 20), (3004, 1, 72), (3005, 3, 9);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES
  (2001, 1001, 101, 0, 'ТП Тактика'), (2002, 1002, 102, 0, 'ТП История (1)'), (2003, 1002, 102, 0, 'ТП История (2)'),
  (2004, 1002, 102, 1, 'ТП История (черновик)');
-- The plans' lines as the thematic-plan editor writes them: each on a term
-- row of its programme, the theme there; 3006 is the programme's test.
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, interm_test, test) VALUES
  (3006, 1001, 2, 1, -1, 0, 0);
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, hours, in_session) VALUES
  (2001, 3001, 40, 0), (2001, 3002, 30, NULL), (2001, 3002, 8, 1), (2001, 3006, 5, 0), (2002, 3003, 60, 0), (2003, 3003, 50, 0),
  (2004, 3003, 60, 0);
INSERT INTO curriculum_practice (id_curriculum_practice, title, id_curr_detail, status, idcurriculum, cid) VALUES
  (4001, 'Программа учебной практики', 804, 2, 4, 104), (4002, 'Программа производственной практики', 806, 1, 4, 106);
INSERT INTO curriculum_practice_details (id_curriculum_practice, tlid, oid, hours) VALUES
  (4001, 2, 1, 30), (4001, 2, 2, 24), (4002, 2, 1, 72);
-- "Контроль Б": Тактика with the right total and lesson types but another
-- split by terms; История right by terms (its term counts the session hours
-- and so not the tests during the term) but not by session hours.
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (5, 1, 'КТ-5');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (5, 101, 40, 1), (5, 102, 30, 1);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version, status, confirm_date) VALUES
  (5, 'Контроль Б', 5, 36, 2, 1, '2024-06-01');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test) VALUES
  (901, 5, 101, 40, 4, 0), (902, 5, 102, 30, 6, 0);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (901, 1, 1, 20, 't'), (901, 2, 1, 20, 't'), (902, 1, 1, 34, 't'), (902, 1, 1, 4, 'o');
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units) VALUES (5, 101, 1, 40), (5, 102, 2, 30);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (1201, 'РПД Тактика Б', 901, NULL, 2), (1202, 'РПД История Б', 902, NULL, 2);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, interm_test, test) VALUES
  (3101, 1201, 1, 1, 1, 0, 2), (3102, 1201, 2, 1, 2, 0, 2), (3103, 1202, 1, 1, 3, 3, 2);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (3101, 1, 30), (3102, 1, 10), (3103, 2, 30);
)SQL";

// $00BBGGRR of an RGB colour.
constexpr qint32 bgr(quint32 Rgb)
{
    // Swaps the red and blue bytes and leaves green in place, so colours written below in the
    // usual RGB order can be compared with what CellColor returns. Pink 0xFFD0D0 becomes 0xD0D0FF
    // and yellow 0xFFFFD0 becomes 0xD0FFFF. Green 0xD0FFD0 and white read the same both ways, so a
    // mistake in the byte order would show up in the pink and yellow checks alone.
    return qint32(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF));
}
// The four cell colours the hours check is compared with. The export test spells the same shades
// with qRgb instead, because a workbook's background is read there in RGB order and not in this
// one.
constexpr qint32 Green = bgr(0xD0FFD0), Pink = bgr(0xFFD0D0), Yellow = bgr(0xFFFFD0), White = bgr(0xFFFFFF);

// Fixture shared by the tests of four tools: the course map, the hours check, the repair of file
// flags and the registration of thematic-plan files. The first three forms are made through the
// module registry by one helper each and owned here. Opening one again replaces the earlier
// instance, so a pointer a test got from the helper before is no longer valid after the next call.
class CurriculaChecks : public xp::testing::ModuleTest
{
protected:
    // Seeds the database once for the whole suite. The order matters: the second script refers to
    // rows of the first, such as its courses, cathedras, terms and the curriculum rows 502 and 601
    // that programmes 1102 and 1101 belong to. A failed first script leaves the function before
    // the second one runs.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kChecksSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString hours = db().errorOf(QString::fromUtf8(kHoursSql));
        ASSERT_TRUE(hours.isEmpty()) << hours.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Remembers the user, because openMap can put another one into the application-wide user
        // info. TearDown writes this value back after the forms are gone.
        m_mid = xpApp().GetUserInfo()->Mid;
    }
    void TearDown() override
    {
        // Forms are destroyed first, while the connection, the user and the print bridge they were
        // made with are still in place. The base class tears down last for the same reason.
        m_map.reset();
        m_hours.reset();
        m_files.reset();
        setReportShower(nullptr);
        for (const QString &path : m_stored)
            dm().qdmConnection()->RemoveFile(path);
        // Clears just the term rows of programmes 1101 and 1102, which the file tests insert for
        // themselves. The term rows of the other programmes come from the suite's seed and feed
        // the hours checks, so a wider delete would change the results of later tests.
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_details WHERE id_curriculum_course IN (1101, 1102); "
                                    "DELETE FROM files;"));
        // The user goes back to the one seen in SetUp. The dialog runner is cleared as well: the
        // export tests install lambdas that capture their own locals by reference, and those
        // locals have ended by now. The report shower above is reset for the same reason, since it
        // points at a recorder in the test body.
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setFileDialogRunner(nullptr);
        ModuleTest::TearDown();
    }
    // Runs Action answering Boxes message boxes with "Ок"; the texts shown.
    QStringList boxes(const std::function<void()> &Action, int Boxes = 1)
    {
        // The presses are queued before Action runs, because a modal box holds Action up until it
        // is answered and nothing after the call could reach it. The texts of all modal windows
        // met are returned, so a test compares both the wording and the number of boxes. With
        // Boxes 0 nothing is queued, and an empty list states that no box came up.
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        Action();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        return out;
    }
    // The course map as the registered factory makes it, shown.
    TxpCourseMapForm *openMap(bool RoleCathedrasOnly, int Mid = 0)
    {
        // A Mid of 0 keeps the current user. Another value has to be in place before the form is
        // made and shown, because the list of cathedras depends on the roles of the user.
        if (Mid)
            xpApp().GetUserInfo()->Mid = Mid;
        xp::TModuleRegistry registry;
        xp::registerCurriculaCheckForms(registry);
        // The option travels in the form request as a named value, and the cathedra test checks
        // that it arrives in the form's RoleCathedrasOnly. SetFormRequestValue reports whether it
        // took the value, hence the expectation around it.
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpCourseMapForm");
        EXPECT_TRUE(xp::SetFormRequestValue(request, QStringLiteral("RoleCathedrasOnly"), RoleCathedrasOnly));
        // The new form is created before the old one is released, since reset receives the
        // finished pointer. The cast yields null when the registry makes a form of another class
        // for this name.
        m_map.reset(qobject_cast<TxpCourseMapForm *>(registry.CreateForm(request)));
        EXPECT_NE(m_map, nullptr);
        m_map->show();
        m_map->FormShow();
        return m_map.get();
    }
    // Renders each entry as "text=key", so one comparison covers the order, the captions and the
    // keys, for example "2 каф.=2".
    static QStringList items(const TcxCheckComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->Count(); ++i)
            out << QStringLiteral("%1=%2").arg(Box->ItemText(i)).arg(Box->GetItemKey(i));
        return out;
    }
    // The result column's grid column, -1 when not shown.
    static int column(const TxpCourseMapForm *F, const QString &Name)
    {
        // Starts at 1, so column 0 is not searched. Columns are looked up by the name of the
        // result field and not by position, because the number of lesson-type and term columns
        // depends on the data. The -1 for a missing name is itself used as a check that the key
        // fields _cid and _idcurriculum stay hidden.
        for (int c = 1; c < F->Grid->ColCount(); ++c)
            if (F->ColumnName(c) == Name)
                return c;
        return -1;
    }
    // The grid row of a discipline and curriculum.
    static int gridRow(const TxpCourseMapForm *F, const QString &Title, const QString &Plan)
    {
        // Data begin at row 4, below the four header rows. Both the title in column 2 and the
        // curriculum in column 4 must match, as one discipline can stand in several curricula.
        // Callers that go on to read cells first make sure the result is not -1.
        for (int r = 4; r < F->Grid->RowCount(); ++r)
            if (F->Grid->Cells(2, r) == Title && F->Grid->Cells(4, r) == Plan)
                return r;
        return -1;
    }

    // The hours check as the registered factory makes it, shown.
    TPlanHoursCheckForm *openHours()
    {
        // Takes the same way through the registry as the other helpers, so the registration of the
        // form under this name is tested along with the form.
        xp::TModuleRegistry registry;
        xp::registerCurriculaCheckForms(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TPlanHoursCheckForm");
        m_hours.reset(qobject_cast<TPlanHoursCheckForm *>(registry.CreateForm(request)));
        EXPECT_NE(m_hours, nullptr);
        // A size large enough for the columns to be laid out inside the viewport. The picture test
        // grabs that viewport and counts pixels in column 5, which has to lie within the grabbed
        // image.
        m_hours->resize(1500, 600);
        m_hours->show();
        return m_hours.get();
    }
    static void checkPlan(TPlanHoursCheckForm *F, int Key)
    {
        // Ticks the curriculum with the given key and leaves other ticks as they are, so two calls
        // select two curricula. The key is the database id and differs from the index: План СПО
        // has key 2 but stands at index 3. An unknown key ticks nothing.
        for (int i = 0; i < F->cbPlan->Count(); ++i)
            if (F->cbPlan->GetItemKey(i) == Key)
                F->cbPlan->SetChecked(i, true);
    }
    // The row texts of the grid, cells joined by "|".
    static QStringList rows(TPlanHoursCheckForm *F)
    {
        // Gives every row, the two header rows included, which is why the tests compare
        // rows(f).mid(2) for the data. Cells covered by a merge are expected to be empty, so a row
        // that shares its neighbour's discipline starts with a run of bare separators.
        QStringList out;
        for (int r = 0; r < F->PlanGrid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < F->PlanGrid->ColCount(); ++c)
                cells << F->PlanGrid->Cells(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // The merged block of a cell: "col,row+cols x rows".
    static QString block(TPlanHoursCheckForm *F, int Col, int Row)
    {
        // Any cell of a merged block answers with the block's top left cell and its full size.
        // Asking for column 2, row 0 gives "1,0+2x1": the block starts at column 1 and is two
        // columns wide and one row high. A cell that has no properties gives "none". The spans
        // here count all cells, unlike those of the course map's header, which count the extra
        // ones.
        const TCellProperties *p = F->PlanGrid->ExistingProperties(Col, Row);
        if (!p)
            return QStringLiteral("none");
        return QStringLiteral("%1,%2+%3x%4").arg(p->MergeColumn).arg(p->MergeRow).arg(p->ColSpan).arg(p->RowSpan);
    }
    // The file-repair dialog as the registered factory makes it, shown.
    TCheckCurriculumCourseFilesForm *openFiles()
    {
        // A second call within a test destroys the dialog before it, together with the OnStep
        // handler set on it, so a test sets OnStep anew after each call.
        xp::TModuleRegistry registry;
        xp::registerCurriculaCheckForms(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TCheckCurriculumCourseFilesForm");
        m_files.reset(qobject_cast<TCheckCurriculumCourseFilesForm *>(registry.CreateForm(request)));
        EXPECT_NE(m_files, nullptr);
        m_files->show();
        return m_files.get();
    }
    // Puts a document into the file store.
    void store(const QString &Path, const QByteArray &Content = QByteArrayLiteral("документ"))
    {
        // Uploads through the application's own connection and notes the path, so that TearDown
        // can remove the document. The store is shared by the tests of a run, and a document left
        // behind would turn a later test's empty folder into a filled one.
        TMemoryStream stream(Content);
        dm().qdmConnection()->UploadStream(stream, Path, false);
        m_stored << Path;
    }
    // Term rows of a working programme: id, programme, term, course year,
    // theme, has-files flag (NULL allowed).
    void termRows(const QString &Values)
    {
        // Values is pasted into the statement as ready SQL tuples, for example "(5001, 1102, 1, 1,
        // 3, true)". It may hold several, separated by commas. The column order differs from the
        // folder names in the store: the term comes before the course year here, and after it
        // there.
        const QString error = db().errorOf(
            QStringLiteral("INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, "
                           "tlid, eyid, oid, files) VALUES ") + Values);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Rows of programme 1101 locked by an open transaction / set to false,
    // seen from another connection.
    QString lockState()
    {
        // SKIP LOCKED leaves out rows that another transaction holds, so the total less the rows
        // still obtainable is the number locked. "24/0" means that 24 rows are held by the running
        // repair and no change can be seen yet; "0/25" means it has committed 25 rows set to
        // false. A NULL flag is not counted, because NOT NULL is again NULL.
        return scalar(QStringLiteral(
            "SELECT ((SELECT count(*) FROM curriculum_course_details WHERE id_curriculum_course = 1101) - "
            "(SELECT count(*) FROM (SELECT 1 FROM curriculum_course_details WHERE id_curriculum_course = 1101 "
            "FOR UPDATE SKIP LOCKED) t)) || '/' || (SELECT count(*) FROM curriculum_course_details "
            "WHERE id_curriculum_course = 1101 AND NOT files)"));
    }
    QString tempTable(const QString &Name)
    {
        // Asks through the application's connection, because a temporary table belongs to the
        // session that made it and to_regclass would not find it from any other. A missing table
        // gives NULL, turned into an empty string here, so the tests compare with QString().
        QString out;
        dm().GetStringFromSQL(out, QStringLiteral("SELECT coalesce(to_regclass(%1)::text, '')").arg(SqlStringLiteral(Name)));
        return out;
    }

    // The user id found before the test, written back in TearDown.
    qint32 m_mid = 0;
    // The forms under test, at most one of each kind at a time. TearDown releases them by hand and
    // does not wait for the fixture's destructor, because the base class's TearDown would run
    // before that.
    std::unique_ptr<TxpCourseMapForm> m_map;
    std::unique_ptr<TPlanHoursCheckForm> m_hours;
    std::unique_ptr<TCheckCurriculumCourseFilesForm> m_files;
    // Paths put into the store by the current test and still to be removed. The thematic-plan test
    // empties the store halfway and clears this list with it.
    QStringList m_stored;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// --- course map

TEST_F(CurriculaChecks, CourseMapOffersTheYearsTheWorkingCathedrasAndAllLevels)
{
    // Every cathedra is to be listed here, the closed one excepted. Its order is numeric first: "2
    // каф." stands before "12 кафедра тактики", although as text "12" would come before "2".
    // "Связь" has no number and follows. The item "Все" with key 0 is put in front of all of them
    // and is no cathedra of the database.
    TxpCourseMapForm *f = openMap(false);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Карта дисциплин"));
    ASSERT_EQ(f->cxYear->count(), 3);
    // Newest first; the current one is the year holding today.
    EXPECT_EQ(f->cxYear->itemText(0), QStringLiteral("2099/2100"));
    // No year holds today (after August 2025): the latest that began before it.
    EXPECT_EQ(f->cxYear->currentData().toInt(), 2);
    // The leading number orders first; texts without one follow, by text.
    EXPECT_EQ(items(f->cxCathedra), (QStringList{QStringLiteral("Все=0"), QStringLiteral("2 каф.=2"),
                                                 QStringLiteral("12 кафедра тактики=1"), QStringLiteral("Связь=3")}));
    // A fresh form starts with the widest choice: "all" cathedras and each of the three levels
    // ticked, so a refresh works without touching anything.
    EXPECT_TRUE(f->cxCathedra->Checked(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f->cxLevels->Checked(i));
    EXPECT_EQ(f->cxLevels->GetItemKey(2), 3);
}

TEST_F(CurriculaChecks, CourseMapOfTheCathedraOffersOnlyTheGrantedOnes)
{
    // User 9301 belongs to a permission group that grants cathedra 2, so the list shrinks to that
    // one behind the "all" item. The flag read back proves that the option in the request reached
    // the form.
    TxpCourseMapForm *f = openMap(true, 9301);
    EXPECT_TRUE(f->RoleCathedrasOnly);
    EXPECT_EQ(items(f->cxCathedra), (QStringList{QStringLiteral("Все=0"), QStringLiteral("2 каф.=2")}));
    // A user whose roles grant no cathedra: only the "all" item, and no run.
    f = openMap(true, 9302);
    EXPECT_EQ(items(f->cxCathedra), QStringList{QStringLiteral("Все=0")});
    // The "all" item alone does not satisfy the check when there is nothing it could stand for.
    // The refresh is refused before a query runs, and the grid keeps its single column.
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите кафедры")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

TEST_F(CurriculaChecks, TheAllItemClearsTheOthersAndAnyOtherClearsIt)
{
    // Index 0 is the "all" item and 1 to 3 are the cathedras. The rule goes both ways: ticking a
    // cathedra clears "all", and ticking "all" clears every cathedra. Clearing one of several
    // cathedras must not bring "all" back, which the steps with items 2 and 3 prove.
    TxpCourseMapForm *f = openMap(false);
    f->cxCathedra->SetChecked(2, true);
    EXPECT_FALSE(f->cxCathedra->Checked(0));
    f->cxCathedra->SetChecked(3, true);
    EXPECT_TRUE(f->cxCathedra->Checked(2));
    f->cxCathedra->SetChecked(3, false);
    EXPECT_TRUE(f->cxCathedra->Checked(2));
    EXPECT_FALSE(f->cxCathedra->Checked(0));
    f->cxCathedra->SetChecked(0, true);
    for (int i = 1; i < f->cxCathedra->Count(); ++i)
        EXPECT_FALSE(f->cxCathedra->Checked(i)) << i;
    // Clearing "all" changes nothing else.
    f->cxCathedra->SetChecked(0, false);
    // With "all" cleared by hand nothing is ticked, and the list of keys is empty. The form
    // permits this state; it is the refresh that objects to it, as the next test shows.
    EXPECT_EQ(CheckComboCheckedKeysText(f->cxCathedra), QString());
}

TEST_F(CurriculaChecks, CourseMapAsksForALevelAndACathedraFirst)
{
    // The level is asked for before the cathedra. First the levels are all cleared and the message
    // names the level; once one is ticked and "all" cathedras is cleared, the message changes. The
    // single grid column at the end proves that neither attempt loaded data.
    TxpCourseMapForm *f = openMap(false);
    for (int i = 0; i < 3; ++i)
        f->cxLevels->SetChecked(i, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите уровень")});
    f->cxLevels->SetChecked(0, true);
    f->cxCathedra->SetChecked(0, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Выберите кафедры")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

TEST_F(CurriculaChecks, CourseMapFillsTheGridWithItsFourRowMergedHeader)
{
    TxpCourseMapForm *f = openMap(false);
    // The year is picked by its key, 2 for 2024/2025. The year offered by default depends on
    // today's date, and the expected rows belong to this one.
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    // Expects a run without any message, hence 0 queued presses and an empty list.
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }, 0), QStringList());
    TCourseMapGrid *g = f->Grid;
    // Only "all" ticked: the disciplines of every listed cathedra; the
    // closed one's are left out, and the hidden columns never show.
    ASSERT_EQ(g->RowCount(), 4 + 4);
    // Four data rows come from the two curricula of study year 12: three disciplines of План 3++
    // and one of План СПО. The curriculum "Проект" is tied to another study year and adds none.
    EXPECT_EQ(column(f, QStringLiteral("_cid")), -1);
    EXPECT_EQ(column(f, QStringLiteral("_idcurriculum")), -1);
    EXPECT_EQ(g->FixedRows(), 4);
    EXPECT_EQ(g->FixedCols(), 7);
    // Rows by discipline title, then curriculum.
    EXPECT_EQ(g->Cells(2, 4), QStringLiteral("История"));
    // The titles sort as История, Связь, Тактика and Учебная практика, so the last one stands in
    // row 7. Rows 0 to 3 belong to the header.
    EXPECT_EQ(g->Cells(2, 7), QStringLiteral("Учебная практика"));
    const QStringList fixed{QStringLiteral("Индекс"), QString::fromUtf8("Ди\x63циплина"), QStringLiteral("Кафедра"),
                            QStringLiteral("Учебный план"), QStringLiteral("Уровень"), QStringLiteral("Военная специальность")};
    // The caption is stored in each of the four header rows, although the merge shows it once. The
    // exported workbook differs from this: there the text sits in the top left cell of the merge.
    for (int c = 1; c <= 6; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g->Cells(c, r), fixed[c - 1]) << c << "," << r;
    EXPECT_NE(g->Cells(2, 3), QStringLiteral("Дисциплина")); // the Latin c stays
    EXPECT_EQ(g->Cells(7, 3), QStringLiteral("З.Е.*"));
    EXPECT_EQ(g->Cells(7, 2), QStringLiteral("Объём"));
    EXPECT_EQ(g->Cells(9, 3), QStringLiteral("Вар.*"));
    EXPECT_EQ(g->Cells(10, 3), QStringLiteral("Часов, всего"));
    EXPECT_EQ(g->Cells(10, 2), QStringLiteral("Объем без учета сессии"));
    EXPECT_EQ(g->Cells(11, 3), QStringLiteral("З.Е., всего"));
    EXPECT_EQ(g->Cells(12, 2), QStringLiteral("Распределение по видам занятий"));
    // The field name ends in the key of the lesson type, so t_1 is the type with id 1, and its
    // alias "Л" becomes the caption. These columns begin at 12, and their number follows from the
    // lesson types in the data, which is why the position is looked up.
    const int lecture = column(f, QStringLiteral("t_1"));
    ASSERT_GT(lecture, 12);
    EXPECT_EQ(g->Cells(lecture, 3), QStringLiteral("Л"));
    // The names end in the key of the term. Each term has two neighbouring columns, the hours
    // under tl_t_ and the "с/р" hours under tl_s_ directly to the right. The merge checks further
    // down rely on this adjacency, so it is asserted first.
    const int t2 = column(f, QStringLiteral("tl_t_2")), s2 = column(f, QStringLiteral("tl_s_2"));
    const int t3 = column(f, QStringLiteral("tl_t_3")), t1 = column(f, QStringLiteral("tl_t_1"));
    ASSERT_EQ(s2, t2 + 1);
    EXPECT_EQ(g->Cells(t2, 3), QStringLiteral("час"));
    EXPECT_EQ(g->Cells(s2, 3), QStringLiteral("с/р"));
    EXPECT_EQ(g->Cells(t2, 2), QStringLiteral("2-й сем."));
    EXPECT_EQ(g->Cells(t2, 1), QStringLiteral("1 курс"));
    EXPECT_EQ(g->Cells(t3, 0), QStringLiteral("Распределение по курсам и семестрам"));
    // The final assessment columns are addressed from the right edge, because the number of
    // lesson-type and term columns before them varies with the data.
    const int last = g->ColCount() - 1;
    EXPECT_EQ(g->Cells(last - 3, 3), QStringLiteral("Э"));
    EXPECT_EQ(g->Cells(last - 2, 3), QStringLiteral("З"));
    EXPECT_EQ(g->Cells(last, 3), QStringLiteral("Кр, пр."));
    EXPECT_EQ(g->Cells(last, 2), QStringLiteral("Промежуточная аттестация"));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("interm_test")), 0), QStringLiteral("Зач. в теч. сем."));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("test")), 3), QStringLiteral("Сессия, З.Е.*"));
    EXPECT_EQ(g->Cells(column(f, QStringLiteral("independent_work")), 3), QStringLiteral("с/р, час"));

    // Merges: the two columns of term 2 share "2-й сем."; all term columns
    // share row 0; the columns of one course share row 1; a fixed caption
    // spans its four rows.
    const THeaderCellData *sem = g->CellData(t2, 2);
    // Spans in this header count the additional cells: ColSpan 1 covers two columns, and RowSpan 3
    // with ColSpan 0 covers four rows of one column. Each covered cell points back to the first
    // one through OriginCol, so s2 names t2.
    ASSERT_TRUE(sem && sem->Merged);
    EXPECT_EQ(sem->OriginCol, t2);
    EXPECT_EQ(sem->ColSpan, 1);
    EXPECT_EQ(g->CellData(s2, 2)->OriginCol, t2);
    const THeaderCellData *all = g->CellData(t1, 0);
    EXPECT_EQ(column(f, QStringLiteral("tl_s_3")), t3 + 1);
    // Three terms with two columns each make six columns under one caption, thus a span of 5.
    // Terms 1 and 2 belong to the first course year and share four columns, a span of 3. Term 3
    // belongs to the second year and starts a block of its own.
    EXPECT_EQ(all->ColSpan, t3 + 1 - t1);
    EXPECT_EQ(g->CellData(t1, 1)->ColSpan, s2 - t1);
    EXPECT_EQ(g->CellData(t3, 1)->OriginCol, t3);
    EXPECT_EQ(g->CellData(2, 0)->RowSpan, 3);
    EXPECT_EQ(g->CellData(2, 0)->ColSpan, 0);
    EXPECT_FALSE(g->CellData(t2, 3)->Merged);

    // Values of a row.
    const int tactics = gridRow(f, QStringLiteral("Тактика"), QStringLiteral("План 3++"));
    // Stops here when the row was not found, since -1 would otherwise be used as a row number by
    // all the reads below.
    ASSERT_GE(tactics, 4);
    EXPECT_EQ(g->Cells(1, tactics), QStringLiteral("Б1.1.О.02"));
    EXPECT_EQ(g->Cells(3, tactics), QStringLiteral("12 кафедра тактики"));
    EXPECT_EQ(g->Cells(5, tactics), QStringLiteral("ВО"));
    EXPECT_EQ(g->Cells(t2, tactics).toDouble(), 40);
    EXPECT_EQ(g->Cells(s2, tactics).toDouble(), 28);
    // The seed holds two lecture entries for this discipline: 40 units without a cathedra and 99
    // units for cathedra 1. The total has to be 40, not 139, so entries assigned to a cathedra are
    // left out. The term hours are seeded the same way, with an extra 7 hours in term 1 that carry
    // a cathedra.
    EXPECT_EQ(g->Cells(lecture, tactics).toDouble(), 40);
    // The examination column lists terms and not hours: the curriculum row has fin_exam ARRAY[2],
    // so the cell reads "2".
    EXPECT_EQ(g->Cells(last - 3, tactics), QStringLiteral("2"));
    EXPECT_EQ(g->Cells(5, gridRow(f, QStringLiteral("Связь"), QStringLiteral("План СПО"))), QStringLiteral("СПО"));
    // Widths and heights.
    EXPECT_EQ(g->ColWidths(2), 200);
    EXPECT_EQ(g->ColWidths(lecture), 40);
    EXPECT_EQ(g->RowHeights(3), g->DefaultRowHeight() + 14);
    EXPECT_GE(g->RowHeights(tactics), g->DefaultRowHeight());

    // The hint over columns whose caption holds "*".
    EXPECT_EQ(f->GridShowHint(8, 5), QStringLiteral("Значения со '*' указаны в часах, иначе в З.Е."));
    EXPECT_EQ(f->GridShowHint(1, 5), QString());
}

TEST_F(CurriculaChecks, CourseMapOfOneCathedraAndLevelOrWithoutRows)
{
    // Ticking one cathedra clears "all" by itself, so the list needs no further change before the
    // refresh. One data row below the four header rows makes five.
    TxpCourseMapForm *f = openMap(false);
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    f->cxCathedra->SetChecked(3, true); // Связь
    f->RefreshButton->click();
    ASSERT_EQ(f->Grid->RowCount(), 5);
    EXPECT_EQ(f->Grid->Cells(2, 4), QStringLiteral("Связь"));
    // Связь is in the curriculum of level 2, the level at index 1. Without that level the filters
    // leave nothing. The old row must not remain on display: the grid falls back to one column and
    // the four header rows.
    f->cxLevels->SetChecked(1, false);
    EXPECT_EQ(boxes([f] { f->RefreshButton->click(); }), QStringList{QStringLiteral("Нет данных")});
    EXPECT_EQ(f->Grid->ColCount(), 1);
    EXPECT_EQ(f->Grid->RowCount(), 4);
}

TEST_F(CurriculaChecks, CourseMapExportsTheGridWithItsMergedHeader)
{
    QTemporaryDir dir;
    const QString oldShort = xpApp().GOUShort;
    // A name of 45 characters, chosen longer than the 31 a worksheet name may have, so the export
    // has to cut it.
    xpApp().GOUShort = QStringLiteral("Военный учебно-научный центр сухопутных войск");
    TxpCourseMapForm *f = openMap(false);
    f->cxYear->setCurrentIndex(f->cxYear->findData(2));
    f->RefreshButton->click();
    const QString file = dir.filePath(QStringLiteral("карта.xls"));
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    const QStringList shown = boxes([f] { f->XLSButton->click(); });
    // Restored before the first ASSERT. A failing ASSERT leaves the test at once, and the
    // application-wide name would then stay changed for the tests that follow.
    xpApp().GOUShort = oldShort;
    ASSERT_EQ(shown, QStringList{QStringLiteral("Экспорт выполнен")});
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const xp::Worksheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("Военный учебно-научный центр сухопутных войск").left(31));
    const int t2 = column(f, QStringLiteral("tl_t_2"));
    // Worksheet cells are addressed as row, column, while the grid takes column, row. The grid's
    // row 2 and column t2 therefore appear here the other way round, at the same position.
    EXPECT_EQ(sheet.value(2, t2).toString(), QStringLiteral("2-й сем."));
    // The second cell of the merge may be missing or empty, and both count as correct. What it
    // must not do is repeat the caption, which the grid does hold in such cells.
    EXPECT_FALSE(sheet.value(2, t2 + 1).isValid() && !sheet.value(2, t2 + 1).toString().isEmpty());
    const auto range = sheet.mergedRangeAt(2, t2 + 1);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->firstColumn, t2);
    EXPECT_EQ(range->lastColumn, t2 + 1);
    EXPECT_EQ(sheet.value(0, 2).toString(), QString::fromUtf8("Ди\x63циплина"));
    // Asked at the lowest header row, the merge must reach up to row 0, so the fixed caption spans
    // its four rows in the file too.
    ASSERT_TRUE(sheet.mergedRangeAt(3, 2).has_value());
    EXPECT_EQ(sheet.mergedRangeAt(3, 2)->firstRow, 0);
    EXPECT_EQ(sheet.value(4, 2).toString(), QStringLiteral("История"));
    ASSERT_TRUE(sheet.columnWidth(2).has_value());
    // The width is compared after multiplying by 72, and with a tolerance of 1, because the file
    // keeps it as a fraction. The column is 200 wide in the grid.
    EXPECT_NEAR(*sheet.columnWidth(2) * 72.0, 202, 1.0);
    // A file that cannot be written.
    xp::setFileDialogRunner([&](QFileDialog &) { return dir.filePath(QStringLiteral("нет/карта.xls")); });
    // The folder "нет" does not exist in the temporary directory, so writing fails whatever the
    // rights of the user are. The failure has to be reported in a box and not pass for a finished
    // export.
    EXPECT_EQ(boxes([f] { f->XLSButton->click(); }),
              QStringList{QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом")});
}

// --- hours check

TEST_F(CurriculaChecks, HoursCheckStartsWithAllCurriculaAndTheHeadersOfEachMode)
{
    // Nothing is refreshed in this test: it checks what the form offers when opened, and how the
    // columns change with the mode.
    TPlanHoursCheckForm *f = openHours();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Контроль создания РПД и ТП"));
    EXPECT_EQ(f->cbCathedra->currentData().toInt(), 0);
    EXPECT_EQ(f->cbCathedra->count(), 4); // the "all" item and the three working cathedras
    // Only approved curricula, by name; none checked, so "Все".
    EXPECT_EQ(items(f->cbPlan),
              (QStringList{QStringLiteral("Контроль А=4"), QStringLiteral("Контроль Б=5"), QStringLiteral("План 3++=1"),
                           QStringLiteral("План СПО=2")}));
    EXPECT_EQ(CheckComboCheckedKeysText(f->cbPlan), QString());
    EXPECT_EQ(f->cbPlan->DisplayText(), QStringLiteral("Все"));
    checkPlan(f, 2);
    EXPECT_EQ(f->cbPlan->DisplayText(), QStringLiteral("План СПО"));
    // Uses the index, not the key: in the order by name, План СПО is the fourth entry. With the
    // last tick gone the box reads "Все" again, because no tick stands for all curricula and there
    // is no separate item for it.
    f->cbPlan->SetChecked(3, false);
    EXPECT_EQ(f->cbPlan->DisplayText(), QStringLiteral("Все"));
    EXPECT_EQ(f->cbLevel->currentIndex(), 0);
    EXPECT_FALSE(f->Practices());

    TAdvStringGrid *g = f->PlanGrid;
    // Discipline mode has nine columns. The third row is an empty data row below the two header
    // rows, which is also what the grid returns to when its data are dropped.
    ASSERT_EQ(g->ColCount(), 9);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->FixedCols(), 0);
    EXPECT_EQ(rows(f).mid(0, 2),
              (QStringList{QStringLiteral("Уч. план|Дисциплина РПД||Рабочая программа|||Тематический план||Кафедра"),
                           QStringLiteral("|название|всего, ч|название|расп. общее, ч|по видам и семестрам|название|расп., ч|")}));
    const QList<int> widths{100, 300, 70, 150, 60, 150, 150, 50, 100};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(g->ColWidths(c), widths[c]) << c;
    // Columns 0 and 8 are merged downwards over both header rows, since they have no second
    // caption. The groups in between are merged sideways over their sub-captions. Each block is
    // asked for at a covered cell, which proves that those cells know their origin.
    EXPECT_EQ(block(f, 0, 1), QStringLiteral("0,0+1x2"));
    EXPECT_EQ(block(f, 2, 0), QStringLiteral("1,0+2x1"));
    EXPECT_EQ(block(f, 5, 0), QStringLiteral("3,0+3x1"));
    EXPECT_EQ(block(f, 7, 0), QStringLiteral("6,0+2x1"));
    EXPECT_EQ(block(f, 8, 1), QStringLiteral("8,0+1x2"));
    EXPECT_EQ(block(f, 4, 1), QStringLiteral("4,1+1x1"));
    EXPECT_EQ(g->GetCellProperties(3, 0)->Alignment, taCenter);
    // The column positions come from methods because they depend on the mode: the cathedra is in
    // column 8 here and in column 5 for practices, where the plan columns and the verdict are
    // absent.
    EXPECT_EQ(f->ProgramCol(), 3);
    EXPECT_EQ(f->TemaCol(), 6);
    EXPECT_EQ(f->CathedraCol(), 8);

    // Practices: six columns, the programme over 3-4, the cathedra in 5.
    f->rgDisciplinePractice->button(1)->click();
    ASSERT_EQ(g->ColCount(), 6);
    EXPECT_EQ(rows(f).mid(0, 2), (QStringList{QStringLiteral("Уч. план|Дисциплина РПД||Рабочая программа||Кафедра"),
                                              QStringLiteral("|название|всего, ч|название|расп. общее, ч|")}));
    EXPECT_EQ(block(f, 4, 0), QStringLiteral("3,0+2x1"));
    EXPECT_EQ(block(f, 5, 1), QStringLiteral("5,0+1x2"));
    EXPECT_EQ(g->ColWidths(5), 100);
    EXPECT_EQ(f->CathedraCol(), 5);
}

TEST_F(CurriculaChecks, HoursCheckOfDisciplinesColoursMergesAndTotals)
{
    // The full result for one curriculum. It is built so that each discipline shows a different
    // case: everything equal, equal total with a wrong split, no programme, and no planned hours.
    TPlanHoursCheckForm *f = openHours();
    checkPlan(f, 4);
    EXPECT_EQ(CheckComboCheckedKeysText(f->cbPlan), QStringLiteral("4"));
    f->Refreshbutton->click();
    ASSERT_TRUE(f->Loaded());
    // История: the right total, not the lesson-type split, two plans;
    // Связь: no programme; Тактика: everything matches; Экология: no
    // planned hours, so 0, not Тактика's 72.
    const QStringList expected{
        QStringLiteral("Контроль А|История|60|РПД История|60|нет(виды зан.)|ТП История (1)|60|2 каф."),
        QStringLiteral("||||||ТП История (2)|50|2 каф."),
        QStringLiteral("|Связь|72||0|||0|Связь"),
        QStringLiteral("|Тактика|72|РПД Тактика|72|да|ТП Тактика|72|"),
        QStringLiteral("|Экология|||0|нет(сем.,виды зан.,сессия)||0|Связь"),
        QStringLiteral("Итоги |Дисциплин: 4|204|РПД: 2|132|нет|ТП: 3|182|")};
    // The totals count a merged value once: 60 + 72 + 72 = 204 although История fills two rows, 60
    // + 132 - 60 = 72 for Тактика's programme, and 60 + 50 + 72 = 182 over three plans. The draft
    // programme and the draft plan are not included. Тактика's plan shows 72, so neither its 8
    // hours marked in_session nor the 5 on the programme's test row are in it.
    EXPECT_EQ(rows(f).mid(2), expected);

    // Merged groups: the curriculum over its five rows, История's
    // discipline and programme cells over its two plans, the plans apart.
    EXPECT_EQ(block(f, 0, 6), QStringLiteral("0,2+1x5"));
    // Column 5 is part of the merge as well, so one programme has one verdict however many plans
    // hang on it. The plans in columns 6 and 7 keep a cell each, because their hours are compared
    // separately.
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(block(f, c, 3), QStringLiteral("%1,2+1x2").arg(c)) << c;
    EXPECT_EQ(block(f, 6, 3), QStringLiteral("6,3+1x1"));
    EXPECT_EQ(block(f, 7, 3), QStringLiteral("7,3+1x1"));
    EXPECT_EQ(block(f, 1, 4), QStringLiteral("1,4+1x1"));

    // Colours by row: name, hours, programme hours, verdict, plan hours.
    struct Case
    {
        // Grid row with the two header rows counted, so 2 is the first discipline. The other
        // members are the expected colours of columns 1, 2, 4, 5 and 7.
        int Row;
        qint32 Name, Hours, Program, Verdict, Tema;
    };
    const Case cases[] = {
        {2, White, Pink, Green, Pink, Green},   // История, first plan: all equal
        {5, Green, Green, Green, Green, Green}, // Тактика
        {4, White, Pink, Pink, White, Pink},    // Связь: no programme
        {6, White, Green, Green, Pink, Green},  // Экология: 0 = 0, the flags fail
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f->CellColor(1, c.Row), c.Name) << c.Row;
        EXPECT_EQ(f->CellColor(2, c.Row), c.Hours) << c.Row;
        EXPECT_EQ(f->CellColor(4, c.Row), c.Program) << c.Row;
        EXPECT_EQ(f->CellColor(5, c.Row), c.Verdict) << c.Row;
        EXPECT_EQ(f->CellColor(7, c.Row), c.Tema) << c.Row;
    }
    // История's second plan has other hours: yellow on its own row.
    EXPECT_EQ(f->CellColor(7, 3), Yellow);
    // Row 7 is the totals row. Its verdict reads "нет" and is coloured like a failing discipline,
    // as two of the verdicts above it fail.
    EXPECT_EQ(f->CellColor(5, 7), Pink);
    EXPECT_EQ(f->PlanGrid->GetCellProperties(0, 7)->Alignment, taRightJustify);
    EXPECT_EQ(f->PlanGrid->GetCellProperties(2, 7)->Alignment, taCenter);
    EXPECT_EQ(f->PlanGrid->GetCellProperties(3, 2)->Alignment, taLeftJustify);

    // Another mode empties the grid until the next refresh.
    f->rgDisciplinePractice->button(1)->click();
    // The two modes have different columns, nine against six, so data loaded in one cannot stay on
    // display in the other. Loaded turns false and the empty data row returns.
    EXPECT_FALSE(f->Loaded());
    EXPECT_EQ(f->PlanGrid->RowCount(), 3);
    EXPECT_EQ(f->PlanGrid->Cells(1, 2), QString());
}

TEST_F(CurriculaChecks, HoursCheckNamesEachFailingDistributionAlone)
{
    // Each discipline of this curriculum fails in one comparison, and the verdict has to name that
    // one and nothing else. Тактика is planned as 20 and 20 hours in two terms, while its
    // programme has 30 and 10: the sum of 40 and the lesson types agree, the terms do not.
    TPlanHoursCheckForm *f = openHours();
    checkPlan(f, 5);
    f->Refreshbutton->click();
    EXPECT_EQ(rows(f).mid(2), (QStringList{QStringLiteral("Контроль Б|История|30|РПД История Б|30|нет(сессия)||0|2 каф."),
                                           QStringLiteral("|Тактика|40|РПД Тактика Б|40|нет(сем.)||0|"),
                                           QStringLiteral("Итоги |Дисциплин: 2|70|РПД: 2|70|нет|ТП: 0|0|")}));
    // The programmes' totals match: green hours; no plan: pink.
    EXPECT_EQ(f->CellColor(4, 2), Green);
    // The programme's hours are green while the verdict beside them is pink. The colour of the
    // total depends on the sum, so it can be right when a distribution is wrong, and a change that
    // ties the two together would break this.
    EXPECT_EQ(f->CellColor(5, 2), Pink);
    EXPECT_EQ(f->CellColor(7, 2), Pink);
    EXPECT_EQ(f->CellColor(1, 2), White);
}

TEST_F(CurriculaChecks, HoursCheckOfAllCurriculaOneCathedraOrOneLevel)
{
    TPlanHoursCheckForm *f = openHours();
    // Nothing checked: every approved curriculum, the project left out.
    f->Refreshbutton->click();
    QStringList plans;
    // Skips the two header rows and the totals row. A curriculum's name stands in the first row of
    // its merge and the covered cells are empty, so collecting the filled cells gives each
    // curriculum once.
    for (int r = 2; r < f->PlanGrid->RowCount() - 1; ++r)
        if (!f->PlanGrid->Cells(0, r).isEmpty())
            plans << f->PlanGrid->Cells(0, r);
    EXPECT_EQ(plans, (QStringList{QStringLiteral("Контроль А"), QStringLiteral("Контроль Б"), QStringLiteral("План 3++"),
                                  QStringLiteral("План СПО")}));
    // The main cathedra only.
    f->cbCathedra->setCurrentIndex(f->cbCathedra->findData(2));
    // Cathedra and curriculum filters apply together. Тактика is linked to cathedra 2 as well, but
    // with is_main 0, and must not appear; История alone remains, and the plan total falls to 60 +
    // 50 = 110.
    checkPlan(f, 4);
    f->Refreshbutton->click();
    EXPECT_EQ(rows(f).mid(2),
              (QStringList{QStringLiteral("Контроль А|История|60|РПД История|60|нет(виды зан.)|ТП История (1)|60|2 каф."),
                           QStringLiteral("||||||ТП История (2)|50|2 каф."),
                           QStringLiteral("Итоги |Дисциплин: 1|60|РПД: 1|60|нет|ТП: 2|110|")}));
    // A level with no such curriculum checked: no rows, no totals.
    f->cbCathedra->setCurrentIndex(0);
    // Контроль А stays ticked, and the chosen level excludes it. The tick does not override the
    // level, so the result is empty and one row with a message takes the place of data and totals.
    f->cbLevel->setCurrentIndex(2);
    f->Refreshbutton->click();
    EXPECT_FALSE(f->Loaded());
    EXPECT_EQ(rows(f).mid(2), QStringList{QStringLiteral("|Данные отсутствуют|||||||")});
    // The level of the checked one, and of План СПО.
    checkPlan(f, 2);
    // Both curricula are ticked now and the level picks the one that fits. Its first row is
    // therefore План СПО, with no trace of Контроль А.
    f->Refreshbutton->click();
    ASSERT_TRUE(f->Loaded());
    EXPECT_EQ(f->PlanGrid->Cells(0, 2), QStringLiteral("План СПО"));
    EXPECT_EQ(f->PlanGrid->Cells(1, 2), QStringLiteral("Связь"));
    // 3+ takes the hours with the teacher less the session: 50.
    EXPECT_EQ(f->PlanGrid->Cells(2, 2), QStringLiteral("50"));
}

TEST_F(CurriculaChecks, HoursCheckOfPracticesHasNoVerdictNorPlans)
{
    // The mode is switched before the curriculum is ticked and the data are loaded. Switching
    // afterwards would empty the grid.
    TPlanHoursCheckForm *f = openHours();
    f->rgDisciplinePractice->button(1)->click();
    checkPlan(f, 4);
    f->Refreshbutton->click();
    // The production practice has no hours in the demand, just a labour intensity of 2. At 36
    // hours a unit in this curriculum that makes 72. The study practice has 54 planned hours,
    // matched by its confirmed programme with 30 + 24. The totals are 72 + 54 = 126 planned and 54
    // covered.
    ASSERT_TRUE(f->Loaded());
    // The project programme counts 0 hours; the confirmed one its details.
    EXPECT_EQ(rows(f).mid(2),
              (QStringList{QStringLiteral("Контроль А|Производственная практика|72|Программа производственной практики|0|2 каф."),
                           QStringLiteral("|Учебная практика|54|Программа учебной практики|54|"),
                           QStringLiteral("Итоги |Дисциплин: 2|126|РПД: 2|54|")}));
    // 0 programme hours against 72 planned, so both cells are pink. The other practice has 54 on
    // both sides and is green throughout.
    EXPECT_EQ(f->CellColor(4, 2), Pink);
    EXPECT_EQ(f->CellColor(2, 2), Pink);
    EXPECT_EQ(f->CellColor(4, 3), Green);
    EXPECT_EQ(f->CellColor(1, 3), Green);
    EXPECT_EQ(f->CellColor(2, 3), Green);
    EXPECT_EQ(f->CellColor(5, 4), White);
    EXPECT_EQ(block(f, 0, 3), QStringLiteral("0,2+1x2"));
    // No pictures in this mode.
    EXPECT_FALSE(f->PlanGridDrawCell(5, 2, QRect(0, 0, 50, 20)));
}

// The demand editor puts a discipline into one of its course's groups (here
// the practices' group, the course's own group being a disciplines' one) and
// stores that group with its cycle, or, in older rows, the group alone: the
// check and the report take the block from the demand row.
TEST_F(CurriculaChecks, HoursCheckTakesTheBlockFromTheDemandsGroupAndCycle)
{
    // Both courses have group 13 as their own, which belongs to the disciplines' block, and group
    // 22 of the practices in their list. The demand rows name group 22, one with its cycle 21 and
    // one without a cycle. Taking the block from the course would put both among the disciplines.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO courses (cid, title, course_index, dis_group_id, dis_group_ids) VALUES "
                  "(107, 'Войсковая стажировка', 'Б2.1.О.03', 13, ARRAY[22]), (108, 'Войсковая практика', 'Б2.1.О.04', 13, ARRAY[22]); "
                  "INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (107, 3, 1), (108, 3, 1); "
                  "INSERT INTO q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id, hours) VALUES "
                  "(4, 107, 22, 21, 36), (4, 108, 22, NULL, 18);")),
              QString());
    TPlanHoursCheckForm *f = openHours();
    checkPlan(f, 4);
    f->Refreshbutton->click();
    ASSERT_TRUE(f->Loaded());
    // Practices without a programme are no disciplines' rows.
    for (const QString &row : rows(f))
        EXPECT_FALSE(row.contains(QStringLiteral("Войсковая"))) << row.toStdString();

    f->rgDisciplinePractice->button(1)->click();
    f->Refreshbutton->click();
    ASSERT_TRUE(f->Loaded());
    // Sorted by title, with the hours of the demand rows: 18 for the one stored without a cycle
    // and 36 for the one stored with it. Both ways of storing must lead to the same block.
    EXPECT_EQ(rows(f).mid(2, 2), (QStringList{QStringLiteral("Контроль А|Войсковая практика|18||0|Связь"),
                                              QStringLiteral("|Войсковая стажировка|36||0|Связь")}));

    // The recorder takes the place of the real report and keeps the calls. It is handed over as a
    // pointer, so it has to live until the last click on the report button.
    TReportShowRecorder reports;
    setReportShower(&reports);
    f->CntButton->click();
    ASSERT_EQ(reports.Calls.size(), 1);
    QString counts;
    dm().GetStringFromSQL(counts, QStringLiteral("SELECT string_agg(concat_ws(',', num, cathedraid, total, rpd_cnt), ';' "
                                                 "ORDER BY num) FROM tmp_cnt"));
    // Each group reads number, cathedra, total, programmes. Cathedra 1 has one practice with a
    // confirmed programme. Cathedra 2 has one whose programme is still a project, so it counts 0.
    // Cathedra 3 has the two practices added above and no programme.
    EXPECT_EQ(counts, QStringLiteral("1,1,1,1;2,2,1,0;3,3,2,0"));
    f->rgDisciplinePractice->button(0)->click();
    f->CntButton->click();
    dm().GetStringFromSQL(counts, QStringLiteral("SELECT string_agg(concat_ws(',', num, cathedraid, total, rpd_cnt), ';' "
                                                 "ORDER BY num) FROM tmp_cnt"));
    // Back among the disciplines, cathedra 3 counts Связь and Экология, thus 2. It would be 4 if
    // the two added practices were also taken for disciplines.
    EXPECT_EQ(counts, QStringLiteral("1,1,1,1;2,2,1,1;3,3,2,0"));
}

TEST_F(CurriculaChecks, HoursCheckDrawsTheVerdictAsAPicture)
{
    TPlanHoursCheckForm *f = openHours();
    // Without loaded data the handler declines to draw, even for a cell of the verdict column.
    EXPECT_FALSE(f->PlanGridDrawCell(5, 2, QRect(0, 0, 50, 20))); // nothing loaded
    checkPlan(f, 4);
    f->Refreshbutton->click();
    ASSERT_TRUE(f->Loaded());
    // Moves the current cell to column 0, so that the marking of the current cell cannot colour
    // pixels in the columns counted below.
    f->PlanGrid->setCol(0);
    f->PlanGrid->setRow(4);
    const QImage shot = f->PlanGrid->viewport()->grab().toImage();
    // Counts the pixels of the pass and fail pictures inside a cell block.
    const auto pictures = [&](int Col, int Row) {
        // The corners are given as first column, first row, last column, last row, all inclusive,
        // hence the -1 after adding a span. A merged cell is measured over its whole block:
        // История's verdict covers rows 2 and 3, and the picture may lie in either. The
        // intersection keeps pixelColor from being asked for points outside the image.
        const QRect r = f->PlanGrid->BlockRect({Col, Row, Col, Row}).intersected(shot.rect());
        const TCellProperties *p = f->PlanGrid->ExistingProperties(Col, Row);
        const QRect blockRect =
            p ? f->PlanGrid->BlockRect({p->MergeColumn, p->MergeRow, p->MergeColumn + p->ColSpan - 1, p->MergeRow + p->RowSpan - 1})
                    .intersected(shot.rect())
              : r;
        int pass = 0, fail = 0;
        for (int y = blockRect.top(); y <= blockRect.bottom(); ++y)
            for (int x = blockRect.left(); x <= blockRect.right(); ++x) {
                // The threshold of 60 separates the pictures from the cell backgrounds. In the
                // green background 0xD0FFD0 the green channel exceeds the others by 255 - 208 =
                // 47, and the pink one differs by 47 in red, so neither is counted. A stronger
                // background colour would need another threshold.
                const QColor c = shot.pixelColor(x, y);
                // Dark text on the light cell colours stays near grey.
                if (c.green() - c.red() > 60 && c.green() - c.blue() > 60)
                    ++pass;
                if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                    ++fail;
            }
        return QPair<int, int>(pass, fail);
    };
    // More than 5 pixels of the one colour and none of the other prove which picture was painted,
    // without depending on its exact shape or scaling.
    EXPECT_GT(pictures(5, 5).first, 5);   // Тактика: "да"
    EXPECT_EQ(pictures(5, 5).second, 0);
    EXPECT_GT(pictures(5, 2).second, 5);  // История: the failed picture
    EXPECT_EQ(pictures(5, 2).first, 0);
    EXPECT_EQ(pictures(5, 4), (QPair<int, int>(0, 0))); // no verdict
    EXPECT_EQ(pictures(4, 5), (QPair<int, int>(0, 0))); // hours: text
    // The verdict cells draw no text; the others do.
    const QRect any(0, 0, 80, 20);
    // A result of true means that the handler painted the cell itself and no text is to follow. It
    // is true for the verdicts in rows 2 and 6, and false for the row without a programme, for
    // another column and for the header.
    EXPECT_TRUE(f->PlanGridDrawCell(5, 2, any));
    EXPECT_TRUE(f->PlanGridDrawCell(5, 6, any));
    EXPECT_FALSE(f->PlanGridDrawCell(5, 4, any));
    EXPECT_FALSE(f->PlanGridDrawCell(4, 2, any));
    EXPECT_FALSE(f->PlanGridDrawCell(5, 1, any));
}

TEST_F(CurriculaChecks, HoursCheckExportsTheTextsColoursAndMerges)
{
    QTemporaryDir dir;
    TPlanHoursCheckForm *f = openHours();
    checkPlan(f, 4);
    f->Refreshbutton->click();
    const QString file = dir.filePath(QStringLiteral("контроль.xlsx"));
    QString suffix, selected;
    QStringList filters;
    // The runner stands in for the dialog and sees it fully set up, so the suffix, the filters and
    // the proposed name can be read before a path is returned. It captures locals by reference and
    // is used within this test; TearDown removes it.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        suffix = d.defaultSuffix();
        filters = d.nameFilters();
        selected = d.selectedFiles().value(0);
        return file;
    });
    f->Export->click();
    EXPECT_EQ(suffix, QStringLiteral("xlsx"));
    EXPECT_EQ(filters.size(), 2);
    // The proposed name is checked with the slash before it, so it has to be the beginning of the
    // file name and not a part of some folder.
    EXPECT_TRUE(selected.contains(QStringLiteral("/Контроль заполнения планов"))) << selected.toStdString();
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    const xp::Worksheet &sheet = book.sheet(0);
    // No cathedra chosen: the combo's text names the sheet.
    EXPECT_EQ(sheet.name(), f->cbCathedra->currentText());
    EXPECT_EQ(sheet.value(0, 3).toString(), QStringLiteral("Рабочая программа"));
    // The workbook holds the verdict as text, although the grid shows a picture there. The file
    // therefore carries the names of the failing distributions.
    EXPECT_EQ(sheet.value(2, 5).toString(), QStringLiteral("нет(виды зан.)"));
    EXPECT_EQ(sheet.value(5, 5).toString(), QStringLiteral("да"));
    EXPECT_EQ(sheet.value(6, 5).toString(), QStringLiteral("нет(сем.,виды зан.,сессия)"));
    EXPECT_EQ(sheet.value(7, 1).toString(), QStringLiteral("Дисциплин: 4"));
    // A cell without a background yields the colour 1, 2, 3, which none of the expectations uses.
    // A missing fill thus fails the comparison instead of matching by chance.
    const auto background = [&](int Row, int Col) {
        return book.format(sheet.formatId(Row, Col)).background.value_or(qRgb(1, 2, 3));
    };
    EXPECT_EQ(background(5, 5), qRgb(0xD0, 0xFF, 0xD0));
    EXPECT_EQ(background(2, 5), qRgb(0xFF, 0xD0, 0xD0));
    EXPECT_EQ(background(3, 7), qRgb(0xFF, 0xFF, 0xD0));
    // Asked at the lower row, the merge of the programme hours must cover rows 2 and 3, as it does
    // in the grid. The header merge below is asked at its last column and must begin at column 3.
    ASSERT_TRUE(sheet.mergedRangeAt(3, 4).has_value());
    EXPECT_EQ(sheet.mergedRangeAt(3, 4)->firstRow, 2);
    EXPECT_EQ(sheet.mergedRangeAt(3, 4)->lastRow, 3);
    ASSERT_TRUE(sheet.mergedRangeAt(0, 5).has_value());
    EXPECT_EQ(sheet.mergedRangeAt(0, 5)->firstColumn, 3);
    ASSERT_TRUE(sheet.columnWidth(1).has_value() && sheet.columnWidth(2).has_value());
    // Compares the proportion of two widths, 300 to 70 in the grid, so the check does not depend
    // on the unit the file uses.
    EXPECT_NEAR(*sheet.columnWidth(1) / *sheet.columnWidth(2), 300.0 / 70.0, 0.05);

    // A chosen cathedra names the sheet by its short name; the Open Office form.
    f->cbCathedra->setCurrentIndex(f->cbCathedra->findData(2));
    // The refresh is needed before exporting: the file is written from the grid, which still holds
    // the rows of all cathedras until then. ExportToFile is called directly and no dialog takes
    // part.
    f->Refreshbutton->click();
    const QString ods = dir.filePath(QStringLiteral("контроль.ods"));
    f->ExportToFile(ods);
    const xp::Workbook second = xp::readWorkbook(ods);
    EXPECT_EQ(second.sheet(0).name(), QStringLiteral("2 каф."));
    EXPECT_EQ(second.sheet(0).value(2, 1).toString(), QStringLiteral("История"));
}

TEST_F(CurriculaChecks, HoursCheckReportBuildsItsTemporaryTableAndCallsTheReport)
{
    TReportShowRecorder reports;
    setReportShower(&reports);
    TPlanHoursCheckForm *f = openHours();
    checkPlan(f, 4);
    // The report is started without a refresh before it. It works from the filters of the form and
    // not from the grid, so an empty grid does not prevent it.
    f->CntButton->click();
    ASSERT_EQ(reports.Calls.size(), 1);
    EXPECT_EQ(reports.Calls[0].Name,
              QStringLiteral("Сведения о заполнении рабочих программ и тематических планов дисциплин по кафедрам"));
    EXPECT_EQ(reports.Calls[0].Params,
              (QList<QPair<QString, QVariant>>{{QStringLiteral("mode"), 0},
                                               {QStringLiteral("mode_name"), QStringLiteral("и тематических планов дисциплин")}}));
    EXPECT_TRUE(reports.Calls[0].TextParams.isEmpty());
    // The connection's own table: another connection does not see it.
    QString rows;
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws(',', num, cathedraid, cathedra, total, rpd_cnt, "
                                               "coalesce(plan_cnt::text, '-')), ';' ORDER BY num) FROM tmp_cnt"));
    // Cathedra 2 has one discipline with two confirmed plans and counts 1 for the plans: the
    // columns count disciplines covered, not documents. Cathedra 3 has Связь and Экология and
    // neither a programme nor a plan for them.
    EXPECT_EQ(rows, QStringLiteral("1,1,12 кафедра тактики,1,1,1;2,2,Кафедра истории,1,1,1;3,3,Кафедра связи,2,0,0"));
    // Two checks that belong together: the application's session finds the table, and the
    // catalogue, which every session can read, lists no ordinary table of that name. A permanent
    // table would be shared by users running the report at the same time.
    EXPECT_EQ(tempTable(QStringLiteral("tmp_cnt")).isEmpty(), false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'tmp_cnt' AND relpersistence <> 't'")),
              QStringLiteral("0"));

    // Practices: the confirmed practice programme counts, no plans.
    f->rgDisciplinePractice->button(1)->click();
    // The second call has to replace the table of the first within the same session. Columns left
    // over from the disciplines would show up in the result below.
    f->CntButton->click();
    ASSERT_EQ(reports.Calls.size(), 2);
    EXPECT_EQ(reports.Calls[1].Params,
              (QList<QPair<QString, QVariant>>{{QStringLiteral("mode"), 1}, {QStringLiteral("mode_name"), QStringLiteral("практик")}}));
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws(',', num, cathedraid, total, rpd_cnt, "
                                               "coalesce(plan_cnt::text, '-')), ';' ORDER BY num) FROM tmp_cnt"));
    // plan_cnt is NULL for practices, shown as "-", and so differs from a count of 0. Cathedra 3
    // has no practice in this curriculum and gets no line.
    EXPECT_EQ(rows, QStringLiteral("1,1,1,1,-;2,2,1,0,-"));
}

// --- file checks

TEST_F(CurriculaChecks, FileRepairSetsEachTermRowFlagFromItsFolder)
{
    // 5001: flagged, empty folder; 5002: not flagged, a document; 5003:
    // flagged with a document; 5004: no flag, no folder; 5005: its theme is
    // missing, so it is not looked at.
    termRows(QStringLiteral("(5001, 1102, 1, 1, 3, true), (5002, 1101, 3, 2, 4, false), (5003, 1101, 3, 2, 1, true), "
                            "(5004, 1101, 1, 1, 2, NULL), (5005, 1101, 1, 1, 999, true)"));
    // The folder is built from programme, course year and term, and theme. Row 5002 has term 3 and
    // course year 2, so its folder is 1101\2-3\4. The document of programme 1102 lies under 1-2,
    // while row 5001 belongs to 1-1, so that row's folder counts as empty.
    store(QStringLiteral("curriculum-course-details\\1101\\2-3\\4\\план занятий.pdf"));
    store(QStringLiteral("curriculum-course-details\\1101\\2-3\\1\\программа.docx"));
    store(QStringLiteral("curriculum-course-details\\1102\\1-2\\3\\чужой срок.pdf"));
    TCheckCurriculumCourseFilesForm *f = openFiles();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Исправление данных о наличии файлов в РПД"));
    EXPECT_EQ(f->lProgress->text(), QStringLiteral("0/0"));
    EXPECT_EQ(f->lCurriculum->text(), QStringLiteral("Учебный план:"));
    EXPECT_EQ(f->lCurriculumCourse->text(), QStringLiteral("РПД:"));
    QStringList steps;
    // OnStep is called while the run is still going on, which is the one chance to look at the
    // labels and at the disabled button in between.
    f->OnStep = [&] {
        steps << f->lProgress->text() + u'|' + f->lCurriculum->text() + u'|' + f->lCurriculumCourse->text();
        EXPECT_FALSE(f->bResolve->isEnabled());
    };
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Данные обновлены")});
    // Guards the reads of steps[0] and steps[3] below. Four steps belong to the preparation, one
    // for each row whose theme exists; 5005 is skipped and not counted in the "4".
    ASSERT_GE(steps.size(), 5);
    // Curricula by title: the row of План 3++ first.
    EXPECT_EQ(steps[0], QStringLiteral("Подготовка скрипта: 1/4 |Учебный план: План 3++|РПД: РПД История (общая)"));
    EXPECT_TRUE(steps[3].startsWith(QStringLiteral("Подготовка скрипта: 4/4 |Учебный план: План СПО|РПД: РПД Связь")));
    // Four lines, one chunk.
    EXPECT_EQ(steps.mid(4), (QStringList{QStringLiteral("Выполнение скрипта: 4/4 |Учебный план: |РПД: "),
                                         QStringLiteral("Выполнение скрипта: 4/4 |Учебный план: |РПД: ")}));
    // Two rows change: 5001 loses its flag and 5002 gains it. 5003 already agreed. 5004 keeps its
    // NULL, since no flag and no folder are no contradiction. With the two lines of the frame this
    // makes the four lines executed above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id_curriculum_course_details || '=' || coalesce(files::text, 'null'), ',' "
                                    "ORDER BY id_curriculum_course_details) FROM curriculum_course_details WHERE id_curriculum_course IN (1101, 1102)")),
              QStringLiteral("5001=false,5002=true,5003=true,5004=null,5005=true"));
    EXPECT_TRUE(f->bResolve->isEnabled());
    EXPECT_EQ(tempTable(QStringLiteral("tmp_update_curriculum_course")), QString());
    // Nothing is locked any more. The second number is 0 as well, because the row set to false
    // belongs to programme 1102 and this query looks at 1101.
    EXPECT_EQ(lockState(), QStringLiteral("0/0"));

    // Nothing differs now: the frame alone runs.
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Данные обновлены")});
}

TEST_F(CurriculaChecks, FileRepairWithoutProgrammeRows)
{
    // Programmes of a curriculum in no study year give no rows.
    TCheckCurriculumCourseFilesForm *f = openFiles();
    // The run ends with a message before any script is built. The button has to be usable again on
    // this early way out too, and no work table may be left.
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Не найдены рабочие программы дисциплин")});
    EXPECT_TRUE(f->bResolve->isEnabled());
    EXPECT_EQ(tempTable(QStringLiteral("tmp_update_curriculum_course")), QString());
}

TEST_F(CurriculaChecks, FileRepairSendsTwentyFiveLinesACallInOneTransaction)
{
    // Pairs of first line and number of lines. A single line left over is not sent alone but joins
    // the chunk before it: 26 lines go in one call, 27 in calls of 25 and 2. The smallest script,
    // the two lines of the frame with no update, makes one chunk of 2.
    EXPECT_EQ(TCheckCurriculumCourseFilesForm::Chunks(4), (QList<QPair<int, int>>{{0, 4}}));
    EXPECT_EQ(TCheckCurriculumCourseFilesForm::Chunks(26), (QList<QPair<int, int>>{{0, 26}}));
    EXPECT_EQ(TCheckCurriculumCourseFilesForm::Chunks(27), (QList<QPair<int, int>>{{0, 25}, {25, 2}}));
    EXPECT_EQ(TCheckCurriculumCourseFilesForm::Chunks(52), (QList<QPair<int, int>>{{0, 25}, {25, 25}, {50, 2}}));
    EXPECT_EQ(TCheckCurriculumCourseFilesForm::Chunks(2), (QList<QPair<int, int>>{{0, 2}}));

    // Seen from another connection before and after each call: rows locked
    // by the open transaction / rows changed for everyone.
    struct Case
    {
        // Number of rows to be changed. The script has two lines more, which open and close the
        // transaction.
        int Updates;
        QStringList States;
    };
    // With 25 updates the script has 27 lines. The first call opens the transaction and changes 24
    // rows, seen as "24/0"; the second changes the last row and commits, seen as "0/25". With 24
    // updates the 26 lines fit in one call, so no intermediate state can be observed. Each call
    // gives two steps, one before and one after it.
    const Case cases[] = {
        {25, {QStringLiteral("Выполнение скрипта: 1/27 0/0"), QStringLiteral("Выполнение скрипта: 1/27 24/0"),
              QStringLiteral("Выполнение скрипта: 27/27 24/0"), QStringLiteral("Выполнение скрипта: 27/27 0/25")}},
        {24, {QStringLiteral("Выполнение скрипта: 26/26 0/0"), QStringLiteral("Выполнение скрипта: 26/26 0/24")}},
    };
    for (const Case &c : cases) {
        // The rows of the previous round have the same ids from 6001 on and already carry the
        // corrected flag. Without the delete the insert would collide with them.
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_details WHERE id_curriculum_course = 1101"));
        QStringList values;
        // Every row is flagged although its folder, that of theme 2, holds no document. Each one
        // therefore needs an update, and the number of rows equals the number of updates.
        for (int i = 0; i < c.Updates; ++i)
            values << QStringLiteral("(%1, 1101, 3, 2, 2, true)").arg(6001 + i);
        termRows(values.join(u','));
        TCheckCurriculumCourseFilesForm *f = openFiles();
        QStringList states;
        f->OnStep = [&] {
            if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")))
                states << f->lProgress->text() + lockState();
        };
        EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Данные обновлены")}) << c.Updates;
        EXPECT_EQ(states, c.States) << c.Updates;
    }
}

TEST_F(CurriculaChecks, FileRepairCancelledWritesNothingOrRollsBack)
{
    // 25 updates are the smallest number that gives two calls, and so a moment between them at
    // which the run can be broken off.
    QStringList values;
    for (int i = 0; i < 25; ++i)
        values << QStringLiteral("(%1, 1101, 3, 2, 2, true)").arg(6001 + i);
    termRows(values.join(u','));

    // During the preparation: asked, and nothing is sent.
    TCheckCurriculumCourseFilesForm *f = openFiles();
    int prepared = 0;
    QStringList states;
    f->OnStep = [&] {
        // The order of the conditions matters: prepared is increased for preparation steps alone,
        // because the first condition stops the evaluation for others. The click happens inside
        // the step, while the run waits for the handler to return.
        if (f->lProgress->text().startsWith(QStringLiteral("Подготовка")) && ++prepared == 3)
            f->CancelButton->click();
        if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")))
            states << lockState();
    };
    {
        // One answer is queued and one box expected: after a confirmed cancel there is no closing
        // message. The block ends the driver before the next part sets up its own.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f->bResolve->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Прервать обновление данных?"));
    }
    // The run stops at the very step in which it was cancelled, although 25 rows were to be
    // prepared. No execution step was recorded, so nothing had reached the database.
    EXPECT_EQ(prepared, 3);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(lockState(), QStringLiteral("0/0"));
    EXPECT_TRUE(f->bResolve->isEnabled());
    EXPECT_TRUE(f->isVisible());

    // During the execution, after the first call: every line sent so far
    // is rolled back and the second call is not sent.
    f = openFiles();
    states.clear();
    int executed = 0;
    f->OnStep = [&] {
        if (!f->lProgress->text().startsWith(QStringLiteral("Выполнение")))
            return;
        states << lockState();
        // The second execution step lies after the first call, when 24 rows are changed but not
        // committed. This is the point where cancelling has something to undo.
        if (++executed == 2)
            f->CancelButton->click();
    };
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f->bResolve->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Прервать обновление данных?"));
    }
    EXPECT_EQ(states, (QStringList{QStringLiteral("0/0"), QStringLiteral("24/0")}));
    // No row is locked and none is set to false, so the transaction was rolled back and not merely
    // left open. The work table must be gone as well.
    EXPECT_EQ(lockState(), QStringLiteral("0/0"));
    EXPECT_EQ(tempTable(QStringLiteral("tmp_update_curriculum_course")), QString());
    EXPECT_TRUE(f->bResolve->isEnabled());

    // Declining the question goes on; a second press meanwhile does nothing.
    f = openFiles();
    executed = 0;
    f->OnStep = [&] {
        // The handler is called directly because the button is disabled during a run and a click
        // on it would do nothing. It must notice the running repair and return; a second run would
        // add a box of its own to the two expected below.
        if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")) && ++executed == 2) {
            f->CancelButton->click();
            f->bResolveClick();
        }
    };
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        driver.press(QStringLiteral("Ок"));
        f->bResolve->click();
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Данные обновлены"));
    }
    EXPECT_EQ(lockState(), QStringLiteral("0/25"));

    // After the call that committed there is nothing to break off: the
    // data stay written and the run says so.
    db().errorOf(QStringLiteral("UPDATE curriculum_course_details SET files = true WHERE id_curriculum_course = 1101"));
    f = openFiles();
    executed = 0;
    f->OnStep = [&] {
        // The fourth step follows the second call, and that call contained the commit. The flags
        // had been set back to true above, so there are 25 updates and two calls again.
        if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")) && ++executed == 4)
            f->CancelButton->click();
    };
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f->bResolve->click();
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Прервать обновление данных?"));
        // Even after "Да" the closing message is the one for success, because the rows are
        // written. Reporting a cancelled run would be wrong at this point.
        EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Данные обновлены"));
    }
    EXPECT_EQ(executed, 4);
    EXPECT_EQ(lockState(), QStringLiteral("0/25"));

    // Idle: Cancel closes the dialog.
    f->CancelButton->click();
    // Without a run in progress the same button asks nothing and closes the dialog with mrCancel.
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ModalResult(), mrCancel);
}

// The connection is renewed between two chunks: the rest and the commit are
// refused, not run in the new session, and the run reports the failure.
TEST_F(CurriculaChecks, FileRepairRefusesTheRestWhenTheSessionIsRenewedBetweenChunks)
{
    QStringList values;
    for (int i = 0; i < 25; ++i)
        values << QStringLiteral("(%1, 1101, 3, 2, 2, true)").arg(6001 + i);
    termRows(values.join(u','));
    TCheckCurriculumCourseFilesForm *f = openFiles();
    int executed = 0;
    f->OnStep = [&] {
        // Cuts the connection after the first call, with its transaction open and 24 rows changed.
        // The server drops that transaction with the session. If the rest ran in a new session,
        // the last update and the commit would be applied without the 24 before them.
        if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")) && ++executed == 2)
            dm().qdmConnection()->GetSocket()->Disconnect();
    };
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Не удалось выполнить скрипт обновления")});
    // The third step comes before the second call. There is no fourth, since the refused call does
    // not count as carried out.
    EXPECT_EQ(executed, 3) << "no step after the refused chunk";
    EXPECT_EQ(lockState(), QStringLiteral("0/0")) << "no row written, none left locked";
    EXPECT_TRUE(f->bResolve->isEnabled());
    // The renewed session serves again.
    QString one;
    dm().GetStringFromSQL(one, QStringLiteral("SELECT 1"));
    EXPECT_EQ(one, QStringLiteral("1"));
}

TEST_F(CurriculaChecks, FileRepairThatFailsRollsBackEveryCall)
{
    // As in the cancel test, 25 updates are needed so that the last one falls into the second
    // call.
    QStringList values;
    for (int i = 0; i < 25; ++i)
        values << QStringLiteral("(%1, 1101, 3, 2, 2, true)").arg(6001 + i);
    termRows(values.join(u','));
    // The 25th update fails: it lies in the second call.
    const QString error = db().errorOf(QStringLiteral(
        "CREATE SEQUENCE repair_updates; "
        "CREATE FUNCTION repair_fails() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('repair_updates') = 25 THEN RAISE EXCEPTION 'сбой записи'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER repair_fails BEFORE UPDATE ON curriculum_course_details FOR EACH ROW EXECUTE FUNCTION repair_fails();"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Removes the trigger on every way out, a failing ASSERT included; otherwise it would stay on
    // the table for the tests that follow. The trigger goes before its function, because the
    // database refuses to drop a function that a trigger still uses.
    const auto drop = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP TRIGGER repair_fails ON curriculum_course_details; DROP FUNCTION repair_fails(); "
                                    "DROP SEQUENCE repair_updates;"));
    });
    TCheckCurriculumCourseFilesForm *f = openFiles();
    QStringList states;
    f->OnStep = [&] {
        if (f->lProgress->text().startsWith(QStringLiteral("Выполнение")))
            states << lockState();
    };
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Не удалось выполнить скрипт обновления")});
    // The last "24/0" is the state before the second call. That call fails and gives no step.
    // Afterwards the 24 changes of the first call are gone too, since both calls belong to one
    // transaction.
    EXPECT_EQ(states, (QStringList{QStringLiteral("0/0"), QStringLiteral("24/0"), QStringLiteral("24/0")}));
    EXPECT_EQ(lockState(), QStringLiteral("0/0"));
    EXPECT_EQ(tempTable(QStringLiteral("tmp_update_curriculum_course")), QString());
    EXPECT_TRUE(f->bResolve->isEnabled());
    // The connection is usable again.
    QString one;
    // A failed transaction that was not ended would refuse every further statement on this
    // connection. The plain query proves that it was rolled back.
    dm().GetStringFromSQL(one, QStringLiteral("SELECT 1"));
    EXPECT_EQ(one, QStringLiteral("1"));
}

// --- thematic-plan files

// The tool lists the whole "lesson_detail\" folder of the store that every
// test of the run shares, so its cases run in one test, one after another.
TEST_F(CurriculaChecks, TheThematicPlanToolRegistersTheLessonDetailFilesItFinds)
{
    // Makes the tool as the registered factory does, runs it and shows it;
    // the texts of the message boxes it showed, the busy windows left alone.
    std::unique_ptr<TCheckTemaPlanForm> f;
    QString failure;
    QStringList busy; // the texts of the busy windows met
    // Runs the tool once. Windows is the number of modal windows to expect: two busy windows and
    // the closing message, or 2 when the run fails before the message. The work is done while the
    // form is being made, so an error comes out of CreateForm as an exception and leaves no form.
    const auto runTool = [&](int Windows = 3) {
        xp::TModuleRegistry registry;
        xp::registerCurriculaCheckForms(registry);
        xp::TFormRequest request;
        request.Name = QStringLiteral("TCheckTemaPlanForm");
        xp::testing::ModalDriver driver;
        // Two busy windows, then the message.
        for (int i = 0; i < Windows; ++i)
            driver.then([](QWidget *w) {
                // A busy window is left alone, because it ends when its work is done. The message
                // box is answered by searching its buttons for "Ок", as its class is not known
                // here.
                if (qobject_cast<TxpFindIndicatorForm *>(w))
                    return;
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("Ок"))
                        b->click();
            });
        f.reset();
        try {
            f.reset(qobject_cast<TCheckTemaPlanForm *>(registry.CreateForm(request)));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(f == nullptr, !failure.isEmpty());
        if (f)
            f->ShowModal(); // closes itself
        QStringList out;
        busy.clear();
        // Sorts the windows met into messages, which are returned, and busy windows, whose texts
        // go into busy. The messages of one run can then be compared without the busy windows
        // among them.
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
            else
                busy << seen.text;
        return out;
    };
    const auto registered = [this] {
        // Prints the whole table in a fixed order, one file a line, with the three access flags as
        // the last fields in the order student, plan table, teacher.
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat_ws('|', file_path, file_name, student_access, plan_table, "
                                     "teacher_access), E'\\n' ORDER BY file_path, file_name), '') FROM files"));
    };
    // Removes the documents this test has stored and forgets their paths, so that TearDown does
    // not try to remove them a second time.
    const auto clearStore = [this] {
        for (const QString &path : m_stored)
            dm().qdmConnection()->RemoveFile(path);
        m_stored.clear();
    };

    // Nothing under "lesson_detail\": nothing inserted, still reported.
    clearStore();
    EXPECT_EQ(runTool(), QStringList{QStringLiteral("Список файлов актуализирован")});
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Paths().isEmpty());
    // Counts INSERT statements and not files. It is 0 here, 1 for the four new files further down,
    // and 3 for forty-five.
    EXPECT_EQ(f->InsertCount(), 0);
    EXPECT_EQ(registered(), QString());

    // The three kinds of folders; a registered file is not added again; names
    // with quotes and semicolons go through literals.
    db().errorOf(QStringLiteral("INSERT INTO files (file_path, file_name, teacher_access) "
                                "VALUES ('lesson_detail\\ld-1\\', 'конспект.docx', 1)"));
    // One file of the folder ld-1 is registered beforehand and also lies in the store. It has to
    // keep its single entry.
    store(QStringLiteral("lesson_detail\\ld-1\\конспект.docx"));
    store(QStringLiteral("lesson_detail\\ld-1\\план \"боевой\" д'Артаньяна.pdf"));
    store(QStringLiteral("lesson_detail\\ld-1\\plantable\\таблица.xlsx"));
    store(QStringLiteral("lesson_detail\\ld-1\\students\\задание.pdf"));
    store(QStringLiteral("lesson_detail\\ld-2\\students\\вопросы; ответы.txt"));
    // Deeper folders and other folders are not looked into.
    store(QStringLiteral("lesson_detail\\ld-2\\archive\\старое.pdf"));
    store(QStringLiteral("lesson_plans\\ld-3\\чужое.pdf"));
    EXPECT_EQ(runTool(), QStringList{QStringLiteral("Список файлов актуализирован")});
    EXPECT_EQ(f->Paths(), (QStringList{QStringLiteral("lesson_detail\\ld-1\\конспект.docx"),
                                       QStringLiteral("lesson_detail\\ld-1\\план \"боевой\" д'Артаньяна.pdf"),
                                       QStringLiteral("lesson_detail\\ld-1\\plantable\\таблица.xlsx"),
                                       QStringLiteral("lesson_detail\\ld-1\\students\\задание.pdf"),
                                       QStringLiteral("lesson_detail\\ld-2\\students\\вопросы; ответы.txt")}));
    // All five files are found, four are new, and one statement registers them.
    EXPECT_EQ(f->InsertCount(), 1);
    // The folder decides on the access: a file directly in the lesson's folder is for the teacher,
    // one in "plantable" is marked as a plan table, and one in "students" is open to students. One
    // flag is set in each line. The name with both kinds of quotes and the one with a semicolon
    // arrive unchanged.
    EXPECT_EQ(registered(), QStringLiteral("lesson_detail\\ld-1\\|конспект.docx|0|0|1\n"
                                           "lesson_detail\\ld-1\\|план \"боевой\" д'Артаньяна.pdf|0|0|1\n"
                                           "lesson_detail\\ld-1\\plantable\\|таблица.xlsx|0|1|0\n"
                                           "lesson_detail\\ld-1\\students\\|задание.pdf|1|0|0\n"
                                           "lesson_detail\\ld-2\\students\\|вопросы; ответы.txt|1|0|0"));
    // A second pass finds everything registered.
    EXPECT_EQ(runTool(), QStringList{QStringLiteral("Список файлов актуализирован")});
    // The number of rows stays at five, so running the tool repeatedly does not add duplicates.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM files")), QStringLiteral("5"));

    // Many files: 21 rows in the first statement, 20 in each after.
    clearStore();
    // An empty table makes all forty-five files new. The trigger installed next logs the number of
    // rows of each INSERT statement through its transition table, which makes the size of the
    // batches visible.
    db().errorOf(QStringLiteral("DELETE FROM files"));
    const QString error = db().errorOf(QStringLiteral(
        "CREATE TABLE batch_log (n serial, rows integer); "
        "CREATE FUNCTION batch_logged() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO batch_log (rows) SELECT count(*) FROM added; RETURN NULL; END $$; "
        "CREATE TRIGGER batch_logged AFTER INSERT ON files REFERENCING NEW TABLE AS added "
        "FOR EACH STATEMENT EXECUTE FUNCTION batch_logged();"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Spreads the files over the folders ld-10 to ld-14. The numbers are padded to two digits, so
    // the order by text equals the order by number.
    for (int i = 0; i < 45; ++i)
        store(QStringLiteral("lesson_detail\\ld-%1\\документ %2.pdf").arg(10 + i / 10).arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(runTool(), QStringList{QStringLiteral("Список файлов актуализирован")});
    EXPECT_EQ(f->Paths().size(), 45);
    EXPECT_EQ(busy, (QStringList{QStringLiteral("Получение списка файлов"),
                                 QStringLiteral("Добавление недостающих файлов в базу данных")}));
    EXPECT_EQ(f->InsertCount(), 3);
    // 21 + 20 + 4 = 45. The serial column keeps the order in which the statements ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rows::text, ',' ORDER BY n) FROM batch_log")), QStringLiteral("21,20,4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM files WHERE teacher_access = 1")), QStringLiteral("45"));

    // A failing insert reaches the caller (the command's error box); the
    // batches before it stay.
    db().errorOf(QStringLiteral("DELETE FROM files; DELETE FROM batch_log; "
                                "CREATE FUNCTION batch_fails() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF (SELECT count(*) FROM batch_log) > 0 THEN RAISE EXCEPTION 'сбой вставки'; END IF; "
                                "RETURN NULL; END $$; "
                                "CREATE TRIGGER batch_fails AFTER INSERT ON files FOR EACH STATEMENT EXECUTE FUNCTION batch_fails();"));
    // Triggers of the same kind fire in the order of their names, so batch_fails runs before
    // batch_logged. At the first statement the log is still empty and the insert passes; at the
    // second it holds one entry and the insert is refused. Two windows are expected, because the
    // closing message is not reached.
    EXPECT_EQ(runTool(2), QStringList());
    EXPECT_TRUE(failure.contains(QStringLiteral("сбой вставки"))) << failure.toStdString();
    // The 21 rows of the first statement remain. Each batch stands for itself, and a later run
    // picks up the files that are still missing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM files")), QStringLiteral("21"));
    // The exception leaves the tool in the middle of its work, and the busy window has to be
    // closed on that way too.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible()) << "busy window left open";
    db().errorOf(QStringLiteral("DROP TRIGGER batch_fails ON files; DROP FUNCTION batch_fails(); "
                                "DROP TRIGGER batch_logged ON files; DROP FUNCTION batch_logged(); DROP TABLE batch_log;"));
}

// --- inttostr

TEST_F(CurriculaChecks, IntToStrTakesTheWordFormOfTheNumber)
{
    const struct
    {
        // The number as SQL text, so that it can be put into the statement as it stands, the minus
        // sign included.
        const char *n;
        const char *text;
    } cases[] = {{"1", "1 год"},   {"2", "2 года"},  {"4", "4 года"},  {"5", "5 лет"},    {"0", "0 лет"},
                 {"11", "11 лет"}, {"12", "12 лет"}, {"14", "14 лет"}, {"21", "21 год"},  {"22", "22 года"},
                 {"25", "25 лет"}, {"111", "111 лет"}, {"101", "101 год"}, {"-2", "-2 года"}};
    // The last digit chooses the form: 1 takes "год", 2 to 4 take "года", the rest "лет". The
    // numbers ending in 11 to 14 are the exception and take "лет", so 111 differs from 101 and 12
    // from 22. The sign does not matter: -2 behaves like 2.
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT inttostr(%1, 'год', 'года', 'лет')").arg(QLatin1String(c.n))),
                  QString::fromUtf8(c.text))
            << c.n;
    // NULL stays NULL and does not turn into a text with a missing number. The three forms may
    // also be the same, as for an abbreviation.
    EXPECT_EQ(scalar(QStringLiteral("SELECT inttostr(NULL, 'год', 'года', 'лет') IS NULL")), QStringLiteral("t"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT inttostr(3, 'мес', 'мес', 'мес')")), QStringLiteral("3 мес"));
}

TEST_F(CurriculaChecks, FileRepairWhoseClosingDropFailsReportsItAndEnds)
{
    // One row that needs an update is enough: the flag is set and its folder is empty.
    termRows(QStringLiteral("(5001, 1102, 1, 1, 3, true)"));
    // The closing drop of the work table fails, the first one does not.
    const QString error = db().errorOf(QStringLiteral(
        "CREATE FUNCTION repair_drop_fails() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_query() LIKE '%tmp_update_curriculum_course%' AND current_query() NOT LIKE '%CREATE%' THEN "
        "RAISE EXCEPTION 'сбой удаления'; END IF; END $$; "
        "CREATE EVENT TRIGGER repair_drop_fails ON ddl_command_start WHEN TAG IN ('DROP TABLE') "
        "EXECUTE FUNCTION repair_drop_fails();"));
    // The event trigger tells the two drops apart by the text of the query. The first one is sent
    // together with the CREATE of the work table and passes; the closing one has no CREATE and is
    // refused.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto drop = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP EVENT TRIGGER repair_drop_fails; DROP FUNCTION repair_drop_fails();"));
    });
    TCheckCurriculumCourseFilesForm *f = openFiles();
    // The flags were committed before the closing drop, so the run still reports success. The
    // error goes to the application's error box and does not take the place of the message.
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Данные обновлены")});
    // The failure reaches the application's error box.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'\n').contains(QStringLiteral("сбой удаления")))
        << m_dialogs.calls().last().operation.toStdString();
    // The button must come back although the last statement of the run failed. The flag reads "f",
    // the plain output of a boolean, where the queries that cast to text give "false".
    EXPECT_TRUE(f->bResolve->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("SELECT files FROM curriculum_course_details WHERE id_curriculum_course_details = 5001")),
              QStringLiteral("f"));
}

TEST_F(CurriculaChecks, HoursCheckThatFailsFreesItsBusyWindow)
{
    TPlanHoursCheckForm *f = openHours();
    // Looks through all top-level windows, since the busy window is not reachable through the
    // form.
    const auto busyShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible())
                return true;
        return false;
    };
    // No rows: freed too.
    f->cbLevel->setCurrentIndex(3);
    // No curriculum is seeded for this level, so the refresh ends on its short way out, before
    // there are rows to work on.
    f->Refreshbutton->click();
    EXPECT_EQ(f->PlanGrid->Cells(1, 2), QStringLiteral("Данные отсутствуют"));
    EXPECT_FALSE(busyShown());
    // A distribution table that cannot be built: the error box, no rows.
    const QString error = db().errorOf(QStringLiteral(
        "CREATE FUNCTION dist_fails() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_query() LIKE '%tmp_type_dist%' THEN RAISE EXCEPTION 'сбой распределения'; END IF; END $$; "
        "CREATE EVENT TRIGGER dist_fails ON ddl_command_start WHEN TAG IN ('CREATE TABLE AS') EXECUTE FUNCTION dist_fails();"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto drop = qScopeGuard(
        [] { db().errorOf(QStringLiteral("DROP EVENT TRIGGER dist_fails; DROP FUNCTION dist_fails();")); });
    // Back to all levels, so that there are rows again and the check gets as far as building the
    // distribution table, where the trigger refuses it.
    f->cbLevel->setCurrentIndex(0);
    f->Refreshbutton->click();
    EXPECT_FALSE(busyShown());
    // A half-finished result must not be shown as loaded. The message of the database has to reach
    // the error box, and the busy window has to be gone by then.
    EXPECT_FALSE(f->Loaded());
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'\n').contains(QStringLiteral("сбой распределения")));
}

TEST_F(CurriculaChecks, FileRepairOfARowListedOncePerStudyYear)
{
    // План СПО in two study years: its term row comes twice, and is set twice.
    db().errorOf(QStringLiteral("INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2, 11)"));
    // The extra link would make every later file test see the rows of План СПО twice, so it is
    // removed on every way out.
    const auto drop = qScopeGuard(
        [] { db().errorOf(QStringLiteral("DELETE FROM studyyears2curriculum WHERE idcurriculum = 2 AND syid = 11")); });
    // A folder no other test fills (the tests of the run share the store).
    termRows(QStringLiteral("(5002, 1101, 3, 2, 3, true)"));
    TCheckCurriculumCourseFilesForm *f = openFiles();
    QStringList steps;
    f->OnStep = [&] { steps << f->lProgress->text(); };
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Данные обновлены")});
    // One term row gives two preparation steps, one for each study year, and two updates. With the
    // two lines of the frame that makes four. Setting the same flag twice does no harm, because
    // both updates carry the same value.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Подготовка скрипта: 1/2 "), QStringLiteral("Подготовка скрипта: 2/2 "),
                                  QStringLiteral("Выполнение скрипта: 4/4 "), QStringLiteral("Выполнение скрипта: 4/4 ")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT files FROM curriculum_course_details WHERE id_curriculum_course_details = 5002")),
              QStringLiteral("f"));
}

TEST_F(CurriculaChecks, FileRepairWhoseListingFailsExecutesNothing)
{
    // A term row's folder that the store refuses to list: a link out of it,
    // made on the disk of the run's data service.
    const QString service = QFileInfo(qEnvironmentVariable("QOVA_PG_ENV")).dir().filePath(QStringLiteral("service.env"));
    // The folder of the data service is read from its settings file, which lies beside the one
    // named in the environment. An empty value stops the test, since the path built from it would
    // start at the root of the disk.
    const QString root = xp::testing::readEnvFile(service).value(QStringLiteral("QOVA_DS_DIR"));
    ASSERT_FALSE(root.isEmpty());
    // The target of the link, outside the store. It has to exist for as long as the link does, so
    // it is declared before the guard that removes the link.
    QTemporaryDir outside;
    const QString parent = root + QStringLiteral("/store/curriculum-course-details/1101/1-2");
    ASSERT_TRUE(QDir().mkpath(parent));
    const QString link = parent + QStringLiteral("/4");
    // Creating a link fails when the name is taken, so a remainder of an earlier run is removed
    // first. A missing one is no error here.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside.path(), link));
    // The link is not among the paths noted by store, so TearDown knows nothing of it. Left
    // behind, it would make listing this folder fail for later tests.
    const auto unlink = qScopeGuard([link] { QFile::remove(link); });
    // Row 5006 has course year 1, term 2 and theme 4, which is the folder the link stands for. Row
    // 5001 is an ordinary one that would lose its flag in a run that succeeds.
    termRows(QStringLiteral("(5001, 1102, 1, 1, 3, true), (5006, 1101, 2, 1, 4, false)"));
    TCheckCurriculumCourseFilesForm *f = openFiles();
    QStringList steps;
    f->OnStep = [&] { steps << f->lProgress->text(); };
    EXPECT_EQ(boxes([f] { f->bResolve->click(); }), QStringList{QStringLiteral("Не удалось составить скрипт обновления")});
    for (const QString &step : steps)
        EXPECT_FALSE(step.startsWith(QStringLiteral("Выполнение"))) << step.toStdString();
    // Both flags are as inserted. Row 5001 could have been corrected on its own, but a listing
    // that fails for one row stops the whole repair: taking the failure for an empty folder would
    // clear flags that are right.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(files::text, ',' ORDER BY id_curriculum_course_details) "
                                    "FROM curriculum_course_details WHERE id_curriculum_course IN (1101, 1102)")),
              QStringLiteral("true,false"));
    EXPECT_TRUE(f->bResolve->isEnabled());
    EXPECT_EQ(tempTable(QStringLiteral("tmp_update_curriculum_course")), QString());
}

} // namespace
