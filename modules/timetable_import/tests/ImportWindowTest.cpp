// The import window on the demo institution through the real data service:
// the lists, the layout controls, the file choice and the run with a fake
// layout.
#include "LookupChoice.h"
#include "ImportFixtures.h"
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

// A module kind of the tests, standing in for the registered ones.
class TTestKind : public TScheduleImportModuleClass
{
public:
    // Files is what FileCount reports, which decides how many files the window asks for; the last
    // test registers one kind with 2 and one with 1.
    TTestKind(QString Name, int Files) : m_name(std::move(Name)), m_files(Files) {}
    QString ClassName() const override { return m_name; }
    // Defined below TTestModule, because make_unique needs that class complete.
    std::unique_ptr<TScheduleImportModule> Create(const TScheduleImportParams &Params) const override;
    int FileCount() const override { return m_files; }
    QString m_name;
    int m_files;
    // Mutable because Create is const and the module holds its kind by const reference, yet both
    // paths must append here. The log sits in the kind, so it can still be read once the module is
    // gone.
    mutable QStringList Steps;
};

// Does no import work: each override appends its step to the kind's log, so a test can compare the
// order in which the window drove the module.
class TTestModule : public TScheduleImportModule
{
public:
    TTestModule(const TScheduleImportParams &P, const TTestKind &Kind) : TScheduleImportModule(P), m_kind(Kind)
    {
        m_kind.Steps << QStringLiteral("create");
    }
    void CreateStagingTable() override { m_kind.Steps << QStringLiteral("staging"); }
    bool ReadFile(TxpFindIndicatorForm *) override
    {
        // SheetName is written as it stands, so a run without a sheet logs "read " with the
        // trailing space, and one with a sheet logs "read Лист1".
        m_kind.Steps << QStringLiteral("read ") + SheetName;
        return true;
    }
    bool Process(TxpFindIndicatorForm *) override
    {
        m_kind.Steps << QStringLiteral("process");
        // Goes to the log handed in with the parameters; the last test finds this line in the
        // window's log just before the closing one.
        FLog->Add(QStringLiteral("обработано"));
        return true;
    }
    // A reference, so the kind must outlive the module made from it.
    const TTestKind &m_kind;
};

std::unique_ptr<TScheduleImportModule> TTestKind::Create(const TScheduleImportParams &Params) const
{
    return std::make_unique<TTestModule>(Params, *this);
}

class ImportWindow : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The fake is in place before open() builds the window.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The window goes first, while the registered kinds, the access service and the data
        // service are still there for its destructor.
        m_form.reset();
        // The registry is a singleton: kinds left in it would lengthen the layout list of the next
        // test, and the first test expects exactly BuiltinLayoutCount entries.
        TScheduleImportModules::Instance().Clear();
        // m_access dies with the fixture, so the global pointer to it is dropped here.
        SetAccessService(nullptr);
        // Objects given to deleteLater are destroyed now, before the base class takes down what it
        // set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    TScheduleImportForm &open()
    {
        m_form = std::make_unique<TScheduleImportForm>();
        // Takes the place of the modal file dialog. The filter and the title are recorded first,
        // then the next queued answer is used up; with no answer left, the empty string stands for
        // a cancelled dialog. A test can thus tell a dialog that was cancelled from one that was
        // not reached.
        m_form->RunOpenDialog = [this](QFileDialog &D) {
            m_filters << D.nameFilters().join(u'|');
            m_titles << D.windowTitle();
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        // The window has to be really shown: choose() demands a visible box, and the isVisible
        // checks on child controls would be false in a hidden window.
        m_form->show();
        QCoreApplication::processEvents();
        return *m_form;
    }
    QStringList shown() const
    {
        QStringList texts;
        // Covers the dialogs of the whole test so far, oldest first. A call without texts adds an
        // empty string, so positions still match the calls.
        for (const auto &c : m_dialogs.calls())
            texts << c.texts.value(0);
        return texts;
    }
    // An item of a list chosen as the user chooses it: the list opened from
    // the keyboard, the arrows to the item, Return.
    static void choose(QComboBox *Box, int Index)
    {
        // A failed ASSERT leaves only this function; the test that called it runs on, with the
        // failure recorded.
        ASSERT_TRUE(Box->isVisible() && Box->isEnabled()) << Box->objectName().toStdString();
        ASSERT_TRUE(Index >= 0 && Index < Box->count()) << Box->objectName().toStdString() << " has no item " << Index;
        xp::testing::chooseInList(Box, Box->itemText(Index));
    }
    void selectGroup(TScheduleImportForm &F)
    {
        // Item 0 is "Все", so a real group exists only from a count of two, and index 1 is the
        // first one.
        ASSERT_GT(F.ClassNameEdit->count(), 1);
        choose(F.ClassNameEdit, 1);
    }
    xp::testing::FakeAccess m_access{QStringLiteral("full")};
    std::unique_ptr<TScheduleImportForm> m_form;
    QStringList m_answers, m_filters, m_titles;
    QTemporaryDir m_dir;
};

