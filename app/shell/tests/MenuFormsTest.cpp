// The forms that the main window's menu reaches beside the lists they belong
// with: each is opened as the user does it, the tool button of the menu
// clicked, then each submenu and the item in its popup, on the demo
// institution logged in as its administrator; each shows its rows.

#include "ApplicationMainFormUnit.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "TestLog.h"
#include "cxTreeList.h"
#include "DBGridEh.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLoginFormUnit.h"
#include "xpLookFormUnit.h"
#include "xpStartup.h"
#include "xpmethodicalworkformunit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

// Runs a nested event loop for about Ms milliseconds, so timers and posted clicks are delivered
// meanwhile. If a handler starts a loop of its own, such as a modal form, this call returns only
// after that inner loop has ended, however short Ms is.
void spin(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Looks through the top-level windows for a visible one whose module class name equals ClassName
// exactly. Returns null while there is none, which the polling steps read as "try again"; with
// several matches the first one in Qt's list wins.
QWidget *shownForm(const QString &ClassName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && xp::moduleClassName(w) == ClassName)
            return w;
    return nullptr;
}

// True while a TxpFindIndicatorForm is on screen. The poll in run holds back the next step during
// that time, so no step reads or clicks a form behind the indicator.
bool busy()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible())
            return true;
    return false;
}

// Searches one menu level only, without descending into submenus. The text must match in full,
// including any ampersand that marks a shortcut letter.
QAction *actionCalled(QMenu *Menu, const QString &Caption)
{
    for (QAction *a : Menu->actions())
        if (a->text() == Caption)
            return a;
    return nullptr;
}

