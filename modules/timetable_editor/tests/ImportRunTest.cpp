// The weekly editor's import run end to end against the real data service:
// a workbook written through our spreadsheet writer, read by the layout's
// reader into the work table, the questions and their answers, the summary
// window, and the closing steps on every way out.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "TCSVTable.h"
#include "TZexApplication.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "ImportFixture.h"
#include "timetable_setup/xpImportLogFormUnit.h"

#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

namespace {

using xp::testing::ModalDriver;

// Rows of a sheet from row 1: each a list of cells from column 1.
using SheetRows = std::vector<std::vector<const char *>>;

class ImportRun : public xp::testing::ModuleTest
{
protected:
    // The form is opened last, once the fixture rows, the access service, the user and the lesson
    // mode are in place. A failed assertion here skips the test body, but TearDown still runs, so
    // it has to cope with a form that was not made.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ApplyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Shared by all tests in the process, so it is cleared at both ends to keep one test's
        // entries out of the next.
        AppSelector().Clear();
        TCSVTable::Register();
        TZexApplication::Register();
        // Set on the class and not on a form, so it also holds for the forms that openForm builds
        // later.
        TxpqdmSchedulingForm::SetImportWaits(0, 0);
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = 9103;
        xpApp().IsLessonPair = true;
        openForm();
        ASSERT_TRUE(m_dir.isValid());
    }
    // A new editor on the fixture's week; the imports change only its work table.
    void openForm()
    {
        // The old editor has to go first. Assigning alone would build the new one while the old
        // one still lived.
        m_form.reset();
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, QStringLiteral("Main"));
        TxpqdmSchedulingForm &f = *m_form;
        f.UpdateAccess();
        SelectComboByKey(f.cxcbxSchoolYears, 9001);
        SelectComboByKey(f.cxCbxFacult, 9031);
        SelectComboByKey(f.cbWeek, 9071);
        SelectComboByKey(f.cxcbxScheduleVariants, 9061);
        // The week is loaded from the selections above, so they all have to be made before this
        // call.
        f.LoadWeekGrid(true, QStringLiteral("0"));
        f.ByPlan->setChecked(false);
    }
    void TearDown() override
    {
        // The runners set by the tests capture locals of the test body by reference, and those are
        // gone by now.
        xp::setFileDialogRunner(nullptr);
        m_form.reset();
        SetAccessService(nullptr);
        AppSelector().Clear();
        ModuleTest::TearDown();
    }
    // Writes the rows to a file in the test's temporary directory and returns its path. Indexes
    // here count from 0, so rows[2][0] lands in the sheet's third row, first column. Null and
    // empty strings are skipped, which leaves those cells unset. A second call with the same name
    // writes to the same path.
    QString book(const SheetRows &rows, const QString &name = QStringLiteral("week.xlsx"),
                 const QString &sheet = QStringLiteral("Расписание"))
    {
        xp::Workbook b;
        xp::Worksheet &s = b.addSheet(sheet);
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
                if (rows[size_t(r)][size_t(c)] && *rows[size_t(r)][size_t(c)])
                    s.setValue(r, c, QString::fromUtf8(rows[size_t(r)][size_t(c)]));
        const QString file = m_dir.filePath(name);
        b.save(file);
        return file;
    }
    QString textOf(const QString &text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, text);
        // NULL gets a text of its own so that it cannot be mistaken for an empty string.
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QString written(int day, int period, int gid, const QString &column)
    {
        return textOf(QStringLiteral("select coalesce(string_agg(coalesce(%1::text, '<null>'), ' | ' order by tid), '<none>') from %2 "
                                     "where gid = %3 and day_of_week = %4 and period = %5 and %6")
                          .arg(column, m_form->WorkTable)
                          .arg(gid)
                          .arg(day)
                          .arg(period)
                          .arg(m_form->CurrentRowsCondition()));
    }
    bool nameTableExists()
    {
        // to_regclass gives NULL for a missing table where a plain query would fail, and pg_temp
        // limits the search to this session's temporary tables.
        return textOf(QStringLiteral("select coalesce(to_regclass('pg_temp.tmp_name_convert')::text, 'none')")) != QStringLiteral("none");
    }

    // Answers the run's windows: progress windows stay open, message boxes
    // get the next answer (their texts kept), the summary is read and closed.
    struct Script
    {
        // Button captions, used from the front, one for each message box. Once they run out,
        // further boxes are just closed, but their texts are still kept.
        std::deque<QString> answers;
        QStringList boxes;
        QString summary;
        // Kept apart from the text, so that an empty summary differs from one that did not come
        // up.
        bool summaryShown = false;
        bool done = false;
    };
    // A few actions kept queued: each queues one again after its window. An
    // action given to a progress window that closes before it runs is lost,
    // so there are spares.
    static void drive(ModalDriver &d, Script &s, int Count = 4)
    {
        // The queued actions hold references to the driver and the script, so both must outlive
        // them; finish is called before either goes out of scope.
        for (int i = 0; i < Count; ++i)
            d.then([&d, &s](QWidget *w) {
                if (s.done) {
                    w->close();
                    return;
                }
                answer(s, w);
                // Queues a single replacement, which keeps the number of waiting actions steady
                // however many windows the run opens.
                drive(d, s, 1);
            });
    }
    // Takes the actions still queued, so that the driver ends with none.
    static void finish(ModalDriver &d, Script &s)
    {
        // Must be set before the spare dialogs open. Otherwise each action would queue another one
        // and would treat the spare dialog as an unexpected window.
        s.done = true;
        // Every spare dialog uses up a queued action, which closes it. The limit of ten and the
        // five second timer keep a failing test from hanging, and the check below then reports
        // what is left.
        for (int i = 0; i < 10 && d.pending() > 0; ++i) {
            QDialog spare;
            QTimer::singleShot(5000, &spare, &QDialog::reject);
            spare.exec();
        }
        EXPECT_EQ(d.pending(), 0);
    }
    static void answer(Script &s, QWidget *w)
    {
        // Left open on purpose: the import closes its own progress window, and closing it here
        // would interfere with the run.
        if (qobject_cast<TxpFindIndicatorForm *>(w))
            return;
        if (auto *log = qobject_cast<TxpImportLogForm *>(w)) {
            EXPECT_EQ(log->windowTitle(), QStringLiteral("Журнал импорта"));
            // Read before the window is rejected. The plain text has "\n" line ends even where the
            // form wrote "\r\n".
            s.summary = log->memoLog->toPlainText();
            s.summaryShown = true;
            log->reject();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(w);
        // A fatal assertion leaves only this helper, not the test, which goes on with the failure
        // recorded.
        ASSERT_TRUE(box) << w->metaObject()->className();
        s.boxes << box->text();
        if (s.answers.empty()) {
            box->close();
            return;
        }
        const QString answer = s.answers.front();
        s.answers.pop_front();
        for (QAbstractButton *b : box->buttons())
            if (b->text().remove(u'&') == answer) {
                b->click();
                return;
            }
        // The box is closed even after a wrong answer, since the import would otherwise wait for
        // it forever.
        ADD_FAILURE() << "no button " << answer.toStdString();
        box->close();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
    QTemporaryDir m_dir;
};

// Layout 0, parts one a line in the list order: А-11 on Monday's first period
// is refused (it has grades), А-12 gets two lessons, the first period's name
// left empty below it names the second period, a second empty one runs past
// Monday's last period, and Tuesday has no third period.
const SheetRows PartListWeek = {
    {"Расписание на неделю"},
    {"День", "Пара", "А-11", "А 12", "Я-99"},
    {"Понедельник", "1 пара", "ТАК\nЛ\n301\nКузнецов О.С.", "ИР\nПЗ\n112\nЕршова Г.П."},
    {"Понедельник", "", "", "ТАК\nПЗ\n[301]\nКузнецов О.С."},
    {"Понедельник", "", "", "ИР\nПЗ\n112\nЕршова Г.П."},
    {"Вторник", "3 пара", "", "ИР\nПЗ\n112\nЕршова Г.П."},
};

TEST_F(ImportRun, TheImportButtonReadsTheWorkbookIntoTheWorkTableAndShowsTheSummary)
{
    TxpqdmSchedulingForm &f = *m_form;
    // With this off the run asks nothing, so the box list must stay empty and every message turns
    // up only in the summary.
    f.StopImportOnError->setChecked(false);
    const QString file = book(PartListWeek);
    QStringList filters;
    // Stands in for the file dialog: it notes the offered filters and returns the workbook's path
    // as the user's choice.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        return file;
    });
    ModalDriver d;
    Script s;
    drive(d, s);
    ASSERT_TRUE(f.XLSImport->isEnabled());
    f.XLSImport->click();
    finish(d, s);
    EXPECT_TRUE(s.boxes.isEmpty());
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.join(u';').contains(QStringLiteral("*.xlsx")));
    EXPECT_TRUE(filters.join(u';').contains(QStringLiteral("*.ods")));

    // The first А-12 cell, split by line: "ИР" becomes 9082, "ПЗ" 9111, "112" room 9092 and
    // "Ершова Г.П." teacher 9102. Rooms and teachers are stored as arrays, hence the braces.
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("pair_type_id")), QStringLiteral("9111"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("roomid")), QStringLiteral("{9092}"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("teachermid")), QStringLiteral("{9102}"));
    EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("sh_cid")), QStringLiteral("9081")) << "the empty period under 1 пара";
    // The sheet has "[301]" here, and the brackets do not keep the room from being found.
    EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("roomid")), QStringLiteral("{9091}"));
    EXPECT_EQ(written(1, 9021, 9051, QStringLiteral("sheid")), QStringLiteral("9201")) << "refused, kept";
    EXPECT_EQ(written(2, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("<null>")) << "nothing placed on Tuesday";
    EXPECT_EQ(f.UndoHistory.size(), 2u) << "one undo step per lesson";
    EXPECT_TRUE(f.OkButton->isEnabled());
    EXPECT_FALSE(f.Grid->IsUpdating());
    EXPECT_FALSE(nameTableExists());

    // The caption is taken from the grid because the message repeats it. Its own line break is
    // turned into "\n" below to match the text read from the window.
    const QString mon = f.NodeInfo(f.GetPeriodNode(1, 9021))->DayCaption;
    ASSERT_TRUE(s.summaryShown);
    // The refused А-11 lesson stands before the unknown column Я-99, although the column is the
    // one met first in the run. Lines follow their category, not the time they arose.
    EXPECT_EQ(s.summary.toStdString(),
              QStringLiteral("Не найдены группы:\n"
                             "Группа А-11 (%1, 1 пара); Невозможно перезаписать, потому что есть выставленные оценки, "
                             "занятие включено в график контроля\n"
                             "Столбец 5 , \"Я-99\" - группа не найдена\n\n"
                             "Не найдены учебные периоды:\n"
                             "Строка 2 - не найдена 2 часть в периоде 1 пара\n"
                             "Вторник, 3 пара - не найден учебный период\n\n")
                  .arg(QString(mon).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
                  .toStdString());
}

TEST_F(ImportRun, TheAnswersGoOnAskNoMoreOrEndTheReaderAndTheSummaryStillComes)
{
    struct Case
    {
        std::vector<const char *> answers;
        bool stillChecked;
        size_t undoSteps;
    };
    // "Да" goes on and asks again at each of the four errors. "Нет" asks no more, unticks the
    // option and still places both lessons. "Отмена" ends the reading at the first question,
    // before a lesson is placed, and leaves the option ticked.
    for (const Case &c : {Case{{"Да", "Да", "Да", "Да"}, true, 2u}, Case{{"Нет"}, false, 2u}, Case{{"Отмена"}, true, 0u}}) {
        SCOPED_TRACE(c.answers.front());
        // A new editor for each case, so that undo steps and lessons of the case before are not
        // counted again.
        openForm();
        TxpqdmSchedulingForm &f = *m_form;
        f.StopImportOnError->setChecked(true);
        ModalDriver d;
        Script s;
        for (const char *a : c.answers)
            s.answers.push_back(QString::fromUtf8(a));
        drive(d, s);
        // True even after "Отмена": the result tells that the sheet was found and the run came to
        // its end, not that anything was placed.
        EXPECT_TRUE(f.RunSpreadsheetImport(book(PartListWeek), 0));
        finish(d, s);
        // Together with the count below this proves one box per answer: an unused answer would
        // remain here, and an extra box would raise the count.
        EXPECT_TRUE(s.answers.empty());
        ASSERT_EQ(s.boxes.size(), qsizetype(c.answers.size()));
        EXPECT_TRUE(s.boxes[0].startsWith(QStringLiteral("Обнаружены ошибки:\r\nСтолбец 5 , \"Я-99\" - группа не найдена\r\nДа - ")));
        if (c.answers.size() == 4) {
            EXPECT_TRUE(s.boxes[1].startsWith(QStringLiteral("Обнаружены ошибки:\r\nГруппа А-11 (")));
            // The heading differs by source: plural for the errors about groups, singular for
            // those about periods.
            EXPECT_TRUE(s.boxes[2].startsWith(QStringLiteral("Обнаружена ошибка:\r\nСтрока 2 - не найдена 2 часть")));
            EXPECT_TRUE(s.boxes[3].startsWith(QStringLiteral("Обнаружена ошибка:\r\nВторник, 3 пара - не найден")));
        }
        EXPECT_EQ(f.StopImportOnError->isChecked(), c.stillChecked);
        EXPECT_EQ(f.UndoHistory.size(), c.undoSteps);
        EXPECT_TRUE(s.summaryShown);
        EXPECT_TRUE(s.summary.contains(QStringLiteral("Столбец 5 , \"Я-99\" - группа не найдена")));
        EXPECT_FALSE(nameTableExists());
        EXPECT_FALSE(f.Grid->IsUpdating());
    }
}

TEST_F(ImportRun, ASheetThatIsNotThereReadsNothing)
{
    TxpqdmSchedulingForm &f = *m_form;
    // The book's only sheet has another name, and there is no second one, so neither the number
    // nor the name fits.
    f.SheetName->setText(QStringLiteral("2"));
    {
        ModalDriver d;
        Script s;
        drive(d, s);
        // False tells the caller that nothing was read. The warning has no scripted answer, so the
        // driver simply closes it.
        EXPECT_FALSE(f.RunSpreadsheetImport(book(PartListWeek), 0));
        finish(d, s);
        EXPECT_EQ(s.boxes, QStringList{QStringLiteral("Лист 2 не найден")});
        EXPECT_FALSE(s.summaryShown);
    }
    EXPECT_EQ(f.UndoHistory.size(), 0u);
    EXPECT_FALSE(f.Grid->IsUpdating());

    // A sheet named 2 is taken by its name.
    f.StopImportOnError->setChecked(false);
    ModalDriver d;
    Script s;
    drive(d, s);
    // The same form and the same text "2" as above; only the sheet's name has changed.
    EXPECT_TRUE(f.RunSpreadsheetImport(book(PartListWeek, QStringLiteral("named.xlsx"), QStringLiteral("2")), 0));
    finish(d, s);
    EXPECT_TRUE(s.boxes.isEmpty());
    EXPECT_EQ(f.UndoHistory.size(), 2u);
}

TEST_F(ImportRun, AGoneWorkTableIsBuiltAgainFirst)
{
    TxpqdmSchedulingForm &f = *m_form;
    // The form still holds the table's name, so the run has to notice that the table itself is
    // missing.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE ") + f.WorkTable);
    f.StopImportOnError->setChecked(false);
    ModalDriver d;
    Script s;
    drive(d, s);
    EXPECT_TRUE(f.RunSpreadsheetImport(book(PartListWeek), 0));
    finish(d, s);
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    // The stored week has to come back too, not just the imported lessons. Exactly one such row
    // shows that it was loaded and not doubled.
    EXPECT_EQ(textOf(QStringLiteral("select count(*) from %1 where defaultvalue = 1 and sheid = 9203").arg(f.WorkTable)),
              QStringLiteral("1"));
}

// A failure ends the run, but the grid, the progress window, the name table
// and the form come back first, and no summary is shown.
TEST_F(ImportRun, AFailureEndsTheRunAfterTheClosingSteps)
{
    // The two failures strike at different stages: the broken file before anything is read, the
    // renamed column only when the first lesson is written.
    for (bool brokenFile : {true, false}) {
        SCOPED_TRACE(brokenFile ? "a file read twice in vain" : "a failing lesson write");
        openForm();
        TxpqdmSchedulingForm &f = *m_form;
        f.StopImportOnError->setChecked(false);
        QString file;
        ModalDriver d;
        Script s;
        drive(d, s);
        if (brokenFile) {
            file = m_dir.filePath(QStringLiteral("broken.xlsx"));
            QFile junk(file);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("no workbook");
            junk.close();
        } else {
            file = book(PartListWeek);
            // The table itself still exists, so it is not built again and the write fails on the
            // absent column.
            dm().ExecuteSQL(QStringLiteral("ALTER TABLE %1 RENAME COLUMN title TO title_gone").arg(f.WorkTable));
        }
        // The error passes on to the caller, so the closing steps checked below must have run
        // while it was on its way out.
        EXPECT_ANY_THROW(f.RunSpreadsheetImport(file, 0));
        finish(d, s);
        // A file that cannot be opened is tried once more after this box. A failed write is not
        // repeated and shows none.
        EXPECT_EQ(s.boxes, brokenFile ? QStringList{QStringLiteral("Повторное открытие файла")} : QStringList());
        EXPECT_FALSE(s.summaryShown);
        EXPECT_FALSE(f.Grid->IsUpdating());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_FALSE(nameTableExists());
        EXPECT_TRUE(f.findChildren<TxpFindIndicatorForm *>().isEmpty()) << "the progress window is gone";
    }
}

TEST_F(ImportRun, NoWeekOrNoFileImportsNothing)
{
    int dialogs = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++dialogs;
        return QString();
    });
    // This editor has rights but no loaded week, so the click must return before it asks for a
    // file.
    TxpqdmSchedulingForm empty(nullptr, QStringLiteral("Main"));
    empty.UpdateAccess();
    empty.XLSImportClick();
    EXPECT_EQ(dialogs, 0) << "no week loaded";

    m_form->XLSImportClick();
    // The counter runs on from the first click, so 1 means that only the editor with a week opened
    // the dialog. The empty path it returned counts as a cancel.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(m_form->UndoHistory.size(), 0u) << "the dialog was cancelled";
    EXPECT_FALSE(m_form->OkButton->isEnabled());
}

} // namespace
