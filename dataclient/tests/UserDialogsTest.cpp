#include "genmessagesunit.h"

#include "Exception.h"
#include "RecordingUserDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using xp::testing::DialogCall;
using xp::testing::DialogScriptError;
using xp::testing::RecordingUserDialogs;

// Overrides only the three dialogs the updater shows.
class ThreeDialogs : public TUserDialogs
{
public:
    QStringList shown;
    void ShowInformation(const QString &text) override { shown << text; }
    void ShowWarning(const QString &text) override { shown << text; }
    bool ConfirmYesNo(const QString &) override { return true; }
};

TEST(UserDialogs, OperationsNotOverriddenRaiseAbstractError)
{
    ThreeDialogs three;
    TUserMessagesClass dialogs = &three;
    qint32 checked = 1;
    double value = 2;
    QString database, host;
    quint16 port = 7079;

    const std::pair<const char *, std::function<void()>> missing[] = {
        {"ShowText", [&] { dialogs->ShowText(QStringLiteral("t")); }},
        {"ShowErrorReport", [&] { dialogs->ShowErrorReport(QStringLiteral("t")); }},
        {"ErrorYesNoCancel", [&] { dialogs->ErrorYesNoCancel(QStringLiteral("t")); }},
        {"WarningYesNoCancel", [&] { dialogs->WarningYesNoCancel(QStringLiteral("t")); }},
        {"ShowError", [&] { dialogs->ShowError(QStringLiteral("t")); }},
        {"InputCheckList", [&] { dialogs->InputCheckList(QStringLiteral("c"), {QStringLiteral("a")}, checked); }},
        {"InputComboIndex", [&] { dialogs->InputComboIndex(QStringLiteral("c"), QStringLiteral("p"), {}, 0); }},
        {"InputText", [&] { dialogs->InputText(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("d")); }},
        {"ConfirmMemoText", [&] { dialogs->ConfirmMemoText(QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("t")); }},
        {"InputNumber", [&] { dialogs->InputNumber(QStringLiteral("c"), QStringLiteral("p"), 0, 10, 0, value); }},
        {"AskConnection", [&] { dialogs->AskConnection(database, host, port); }},
    };
    for (const auto &[operation, call] : missing) {
        try {
            call();
            ADD_FAILURE() << operation << " did not raise";
        } catch (const EAbstractError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(operation))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(port, 7079);

    dialogs->ShowInformation(QStringLiteral("info"));
    dialogs->ShowWarning(QStringLiteral("warn"));
    EXPECT_TRUE(dialogs->ConfirmYesNo(QStringLiteral("sure?")));
    EXPECT_EQ(three.shown, (QStringList{QStringLiteral("info"), QStringLiteral("warn")}));
}

TEST(RecordingUserDialogs, RecordsCallsAndAnswersFromScriptInOrder)
{
    RecordingUserDialogs recorder;
    TUserMessagesClass dialogs = &recorder;
    recorder.addAnswer(true);
    recorder.addAnswer(mrNo);
    recorder.addAnswer(0b101);
    recorder.addAnswer(2);
    recorder.addAnswer(QStringLiteral("typed"));
    recorder.addAnswer(7.5);
    recorder.addAnswer(QVariantList{QStringLiteral("qova"), QStringLiteral("db.local"), 7080});

    dialogs->ShowWarning(QStringLiteral("no answer needed"));
    EXPECT_TRUE(dialogs->ConfirmYesNo(QStringLiteral("Delete?")));
    EXPECT_EQ(dialogs->WarningYesNoCancel(QStringLiteral("Save?")), mrNo);
    qint32 checked = 0b010;
    EXPECT_TRUE(dialogs->InputCheckList(QStringLiteral("Columns"),
                                        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, checked));
    EXPECT_EQ(checked, 0b101);
    EXPECT_EQ(dialogs->InputComboIndex(QStringLiteral("Group"), QStringLiteral("Pick"),
                                       {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, 0),
              2);
    EXPECT_EQ(dialogs->InputText(QStringLiteral("Name"), QStringLiteral("Enter"), QStringLiteral("def")),
              QStringLiteral("typed"));
    double value = 1;
    EXPECT_TRUE(dialogs->InputNumber(QStringLiteral("Hours"), QStringLiteral("How many"), 0, 10, 0.5, value));
    EXPECT_EQ(value, 7.5);
    QString database = QStringLiteral("old"), host = QStringLiteral("localhost");
    quint16 port = 7079;
    EXPECT_TRUE(dialogs->AskConnection(database, host, port));
    EXPECT_EQ(database, QStringLiteral("qova"));
    EXPECT_EQ(host, QStringLiteral("db.local"));
    EXPECT_EQ(port, 7080);
    EXPECT_EQ(recorder.pendingAnswers(), 0);

    const QList<DialogCall> &calls = recorder.calls();
    ASSERT_EQ(calls.size(), 8);
    QStringList operations;
    for (const DialogCall &call : calls)
        operations << call.operation;
    EXPECT_EQ(operations, (QStringList{QStringLiteral("ShowWarning"), QStringLiteral("ConfirmYesNo"),
                                       QStringLiteral("WarningYesNoCancel"), QStringLiteral("InputCheckList"),
                                       QStringLiteral("InputComboIndex"), QStringLiteral("InputText"),
                                       QStringLiteral("InputNumber"), QStringLiteral("AskConnection")}));
    EXPECT_EQ(calls[0].texts, QStringList{QStringLiteral("no answer needed")});
    // Arguments are recorded as they came in, before the answer changed them.
    EXPECT_EQ(calls[3].texts, QStringList{QStringLiteral("Columns")});
    EXPECT_EQ(calls[3].arguments,
              (QVariantList{QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0b010}));
    EXPECT_EQ(calls[5].texts, (QStringList{QStringLiteral("Name"), QStringLiteral("Enter"), QStringLiteral("def")}));
    EXPECT_EQ(calls[6].arguments, (QVariantList{0.0, 10.0, 0.5, 1.0}));
    EXPECT_EQ(calls[7].arguments, (QVariantList{QStringLiteral("old"), QStringLiteral("localhost"), quint16(7079)}));
    EXPECT_TRUE(recorder.failures().isEmpty());
}

TEST(RecordingUserDialogs, CancelledInputsKeepTheirValues)
{
    RecordingUserDialogs recorder;
    for (int i = 0; i < 6; ++i)
        recorder.addAnswer(RecordingUserDialogs::cancelled());

    qint32 checked = 3;
    EXPECT_FALSE(recorder.InputCheckList(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")}, checked));
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(recorder.InputComboIndex(QStringLiteral("c"), QStringLiteral("p"), {QStringLiteral("a")}, 0), -1);
    EXPECT_EQ(recorder.InputText(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(recorder.ConfirmMemoText(QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("memo")), QString());
    double value = 4;
    EXPECT_FALSE(recorder.InputNumber(QStringLiteral("c"), QStringLiteral("p"), 0, 10, 0, value));
    EXPECT_EQ(value, 4);
    QString database = QStringLiteral("d"), host = QStringLiteral("h");
    quint16 port = 1;
    EXPECT_FALSE(recorder.AskConnection(database, host, port));
    EXPECT_EQ(database, QStringLiteral("d"));
    EXPECT_EQ(host, QStringLiteral("h"));
    EXPECT_EQ(port, 1);
}

TEST(RecordingUserDialogs, FailsLoudlyWithoutFittingAnswer)
{
    RecordingUserDialogs recorder;
    EXPECT_THROW(recorder.ConfirmYesNo(QStringLiteral("unscripted")), DialogScriptError);

    struct Case { const char *why; QVariant answer; std::function<void(RecordingUserDialogs &)> call; };
    const Case cases[] = {
        {"bool for a modal result", true, [](auto &d) { d.ErrorYesNoCancel(QStringLiteral("t")); }},
        {"OK is not a button here", mrOk, [](auto &d) { d.ErrorYesNoCancel(QStringLiteral("t")); }},
        {"int for a bool", 1, [](auto &d) { d.ShowError(QStringLiteral("t")); }},
        {"cancel for a yes/no", RecordingUserDialogs::cancelled(), [](auto &d) { d.ConfirmYesNo(QStringLiteral("t")); }},
        {"bit beyond the items", 0b100, [](auto &d) {
             qint32 c = 0;
             d.InputCheckList(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")}, c);
         }},
        {"index outside the list", 1, [](auto &d) {
             d.InputComboIndex(QStringLiteral("c"), QStringLiteral("p"), {QStringLiteral("a")}, 0);
         }},
        {"number out of range", 11.0, [](auto &d) {
             double v = 0;
             d.InputNumber(QStringLiteral("c"), QStringLiteral("p"), 0, 10, 0, v);
         }},
        {"text for a number", QStringLiteral("5"), [](auto &d) {
             double v = 0;
             d.InputNumber(QStringLiteral("c"), QStringLiteral("p"), 0, 10, 0, v);
         }},
        {"port missing", QVariantList{QStringLiteral("db"), QStringLiteral("h")}, [](auto &d) {
             QString db, h;
             quint16 p = 0;
             d.AskConnection(db, h, p);
         }},
    };
    for (const Case &c : cases) {
        recorder.addAnswer(c.answer);
        EXPECT_THROW(c.call(recorder), DialogScriptError) << c.why;
    }
    // Kept for the test to see even when the code under test swallows it.
    EXPECT_EQ(recorder.failures().size(), qsizetype(1 + std::size(cases)));
    EXPECT_EQ(recorder.calls().size(), recorder.failures().size());
}

} // namespace