// Each test gets a fresh main window with a logged-in administrator. The tests describe their work
// as a path of captions plus a list of step functions, and run drives both from one timer.
class MenuForms : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        DemoModuleTest::SetUp();
        // The dialogs object is installed before the login and the main window, so failures they
        // report through it are collected as well; run checks that list at its end.
        xp::setStartupDialogs(&m_dialogs);
        InstallShellServices();
        TxpFindIndicatorForm::SetTimerIntervals(1000, 20);
        xp::setCommandLine({QStringLiteral("qova"), QStringLiteral("-t")});
        TxpLoginForm login(nullptr, xp::startupLoginContext());
        int code = -1;
        // A failed login leaves SetUp here with m_main still empty; the test body is then skipped,
        // but TearDown still runs and copes with the empty pointer.
        ASSERT_TRUE(login.Login(0, QStringLiteral("admin"), QStringLiteral("Qova2026"), QString(), code)) << code;
        m_main = std::make_unique<TApplicationMainForm>();
        m_main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The main window is destroyed first, while the startup dialogs, the command line and the
        // base fixture it was created under are still in place.
        m_main.reset();
        xp::setStartupDialogs(nullptr);
        xp::setCommandLine({});
        DemoModuleTest::TearDown();
    }

    // Clicks the tool button captioned Path[0], then each further caption in
    // the popup that is open, and runs Steps one after another while the
    // command's form runs its loop: each step is tried from a timer until it
    // says it is done. Boxes on the way fail the test.
    void run(const QStringList &Path, std::vector<std::function<bool()>> Steps)
    {
        // There is no break in the search, so with several matching buttons the last one is used.
        // A button without a menu is passed over even when its caption fits.
        QToolButton *button = nullptr;
        for (QToolButton *b : m_main->findChildren<QToolButton *>())
            if (b->text() == Path.first() && b->menu())
                button = b;
        // A fatal assertion leaves only run, not the calling test. Callers therefore preset their
        // results to values that fail their own checks, such as -1 rows.
        ASSERT_TRUE(button) << Path.first().toStdString();
        int level = 1;
        QMenu *lastMenu = nullptr;
        // Menu steps and form steps share one queue. A path of three captions gives two menu
        // steps, since the first caption is the tool button; with five form steps the queue holds
        // seven.
        std::vector<std::function<bool()>> all;
        // Each caption of the path in the popup open at that moment.
        for (int i = 1; i < Path.size(); ++i)
            all.push_back([&, i] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                // The popup already clicked can stay active until its submenu appears. Comparing
                // with lastMenu makes the step wait for a different popup instead of searching the
                // old one again.
                if (!menu || menu == lastMenu || !menu->isVisible())
                    return false;
                QAction *a = actionCalled(menu, Path.at(i));
                if (!a)
                    return false;
                EXPECT_TRUE(a->isEnabled()) << Path.at(i).toStdString();
                lastMenu = menu;
                level = i;
                // The position is taken now, in the menu's own coordinates, because the click is
                // sent later. The guarded pointer covers a menu that is deleted before then.
                const QPoint at = menu->actionGeometry(a).center();
                QPointer<QMenu> m(menu);
                // From the loop: the last click runs the command's form in it.
                QTimer::singleShot(0, menu, [m, at] {
                    if (!m)
                        return;
                    QTest::mouseMove(m, at);
                    QTest::mouseClick(m, Qt::LeftButton, {}, at);
                });
                return true;
            });
        for (auto &s : Steps)
            all.push_back(std::move(s));
        size_t next = 0;
        // The 30 seconds cover the whole path and all its steps together, not each step.
        QDeadlineTimer deadline(30000);
        QTimer poll;
        poll.setInterval(20);
        // The timer keeps firing inside the loops that menus and modal forms run, and that is what
        // lets steps proceed while the command has not returned. The handler uses run's local
        // variables by reference, so it must not outlive this call.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Past the bound everything open goes, so that a stuck step fails and never hangs.
            if (deadline.hasExpired()) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w != m_main.get() && w->isVisible()) {
                        // Rejecting a dialog ends its modal loop, which lets the blocked spin
                        // below return and the final check report the stuck step.
                        if (auto *d = qobject_cast<QDialog *>(w))
                            d->reject();
                        w->close();
                    }
                return;
            }
            // Boxes are handled before steps, one per tick. An open box would block the form
            // beneath it, so it is recorded as a failure and dismissed, and the steps then carry
            // on.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    ADD_FAILURE() << "a box: " << box->text().toStdString();
                    box->done(QMessageBox::Ok);
                    return;
                }
            // At most one step completes per tick. A step that returns false is called again 20 ms
            // later, so it should change nothing that cannot be repeated until it is ready to
            // return true.
            if (next < all.size() && !busy() && all[next]())
                ++next;
        });
        poll.start();
        // Posted rather than called directly, because the click may not return until the menu
        // closes; the poll is already running by then.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        while (next < all.size() && !deadline.hasExpired())
            spin(20);
        poll.stop();
        // The number counts from zero. With a three-caption path, "stopped at step 2" means both
        // menu clicks were made and the first form step never finished.
        EXPECT_EQ(next, all.size()) << "stopped at step " << next << " of " << all.size() << " (menu level " << level
                                    << ")";
        // Popups left open would be taken for the new menu by the next call of run in the same
        // test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w) && w->isVisible())
                w->hide();
        EXPECT_TRUE(m_dialogs.failures().isEmpty()) << m_dialogs.failures().join(u'\n').toStdString();
    }

    // The step that waits for the form and holds it in Form.
    static std::function<bool()> opened(const QString &ClassName, QPointer<QWidget> &Form)
    {
        return [ClassName, &Form] {
            Form = shownForm(ClassName);
            if (auto *list = qobject_cast<TxpLookForm *>(Form.data()))
                return list->DataSource() && list->DataSource()->Loaded();
            return bool(Form);
        };
    }
    // Reports success at once and posts the close, so it belongs last in the list. A form that is
    // already gone or hidden is accepted too.
    static std::function<bool()> closed(QPointer<QWidget> &Form)
    {
        return [&Form] {
            if (Form && Form->isVisible())
                QTimer::singleShot(0, Form, [f = Form] {
                    if (f)
                        f->close();
                });
            return true;
        };
    }

    // Text that is not a number becomes 0, so tests that need a real value check for more than 0.
    int count(const QString &Sql) { return scalar(Sql).toInt(); }

    std::unique_ptr<TApplicationMainForm> m_main;
};

const QString Daily = QStringLiteral("Повседневная деятельность");
const QString Kadry = QStringLiteral("Кадры");

