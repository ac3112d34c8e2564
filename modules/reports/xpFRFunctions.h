#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace xp::report {
class CallContext;
class Memo;
class Picture;
class Report;
} // namespace xp::report

// The program's own functions of report expressions and scripts: the
// vocabulary, the study-period word, number words, the logos and the text
// poured into a chain of memos. Registered once for the whole program; the
// designer lists them under "WXE функции".
class TxpFRFunctions
{
public:
    // Adds the ten functions to the engine's registry; again adds nothing.
    static void Register();

    // The one handler of all of them; procedures give no value.
    static QVariant CallMethod(const QString &MethodName, const QVariantList &Params,
                               xp::report::CallContext &Context);

    static void ShowLogo(xp::report::Picture *Picture, const QString &ImageName);
    static void SplitTextToMemos(xp::report::Report *Report, const QString &Text, const QString &MemoNames);
    // The part of Text that fits into the memo, and what is left over.
    static void FitTextToMemo(const QString &Text, const xp::report::Memo &Memo, QString &Fitted, QString &Rest);
};
