// The cathedra control schedule: the cathedras the user may see, the
// control-kind filter, the table of planned lessons with their outcome and
// the jumps into the control journal.
#include "WindowDriver.h"
#include "MonitoringFixture.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpControlScheduleLessonsCathedraFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMonitoringLookFormUnit.h"

#include <QApplication>
#include <QTimer>

namespace {

// Fixture for the form tests. The suite prepares one planned lesson with a journal record and an
// evaluation sheet. A test opens the form as a chosen user, brings the filters onto that lesson
// and reads the result from the grid's memory table. The helpers find the journal record by its
// text 'Удовлетворительно', so a test that changed this text would cut them off from it.
class ControlSchedule : public lesson_monitoring_tests::MonitoringFormTest<TxpControlScheduleLessonsCathedraForm>
{
protected:
    // The demo plan row on the period of its lesson, of the first active kind, with a journal record.
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, because the statements below already go through db().
        MonitoringFormTest::SetUpTestSuite();
        // The order of the statements matters: the sheet is joined to the journal record inserted
        // just before it, and that record takes its lesson from the plan row. Executor 2 and
        // unplanned = true are what the table test later expects to read. The staff record is
        // added only for a teacher who has none, so existing cathedra membership stays as it is.
        const QString error = db().errorOf(QStringLiteral(
            "UPDATE f_stdyctrlgraph c SET f_periods = s.period, control_kind = (SELECT code FROM xp_control_kind "
            "WHERE is_active ORDER BY id LIMIT 1) FROM qdm_schedule s WHERE s.sheid = c.sheid; "
            "INSERT INTO journal_monitoring (f_sheid, f_week, execmid, checktext, unplanned, \"IsManagment\") "
            "SELECT sheid, 3, 2, 'Удовлетворительно', true, true FROM f_stdyctrlgraph; "
            "INSERT INTO evaluation_sheet (jmid, mid) SELECT jm.jmid, c.f_people_tchr FROM journal_monitoring jm "
            "JOIN f_stdyctrlgraph c ON c.sheid = jm.f_sheid WHERE jm.checktext = 'Удовлетворительно'; "
            "INSERT INTO cathedra_personnel (cid, positionid, mid, rate) SELECT 1, 10, f_people_tchr, 100 "
            "FROM f_stdyctrlgraph c WHERE NOT EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.mid = c.f_people_tchr)"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    QString teacher() { return scalar(QStringLiteral("SELECT f_people_tchr FROM f_stdyctrlgraph LIMIT 1")); }
    // A teacher may have staff records in several cathedras; min(cid) makes the choice the same on
    // each call, so the filter, the expected keys and the "other" cathedra agree.
    QString cathedra()
    {
        return scalar(QStringLiteral("SELECT min(cid) FROM cathedra_personnel WHERE mid = (SELECT f_people_tchr FROM "
                                     "f_stdyctrlgraph LIMIT 1)"));
    }
    // Mid is set before the form is created, since the cathedra list is checked right after
    // opening and depends on the user. m_form takes the new form over, so a reference returned by
    // an earlier call must not be used after the next open or reset.
    TxpControlScheduleLessonsCathedraForm &open(int Mid)
    {
        xpApp().GetUserInfo()->Mid = Mid;
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpControlScheduleLessonsCathedraForm");
        auto *f = qobject_cast<TxpControlScheduleLessonsCathedraForm *>(m_shell.CreateForm(request));
        EXPECT_NE(f, nullptr);
        m_form.reset(f);
        f->show();
        return *f;
    }
    // Year and term of the planned lesson chosen, then "Обновить".
    void refreshOnLesson(TxpControlScheduleLessonsCathedraForm &f)
    {
        // Year and term are looked up through the lesson's sheid instead of being written down, so
        // the tests do not depend on the dates of the demo data.
        const qint64 year = scalar(QStringLiteral("SELECT v.school_year FROM vw_schedule v JOIN f_stdyctrlgraph c ON "
                                                  "c.sheid = v.sheid LIMIT 1"))
                                .toLongLong();
        const qint64 term = scalar(QStringLiteral("SELECT v.trmid FROM vw_schedule v JOIN f_stdyctrlgraph c ON "
                                                  "c.sheid = v.sheid LIMIT 1"))
                                .toLongLong();
        // An ASSERT here leaves this helper only, not the calling test: the test goes on with
        // whatever the table held before.
        ASSERT_TRUE(SelectComboByKey(f.cbStudyYear, year));
        // The terms belong to a year, so the list is filled for the chosen year before a term is
        // looked up in it by key.
        FillTermCombo(f.cbStudySemestr, year, false);
        ASSERT_TRUE(SelectComboByKey(f.cbStudySemestr, term));
        ASSERT_TRUE(SelectComboByKey(f.cbCathedra, cathedra().toLongLong()));
        f.btnRefresh->click();
    }
    // Searches all widgets of the application, not just the form's children, so a journal opened
    // with another owner would be found too. A hidden journal does not count.
    static TxpMonitoringLookForm *shownJournal()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *j = qobject_cast<TxpMonitoringLookForm *>(w); j && j->isVisible())
                return j;
        return nullptr;
    }
    // The planned lesson's journal record made by the management or not, refreshed, its row current.
    void onRow(TxpControlScheduleLessonsCathedraForm &f, bool Management)
    {
        // The record is changed before the refresh, because the table shows what the last refresh
        // read. "IsManagment" is quoted since PostgreSQL would otherwise fold the name to lower
        // case and not find the column.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE journal_monitoring SET \"IsManagment\" = %1 WHERE checktext = "
                                                "'Удовлетворительно'")
                                     .arg(Management ? "true" : "false"))
                        .isEmpty());
        refreshOnLesson(f);
        // The mode of the jumps is taken from the current row, so the only row is made current
        // explicitly after the reload.
        f.DataGrid->setCurrentRecord(0);
    }
    // Reads the first row by the column's visible caption: the caption gives the column, its field
    // name gives the index in the memory table. The two markers in angle brackets keep a missing
    // row and a missing column apart in the failure message, where an empty text would hide both.
    QString cell(TxpControlScheduleLessonsCathedraForm &f, const QString &Caption)
    {
        const xp::MemTable *t = f.DataSource()->MemTable();
        for (TColumnEh *c : f.DataGrid->Columns())
            if (c->Title() == Caption)
                return t->recordCount() > 0 ? t->text(0, t->indexOfField(c->FieldName())) : QStringLiteral("<no row>");
        return QStringLiteral("<no column>");
    }
};