TEST_F(ImportWindow, OpensWithTheYearsTermsDivisionsAndGroups)
{
    TScheduleImportForm &f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Импорт расписания"));
    ASSERT_GT(f.cxcbxSchoolYears->count(), 0);
    // The expected year is the latest one already begun among the rows with a null main; a year
    // that starts after today is not preselected.
    EXPECT_EQ(f.cxcbxSchoolYears->currentText(),
              scalar(QStringLiteral("select name from school_year where main is null and begdate <= current_date "
                                    "order by begdate desc limit 1")));
    ASSERT_GT(f.TrimestrEdit->count(), 0);
    EXPECT_EQ(f.TrimestrEdit->currentIndex(), 0);
    EXPECT_TRUE(f.TrimestrEdit->currentText().contains(u'('));
    EXPECT_EQ(f.cxCbxFacult->itemText(0), QStringLiteral("Все"));
    EXPECT_GT(f.cxCbxFacult->count(), 2);
    EXPECT_EQ(f.ClassNameEdit->itemText(0), QStringLiteral("Все"));
    EXPECT_GT(f.ClassNameEdit->count(), 1);
    // No file has been chosen yet.
    EXPECT_FALSE(f.btnImport->isEnabled());
    EXPECT_EQ(f.cbFileTypeFormat->count(), TScheduleImportForm::BuiltinLayoutCount);

    // A faculty narrows the cathedras and the groups.
    const int all = f.ClassNameEdit->count();
    choose(f.cxCbxFacult, 1);
    EXPECT_EQ(f.cxCbxCath->itemText(0), QStringLiteral("Все"));
    // At most, not fewer: a faculty holding all the groups would leave the count as it was.
    EXPECT_LE(f.ClassNameEdit->count(), all);
}

TEST_F(ImportWindow, TheLayoutDecidesTheGroupAndCountControls)
{
    TScheduleImportForm &f = open();
    for (int L = 0; L < TScheduleImportForm::BuiltinLayoutCount; ++L) {
        SCOPED_TRACE(L);
        // From the first layout, which takes a group: the group chosen, then the layout.
        choose(f.cbFileTypeFormat, 0);
        // Layout 0 leaves the group list enabled. Coming straight from a layout that disables it,
        // choose() would fail on isEnabled.
        selectGroup(f);
        choose(f.cbFileTypeFormat, L);
        // These layouts put the group back to "Все" and lock the list. Layout 7 only locks it: L =
        // 1 gives index 0 and disabled, L = 7 keeps index 1 but disabled, L = 2 keeps index 1 and
        // enabled.
        const bool reset = L == 1 || L == 3 || L == 12 || L == 17;
        EXPECT_EQ(f.ClassNameEdit->currentIndex() == 0, reset) << L;
        EXPECT_EQ(f.ClassNameEdit->isEnabled(), !(reset || L == 7)) << L;
        // The count goes with layouts 5 and 7 although they treat the group list differently: 5
        // leaves it enabled, 7 does not.
        EXPECT_EQ(f.spGroupCount->isVisible(), L == 5 || L == 7) << L;
        EXPECT_EQ(f.lblGroupCount->isVisible(), L == 5 || L == 7) << L;
        // None of the built-in layouts shows the sheet list; the last test sees it for a module
        // kind.
        EXPECT_FALSE(f.cbSheet->isVisible()) << L;
    }
}

