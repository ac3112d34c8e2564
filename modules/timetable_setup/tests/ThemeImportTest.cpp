// The theme choice dialog of the timetable import (its theme list, marks
// and result modes) and the import log with its save.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpImportLogFormUnit.h"
#include "xpShedThemeImportUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Group 98101 in its ninth education year of school year 98001 (term 98021),
// whose curriculum gives discipline 98301 the themes "1.1" (with a lecture
// 98751 "3" of the active plan) and "0.9" (the plan has no lecture of it).
const char *const ThemeFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (98001, '2026-2027', '2026-09-01', '2027-08-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (98021, 'Осень', 98001, '01.09.2026', '31.01.2027');"
    "INSERT INTO educationyears (eyid, number, name) VALUES (98901, 9, '9 курс');"
    "INSERT INTO termslist (tlid, eyid, name, sorting) VALUES (98911, 98901, '17 семестр', 1);"
    "INSERT INTO militaryprofession (mpid, name) VALUES (98801, 'Связист');"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, f_militaryprofession) VALUES (98101, -1, 'С-91', 9, 0, 98801);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (98101, 98001, 'С-91', 9);"
    "INSERT INTO courses (cid, title) VALUES (98301, 'Связь');"
    "INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (98001, 98801);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (98001, 98301);"
    "INSERT INTO curriculum (idcurriculum, q_demand_id) VALUES (98701, 98001);"
    "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (98711, 98701, 98301);"
    "INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES (98721, 98711, 2);"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (98601, 98301, '1.1', 'Радиосвязь'), (98602, 98301, '0.9', 'Введение');"
    "INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid) VALUES"
    " (98731, 98721, 98911, 98601), (98732, 98721, 98911, 98602);"
    "INSERT INTO eventtools (typeid, typename) VALUES (98401, 'Лекция');"
    "INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status) VALUES (98741, 98721, 98301, 0);"
    "INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, eventtool, tema_num) VALUES"
    " (98751, 98741, 98731, 98601, 98401, '3');";

// red() compares for equality, so another shade of red on a label would not count as marked.
const QColor ThemeTestRed(255, 0, 0);

// Gives each test the ThemeFixture rows and a fresh window driver. A test first queues its steps
// on m_boxes, then calls ShowModal, which blocks while the queued steps work on the open window.
// Result fields such as ResultMode, ThemeOid and LessonId are read after ShowModal returns, and
// the steps themselves check the state in between.
class ThemeImport : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because db() is used right after it. The rows go in before a
    // test builds its dialog, whose lists are expected to show them. An empty error text means
    // that the whole batch was accepted.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ThemeFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // The file dialog runner outlives a single test, and the one set by the log test refers to
    // that test's locals, so it is cleared here. The pending count has to be read before the
    // driver is released; a step left over means that an expected window never opened.
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted window was not shown";
        m_boxes.reset();
        ModuleTest::TearDown();
    }
    // Builds a dialog with its inputs set but does not show it. Theme 0 stands for no matched
    // theme, while 98601 presets theme "1.1". The lesson date, 5 October 2026, falls inside term
    // 98021, which runs from 1 September to 31 January. Both texts start as the same imported
    // title, so a test can tell which of them the dialog replaced.
    std::unique_ptr<TxpShedThemeImportForm> dialog(qint32 Theme)
    {
        auto f = std::make_unique<TxpShedThemeImportForm>();
        f->SchoolYearId = 98001;
        f->GroupId = 98101;
        f->DisciplineId = 98301;
        f->LessonKindId = 98401;
        f->LessonDate = QDate(2026, 10, 5);
        f->ThemeText = QStringLiteral("Радиосвязь в бою");
        f->NumberText = QStringLiteral("Радиосвязь в бою");
        f->CreateThemeDefault = false;
        f->SetThemeOid(Theme);
        return f;
    }
    // Shows the dialog and runs Act on it while it is shown.
    void run(TxpShedThemeImportForm &f, const std::function<void()> &Act)
    {
        // Queued first, because ShowModal does not return until the dialog closes. Act must
        // therefore close it itself, for example by clicking btnApply. Capturing Act by reference
        // is sound as the step runs before this method returns.
        m_boxes->then([&](QWidget *) { Act(); });
        f.ShowModal();
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Reads the WindowText role, the one a QLabel normally draws its text with.
    static bool red(const QWidget *w) { return w->palette().color(QPalette::WindowText) == ThemeTestRed; }

    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
};

