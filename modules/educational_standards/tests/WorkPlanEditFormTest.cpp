// The generalised discipline's record form: its defaults, cathedras,
// disciplines, entrance exams and the refusals of its save.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "TypeText.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpWorkPlanEditFormUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Three cathedras (one closed, linked to 14601), disciplines of 14601 (one
// still in work) and free ones with their cathedras, an exam row of 14601.
const char *const kWorkPlanSql = R"SQL(
INSERT INTO cathedras (idcathedra, cathedra, state) VALUES
  (14601, 'Кафедра тактики', 'Действующая'), (14602, 'Кафедра связи', 'Действующая'), (14603, 'Кафедра старая', 'Закрыта');
INSERT INTO education_profiles (pid, nr, name) VALUES (14601, '1', 'Командный');
INSERT INTO meta_course (id, name, shortname, code, status, InEntranceExamUse, reportname) VALUES
  (14601, 'Тактика', 'Такт.', 'Т', 0, 1, 'Тактика'), (14602, 'Связь', 'Св.', 'С', 0, 0, 'Связь');
INSERT INTO l_mcourse_cathedra (id, meta_course, idcathedra) VALUES (14601, 14601, 14603);
INSERT INTO courses (cid, title, course_index, meta_course, status) VALUES
  (14601, 'Тактика взвода', 'Б1.01', 14601, 1), (14602, 'Тактика роты', 'Б1.02', 14601, 2),
  (14603, 'Связь в бою', 'Б1.03', 0, 1), (14604, 'Радиостанции', 'Б1.04', NULL, 1), (14605, 'Чужая', 'Б1.05', 14602, 1);
INSERT INTO course2cathedra (cid, cathedraid) VALUES (14603, 14602), (14603, 14603), (14604, 14602);
INSERT INTO school_year (xp_key, name, begdate) VALUES (14601, '2025/2026', '2025-09-01');
INSERT INTO StudyYears (syid, name, school_year) VALUES (14601, 'Набор 2025', 14601);
INSERT INTO militaryprofession (mpid, shortname, name) VALUES (14601, 'РЭС', 'Инженер РЭС');
INSERT INTO l_metacourse_exam (id, meta_course, study_year, mil_prof) VALUES (14601, 14601, 14601, 14601);
)SQL";

} // namespace

