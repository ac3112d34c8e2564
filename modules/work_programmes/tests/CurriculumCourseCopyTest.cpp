// What a copied work programme takes over, against the real data service,
// copied as the user copies it: "Копировать" of the list and the copy dialog
// answered by clicks and keys. Plan rows, hours and homework by the terms
// mapped and the cells chosen, nodes by title or by a copied content tree,
// resources, control, requirements, attestation, thematic plans with their
// lesson parts and the stored files.
#include "LookupChoice.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TreeListCells.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "list/DialogCloneCurriculumCourseUnit.h"
#include "list/xpCurriculumCourseLookFormUnit.h"
#include "Streams.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2850 of discipline 2861 in curriculum 2851. Its content: section
// 28901 with themes 28902 and 28903, root theme 28904; discipline 2862 has
// two themes titled like 28902. Plan rows: 28501 (term 2871, theme 28902,
// lectures 4, practice 2), 28502 (2871, 28903, lectures 6), 28503 (2872,
// 28904, practice 8), the attestation row 28504 (2871, node -1).
const char *const kCopySql = R"SQL(
INSERT INTO curriculum (idcurriculum, cname) VALUES (2851, 'План набора 2024'), (2852, 'План набора 2025');
INSERT INTO courses (cid, title, course_index) VALUES (2861, 'Тактика', 'Б1.О.40'), (2862, 'Тактика подразделений', 'Б1.О.41');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (28511, 2851, 2861), (28512, 2851, 2862), (28521, 2852, 2861), (28522, 2852, 2862);
INSERT INTO termslist (tlid, eyid, name, "number") VALUES (2871, 2881, '1 семестр', '1'), (2872, 2881, '2 семестр', '2'),
  (2873, 2882, '3 семестр', '3');
INSERT INTO eventtools (typeid, alias, typename) VALUES (2891, 'Л', 'Лекция'), (2892, 'ПЗ', 'Практическое занятие');
INSERT INTO organizations (oid, cid, title, prev_ref, level, "position") VALUES
  (28901, 2861, 'Раздел 1. Основы', -1, 0, 1), (28902, 2861, 'Тема 1.1. Бой', 28901, 1, 1),
  (28903, 2861, 'Тема 1.2. Марш', 28901, 1, 2), (28904, 2861, 'Тема 2. Оборона', -1, 0, 2),
  (28911, 2862, 'Тема 1.1. Бой', -1, 0, 1), (28912, 2862, 'Тема 1.1. Бой', -1, 0, 2);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version, whochange_mid) VALUES
  (2850, 'РПД Тактика', 28511, 2, 2, 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test, interm_test) VALUES
  (28501, 2850, 2871, 2881, 28902, 1, NULL, NULL), (28502, 2850, 2871, 2881, 28903, 2, NULL, NULL),
  (28503, 2850, 2872, 2881, 28904, 1, NULL, NULL), (28504, 2850, 2871, 2881, -1, NULL, 2, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (28501, 2891, 4), (28501, 2892, 2), (28502, 2891, 6), (28503, 2892, 8);
INSERT INTO curriculum_course_homework_details (id_curriculum_course, oid, "order") VALUES
  (2850, 28904, 3), (2850, 28902, 1), (2850, 28903, 2);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type, hours) VALUES (2850, 28902, 1, 2), (2850, 28903, 1, 1);
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num, razdel) VALUES (2850, 5, 1, 1, 'Основная');
INSERT INTO curriculum_course_rooms (id_curriculum_course, name) VALUES (2850, 'Класс тактики');
INSERT INTO curriculum_course_attestation_questions (id_curriculum_course, tlid, qnumber, qtext) VALUES
  (2850, 2871, 1, 'Виды боя'), (2850, 2872, 2, 'Виды обороны');
INSERT INTO organization_requirements (idcurriculum, mode, cid, oid, req_cid, req_oid) VALUES
  (2851, 0, 2861, 28902, 2862, NULL), (2851, 0, 2862, NULL, 2861, NULL), (2851, 1, 2861, NULL, NULL, NULL);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, name) VALUES (2855, 2850, 2861, 'План 1');
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, title, hours) VALUES
  (28551, 2855, 28501, 'Занятие 1', 2), (28552, 2855, 28502, 'Занятие 2', 2), (28553, 2855, 28503, 'Занятие 3', 4);