TEST_F(ThemeImport, WithoutAMatchedThemeTheImportedTitleComesFirstAndIsMarked)
{
    auto f = dialog(0);
    run(*f, [&] {
        // Theme 98601 has lecture 98751 in the plan and 98602 has none, so "1.1" precedes "0.9"
        // although its index is the higher one.
        EXPECT_EQ(items(f->cbNumber), (QStringList{QStringLiteral("Радиосвязь в бою"), QStringLiteral("1.1"), QStringLiteral("0.9")}))
            << "the title as entry 0, then by priority: a lecture of the term before a plan without one";
        EXPECT_EQ(f->cbNumber->currentIndex(), 0);
        EXPECT_EQ(f->ThemeOid, 0);
        EXPECT_TRUE(red(f->lblTheme));
        EXPECT_FALSE(f->btnAddTheme->isEnabled());
        EXPECT_FALSE(f->chkCreateTheme->isChecked()) << "the caller's default without a preset theme";
        EXPECT_EQ(f->edTheme->text(), QStringLiteral("Радиосвязь в бою"));
        EXPECT_TRUE(red(f->lblNumber)) << "typed, not picked";
        // Selects by the stored key, not by position or text. The checks after it expect the theme
        // id, the label colour and the add button to follow at once, without Apply.
        SelectComboByKey(f->cbNumber, 98601);
        EXPECT_EQ(f->ThemeOid, 98601);
        EXPECT_FALSE(red(f->lblTheme));
        EXPECT_TRUE(f->btnAddTheme->isEnabled());
        f->btnApply->click();
    });
    EXPECT_EQ(f->ResultMode, TxpShedThemeImportForm::rmApply);
    EXPECT_EQ(f->ThemeOid, 98601);
    // Picking the theme replaced the imported title in NumberText with its index. ThemeText keeps
    // the title and LessonId stays 0, because no lesson was picked.
    EXPECT_EQ(f->NumberText, QStringLiteral("1.1"));
    EXPECT_EQ(f->ThemeText, QStringLiteral("Радиосвязь в бою"));
    EXPECT_EQ(f->LessonId, 0);
}

TEST_F(ThemeImport, APresetThemeIsTheOnlyOneAndAPickedLessonIsReadOnly)
{
    auto f = dialog(98601);
    run(*f, [&] {
        EXPECT_EQ(items(f->cbNumber), QStringList{QStringLiteral("1.1")});
        // dialog() passed false as the default, so a checked box shows that this default does not
        // apply to a preset theme.
        EXPECT_TRUE(f->chkCreateTheme->isChecked()) << "the form's own state with a preset theme";
        // The picker's query gives the lecture of the theme.
        QString lessons;
        // The picker's query is wrapped as a subquery, so it must stay a single select without a
        // closing semicolon and expose the columns id and "Занятие". The fixture's lecture 98751
        // with tema_num 3 gives 98751=3.
        dm().GetStringFromSQL(lessons, QStringLiteral("select string_agg(id::text || '=' || \"Занятие\", ',') from (")
                                           + f->LessonsSQL() + QStringLiteral(") q"));
        EXPECT_EQ(lessons, QStringLiteral("98751=3"));
        f->SetPickedLesson(98751);
        EXPECT_EQ(f->edTheme->text(), QStringLiteral("3"));
        EXPECT_TRUE(f->edTheme->isReadOnly());
        EXPECT_FALSE(red(f->lblNumber));
        EXPECT_TRUE(f->btnDelTheme->isEnabled());
        // Removing the lesson has to clear both the text and the stored id. It is picked again
        // afterwards so that Apply has a lesson to return.
        f->btnDelTheme->click();
        EXPECT_TRUE(f->edTheme->text().isEmpty());
        EXPECT_EQ(f->EdThemeLessonId, 0);
        f->SetPickedLesson(98751);
        f->btnApply->click();
    });
    EXPECT_EQ(f->ResultMode, TxpShedThemeImportForm::rmApply);
    EXPECT_EQ(f->LessonId, 98751);
    // The lesson's number replaces the imported title here, unlike in the test without a picked
    // lesson.
    EXPECT_EQ(f->ThemeText, QStringLiteral("3"));
}