// Every test works on real forms made through the edit form registry: it drives their widgets,
// saves, and then reads the tables back with SQL. The seed rows go in once for the suite, while
// the module registry and the access service are set up for each test.
class WorkPlanEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, because db() is used right after it. A seed that
        // fails stops here with the database's own message instead of showing up later as odd test
        // results.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kWorkPlanSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Cleared before the module registers itself and again in TearDown, so that forms
        // registered by one test do not carry over into the next.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // A form may already have deleted itself after a save, and its QPointer then reads as
        // null. The others are closed without the question about unsaved changes, which would
        // otherwise open a modal box with nobody to answer it.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // No event loop runs here, so deletions posted with deleteLater are carried out by hand.
        // This happens while the access service is still set, because a form being destroyed may
        // still ask for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    TxpWorkPlanEditForm *open(qint32 Id)
    {
        // An Id of 0 opens a new record, any other Id the stored one. The check below is an EXPECT
        // with a return, because a fatal assertion cannot be used in a function that returns a
        // value.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("meta_course"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpWorkPlanEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // The reference moves into the fixture and keeps the form alive for the rest of the test;
        // f was taken from it before and stays valid.
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // name:checked:active of the cathedra lines.
    static QStringList cathedras(TxpWorkPlanEditForm *f)
    {
        // A line such as "Кафедра старая:1:0" is a checked cathedra that is no longer active. The
        // order is that of the grid, which the tests rely on when they look at the first line.
        QStringList r;
        for (PVirtualNode n = f->cathedraGrid->GetFirst(); n; n = f->cathedraGrid->GetNext(n)) {
            auto *line = TVirtualStringTree::GetNodeData<TxpWorkPlanEditForm::TCathedraLine>(n);
            r << QStringLiteral("%1:%2:%3").arg(line->Name).arg(f->cathedraGrid->Checked(n) ? 1 : 0).arg(line->Active ? 1 : 0);
        }
        return r;
    }
    static PVirtualNode cathedraNode(TxpWorkPlanEditForm *f, const QString &Name)
    {
        // Gives null when no line has the name, so callers pass only names they expect in the
        // grid.
        for (PVirtualNode n = f->cathedraGrid->GetFirst(); n; n = f->cathedraGrid->GetNext(n))
            if (TVirtualStringTree::GetNodeData<TxpWorkPlanEditForm::TCathedraLine>(n)->Name == Name)
                return n;
        return nullptr;
    }
    static QStringList courses(TxpWorkPlanEditForm *f)
    {
        QStringList r;
        for (int i = 0; i < f->lvCourses->topLevelItemCount(); ++i)
            r << f->lvCourses->topLevelItem(i)->text(0) + u'|' + f->lvCourses->topLevelItem(i)->text(1);
        return r;
    }
    // Presses "Сохранить"; the boxes on the way answered with Presses.
    QStringList save(TxpWorkPlanEditForm *f, const QStringList &Presses, const std::function<void(QWidget *)> &First = nullptr)
    {
        // SaveButtonClick does not return while a modal box is open, so every answer has to be
        // queued before the call. First, when given, handles the first window and Presses handle
        // the ones after it, in order.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        if (First)
            driver.then(First);
        for (const QString &p : Presses)
            driver.press(p);
        f->SaveButtonClick();
        // Steps left over mean that an expected box never came up.
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        // The TxpFindIndicatorForm window is left out of the result, so a save that raised no
        // other box gives an empty list. A box is given as title and text, for instance "Внимание:
        // Укажите название.".
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                texts << s.title + QStringLiteral(": ") + s.text;
        return texts;
    }
    QString linked(qint32 Meta)
    {
        // string_agg gives null when there are no rows, which coalesce turns into an empty text.
        // The ordering makes the result comparable, for instance "14601,14602".
        return scalar(QStringLiteral("select coalesce(string_agg(idcathedra::text, ',' order by idcathedra), '') from "
                                     "l_mcourse_cathedra where meta_course = %1")
                          .arg(Meta));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    // QPointer, because a form can go away during the test while its entry stays in the list.
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(WorkPlanEditForm, ANewRecordListsTheActiveCathedrasAndStoresTheCheckedOnes)
{
    TxpWorkPlanEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действует"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("InEntranceExamUse"))->AsString(), QStringLiteral("0"));
    // The disciplines and exams pages stay hidden for a record that is not stored yet; the test of
    // a stored record expects both to show.
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsUMK)));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsExams)));
    const QStringList all = cathedras(f);
    EXPECT_TRUE(all.contains(QStringLiteral("Кафедра тактики:0:1")));
    EXPECT_TRUE(all.contains(QStringLiteral("Кафедра связи:0:1")));
    EXPECT_FALSE(all.contains(QStringLiteral("Кафедра старая:0:0")));
    // Both lines start unchecked, as the list above shows, so one toggle checks each of them.
    f->cathedraGrid->ToggleCheck(cathedraNode(f, QStringLiteral("Кафедра тактики")));
    f->cathedraGrid->ToggleCheck(cathedraNode(f, QStringLiteral("Кафедра связи")));
    // The sort key takes digits only.
    QTest::keyClicks(f->edtSort, QStringLiteral("1a2-"));
    // The text went in as key presses, because setText would raise no key events; the letter and
    // the dash are dropped and "1a2-" leaves "12".
    EXPECT_EQ(f->edtSort->text(), QStringLiteral("12"));
    f->edtName->setText(QStringLiteral("Огневая подготовка"));
    // No presses are queued, so an empty list means the save went through without a question or a
    // refusal.
    EXPECT_EQ(save(f, {}), QStringList());
    const QString id = scalar(QStringLiteral("select id from meta_course where name = 'Огневая подготовка'"));
    ASSERT_FALSE(id.isEmpty());
    // The empty report name takes the name.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', reportname, status, InEntranceExamUse) from meta_course where id = ") + id),
              QStringLiteral("Огневая подготовка|0|0"));
    EXPECT_EQ(linked(id.toInt()), QStringLiteral("14601,14602"));
}