TEST_F(ControlSchedule, AUserWithoutAnyCathedraGetsALockedForm)
{
    // A mid above the highest existing one belongs to no person, so neither a role nor a staff
    // record can offer a cathedra.
    const QString nobody = scalar(QStringLiteral("SELECT max(mid) + 1000 FROM people"));
    TxpControlScheduleLessonsCathedraForm &f = open(nobody.toInt());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("График контроля занятий кафедры"));
    EXPECT_EQ(f.cbCathedra->count(), 0);
    EXPECT_FALSE(f.cbCathedra->isEnabled());
    EXPECT_FALSE(f.btnRefresh->isEnabled());
    EXPECT_FALSE(f.btnGoToJournalControl->isEnabled());
    // Closing must stay possible, or the user could not leave the locked form by its button.
    EXPECT_TRUE(f.CloseButton->isEnabled());
}

// Three openings are compared: a user whose role has only "Чтение", the same user after the role
// is raised to "Полный", and the teacher, who has a staff record but is not given this role.
TEST_F(ControlSchedule, CathedrasComeFromTheRolesWithFullRightsAndFromTheUsersOwnStaffRecords)
{
    const QString nobody = scalar(QStringLiteral("SELECT max(mid) + 1000 FROM people"));
    // The cathedra must differ from the teacher's own, so that the last part cannot succeed
    // through the role's division.
    const QString other = scalar(QStringLiteral("SELECT min(idcathedra) FROM cathedras WHERE idcathedra <> %1").arg(cathedra()));
    // A role naming the other cathedra's division: only "Полный" on the cabinet's section counts.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO permission_groups (pmid, name, sdid) VALUES (9901, 'Начальники', ARRAY[%1 | 536870912]); "
                    "INSERT INTO permission2mid (pmid, mid) VALUES (9901, %2); "
                    "INSERT INTO xp_access (role, rasdel, value) SELECT 9901, xp_key, 'Чтение' FROM xp_access_rasdel "
                    "WHERE name = 'Личный кабинет начальника кафедры'")
                                 .arg(other, nobody))
                    .isEmpty());
    {
        // The block ends the life of this reference before the form behind it is destroyed below.
        TxpControlScheduleLessonsCathedraForm &f = open(nobody.toInt());
        EXPECT_EQ(f.cbCathedra->count(), 0);
    }
    m_form.reset();
    // Only the access value changes; role, membership and division stay. A cathedra that now
    // appears is therefore due to the full right alone. The form is opened anew so that its list
    // is built under the new right.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_access SET value = 'Полный' WHERE role = 9901")).isEmpty());
    // The division's id is the cathedra's id with one high bit set: 5 | 536870912 gives 536870917.
    // The expected count is asked of the view, so the check holds whether or not the demo data has
    // that division with kind 1.
    const QString named = scalar(QStringLiteral("SELECT count(*) FROM vw_divisions WHERE id = %1 | 536870912 AND kind = 1").arg(other));
    TxpControlScheduleLessonsCathedraForm &f = open(nobody.toInt());
    EXPECT_EQ(f.cbCathedra->count(), named.toInt());
    if (named.toInt() == 1)
        EXPECT_EQ(GetSelectedKey(f.cbCathedra, 0), other.toLongLong());
    m_form.reset();
    // The teacher sees his own cathedra without any role.
    TxpControlScheduleLessonsCathedraForm &t = open(teacher().toInt());
    EXPECT_TRUE(SelectComboByKey(t.cbCathedra, cathedra().toLongLong()));
    EXPECT_TRUE(t.cbCathedra->isEnabled());
    // The role is removed because the tests of the suite work on the same database. Access and
    // membership go first, then the group they refer to.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM xp_access WHERE role = 9901; DELETE FROM permission2mid WHERE "
                                            "pmid = 9901; DELETE FROM permission_groups WHERE pmid = 9901"))
                    .isEmpty());
}