INSERT INTO lesson_parts (course_tema_detail, part, num, name, part_time) VALUES (28552, 1, 1, 'Вводная часть', 10);
)SQL"
// What the list and the copy dialog need: curriculum 2851 of a standard of
// the higher level with the discipline in its requirements; both curricula
// approved and open; both disciplines of one meta-discipline; lectures and
// practice assigned everywhere; the source plan holds 2861 in 2871 (72 h)
// and 2872 (36 h), curriculum 2852 holds 2861 in 2873 (80 h) and 2862 in
// 2871 and 2872.
R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES (1, 'Высшее образование', 'ВО', 'ВО')
  ON CONFLICT DO NOTHING;
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2851, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level, "Gen_GOS") VALUES (2851, 2851, 2851, '3++');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (2851, 'ВУС-851', 'Командир взвода', 2851);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2851, 2851, 'КТ 2851');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours) VALUES (2851, 2861, 108), (2851, 2862, 108);
UPDATE curriculum SET confirm_date = '2024-06-01' WHERE idcurriculum IN (2851, 2852);
UPDATE curriculum SET q_demand_id = 2851 WHERE idcurriculum = 2851;
INSERT INTO meta_course (id, name) VALUES (2865, 'Тактика (общая)');
UPDATE courses SET meta_course = 2865 WHERE cid IN (2861, 2862);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES
  (2861, 2851, 2891, 10), (2861, 2851, 2892, 10), (2861, 2852, 2891, 10), (2861, 2852, 2892, 10),
  (2862, 2852, 2891, 10), (2862, 2852, 2892, 10);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (28511, 2871, 2881, 72, 't'), (28511, 2872, 2881, 36, 't'), (28521, 2873, 2882, 80, 't'),
  (28522, 2871, 2881, 72, 't'), (28522, 2872, 2881, 36, 't');
)SQL";

// The window active, as the user finds a window just opened.
void activate(QWidget *w)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A check box of the dialog clicked.
void tick(QCheckBox *Box)
{
    const bool was = Box->isChecked();
    ASSERT_TRUE(Box->isVisible() && Box->isEnabled()) << Box->objectName().toStdString();
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
    ASSERT_NE(Box->isChecked(), was) << Box->objectName().toStdString();
}

