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
    if (m_connection && m_connection->TransactionOpen()) {
        // A second begin would be ignored by the server and its commit would
        // end the outer transaction half-way; a part that failed and was
        // caught must not take the outer one with it.
        m_savepoint = QStringLiteral("qdm_savepoint_%1").arg(m_connection->TransactionLevels());
        m_exec(QStringLiteral("savepoint ") + m_savepoint + QStringLiteral("; "));
        const TExecutor exec = m_exec;
        const QString back = QStringLiteral("rollback to savepoint ") + m_savepoint + QStringLiteral("; release savepoint ")
                             + m_savepoint + QStringLiteral("; ");
        m_level = m_connection->OpenTransactionLevel([exec, back] { exec(back); });
        return;
    }
    m_exec(m_texts.Begin);
    // While open, the connection refuses the transaction's statements once
    // its session was renewed, so that none of them runs outside it.
    if (m_connection) {
        const TExecutor exec = m_exec;
        const QString back = m_texts.Rollback;
        m_level = m_connection->OpenTransactionLevel([exec, back] { exec(back); });
    }
}

TqdmTransaction::~TqdmTransaction()
{
    if (!m_open)
        return;
    if (m_connection) {
        m_connection->EndTransactionLevel(m_level, true);
        return;
    }
    try {
        m_exec(m_texts.Rollback);
    } catch (...) {
        // The executor logged it; the first failure is the one to report.
    }
}

void TqdmTransaction::Commit()
{
    // A part failed and its failure was caught on the way: the server has
    // ended the transaction, and a commit would pass for a success. Still
    // open, the scope's end rolls it back as after any other failure.
    if (m_connection && m_connection->TransactionFailed())
        throw QdmDbClientCommandException(
            QStringLiteral("Транзакция прервана ошибкой: её изменения отменены, команда не выполнена."));
    m_exec(m_savepoint.isEmpty() ? m_texts.Commit : QStringLiteral("release savepoint ") + m_savepoint + QStringLiteral("; "));
    m_open = false;
    if (m_connection)
        m_connection->EndTransactionLevel(m_level, false);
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
