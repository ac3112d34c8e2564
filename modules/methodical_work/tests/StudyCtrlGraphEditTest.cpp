// The lesson inspection record on the demo plan: the lesson's labels, the
// inspector list and its change text, cancellation, rights, and the save
// with the lesson's journal row of that week and teacher.
#include "ModuleTest.h"
#include "StudyCtrlGraphFixture.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpStudyCtrlGraphEditFormUnit.h"
#include "xpStudyCtrlGraphLookFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace ctrl_graph_edit {

const QString Plan = QStringLiteral("План контроля учебных занятий");
const QString Admin = QStringLiteral("План контроля учебных занятий. Администратор");

class StudyCtrlGraphEditTest : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
        m_savedMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 1;
        // The demo rows as the suite loaded them.
        ASSERT_EQ(db().errorOf(QStringLiteral(
                      "DELETE FROM journal_monitoring WHERE jmid > 100; "
                      "UPDATE journal_monitoring SET execmid = v.e, execmid_change_reason = NULL FROM (VALUES (1, 2), "
                      "(3, 1), (5, 1)) v(k, e) WHERE jmid = v.k; "
                      "UPDATE f_stdyctrlgraph SET f_people_ctrl = v.c, stat = v.s, canceled = v.cn, cancel_reason = v.r, "
                      "new_control = v.n, change_reason = NULL, lesson_type = v.lt FROM (VALUES (2, 3, 1, 0, NULL, NULL, 1), "
                      "(3, 1, 0, 0, NULL, NULL, 0), (4, 10, NULL, 0, NULL, NULL, NULL), "
                      "(5, 10, 0, 1, 'Преподаватель убыл в командировку', 6, 2)) v(k, c, s, cn, r, n, lt) "
                      "WHERE f_stdyctrlgraph = v.k")),
                  QString());
    }
    void TearDown() override
    {
        m_ref.reset();
        EditFormRegistry().Clear();
        xpApp().GetUserInfo()->Mid = m_savedMid;
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Opens the record; with Boxes one box is expected and answered with
    // "Ок", without them any box fails the test.
    TxpStudyCtrlGraphEditForm *open(qint32 Id, const QString &Param = QString(), QStringList *Boxes = nullptr)
    {
        m_ref.reset();
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        if (Boxes)
            driver.press(QStringLiteral("Ок"));
        m_ref = CreateEditForm(QStringLiteral("f_stdyctrlgraph"), QStringLiteral("f_stdyctrlgraph"), nullptr, Param, Id);
        auto *f = qobject_cast<TxpStudyCtrlGraphEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        if (Boxes)
            *Boxes = texts(driver);
        return f;
    }
    // Saves, a box answered when one is expected; the texts of the boxes met.
    static QStringList save(TxpStudyCtrlGraphEditForm *F, bool Box = false)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        if (Box)
            driver.press(QStringLiteral("Ок"));
        F->SaveButtonClick();
        return texts(driver);
    }
    // The boxes met, without the busy window.
    static QStringList texts(const xp::testing::ModalDriver &Driver)
    {
        QStringList out;
        for (const auto &seen : Driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        return out;
    }
    QString name(qint32 Mid)
    {
        return scalar(QStringLiteral("select xp_f_get_mid_fio(%1, 0)").arg(Mid));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    qint32 m_savedMid = 0;
};

TEST_F(StudyCtrlGraphEditTest, ShowsTheLessonOfTheTimetable)
{
    TxpStudyCtrlGraphEditForm *f = open(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Изменение"));
    const QString expected = scalar(QStringLiteral(
        "select concat_ws('|', to_char(g.\"date\", 'DD.MM.YYYY'), p.name, xp_f_get_mid_fio(2, 0), gh.name, c.title, "
        "ca.cathedra, s.lesson_num) from f_stdyctrlgraph g join qdm_schedule s on s.sheid = 9 join periods p on p.lid = "
        "s.period join courses c on c.cid = s.cid join cathedras ca on ca.idcathedra = s.idcathedra join school_year sy on "
        "g.\"date\" between sy.begdate and sy.enddate join group_history gh on gh.gid = 7 and gh.school_year = sy.xp_key "
        "where g.f_stdyctrlgraph = 3"));
    EXPECT_EQ(QStringList({f->lDate->text(), f->lPeriod->text(), f->lTeacher->text(), f->lGroupname->text(),
                           f->lCourse->text(), f->lCathedra->text(), f->lNumber->text()})
                  .join(u'|'),
              expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(f->SchoolYear, 3);
    EXPECT_EQ(f->cbAuditor->currentText(), name(1));
    EXPECT_EQ(f->OpeningAuditor, name(1));
    EXPECT_EQ(f->cbControlKind->currentText(), QStringLiteral("Методический контроль"));
    EXPECT_EQ(f->cbEventKind->currentText(), QStringLiteral("Открытое занятие"));
    // lesson_type 0 shows the "Нет" item.
    EXPECT_EQ(f->edtLessonType->currentText(), QStringLiteral("Нет"));
    EXPECT_FALSE(f->stat_cxCheckBox->isEnabled());
    EXPECT_FALSE(f->gbCancel->isEnabled());
    // Working staff only, the dismissed and archived are not offered.
    EXPECT_LT(f->cbAuditor->findText(name(13)), 0);
    EXPECT_GE(f->cbAuditor->findText(name(12)), 0);

    // Row 6 replaces row 5: its date in the replacement label; row 5 shows
    // the date of row 6 as the new inspection.
    f = open(6);
    ASSERT_TRUE(f);
    const QString date5 = scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where f_stdyctrlgraph = 5"));
    const QString date6 = scalar(QStringLiteral("select to_char(\"date\", 'DD.MM.YYYY') from f_stdyctrlgraph where f_stdyctrlgraph = 6"));
    EXPECT_EQ(f->lReplaceDate->text(), QStringLiteral("Замена контроля занятия от ") + date5);
    f = open(5);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lNewDate->text(), date6);
    EXPECT_TRUE(f->gbCancel->isEnabled());
    EXPECT_EQ(f->edtLessonType->currentText(), QStringLiteral("Открытое занятие"));
    EXPECT_EQ(ControlDateText(6), date6);
    EXPECT_EQ(ControlDateText(999), QString());

    // Row 1, the tactics lesson of group 121: its lesson from the timetable.
    f = open(1);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->lDate->text().isEmpty());
    EXPECT_FALSE(f->lPeriod->text().isEmpty());

    // A row with no period: no lesson in the timetable.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET f_periods = NULL WHERE f_stdyctrlgraph = 1")), QString());
    QStringList boxes;
    f = open(1, QString(), &boxes);
    ASSERT_TRUE(f);
    EXPECT_EQ(boxes, QStringList({QStringLiteral("Не найдена информация в расписании")}));
    EXPECT_EQ(f->lDate->text(), QString());
    EXPECT_EQ(f->SchoolYear, 0);
}

// The term week of record 3 bound as the weeks editor binds a year left
// without a variant (0): the lesson of the week's own variant is shown.
TEST_F(StudyCtrlGraphEditTest, TheLessonOfATermWeekBoundThrough0IsShown)
{
    const QString week = scalar(QStringLiteral(
        "select w.week_id from qdm_weeks w join f_stdyctrlgraph g on g.\"date\" between w.wstart_date and w.wend_date "
        "join term_weeks tw on tw.week_id = w.week_id and tw.sh_var_id = w.sh_var_id where g.f_stdyctrlgraph = 3"));
    ASSERT_FALSE(week.isEmpty());
    const xp::testing::SqlOnExit restore{db(), QStringLiteral("update term_weeks tw set sh_var_id = w.sh_var_id from qdm_weeks w "
                                                              "where w.week_id = tw.week_id and tw.week_id = %1")
                                                   .arg(week)};
    ASSERT_EQ(db().errorOf(QStringLiteral("update term_weeks set sh_var_id = 0 where week_id = %1").arg(week)), QString());
    // Any box, such as the one of a lesson not found, fails the open.
    TxpStudyCtrlGraphEditForm *f = open(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lCourse->text(), scalar(QStringLiteral("select c.title from qdm_schedule s join courses c on c.cid = s.cid "
                                                        "where s.sheid = 9")));
    EXPECT_FALSE(f->lCourse->text().isEmpty());
    EXPECT_EQ(f->SchoolYear, 3);
}

TEST_F(StudyCtrlGraphEditTest, InspectorStatesInTheCombo)
{
    // Done: the inspector is fixed.
    TxpStudyCtrlGraphEditForm *f = open(2);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->stat_cxCheckBox->isChecked());
    EXPECT_FALSE(f->cbAuditor->isEnabled());
    EXPECT_EQ(f->cbAuditor->toolTip(), QStringLiteral("Нельзя изменить проверяющего, так как контроль уже выполнен"));
    EXPECT_FALSE(f->cxChangeReason->isEnabled());

    // An inspector no longer working is shown by name; none, nothing chosen.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET f_people_ctrl = 13 WHERE f_stdyctrlgraph = 3")), QString());
    f = open(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbAuditor->currentText(), name(13));
    EXPECT_EQ(GetSelectedKey(f->cbAuditor, 0), 13);
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET f_people_ctrl = NULL WHERE f_stdyctrlgraph = 3")), QString());
    f = open(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbAuditor->currentIndex(), -1);
    EXPECT_LT(f->cbAuditor->findText(name(13)), 0);

    // A new record (no lesson to show): the current user inspects, kinds on
    // their first items.
    QStringList boxes;
    f = open(0, QString(), &boxes);
    EXPECT_EQ(boxes, QStringList({QStringLiteral("Не найдена информация в расписании")}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    EXPECT_EQ(GetSelectedKey(f->cbAuditor, 0), 1);
    EXPECT_EQ(f->edtLessonType->currentText(), QStringLiteral("Нет"));
    EXPECT_EQ(f->cbControlKind->currentIndex(), 0);
    EXPECT_EQ(f->cbEventKind->currentIndex(), 0);
}

TEST_F(StudyCtrlGraphEditTest, ChangingTheInspectorNeedsAReasonAndGoesIntoThatWeeksJournalRow)
{
    // Beside the lesson's journal row of this week and teacher (3): the same
    // lesson a week earlier, and this week for another teacher.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO journal_monitoring (jmid, f_sheid, f_week, controlled_mid, execmid) VALUES "
                  "(101, 9, 2, 2, 1), (102, 9, 3, 7, 1)")),
              QString());
    TxpStudyCtrlGraphEditForm *f = open(3);
    ASSERT_TRUE(f);
    const QString opening = name(1);
    const QString other = name(10);
    ASSERT_TRUE(SelectComboByKey(f->cbAuditor, 10));
    EXPECT_EQ(f->cxChangeReason->text(), QStringLiteral("Замена \"%1\" на \"%2\"").arg(opening, other));
    EXPECT_TRUE(f->Modified);
    // Back to the opening inspector: no reason, none needed.
    ASSERT_TRUE(SelectComboByKey(f->cbAuditor, 1));
    EXPECT_EQ(f->cxChangeReason->text(), QString());
    ASSERT_TRUE(SelectComboByKey(f->cbAuditor, 10));
    f->cxChangeReason->setText(QStringLiteral("  "));
    EXPECT_EQ(save(f, true), QStringList({QStringLiteral("Укажите причину замены контролирующего")}));
    EXPECT_EQ(scalar(QStringLiteral("select f_people_ctrl from f_stdyctrlgraph where f_stdyctrlgraph = 3")), QStringLiteral("1"));

    f->cxChangeReason->setText(QStringLiteral("Замена \"%1\" на \"%2\"").arg(opening, other));
    f->cbEventKind->setCurrentIndex(2);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', f_people_ctrl, change_reason, event_kind, control_kind, stat, "
                                    "lesson_type, coalesce(new_control::text, '-')) from f_stdyctrlgraph where "
                                    "f_stdyctrlgraph = 3")),
              QStringLiteral("10|Замена \"%1\" на \"%2\"|2|1|0|0|-").arg(opening, other));
    // Only the row of this week and teacher.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', jmid, execmid, coalesce(execmid_change_reason, '-')), "
                                    "',' order by jmid) from journal_monitoring where f_sheid = 9")),
              QStringLiteral("3:10:Замена \"%1\" на \"%2\",101:1:-,102:1:-").arg(opening, other));
}