// A cell of the hour grid (lesson type by its alias, term by its name)
// clicked: a chosen cell is left out, another click chooses it again.
void clickHours(TDialogCloneCurriculumCourse *d, const QString &Type, const QString &Term)
{
    TAdvStringGrid *g = d->CopyGrid;
    int col = -1, row = -1;
    for (int c = 2; c < g->ColCount(); ++c)
        if (g->Cells(c, 0) == Type)
            col = c;
    for (int r = 2; r < g->RowCount(); ++r)
        if (g->Cells(0, r) == Term)
            row = r;
    ASSERT_TRUE(col > 0 && row > 0) << Type.toStdString() << "/" << Term.toStdString();
    const QRect cell = g->CellRect(col, row);
    ASSERT_TRUE(g->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// The target term of a source term chosen in its row's own list.
void mapTerm(TDialogCloneCurriculumCourse *d, const QString &From, const QString &To)
{
    TcxTreeListNode *node = nullptr;
    for (TcxTreeListNode *n = d->TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n->getValue(d->FromTermCol->ItemIndex()).toString() == From)
            node = n;
    ASSERT_TRUE(node) << From.toStdString();
    ASSERT_TRUE(xp::testing::chooseInCell(d->TermsGrid, d->ToTermCol, node, To)) << From.toStdString() << " > " << To.toStdString();
    ASSERT_EQ(node->getValue(d->ToTermCol->ItemIndex()).toString(), To);
}

// What the user does in the copy dialog before pressing "Копировать".
using DialogSteps = std::function<void(TDialogCloneCurriculumCourse *)>;

class CurriculumCourseCopy : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCopySql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        if (m_list)
            m_list->close();
        delete m_list.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The list of work programmes as the main window opens it, on the
    // programme's curriculum, the programme's row current.
    void openList()
    {
        if (m_list) {
            m_list->close();
            delete m_list.data();
        }
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpCurriculumCourseLookForm");
        m_list = qobject_cast<TxpCurriculumCourseLookForm *>(m_modules.CreateForm(request));
        ASSERT_TRUE(m_list);
        m_list->show();
        m_list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_list));
        ASSERT_EQ(m_list->cbCurriculum->currentText(), QStringLiteral("План набора 2024"));
        QTest::mouseClick(m_list->RefreshButton, Qt::LeftButton);
        ASSERT_EQ(m_list->DataSource()->CurrentID(), 2850);
    }
    // "Копировать" of the list pressed on programme 2850 and the dialog
    // answered by Steps, then its "Копировать" (Presses answer the boxes
    // after it). The copy gets a key of its own per test case: its stored
    // files live in folders of that key.
    int copyTo(qint32 Key, const DialogSteps &Steps, const QStringList &Presses = {})
    {
        EXPECT_EQ(db().errorOf(QStringLiteral("SELECT setval(pg_get_serial_sequence('curriculum_course', 'id_curriculum_course'), %1)")
                                   .arg(Key - 1)),
                  QString());
        openList();
        if (!m_list)
            return 0;
        {
            xp::testing::ModalDriver driver;
            driver.passBusyWindows();
            driver.then([&Steps](QWidget *w) {
                auto *d = qobject_cast<TDialogCloneCurriculumCourse *>(w);
                ASSERT_TRUE(d) << w->metaObject()->className();
                activate(d);
                EXPECT_EQ(d->edtName->text(), QStringLiteral("Копия РПД Тактика"));
                Steps(d);
                QTest::mouseClick(d->SaveButton, Qt::LeftButton);
            });
            for (const QString &p : Presses)
                driver.press(p);
            QTest::mouseClick(m_list->CloneButton, Qt::LeftButton);
            EXPECT_EQ(driver.pending(), 0);
        }
        const QString copy = scalar(QStringLiteral("select concat_ws('|', title, id_curr_detail) from curriculum_course where "
                                                   "id_curriculum_course = %1").arg(Key));
        EXPECT_TRUE(copy.startsWith(QStringLiteral("Копия РПД Тактика|"))) << copy.toStdString();
        return copy.isEmpty() ? 0 : Key;
    }
    QString rows(const QString &Sql, int Copy) { return scalar(Sql.arg(Copy)); }
    static void put(const QString &Path)
    {
        TMemoryStream stream(QByteArray("file"));
        dataModule().qdmConnection()->UploadStream(stream, Path, false);
    }
    static QStringList listed(const QString &Folder)
    {
        TStringList files;
        dataModule().qdmConnection()->GetDirectoryListing(Folder, files);
        QStringList l;
        for (int i = 0; i < files.Count(); ++i)
            l << files.Strings(i);
        return l;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpCurriculumCourseLookForm> m_list;
};

