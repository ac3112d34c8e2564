// The journal of science work against the real data service and
// PostgreSQL: the works of the period, the five document filters (a NULL
// counting as "нет"), the division kept until the form closes, the rights,
// the journal and plan-control prints with their table and variables, and
// the rules list.
#include "ScienceFormFixture.h"

#include "Clock.h"
#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "ScienceJournalLookFormUnit.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QCoreApplication>


namespace {

// The script deletes its own rows before inserting them, so it can be run again over what an
// earlier run left, and the links and people go before the orders they name. Works 23871 to 23873
// fall in the tested period, 23874 is dated before it and 23875 has another doc_type. Work 23871
// has all five documents; 23872 and 23873 spread false, NULL and empty strings over the same
// columns, so a filter that knows one spelling of absence does not pass.
const char *const kJournalSql = R"SQL(
DELETE FROM l_order_division WHERE f_order BETWEEN 23871 AND 23879;
DELETE FROM order_people WHERE idorder BETWEEN 23871 AND 23879;
DELETE FROM orders WHERE idorder BETWEEN 23871 AND 23879;
DELETE FROM xp_clients WHERE idclient = 23891;
DELETE FROM cathedras WHERE idcathedra = 23881;
DELETE FROM report_rules WHERE report_type IN (1, 2) AND num BETWEEN 23801 AND 23809;
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (23881, 'Кафедра 23881', 'К81');
INSERT INTO xp_clients (idclient, shortname, name) VALUES (23891, 'Заказчик', 'в/ч 23891');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_state, hastz, hasprogram, accept_act, release_act,
                    doc_sent, "deadline_radio_YearPeriod", deadline_year, deadline_period, client) VALUES
  (23871, 'S', 'НИР-23871', '2026-10-20', 'Работа Б', true, true, true, 'А1', 'Р1', '2026-11-01', 0, '2024', NULL, 23891),
  (23872, 'S', 'НИР-23872', '2026-10-25', 'Работа А', false, false, NULL, '', NULL, NULL, 1, NULL, '2026-12-25', NULL),
  (23873, 'S', 'НИР-23873', '2026-11-05', 'Работа В', true, NULL, false, NULL, '', NULL, 0, '', NULL, NULL),
  (23874, 'S', 'НИР-23874', '2026-09-01', 'Работа Г', true, true, true, NULL, NULL, NULL, 0, NULL, NULL, NULL),
  (23875, 'O', 'П-23875', '2026-10-21', NULL, true, true, true, NULL, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO l_order_division (f_order, f_sdid) VALUES (23872, 23881 | 536870912), (23873, 23881 | 536870912);
INSERT INTO report_rules (report_type, num, rule) VALUES (1, 23802, 'Правило 2'), (1, 23801, 'Правило 1'), (2, 23803, 'Чужое');
)SQL";

} // namespace

// Works on the journal form opened with the parameter S. The tests read the works by running the
// form's own SQL instead of reading its grid, set rights through m_access before the form opens,
// and check a print by m_report, m_variables and the table it fills.
class ScienceJournal : public ScienceListTest
{
protected:
    void SetUp() override { SetUpList(kJournalSql); }
    TScienceJournalLookForm *open() { return openList<TScienceJournalLookForm>("TScienceJournalLookForm", QStringLiteral("S")); }
    // The list query's works of this test, in its order.
    QStringList listed(TScienceJournalLookForm *f)
    {
        // GetSQL builds the query from the current state of the form, so a test can change a
        // filter and call this again without a refresh. The id range drops works that other data
        // may have put in the same period; the query's order is kept.
        QString sql;
        f->GetSQL(sql);
        QStringList out;
        for (const QString &id : rows(sql))
            if (id.toInt() >= 23871 && id.toInt() <= 23879)
                out << id;
        return out;
    }
    static void pickDivision(TScienceJournalLookForm *f, qint64 Key)
    {
        // The click is handed over as a function because it opens the choice itself: pickKey has
        // to be ready to answer before the button's handler runs.
        pickKey([f] { f->beStructPropertiesButtonClick(); }, Key);
    }
};

