// The work-programme editor against the real data service: registration,
// new and stored programmes, the page protocol and the saving order, the
// main page's rules, validation, access and the signed scan.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "cxTreeList.h"
#include "xpFilesFrameUnit.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include "TypeText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

// Drives the work-programme form through the application's edit-form registry and checks the
// widgets, the message boxes and the rows it leaves in the database. The fixture seeds one set of
// rows for the whole suite and registers the module afresh for each case; open() creates a form,
// hands it its parameters and shows it. BoxAnswers presses buttons from a timer while the form's
// own call still waits in a modal box, so it has to exist before the action that raises the box.
// The cases share the seeded programmes 1650 and 1651, which is why several of them put a changed
// row back.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Answers the message boxes from a script and notes their texts; the busy
// windows of page loads and saves come and go without an answer.
class BoxAnswers
{
public:
    // Starts polling at once, so a box raised by the very next statement is already covered.
    BoxAnswers()
    {
        // With interval 0 the timer fires on each pass of the event loop, including the nested
        // loop a modal box runs while its caller is blocked.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    // A scripted answer that was not used means an expected box did not appear. Ending the
    // enclosing block therefore checks that too, which is why many cases wrap one action and its
    // boxes in braces.
    ~BoxAnswers()
    {
        m_timer.stop();
        EXPECT_TRUE(m_answers.isEmpty()) << m_answers.size() << " answer(s) never given";
    }
    // Only queues the caption. Answers are used in the order they were queued, one per box, and
    // the caption must equal the button's text exactly.
    void press(const QString &Caption) { m_answers.append(Caption); }
    // Holds the text of each box met, in order of appearance, unexpected ones included.
    const QStringList &seen() const { return m_seen; }

private:
    void tick()
    {
        // The cast gives null for a modal window that is not a message box, so such a window uses
        // up no answer.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box stays active for several ticks until its click is delivered. Without the
        // comparison the second tick would take the answer meant for the next box.
        if (!box || box == m_last)
            return;
        m_last = box;
        m_seen.append(box->text());
        // Nobody is there to press a button, so the box is closed after the failure is noted;
        // otherwise the blocked call would hang the run.
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
            box->close();
            return;
        }
        const QString caption = m_answers.takeFirst();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == caption) {
                // The click runs in a later event, when this handler has returned. The guarded
                // pointer covers a button destroyed before then.
                QPointer<QAbstractButton> target(b);
                QTimer::singleShot(0, [target] {
                    if (target)
                        target->click();
                });
                return;
            }
        // The answer has already left the queue here, so a wrong caption fails once and the
        // following boxes still meet their own answers.
        ADD_FAILURE() << "no button " << caption.toStdString() << " in: " << box->text().toStdString();
        box->close();
    }

    QTimer m_timer;
    // Becomes null when the box is destroyed, so a later box created at the same address still
    // counts as a new one.
    QPointer<QMessageBox> m_last;
    QStringList m_answers;
    QStringList m_seen;
};

// Two approved curricula of one direction (1602 closed) and a project one;
// a discipline in two of them with the same hours (a further curriculum may
// share its programme), one only in the first; three cathedras, the second
// the discipline's main one; a stored programme of the first curriculum
// with an active thematic plan.
const char *const kCourseSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (1690, 'Смирнов', 'Игорь', 'Петрович'), (1691, 'Лебедева', 'Анна', 'Сергеевна');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (1601, 2, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (1601, '11.05.02', 'Специальные радиотехнические системы');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, specialization, "Gen_GOS") VALUES (1601, 1601, 1601, 'Радиосвязь', '3++');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES (1601, 'ВУС-300', 'Связь', 1601, 'Радиосвязь тактического звена');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1601, 1601, 'КТ-1601');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date) VALUES
  (1601, 'План связи 2024', 1601, '2024-06-01', NULL), (1602, 'План связи 2020', 1601, '2020-06-01', '2024-08-31'),
  (1603, 'План связи (проект)', 1601, NULL, NULL), (1604, 'План связи 2025', 1601, '2025-06-01', NULL);
INSERT INTO courses (cid, title, course_index) VALUES (1611, 'Радиосвязь', 'Б1.О.11'), (1612, 'Антенны', 'Б1.О.12');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, fin_exam) VALUES
  (16011, 1601, 1611, 60, 12, 2, ARRAY[1]), (16012, 1601, 1612, 40, 0, 2, NULL),
  (16041, 1604, 1611, 60, 12, 2, ARRAY[1]), (16042, 1604, 1612, 30, 0, 2, NULL), (16031, 1603, 1611, 60, 12, 2, ARRAY[1]);
INSERT INTO cathedras (idcathedra, cathedra) VALUES (1621, 'Кафедра А'), (1622, 'Кафедра Я'), (1623, 'Кафедра Б');
INSERT INTO course2cathedra (cathedraid, cid, is_main) VALUES (1622, 1611, 1), (1623, 1611, 0);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status, version, whochange_mid, whenchange) VALUES
  (1650, 'РПД Радиосвязь', 16011, ARRAY[0, 16042], 2, 2, 1690, '2024-09-02 14:40:12'),
  (1651, 'РПД Антенны', 16012, NULL, 1, 2, NULL, NULL);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES (1660, 1650, 1611, 0, 'ТП Радиосвязь');
)SQL";

