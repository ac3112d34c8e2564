// The reports of the learner page printed from learners' personal files:
// the learners of the grid (all of them or the focused one) in the report's
// table, the digit pictures of the numbered register's card, and the photo
// size check of the photo backs.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "DMReportUnit.h"
#include "Exception.h"
#include "FakeAccess.h"
#include "ReportBridge.h"
#include "ReportRun.h"
#include "ModuleSql.h"
#include "PreparedReport.h"
#include "SqlText.h"
#include "StatementRecorder.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "report_frames/ReportsSectionStudents.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCryptographicHash>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>

namespace {

// Fixture for tests that print a report from the learner page. A test calls open() for the page,
// loadGrid() and focus() to choose learners, clears m_shower.Calls and clicks Print. m_shower then
// holds the call the page made instead of showing it, and print() replays that call through the
// real bridge to get at the prepared memos and pictures.
class PersonalFileReports : public xp::testing::ModuleTest
{
protected:
    // Runs once for the suite, so the tests share the fixture's rows and read them rather than
    // change them; a test's own results go to temporary tables.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile fixture(QStringLiteral(QOVA_CENTRE_TEST_DATA "/personal/fixture.sql"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        // The delete and the fixture run as one script, with the delete first. errorOf() gives the
        // error text, so an empty string means that both went through.
        const QString failed = db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'GOU_Name1';\n")
                                            + QString::fromUtf8(fixture.readAll()));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        // A fixed day keeps whatever the forms take from the clock the same on each run.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        setReportShower(&m_shower);
    }
    void TearDown() override
    {
        // The form goes first, while the recorder, the clock and the access service are still
        // installed. The globals are then reset because two of them point at members of this
        // fixture object, which is about to be destroyed.
        m_form.reset();
        setReportShower(nullptr);
        xp::setClock(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The report's own page, the grid of the learner page filled.
    TxpLumeraMainForm &open(int Report)
    {
        // Tests call open() in a loop. The new form is built before the assignment destroys the
        // previous one, and from then on references to the earlier form or its controls are
        // invalid, so each case must take them afresh.
        m_form = std::make_unique<TxpLumeraMainForm>();
        m_form->show();
        TxpLumeraMainForm &f = *m_form;
        f.AddReportListItem(BuiltinReportName(Report), QStringLiteral("Проба"), 0, 1000 + Report);
        f.FillReportTree(QString());
        // The loop serves as an if: it runs once for the first top-level item and not at all when
        // the tree is empty. The report is then looked up among that item's children by its name.
        for (QTreeWidgetItem *g = f.GridReports->topLevelItem(0); g; g = nullptr)
            for (int j = 0; j < g->childCount(); ++j)
                if (g->child(j)->text(0) == BuiltinReportName(Report))
                    f.GridReports->setCurrentItem(g->child(j));
        f.NextButton->click();
        // An EXPECT, because the ASSERT macros return without a value and open() has to return the
        // form.
        EXPECT_EQ(f.FReportNo, Report);
        return f;
    }
    // Valid only after open(), since it dereferences m_form.
    TReportSectionStudentsFrame &learners() { return *m_form->ReportSectionStudentsFrame; }
    void loadGrid() { learners().btnUpdate->click(); }
    void focus(const QString &Name)
    {
        // The name must equal the cell's full text, surname, first name and patronymic. The grid
        // has to be loaded before, or there is no row to focus.
        TcxTreeList *grid = learners().Grid;
        for (int i = 0; i < grid->GetRowsCount(); ++i)
            if (grid->getItem(i)->getValue(learners().colStudentFIO->ItemIndex()).toString() == Name)
                grid->SetFocusedNode(grid->getItem(i));
        ASSERT_NE(grid->GetFocusedNode(), nullptr) << Name.toStdString();
    }
    static QString value(const QString &Sql) { return xp::sqlText(Sql); }
    // Each wanted string is compared with a whole memo, not searched for inside one: "121" needs a
    // memo that reads just "121".
    void expectPrinted(const QStringList &Wanted)
    {
        QStringList texts;
        QList<QByteArray> pictures;
        print(texts, pictures);
        for (const QString &w : Wanted)
            EXPECT_TRUE(texts.contains(w)) << w.toStdString() << " not in " << texts.join(u'|').toStdString();
    }
    // The stored template prepared by the real bridge with the run's
    // variables: the texts of its memos and its pictures, page after page.
    void print(QStringList &Texts, QList<QByteArray> &Pictures)
    {
        // Exactly one recorded call is required, which is why tests clear Calls right before they
        // click Print or show the report.
        ASSERT_EQ(m_shower.Calls.size(), 1);
        const TReportShowRecorder::Call call = m_shower.Calls[0];
        // With the recorder still installed, the ShowReportWithParam call below would be recorded
        // again instead of preparing the template. It is put back afterwards so that the next case
        // of a loop is recorded too.
        setReportShower(nullptr);
        TxpMemParamManager params, text;
        for (const auto &[k, v] : call.Params)
            params.SetParam(k, v);
        ASSERT_TRUE(ShowReportWithParam(call.Name, params, &text, 1)) << call.Name.toStdString();
        setReportShower(&m_shower);
        // Texts and pictures are appended in page and object order; the numbered card's test
        // relies on that order for its digits.
        for (const xp::report::PreparedPage &page : DMReport()->frxReport.prepared().pages())
            for (const xp::report::PreparedObject &o : page.objects) {
                if (o.kind == xp::report::PreparedKind::Memo)
                    Texts << o.text;
                if (o.kind == xp::report::PreparedKind::Picture)
                    Pictures << o.picture;
            }
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_shower;
    // Declared last, so it would be destroyed before the recorder and the access service even
    // without the reset in TearDown().
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

// The expected image bytes for one digit. A missing resource gives the text "no picture" rather
// than an empty array, so it can't pass as equal to an empty picture.
QByteArray picture(char Digit)
{
    QFile f(QStringLiteral(":/postfont/PostFont_%1.png").arg(QLatin1Char(Digit)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no picture");
}

// Lower-case hex, the form in which PostgreSQL's md5() returns its result, so the two can be
// compared as strings.
QString pictureHash(char Digit)
{
    return QString::fromLatin1(QCryptographicHash::hash(picture(Digit), QCryptographicHash::Md5).toHex());
}

// Follows the number through each stage: the statements sent, the one row of digit pictures in the
// temporary table, and the pictures and texts of the printed card.
TEST_F(PersonalFileReports, TheNumberedCardDrawsTheFirstSixDigitsOfTheFocusedLearnersNumber)
{
    const struct
    {
        const char *Learner;
        // The digits the six pictures show.
        const char *Pictures;
    } cases[] = {
        // Separators are skipped.
        {"Андреев Илья Петрович", "123456"},
        // Fewer digits than pictures: the rest are noughts.
        {"Гусев Артём Игоревич", "771200"},
        // No number at all.
        {"Волков Семён Олегович", "000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Learner);
        TxpLumeraMainForm &f = open(72);
        loadGrid();
        focus(QString::fromUtf8(c.Learner));
        // The recorders start only after the grid is loaded and the learner focused, so the calls
        // and the statement positions below count from the click on Print.
        m_shower.Calls.clear();
        xp::testing::StatementRecorder sql;
        f.PrintButton->click();
        ASSERT_EQ(m_shower.Calls.size(), 1);
        const QStringList sent = sql.texts();
        // The checks below index up to sent[4]. The statement at index 0 goes before the report's
        // own and is not compared.
        ASSERT_GE(sent.size(), 5);
        EXPECT_TRUE(sent[1].startsWith(QStringLiteral("DROP TABLE IF EXISTS tmpr_rpt_GR10_temp;")));
        EXPECT_EQ(sent[2], QStringLiteral("SELECT Number from tmpr_rpt_GR10_temp"));
        EXPECT_EQ(sent[3], QStringLiteral("DROP TABLE IF EXISTS tmp_PostFont; CREATE TEMPORARY TABLE tmp_PostFont(pic1 "
                                          "bytea,pic2 bytea,pic3 bytea,pic4 bytea,pic5 bytea,pic6 bytea);"))
            << "the recorder keeps the text without its trailing blank";
        EXPECT_TRUE(sent[4].startsWith(QStringLiteral("insert into tmp_PostFont(pic1, pic2, pic3, pic4, pic5, pic6)")));
        // One row although the grid holds several learners: a card takes the focused one. The
        // digit pictures also form a single row, with one column per picture.
        EXPECT_EQ(value(QStringLiteral("select count(*) from tmpr_rpt_GR10_temp")), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from tmp_PostFont")), QStringLiteral("1"));
        QStringList want, got;
        // The columns count from 1 and the string from 0. For "771200", pic1 and pic2 must hold
        // the image of 7, pic3 that of 1, pic4 that of 2, and pic5 and pic6 that of 0.
        for (int i = 0; i < 6; ++i) {
            want << pictureHash(c.Pictures[i]);
            got << value(QStringLiteral("select md5(pic%1) from tmp_PostFont").arg(i + 1));
        }
        EXPECT_EQ(got, want);
        // The card shows the six pictures and the learner.
        QStringList texts;
        QList<QByteArray> pictures;
        print(texts, pictures);
        QList<QByteArray> digits;
        for (int i = 0; i < 6; ++i)
            digits << picture(c.Pictures[i]);
        // Compares count, order and bytes, so an extra picture on the card or two swapped digits
        // would fail here.
        EXPECT_EQ(pictures, digits);
        EXPECT_TRUE(texts.contains(QStringLiteral("КАРТОЧКА ПОНОМЕРНОГО УЧЕТА")));
        // section() with 1, 1 takes the second word, so "Андреев Илья Петрович" gives "Илья",
        // which must be a memo of its own.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.Learner).section(u' ', 1, 1))) << texts.join(u'|').toStdString();
    }
}

// No learner is focused here, since these three reports list the whole grid. The rows also fix how
// each one writes names: 73 has the surname alone in capitals, while 74 and 78 add the first name
// and patronymic.
TEST_F(PersonalFileReports, TheListsPrintTheirLearners)
{
    const struct
    {
        int Report;
        const char *Title;
        const char *Row;
    } cases[] = {
        {73, "АЛФАВИТНЫЙ СПИСОК", "ГУСЕВ"},
        {74, "СПИСКИ ПО ВЗВОДНО", "ДЁМИН Павел Андреевич"},
        {78, "СПИСОК КУРСАНТОВ ПО КУРСАМ", "ВОЛКОВ Семён Олегович"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Report);
        TxpLumeraMainForm &f = open(c.Report);
        loadGrid();
        m_shower.Calls.clear();
        f.PrintButton->click();
        expectPrinted({QString::fromUtf8(c.Title), QString::fromUtf8(c.Row)});
    }
}

TEST_F(PersonalFileReports, ListsTakeEveryLearnerOfTheGridAndCardsOnlyTheFocusedOne)
{
    const struct
    {
        int Report;
        const char *Learners;
    } cases[] = {
        {73, "Андреев,Волков,Гусев,Дёмин"},
        {74, "Андреев,Волков,Гусев,Дёмин"},
        {78, "Андреев,Волков,Гусев,Дёмин"},
        {75, "Дёмин"},
        {80, "Дёмин"},
        {87, "Дёмин"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Report);
        TxpLumeraMainForm &f = open(c.Report);
        loadGrid();
        // The same learner is focused for the lists too, which shows that they ignore the focus:
        // 73 still gets four surnames where 75 gets only "Дёмин".
        focus(QStringLiteral("Дёмин Павел Андреевич"));
        m_shower.Calls.clear();
        f.PrintButton->click();
        ASSERT_EQ(m_shower.Calls.size(), 1);
        EXPECT_EQ(m_shower.Calls[0].Name, BuiltinReportName(c.Report));
        // Ordering inside string_agg makes the result independent of the order in which the rows
        // were inserted.
        EXPECT_EQ(value(QStringLiteral("select string_agg(lastname, ',' order by lastname) from tmpr_rpt_GR10_temp")),
                  QString::fromUtf8(c.Learners));
    }
}

TEST_F(PersonalFileReports, TheCardsPrintTheFocusedLearnersFile)
{
    const struct
    {
        int Report;
        const char *Title;
        const char *Field;
    } cases[] = {
        {75, "ИНДИВИДУАЛЬНАЯ КАРТА", "г. Тверь"},
        {76, "КОНТРАКТ", "Т-123 456"},
        {79, "ЛИСТ БЕСЕДЫ", "Представляется к увольнению в запас"},
        {80, "УЧЕТНО-ПОСЛУЖНАЯ КАРТА", "Андреев Пётр Ильич"},
        {82, "ПОСЛУЖНАЯ КАРТА", "среднее общее"},
        {84, "ЛИЧНАЯ КАРТОЧКА", "Т-123 456"},
        {85, "ПРЕДПИСАНИЕ", "рядовой АНДРЕЕВ Илья Петрович"},
        {87, "ВЫПИСКА", "111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Report);
        TxpLumeraMainForm &f = open(c.Report);
        // Report 79 takes part of its wording from an edit on the page. The typed "увольнению в
        // запас" must come out as "Представляется к увольнению в запас".
        if (c.Report == 79)
            learners().Edits79[0]->setText(QStringLiteral("увольнению в запас"));
        loadGrid();
        focus(QStringLiteral("Андреев Илья Петрович"));
        m_shower.Calls.clear();
        f.PrintButton->click();
        expectPrinted({QString::fromUtf8(c.Title), QString::fromUtf8(c.Field)});
    }
}

TEST_F(PersonalFileReports, StudyResultsOfTheFocusedLearnerWithTheLatestGrade)
{
    TxpLumeraMainForm &f = open(101);
    loadGrid();
    focus(QStringLiteral("Дёмин Павел Андреевич"));
    m_shower.Calls.clear();
    xp::testing::StatementRecorder sql;
    f.PrintButton->click();
    // value(1) is the second statement after the click, or an empty string if there is none, so a
    // missing statement fails the comparison instead of reading past the end. The learner's key is
    // passed as quoted text.
    EXPECT_EQ(sql.texts().value(1), QStringLiteral("SELECT xp_fill_report_101('52204')"));
    EXPECT_EQ(value(QStringLiteral("select fio || '|' || group_name || '|' || school_year || '|' || term || '|' || "
                                   "discipline || '|' || grade from tmp_report_101")),
              QStringLiteral("Дёмин Павел Андреевич|121|2026/2027|1 семестр|Основы построения систем связи|4"));
    expectPrinted({QStringLiteral("ИТОГИ УЧЕБЫ"), QStringLiteral("Дёмин Павел Андреевич, группа 121"),
                   QStringLiteral("Основы построения систем связи")});
}

TEST_F(PersonalFileReports, StudyResultsNameTheGroupAsItWasWhenTheLearnerLeftIt)
{
    // Ильин left the group in its first course, "131"; it is "231" now.
    TxpLumeraMainForm &f = open(101);
    // The status must be changed before loadGrid(), because the grid is filled by the choice in
    // force when the update button is clicked.
    QComboBox *status = learners().edtStatus;
    const int expelled = status->findText(QStringLiteral("Отчислены"));
    ASSERT_GE(expelled, 0);
    status->setCurrentIndex(expelled);
    loadGrid();
    focus(QStringLiteral("Ильин Глеб Романович"));
    m_shower.Calls.clear();
    xp::testing::StatementRecorder sql;
    f.PrintButton->click();
    EXPECT_EQ(sql.texts().value(1), QStringLiteral("SELECT xp_fill_report_101('52208')"));
    // In SQL, joining with || gives NULL as soon as one part is NULL. This learner's row has no
    // discipline, so coalesce puts "-" in its place and keeps the name and group readable.
    EXPECT_EQ(value(QStringLiteral("select fio || '|' || group_name || '|' || coalesce(discipline, '-') from tmp_report_101")),
              QStringLiteral("Ильин Глеб Романович|131|-"));
    expectPrinted({QStringLiteral("Ильин Глеб Романович, группа 131")});
}

TEST_F(PersonalFileReports, TheExtractsRunThePagesTableStatementAndPrintItsRows)
{
    // The page's statements make these tables with these columns.
    const QString learners = QStringLiteral(
        "SELECT p.LastName, p.FirstName, p.patronymic, gn.name%1 FROM people p JOIN groupuser gu ON gu.mid = p.mid AND "
        "gu.cid = -1 JOIN groupname gn ON gn.gid = gu.gid WHERE p.mid = 52204;");
    const struct
    {
        int Report;
        const char *Table;
        const char *Columns;
        const char *Title;
        const char *Row;
    } cases[] = {
        {77, "tmpr_rpt_GR10_temp", "", "ДОПОЛНЕНИЕ К КОНТРАКТУ", "121"},
        {81, "tmpr_rpt_GR10_temp", "", "ПОСЛУЖНЫЕ СПИСКИ", "ДЁМИН Павел Андреевич"},
        {86, "tmpr_rpt_GR12_temp", ", 'Зачислен на первый курс' AS xp_status", "из приказа о зачислении",
         "Зачислен на первый курс"},
        {88, "tmpr_rpt_GR16_temp", ", 'Выпуск' AS xp_status, 'Южный военный округ' AS milcname", "из приказа о выпуске",
         "Южный военный округ"},
        {89, "tmpr_rpt_GR12_temp", ", 'Отчислен по собственному желанию' AS xp_status", "об исключении из списков",
         "ДЁМИН Павел Андреевич"},
    };
    // These cases skip the Print button and the grid: the preparation registered for the report
    // number is called directly with a run built by hand, so the test decides which table
    // statement it gets.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Report);
        TxpLumeraMainForm &f = open(c.Report);
        const TReportPreparation *prepare = ReportPreparations().Find(c.Report);
        ASSERT_NE(prepare, nullptr);
        // What the run sets before a preparation.
        TxpMemParamManager variables, parameters;
        variables.SetParam(QStringLiteral("GOU_Name"), QStringLiteral("Военный институт связи"));
        variables.SetParam(QStringLiteral("PrepodName"), QStringLiteral("Константинопольский А. В."));
        f.SignaturesFrame->ClearReportVariables(variables);
        const QString table = QString::fromLatin1(c.Table);
        // Each %1 is filled before the two parts are joined: in the first it is the table name,
        // twice, and in the second the extra columns. Those begin with a comma because they follow
        // gn.name, and an empty string adds none.
        TReportRun run{variables, parameters,
                       QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TEMPORARY TABLE %1 AS ").arg(table)
                           + learners.arg(QString::fromUtf8(c.Columns))};
        {
            // The inner scope ends this recorder before the report is shown, so it sees the
            // preparation's statements alone: the page's statement, unchanged, and nothing more.
            xp::testing::StatementRecorder sql;
            EXPECT_TRUE((*prepare)(f, run));
            EXPECT_EQ(sql.texts(), QStringList{run.ListStatement});
        }
        m_shower.Calls.clear();
        // The recorder catches this call; expectPrinted() then replays it against the table that
        // the preparation has just made.
        ShowReportWithParam(BuiltinReportName(c.Report), variables, &parameters, 0);
        expectPrinted({QString::fromUtf8(c.Title), QString::fromUtf8(c.Row)});
        // Without a statement of the page nothing runs.
        TReportRun none{variables, parameters, QString()};
        xp::testing::StatementRecorder sql;
        // An empty statement is not a failure: the preparation still returns true and sends
        // nothing.
        EXPECT_TRUE((*prepare)(f, none));
        EXPECT_TRUE(sql.texts().isEmpty());
    }
}

// loadGrid() is left out on purpose here, so Print meets a grid without rows. The report is not
// shown, its table is not built, and no message appears.
TEST_F(PersonalFileReports, AnEmptyGridShowsNothing)
{
    for (int report : {73, 74, 78}) {
        SCOPED_TRACE(report);
        TxpLumeraMainForm &f = open(report);
        m_shower.Calls.clear();
        xp::testing::StatementRecorder sql;
        f.PrintButton->click();
        EXPECT_TRUE(m_shower.Calls.empty());
        EXPECT_EQ(sql.texts().size(), 1) << "only the institution's name: " << sql.texts().join(u'\n').toStdString();
        EXPECT_TRUE(m_dialogs.calls().empty());
    }
}

TEST_F(PersonalFileReports, ThePhotoBacksAskForASizeFrom4To12AndAFocusedLearner)
{
    // Its page is the frame page; the dispatch reads the parameter page.
    TxpLumeraMainForm &f = open(51);
    const TReportPreparation *prepare = ReportPreparations().Find(83);
    ASSERT_NE(prepare, nullptr);
    auto *size = f.ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"));
    ASSERT_NE(size, nullptr);
    TxpMemParamManager variables, parameters;
    // The values just outside each end of the range. Both must be refused before any statement is
    // sent, with one message each.
    for (const char *text : {"3", "13"}) {
        SCOPED_TRACE(text);
        // The dialog recorder keeps earlier messages, so each case compares with the count before
        // it.
        const qsizetype before = m_dialogs.calls().size();
        size->setText(QString::fromLatin1(text));
        TReportRun run{variables, parameters, QString()};
        xp::testing::StatementRecorder sql;
        EXPECT_FALSE((*prepare)(f, run));
        EXPECT_TRUE(sql.texts().isEmpty());
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Введите размер фотографии от 4 до 12"));
    }
    const qsizetype before = m_dialogs.calls().size();
    TReportRun run{variables, parameters, QString()};
    size->setText(QStringLiteral("шесть"));
    // Text that is no number takes another path than a number out of range: it throws instead of
    // returning false with the size message.
    EXPECT_THROW((*prepare)(f, run), std::exception) << "the conversion error goes to the error box";
    // A good size without a learner: nothing, and no word.
    size->setText(QStringLiteral("6"));
    xp::testing::StatementRecorder sql;
    EXPECT_FALSE((*prepare)(f, run));
    EXPECT_TRUE(sql.texts().isEmpty());
    // The count was taken before the text "шесть" was tried, so this covers both steps: neither
    // the exception nor the missing learner opened a dialog.
    EXPECT_EQ(m_dialogs.calls().size(), before);
}

TEST_F(PersonalFileReports, ThePhotoBacksAreFilledForTheFocusedLearner)
{
    TxpLumeraMainForm &f = open(51);
    const TReportPreparation *prepare = ReportPreparations().Find(83);
    ASSERT_NE(prepare, nullptr);
    f.ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"))->setText(QStringLiteral("6"));
    QComboBox *kind = f.ParamControlAs<QComboBox>(QStringLiteral("cbedtStudentType"));
    ASSERT_NE(kind, nullptr);
    // The choices are replaced so that the test knows them. The second has both index and key 1,
    // and 1 is the first argument expected in the statement.
    kind->clear();
    AddComboItem(kind, 0, QStringLiteral("Обучающиеся"));
    AddComboItem(kind, 1, QStringLiteral("Кандидаты"));
    kind->setCurrentIndex(1);
    // The list's name column, then its key column.
    auto *tree = f.ParamControlAs<TcxTreeList>(QStringLiteral("trListStudents"));
    ASSERT_NE(tree, nullptr);
    tree->Clear();
    TcxTreeListBand *band = tree->Bands().Add();
    tree->CreateColumn(band);
    // The key column is reached through ItemIndex() when values are set, while the name column is
    // simply column 0, being created first.
    TcxTreeListColumn *id = tree->CreateColumn(band);
    id->setName(QStringLiteral("trlStudentsColumnId"));
    tree->ApplyBands(36);
    for (const auto &[name, key] : {std::pair{u"Андреев", 501}, {u"Волков", 502}, {u"Гусев", 503}}) {
        TcxTreeListNode *n = tree->Add();
        n->setValue(0, QString::fromUtf16(name));
        n->setValue(id->ItemIndex(), key);
    }
    tree->UpdateView();
    // The user's click on the second learner's row.
    ASSERT_TRUE(tree->MoveTo(tree->FixedCols(), tree->getItem(1)->Row(), false));
    ASSERT_EQ(tree->GetFocusedNode(), tree->getItem(1));
    TxpMemParamManager variables, parameters;
    TReportRun run{variables, parameters, QString()};
    xp::testing::StatementRecorder sql;
    EXPECT_TRUE((*prepare)(f, run));
    EXPECT_EQ(sql.texts(), QStringList{QStringLiteral("select xp_fill_report_83(1,'{502}')")});
}

} // namespace

namespace {

// The page's extracts and lists on the demo institution, as the run command shows them.
class PersonalFileReportsDemo : public xp::testing::DemoModuleTest
{
};

// Checks the page's own table statements, which the extracts' test above replaces with a handmade
// one: built with the parameter page's initial choices, each must run and find at least one
// learner.
TEST_F(PersonalFileReportsDemo, ThePagesTablesHoldLearnersWithTheFirstChoices)
{
    xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
    // The guard restores the clock even when an ASSERT leaves the test early.
    const auto guard = qScopeGuard([] { xp::setClock(nullptr); });
    TxpLumeraMainForm f;
    const std::pair<int, const char *> reports[] = {{77, "tmpr_rpt_GR10_temp"}, {81, "tmpr_rpt_GR10_temp"},
                                                    {86, "tmpr_rpt_GR12_temp"}, {88, "tmpr_rpt_GR16_temp"},
                                                    {89, "tmpr_rpt_GR12_temp"}};
    for (const auto &[report, table] : reports) {
        SCOPED_TRACE(report);
        // The report number is set directly, without the report tree, and has to be in place
        // before ParamsPageShow() prepares the page for it.
        f.FReportNo = report;
        f.ParamsPageShow();
        const QString statement = f.BuildReportTableSQL(report, 10);
        ASSERT_FALSE(statement.isEmpty());
        dataModule().ExecuteSQL(statement);
        // A temporary table exists only in the database session that made it, so the count goes
        // through the same data module as the statement.
        const std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
        EXPECT_GT(q->Fields()[0]->AsInteger(), 0);
    }
}

} // namespace
