/*
 * Plays the user in tests of code that raises dialogs. An operation first records its call and
 * lets the while-shown hook run; if it asks something, it then takes the next answer from the
 * queue and checks it before giving it back. Because recording comes first, a call whose answer is
 * missing or wrong still stands in the list, and the hook can queue the answer to the very box it
 * runs in. A script error is noted and thrown, and output parameters are written only after the
 * checks pass.
 */
#include "RecordingUserDialogs.h"

namespace xp::testing {
namespace {

// The stored type must be int itself: a bool or a 64-bit number would convert to int but is
// refused.
bool isInt(const QVariant &v)
{
    return v.typeId() == QMetaType::Int;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Words an answer for a failure message: an int 5 reads "int 5", and an invalid QVariant, the mark
// of a cancelled dialog, reads "cancelled()".
QString describe(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("cancelled()");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

} // namespace

void RecordingUserDialogs::addAnswer(const QVariant &answer)
{
    m_answers.push_back(answer);
}

void RecordingUserDialogs::record(const QString &operation, const QStringList &texts,
                                  const QVariantList &arguments)
{
    m_calls.append(DialogCall{operation, texts, arguments});
    // A box raised from inside the hook stops here, already recorded; running the hook for it too
    // could recurse without end.
    if (!m_whileShown || m_inWhileShown)
        return;
    m_inWhileShown = true;
    // A copy, not a reference: a box raised by the hook appends to m_calls, which may move its
    // elements.
    const DialogCall call = m_calls.last();
    try {
        m_whileShown(call);
    } catch (...) {
        // Without this reset a hook that throws once would never run again for later boxes.
        m_inWhileShown = false;
        throw;
    }
    m_inWhileShown = false;
}

void RecordingUserDialogs::fail(const QString &why)
{
    m_failures.append(why);
    throw DialogScriptError(why.toStdString());
}

QVariant RecordingUserDialogs::takeAnswer(const QString &operation)
{
    // fail() throws, so front() is not reached on an empty queue.
    if (m_answers.empty())
        fail(operation + QStringLiteral(": no scripted answer left"));
    QVariant answer = m_answers.front();
    // The answer is used up before its type is checked, so one of the wrong type is not offered to
    // the next question.
    m_answers.pop_front();
    return answer;
}

TModalResult RecordingUserDialogs::takeYesNoCancel(const QString &operation)
{
    const QVariant answer = takeAnswer(operation);
    if (!isInt(answer))
        fail(operation + QStringLiteral(": expected mrYes, mrNo or mrCancel, got ") + describe(answer));
    const int result = answer.toInt();
    if (result != mrYes && result != mrNo && result != mrCancel)
        fail(operation + QStringLiteral(": %1 is not a button of this dialog").arg(result));
    return result;
}

bool RecordingUserDialogs::takeBool(const QString &operation)
{
    const QVariant answer = takeAnswer(operation);
    // No conversion here either: an int 1 does not pass for true.
    if (answer.typeId() != QMetaType::Bool)
        fail(operation + QStringLiteral(": expected a bool, got ") + describe(answer));
    return answer.toBool();
}

void RecordingUserDialogs::ShowText(const QString &text)
{
    record(QStringLiteral("ShowText"), {text});
}

void RecordingUserDialogs::ShowInformation(const QString &text)
{
    record(QStringLiteral("ShowInformation"), {text});
}

void RecordingUserDialogs::ShowWarning(const QString &text)
{
    record(QStringLiteral("ShowWarning"), {text});
}

void RecordingUserDialogs::ShowErrorReport(const QString &text)
{
    record(QStringLiteral("ShowErrorReport"), {text});
}

TModalResult RecordingUserDialogs::ErrorYesNoCancel(const QString &text)
{
    record(QStringLiteral("ErrorYesNoCancel"), {text});
    return takeYesNoCancel(QStringLiteral("ErrorYesNoCancel"));
}

TModalResult RecordingUserDialogs::WarningYesNoCancel(const QString &text)
{
    record(QStringLiteral("WarningYesNoCancel"), {text});
    return takeYesNoCancel(QStringLiteral("WarningYesNoCancel"));
}

bool RecordingUserDialogs::ConfirmYesNo(const QString &text)
{
    record(QStringLiteral("ConfirmYesNo"), {text});
    return takeBool(QStringLiteral("ConfirmYesNo"));
}

bool RecordingUserDialogs::ShowError(const QString &text)
{
    record(QStringLiteral("ShowError"), {text});
    return takeBool(QStringLiteral("ShowError"));
}

bool RecordingUserDialogs::InputCheckList(const QString &caption, const QStringList &items, qint32 &checked)
{
    const QString op = QStringLiteral("InputCheckList");
    // The set is recorded as it came in, before an accepted answer overwrites it.
    record(op, {caption}, {items, checked});
    const QVariant answer = takeAnswer(op);
    // Cancelling leaves the caller's set as it was.
    if (!answer.isValid())
        return false;
    if (!isInt(answer))
        fail(op + QStringLiteral(": expected the checked set, got ") + describe(answer));
    // Unsigned, so that an answer using the top bit, a negative int, is tested bit by bit like the
    // rest.
    const auto set = quint32(answer.toInt());
    // Only as many bits as there are check boxes can be ticked.
    const quint32 allowed = items.size() >= 32 ? ~0u : (1u << items.size()) - 1u;
    // With 3 items the mask is 8 - 1 = 7: the set 5 passes, 8 fails. From 32 items on the mask is
    // all ones, as a shift by 32 is undefined.
    if (set & ~allowed)
        fail(op + QStringLiteral(": set %1 ticks a box beyond the %2 items").arg(set).arg(items.size()));
    checked = qint32(set);
    return true;
}

qint32 RecordingUserDialogs::InputComboIndex(const QString &caption, const QString &prompt,
                                             const QStringList &items, qint32 index)
{
    const QString op = QStringLiteral("InputComboIndex");
    record(op, {caption, prompt}, {items, index});
    const QVariant answer = takeAnswer(op);
    // Only cancelled() leads to -1; a scripted int of -1 fails the range check below.
    if (!answer.isValid())
        return -1;
    if (!isInt(answer))
        fail(op + QStringLiteral(": expected an index, got ") + describe(answer));
    const int chosen = answer.toInt();
    if (chosen < 0 || chosen >= items.size())
        fail(op + QStringLiteral(": index %1 is not in the list of %2").arg(chosen).arg(items.size()));
    return chosen;
}

QString RecordingUserDialogs::InputText(const QString &caption, const QString &prompt, const QString &defaultText)
{
    const QString op = QStringLiteral("InputText");
    record(op, {caption, prompt, defaultText});
    const QVariant answer = takeAnswer(op);
    // A cancelled input gives back the default, so the caller cannot tell it from a default
    // accepted unchanged.
    if (!answer.isValid())
        return defaultText;
    if (answer.typeId() != QMetaType::QString)
        fail(op + QStringLiteral(": expected a text, got ") + describe(answer));
    return answer.toString();
}

QString RecordingUserDialogs::ConfirmMemoText(const QString &caption, const QString &label, const QString &text)
{
    const QString op = QStringLiteral("ConfirmMemoText");
    record(op, {caption, label, text});
    const QVariant answer = takeAnswer(op);
    // Unlike InputText, cancelling yields a null string and not the text that was passed in.
    if (!answer.isValid())
        return QString();
    if (answer.typeId() != QMetaType::QString)
        fail(op + QStringLiteral(": expected a text, got ") + describe(answer));
    return answer.toString();
}

bool RecordingUserDialogs::InputNumber(const QString &caption, const QString &prompt, double minimum,
                                       double maximum, double step, double &value)
{
    const QString op = QStringLiteral("InputNumber");
    record(op, {caption, prompt}, {minimum, maximum, step, value});
    const QVariant answer = takeAnswer(op);
    if (!answer.isValid())
        return false;
    if (!isNumber(answer))
        fail(op + QStringLiteral(": expected a number, got ") + describe(answer));
    const double entered = answer.toDouble();
    // Both bounds are allowed values. The step is recorded but plays no part in the check.
    if (entered < minimum || entered > maximum)
        fail(op + QStringLiteral(": %1 is outside %2..%3").arg(entered).arg(minimum).arg(maximum));
    value = entered;
    return true;
}

bool RecordingUserDialogs::AskConnection(QString &database, QString &host, quint16 &port)
{
    const QString op = QStringLiteral("AskConnection");
    record(op, {}, {database, host, port});
    const QVariant answer = takeAnswer(op);
    if (!answer.isValid())
        return false;
    // A value that is no list may still convert to one, such as a QStringList, hence the type test
    // beside the size test.
    const QVariantList values = answer.toList();
    // The size is tested before values[2] is touched. The port is compared as a 64-bit number
    // because narrowing first would hide an overflow: 70000 would become 4464.
    if (answer.typeId() != QMetaType::QVariantList || values.size() != 3 || !isNumber(values[2])
        || values[2].toLongLong() < 0 || values[2].toLongLong() > 65535)
        fail(op + QStringLiteral(": expected {database, host, port}, got ") + describe(answer));
    database = values[0].toString();
    host = values[1].toString();
    port = quint16(values[2].toUInt());
    return true;
}

TModalResult RecordingUserDialogs::ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind,
                                                  TMsgDlgButtons buttons)
{
    const QString op = QStringLiteral("ShowMessageBox");
    record(op, {text, caption}, {int(kind), buttons});
    // A box with nothing to choose takes no answer, so a queued one stays for the next question.
    if (buttons == mbOK || buttons == 0)
        return mrOk;
    const QVariant answer = takeAnswer(op);
    // An invalid QVariant is refused too: cancelling a message box is scripted as its modal
    // result, not as cancelled().
    if (!isInt(answer))
        fail(op + QStringLiteral(": expected a modal result, got ") + describe(answer));
    return answer.toInt();
}

} // namespace xp::testing