TEST_F(ControlSchedule, TheKindFilterStartsOnTheFirstActiveKindAndAllDropsTheCondition)
{
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    // Entry 0 is "Все", so at least one real kind must follow for index 1 to exist.
    ASSERT_GE(f.cbControlKind->count(), 2);
    EXPECT_EQ(f.cbControlKind->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f.cbControlKind->currentIndex(), 1);
    // The smallest active id is also the kind the suite set-up gave the plan row, which is why the
    // first refresh below finds the lesson without touching this filter.
    EXPECT_EQ(QString::number(GetSelectedKey(f.cbControlKind, 0)),
              scalar(QStringLiteral("SELECT min(id) FROM xp_control_kind WHERE is_active")));
    // Key 0 adds nothing to the query. Other keys give a fragment with a leading AND, ready to
    // follow an existing condition; the subquery turns the id from the list into the code that the
    // plan row stores.
    EXPECT_TRUE(TxpControlScheduleLessonsCathedraForm::ControlKindCondition(0).isEmpty());
    EXPECT_EQ(TxpControlScheduleLessonsCathedraForm::ControlKindCondition(2),
              QStringLiteral(" AND ctrl.control_kind = (SELECT code FROM xp_control_kind WHERE id = 2)"));
    refreshOnLesson(f);
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 1);
    // A kind the plan row is not of: no row; "Все": the row again.
    f.cbControlKind->setCurrentIndex(f.cbControlKind->count() - 1);
    // A changed filter takes effect with the button, so each change is followed by a click before
    // the rows are counted.
    f.btnRefresh->click();
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 0);
    f.cbControlKind->setCurrentIndex(0);
    f.btnRefresh->click();
    EXPECT_EQ(f.DataSource()->MemTable()->recordCount(), 1);
}