TEST_F(StudyCtrlGraphEditTest, ARefusedRecordLeavesTheJournalRowsAsTheyWere)
{
    const QString journal = QStringLiteral("select string_agg(concat_ws(':', jmid, coalesce(execmid, 0)), ',' order by jmid) from "
                                           "journal_monitoring where f_sheid = 9");
    const QString before = scalar(journal);
    TxpStudyCtrlGraphEditForm *f = open(3);
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbAuditor, 10));
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("f_stdyctrlgraph"), QStringLiteral("UPDATE"),
                                            QStringLiteral("план не принимается"));
        EXPECT_ANY_THROW(f->SaveData());
    }
    EXPECT_EQ(scalar(journal), before);
    EXPECT_EQ(scalar(QStringLiteral("select f_people_ctrl from f_stdyctrlgraph where f_stdyctrlgraph = 3")), QStringLiteral("1"));
}

// The second journal update went through but the transaction is refused at
// its commit: the record is rolled back, and the form knows it. It stays open
// and unsaved with the new inspector, and the next "Сохранить" sends the
// record again, so that the plan row and the journal name the same inspector.
TEST_F(StudyCtrlGraphEditTest, ARollbackLeavesTheRecordUnsavedAndTheNextSaveSendsItAgain)
{
    const QString plan = QStringLiteral("select concat_ws('|', f_people_ctrl, coalesce(change_reason, '-')) from f_stdyctrlgraph "
                                        "where f_stdyctrlgraph = 3");
    const QString journal = QStringLiteral("select string_agg(concat_ws(':', jmid, coalesce(execmid, 0), "
                                           "coalesce(execmid_change_reason, '-')), ',' order by jmid) from journal_monitoring "
                                           "where f_sheid = 9");
    const QString planBefore = scalar(plan);
    const QString journalBefore = scalar(journal);
    TxpStudyCtrlGraphEditForm *f = open(3);
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbAuditor, 10));
    const QString reason = f->cxChangeReason->text();
    ASSERT_FALSE(reason.isEmpty());
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("journal_monitoring"), QStringLiteral("UPDATE"),
                                            QStringLiteral("журнал не принимается"), xp::testing::RefusingTrigger::AtCommit);
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_EQ(scalar(plan), planBefore);
    EXPECT_EQ(scalar(journal), journalBefore);
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(GetSelectedKey(f->cbAuditor, 0), 10);
    EXPECT_EQ(f->cxChangeReason->text(), reason);

    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(scalar(plan), QStringLiteral("10|") + reason);
    EXPECT_EQ(scalar(journal).section(u',', 0, 0), QStringLiteral("3:10:") + reason);
}