// Holds what the cases share: the registered module, the access levels, the acting user and the
// forms opened so far, which TearDown closes without their unsaved-data question.
class CurriculumCourseEdit : public xp::testing::ModuleTest
{
protected:
    // The rows are inserted once and stay for all cases of the suite, so a case that changes them
    // affects the cases run after it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf() runs the script and returns the error text; an empty string means success.
        const QString error = db().errorOf(QString::fromUtf8(kCourseSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is shared by the whole process. It is emptied before the module registers,
        // so that only this registration decides which form a table name opens.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        // Gives full rights on the administrator object. Two cases lower this entry to "Чтение"
        // before opening a form to get the view of an ordinary user.
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        SetAccessService(&m_access);
        // The cases act as person 1691, the key later expected in whochange_mid. The previous user
        // is kept for TearDown.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 1691;
    }
    // Undoes SetUp in an order that matters: the forms go first, while the user, the access
    // service and the registry they were opened with are still in place.
    void TearDown() override
    {
        // The entries are guarded pointers, so a form that has already been destroyed is skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                // Cases often end with unsaved edits. Without the flag, close() would ask about
                // them, and no BoxAnswers is left to reply.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Deferred deletes normally wait for the event loop. Sending them here destroys the
        // widgets before the services below are withdrawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        xpApp().GetUserInfo()->Mid = m_mid;
        // m_access is a member of the fixture and dies with it, so the global pointer to it must
        // not outlive the case.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Opens programme Id, where 0 means a new one, and shows it. OpenPage and Curriculum are
    // passed on only when they are not 0. The fixture keeps the owning reference, so the returned
    // pointer may be used until TearDown; it is null when the registry gave another form, hence
    // the assertion after each call.
    TxpCurriculumCourseEditForm *open(qint32 Id, int OpenPage = 0, int Curriculum = 0)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr,
                                            QString(), Id);
        auto *f = qobject_cast<TxpCurriculumCourseEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Parameters must be set before ShowIfUnlocked(), since the page and the curriculum are
        // chosen while the form opens.
        if (OpenPage)
            f->setParam(QStringLiteral("OpenPage"), OpenPage);
        if (Curriculum)
            f->setParam(QStringLiteral("idcurriculum"), Curriculum);
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static QStringList items(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Turns each item into "text|key|ticked", for example "План связи 2025/ВУС-300|16041|0" for an
    // offered but unticked detail. The key comes from the item's user data and is negative for a
    // detail that no longer matches.
    static QStringList checks(QListWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << QStringLiteral("%1|%2|%3")
                     .arg(l->item(i)->text())
                     .arg(l->item(i)->data(Qt::UserRole).toInt())
                     .arg(l->item(i)->checkState() == Qt::Checked ? 1 : 0);
        return r;
    }
    // Reads the names in the dataset's own order, which is what the ordering check needs. The walk
    // leaves the form's dataset at its end.
    static QStringList cathedras(TxpCurriculumCourseEditForm *f)
    {
        QStringList r;
        TBufDataset *d = f->qryCathedra.get();
        for (d->First(); !d->Eof(); d->Next())
            r << d->FieldByName(QStringLiteral("cathedra"))->AsString();
        return r;
    }
    static QStringList texts(const BoxAnswers &Boxes) { return Boxes.seen(); }
    // Writes to the dataset field directly, without the keyboard or the focus change an edit box
    // would need.
    void setTitle(TxpCurriculumCourseEditForm *f, const QString &Title)
    {
        f->Table->FieldByName(QStringLiteral("title"))->SetAsString(Title);
    }

    // Lives as long as the fixture, and the module is registered into it anew for each case.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the opened forms; clearing it in TearDown lets them go.
    std::vector<TxpEditFormRef> m_refs;
    // Watches the same forms without owning them, because a case may close one itself.
    QList<QPointer<TxpEditForm>> m_open;
    qint32 m_mid = 0;
};

TEST_F(CurriculumCourseEdit, TheTableNameAndTheMethodicalFolderOpenTheEditor)
{
    // Key 0 asks for a new record. The form is only created here, never shown.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr,
                                        QString(), 0);
    EXPECT_TRUE(qobject_cast<TxpCurriculumCourseEditForm *>(ref.get()));
    // A path matches only as a whole, and 0 means no match. The refused rows each break one
    // element: another folder, text after the last separator, another prefix and an empty number.
    const struct
    {
        const char *Path;
        int Key;
    } cases[] = {{"curriculum-course\\40\\methodical\\", 40},
                 {"curriculum-course\\40\\scan\\", 0},
                 {"curriculum-course\\40\\methodical\\x", 0},
                 {"curriculum-practice\\40\\methodical\\", 0},
                 {"curriculum-course\\\\methodical\\", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TxpCurriculumCourseEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Key) << c.Path;
    // The number in the path becomes the form's record key: "curriculum-course\1650\methodical\"
    // opens programme 1650.
    TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("curriculum-course\\1650\\methodical\\"));
    ASSERT_TRUE(qobject_cast<TxpCurriculumCourseEditForm *>(byPath.get()));
    EXPECT_EQ(xp::varToInt64(byPath->ID), 1650);
}

TEST_F(CurriculumCourseEdit, LevelAndGenerationCodes)
{
    // Stored levels 1 and 2 swap places (1 gives 2, 2 gives 1), 3 and 4 keep their value, and an
    // unknown level or null gives 0. The seeded level 2 is therefore expected as EducationLevel 1
    // when curriculum 1601 is chosen.
    const std::pair<QVariant, int> levels[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {7, 0}, {xp::varNull(), 0}};
    for (const auto &[stored, code] : levels)
        EXPECT_EQ(TxpCurriculumCourseEditForm::EducationLevelCode(stored), code) << stored.toString().toStdString();
    // The whole text is compared, not its beginning: "3++" gives 4, while "3+++" gives 0 and not
    // the code of a shorter match.
    const std::pair<const char *, int> generations[] = {{"2", 1}, {"3", 2}, {"3+", 3}, {"3++", 4}, {"4", 5}, {"", 0}, {"3+++", 0}};
    for (const auto &[text, code] : generations)
        EXPECT_EQ(TxpCurriculumCourseEditForm::GosGenerationCode(QString::fromLatin1(text)), code) << text;
}

// Of the four seeded curricula 1602 has a close date and 1603 has no confirm date, which leaves
// 1601 and 1604 for a new programme. Choosing one must fill the direction, the profession and the
// disciplines.
TEST_F(CurriculumCourseEdit, ANewProgrammeShowsTheMainPageAndFillsFromTheCurriculum)
{
    TxpCurriculumCourseEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Only the first page is offered until the programme has a stored row;
    // SaveAndContinueStoresANewProgrammeAndShowsEveryPage covers the change.
    for (int i = 0; i < f->PageControl1->count(); ++i)
        EXPECT_EQ(f->PageControl1->isTabVisible(i), i == 0) << i;
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("material_desc"))->AsString(), TxpCurriculumCourseEditForm::DefaultMaterialText);
    // A programme held by another client opens read-only without a box.
    EXPECT_FALSE(f->ShowLockOwner);
    // The scan's folder contains the programme's key, which a new programme does not have yet.
    for (QPushButton *b : {f->sbScanUpload, f->sbScanDelete, f->sbScanDownload})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Approved and open only.
    EXPECT_EQ(items(f->EditCurriculum), QStringList({QStringLiteral("План связи 2024"), QStringLiteral("План связи 2025")}));
    // Both choices are open only while the programme is new; for a stored one the same combo boxes
    // are disabled.
    EXPECT_TRUE(f->EditCurriculum->isEnabled());
    EXPECT_TRUE(f->EditCourse->isEnabled());
    EXPECT_TRUE(f->SaveAndWorkButton->isVisible());
    EXPECT_EQ(f->SaveAndWorkButton->text(), QStringLiteral("Сохранить и продолжить"));

    // Cleared so that the check of Modified further down proves that the choice itself set it.
    f->Modified = false;
    SelectComboByKey(f->EditCurriculum, 1601);
    EXPECT_EQ(f->CurriculumId, 1601);
    // Ordered by title: "Антенны" comes first although its key, 1612, is the larger one.
    EXPECT_EQ(items(f->EditCourse), QStringList({QStringLiteral("Антенны"), QStringLiteral("Радиосвязь")}));
    // With two disciplines on offer none is preselected; the user has to choose.
    EXPECT_EQ(f->EditCourse->currentIndex(), -1);
    EXPECT_EQ(f->lblTrainingDirection->text(), QStringLiteral("11.05.02 Специальные радиотехнические системы"));
    EXPECT_EQ(f->lbTrainingSpec->toPlainText(), QStringLiteral("Радиосвязь"));
    EXPECT_EQ(f->MilitaryProfession->toPlainText(), QStringLiteral("ВУС-300 Связь"));
    EXPECT_EQ(f->lbMilitarySpec->toPlainText(), QStringLiteral("Радиосвязь тактического звена"));
    EXPECT_EQ(f->MilProfId, 1601);
    EXPECT_EQ(f->QDemandId, 1601);
    // The seeded education level 2 passes through EducationLevelCode() and arrives as 1.
    EXPECT_EQ(f->EducationLevel, 1);
    EXPECT_TRUE(f->Modified);

    // The main cathedra first, then the linked one, then the others.
    SelectComboByKey(f->EditCourse, 1611);
    EXPECT_EQ(f->CourseId, 1611);
    // The names are chosen so that plain alphabetical order would fail: "Кафедра Я" is the main
    // one and must come first, then the linked "Кафедра Б", and the unlinked "Кафедра А" after
    // both.
    const QStringList ordered = cathedras(f);
    // At least three, since the database may hold cathedras beyond the seeded ones.
    ASSERT_GE(ordered.size(), 3);
    EXPECT_EQ(ordered.mid(0, 2), QStringList({QStringLiteral("Кафедра Я"), QStringLiteral("Кафедра Б")}));
    EXPECT_LT(ordered.indexOf(QStringLiteral("Кафедра Б")), ordered.indexOf(QStringLiteral("Кафедра А")));
}