// The record and its cathedras are one save: a refused cathedra link leaves
// no record, the form new and unsaved with its input, and the next save
// stores the record once with its cathedras.
TEST_F(WorkPlanEditForm, ARefusedCathedraLinkLeavesNoRecordAndTheNextSaveStoresBoth)
{
    TxpWorkPlanEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->cathedraGrid->ToggleCheck(cathedraNode(f, QStringLiteral("Кафедра связи")));
    f->edtName->setFocus();
    // Typed into the focused editor like a user's input, since the test later checks that the form
    // still counts as modified and still holds this text.
    xp::testing::typeText(f->edtName, QStringLiteral("Огневая подготовка"));
    const QString stored = QStringLiteral("select count(*) from meta_course where name = 'Огневая подготовка'");
    {
        // The trigger refuses inserts into the link table only, so the record itself could be
        // stored if the two were separate saves. It lasts for this block, which lets the second
        // save below succeed.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("l_mcourse_cathedra"), QStringLiteral("INSERT"),
                                            QStringLiteral("связь отклонена"));
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    EXPECT_FALSE(f->LastSaveOK);
    // Checked with ASSERT because last() on an empty list is undefined.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("связь отклонена")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(scalar(stored), QStringLiteral("0"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    // The form has to stay new: if it took over the key of the insert that was rolled back, the
    // next save would update a row that does not exist.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_EQ(f->edtName->text(), QStringLiteral("Огневая подготовка"));

    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    EXPECT_TRUE(f->LastSaveOK);
    // Exactly one row shows that the second save inserted the record and that the first left
    // nothing behind.
    EXPECT_EQ(scalar(stored), QStringLiteral("1"));
    const QString id = scalar(QStringLiteral("select id from meta_course where name = 'Огневая подготовка'"));
    EXPECT_EQ(linked(id.toInt()), QStringLiteral("14602"));
}

TEST_F(WorkPlanEditForm, AStoredRecordShowsItsExamsCathedrasAndDisciplines)
{
    TxpWorkPlanEditForm *f = open(14601);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsExams)));
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsUMK)));
    // The linked (closed) cathedra first, in grey.
    const QStringList lines = cathedras(f);
    // first() and GetFirst() below need at least one line.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Кафедра старая:1:0"));
    EXPECT_EQ(f->cathedraGrid->GetFirst()->foreground(0).color(), QColor(Qt::gray));
    EXPECT_EQ(courses(f), (QStringList{QStringLiteral("Б1.01|Тактика взвода"), QStringLiteral("Б1.02|Тактика роты")}));
    ASSERT_TRUE(f->gdExams->GetFirstNode());
    EXPECT_EQ(f->gdExams->GetFirstNode()->getValue(f->ExamYearColumn->ItemIndex()).toString(), QStringLiteral("Набор 2025"));
    EXPECT_EQ(f->gdExams->GetFirstNode()->getValue(f->ExamMilitaryColumn->ItemIndex()).toString(), QStringLiteral("РЭС"));
    // Exam rows need a year and a specialty; the same pair may come twice.
    EXPECT_EQ(save(f, {}).size(), 0);
    // The form is opened anew after each save, so what follows works on the record as it was
    // stored.
    f = open(14601);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->btnAddExamClick();
        // The year is asked for before the specialty: with neither chosen only the first box
        // appears, and with the year chosen the second one does.
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Выберите год набора"));
    }
    SelectComboByKey(f->cbExamYear, 14601);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f->btnAddExamClick();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Выберите военную специальность"));
    }
    SelectComboByKey(f->cbExamMilitary, 14601);
    // Two presses with the same choice add the same pair twice. With the seeded row this makes the
    // three rows counted after the save.
    f->btnAddExamClick();
    f->btnAddExamClick();
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_metacourse_exam where meta_course = 14601")), QStringLiteral("3"));
    // Unchecked, every exam row goes.
    f = open(14601);
    ASSERT_TRUE(f);
    // Clearing the box hides the exams page at once, but the rows leave the table only with the
    // save.
    f->InEntranceExamUse->setChecked(false);
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsExams)));
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_metacourse_exam where meta_course = 14601")), QStringLiteral("0"));
}