TEST_F(ScienceJournal, OpensOnTheWorksOfTheLastMonthWhateverTheirDocuments)
{
    // The name is set before the form opens, since with no division chosen the caption of beStruct
    // falls back to it. It is cleared at the end because xpApp() is shared with the tests that
    // follow.
    xpApp().GOUName = QStringLiteral("Академия 23871");
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Журнал планирования, учета и контроля научной работы"));
    EXPECT_EQ(f->ParamText(), QStringLiteral("S"));
    EXPECT_EQ(f->TableName(), QStringLiteral("orders"));
    EXPECT_EQ(f->fDateTo->Date(), xp::today());
    // The rows have fixed dates, so the tests need the clock to stand at 11.11.2026. One month
    // back is 11.10.2026, which lets in the work of 20 October and leaves out that of 1 September.
    EXPECT_EQ(f->fDateFrom->Date(), xp::today().addMonths(-1));
    EXPECT_EQ(f->beStruct->Caption(), QStringLiteral("Академия 23871"));
    EXPECT_EQ(f->DivisionKey, 0);
    EXPECT_TRUE(f->CloneButton->isHidden());
    for (QComboBox *box : {f->fltTTZ, f->fltProgram, f->fltAct, f->fltAct2, f->fltDocs}) {
        EXPECT_EQ(box->currentText(), QStringLiteral("без учета")) << box->objectName().toStdString();
        EXPECT_EQ(box->count(), 3);
    }
    EXPECT_EQ(f->fltDocs->itemText(0), QStringLiteral("да"));
    EXPECT_EQ(f->fltTTZ->itemText(0), QStringLiteral("есть"));
    EXPECT_EQ(listed(f), (QStringList{"23871", "23872", "23873"}));
    xpApp().GOUName.clear();
}

TEST_F(ScienceJournal, TheDocumentFiltersCountANullAsAbsent)
{
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    const struct
    {
        // Values are indexes of the filter boxes: 0 asks for the document, 1 for its absence, 2
        // leaves it out of account. Each filter is tried alone with both answers, then two
        // together.
        int TTZ, Program, Act, Act2, Docs;
        QStringList Works;
    } cases[] = {
        {0, 2, 2, 2, 2, {"23871"}},
        {1, 2, 2, 2, 2, {"23872", "23873"}},
        {2, 0, 2, 2, 2, {"23871"}},
        {2, 1, 2, 2, 2, {"23872", "23873"}},
        {2, 2, 0, 2, 2, {"23871"}},
        {2, 2, 1, 2, 2, {"23872", "23873"}},
        {2, 2, 2, 0, 2, {"23871"}},
        {2, 2, 2, 1, 2, {"23872", "23873"}},
        {2, 2, 2, 2, 0, {"23871"}},
        {2, 2, 2, 2, 1, {"23872", "23873"}},
        {1, 1, 2, 2, 2, {"23872", "23873"}},
        {0, 1, 2, 2, 2, {}},
    };
    for (const auto &c : cases) {
        // All five boxes are set in every pass, so nothing of the previous case is left on the one
        // form they share. The last case shows that filters are joined by AND: 23871 has both
        // papers, the other two have no technical task, so a work with a task but no program does
        // not exist.
        f->fltTTZ->setCurrentIndex(c.TTZ);
        f->fltProgram->setCurrentIndex(c.Program);
        f->fltAct->setCurrentIndex(c.Act);
        f->fltAct2->setCurrentIndex(c.Act2);
        f->fltDocs->setCurrentIndex(c.Docs);
        EXPECT_EQ(listed(f), c.Works) << c.TTZ << c.Program << c.Act << c.Act2 << c.Docs;
    }
}