TEST_F(CurriculumCourseEdit, TheOnlyOpenCurriculumIsChosenByItself)
{
    // Closing 1604 leaves 1601 as the one curriculum that is both approved and open.
    db().errorOf(QStringLiteral("UPDATE curriculum SET close_date = '2025-01-01' WHERE idcurriculum = 1604"));
    TxpCurriculumCourseEditForm *f = open(0);
    // The row is put back right after loading and before the first assertion, so a failed
    // assertion cannot leave the curriculum closed for the next cases.
    db().errorOf(QStringLiteral("UPDATE curriculum SET close_date = NULL WHERE idcurriculum = 1604"));
    ASSERT_TRUE(f);
    EXPECT_EQ(items(f->EditCurriculum), QStringList{QStringLiteral("План связи 2024")});
    EXPECT_EQ(f->EditCurriculum->currentIndex(), 0);
    EXPECT_EQ(f->CurriculumId, 1601);
    // The automatic choice has the same effect as a manual one: both disciplines of curriculum
    // 1601 are listed.
    EXPECT_EQ(f->EditCourse->count(), 2);
}

TEST_F(CurriculumCourseEdit, WithoutTheAdministratorObjectTheDisciplinesAreThoseOfTheUsersCathedra)
{
    // Replaces the full level given in SetUp. It must happen before the form is opened.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    TxpCurriculumCourseEditForm *f = open(0);
    ASSERT_TRUE(f);
    SelectComboByKey(f->EditCurriculum, 1601);
    // The user works at no cathedra: nothing to choose.
    EXPECT_EQ(f->EditCourse->count(), 0);
}

// Programme 1650 has a person, a date and a linked detail, while 1651 has none of them, so the two
// forms show both sides of each rule.
TEST_F(CurriculumCourseEdit, AStoredProgrammeShowsItsPeopleStatusAndFurtherCurricula)
{
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    for (int i = 0; i < f->PageControl1->count(); ++i)
        EXPECT_TRUE(f->PageControl1->isTabVisible(i)) << i;
    EXPECT_TRUE(f->WhoChangeLabel->isVisibleTo(f));
    // The label joins the name of person 1690 with the stored time, written day first.
    EXPECT_EQ(f->WhoChangeLabel->text(), QStringLiteral("Изменил: Смирнов Игорь Петрович 02.09.2024 14:40:12"));
    // Stored status 2 is shown as "утвержденная"; 1651 below has status 1 and shows "проект".
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("утвержденная"));
    EXPECT_TRUE(f->cbConfirm->isChecked());
    EXPECT_TRUE(f->cbSign->isChecked());
    EXPECT_FALSE(f->EditCurriculum->isEnabled());
    EXPECT_FALSE(f->EditCourse->isEnabled());
    EXPECT_EQ(f->CurriculumId, 1601);
    EXPECT_EQ(f->CourseId, 1611);
    // The seeded generation "3++" gives code 4.
    EXPECT_EQ(f->GosGeneration, 4);
    EXPECT_EQ(f->EditCurriculum->currentText(), QStringLiteral("План связи 2024"));
    EXPECT_EQ(f->EditCourse->currentText(), QStringLiteral("Радиосвязь"));
    // The list is enabled because the programme is shown in its main curriculum 1601. Opened in
    // 1604, the same programme has it disabled.
    EXPECT_TRUE(f->ExtraPrograms->isEnabled());
    // 16041 matches (not linked), 1603's detail too (its plan is a project,
    // not closed); the linked 16042 is another discipline.
    EXPECT_EQ(checks(f->ExtraPrograms),
              QStringList({QStringLiteral("План связи 2025/ВУС-300|16041|0"), QStringLiteral("План связи (проект)/ВУС-300|16031|0"),
                           QStringLiteral("- расхождение УП: План связи 2025/ВУС-300|-16042|1")}));
    // This page is loaded together with the form, although nobody has visited it.
    EXPECT_EQ(f->PageState(f->StructPage), 1);
    // Loading is no change.
    EXPECT_FALSE(f->Modified);

    // whochange_mid is null in this row, so the label is hidden rather than shown empty.
    TxpCurriculumCourseEditForm *g = open(1651);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->WhoChangeLabel->isVisibleTo(g));
    EXPECT_FALSE(g->cbConfirm->isChecked());
    EXPECT_EQ(g->cbStatus->currentText(), QStringLiteral("проект"));
}

TEST_F(CurriculumCourseEdit, ThePersonListsHoldTheStoredPerson)
{
    // The author is set only while the form loads and is cleared again before the first assertion,
    // so the shared row stays as seeded even when a check fails.
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET author = 1690 WHERE id_curriculum_course = 1651"));
    TxpCurriculumCourseEditForm *f = open(1651);
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET author = NULL WHERE id_curriculum_course = 1651"));
    ASSERT_TRUE(f);
    // The seed links person 1690 to no cathedra, yet the stored author must be in the list, or the
    // form could not show the name.
    TBufDataset *d = f->qryAuthor.get();
    QStringList mids;
    for (d->First(); !d->Eof(); d->Next())
        mids << d->FieldByName(QStringLiteral("mid"))->AsString();
    EXPECT_TRUE(mids.contains(QStringLiteral("1690")));
}

// Follows the page states: 0 is not loaded, 1 is loaded and unchanged, 2 has at least one control
// marked as changed. A save returns the pages after the first to 0.
TEST_F(CurriculumCourseEdit, PagesLoadOnTheirFirstVisitAndChangedOnesAreSavedWithTheRecord)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageState(f->ResultPage), 0);
    // Switching the tab is what loads a page; nothing else is called for it.
    f->PageControl1->setCurrentWidget(f->ResultPage);
    EXPECT_EQ(f->PageState(f->ResultPage), 1);
    f->PageControl1->setCurrentWidget(f->FilesPage);
    EXPECT_EQ(f->PageState(f->FilesPage), 1);
    // The folder is built from the programme's key, so files of different programmes stay apart.
    EXPECT_EQ(f->CourseFiles->DefaultFolder(), QStringLiteral("curriculum-course\\1651\\files\\"));
    f->PageControl1->setCurrentWidget(f->MainPage);

    // Marking a control raises the state of its page from 1 to 2, even though the main page is the
    // current one, and sets the form's Modified flag.
    f->MarkControlChanged(f->CompetenceGrid);
    EXPECT_EQ(f->PageState(f->ResultPage), 2);
    EXPECT_TRUE(f->IsControlChanged(f->CompetenceGrid));
    EXPECT_TRUE(f->Modified);
    f->UnmarkControlChanged(f->CompetenceGrid);
    EXPECT_FALSE(f->IsControlChanged(f->CompetenceGrid));

    // A page whose saver leaves its control marked is reported; the save completes.
    f->MarkControlChanged(f->TemaFiles);
    // Two marked controls are expected in the report by name, in this order. The report does not
    // stop the save.
    f->MarkControlChanged(f->lbTrainingSpec);
    // The index is one less than the stored status: index 1 is written as status 2.
    f->cbStatus->setCurrentIndex(1);
    BoxAnswers boxes;
    boxes.press(QStringLiteral("Ок"));
    f->SaveButton->click();
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Не удалось сохранить часть данных \r\nSave error TemaFiles\r\nlbTrainingSpec")});
    // Reported marks are dropped as well; otherwise they would be reported again at the next save.
    EXPECT_TRUE(f->ChangedControls.isEmpty());
    // The record was written despite the report: status 2, version still 2, the acting user 1691
    // and a change time within the last hour.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', status, version, whochange_mid, whenchange > now() - interval '1 hour') "
                                    "FROM curriculum_course WHERE id_curriculum_course = 1651")),
              QStringLiteral("2|2|1691|t"));
    // The pages after the main one count as not loaded again, so their next visit reads what the
    // save has stored.
    for (int i = 1; i < f->PageControl1->count(); ++i)
        EXPECT_EQ(f->PageState(f->PageControl1->widget(i)), 0) << i;
    EXPECT_EQ(f->PageControl1->currentWidget(), f->MainPage);
}