TEST_F(ControlSchedule, TheTableShowsThePlannedLessonWithItsOutcome)
{
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    refreshOnLesson(f);
    QStringList captions;
    // The grid's first column is skipped; the expected captions start with the second one.
    for (TColumnEh *c : f.DataGrid->Columns().mid(1))
        captions << c->Title();
    EXPECT_EQ(captions, (QStringList{"дата", "день недели", "пара", "ФИО преподавателя", "дисциплина", "группа", "аудитория",
                                     "вид занятия", "№ темы", "№ занятия", "тип контроля (плановый/внеплановый)", "оценка",
                                     "ФИО должностного лица, назначенного для контроля", "Руководящий состав"}));
    EXPECT_EQ(cell(f, "день недели"), QStringLiteral("Четверг"));
    // Follows from unplanned = true in the journal record of the suite set-up.
    EXPECT_EQ(cell(f, "тип контроля (плановый/внеплановый)"), QStringLiteral("Внеплановый"));
    // concat_ws leaves out NULL parts together with their separator, so a person without a
    // patronymic is expected without a trailing space.
    EXPECT_EQ(cell(f, "ФИО преподавателя"),
              scalar(QStringLiteral("SELECT concat_ws(' ', lastname, firstname, patronymic) FROM people WHERE mid = %1").arg(teacher())));
    // Person 2 is the execmid the set-up wrote into the journal record.
    EXPECT_EQ(cell(f, "ФИО должностного лица, назначенного для контроля"),
              scalar(QStringLiteral("SELECT concat_ws(' ', lastname, firstname, patronymic) FROM people WHERE mid = 2")));
    // The column has to exist and be hidden, since its value is still part of the loaded data;
    // leaving it out of the grid would not satisfy this check.
    EXPECT_FALSE(f.DataGrid->ColumnByField(QStringLiteral("f14"))->Visible());
    EXPECT_EQ(f.DataGrid->ColumnByField(QStringLiteral("f4"))->Width(), 250);
    EXPECT_TRUE(f.btnExportToExcel->isEnabled());
}

TEST_F(ControlSchedule, TheGradeIsTheSheetsOnlyWhenOneWasChosen)
{
    // A sheet saved without a grade keeps -1: the journal's text, not "1".
    const struct
    {
        // Kept as text because it is put into the SQL as it stands, which lets NULL be a case
        // beside the numbers. A chosen grade is shown as the stored value plus 2: 0 gives "2" and
        // 3 gives "5". For -1 and NULL the journal's own text is shown.
        const char *Eval;
        const char *Shown;
    } cases[] = {{"-1", "Удовлетворительно"}, {"NULL", "Удовлетворительно"}, {"0", "2"}, {"3", "5"}};
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    for (const auto &c : cases) {
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE evaluation_sheet SET common_eval = %1 WHERE jmid IN (SELECT jmid "
                                                "FROM journal_monitoring WHERE checktext = 'Удовлетворительно')")
                                     .arg(QString::fromUtf8(c.Eval)))
                        .isEmpty());
        // The form stays open over all cases, so each new value becomes visible only through this
        // refresh.
        refreshOnLesson(f);
        EXPECT_EQ(cell(f, "оценка"), QString::fromUtf8(c.Shown)) << c.Eval;
    }
}

TEST_F(ControlSchedule, TheManagementRowFollowsTheJournalRecordOfTheCurrentRow)
{
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    const struct
    {
        bool Management;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        onRow(f, c.Management);
        EXPECT_EQ(f.IsManagementRow(), c.Management);
    }
    // An empty table: the cathedra mode.
    f.cbControlKind->setCurrentIndex(f.cbControlKind->count() - 1);
    f.btnRefresh->click();
    // Stops the test if a row is left, because the next check would then speak of that row and not
    // of an empty table.
    ASSERT_EQ(f.DataSource()->MemTable()->recordCount(), 0);
    EXPECT_FALSE(f.IsManagementRow());
}

