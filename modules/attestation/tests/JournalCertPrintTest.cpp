// The prints of the attestation form: one sheet with its learners, grades
// in words and commission, and the journal of the loaded sheets; report runs
// and signing dialogs recorded.

#include "JournalCertFixture.h"

#include "TestModuleShell.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpMemParamManagerUnit.h"

namespace {

// The lesson's teacher Жуков a colonel, the chairman Зайцев without a rank,
// the examiner Иванов (no kind) a colonel; Андреев also on the first retake.
const char *const kPrintFixture = R"SQL(
INSERT INTO military_rank (id_mil_rank, title, short_title) VALUES (9891, 'полковник', 'п-к'), (9892, 'без звания', 'без звания');
INSERT INTO xp_personal_file (mid, "MilitaryRank") VALUES (9811, 9891), (9812, 9892), (9813, 9891);
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType") VALUES (9601, 9812, 'Председатель'), (9601, 9813, NULL);
INSERT INTO jc_retake_students (jcid, mid) VALUES (9603, 9801);
UPDATE journalcertification SET template_JURV = 1 WHERE jcid = 9606;
)SQL";

// Prints run without windows: the shell's callback records each report's name and parameters, and
// factories answer in place of the signing dialogs. A test prints, then compares these records and
// reads the tables that the print filled.
class JournalCertPrint : public JournalCert
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite goes first because the rows added here refer to its sheets, such as 9601,
        // 9603 and 9606.
        JournalCert::SetUpTestSuite();
        // An error from the base fixture is kept: the extra SQL then neither runs on a half-built
        // database nor overwrites the first message.
        if (fixtureError().isEmpty())
            fixtureError() = db().errorOf(QString::fromUtf8(kPrintFixture));
    }
    void SetUp() override
    {
        JournalCert::SetUp();
        // A fatal assertion inside the base SetUp leaves only that function, so without this check
        // the shell would be built on a failed setup.
        if (HasFatalFailure())
            return;
        m_shell = std::make_unique<xp::testing::TestModuleShell>(nullptr, [this](const xp::TReportRequest &r) {
            // Names pile up over several prints, while the parameters are replaced by each report.
            // A test that expects an exact list clears m_printed first.
            m_printed << r.Name;
            m_params.clear();
            if (r.Params)
                for (int i = 0; i < r.Params->Count(); ++i)
                    m_params.insert(r.Params->Name(i), r.Params->Value(i).toString());
        });
    }
    void TearDown() override
    {
        // The factories are set through a free function and outlive a test, and their lambdas
        // capture this fixture or a test's locals. They are dropped here, before those objects are
        // gone.
        SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), nullptr);
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        m_shell.reset();
        JournalCert::TearDown();
    }
    // The signing dialog of a sheet: answers Confirm, notes the report and the sheet.
    void signSheets(bool Confirm)
    {
        // Confirm is captured by value since the dialog runs after signSheets has returned. The
        // run is noted even when the answer is false.
        SetSigningDialogFactory(QStringLiteral("TxpSignaturesJournalCertForm"), [this, Confirm](TSigningDialogRun &r) {
            m_signed << r.ReportName + u'|' + QString::number(r.SheetId);
            return Confirm;
        });
    }
    // Brings back a single value, so callers fold a whole table into one string with string_agg.
    QString session(const QString &Sql)
    {
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }

    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    QStringList m_printed, m_signed;
    QHash<QString, QString> m_params;
};