TEST_F(CurriculumCourseEdit, TheOpenPageParameterLoadsThatPage)
{
    // The value 7 leads to the page held in PageControl, not to the main page.
    TxpCurriculumCourseEditForm *f = open(1651, 7);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->PageControl);
    // The current control needs the themes: the content page is loaded first.
    EXPECT_EQ(f->PageState(f->ThemePage), 1);
    EXPECT_EQ(f->PageState(f->PageControl), 1);
    // Only the requested page and the one it depends on are loaded; the others still wait for
    // their first visit.
    EXPECT_EQ(f->PageState(f->AttestationPage), 0);
}

TEST_F(CurriculumCourseEdit, LeavingTheAttestationPageWithChangesAsks)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->AttestationPage);
    // The mark stands in for an edit of the question tree; the page only looks at whether its
    // controls are marked.
    f->MarkControlChanged(f->vtQuestions);
    {
        BoxAnswers boxes;
        // "Отмена" must undo the switch: the tab returns to the attestation page, although
        // setCurrentWidget() had asked for another one.
        boxes.press(QStringLiteral("Отмена"));
        f->PageControl1->setCurrentWidget(f->VolumePage);
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Сохранить изменения данных промежуточной аттестации?")});
        EXPECT_EQ(f->PageControl1->currentWidget(), f->AttestationPage);
    }
    {
        BoxAnswers boxes;
        // "Нет" lets the user leave, but the mark stays and the page keeps state 2, so the form
        // still knows about the change.
        boxes.press(QStringLiteral("Нет"));
        f->PageControl1->setCurrentWidget(f->VolumePage);
        // Exactly one box: the switch must not raise the question a second time.
        EXPECT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(f->PageControl1->currentWidget(), f->VolumePage);
        EXPECT_TRUE(f->IsControlChanged(f->vtQuestions));
        EXPECT_EQ(f->PageState(f->AttestationPage), 2);
    }
    // Without marks the page is left without a question.
    f->UnmarkControlChanged(f->vtQuestions);
    f->PageControl1->setCurrentWidget(f->AttestationPage);
    // No answers are queued, so any box during the switch would fail the case.
    BoxAnswers none;
    f->PageControl1->setCurrentWidget(f->MainPage);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(f->PageControl1->currentWidget(), f->MainPage);
}

TEST_F(CurriculumCourseEdit, ValidationRefusesInOrderOnTheMainPage)
{
    TxpCurriculumCourseEditForm *f = open(0);
    ASSERT_TRUE(f);
    // Runs one validation with one box and returns the text of that box. value(0) yields an empty
    // text if none appeared, so the comparison fails instead of reading past the list.
    auto refusal = [&] {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->ValidateData());
        // The required fields are all on the main page, so a refusal has to leave the user there.
        EXPECT_EQ(f->PageControl1->currentIndex(), 0);
        return texts(boxes).value(0);
    };
    EXPECT_EQ(refusal(), QStringLiteral("Укажите название"));
    // A title of blanks counts as missing, just like an empty one.
    setTitle(f, QStringLiteral("  "));
    EXPECT_EQ(refusal(), QStringLiteral("Укажите название"));
    setTitle(f, QStringLiteral("РПД Антенны 2025"));
    // Clears any choice, so the next refusal is about the curriculum. The checks run in a fixed
    // order, title, curriculum, discipline, and stop at the first failure.
    f->EditCurriculum->setCurrentIndex(-1);
    EXPECT_EQ(refusal(), QStringLiteral("Укажите учебный план"));
    SelectComboByKey(f->EditCurriculum, 1604);
    EXPECT_EQ(refusal(), QStringLiteral("Укажите дисциплину"));
    // The helper's result shows whether the key was found; on failure the message lists what the
    // combo box offered.
    ASSERT_TRUE(SelectComboByKey(f->EditCourse, 1612)) << items(f->EditCourse).join(u',').toStdString();
    EXPECT_EQ(f->CourseId, 1612);
    // The discipline leaves the curriculum meanwhile.
    db().errorOf(QStringLiteral("UPDATE curriculum_detail SET cid = 1699 WHERE id_curr_detail = 16042"));
    EXPECT_EQ(refusal(), QStringLiteral("Дисциплина не найдена в указанном курсе"));
    // Puts the detail back, and the same unchanged form now validates. The check therefore reads
    // the database each time and does not rely on the list loaded earlier.
    db().errorOf(QStringLiteral("UPDATE curriculum_detail SET cid = 1612 WHERE id_curr_detail = 16042"));
    EXPECT_TRUE(f->ValidateData());
}

TEST_F(CurriculumCourseEdit, ArchivingIsRefusedWhileAPlanUsesTheProgramme)
{
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    // Index 2 is "архив", the status whose checks are wanted here.
    f->cbStatus->setCurrentIndex(2);
    // Leaves the main page on purpose, so that its return after the refusal can be seen.
    f->PageControl1->setCurrentWidget(f->VolumePage);
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->ValidateData());
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Существуют действующие тематические планы: \r\nТП Радиосвязь")});
    }
    EXPECT_EQ(f->PageControl1->currentWidget(), f->MainPage);

    // Swaps one obstacle for the other: the thematic plan gets status 1 and stops counting, while
    // a КТП row with status 1 starts to count. The two tables use opposite meanings here, as a
    // thematic plan is active with status 0.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE course_tema_plan SET status = 1 WHERE id = 1660; "
                                          "INSERT INTO complex_thematic_planning (id_ctp, title, id_curriculum_course, status) "
                                          "VALUES (1670, 'КТП 101 группы', 1650, 1)")),
              QString());
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->ValidateData());
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Существуют действующие КТП: \r\nКТП 101 группы")});
    }
    db().errorOf(QStringLiteral("UPDATE course_tema_plan SET status = 0 WHERE id = 1660; DELETE FROM complex_thematic_planning WHERE id_ctp = 1670"));
    // The seeded plan is active again at this point, yet validation passes, because the plans are
    // examined only when the programme goes to the archive.
    f->cbStatus->setCurrentIndex(1);
    EXPECT_TRUE(f->ValidateData());
}