TEST_F(ControlSchedule, TheJumpsWithoutRightsWarn)
{
    // The rights are replaced before the form is opened, so they hold for its whole life,
    // including both clicks.
    m_access = xp::testing::FakeAccess{QStringLiteral("Нет")};
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    f.btnGoToJournalControl->click();
    f.btnGoToPlanControl->click();
    // One warning per button, two in all: neither jump may stay silent or warn twice.
    EXPECT_EQ(shown("ShowWarning"), QStringList({"Отсутствуют права доступа!", "Отсутствуют права доступа!"}));
    EXPECT_EQ(shownJournal(), nullptr);
}

TEST_F(ControlSchedule, TheJournalJumpOpensTheModeOfTheRowWithTheFiltersAndWaitsUntilItIsHidden)
{
    QOVA_WINDOW_MANAGER_CASE(false);
    const struct
    {
        bool Management;
        const char *Caption;
    } cases[] = {{false, "Журнал контроля занятий кафедр, факультетов"},
                 {true, "Журнал контроля учебных занятий руководящим составом"}};
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    for (const auto &c : cases) {
        onRow(f, c.Management);
        // The journal loads only once the jump has chosen its filters, so it
        // is looked at and hidden as soon as it is shown with its list loaded;
        // the jump's own wait then ends. The closer looks at that state from
        // inside the waits of the jump, whatever their length.
        QString caption;
        // Starts as the opposite of the expected value, so the comparison after the jump fails if
        // the closer never got to look.
        bool management = !c.Management;
        QList<qint64> keys;
        bool offered = false;
        int looks = 0;
        // First minimised and restored, as the user may: the jump still waits for it.
        bool minimised = false;
        QTimer closer;
        // An interval of 0 fires whenever the event loop is free. The click below does not return
        // until the journal is hidden, so the timer is the way to act in the meantime, and it has
        // to be started before the click.
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The jump's own journal (owned by the schedule), once shown.
            const QList<TxpMonitoringLookForm *> own = f.findChildren<TxpMonitoringLookForm *>();
            TxpMonitoringLookForm *j = own.size() == 1 ? own.first() : nullptr;
            // Being visible is not enough: the filters are compared only after the list is loaded,
            // which an active memory table shows. Until then the timer simply tries again.
            if (!j || !j->isVisible() || !j->DataSource()->MemTable() || !j->DataSource()->MemTable()->active())
                return;
            if (!minimised) {
                minimised = true;
                // The timer rests while the window is minimised and restored, as events handled
                // meanwhile could otherwise enter this handler again and hide the journal too
                // early.
                closer.stop();
                EXPECT_TRUE(xp::testing::minimiseAndRestore(j));
                closer.start();
                return;
            }
            ++looks;
            caption = j->windowTitle();
            management = j->ManagementMode;
            // Everything is copied before the hide, because the journal may be freed as soon as
            // the jump ends.
            keys = {GetSelectedKey(j->cxCbxCath, 0), GetSelectedKey(j->YearEdit, 0), GetSelectedKey(j->TrimestrEdit, 0)};
            // The schedule's cathedra must be an entry of the journal's own list, not merely its
            // selected key.
            for (int i = 0; i < j->cxCbxCath->count(); ++i)
                offered = offered || ItemKey(j->cxCbxCath, i) == GetSelectedKey(f.cbCathedra, 0);
            j->hide();
        });
        closer.start();
        f.btnGoToJournalControl->click();
        closer.stop();
        EXPECT_TRUE(minimised);
        // 0 means the jump took the minimised window for a closed one and ended; 2 would mean the
        // journal was visible again after the hide.
        EXPECT_EQ(looks, 1) << "the jump ended with the minimise";
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(management, c.Management);
        EXPECT_TRUE(offered);
        EXPECT_EQ(keys, (QList<qint64>{GetSelectedKey(f.cbCathedra, 0), GetSelectedKey(f.cbStudyYear, 0),
                                        GetSelectedKey(f.cbStudySemestr, 0)}))
            << c.Management;
        // Freed once hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.findChildren<TxpMonitoringLookForm *>().size(), 0);
    }
}