TEST_F(WorkPlanEditForm, AddedDisciplinesAreAttachedWithTheirCathedrasAndRemovedOnesDetached)
{
    TxpWorkPlanEditForm *f = open(14601);
    ASSERT_TRUE(f);
    // The closed cathedra unchecked on this save; the added discipline teaches
    // there, so its link comes back.
    f->cathedraGrid->ToggleCheck(cathedraNode(f, QStringLiteral("Кафедра старая")));
    QStringList offered;
    {
        // The picker is modal, so its handling is queued before AddCrsButtonClick and runs while
        // that call is still waiting.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->value(r, 0).toString();
            // The picker returns the row the data source stands on, so the row is located before
            // the choice is confirmed.
            picker->DataSource()->LocateID(14603);
            picker->SelectButtonClick();
        });
        f->AddCrsButtonClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    offered.sort();
    // Free disciplines only: not those of this or another record.
    EXPECT_TRUE(offered.contains(QStringLiteral("14603")));
    // Free covers both forms seeded above: 14603 has a meta_course of 0 and 14604 has null.
    EXPECT_TRUE(offered.contains(QStringLiteral("14604")));
    EXPECT_FALSE(offered.contains(QStringLiteral("14601")));
    EXPECT_FALSE(offered.contains(QStringLiteral("14605")));
    EXPECT_EQ(courses(f).last(), QStringLiteral("Б1.03|Связь в бою"));
    // Removing "Тактика взвода" from the list.
    f->lvCourses->setCurrentItem(f->lvCourses->topLevelItem(0));
    f->DelCrsButtonClick();
    EXPECT_EQ(save(f, {}), QStringList());
    // Null is shown as -1 to tell it from 0. The removed 14601 is detached with 0, the added 14603
    // now belongs to the record, and the untouched 14604 keeps its null.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(cid, ':', coalesce(meta_course, -1)), ',' order by cid) from courses "
                                    "where cid between 14601 and 14605")),
              QStringLiteral("14601:0,14602:14601,14603:14601,14604:-1,14605:14602"));
    // Discipline 14603 is taught at 14602 and 14603, and both links come with it, the second
    // although its line was unchecked before the save.
    EXPECT_EQ(linked(14601), QStringLiteral("14602,14603"));
}

TEST_F(WorkPlanEditForm, ANamelessOrArchivedRecordWithDisciplinesInWorkIsRefused)
{
    TxpWorkPlanEditForm *f = open(14601);
    ASSERT_TRUE(f);
    // Spaces alone count as no name.
    f->edtName->setText(QStringLiteral("  "));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Внимание: Укажите название.")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    f->edtName->setText(QStringLiteral("Тактика"));
    f->cbStatus->setCurrentIndex(1);
    QString caption;
    QStringList listed;
    // The picker that lists the obstacles is closed rather than answered, and its title and keys
    // are noted on the way.
    const QStringList shown = save(f, {}, [&](QWidget *w) {
        caption = w->windowTitle();
        if (auto *picker = qobject_cast<TxpLookupForm *>(w)) {
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                listed << t->value(r, 0).toString();
        }
        w->close();
    });
    EXPECT_EQ(caption, QStringLiteral("Невозможно перевести дисциплину в архив, т.к. имеются действующие дисциплины РПД"));
    // Discipline 14602 also belongs to the record, but its status is 2, so only 14601 stands in
    // the way.
    EXPECT_EQ(listed, QStringList{QStringLiteral("14601")});
    EXPECT_EQ(scalar(QStringLiteral("select status from meta_course where id = 14601")), QStringLiteral("0"));
    // With no discipline in work the archive is stored.
    TxpWorkPlanEditForm *g = open(14602);
    ASSERT_TRUE(g);
    g->cbStatus->setCurrentIndex(1);
    // The status changes after the form was opened, so the save passes only if it looks at the
    // stored disciplines and not at what was loaded.
    db().errorOf(QStringLiteral("UPDATE courses SET status = 2 WHERE cid = 14605"));
    EXPECT_EQ(save(g, {}), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select status from meta_course where id = 14602")), QStringLiteral("1"));
}