TEST_F(CurriculumCourseEdit, ApprovalTicksTheStatusOfAProjectOnly)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    // Ticking the approval moves a project to "утвержденная" by itself.
    f->cbConfirm->setChecked(true);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("утвержденная"));
    f->cbConfirm->setChecked(false);
    f->cbStatus->setCurrentIndex(2);
    // The same tick leaves an archived programme in the archive; otherwise an approval mark would
    // silently bring it back.
    f->cbConfirm->setChecked(true);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("архив"));
    // Only a project may change its theme structure.
    f->cbStatus->setCurrentIndex(0);
    EXPECT_TRUE(f->UpButton->isEnabled());
    EXPECT_TRUE(f->AddReq->isEnabled());
    // The buttons follow the status shown in the combo box at once, without a save in between.
    f->cbStatus->setCurrentIndex(1);
    EXPECT_FALSE(f->UpButton->isEnabled());
    EXPECT_FALSE(f->AddReq->isEnabled());
}

TEST_F(CurriculumCourseEdit, SaveAndContinueStoresANewProgrammeAndShowsEveryPage)
{
    TxpCurriculumCourseEditForm *f = open(0);
    ASSERT_TRUE(f);
    SelectComboByKey(f->EditCurriculum, 1604);
    SelectComboByKey(f->EditCourse, 1612);
    setTitle(f, QStringLiteral("РПД Антенны 2025"));
    // Unlike a save that ends the work, this button keeps the form open on the row it has just
    // inserted.
    f->SaveAndWorkButton->click();
    // Looks the row up by its title, since its key is assigned only by the insert. An empty result
    // means nothing was stored.
    const QString key = scalar(QStringLiteral("SELECT id_curriculum_course FROM curriculum_course WHERE title = 'РПД Антенны 2025'"));
    ASSERT_FALSE(key.isEmpty());
    // The form must take over the new key; folders and later saves are built on it.
    EXPECT_EQ(xp::varToInt64(f->ID), key.toLongLong());
    // Curriculum 1604 and discipline 1612 meet in detail 16042. The list of further details starts
    // as {0}, the status is 1 and the default material text has been stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', id_curr_detail, id_curr_details::text, status, version, material_desc IS NOT NULL) "
                                    "FROM curriculum_course WHERE id_curriculum_course = ")
                     + key),
              QStringLiteral("16042|{0}|1|2|t"));
    for (int i = 0; i < f->PageControl1->count(); ++i)
        EXPECT_TRUE(f->PageControl1->isTabVisible(i)) << i;
    EXPECT_FALSE(f->Modified);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(f->EditCurriculum->isEnabled());
    // After posting, the dataset is put back into edit state, so further typing has a record to go
    // to.
    EXPECT_EQ(f->Table->State(), dsEdit);
    // Removes the new row, whose key is known only here.
    db().errorOf(QStringLiteral("DELETE FROM curriculum_course WHERE id_curriculum_course = ") + key);
}

TEST_F(CurriculumCourseEdit, TheFurtherCurriculaAreWrittenOnlyInTheMainCurriculum)
{
    {
        TxpCurriculumCourseEditForm *f = open(1650);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->ExtraPrograms->count(), 3);
        for (int i = 0; i < f->ExtraPrograms->count(); ++i) {
            // The mismatched item carries -16042 and so does not equal 16041. It is unticked,
            // which drops its link.
            const int detail = f->ExtraPrograms->item(i)->data(Qt::UserRole).toInt();
            f->ExtraPrograms->item(i)->setCheckState(detail == 16041 ? Qt::Checked : Qt::Unchecked);
        }
        f->SaveExtraPrograms();
        // The array keeps its leading 0, so one ticked detail gives {0,16041}, and the dropped
        // 16042 is gone.
        EXPECT_EQ(scalar(QStringLiteral("SELECT id_curr_details::text FROM curriculum_course WHERE id_curriculum_course = 1650")),
                  QStringLiteral("{0,16041}"));
        // The first form is closed before the same programme is opened again in another
        // curriculum.
        f->CloseWithoutQuestion = true;
        f->close();
    }
    // Shown in the further curriculum: the list cannot be changed there.
    TxpCurriculumCourseEditForm *g = open(1650, 0, 1604);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->CurriculumId, 1604);
    EXPECT_EQ(g->EditCurriculum->currentText(), QStringLiteral("План связи 2025"));
    EXPECT_FALSE(g->ExtraPrograms->isEnabled());
    // Code can untick items even in a disabled list, so the saver itself has to refuse. The array
    // below must stay {0,16041}.
    for (int i = 0; i < g->ExtraPrograms->count(); ++i)
        g->ExtraPrograms->item(i)->setCheckState(Qt::Unchecked);
    g->SaveExtraPrograms();
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_curr_details::text FROM curriculum_course WHERE id_curriculum_course = 1650")),
              QStringLiteral("{0,16041}"));
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET id_curr_details = ARRAY[0, 16042] WHERE id_curriculum_course = 1650"));
}

// A detail that no longer matches, still ticked, stays linked under its own
// key; the list item carries it negated.
TEST_F(CurriculumCourseEdit, ATickedMismatchStaysLinkedUnderItsOwnKey)
{
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->ExtraPrograms->count(), 3);
    for (int i = 0; i < f->ExtraPrograms->count(); ++i) {
        QListWidgetItem *item = f->ExtraPrograms->item(i);
        const int detail = item->data(Qt::UserRole).toInt();
        // Ticks the matching 16041 and the mismatched one, looked up by its negated key.
        item->setCheckState(detail == 16041 || detail == -16042 ? Qt::Checked : Qt::Unchecked);
    }
    // Mismatched details follow the matching ones, which puts this one third.
    ASSERT_TRUE(f->ExtraPrograms->item(2)->text().startsWith(QStringLiteral("- расхождение УП: ")));
    ASSERT_EQ(f->ExtraPrograms->item(2)->checkState(), Qt::Checked);
    f->SaveExtraPrograms();
    // The sign is removed on writing: the items 16041 and -16042 are stored as 16041 and 16042
    // after the leading 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_curr_details::text FROM curriculum_course WHERE id_curriculum_course = 1650")),
              QStringLiteral("{0,16041,16042}"));
    f->CloseWithoutQuestion = true;
    f->close();
    db().errorOf(QStringLiteral("UPDATE curriculum_course SET id_curr_details = ARRAY[0, 16042] WHERE id_curriculum_course = 1650"));
}

TEST_F(CurriculumCourseEdit, AFullUserOfAnotherCathedraSeesTheProgrammeReadOnly)
{
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    // Created before the form, because a box raised during opening would otherwise block open().
    BoxAnswers none;
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    // The restriction must hold on the form, on its dataset and on the save button alike.
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isVisible());
    EXPECT_TRUE(none.seen().isEmpty());
}

// "Сохранить и продолжить" whose step after the record's post fails (the
// further curricula's update, the second update of the programme): the error
// box, the typed title still there, and "Отмена" asks about it.
TEST_F(CurriculumCourseEdit, AFailedPageSaveKeepsTheUnsavedMark)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    // The title is typed as a user would do it, so the edit's own path to the Modified flag is
    // exercised.
    f->EditTitle->setFocus();
    f->EditTitle->selectAll();
    xp::testing::typeText(f->EditTitle, QStringLiteral("РПД Антенны (ред.)"));
    {
        // Lets the first UPDATE of the table pass, which is the record's post, and refuses the
        // second one. The block limits the trigger to this one click.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("curriculum_course"), QStringLiteral("UPDATE"),
                                            QStringLiteral("отказ"), xp::testing::RefusingTrigger::AtStatement, 2);
        QTest::mouseClick(f->SaveAndWorkButton, Qt::LeftButton);
    }
    // Asserted first, because last() on an empty list is not allowed.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_EQ(f->EditTitle->text(), QStringLiteral("РПД Антенны (ред.)"));
    // Part of the work failed, so the form must still count as changed even though the record's
    // own post came before the failure.
    EXPECT_TRUE(f->Modified);
    EXPECT_TRUE(f->isEnabled());
    // A null pointer means that no busy cursor is left over after the error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The close still asks about the edits; "Отмена" in the question keeps the form.
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Отмена"));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Есть несохраненные данные. Сохранить изменения?")});
    }
    EXPECT_TRUE(f->isVisible());
}