TEST_F(ScienceJournal, TheChosenDivisionStaysUntilTheFormCloses)
{
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    // The key is the cathedra's id with the bit 536870912 set, the same value the links in
    // l_order_division hold. Work 23871 has no link, so it drops out of the list once the division
    // is chosen.
    pickDivision(f, 23881 | 536870912);
    EXPECT_EQ(f->DivisionKey, 23881 | 536870912);
    EXPECT_EQ(f->beStruct->Caption(), QStringLiteral("Кафедра 23881"));
    EXPECT_EQ(listed(f), (QStringList{"23872", "23873"}));
    {
        // The refresh may put up a busy window, which the driver lets pass. The block ends the
        // driver's life before the prints below.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        f->RefreshButtonClick();
    }
    EXPECT_EQ(f->DivisionKey, 23881 | 536870912);
    EXPECT_EQ(listed(f), (QStringList{"23872", "23873"}));
    f->PrintButtonClick();
    // The two prints give the same variable in different shapes: the journal passes the bare
    // division name, the plan control adds a line break. Without a division the control print
    // quotes its text instead, as the control print's own test shows.
    EXPECT_EQ(m_variables.value(QStringLiteral("Department")), QStringLiteral("Кафедра 23881"));
    f->ControlPrintClick();
    EXPECT_EQ(m_variables.value(QStringLiteral("Department")), QStringLiteral("Кафедра 23881\r\n"));
}

