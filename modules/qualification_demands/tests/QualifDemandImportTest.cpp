// The spreadsheet imports of the demand form's discipline tabs, over the
// workbooks of data/ (made by data/make-fixtures.py).
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "PgTestDatabase.h"
#include "TZexApplication.h"
#include "educational_standards/xpFGOS_WPOImport.h"
#include "office_auto.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookFormUnit.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

using qdtest::QualifDemandTest;

// Scripts what the imports need from outside, the file choice and the list of errors, and compares
// the working rows they leave. TZexApplication is registered for the time of a test.
class QualifDemandImportTest : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        QualifDemandTest::SetUp();
        // Emptied before registering, so an entry left by an earlier test cannot stand beside
        // TZexApplication.
        AppSelector().Clear();
        TZexApplication::Register();
    }
    void TearDown() override
    {
        // The runner is set through a free function and would outlive the fixture, answering the
        // file dialogs of a later test.
        xp::setFileDialogRunner(nullptr);
        AppSelector().Clear();
        QualifDemandTest::TearDown();
    }
    // Reads one value over the form's own connection. The error table lives in pg_temp, which
    // another session would not see, so sql() could not take the place of this.
    QString work(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.toString();
    }
    // Runs the import without the window driver: busy and progress windows
    // show or not as their work takes, so a timer reads the list of errors
    // and closes it and leaves the others alone.
    QStringList importErrors(const std::function<void()> &Import)
    {
        // Windows already scripted must be answered while their driver still exists; the next line
        // destroys it.
        settle();
        m_boxes.reset();
        QStringList errors;
        QString title;
        QTimer poll;
        poll.setInterval(5);
        // Import() blocks in the modal loop of the error list, so this runs from inside that loop.
        // The captured locals are declared before the timer and outlive it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast lets busy and progress windows pass: they are modal too, but are no
            // TxpLookForm.
            auto *list = qobject_cast<TxpLookForm *>(QApplication::activeModalWidget());
            if (!list || !list->isVisible())
                return;
            // Title and rows are taken before close(), because the import goes on as soon as the
            // list is gone and the error table does not survive it.
            title = list->windowTitle();
            errors = work(QStringLiteral("select string_agg(excel_data || ' | ' || error_text, '§' order by id) from "
                                         "tmp_Exce_Import"))
                         .split(u'§');
            list->close();
        });
        poll.start();
        // Returns after the list, if there was one, has been closed. With no list shown, errors
        // stays empty, while a list over an empty table would give one empty string, as split()
        // does; the two cases can be told apart.
        Import();
        poll.stop();
        // A new driver for whatever the test opens next; m_boxes must not stay null, since
        // settle() uses it.
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
        if (!errors.isEmpty()) {
            EXPECT_EQ(title, QStringLiteral("Ошибки импорта"));
        }
        return errors;
    }
    void settle()
    {
        // Every scripted window met and answered; the bound is only against a hang.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_boxes->pending() == 0 && !QApplication::activeModalWidget(); }, 60000))
            << m_boxes->pending() << " scripted window(s) not met";
    }
    static QString fixture(const char *Name)
    {
        return QStringLiteral(QOVA_QD_TEST_DATA "/") + QString::fromLatin1(Name);
    }
};