TEST_F(ThemeImport, TheClosingChoicesGiveTheirModes)
{
    struct Case
    {
        const char *name;
        int mode;
    };
    // Each pass builds its own dialog, so no ResultMode carries over. The numbers are the expected
    // ResultMode values, and 0 is what remains when the window is closed without a choice.
    for (const Case &c : {Case{"stop", 2}, Case{"continue with themes", 3}, Case{"continue without", 4}, Case{"close box", 0}}) {
        SCOPED_TRACE(c.name);
        auto f = dialog(0);
        if (c.mode == 2) {
            m_boxes->press(QStringLiteral("Прервать импорт"));
        } else if (c.mode == 0) {
            m_boxes->closeWindow();
        } else {
            m_boxes->press(QStringLiteral("Продолжить без прерывания"));
            // Maps the mode to the entry of the second box: 3 gives entry 0, with missing themes
            // created, and 4 gives entry 1, without them.
            const int index = c.mode - 3;
            // index is captured by value because the step runs inside ShowModal, after this block
            // and its local have ended.
            m_boxes->then([index](QWidget *w) {
                auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
                ASSERT_TRUE(combo);
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Режим продолжения импорта"));
                EXPECT_EQ(items(combo), (QStringList{QStringLiteral("Продолжить с созданием отсутствующих тем"),
                                                     QStringLiteral("Продолжить без создания отсутствующих тем")}));
                combo->setCurrentIndex(index);
                xp::testing::clickButton(w, QStringLiteral("OK"));
            });
        }
        f->ShowModal();
        EXPECT_EQ(int(f->ResultMode), c.mode);
    }
}

TEST_F(ThemeImport, CancellingTheContinueBoxKeepsTheDialogOpen)
{
    auto f = dialog(0);
    // The steps run in queue order: the continue button opens the second box, Cancel dismisses it,
    // and the third step must find the first dialog again with its mode still 0. That step presses
    // stop, as ShowModal would not return otherwise.
    m_boxes->press(QStringLiteral("Продолжить без прерывания"));
    m_boxes->press(QStringLiteral("Отмена"));
    m_boxes->then([&](QWidget *w) {
        EXPECT_EQ(w, f.get()) << "back in the dialog";
        EXPECT_EQ(int(f->ResultMode), 0);
        f->btnStop->click();
    });
    f->ShowModal();
    EXPECT_EQ(int(f->ResultMode), 2);
}

TEST_F(ThemeImport, TheLogIsShownAndSavedAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("log.txt"));
    QStringList filters;
    QString proposed, suffix;
    // Takes the place of running the file dialog: it records how the dialog was set up and returns
    // the path to save to. The recorded values are checked after the log closes.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        proposed = d.selectedFiles().value(0);
        suffix = d.defaultSuffix();
        return target;
    });
    TxpImportLogForm log;
    m_boxes->then([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Журнал импорта"));
        EXPECT_TRUE(log.memoLog->isReadOnly());
        // Save comes before Close and must leave the window open. The click runs its handler
        // before returning, so the file is complete when ShowLog ends.
        log.btnSave->click();
        log.btnClose->click();
    });
    log.ShowLog(QStringLiteral("Строка 1\nГруппа Л-11: тема не найдена"));
    EXPECT_EQ(filters, xp::filterToNameFilters(QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*")));
    // The filter string has four parts split by bars, which pair up into two filters. The size is
    // asserted first because filters[0] is read next.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Текстовые файлы (*.txt)")));
    // completeBaseName drops the last suffix, so import_log and import_log.txt would both pass.
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("import_log"));
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file ends with a line break that the shown text lacks. It is opened without the Text
    // flag, so line ends are compared as written and a carriage return would fail the check.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("Строка 1\nГруппа Л-11: тема не найдена\n"));
}

} // namespace