TEST_F(ScienceJournal, ReadingRightsLeaveOnlyRefreshAndClose)
{
    const struct
    {
        // Either right alone is enough to make the journal read-only: reading level on the journal
        // itself, or no access to the science works it lists.
        const char *Object;
        const char *Level;
    } cases[] = {{"Журнал планирования, учета и контроля научной работы", "Чтение"}, {"Научные работы", "Нет"}};
    for (const auto &c : cases) {
        // Levels left from the previous case would hide which right had the effect, so the map is
        // emptied first. The form takes its rights while opening, hence the new form for each case
        // and closeList at the end of the pass.
        m_access.Levels.clear();
        m_access.Levels.insert(QString::fromUtf8(c.Object), QString::fromUtf8(c.Level));
        TScienceJournalLookForm *f = open();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->ReadOnly) << c.Object;
        for (QWidget *w : std::initializer_list<QWidget *>{f->AddButton, f->EditButton, f->DeleteButton, f->CloneButton,
                                                           f->PrintButton, f->ControlPrint, f->RuleButton})
            EXPECT_FALSE(w->isEnabled()) << c.Object << " " << w->objectName().toStdString();
        EXPECT_TRUE(f->RefreshButton->isEnabled());
        EXPECT_TRUE(f->CloseButton->isEnabled());
        EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Научная работа")));
        closeList();
    }
    // Full rights: every button works.
    m_access.Levels.clear();
    TScienceJournalLookForm *g = open();
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->ReadOnly);
    for (QWidget *w : std::initializer_list<QWidget *>{g->AddButton, g->PrintButton, g->ControlPrint, g->RuleButton})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(ScienceJournal, TheJournalPrintFillsItsTableAndVariables)
{
    // The line break inside the department's name must come out as one space in Dep_Name, because
    // the expected value is a single line.
    xpApp().DepName = QStringLiteral("Научный\r\nотдел");
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    f->PrintButtonClick();
    xpApp().DepName.clear();
    EXPECT_EQ(m_report, QStringLiteral("Журнал научной работы"));
    // concat_ws skips a NULL together with its separator, so a NULL column would shorten the row
    // and fail the comparison. Status follows order_state: 23872 has false and prints as closed. A
    // work without a division link is printed as academy-wide.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', idorder, ordernum, orderdate, nir_name, units, status) "
                                  "FROM tmp_science_journal WHERE idorder BETWEEN 23871 AND 23879")),
              (QStringList{"23871|НИР-23871|2026-10-20|Работа Б|Общеакадемический|Действующий",
                           "23872|НИР-23872|2026-10-25|Работа А|Кафедра 23881|Закрыт",
                           "23873|НИР-23873|2026-11-05|Работа В|Кафедра 23881|Действующий"}));
    EXPECT_EQ(m_variables.value(QStringLiteral("Department")), QStringLiteral("ВУЗа"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Period")), QStringLiteral("с 11.10.2026 г. по 11.11.2026 г."));
    EXPECT_EQ(m_variables.value(QStringLiteral("Dep_Name")), QStringLiteral("Научный отдел"));
    for (const char *name : {"UserName", "PrepodName", "GOU_Logo", "Dep_Logo", "GOU_Name", "GOU_Name1", "GOU_Name5"})
        EXPECT_TRUE(m_variables.contains(QString::fromLatin1(name))) << name;
}

TEST_F(ScienceJournal, TheControlPrintCarriesDeadlinesDocumentsAndQuotedTexts)
{
    xpApp().GOUName = QStringLiteral("Академия\r\nсвязи");
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    f->ControlPrintClick();
    xpApp().GOUName.clear();
    EXPECT_EQ(m_report, QStringLiteral("Контроль выполнения плана научной работы"));
    // Ordered by the work's name.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', idorder, coalesce(deadlinefulldate::text, '-'), coalesce(enddate, '-'), "
                                  "coalesce(contractor, '-'), tz, program, accept, release, sent) "
                                  "FROM tmp_science_journal WHERE idorder BETWEEN 23871 AND 23879")),
              (QStringList{"23872|2026-12-25|25.12.2026|-|нет|нет|нет|нет|нет",
                           "23871|2024-12-31|2024|в/ч 23891|есть|есть|есть|есть|есть",
                           "23873|-||-|нет|нет|нет|нет|нет"}));
    // In this print the division and the period come wrapped in single quotes, and the names end
    // with a line break. The break inside the institution's name has become a space.
    EXPECT_EQ(m_variables.value(QStringLiteral("Department")), QStringLiteral("'ВУЗа'"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Period")), QStringLiteral("'с 11.10.2026 г. по 11.11.2026 г.'"));
    EXPECT_EQ(m_variables.value(QStringLiteral("GOU_Name")), QStringLiteral("Академия связи\r\n"));
    EXPECT_EQ(m_variables.value(QStringLiteral("GOU_Logo")), QStringLiteral("GOU_Logo\r\n"));
    EXPECT_TRUE(m_variables.value(QStringLiteral("UserName")).endsWith(QStringLiteral("\r\n")));
}

TEST_F(ScienceJournal, TheRulesListShowsTheJournalsRules)
{
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    QString title, name;
    QStringList listedRules;
    bool copyHidden = false;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The handler runs while RuleButtonClick is still inside the modal list, so it copies what
        // it needs and closes the list itself; otherwise the click would not return. An ASSERT
        // here leaves just the handler, which is why the values are compared after the block.
        d.then([&](QWidget *w) {
            auto *list = qobject_cast<TxpLookForm *>(w);
            ASSERT_TRUE(list);
            title = list->windowTitle();
            name = list->objectName();
            copyHidden = list->CloneButton->isHidden();
            QString sql;
            list->GetSQL(sql);
            // The list's query is wrapped to read a single column, and the quotes keep the capital
            // letter of its name.
            listedRules = rows(QStringLiteral("SELECT \"Правило\" FROM (") + sql.trimmed() + QStringLiteral(") t"));
            list->close();
        });
        f->RuleButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(title, QStringLiteral("Правила заполнения журнала"));
    EXPECT_EQ(name, QStringLiteral("ScienceReportRulesForm"));
    EXPECT_TRUE(copyHidden);
    EXPECT_TRUE(listedRules.contains(QStringLiteral("Правило 1")));
    // Rule 2 is inserted before rule 1, so this order can come from num but not from insertion. A
    // missing rule 2 fails here as well, because indexOf then gives -1.
    EXPECT_LT(listedRules.indexOf(QStringLiteral("Правило 1")), listedRules.indexOf(QStringLiteral("Правило 2")));
    EXPECT_FALSE(listedRules.contains(QStringLiteral("Чужое")));
}

TEST_F(ScienceJournal, TheJournalFitsTheScreenWithItsCaptionsWhole)
{
    TScienceJournalLookForm *f = open();
    ASSERT_TRUE(f);
    // Pending events are handled first, so that the sizes are settled when the layout is measured.
    QCoreApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}