// The source's rows of the terms grid as "from > to".
QStringList termRows(TDialogCloneCurriculumCourse *d)
{
    QStringList l;
    for (TcxTreeListNode *n = d->TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        l << n->getValue(d->FromTermCol->ItemIndex()).toString() + QStringLiteral(" > ") + n->getValue(d->ToTermCol->ItemIndex()).toString();
    return l;
}

// Plan rows as term:eyid:node-title:order:hours by type.
const char *const kPlanRows =
    "select string_agg(concat_ws(':', d.tlid, d.eyid, coalesce(o.title, d.oid::text, 'null'), d.\"order\", "
    "(select string_agg(concat(h.typeid, '=', h.hours::int), '+' order by h.typeid) from curriculum_course_detail_hours h "
    "where h.id_curriculum_course_details = d.id_curriculum_course_details)), ' | ' order by d.tlid, d.\"order\", d.oid) "
    "from curriculum_course_details d left join organizations o on o.oid = d.oid and d.oid > 0 where d.id_curriculum_course = %1";

TEST_F(CurriculumCourseCopy, WithinTheCurriculumAndDisciplineEverythingKeepsItsNodesAndTerms)
{
    put(QStringLiteral("curriculum-course\\2850\\files\\Программа.docx"));
    put(QStringLiteral("curriculum-course\\2850\\methodical\\Методичка.pdf"));
    put(QStringLiteral("curriculum-course-homework-details\\2850\\28903\\Задание.pdf"));
    put(QStringLiteral("curriculum-course-details\\2850\\2881-2871\\28902\\Слайды.pptx"));
    // The distribution and the plans ticked; the curriculum, the discipline,
    // every cell of the hour grid and each term onto itself as offered.
    const int copy = copyTo(928601, [](TDialogCloneCurriculumCourse *d) {
        tick(d->cbCopyDetail);
        tick(d->cbCopyPlans);
        EXPECT_EQ(d->cbPlan->currentText(), QStringLiteral("План набора 2024"));
        EXPECT_EQ(d->cbCourse->currentText(), QStringLiteral("Тактика (Б1.О.40)"));
        EXPECT_EQ(termRows(d), QStringList({"1 семестр > 1 семестр(72)", "2 семестр > 2 семестр(36)"}));
    });
    ASSERT_GT(copy, 0);
    EXPECT_EQ(scalar(QStringLiteral("select id_curr_detail from curriculum_course where id_curriculum_course = %1").arg(copy)),
              QStringLiteral("28511"));
    // The rows of the chosen cells; the attestation row has no hours, and
    // the curriculum's plan holds no group to take it.
    EXPECT_EQ(rows(QString::fromUtf8(kPlanRows), copy),
              QStringLiteral("2871:2881:Тема 1.1. Бой:1:2891=4+2892=2 | 2871:2881:Тема 1.2. Марш:2:2891=6 | "
                             "2872:2881:Тема 2. Оборона:1:2892=8"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(oid::text, ',' order by oid) from curriculum_course_details where "
                                  "id_curriculum_course = %1 and oid > 0"), copy),
              QStringLiteral("28902,28903,28904"));
    // Each homework row points at the duplicate of its own theme.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(h.\"order\", ':', o.title, ':', o.oid not in (28902, 28903, 28904)), ', ' order by h.\"order\") "
                                  "from curriculum_course_homework_details h join organizations o on o.oid = h.oid "
                                  "where h.id_curriculum_course = %1"), copy),
              QStringLiteral("1:Тема 1.1. Бой:t, 2:Тема 1.2. Марш:t, 3:Тема 2. Оборона:t"));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', (select string_agg(razdel, ',') from curriculum_course_books where id_curriculum_course = %1), "
                                  "(select string_agg(name, ',') from curriculum_course_rooms where id_curriculum_course = %1), "
                                  "(select string_agg(concat(oid, ':', hours::int), ',' order by oid) from curriculum_course_control "
                                  "where id_curriculum_course = %1), "
                                  "(select string_agg(concat(tlid, ':', qtext), ',' order by qnumber) from curriculum_course_attestation_questions "
                                  "where id_curriculum_course = %1))"), copy),
              QStringLiteral("Основная|Класс тактики|28902:2,28903:1|2871:Виды боя,2872:Виды обороны"));
    // The requirements of the discipline are doubled in its own curriculum,
    // the ones of another mode are not.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(',', count(*) filter (where cid = 2861 and mode = 0), "
                                    "count(*) filter (where req_cid = 2861 and mode = 0), count(*) filter (where mode = 1)) "
                                    "from organization_requirements where idcurriculum = 2851")),
              QStringLiteral("2,2,1"));
    // The plan comes with its lessons on the copy's plan rows and the parts.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', p.name, p.status, d.title, n.id_curriculum_course, o.title, "
                                  "(select string_agg(l.name || l.part_time, ',') from lesson_parts l where l.course_tema_detail = d.id)), "
                                  "' | ' order by d.title) from course_tema_plan p join course_tema_detail d on d.course_tema_plan = p.id "
                                  "join curriculum_course_details n on n.id_curriculum_course_details = d.id_curriculum_course_details "
                                  "join organizations o on o.oid = n.oid where p.id_curriculum_course = %1"), copy),
              QStringLiteral("Копия План 1:2:Занятие 1:%1:Тема 1.1. Бой | Копия План 1:2:Занятие 2:%1:Тема 1.2. Марш:Вводная часть10 | "
                             "Копия План 1:2:Занятие 3:%1:Тема 2. Оборона").arg(copy));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\files\\").arg(copy)), QStringList{QStringLiteral("Программа.docx")});
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\methodical\\").arg(copy)), QStringList{QStringLiteral("Методичка.pdf")});
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-details\\%1\\2881-2871\\28902\\").arg(copy)), QStringList{QStringLiteral("Слайды.pptx")});
    const QString homework = rows(QStringLiteral("select h.oid from curriculum_course_homework_details h where h.id_curriculum_course = %1 "
                                                 "and h.\"order\" = 2"), copy);
    EXPECT_EQ(listed(QStringLiteral("curriculum-course-homework-details\\%1\\%2\\").arg(copy).arg(homework)),
              QStringList{QStringLiteral("Задание.pdf")});
    // The connection's temporary tables are gone.
    QString left;
    dataModule().GetStringFromSQL(left, QStringLiteral("select concat(to_regclass('tmp_key_convert'), to_regclass('tmp_termlist_convert'), "
                                                       "to_regclass('oid_mapping'), '-')"));
    EXPECT_EQ(left, QStringLiteral("-"));
}