TEST_F(ImportWindow, TheFileChoiceAsksForWhatTheLayoutNeeds)
{
    TScheduleImportForm &f = open();
    // A group is demanded before any dialog.
    for (int L : {0, 2, 4, 6, 10, 11, 14}) {
        choose(f.cbFileTypeFormat, L);
        choose(f.ClassNameEdit, 0);
        QTest::mouseClick(f.btnFile, Qt::LeftButton);
        // With no dialog recorded the index is -1, and value() then yields an empty string, so the
        // comparison fails instead of reading out of range.
        EXPECT_EQ(shown().value(shown().size() - 1), QStringLiteral("Выберите группу")) << L;
    }
    // The hook records a filter on each call, so an empty list shows that the file dialog was
    // never opened.
    EXPECT_TRUE(m_filters.isEmpty());
    choose(f.cbFileTypeFormat, 5);
    // Layout 5 asks for a number of groups, and zero is refused before the dialog just as a
    // missing group is.
    f.spGroupCount->setValue(0);
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    EXPECT_EQ(lastOf(shown()), QStringLiteral("Укажите кол-во групп"));
    EXPECT_TRUE(m_filters.isEmpty());

    // A cancelled dialog leaves nothing to import.
    choose(f.cbFileTypeFormat, 3);
    // No answer is queued, so the hook returns the empty string. Layout 3 needs no group, which is
    // why the dialog is reached at all.
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    EXPECT_EQ(lastOf(m_filters), QStringLiteral("csv Files (*.csv)"));
    EXPECT_EQ(lastOf(m_titles), QStringLiteral("Укажите файл расписания"));
    EXPECT_FALSE(f.btnImport->isEnabled());
    EXPECT_TRUE(f.FFiles.isEmpty());

    // A layout-2 file that begins on the 3rd of September.
    const QString file = m_dir.filePath(QStringLiteral("week.xlsx"));
    writeSheet(file, [](xp::Worksheet &S) { fillLayout2(S, QStringLiteral("| 03. 09 101")); });
    choose(f.cbFileTypeFormat, 2);
    selectGroup(f);
    m_answers << file;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    // Only the start is compared, since the hook joins all the name filters of the dialog with
    // "|".
    EXPECT_TRUE(lastOf(m_filters).startsWith(QStringLiteral("Excel Files(.xlsx) (*.xlsx)")));
    EXPECT_TRUE(f.btnImport->isEnabled());
    EXPECT_EQ(f.FFiles, QStringList{file});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Импорт расписания ") + file);
    EXPECT_EQ(f.FileLabel->text(), file);
    EXPECT_TRUE(f.CheckBox1->isChecked());
    // The whole log is compared, so the refused and cancelled attempts above must have left no
    // lines in it. The warning about the earlier month does not block the import: the file is
    // still reported ready.
    EXPECT_EQ(f.LogLines(), (QStringList{QStringLiteral("Предварительная проверка файла."),
                                         QStringLiteral("Возможно, файл содержит даты предыдущего месяца. Они будут пропущены."),
                                         QStringLiteral("Файл готов к импорту.")}));

    // Layout 1 sets the group back to "Все" before its dialog.
    choose(f.cbFileTypeFormat, 1);
    // Layout 1 has locked the list; it is opened by hand so that a group can be set for the click
    // to undo.
    f.ClassNameEdit->setEnabled(true);
    selectGroup(f);
    // The queue is empty again, so this dialog is cancelled, and the group is reset all the same.
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    EXPECT_EQ(f.ClassNameEdit->currentIndex(), 0);
}