TEST_F(StudyCtrlGraphEditTest, UncheckingTheCancellationClearsReasonAndReplacement)
{
    TxpStudyCtrlGraphEditForm *f = open(5);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbCanceled->isChecked());
    EXPECT_FALSE(f->mReason->toPlainText().isEmpty());
    f->cbCanceled->setChecked(false);
    EXPECT_FALSE(f->gbCancel->isEnabled());
    EXPECT_EQ(f->mReason->toPlainText(), QString());
    EXPECT_EQ(f->lNewDate->text(), QString());
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', canceled, coalesce(cancel_reason, 'NULL'), coalesce(new_control::text, "
                                    "'NULL'), lesson_type) from f_stdyctrlgraph where f_stdyctrlgraph = 5")),
              QStringLiteral("0|NULL|NULL|2"));

    // Checked again: a replacement picked from the plan.
    f = open(5);
    ASSERT_TRUE(f);
    f->cbCanceled->setChecked(true);
    EXPECT_TRUE(f->gbCancel->isEnabled());
    f->mReason->setPlainText(QStringLiteral("Занятие перенесено"));
    QString offered;
    f->RecordPicker = [&offered](const QString &Sql, QString &Chosen) {
        offered = Sql;
        Chosen = QStringLiteral("4");
        return true;
    };
    f->bSelectNew->click();
    EXPECT_EQ(f->lNewDate->text(), ControlDateText(4));
    // The picker lists the plan of the lesson's year.
    // (every plan row dated within the lesson's school year, the demo's year variants aside)
    const QString ofYear = scalar(QStringLiteral(
        "select string_agg(g.f_stdyctrlgraph::text, ',' order by g.f_stdyctrlgraph) from f_stdyctrlgraph g "
        "where exists (select 1 from school_year sy where sy.xp_key = 3 and g.\"date\" between sy.begdate and sy.enddate)"));
    EXPECT_TRUE(ofYear.startsWith(QStringLiteral("1,2,3,4,5,6"))) << ofYear.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by f_stdyctrlgraph) from (%1) t")
                         .arg(offered)),
              ofYear);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', canceled, cancel_reason, new_control) from f_stdyctrlgraph where "
                                    "f_stdyctrlgraph = 5")),
              QStringLiteral("1|Занятие перенесено|4"));
}