TEST_F(CurriculumCourseCopy, ToAnotherDisciplineWithoutTheContentNodesAreMatchedByTitle)
{
    // Without the distribution every approved curriculum and its disciplines are offered.
    const int copy = copyTo(928602, [](TDialogCloneCurriculumCourse *d) {
        EXPECT_FALSE(d->cbCopyOrg->isEnabled());
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        xp::testing::chooseInList(d->cbCourse, QStringLiteral("Тактика подразделений (Б1.О.41)"));
        EXPECT_TRUE(d->HoursPanel->isHidden());
    });
    ASSERT_GT(copy, 0);
    EXPECT_EQ(scalar(QStringLiteral("select id_curr_detail from curriculum_course where id_curriculum_course = %1").arg(copy)),
              QStringLiteral("28522"));
    // No plan rows; the control goes to the theme of the same title.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course = %1"), copy),
              QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(oid, ':', hours::int), ',') from curriculum_course_control "
                                  "where id_curriculum_course = %1"), copy),
              QStringLiteral("28911:2"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', cid, coalesce(oid, 0), coalesce(req_cid, 0), mode), ',' order by id) "
                                    "from organization_requirements where idcurriculum = 2852")),
              QStringLiteral("2862:28911:2862:0,2862:0:2862:0"));
    // Another discipline without its content: no files, no attestation.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from curriculum_course_attestation_questions where id_curriculum_course = %1"), copy),
              QStringLiteral("0"));
    EXPECT_EQ(listed(QStringLiteral("curriculum-course\\%1\\files\\").arg(copy)), QStringList());
}

TEST_F(CurriculumCourseCopy, OnlyMappedTermsAndChosenCellsAreTakenOver)
{
    // The practice cells left out, so that the second term has nothing to
    // copy; the first term mapped to the target's third.
    const int copy = copyTo(928603, [](TDialogCloneCurriculumCourse *d) {
        tick(d->cbCopyDetail);
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        EXPECT_EQ(d->cbCourse->currentText(), QStringLiteral("Тактика (Б1.О.40)"));
        EXPECT_EQ(termRows(d), QStringList({"1 семестр > ", "2 семестр > "}));
        clickHours(d, QStringLiteral("ПЗ"), QStringLiteral("1 семестр"));
        clickHours(d, QStringLiteral("ПЗ"), QStringLiteral("2 семестр"));
        EXPECT_EQ(termRows(d), QStringList{QStringLiteral("1 семестр > ")});
        mapTerm(d, QStringLiteral("1 семестр"), QStringLiteral("3 семестр(80)"));
    });
    ASSERT_GT(copy, 0);
    EXPECT_EQ(rows(QString::fromUtf8(kPlanRows), copy),
              QStringLiteral("2873:2882:Тема 1.1. Бой:1:2891=4 | 2873:2882:Тема 1.2. Марш:2:2891=6"));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(tlid, ':', qtext), ',') from curriculum_course_attestation_questions "
                                  "where id_curriculum_course = %1"), copy),
              QStringLiteral("2873:Виды боя"));
}