TEST_F(ImportWindow, ARunStagesPostsInOneTransactionAndReports)
{
    TScheduleImportForm &f = open();
    const QString file = m_dir.filePath(QStringLiteral("any.csv"));
    // The fake Parse ignores the content; the file only has to exist and be accepted by the file
    // choice.
    writeAnsi(file, QStringLiteral("x"));
    QStringList steps;
    // A reference, so the hooks replace those of the window's own layout. They capture locals of
    // this test and must not be called after it returns.
    TScheduleImportLayout &l = f.Layouts[3];
    l.Parse = [&](TxpFindIndicatorForm *) {
        steps << QStringLiteral("parse");
        // Only queued here: tmp_schedule does not exist until CreateStaging, which comes after
        // Parse.
        f.FScript << QStringLiteral("insert into tmp_schedule (lesson_date) values ('2026-11-11')");
        return true;
    };
    l.CreateStaging = [&] {
        steps << QStringLiteral("staging");
        // The second run below uses the same connection, where the temporary table of the first
        // may still exist; without the drop the create would fail.
        dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_schedule; create temporary table tmp_schedule (lesson_date date, "
                                       "week_id integer)"));
    };
    int fails = 0;
    l.PostProcess = [&](TxpFindIndicatorForm *B) {
        steps << QStringLiteral("post");
        // Counts the calls: the first run sees 0 and goes on to the batches, the second sees 1 and
        // raises.
        if (fails++ == 1) {
            // What the failing run changed goes with its transaction.
            dm().ExecuteSQL(QStringLiteral("delete from tt_import_probe"));
            throw Exception(QStringLiteral("сбой записи"));
        }
        // Three batches, the second failing, inside the transaction.
        dm().ExecuteSQL(QStringLiteral("create temporary table tt_import_probe (n integer)"));
        // The 'x' at i = 70 cannot go into an integer column. With batches of 50 it falls into
        // rows 50 to 99, so that batch is lost and 0 to 49 and 100 to 149 stay: 100 rows.
        for (int i = 0; i < 150; ++i)
            f.FScript << (i == 70 ? QStringLiteral("insert into tt_import_probe values ('x')")
                                  : QStringLiteral("insert into tt_import_probe values (%1)").arg(i));
        f.RunImportScript(B, false);
        return true;
    };
    choose(f.cbFileTypeFormat, 3);
    m_answers << file;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    ASSERT_TRUE(f.btnImport->isEnabled());
    // Drops the lines of the file check, so that the first log line read below belongs to the run.
    f.Memo1->clear();
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("parse"), QStringLiteral("staging"), QStringLiteral("post")}));
    EXPECT_EQ(f.LogLines().value(0), QStringLiteral("Ожидание ответа от базы данных."));
    EXPECT_EQ(lastOf(f.LogLines()), QStringLiteral("Импорт завершен."));
    // Batches one and three stayed, the failing second did not take them along.
    QVariant kept;
    dm().GetValueFromSQL(kept, QStringLiteral("select count(*) from tt_import_probe"));
    EXPECT_EQ(kept.toInt(), 100);
    // Layout 3 keeps its file after a run, so the second click needs no new choice.
    EXPECT_TRUE(f.btnImport->isEnabled());

    // A post-processor that raises: rolled back, no error box.
    f.Memo1->clear();
    // Taken before the click, as the list holds all boxes since the start of the test.
    const qsizetype boxes = m_dialogs.calls().size();
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    EXPECT_EQ(lastOf(f.LogLines()), QStringLiteral("Импорт прерван."));
    EXPECT_EQ(m_dialogs.calls().size(), boxes);
    dm().GetValueFromSQL(kept, QStringLiteral("select count(*) from tt_import_probe"));
    // The hook deleted all the rows before it raised; finding 100 again shows that the delete was
    // undone.
    EXPECT_EQ(kept.toInt(), 100);
}

TEST_F(ImportWindow, StagedDatesInTwoWeeksOfOneVariantStopTheRun)
{
    TScheduleImportForm &f = open();
    const QString file = m_dir.filePath(QStringLiteral("weeks.csv"));
    writeAnsi(file, QStringLiteral("x"));
    // Two adjoining weeks share variant 9901. The staged 2030-01-08 lies in week 9911 and
    // 2030-01-15 in 9912, so one variant would have to serve both.
    dm().ExecuteSQL(QStringLiteral("insert into qdm_schedule_variants (sh_var_id, sh_var_name) values (9901, 'Основной');"
                                   "insert into qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) values "
                                   "(9911, '1 неделя', '2030-01-07', '2030-01-13', 9901), (9912, '2 неделя', '2030-01-14', "
                                   "'2030-01-20', 9901)"));
    bool posted = false;
    TScheduleImportLayout &l = f.Layouts[3];
    l.Parse = [&](TxpFindIndicatorForm *) {
        f.FScript << QStringLiteral("insert into tmp_schedule (lesson_date) values ('2030-01-08')")
                  << QStringLiteral("insert into tmp_schedule (lesson_date) values ('2030-01-15')");
        return true;
    };
    l.CreateStaging = [&] {
        dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_schedule; create temporary table tmp_schedule (lesson_date date, "
                                       "week_id integer)"));
    };
    // The assignment is also the return value: a call would be noted and would count as a success.
    l.PostProcess = [&](TxpFindIndicatorForm *) { return posted = true; };
    choose(f.cbFileTypeFormat, 3);
    m_answers << file;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    f.Memo1->clear();
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    EXPECT_FALSE(posted);
    EXPECT_EQ(lastOf(shown()), QStringLiteral("Вариант расписания назначен нескольким неделям. Импорт невозможен."));
    // Neither the waiting line nor a closing line is left; the reason appears in the dialog alone.
    EXPECT_TRUE(f.LogLines().isEmpty());
}

