#include "SqlTransaction.h"

#include "Exceptions.h"
#include "qdmDBClient.h"

const TqdmTransaction::Texts &TqdmTransaction::Lower()
{
    static const Texts texts{QStringLiteral("start transaction; "), QStringLiteral("commit; "), QStringLiteral("rollback; ")};
    return texts;
}

const TqdmTransaction::Texts &TqdmTransaction::Upper()
{
    static const Texts texts{QStringLiteral("START TRANSACTION; "), QStringLiteral("COMMIT; "), QStringLiteral("ROLLBACK; ")};
    return texts;
}

TqdmTransaction::TqdmTransaction(TqdmConnection *Connection, TExecutor Exec, const Texts &T)
    : m_connection(Connection), m_exec(std::move(Exec)), m_texts(T)
{
    // A second begin would be ignored by the server and its commit would end
    // the outer transaction half-way.
    if (m_connection && m_connection->TransactionOpen()) {
        m_joined = true;
        return;
    }
    m_exec(m_texts.Begin);
    hold(true);
}

TqdmTransaction::~TqdmTransaction()
{
    if (!m_open || m_joined)
        return;
    hold(false);
    try {
        m_exec(m_texts.Rollback);
    } catch (...) {
        // The executor logged it; the first failure is the one to report.
    }
}

void TqdmTransaction::hold(bool Open)
{
    // The connection refuses the transaction's statements once its session
    // was renewed, so that none of them runs outside it.
    if (m_connection)
        m_connection->SetTransactionOpen(Open);
}

void TqdmTransaction::Commit()
{
    if (m_joined) {
        m_open = false;
        return;
    }
    // A part failed and its failure was caught on the way: the server has
    // ended the transaction, and a commit would pass for a success. Still
    // open, the scope's end rolls it back as after any other failure.
    if (m_connection && m_connection->TransactionFailed())
        throw QdmDbClientCommandException(
            QStringLiteral("Транзакция прервана ошибкой: её изменения отменены, команда не выполнена."));
    m_exec(m_texts.Commit);
    m_open = false;
    hold(false);
}

void TqdmTransaction::RunBatch(const TExecutor &Exec, const QStringList &Statements, const Texts &T,
                               const QString &Separator)
{
    // Every piece ends with ";", or a piece without it would run into the next.
    QString text = T.Begin;
    for (const QString &statement : Statements) {
        const QString trimmed = statement.trimmed();
        if (trimmed.isEmpty())
            continue;
        text += statement;
        if (!trimmed.endsWith(u';'))
            text += u';';
        text += Separator;
    }
    text += T.Commit;
    try {
        Exec(text);
    } catch (...) {
        // No texts: the pieces run inside a transaction the caller holds.
        if (T.Rollback.isEmpty())
            throw;
        try {
            Exec(T.Rollback);
        } catch (...) {
            // The executor logged it; the first failure is the one to report.
        }
        throw;
    }
}