TEST_F(CurriculumCourseCopy, WithNoTermMappedOnlyTheTermFreeDataIsCopied)
{
    // The target holds neither of the source's terms: none is offered, and
    // the dialog asks before it copies nothing of the distribution.
    const int copy = copyTo(
        928604,
        [](TDialogCloneCurriculumCourse *d) {
            tick(d->cbCopyDetail);
            xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
            EXPECT_EQ(termRows(d), QStringList({"1 семестр > ", "2 семестр > "}));
        },
        {QStringLiteral("Да")});
    ASSERT_GT(copy, 0);
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', (select count(*) from curriculum_course_details where id_curriculum_course = %1 "
                                  "and oid > 0), (select count(*) from curriculum_course_attestation_questions where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_books where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_control where id_curriculum_course = %1), "
                                  "(select count(*) from curriculum_course_rooms where id_curriculum_course = %1))"), copy),
              QStringLiteral("0|0|1|2|1"));
}

TEST_F(CurriculumCourseCopy, WithNoTermMappedAndTheQuestionDeclinedNothingIsCopied)
{
    const QString before = scalar(QStringLiteral("select count(*) from curriculum_course"));
    openList();
    ASSERT_TRUE(m_list);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TDialogCloneCurriculumCourse *>(w);
        ASSERT_TRUE(d);
        activate(d);
        tick(d->cbCopyDetail);
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    });
    driver.press(QStringLiteral("Нет"));
    // The dialog stays for the user to map a term or give up.
    driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Отмена")); });
    QTest::mouseClick(m_list->CloneButton, Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);
    QStringList texts;
    for (const xp::testing::ModalSeen &seen : driver.seen())
        if (!seen.widget || !xp::testing::ModalDriver::isBusyWindow(seen.widget))
            texts << seen.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Ни один семестр не сопоставлен, содержание и распределение скопированы не будут.\r\nПродолжить?")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course")), before);
}

// A map that gives two source terms one target: the dialog's lists never
// offer a taken term, so the second row is given it as the dialog stores a
// choice. The copy refuses it, naming the terms, and makes no copy.
TEST_F(CurriculumCourseCopy, AMapJoiningTwoTermsIsRefusedAndNothingIsCopied)
{
    const QString before = scalar(QStringLiteral("select count(*) from curriculum_course"));
    openList();
    ASSERT_TRUE(m_list);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TDialogCloneCurriculumCourse *>(w);
        ASSERT_TRUE(d);
        activate(d);
        tick(d->cbCopyDetail);
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        mapTerm(d, QStringLiteral("1 семестр"), QStringLiteral("3 семестр(80)"));
        TcxTreeListNode *second = d->TermsGrid->Root()->GetFirstChild()->GetNextSibling();
        ASSERT_TRUE(second);
        ASSERT_EQ(second->getValue(d->FromTermCol->ItemIndex()).toString(), QStringLiteral("2 семестр"));
        second->setValue(d->ToTermIdCol->ItemIndex(), 2873);
        second->setValue(d->ToTermCol->ItemIndex(), QStringLiteral("3 семестр(80)"));
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    });
    driver.press(QStringLiteral("Ок"));
    QTest::mouseClick(m_list->CloneButton, Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);
    QStringList texts;
    for (const xp::testing::ModalSeen &seen : driver.seen())
        if (!seen.widget || !xp::testing::ModalDriver::isBusyWindow(seen.widget))
            texts << seen.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Семестры «1 семестр» и «2 семестр» сопоставлены одному семестру «3 семестр». Копирование невозможно.")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course")), before);
}

