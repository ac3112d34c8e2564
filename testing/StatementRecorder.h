#pragma once
// Records the statement texts the data module sends while the recorder
// lives, so that a test can compare them and their order.
#include "xpDataModuleUnit.h"

#include <QStringList>

namespace xp::testing {

class StatementRecorder
{
public:
    StatementRecorder()
    {
        SetStatementObserver([this](const QString &SQL) { m_texts.append(SQL); });
    }
    ~StatementRecorder() { SetStatementObserver({}); }
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    const QStringList &texts() const { return m_texts; }
    // What was sent besides reads: the writes a read-only form must not send.
    QStringList writes() const
    {
        QStringList result;
        for (const QString &t : m_texts)
            if (!t.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                result.append(t);
        return result;
    }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

} // namespace xp::testing
