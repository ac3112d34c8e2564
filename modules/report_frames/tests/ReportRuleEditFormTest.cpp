// The rules editor: the number of a new rule within its kind, the checks
// before a save and the row it saves.
#include "ModuleTest.h"

#include "Field.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ReportRuleEditFormUnit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"

#include <QObject>

#include <gtest/gtest.h>

// Drives the editor of report_rules against a database seeded with three rules. A test opens an
// editor through the fixture, which passes the kind as the Tag property of the owner object,
// writes values straight into the form's table and then runs the check or the save. Messages are
// modal, so the driver that answers them is prepared before the call that may show one. The rows
// are seeded once for the whole suite.
void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

// Kind 7 holds rules 1 to 3; kind 8 none.
const char *const kRules = R"(
INSERT INTO report_rules (id, report_type, num, rule, long_rule) VALUES
  (9701, 7, 1, 'Журнал хранится в учебной части.', NULL),
  (9702, 7, 2, 'Оценки выставляются в день занятия.', 'Без исправлений'),
  (9703, 7, 3, 'Пропуски отмечаются буквой «н».', NULL);
)";

class ReportRuleEdit : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The insert returns no row, so a select 1 follows it to give the scalar call a result.
        db().scalar(QString::fromUtf8(kRules) + QStringLiteral("select 1"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerReportFramesModule(m_registry);
    }
    void TearDown() override
    {
        // The editor is released while the base fixture is still set up.
        m_ref.reset();
        ModuleTest::TearDown();
    }
    // The editor opened from a list form whose Tag is the kind.
    TReportRuleEditForm &open(int Kind, qint32 Id = 0)
    {
        // Drops the editor of an earlier call, so a reference returned by that call must not be
        // used any more.
        m_ref.reset();
        m_owner.setProperty("Tag", Kind);
        m_ref = CreateEditForm(QStringLiteral("report_rules"), QStringLiteral("id"), &m_owner, QString(), Id);
        auto *f = qobject_cast<TReportRuleEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        f->CloseWithoutQuestion = true;
        EXPECT_TRUE(f->ShowIfUnlocked());
        return *f;
    }
    // Writes past the input widgets, which is how a number can be set although edtNum is disabled
    // for a new rule. A null Rule clears the field, while an empty one stores an empty string, so
    // the two cases stay apart.
    static void put(TReportRuleEditForm &F, const QString &Rule, int Num)
    {
        // Fields can be written only in insert or edit state. A new rule stays in its insert; an
        // existing one is switched to edit.
        if (F.Table->State() != dsInsert && F.Table->State() != dsEdit)
            F.Table->Edit();
        if (Rule.isNull())
            F.Table->FieldByName(u"rule")->Clear();
        else
            F.Table->FieldByName(u"rule")->SetAsString(Rule);
        F.Table->FieldByName(u"num")->SetAsInteger(Num);
    }
    xp::TModuleRegistry m_registry;
    QObject m_owner;
    TxpEditFormRef m_ref;
};

TEST_F(ReportRuleEdit, ANewRuleTakesTheNextNumberOfItsKind)
{
    struct Case
    {
        int kind, num;
    } cases[] = {{8, 1}, {7, 4}};
    for (const Case &c : cases) {
        TReportRuleEditForm &f = open(c.kind);
        EXPECT_EQ(f.ReportType, c.kind);
        EXPECT_EQ(f.Table->FieldByName(u"num")->AsInteger(), c.num) << c.kind;
        EXPECT_EQ(f.Table->FieldByName(u"report_type")->AsInteger(), c.kind);
        EXPECT_EQ(f.edtNum->value(), c.num);
        EXPECT_FALSE(f.edtNum->isEnabled());
    }
}

TEST_F(ReportRuleEdit, TheChecksBeforeASave)
{
    struct Case
    {
        int kind;
        // 0 opens a new rule, another value the stored row with that key.
        qint32 id;
        QString rule;
        int num;
        // Empty when the check has to pass without a message.
        QString warning;
    } cases[] = {
        {7, 0, QString(), 4, QStringLiteral("Заполните текст правила")},
        {7, 0, QStringLiteral(""), 4, QStringLiteral("Заполните текст правила")},
        {7, 0, QStringLiteral("Новое"), -1, QStringLiteral("Заполните №")},
        {7, 0, QStringLiteral("Новое"), 2, QStringLiteral("Правило с таким № уже существует")},
        {7, 9703, QStringLiteral("Другое"), 1, QStringLiteral("Правило с таким № уже существует")},
        // The same number in another kind, and a rule keeping its own number.
        {8, 0, QStringLiteral("Новое"), 2, QString()},
        {7, 9702, QStringLiteral("Оценки выставляются сразу."), 2, QString()},
        {7, 0, QStringLiteral("Новое"), 0, QString()},
    };
    for (const Case &c : cases) {
        TReportRuleEditForm &f = open(c.kind, c.id);
        put(f, c.rule, c.num);
        xp::testing::ModalDriver driver;
        // Queued before ValidateData, which does not return while its message is open.
        if (!c.warning.isEmpty())
            driver.closeWindow();
        const bool valid = f.ValidateData();
        // A step still pending would mean that the expected message never appeared.
        EXPECT_EQ(driver.pending(), 0) << c.num;
        EXPECT_EQ(valid, c.warning.isEmpty()) << c.warning.toStdString() << c.num;
        EXPECT_EQ(f.Accepted, valid);
        if (!c.warning.isEmpty()) {
            ASSERT_EQ(driver.seen().size(), 1) << c.warning.toStdString();
            EXPECT_EQ(driver.seen()[0].text, c.warning);
        } else {
            EXPECT_TRUE(driver.seen().isEmpty());
        }
    }
}

TEST_F(ReportRuleEdit, TheSaveStoresTheRuleOfTheKind)
{
    TReportRuleEditForm &f = open(8);
    put(f, QStringLiteral("Журнал ведётся на русском языке."), 1);
    f.Table->FieldByName(u"long_rule")->SetAsString(QStringLiteral("Сокращения не допускаются."));
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    f.SaveButtonClick();
    EXPECT_TRUE(f.LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT num || '|' || rule || '|' || long_rule FROM report_rules WHERE report_type = 8")),
              QStringLiteral("1|Журнал ведётся на русском языке.|Сокращения не допускаются."));
    // Kind 8 has to be empty again, since the numbering test expects its next number to be 1.
    scalar(QStringLiteral("DELETE FROM report_rules WHERE report_type = 8; select 1"));
}

} // namespace