TEST_F(ImportWindow, AParserThatFindsNoGridEndsTheRun)
{
    TScheduleImportForm &f = open();
    const QString file = m_dir.filePath(QStringLiteral("empty.xlsx"));
    // One text cell is enough for the file choice to accept the workbook, but the real parser of
    // layout 0, not replaced here, finds no table in it.
    writeSheet(file, [](xp::Worksheet &S) { S.setValue(0, 0, QStringLiteral("пусто")); });
    choose(f.cbFileTypeFormat, 0);
    selectGroup(f);
    m_answers << file;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    ASSERT_TRUE(f.btnImport->isEnabled());
    f.Memo1->clear();
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    EXPECT_EQ(f.LogLines(), (QStringList{QStringLiteral("Считывание таблиц."), QStringLiteral("Не удалось найти таблицу расписания.")}));
    // Layout 0 takes its file once.
    EXPECT_FALSE(f.btnImport->isEnabled());
}

TEST_F(ImportWindow, AGroupSetBackToAllStopsTheLayoutsOfOneGroup)
{
    TScheduleImportForm &f = open();
    const QString file = m_dir.filePath(QStringLiteral("group.xlsx"));
    writeSheet(file, [](xp::Worksheet &S) { S.setValue(0, 0, QStringLiteral("x")); });
    bool parsed = false;
    // Notes the call and reports success in one expression.
    f.Layouts[4].Parse = [&](TxpFindIndicatorForm *) { return parsed = true; };
    choose(f.cbFileTypeFormat, 4);
    selectGroup(f);
    m_answers << file;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    // The group was valid when the file was chosen; taking it away afterwards shows that the run
    // checks it again before parsing.
    choose(f.ClassNameEdit, 0);
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    EXPECT_FALSE(parsed);
    EXPECT_EQ(lastOf(shown()), QStringLiteral("Выберите группу"));
}

TEST_F(ImportWindow, ModuleKindsFollowTheLayoutsAndRunTheirSteps)
{
    auto first = std::make_unique<TTestKind>(QStringLiteral("TFirstImport"), 2);
    auto sheet = std::make_unique<TTestKind>(QStringLiteral("TTLEMOImport"), 1);
    // Taken before the moves below. The registry then owns the kinds, and these pointers hold
    // until TearDown clears it.
    TTestKind *two = first.get(), *one = sheet.get();
    // Both kinds are registered before open(), so that the window lists them. They follow the
    // built-in layouts in order of registration, at 18 and 19.
    RegisterImportModule(QStringLiteral("Первый модуль"), std::move(first));
    RegisterImportModule(QStringLiteral("Модуль листа"), std::move(sheet));
    TScheduleImportForm &f = open();
    ASSERT_EQ(f.cbFileTypeFormat->count(), TScheduleImportForm::BuiltinLayoutCount + 2);
    EXPECT_EQ(f.cbFileTypeFormat->itemText(18), QStringLiteral("Первый модуль"));
    EXPECT_EQ(f.cbFileTypeFormat->itemText(19), QStringLiteral("Модуль листа"));

    const QString a = m_dir.filePath(QStringLiteral("a.xlsx")), b = m_dir.filePath(QStringLiteral("b.xlsx"));
    writeSheet(a, [](xp::Worksheet &S) { S.setValue(0, 0, 1); });
    writeSheet(b, [](xp::Worksheet &S) { S.setValue(0, 0, 2); });
    choose(f.cbFileTypeFormat, 18);
    // The kind reports two files, so the dialog runs twice and takes one answer each time, in this
    // order.
    m_answers << a << b;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    EXPECT_EQ(m_titles.mid(m_titles.size() - 2), QStringList(2, QStringLiteral("Выберите файл для загрузки расписания")));
    EXPECT_EQ(f.FFiles, (QStringList{a, b}));
    EXPECT_TRUE(f.btnImport->isEnabled());
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    // Two files still give one read step, and the sheet name is empty for this kind.
    EXPECT_EQ(two->Steps, (QStringList{QStringLiteral("create"), QStringLiteral("staging"), QStringLiteral("read "),
                                        QStringLiteral("process")}));
    EXPECT_EQ(f.LogLines().mid(f.LogLines().size() - 2), (QStringList{QStringLiteral("обработано"), QStringLiteral("Импорт завершен.")}));

    choose(f.cbFileTypeFormat, 19);
    // The two kinds differ only in class name, caption and file count; this one brings up the
    // sheet list.
    EXPECT_TRUE(f.cbSheet->isVisible());
    m_answers << a;
    QTest::mouseClick(f.btnFile, Qt::LeftButton);
    EXPECT_EQ(f.cbSheet->currentText(), QStringLiteral("Лист1"));
    QTest::mouseClick(f.btnImport, Qt::LeftButton);
    // Index 2 comes after "create" and "staging"; the sheet picked in the window has reached the
    // module as SheetName.
    EXPECT_EQ(one->Steps.value(2), QStringLiteral("read Лист1"));
}

} // namespace
