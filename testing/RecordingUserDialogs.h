#pragma once

#include "genmessagesunit.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <stdexcept>

namespace xp::testing {

// One dialog the code under test asked for.
struct DialogCall
{
    QString operation;
    QStringList texts;      // caption, prompt, label, message in argument order
    QVariantList arguments; // the other arguments as they came in
};

// Raised when a dialog needs an answer that the script does not give.
class DialogScriptError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Records every dialog and answers the questions from a script, in order.
class RecordingUserDialogs : public TUserDialogs
{
public:
    RecordingUserDialogs() = default;

    // Queues the answer to the next question. What each operation takes:
    //   ErrorYesNoCancel, WarningYesNoCancel  mrYes, mrNo or mrCancel
    //   ConfirmYesNo, ShowError               bool
    //   InputCheckList                        the checked set (int)
    //   InputComboIndex                       the chosen index (int)
    //   InputText, ConfirmMemoText            the text
    //   InputNumber                           the value (number)
    //   AskConnection                         QVariantList{database, host, port}
    //   ShowMessageBox                        the modal result (int); none for OK alone
    // and cancelled() for any of the input dialogs.
    void addAnswer(const QVariant &answer);
    static QVariant cancelled() { return QVariant(); }

    const QList<DialogCall> &calls() const { return m_calls; }
    // The first texts of the calls of Operation from the call Seen on; Seen
    // then points past the last call.
    QStringList textsSince(const QString &Operation, qsizetype &Seen) const
    {
        QStringList out;
        for (; Seen < m_calls.size(); ++Seen)
            if (m_calls.at(Seen).operation == Operation)
                out << m_calls.at(Seen).texts.value(0);
        return out;
    }
    // Runs while each box stands, as a real box's own event loop lets a
    // timer's tick in; a box raised meanwhile is recorded, not run again.
    void setWhileShown(std::function<void(const DialogCall &)> Run) { m_whileShown = std::move(Run); }
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }
    // Every script failure, kept also when the code under test swallowed the
    // exception.
    const QStringList &failures() const { return m_failures; }

    void ShowText(const QString &text) override;
    void ShowInformation(const QString &text) override;
    void ShowWarning(const QString &text) override;
    void ShowErrorReport(const QString &text) override;
    TModalResult ErrorYesNoCancel(const QString &text) override;
    TModalResult WarningYesNoCancel(const QString &text) override;
    bool ConfirmYesNo(const QString &text) override;
    bool ShowError(const QString &text) override;
    bool InputCheckList(const QString &caption, const QStringList &items, qint32 &checked) override;
    qint32 InputComboIndex(const QString &caption, const QString &prompt, const QStringList &items,
                           qint32 index) override;
    QString InputText(const QString &caption, const QString &prompt, const QString &defaultText) override;
    QString ConfirmMemoText(const QString &caption, const QString &label, const QString &text) override;
    bool InputNumber(const QString &caption, const QString &prompt, double minimum, double maximum,
                     double step, double &value) override;
    bool AskConnection(QString &database, QString &host, quint16 &port) override;
    // Recorded with texts {text, caption} and arguments {kind, buttons}.
    TModalResult ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind,
                                TMsgDlgButtons buttons) override;

private:
    void record(const QString &operation, const QStringList &texts, const QVariantList &arguments = {});
    QVariant takeAnswer(const QString &operation);
    [[noreturn]] void fail(const QString &why);
    TModalResult takeYesNoCancel(const QString &operation);
    bool takeBool(const QString &operation);

    QList<DialogCall> m_calls;
    std::function<void(const DialogCall &)> m_whileShown;
    bool m_inWhileShown = false;
    std::deque<QVariant> m_answers;
    QStringList m_failures;
};

} // namespace xp::testing