// Counts the shows of the jump's journal; the first one closes it at once,
// as a user closing the window while it still opens; a later one is closed
// from the event loop, so that a wait around it ends.
class JournalShows : public QObject
{
public:
    int Shows = 0;

protected:
    // Installed on the application, so it sees the events of all widgets and picks the journal out
    // by its type. The count is raised before the comparison: show 1 is hidden on the spot, show 2
    // and later through the queue, after a wait has begun that the hide can end.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto *j = qobject_cast<TxpMonitoringLookForm *>(Watched)) {
                if (++Shows == 1)
                    j->hide();
                else
                    QMetaObject::invokeMethod(j, &QWidget::hide, Qt::QueuedConnection);
            }
        // The base returns false, so the Show event still reaches the window; the filter only
        // watches.
        return QObject::eventFilter(Watched, Event);
    }
};

TEST_F(ControlSchedule, AJournalClosedWhileItOpensIsNotShownAgain)
{
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    onRow(f, false);
    JournalShows shows;
    qApp->installEventFilter(&shows);
    f.btnGoToJournalControl->click();
    // The filter is removed as soon as the jump is over, so the count covers this click alone.
    qApp->removeEventFilter(&shows);
    // A second show would mean that the jump overrode the user's closing of the window.
    EXPECT_EQ(shows.Shows, 1);
    // Objects given to deleteLater are freed by the event loop, which does not run between these
    // lines, so the pending deletions are delivered by hand before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.findChildren<TxpMonitoringLookForm *>().size(), 0);
}

TEST_F(ControlSchedule, ThePlanJumpOpensThePlanByNameWithTheFiltersAsPresets)
{
    // The plan is the methodical work's: a recording stand-in under its name.
    QList<xp::TFormRequest> made;
    xp::TFormEntry plan;
    // Keeps the request for the checks below and hands back an empty window, so no real plan form
    // is needed.
    plan.Create = [&made](const xp::TFormRequest &r) -> QWidget * {
        made << r;
        return new QWidget;
    };
    int refreshed = 0;
    // Closing the window here keeps it from staying open after the jump; the counter shows that
    // each jump also refreshes the plan.
    plan.Refresh = [&refreshed](QWidget *w) {
        ++refreshed;
        w->close();
    };
    // The jump finds the plan by this name only, so the entry must be registered before the first
    // click.
    m_registry.RegisterForm(QStringLiteral("CreateStudyCtrlGraphLookForm"), plan);
    TxpControlScheduleLessonsCathedraForm &f = open(teacher().toInt());
    for (const bool management : {true, false}) {
        onRow(f, management);
        // Cleared for each pass, so that the size and the first element speak of this jump and not
        // of the previous one.
        made.clear();
        f.btnGoToPlanControl->click();
        ASSERT_EQ(made.size(), 1);
        const xp::TFormRequest &r = made.first();
        EXPECT_EQ(r.TableName, QStringLiteral("f_stdyctrlgraph"));
        EXPECT_EQ(r.KeyField, QStringLiteral("f_stdyctrlgraph"));
        // The row's mode travels twice, as the number 1 or 0 and as the flag; both must agree.
        EXPECT_EQ(r.Mode, management ? 1 : 0);
        EXPECT_EQ(r.ManagementMode, management);
        EXPECT_EQ(r.AccessGroup, QStringLiteral("Режимы"));
        EXPECT_EQ(r.AccessSection, QStringLiteral("План контроля учебных занятий"));
        const QVariantMap presets = r.Tag.toMap();
        EXPECT_EQ(presets.value("SchoolYear").toLongLong(), GetSelectedKey(f.cbStudyYear, 0));
        EXPECT_EQ(presets.value("Term").toLongLong(), GetSelectedKey(f.cbStudySemestr, 0));
        EXPECT_EQ(presets.value("Cathedra").toLongLong(), GetSelectedKey(f.cbCathedra, 0));
        // A missing key in the map reads as 0 and would equal an unselected filter. This check
        // makes sure that a real term was passed.
        EXPECT_NE(presets.value("Term").toLongLong(), 0);
    }
    EXPECT_EQ(refreshed, 2);
    // Without the plan's module: the shell's warning of a module not in this build.
    xp::TModuleRegistry bare;
    // The new shell knows only the empty registry and receives the next request, as its Opened
    // list shows.
    xp::testing::TestModuleShell shell{&bare};
    f.btnGoToPlanControl->click();
    // Still the one request of the loop's last pass: the recording entry was not called again.
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(shell.Opened.size(), 1);
    EXPECT_TRUE(shown("ShowWarning").contains(xp::moduleNotAvailableText(QStringLiteral("CreateStudyCtrlGraphLookForm"))));
}