// "Задачи": the plans of the working staff with a main position, and the
// record form of one of them from the list's edit button.
TEST_F(MenuForms, TheTaskPlansOpenFromTheStaffMenuWithTheirRecordForm)
{
    // The exists conditions count each plan once, even if its person has several matching rows in
    // the staff view.
    const int plans = count(QStringLiteral(
        "select count(*) from personnel_plans pl where exists (select 1 from xp_personal_file pf where pf.mid = pl.mid "
        "and pf.workstatus = 'Работает') and exists (select 1 from vw_staff s where s.mid = pl.mid and s.is_main)"));
    ASSERT_GT(plans, 0) << "the demo has plans of working staff";
    QPointer<QWidget> list;
    QPointer<QWidget> record;
    int rows = -1;
    int key = 0;
    run({Daily, Kadry, QStringLiteral("Задачи")},
        {opened(QStringLiteral("TPersonalTaskLookForm"), list),
         [&] {
             auto *l = qobject_cast<TxpLookForm *>(list.data());
             EXPECT_EQ(list->windowTitle(), QStringLiteral("Задачи"));
             rows = l->DataGrid->dataRowCount();
             // Making a cell of the first row current selects the record; its key is remembered to
             // compare with the record form opened next.
             l->DataGrid->setCurrentIndex(l->DataGrid->model()->index(0, 1));
             key = l->DataSource()->CurrentID();
             // The edit form may run its own loop inside the click. Posting it lets this step
             // finish, so the next one can find the form.
             QTimer::singleShot(0, l->EditButton, [b = QPointer<QAbstractButton>(l->EditButton)] {
                 if (b)
                     QTest::mouseClick(b, Qt::LeftButton);
             });
             return true;
         },
         [&] {
             record = QApplication::activeModalWidget();
             if (!record || xp::moduleClassName(record) != QLatin1String("TTaskEditForm"))
                 return false;
             auto *edit = qobject_cast<TxpEditForm *>(record.data());
             EXPECT_TRUE(edit && edit->Table && !edit->Table->IsEmpty());
             if (edit && edit->Table && !edit->Table->IsEmpty())
                 EXPECT_EQ(edit->Table->FieldByName(QStringLiteral("id"))->AsInteger(), key);
             // Cancel is also posted. The step after this one waits until the record form is no
             // longer visible, so the list is closed only when nothing lies over it.
             QTimer::singleShot(0, edit->CancelButton, [b = QPointer<QAbstractButton>(edit->CancelButton)] {
                 if (b)
                     QTest::mouseClick(b, Qt::LeftButton);
             });
             return true;
         },
         [&] { return !(record && record->isVisible()); }, closed(list)});
    EXPECT_EQ(rows, plans);
    EXPECT_GT(key, 0);
}

TEST_F(MenuForms, TheCertifiedTeachersOpenFromTheStaffMenu)
{
    QPointer<QWidget> list;
    int rows = -1;
    // Starts as true so that a step that never ran fails the check below. A missing add button and
    // a disabled one both satisfy it.
    bool canAdd = true;
    run({Daily, Kadry, QStringLiteral("Аттестуемые преподаватели")},
        {opened(QStringLiteral("TxpCertTeachersForm"), list),
         [&] {
             auto *l = qobject_cast<TxpLookForm *>(list.data());
             EXPECT_EQ(list->windowTitle(), QStringLiteral("Аттестуемые преподаватели"));
             rows = l->DataGrid->dataRowCount();
             canAdd = l->AddButton && l->AddButton->isEnabled();
             return true;
         },
         closed(list)});
    EXPECT_GT(rows, 0);
    EXPECT_FALSE(canAdd);
}

// Each section of the accounting opens in its mode with its caption, and
// "Обновить" shows the kinds of that section for a teacher of the demo.
TEST_F(MenuForms, EachSectionOfTheMethodicalAccountingOpensInItsMode)
{
    const struct
    {
        const char *caption;
        int mode;
        const char *kindColumn;
    } cases[] = {{"III Учебная работа", 3, "Вид"},
                 {"IV Методическая работа", 0, "Вид работы"},
                 {"V Научная (научно-исследовательская) работа", 1, "Вид научной работы"},
                 {"VI Воспитательная работа", 2, "Вид"},
                 {"VII Проф-должностная подготовка", 4, "Вид"}};
    const int teacher = count(QStringLiteral("select mid from people where login = 'ivanova'"));
    ASSERT_GT(teacher, 0);
    for (const auto &c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(c.caption);
        // All kinds of the section; a null mode counts as 0, so such kinds belong to section IV.
        const QStringList kinds = scalar(QStringLiteral("select string_agg(kind_name, '|') from methodical_work_kinds "
                                                        "where coalesce(mode, 0) = %1")
                                             .arg(c.mode))
                                      .split(u'|');
        // Kinds not marked bycourses. Everything shown must be in the first list and everything in
        // this one must be shown, so a bycourses kind may appear or not. Empty parts are skipped,
        // so a section without plain kinds yields no checks.
        const QStringList plain = scalar(QStringLiteral("select string_agg(kind_name, '|') from methodical_work_kinds "
                                                        "where coalesce(mode, 0) = %1 and not coalesce(bycourses, false)")
                                             .arg(c.mode))
                                      .split(u'|', Qt::SkipEmptyParts);
        QPointer<QWidget> form;
        QStringList shown;
        int mode = -1;
        QString title, column;
        run({QStringLiteral("Методическая деятельность"), QStringLiteral("Учет методической работы"), caption},
            {opened(QStringLiteral("TxpMethodicalWorkForm"), form),
             [&] {
                 auto *f = qobject_cast<TxpMethodicalWorkForm *>(form.data());
                 if (!f)
                     return false;
                 mode = f->Mode;
                 title = f->windowTitle();
                 column = f->Grid->headerItem()->text(1);
                 for (int i = 0; i < f->cmbTeachers->count(); ++i)
                     if (f->cmbTeachers->itemData(i).toInt() == teacher)
                         f->cmbTeachers->setCurrentIndex(i);
                 EXPECT_EQ(f->cmbTeachers->currentData().toInt(), teacher);
                 if (f->SemesterEdit->currentIndex() < 0 && f->SemesterEdit->count() > 0)
                     f->SemesterEdit->setCurrentIndex(0);
                 // Clicked directly, because the grid is read in the lines that follow and must be
                 // filled when the click returns.
                 QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
                 for (int i = 0; i < f->Grid->topLevelItemCount(); ++i)
                     shown.append(f->Grid->topLevelItem(i)->text(1));
                 return true;
             },
             closed(form)});
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(title, caption);
        EXPECT_EQ(column, QString::fromUtf8(c.kindColumn));
        EXPECT_FALSE(shown.isEmpty());
        for (const QString &k : shown)
            EXPECT_TRUE(kinds.contains(k)) << k.toStdString();
        for (const QString &k : plain)
            EXPECT_TRUE(shown.contains(k)) << k.toStdString();
    }
}