TEST_F(CurriculumCourseCopy, WithTheContentTheTreeIsCopiedToTheOtherDiscipline)
{
    // The content may go to a discipline of the same meta-discipline.
    const int copy = copyTo(928605, [](TDialogCloneCurriculumCourse *d) {
        tick(d->cbCopyDetail);
        tick(d->cbCopyOrg);
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        xp::testing::chooseInList(d->cbCourse, QStringLiteral("Тактика подразделений (Б1.О.41)"));
        EXPECT_EQ(termRows(d), QStringList({"1 семестр > 1 семестр(72)", "2 семестр > 2 семестр(36)"}));
    });
    ASSERT_GT(copy, 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', o.title, o.level, coalesce(p.title, '-'), o.__teacher_mid), ' | ' "
                                    "order by o.title) from organizations o left join organizations p on p.oid = o.prev_ref "
                                    "where o.cid = 2862 and o.oid not in (28911, 28912)")),
              QStringLiteral("Раздел 1. Основы:0:-:28901 | Тема 1.1. Бой:1:Раздел 1. Основы:28902 | Тема 1.2. Марш:1:Раздел 1. Основы:28903 | "
                             "Тема 2. Оборона:0:-:28904"));
    // The plan rows and hours are on the copies of the nodes.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat(o.title, ':', o.cid), ',' order by o.title) from curriculum_course_details d "
                                  "join organizations o on o.oid = d.oid where d.id_curriculum_course = %1"), copy),
              QStringLiteral("Тема 1.1. Бой:2862,Тема 1.2. Марш:2862,Тема 2. Оборона:2862"));
    EXPECT_EQ(rows(QStringLiteral("select sum(h.hours)::int from curriculum_course_detail_hours h join curriculum_course_details d on "
                                  "d.id_curriculum_course_details = h.id_curriculum_course_details where d.id_curriculum_course = %1"), copy),
              QStringLiteral("20"));
}

TEST_F(CurriculumCourseCopy, AttestationRowsGoOnlyWhereTheTargetPlanHoldsTheirTerm)
{
    // Curriculum 2852 holds the discipline in term 2871 for a group, 2851 in none.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2856, 2857, 'КТ 2856'); "
                  "UPDATE curriculum SET q_demand_id = 2856 WHERE idcurriculum = 2852; "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2852, 2858); "
                  "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (2859, 'Группа 2859', 2857, 2858); "
                  "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (28521, 2871, 2881, 72, 't');")),
              QString());
    const QString attestation = QStringLiteral("select string_agg(concat_ws(':', tlid, oid, test::int), ',') from curriculum_course_details "
                                               "where id_curriculum_course = %1 and test is not null");
    // With the distribution or without it, the row comes once and with its
    // credit; where the target plan lacks its term it does not come (the
    // distribution takes the rows of the chosen cells, and it has no hours).
    const QString all = QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course = %1 and oid < 0");
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "with the distribution" : "without the distribution");
        const int copy = copyTo(detail ? 928608 : 928606, [detail](TDialogCloneCurriculumCourse *d) {
            if (detail)
                tick(d->cbCopyDetail);
            xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
            EXPECT_EQ(d->cbCourse->currentText(), QStringLiteral("Тактика (Б1.О.40)"));
            if (detail)
                EXPECT_EQ(termRows(d), QStringList({"1 семестр > 1 семестр(72)", "2 семестр > "}));
        });
        ASSERT_GT(copy, 0);
        EXPECT_EQ(rows(attestation, copy), QStringLiteral("2871:-1:2"));
        EXPECT_EQ(rows(all, copy), QStringLiteral("1"));
        const int other = copyTo(detail ? 928609 : 928607, [detail](TDialogCloneCurriculumCourse *d) {
            if (detail)
                tick(d->cbCopyDetail);
            EXPECT_EQ(d->cbPlan->currentText(), QStringLiteral("План набора 2024"));
        });
        ASSERT_GT(other, 0);
        EXPECT_EQ(rows(attestation, other), QString());
        EXPECT_EQ(rows(all, other), QStringLiteral("0"));
    }
}