TEST_F(CurriculumCourseEdit, DownloadingTheScanAsksBeforeOverwritingAndReportsALockedTarget)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    // The path has no extension; the box below names "скан.pdf", so the form adds the extension
    // and then looks for that file.
    const QString target = dir.filePath(QStringLiteral("скан"));
    QFile existing(target + QStringLiteral(".pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // Only the label is set, which is enough to name a scan; the server is not asked in the two
    // refused downloads.
    f->cxScan->setText(QStringLiteral("подписанная.pdf"));
    // Replaces the file dialog by a function that returns a fixed path, so no window has to be
    // operated.
    xp::setFileDialogRunner([&](QFileDialog &) { return target; });
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Нет"));
        f->DownloadScan();
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Файл \"") + target + QStringLiteral(".pdf\" существует. Перезаписать?")});
    }
    // A folder of that name cannot be created as a file.
    QDir(dir.path()).mkdir(QStringLiteral("папка.pdf"));
    // The chosen name becomes "папка.pdf", which exists as a folder. The overwrite question comes
    // first, and the failure follows only after "Да".
    xp::setFileDialogRunner([&](QFileDialog &) { return dir.filePath(QStringLiteral("папка")); });
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Ок"));
        f->DownloadScan();
        EXPECT_EQ(texts(boxes).value(1), QStringLiteral("Процесс с таким именем уже запущен."));
    }
    // The installed function refers to local variables and must not outlive them.
    xp::setFileDialogRunner(nullptr);
}

TEST_F(CurriculumCourseEdit, AReplacedScanIsSentBeforeTheOldOneIsRemoved)
{
    TqdmConnection *c = dm().qdmConnection();
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("новый.pdf"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 new");
    file.close();
    const QString oldLocal = dir.filePath(QStringLiteral("старый.pdf"));
    QFile old(oldLocal);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("%PDF-1.4 old");
    old.close();
    // Stored before the form opens, so that loading finds it as the current scan.
    c->UploadFile(oldLocal, QStringLiteral("curriculum-course\\1651\\scan\\старый.pdf"), false, nullptr);
    // Asks the server anew at each call, which shows what is stored and not what the form
    // believes.
    auto listing = [c] {
        TStringList l;
        c->GetDirectoryListing(QStringLiteral("curriculum-course\\1651\\scan\\"), l);
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Strings(i);
        return r;
    };

    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("старый.pdf"));
    // A file the size check refuses leaves the stored scan.
    db().errorOf(QStringLiteral("UPDATE options SET value = convert_to('0', 'UTF8') WHERE name = 'MaxFileSize'; "
                                "INSERT INTO options (name, value) SELECT 'MaxFileSize', convert_to('0', 'UTF8') "
                                "WHERE NOT EXISTS (SELECT 1 FROM options WHERE name = 'MaxFileSize')"));
    // Sets the fields that choosing a file would set, so no dialog is needed. The local path is
    // the source, the name is the target and the flag tells the save to act.
    f->ScanLocalFile = local;
    f->ScanFileName = QStringLiteral("новый.pdf");
    f->ScanChanged = true;
    f->MarkChanged();
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        f->SaveAndWorkButton->click();
        EXPECT_TRUE(texts(boxes).contains(QStringLiteral("Невозможно загрузить файл, файл слишком велик")));
        // The refused upload ends in exactly one recorded dialog besides the message box.
        EXPECT_EQ(m_dialogs.calls().size(), 1);
    }
    // The old scan is still there after the failure. Removing it first would have left the
    // programme with no scan at all.
    EXPECT_EQ(listing(), QStringList{QStringLiteral("старый.pdf")});
    db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));

    // The same choice is made again, now without the size limit.
    f->ScanLocalFile = local;
    f->ScanFileName = QStringLiteral("новый.pdf");
    f->ScanChanged = true;
    f->MarkChanged();
    f->SaveAndWorkButton->click();
    // After a successful upload only the new file remains, so the old one was removed as the
    // second step.
    EXPECT_EQ(listing(), QStringList{QStringLiteral("новый.pdf")});
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("новый.pdf"));
    // Empties the folder, since the stored file is not covered by the clean-up of the database
    // rows.
    c->RemoveFile(QStringLiteral("curriculum-course\\1651\\scan\\новый.pdf"));
}