struct CtrlEditAccessCase
{
    qint32 User;
    const char *Param;
    const char *PlanLevel;
    const char *AdminLevel;
    bool ManagementMode;
    bool ReadOnly;
};

TEST_F(StudyCtrlGraphEditTest, RightsOnTheRecord)
{
    // Row 3 inspects Иванова (2). Соколов (1) shares a division with her,
    // Титов (8) does not.
    const CtrlEditAccessCase cases[] = {
        {2, "", "Полный", "Полный", false, true},    // the inspected teacher herself
        {8, "", "Полный", "Полный", false, false},   // administrator's level
        {1, "", "Полный", "Чтение", false, false},   // the plan's level and a shared division
        {8, "", "Полный", "Чтение", false, true},    // no shared division
        {1, "", "Чтение", "Чтение", false, true},    // reading only
        {8, "", "Чтение", "Чтение", true, false},    // management mode keeps the base decision
        {1, "readonly", "Полный", "Полный", false, true},
    };
    for (const CtrlEditAccessCase &c : cases) {
        xpApp().GetUserInfo()->Mid = c.User;
        m_access.Levels[Plan] = QString::fromUtf8(c.PlanLevel);
        m_access.Levels[Admin] = QString::fromUtf8(c.AdminLevel);
        m_ref.reset();
        m_ref = CreateEditForm(QStringLiteral("f_stdyctrlgraph"), QStringLiteral("f_stdyctrlgraph"), nullptr,
                               QString::fromLatin1(c.Param), 3);
        auto *f = qobject_cast<TxpStudyCtrlGraphEditForm *>(m_ref.get());
        ASSERT_TRUE(f);
        f->setProperty("ManagementMode", c.ManagementMode);
        ASSERT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        EXPECT_EQ(f->ReadOnly, c.ReadOnly) << c.User << c.PlanLevel << c.AdminLevel << c.ManagementMode << c.Param;
        EXPECT_EQ(f->cbCanceled->isEnabled(), !c.ReadOnly) << c.User;
    }
}

