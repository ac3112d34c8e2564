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
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

} // namespace xp::testing