// Choosing and clearing the scan change only the form; the save writes the
// store, also for a new scan with the stored one's name.
TEST_F(CurriculumCourseEdit, TheScanButtonsChangeTheFormAndTheSaveTheStore)
{
    TqdmConnection *c = dm().qdmConnection();
    const QString folder = QStringLiteral("curriculum-course\\1650\\scan\\");
    QTemporaryDir dir;
    // Creates a file with the given text and returns its path. The QFile closes when the lambda
    // ends, so the text is on disk before anyone reads it.
    const auto write = [&](const QString &Name, const QByteArray &Text) {
        const QString path = dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    };
    // Gives "name=content" for each stored file. The names alone would not do, as the new scan is
    // to replace one with the same name.
    const auto stored = [&] {
        TStringList l;
        c->GetDirectoryListing(folder, l);
        QStringList r;
        for (int i = 0; i < l.Count(); ++i) {
            const QString local = dir.filePath(QStringLiteral("копия"));
            dm().DownloadFile(folder + l.Strings(i), local);
            QFile file(local);
            r << l.Strings(i) + u'=' + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        }
        return r;
    };
    int dialogs = 0;
    QString chosen;
    // Both variables are captured by reference: the counter shows whether a dialog was wanted, and
    // changing the chosen path steers the next one.
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++dialogs;
        return chosen;
    });
    // Restores the real dialog even when an assertion leaves the case early. Being declared last,
    // it runs before the captured variables are destroyed.
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });

    // A programme never saved: nothing, not even the dialog.
    TxpCurriculumCourseEditForm *fresh = open(0);
    ASSERT_TRUE(fresh);
    // The slot is called directly, since the button is disabled for a new programme. The slot has
    // to hold the rule by itself.
    fresh->sbScanUploadClick();
    EXPECT_EQ(dialogs, 0);

    // No scan: clearing asks nothing. (The other scan tests use programme
    // 1651, whose folder they fill.)
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cxScan->text().isEmpty());
    {
        BoxAnswers boxes;
        f->sbScanDeleteClick();
    }
    EXPECT_FALSE(f->ScanChanged);

    c->UploadFile(write(QStringLiteral("подпись.pdf"), "старая"), folder + QStringLiteral("подпись.pdf"), false, nullptr);
    // Reads the folder again, so the file uploaded behind the form's back becomes its current
    // scan.
    f->LoadData();
    ASSERT_EQ(f->cxScan->text(), QStringLiteral("подпись.pdf"));
    // A second directory lets the new file have the same name as the stored one but other content.
    QTemporaryDir other;
    chosen = other.filePath(QStringLiteral("подпись.pdf"));
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("новая");
    }
    {
        BoxAnswers boxes;
        // Refusing the replacement leaves the form as it was, without a pending change.
        boxes.press(QStringLiteral("Нет"));
        f->sbScanUploadClick();
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Заменить файл на сервере?")});
    }
    EXPECT_FALSE(f->ScanChanged);
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Да"));
        f->sbScanUploadClick();
    }
    EXPECT_TRUE(f->ScanChanged);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("подпись.pdf"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("подпись.pdf=старая")}) << "sent by the save only";
    {
        // While a change is pending, the name shown in the form may not be the file on the server,
        // so the download is refused until the save.
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        f->sbScanDownloadClick();
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Для скачивания файла с сервера сохраните изменения")});
    }
    f->SaveAndWorkButton->click();
    EXPECT_FALSE(f->ScanChanged);
    // With equal names, removing the old scan after sending the new one would delete the file just
    // sent. The content "новая" proves that it survived.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("подпись.pdf=новая")});

    // A file the size check refuses changes nothing.
    db().errorOf(QStringLiteral("INSERT INTO options (name, value) SELECT 'MaxFileSize', convert_to('0', 'UTF8') "
                                "WHERE NOT EXISTS (SELECT 1 FROM options WHERE name = 'MaxFileSize')"));
    chosen = write(QStringLiteral("большая.pdf"), "большая");
    {
        BoxAnswers boxes;
        // Two boxes are expected: the replacement question, then the refusal because of the size.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Ок"));
        f->sbScanUploadClick();
        EXPECT_EQ(texts(boxes).value(1), QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
    }
    db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));
    // The refusal comes at the choice itself, so neither the flag nor the shown name may change.
    EXPECT_FALSE(f->ScanChanged);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("подпись.pdf"));

    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Да"));
        f->sbScanDeleteClick();
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Удалить файл с сервера?")});
    }
    // A set flag together with an empty name stands for a removal that the next save carries out.
    EXPECT_TRUE(f->ScanChanged);
    EXPECT_TRUE(f->cxScan->text().isEmpty());
    // Until that save the server still has its one file.
    EXPECT_EQ(stored().size(), 1);
    f->SaveAndWorkButton->click();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(CurriculumCourseEdit, AFurtherCurriculumThatNoLongerMatchesIsFilledRed)
{
    TxpCurriculumCourseEditForm *f = open(1651);
    ASSERT_TRUE(f);
    // The list is filled by hand, so the painting depends only on the sign of the key.
    f->ExtraPrograms->clear();
    for (int key : {16041, -16042}) {
        auto *item = new QListWidgetItem(QString::number(key), f->ExtraPrograms);
        item->setData(Qt::UserRole, key);
    }
    // A positive key is not painted, a negative one is filled red, and index 2 lies past the two
    // items and must be refused without painting.
    const struct
    {
        int Index;
        bool Painted;
        QColor Fill;
    } cases[] = {{0, false, Qt::white}, {1, true, QColor(255, 204, 204)}, {2, false, Qt::white}};
    for (const auto &c : cases) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_EQ(f->ExtraProgramsDrawItem(&painter, image.rect(), c.Index), c.Painted) << c.Index;
        // Painting has to end before the image is read.
        painter.end();
        // One pixel from the middle is enough, because the fill covers the whole rectangle.
        EXPECT_EQ(image.pixelColor(4, 4), c.Fill) << c.Index;
    }
}

TEST_F(CurriculumCourseEdit, TheKitDescriptionIsShownAndSavedOnlyWithAKit)
{
    // The kit is found by curriculum and discipline: 1601 and 1611 are the pair of programme 1650.
    db().errorOf(QStringLiteral("INSERT INTO umk (id, idcurriculum, cid, desc_program) VALUES (1671, 1601, 1611, 'Старое описание')"));
    // Runs at the end of the case even after a failed assertion, so 1650 does not keep a kit in
    // other cases.
    const auto cleanup = qScopeGuard([] { db().errorOf(QStringLiteral("DELETE FROM umk WHERE id = 1671")); });
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->UMKPage);
    EXPECT_EQ(f->edtUMK->toPlainText(), QStringLiteral("Старое описание"));
    EXPECT_TRUE(f->edtUMK->isEnabled());
    // Filling the memo while loading must not look like an edit.
    EXPECT_FALSE(f->IsControlChanged(f->edtUMK));
    // Typing marks nothing until the editing ends, which saving does first.
    f->edtUMK->selectAll();
    // The text holds a quote, comment dashes and a backslash, so it returns unchanged only if it
    // is passed to the database correctly.
    f->edtUMK->insertPlainText(QStringLiteral("Курс д'Артаньяна; -- и \\ всё"));
    EXPECT_FALSE(f->IsControlChanged(f->edtUMK));
    f->SaveAndWorkButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT desc_program FROM umk WHERE id = 1671")), QStringLiteral("Курс д'Артаньяна; -- и \\ всё"));
    // Leaving the memo ends its editing; leaving it unchanged marks nothing.
    f->PageControl1->setCurrentWidget(f->UMKPage);
    // The event is sent straight to the memo, so the case does not depend on the window really
    // having the focus.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(f->edtUMK, &leave);
    EXPECT_FALSE(f->IsControlChanged(f->edtUMK));
    f->edtUMK->insertPlainText(QStringLiteral("!"));
    QCoreApplication::sendEvent(f->edtUMK, &leave);
    EXPECT_TRUE(f->IsControlChanged(f->edtUMK));

    // No kit of the programme's curriculum and discipline.
    TxpCurriculumCourseEditForm *g = open(1651);
    ASSERT_TRUE(g);
    g->PageControl1->setCurrentWidget(g->UMKPage);
    // The memo shows a notice in place of a description and is disabled.
    EXPECT_EQ(g->edtUMK->toPlainText(), QStringLiteral("Нет ЭУМК для дисциплины"));
    EXPECT_FALSE(g->edtUMK->isEnabled());
    // A forced mark stands for a save that reaches this page anyway. The saver must clear the mark
    // but write nothing, or the notice would end up as a description.
    g->MarkControlChanged(g->edtUMK);
    g->SaveUmkDescription();
    EXPECT_FALSE(g->IsControlChanged(g->edtUMK));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk WHERE desc_program LIKE 'Нет ЭУМК%'")), QStringLiteral("0"));
}