TEST_F(StudyCtrlGraphEditTest, TheListOpensTheRecordAndRefreshesAtItsKey)
{
    std::unique_ptr<TxpStudyCtrlGraphLookForm> list(ctrl_graph_fixture::createList(m_registry, 0));
    ASSERT_TRUE(list);
    list->show();
    QApplication::processEvents();
    list->DataSource()->LocateID(4);
    ASSERT_EQ(list->DataSource()->CurrentID(), 4);

    // The record opens for the current row; its kind changed and saved.
    QString seenTitle;
    bool seenReadOnly = true;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpStudyCtrlGraphEditForm *>(w);
            ASSERT_TRUE(f);
            seenTitle = f->lTeacher->text();
            seenReadOnly = f->ReadOnly;
            f->cbControlKind->setCurrentIndex(2);
            f->SaveButtonClick();
        });
        bool allow = true;
        list->BeforeEdit(nullptr, allow);
        EXPECT_FALSE(allow);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(seenTitle, name(8));
    EXPECT_FALSE(seenReadOnly);
    EXPECT_EQ(scalar(QStringLiteral("select control_kind from f_stdyctrlgraph where f_stdyctrlgraph = 4")), QStringLiteral("2"));
    EXPECT_EQ(list->DataSource()->CurrentID(), 4);
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET control_kind = 0 WHERE f_stdyctrlgraph = 4")), QString());

    // The inspected teacher's own row opens read-only.
    xpApp().GetUserInfo()->Mid = 8;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpStudyCtrlGraphEditForm *>(w);
            ASSERT_TRUE(f);
            seenReadOnly = f->ReadOnly;
            seenTitle = f->ParamText;
            f->CancelButtonClick();
        });
        bool allow = true;
        list->BeforeEdit(nullptr, allow);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(seenReadOnly);
    EXPECT_EQ(seenTitle, QStringLiteral("readonly"));
}

} // namespace ctrl_graph_edit