// The distribution ticked where the target discipline has none of the
// source's lesson types: the dialog shows no hour grid, so every plan row of
// a kept term comes, the attestation row too, without its credit; the copy
// then gives it the credit, once.
TEST_F(CurriculumCourseCopy, WithTheDistributionAndNoHourGridTheCopiedAttestationRowTakesItsCredit)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2856, 2857, 'КТ 2856'); "
                  "UPDATE curriculum SET q_demand_id = 2856 WHERE idcurriculum = 2852; "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2852, 2858); "
                  "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (2859, 'Группа 2859', 2857, 2858); "
                  "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES "
                  "(28521, 2871, 2881, 72, 't'), (28521, 2872, 2881, 36, 't'); "
                  "INSERT INTO eventtools (typeid, alias, typename) VALUES (2893, 'С', 'Семинар'); "
                  "DELETE FROM curr_detail_assign WHERE cid = 2861 AND idcurriculum = 2852; "
                  "INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES "
                  "(2861, 2851, 2893, 10), (2861, 2852, 2893, 10);")),
              QString());
    const int copy = copyTo(928612, [](TDialogCloneCurriculumCourse *d) {
        tick(d->cbCopyDetail);
        xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
        EXPECT_EQ(d->cbCourse->currentText(), QStringLiteral("Тактика (Б1.О.40)"));
        EXPECT_TRUE(d->HoursPanel->isHidden());
    });
    ASSERT_GT(copy, 0);
    EXPECT_EQ(rows(QStringLiteral("select string_agg(concat_ws(':', tlid, eyid, oid, coalesce(test::int, 0)), ',' order by tlid) "
                                  "from curriculum_course_details where id_curriculum_course = %1 and oid < 0"), copy),
              QStringLiteral("2871:2881:-1:2"));
    // The plan rows of both terms came with it.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(distinct tlid::text, ',') from curriculum_course_details "
                                  "where id_curriculum_course = %1 and oid > 0"), copy),
              QStringLiteral("2871,2872"));
}

// The user maps term 2871 to 2873: the distribution moves the attestation
// row there, and there it takes its credit, once, whether the target plan
// holds the source's term as well or not.
TEST_F(CurriculumCourseCopy, WithTheDistributionAttestationRowsGoToTheMappedTerm)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2856, 2857, 'КТ 2856'); "
                  "UPDATE curriculum SET q_demand_id = 2856 WHERE idcurriculum = 2852; "
                  "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2852, 2858); "
                  "INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES (2859, 'Группа 2859', 2857, 2858); ")),
              QString());
    const QString attestation = QStringLiteral("select string_agg(concat_ws(':', tlid, eyid, oid, coalesce(test::int, 0)), ',' "
                                               "order by tlid) from curriculum_course_details where id_curriculum_course = %1 and oid < 0");
    const struct
    {
        const char *what;
        const char *plan;
        qint32 key;
    } cases[] = {
        {"the target plan holds the mapped term only", "", 928610},
        {"the target plan holds the source's term too",
         "INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES (28521, 2871, 2881, 36, 't');", 928611},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.plan)
            ASSERT_EQ(db().errorOf(QString::fromUtf8(c.plan)), QString());
        // The second term's hours go nowhere.
        const int copy = copyTo(c.key, [](TDialogCloneCurriculumCourse *d) {
            tick(d->cbCopyDetail);
            xp::testing::chooseInList(d->cbPlan, QStringLiteral("План набора 2025"));
            mapTerm(d, QStringLiteral("1 семестр"), QStringLiteral("3 семестр(80)"));
            mapTerm(d, QStringLiteral("2 семестр"), QStringLiteral("Нет"));
        });
        ASSERT_GT(copy, 0);
        EXPECT_EQ(rows(attestation, copy), QStringLiteral("2873:2882:-1:2"));
        EXPECT_EQ(rows(QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course = %1 and tlid <> 2873"), copy),
                  QStringLiteral("0"));
    }
}

} // namespace