// The literature lists of programme 1650: three main books, two sites; one
// main book is named by a lesson plan's literature list.
TEST_F(CurriculumCourseEdit, LiteratureListsLoadByPartMoveAndStoreTheOrderShown)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO umk (id, idcurriculum, cid) VALUES (1672, 1601, 1611); "
        "INSERT INTO umk_links (id, umk, umk_subtype, description, razdel, link_type, sorting) VALUES "
        "(16801, 1672, 1, 'Основы радиосвязи', 'Раздел 1', 3, 2), (16802, 1672, 1, 'Антенны и фидеры', 'Раздел 1', 3, NULL), "
        "(16803, 1672, 1, 'Распространение радиоволн', 'Раздел 2', 3, 1), (16804, 1672, 5, 'Портал связи', '', 0, 1), "
        "(16805, 1672, 5, 'Библиотека', '', 0, 2); "
        "INSERT INTO curriculum_course_books (id, id_curriculum_course, bookid, part, num) VALUES "
        "(16901, 1650, 16801, 1, 2), (16902, 1650, 16802, 1, 1), (16903, 1650, 16803, 1, 3), "
        "(16904, 1650, 16804, 4, 1), (16905, 1650, 16805, 4, 2); "
        "INSERT INTO ppz_literature (id, title, id_umk_links, is_deleted) VALUES (16951, 'Антенны', 16802, 0), "
        "(16952, 'Распространение', 16803, 1);")).isEmpty());
    // The rows are deleted by programme and not by key, since saving may insert rows with new
    // keys. The books go before the links they refer to.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM curriculum_course_books WHERE id_curriculum_course = 1650; "
                                    "DELETE FROM ppz_literature WHERE id IN (16951, 16952); DELETE FROM umk_links WHERE umk = 1672; "
                                    "DELETE FROM umk WHERE id = 1672"));
    });
    TxpCurriculumCourseEditForm *f = open(1650);
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->BooksPage);
    // Gives "shown number, book key, sort value" for each row, for example "1 16802 0". The place
    // of the sort column depends on the grid, so the form is asked for it.
    const auto grid = [f](TcxTreeList *Grid) {
        QStringList l;
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = Grid->Root()->getItem(i);
            l << QStringLiteral("%1 %2 %3").arg(n->getValue(1).toString(), n->getValue(4).toString(),
                                               n->getValue(f->BookSortColumn(Grid)).toString());
        }
        return l;
    };
    const auto list = [](QListWidget *List) {
        QStringList l;
        for (int i = 0; i < List->count(); ++i)
            l << List->item(i)->text() + u'|' + List->item(i)->data(Qt::UserRole).toString();
        return l;
    };
    // The rows follow the stored number: 16802 has number 1 and leads, although its sort value is
    // null and shown as 0.
    EXPECT_EQ(grid(f->BookGrid), QStringList({"1 16802 0", "2 16801 2", "3 16803 1"}));
    EXPECT_EQ(f->ExtraBooks->Root()->GetCount(), 0);
    EXPECT_EQ(list(f->Sites), QStringList({"1 Портал связи|16804", "2 Библиотека|16805"}));

    // The first item up and the last one down do nothing.
    const struct
    {
        // Tag 1 moves up and tag 2 moves down. Row 0 cannot go up, and row 1 is the last of two.
        int Row, Tag;
    } still[] = {{0, 1}, {1, 2}};
    for (const auto &c : still) {
        f->Sites->setCurrentRow(c.Row);
        f->btnOrderClick(f->Sites, c.Tag);
        EXPECT_FALSE(f->IsControlChanged(f->Sites)) << c.Row;
    }
    // Finds the button by name and clicks it, which also checks that it is tied to the list of
    // sites.
    auto *up = f->findChild<QPushButton *>(QStringLiteral("btnOrderUp3"));
    ASSERT_TRUE(up);
    up->click();
    // The text moves with its item, old number included. The position decides what is stored, so
    // 16805 is later saved with number 1.
    EXPECT_EQ(list(f->Sites), QStringList({"2 Библиотека|16805", "1 Портал связи|16804"}));
    EXPECT_EQ(f->Sites->currentRow(), 0);
    EXPECT_TRUE(f->IsControlChanged(f->Sites));

    // A book a lesson plan names stays; a deleted plan row does not count.
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(0));
    {
        BoxAnswers boxes;
        boxes.press(QStringLiteral("Ок"));
        // Book 16802 is named by plan row 16951, which is not deleted, so the book stays and a box
        // explains why.
        f->DeleteBook1Click();
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral(
                                    "Запись нельзя удалить, т.к. она используется в списках литературы \r\nплана проведения занятий.")});
    }
    EXPECT_EQ(f->BookGrid->Root()->GetCount(), 3);
    EXPECT_FALSE(f->IsControlChanged(f->BookGrid));
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(2));
    // Book 16803 is named only by a plan row marked as deleted, so it is removed without a box.
    f->DeleteBook1Click();
    // Removing a row rewrites the sort values from the positions: 0 and 2 become 1 and 2.
    EXPECT_EQ(grid(f->BookGrid), QStringList({"1 16802 1", "2 16801 2"}));
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(1));
    f->btnOrderClick(f->BookGrid, 1);
    // In a grid the shown number belongs to the position, unlike in the list of sites, so the
    // moved book 16801 now has number 1.
    EXPECT_EQ(grid(f->BookGrid), QStringList({"1 16801 1", "2 16802 2"}));
    EXPECT_TRUE(f->IsControlChanged(f->BookGrid));

    f->SaveAndWorkButton->click();
    const QString stored = QStringLiteral(
        "SELECT string_agg(concat_ws(':', part, num, bookid), ',' ORDER BY part, num) FROM curriculum_course_books "
        "WHERE id_curriculum_course = 1650");
    // Part 1 has the two remaining books in their new order, and part 4 has the sites as moved.
    EXPECT_EQ(scalar(stored), QStringLiteral("1:1:16801,1:2:16802,4:1:16805,4:2:16804"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM curriculum_course_books WHERE bookid = 16801 AND part = 1")),
              QStringLiteral("16901")) << "a stored row keeps its key";

    // Rows all added since loading: every stored row of the part goes, the
    // rows come in numbered as shown.
    f->PageControl1->setCurrentWidget(f->BooksPage);
    // Column 0 holds the key of the stored row; without it a row counts as newly added.
    for (int i = 0; i < f->BookGrid->Root()->GetCount(); ++i)
        f->BookGrid->Root()->getItem(i)->setValue(0, QVariant());
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(0));
    f->btnOrderClick(f->BookGrid, 2);
    f->SaveBooks(f->BookGrid);
    // The sites keep their rows, as saving one grid touches only its own part.
    EXPECT_EQ(scalar(stored), QStringLiteral("1:1:16802,1:2:16801,4:1:16805,4:2:16804"));
    // The old keys are gone, so the rows were inserted anew and not updated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum_course_books WHERE id IN (16901, 16902)")), QStringLiteral("0"));
    EXPECT_FALSE(f->IsControlChanged(f->BookGrid));
}

// The run command's database: a stored programme opens on a filled main page.
TEST_F(CurriculumCourseEdit, TheDemoProgrammesFillTheMainPage)
{
    // The rows a case wrote are put back after it: a repeated run loads them again.
    if (scalar(QStringLiteral("SELECT count(*) FROM curriculum_course WHERE title = 'История России'")) == QStringLiteral("0")) {
        // Loads the demo rows only when the title looked up above is missing, so an earlier load
        // is not repeated.
        const QString error = db().loadDemo();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    TxpCurriculumCourseEditForm *f = open(2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditTitle->text(), QStringLiteral("История России"));
    EXPECT_FALSE(f->Table->FieldByName(QStringLiteral("author"))->IsNull());
    // Only the beginning is compared, which leaves the time of the change open.
    EXPECT_TRUE(f->WhoChangeLabel->text().startsWith(QStringLiteral("Изменил: Ершова Галина Павловна ")));
    EXPECT_GE(f->ExtraPrograms->count(), 1);
    // Lists the statuses of the demo programmes up to key 6 in key order; programme 2, opened
    // above, is a project with status 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(status::text, ',' ORDER BY id_curriculum_course) FROM curriculum_course "
                                    "WHERE id_curriculum_course <= 6")),
              QStringLiteral("2,1,3,1,2,1"));
}

} // namespace