// Runs the same lists from both workbook formats through both importers on one database, so later
// cases find what the first one created. The refused cycle Б7 pulls its group and its discipline
// down with it: one refusal, three lines of errors.
TEST_F(QualifDemandImportTest, BothImportsFindOrCreateTheRowsAndListWhatTheyCannotTake)
{
    struct Case
    {
        const char *File;
        // Chooses the button, the working table (tmp_q_dd3 or tmp_q_dd2) and the query that reads
        // the result.
        bool Fgos;
        qint32 Demand;
        // The working rows added: cid title labour-or-hours [code]
        QStringList Added;
        // The last two of the four expected lines; the first two are checked in the loop, as the
        // second holds text from the database.
        QStringList Errors;
    };
    // After the row of the refused cycle (checked below).
    const QStringList common{
        QStringLiteral("Б7.О, Отказная группа, G | Для группы дисциплин не задан цикл"),
        QStringLiteral("Б7.О.01, Связь и АСУ, 4 | Для дисциплины не задана группа"),
    };
    const Case cases[] = {
        {"disciplines.xlsx", true, 14701,
         {QStringLiteral("Тактика|2|ПК-1"), QStringLiteral("Военная топография (импорт)|1.5|УК-2"),
          QStringLiteral("Связь и АСУ (импорт)|4|")},
         common},
        {"disciplines.xls", true, 14701,
         {QStringLiteral("Тактика|2|ПК-1"), QStringLiteral("Военная топография (импорт)|1.5|УК-2"),
          QStringLiteral("Связь и АСУ (импорт)|4|")},
         common},
        // Generation 2: «1,5» is no whole number of hours and is skipped.
        {"disciplines.xlsx", false, 14702, {QStringLiteral("Тактика|2|"), QStringLiteral("Связь и АСУ (импорт)|4|")},
         common},
        {"disciplines.xls", false, 14702, {QStringLiteral("Тактика|2|"), QStringLiteral("Связь и АСУ (импорт)|4|")},
         common},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.Fgos ? " FGOS" : " generation 2"));
        // Lives for one pass of the loop and makes inserts into discipline_cycles fail with this
        // message.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("discipline_cycles"), QStringLiteral("INSERT"),
                                            QStringLiteral("циклы закрыты"));
        TxpQualifDemandEditForm *f = open(c.Demand);
        const QString table = c.Fgos ? QStringLiteral("tmp_q_dd3") : QStringLiteral("tmp_q_dd2");
        // Takes Тактика out of the list, so the import can add it once, with 2; its other line,
        // with 3, is then refused as already present.
        dm().ExecuteSQL(QStringLiteral("delete from %1 where cid = 14581").arg(table));
        const QString path = fixture(c.File);
        // The path is captured by value, because the runner stays installed after this pass has
        // ended.
        xp::setFileDialogRunner([path](QFileDialog &) { return path; });
        const QStringList errors = importErrors([f, &c] {
            if (c.Fgos)
                f->ImportExcel3Click();
            else
                f->ImportExcel2Click();
        });
        // Added rows have negative ids, so the descending order puts -1 before -2 and keeps the
        // order of adding. trim_scale makes 1.50 into 1.5.
        const QString added = work(
            c.Fgos ? QStringLiteral("select string_agg(concat_ws('|', c.title, trim_scale(d.labour_intensity), k.compet_code), "
                                    "',' order by d.q_discipline_id desc) from tmp_q_dd3 d join courses c on c.cid = d.cid "
                                    "left join competence_codes k on k.compet_code_id = d.compet_code_id where "
                                    "d.q_discipline_id < 0")
                   : QStringLiteral("select string_agg(concat_ws('|', c.title, d.hours_total, ''), ',' order by "
                                    "d.q_discipline_id desc) from tmp_q_dd2 d join courses c on c.cid = d.cid where "
                                    "d.q_discipline_id < 0"));
        EXPECT_EQ(added, c.Added.join(u','));
        // Fatal, because the at() calls below would reach past the end of a shorter list.
        ASSERT_EQ(errors.size(), 4) << errors.join(u'\n').toStdString();
        EXPECT_EQ(errors.at(0), QStringLiteral("Б1.О.01, Тактика, 3 | Дисциплина уже присутствует в списке"));
        // Start and cause are checked apart, leaving room for what the database puts between them.
        EXPECT_TRUE(errors.at(1).startsWith(QStringLiteral("Б7, Отказной цикл | Добавление цикла. Ошибка: ")))
            << errors.at(1).toStdString();
        EXPECT_TRUE(errors.at(1).contains(QStringLiteral("циклы закрыты")));
        EXPECT_EQ(errors.mid(2), c.Errors);
        // The error table goes; the tab shows the rows; the record is as it was.
        EXPECT_EQ(work(QStringLiteral("select to_regclass('pg_temp.tmp_exce_import') is null")), QStringLiteral("true"));
        EXPECT_FALSE(f->Modified);
        m_forms.clear();
    }
    // What the functions created stays: the new discipline in its group.
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('|', dis_group_id, course_index) FROM courses WHERE title = 'Военная "
                                 "топография (импорт)'")),
              QStringLiteral("14561|Б1.О.05"));
    // Importing again must not add a second row for the same code.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM competence_codes WHERE compet_code = ''")), QStringLiteral("1"));
}

// Feeds the import from memory instead of a workbook, with percent signs in index, title and code
// alike.
TEST_F(QualifDemandImportTest, ACompetenceCodeHoldingPlaceholdersIsStoredAsTyped)
{
    TxpQualifDemandEditForm *f = open(14701);
    // A later arg() of the statement would read these as its own placeholders.
    const QString code = QStringLiteral("ПК-%1, %2 и %10");
    // Cells are index, title, then C for a cycle, G for a group or the load of a discipline, and
    // last the competence code.
    const std::vector<QStringList> rows{
        {QStringLiteral("Ц%1"), QStringLiteral("Цикл"), QStringLiteral("C")},
        {QStringLiteral("Ц%1.Г"), QStringLiteral("Группа"), QStringLiteral("G")},
        {QStringLiteral("Ц%1.Г.1"), QStringLiteral("Предмет %2"), QStringLiteral("3"), code},
    };
    const QStringList errors = importErrors([f, &rows] {
        // Columns and rows count from 1. value() gives an empty string for the fourth cell the
        // first two rows lack, and rows past the end read as empty too.
        f->runDisciplineImport(true, [&rows](int Col, int Row) {
            return Row <= int(rows.size()) ? rows[Row - 1].value(Col - 1) : QString();
        });
        // The buttons leave no error table behind; with runDisciplineImport called directly, the
        // test drops it.
        DropImportErrorTable();
    });
    EXPECT_EQ(errors, QStringList());
    // The title gets the suffix (импорт) while its own %2 stays as it was.
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws('|', k.compet_code, k.study_result, c.title), ',') FROM "
                                 "competence_codes k JOIN courses c ON c.cid = k.cid WHERE c.course_index = 'Ц%1.Г.1'")),
              code + QStringLiteral("|(импорт)|Предмет %2 (импорт)"));
    // The working row must point at that same code through compet_code_id.
    EXPECT_EQ(work(QStringLiteral("select string_agg(k.compet_code, ',') from tmp_q_dd3 d join competence_codes k on "
                                  "k.compet_code_id = d.compet_code_id where d.q_discipline_id < 0")),
              code);
}

TEST_F(QualifDemandImportTest, CancellingTheDialogImportsNothing)
{
    TxpQualifDemandEditForm *f = open(14701);
    // An empty path is how a cancelled dialog looks to the form.
    xp::setFileDialogRunner([](QFileDialog &) { return QString(); });
    const QString before = work(QStringLiteral("select count(*) from tmp_q_dd3"));
    f->ImportExcel3Click();
    f->ImportExcel2Click();
    EXPECT_EQ(work(QStringLiteral("select count(*) from tmp_q_dd3")), before);
}