// The timetable settings from the timetable menu: all six pages with their
// tabs; the group and the teachers' pages show their rows when clicked.
TEST_F(MenuForms, TheTimetableSettingsOpenWithAllSixPages)
{
    QPointer<QWidget> form;
    QStringList tabs;
    bool tabsShown = false;
    int groups = 0, wishes = 0;
    QTabBar *bar = nullptr;
    // The steps are built while bar is still null. They read it by reference when they run, after
    // the step that finds the page control has set it. Index counts from 0, so 3 is the fourth
    // tab.
    const auto clickTab = [&](int Index) {
        return [&, Index] {
            QPointer<QTabBar> b(bar);
            QTimer::singleShot(0, bar, [b, Index] {
                if (b)
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->tabRect(Index).center());
            });
            return true;
        };
    };
    const auto rowsOf = [&](const char *Grid, int &Rows) {
        return [&, Grid] {
            auto *g = form ? form->findChild<TcxTreeList *>(QLatin1String(Grid)) : nullptr;
            // Visibility tells that the clicked page has come to the front. An empty grid also
            // counts as not ready, so a page without rows ends at the deadline rather than with a
            // count of 0.
            if (!g || !g->isVisible() || !g->GetFirstNode())
                return false;
            Rows = 0;
            for (TcxTreeListNode *n = g->GetFirstNode(); n; n = n->GetNext())
                ++Rows;
            return true;
        };
    };
    run({QStringLiteral("Образовательная деятельность"), QStringLiteral("Составление расписания"),
         QStringLiteral("Настройки по расписанию")},
        {opened(QStringLiteral("TxpSchedulingOptionsForm"), form),
         [&] {
             auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl"));
             if (!pages)
                 return false;
             bar = pages->tabBar();
             tabsShown = bar->isVisible();
             for (int i = 0; i < pages->count(); ++i)
                 tabs.append(pages->tabText(i));
             EXPECT_EQ(pages->currentIndex(), 0);
             return true;
         },
         clickTab(3), rowsOf("Grid3", groups), clickTab(4), rowsOf("Grid4", wishes), closed(form)});
    EXPECT_TRUE(tabsShown);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Преподаватели-Дисциплины"), QStringLiteral("Аудитории-Дисциплины"),
                                 QStringLiteral("Кабинеты-Преподаватели"), QStringLiteral("Сложность Группы-Дисциплины"),
                                 QStringLiteral("Преподаватели-Пары"),
                                 QStringLiteral("Нагрузка преподавателей по группам")}));
    EXPECT_GT(groups, 0);
    // Expects one row for each working teacher with a last name; null and empty names are left out
    // alike, and repeated teachers entries do not add rows.
    EXPECT_EQ(wishes, count(QStringLiteral("select count(*) from people p where exists (select 1 from xp_personal_file pf where "
                                           "pf.mid = p.mid and pf.workstatus = 'Работает') and p.mid in (select mid from "
                                           "teachers) and coalesce(p.lastname, '') <> ''")));
}

} // namespace