TEST_F(JournalCertPrint, ASheetPrintsItsLearnersGradesInWordsAndCommission)
{
    // Rows read mid|grade|grade in words|admission. Андреев (9801) has a 5 on main sheet 9601 but
    // prints as "допуск" on retake 9603: a grade from another sheet is not carried over. Sheet
    // 9606 stays without rows although the call passes 9741, a group that has learners.
    const struct {
        qint32 jcid;
        const char *date;
        const char *report, *title, *number, *rows;
    } cases[] = {
        // The main sheet without the early-sheet learner; no admission → "н/д".
        {9601, "09.12.2026", "Экзаменационная ведомость", "ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ", "Э-7",
         "9801|5|Отлично|TRUE;9802|2|Неудовлетворительно|TRUE;9804|н/д|н/д|FALSE"},
        // A retake: its listed learners only; admitted without a grade → "допуск".
        {9603, "11.12.2026", "Экзаменационная ведомость", "ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ", "Э-7/1",
         "9801|допуск|допуск|TRUE;9802|2|Неудовлетворительно|TRUE"},
        {9602, "07.12.2026", "Экзаменационная ведомость", "ЭКЗАМЕНАЦИОННАЯ ВЕДОМОСТЬ", "Э-7д", "9803|5|Отлично|TRUE"},
        // A credit sheet of the other template.
        {9606, "08.12.2026", "Экзаменационная ведомость ЮРВ", "ЗАЧЕТНАЯ ВЕДОМОСТЬ", "З-3", ""},
    };
    signSheets(true);
    xpApp().GOUShort = QStringLiteral("ВВА");
    xpApp().GOUName = QStringLiteral("Военная академия");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jcid);
        // Both lists are cleared for each case, as the checks below expect exactly one signing and
        // one report.
        m_printed.clear();
        m_signed.clear();
        const QDate date = QDate::fromString(QString::fromLatin1(c.date), QStringLiteral("dd.MM.yyyy"));
        PrintExamSheet(c.jcid, date, QStringLiteral("Осенний семестр"), QStringLiteral("Т-11"), 9741, nullptr);
        EXPECT_EQ(m_signed, QStringList{QString::fromUtf8(c.report) + u'|' + QString::number(c.jcid)});
        EXPECT_EQ(m_printed, QStringList{QString::fromUtf8(c.report)});
        EXPECT_EQ(m_params.value(QStringLiteral("Заголовок_ведомости")), QString::fromUtf8(c.title));
        EXPECT_EQ(m_params.value(QStringLiteral("НомерВедомости")), QString::fromUtf8(c.number));
        EXPECT_EQ(m_params.value(QStringLiteral("Дата_короткая")), QString::fromLatin1(c.date));
        EXPECT_EQ(m_params.value(QStringLiteral("Название_заведения")), QStringLiteral("ВВА"));
        EXPECT_EQ(m_params.value(QStringLiteral("ShowLector")), QStringLiteral("1"));
        // Over an empty table string_agg gives NULL, which coalesce turns into the empty text
        // expected for sheet 9606.
        EXPECT_EQ(session(QStringLiteral("select coalesce(string_agg(concat_ws('|', mid, grade, grade_in_word, dopusk), ';' "
                                         "order by mid), '') from ReportTable")),
                  QString::fromUtf8(c.rows));
    }
    // The retake carries its main lesson's kind as the main sheet does.
    PrintExamSheet(9603, QDate(2026, 12, 11), QStringLiteral("Осенний семестр"), QStringLiteral("Т-11"), 9741, nullptr);
    EXPECT_EQ(m_params.value(QStringLiteral("lType")), QStringLiteral("Экзамен"));
    EXPECT_EQ(m_params.value(QStringLiteral("Тип_ведомости")), QStringLiteral("9"));
    PrintExamSheet(9601, QDate(2026, 12, 9), QStringLiteral("Осенний семестр"), QStringLiteral("Т-11"), 9741, nullptr);
    // The lector is Иванов (9813), the commission member without a kind, and not Жуков, the
    // lesson's teacher. A rank is written in full before the name, but "без звания" is left out,
    // so Зайцев appears by name alone.
    const struct {
        const char *name, *value;
    } params[] = {
        {"lType", "Экзамен"},
        {"Семестр", "3"},
        {"Course", "1"},
        {"Триместр", "Осенний семестр"},
        {"Класс", "Т-11"},
        {"Предмет", "Тактика"},
        {"Discipline", "Тактика"},
        {"LectorMid", "9813"},
        {"Lector", "полковник Иванов Р.И."},
        {"Lectors", "Зайцев Н.О., полковник Иванов Р.И."},
    };
    for (const auto &p : params)
        EXPECT_EQ(m_params.value(QString::fromUtf8(p.name)), QString::fromUtf8(p.value)) << p.name;
    // This list uses the short rank followed by a comma, and again no rank for Зайцев. It holds
    // the lesson's teacher and the chairman; Иванов, printed as the lector, is not in it.
    EXPECT_EQ(session(QStringLiteral("select string_agg(rank_plus_fio, ';') from ReportTable_members")),
              QStringLiteral("п-к, Жуков С.П.;Зайцев Н.О."));
    // Without the short name the full one.
    xpApp().GOUShort.clear();
    PrintExamSheet(9601, QDate(2026, 12, 9), QString(), QString(), 9741, nullptr);
    EXPECT_EQ(m_params.value(QStringLiteral("Название_заведения")), QStringLiteral("Военная академия"));
    // A cancelled signing prints nothing.
    signSheets(false);
    // The earlier prints left their names here, so the list must be emptied before its emptiness
    // can prove anything.
    m_printed.clear();
    PrintExamSheet(9601, QDate(2026, 12, 9), QString(), QString(), 9741, nullptr);
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(JournalCertPrint, TheButtonPrintsTheFocusedSheetOnly)
{
    signSheets(true);
    TxpqdmJournalCertForm *f = loaded();
    // The learners' column belongs to no sheet, so the click must end without a report.
    f->Grid->SetFocusedColumn(f->Grid->ColumnByName(QStringLiteral("StudentColumn")));
    f->PrintButton->click();
    EXPECT_TRUE(m_printed.isEmpty());
    // The column name ends in the sheet's id: focusing c9901c9751c9604 must sign and print sheet
    // 9604.
    TcxTreeListColumn *retake = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9604"));
    f->Grid->SetFocusedColumn(retake);
    f->PrintButton->click();
    EXPECT_EQ(m_signed, QStringList{QStringLiteral("Экзаменационная ведомость|9604")});
    EXPECT_EQ(m_params.value(QStringLiteral("Дата_короткая")), QStringLiteral("11.12.2026"));
    EXPECT_EQ(m_params.value(QStringLiteral("Класс")), f->FGroupName);
    // A column whose sheet is not made yet prints nothing.
    m_printed.clear();
    // The same column keeps the focus and only its sheet id changes, so the id of 0 alone is what
    // stops the print.
    f->ColumnInfo(retake)->Jcid = 0;
    f->PrintButton->click();
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(JournalCertPrint, TheJournalOfSheetsCountsTheResultsOfTheLoadedSheets)
{
    // The share of fives is taken from all learners, not from the graded ones: on Э-7 one five
    // among 5 learners gives 20.0, where 2 graded would give 50.0. Without the tick the share is
    // NULL; concat_ws would skip it, so coalesce keeps the closing bar. Э-7 also counts Васильев,
    // whom the printed main sheet leaves out because of his early sheet.
    const struct {
        const char *ticked;
        const char *rows;
    } cases[] = {
        // The main sheet: five learners (Дмитриев left later), Андреев 5,
        // Борисов 2, Григорьев not admitted; the first retake Андреев and Борисов.
        {"1", "Э-7д|1|1|1|0|0|100.0;Э-7|5|2|1|1|1|20.0;Э-7/1|2|1|0|1|0|0.0;Э-7/2|1|1|0|0|0|0.0"},
        {"0", "Э-7д|1|1|1|0|0|;Э-7|5|2|1|1|1|;Э-7/1|2|1|0|1|0|;Э-7/2|1|1|0|0|0|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticked);
        QStringList commands;
        // The lambda refers to this pass's commands and c, so it must not be run after the pass
        // ends. The next pass replaces it, and so does the cancelling factory after the loop.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [&commands, &c](TSigningDialogRun &r) {
            for (const TActiveCommand &a : *r.Commands)
                commands << QString::number(a.Code) + u':' + a.Text;
            // Stands in for the user's tick: the print reads this parameter after the dialog
            // closes, and "1" turns the percentages on.
            r.Params->SetParam(QStringLiteral("UCheked_UniversalOneIsChecked"), QString::fromLatin1(c.ticked));
            return true;
        });
        TxpqdmJournalCertForm *f = loaded();
        // Another window's sheet table on the same connection since the load.
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS journal; CREATE TEMPORARY TABLE journal (jcid integer)"));
        // The replaced journal table is empty and has only a jcid column, so the four sheets
        // expected below show that the print does not depend on what the load left there.
        m_printed.clear();
        f->PrintJournalButton->click();
        EXPECT_EQ(commands, (QStringList{"101:", "201:Подсчет процентов по результатам"}));
        EXPECT_EQ(m_printed, QStringList{QStringLiteral("Журанал экзаменационных ведомостей")});
        // Period and group name are compared with the texts shown in the form's own fields, so the
        // test does not fix their wording.
        EXPECT_EQ(m_params.value(QStringLiteral("Period")), QStringLiteral("за ") + f->TrimestrEdit->currentText());
        EXPECT_EQ(m_params.value(QStringLiteral("groupname")), f->ClassNameEdit->currentText());
        // Sheet, learners, graded, fives, twos, not admitted, share of fives.
        EXPECT_EQ(session(QStringLiteral("select string_agg(concat_ws('|', jnumber, learners, graded, grade5, grade2, "
                                         "not_admitted, coalesce(pct5::text, '')), ';' order by npp) from reporttable")),
                  QString::fromUtf8(c.rows));
    }
    // Cancelled: no report.
    SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [](TSigningDialogRun &) { return false; });
    TxpqdmJournalCertForm *f = loaded();
    m_printed.clear();
    f->PrintJournalButton->click();
    EXPECT_TRUE(m_printed.isEmpty());
}

} // namespace