TEST(ControlScheduleMatrix, TheTermsMonthsStepFromTheBeginDate)
{
    const struct
    {
        QDate Begin, End;
        QList<int> Months;
    } cases[] = {
        // The step to 15.01 is past the end: January is not a month of the term.
        {QDate(2026, 9, 15), QDate(2027, 1, 10), {9, 10, 11, 12}},
        // From the 31st: February's step is the 28th, March's again the 31st.
        {QDate(2027, 1, 31), QDate(2027, 3, 31), {1, 2, 3}},
        {QDate(2026, 9, 1), QDate(2026, 9, 30), {9}},
        {QDate(), QDate(2026, 9, 30), {}},
    };
    for (const auto &c : cases) {
        QList<int> months;
        QStringList names;
        // The months are counted by stepping from the begin date, with the end included: the step
        // to 31.03.2027 equals the end, so March belongs to the term. From 01.09 to 30.09 the next
        // step, 01.10, is already past it. An invalid begin date gives no months.
        for (const TMonthColumn &m : TxpControlScheduleLessonsCathedraForm::MonthsOfTerm(c.Begin, c.End)) {
            months << m.Month;
            names << m.Name;
            // The months come without slots; this function sets up only number and name.
            EXPECT_EQ(m.Slots, 0);
        }
        EXPECT_EQ(months, c.Months) << c.Begin.toString(Qt::ISODate).toStdString();
        // value(0) gives 0 for an empty list, so the case without a begin date passes here without
        // reading a missing element.
        if (c.Months.value(0) == 9)
            EXPECT_EQ(names.value(0), QStringLiteral("Сентябрь"));
    }
    EXPECT_EQ(TxpControlScheduleLessonsCathedraForm::MonthName(12), QStringLiteral("Декабрь"));
    // A number past 12 gives an empty name instead of wrapping round to January.
    EXPECT_EQ(TxpControlScheduleLessonsCathedraForm::MonthName(13), QString());
}

TEST(ControlScheduleMatrix, AMonthSlotNameNeedsAMonthASlotAndASuffix)
{
    const struct
    {
        // A valid name has the form M, month, _C, slot, underscore and a non-empty suffix:
        // "M9_C2_DATE" gives month 9 and slot 2. "M9_C2_" fails for its empty suffix, "M9_C0_POS"
        // because slots start at 1, and "Mx_C1_POS" because the month is not a number.
        const char *Name;
        bool Valid;
        int Month, Slot;
    } cases[] = {{"M9_C2_DATE", true, 9, 2}, {"M12_C1_RES", true, 12, 1}, {"M9_C2", false, 9, 0},
                 {"M9_C2_", false, 9, 2},    {"M0_C1_POS", false, 0, 1},  {"M9_C0_POS", false, 9, 0},
                 {"M9_EMPTY", false, 9, 0},  {"Mx_C1_POS", false, 0, 1}};
    for (const auto &c : cases) {
        // -1 occurs in no case, so a valid name whose month or slot was left unset would be
        // noticed.
        int month = -1, slot = -1;
        EXPECT_EQ(TxpControlScheduleLessonsCathedraForm::ParseMatrixColumn(QString::fromLatin1(c.Name), month, slot), c.Valid)
            << c.Name;
        // For a rejected name only the return value is checked; callers should not rely on month
        // and slot then.
        if (c.Valid)
            EXPECT_EQ(std::pair(month, slot), std::pair(c.Month, c.Slot)) << c.Name;
    }
}

} // namespace
