#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TqdmConnection;

// Statements that change data together, over any executor of SQL texts of one
// session. The scope form sends Begin at once, Commit when asked, and Rollback
// when the scope is left without a commit (an exception on its way); while
// open it holds the connection against a renewed session. RunBatch sends the
// statements as one text, which the service runs as one. A failing rollback
// never hides the failure that made it necessary. A scope opened while
// another is open on the connection is a savepoint of it: its failure takes
// back only its own statements, and the outer one goes on and commits or
// rolls back the whole. A database error takes the innermost scope back at
// once, before the error reaches its catcher.
class TqdmTransaction
{
public:
    struct Texts
    {
        QString Begin, Commit, Rollback;
    };
    using TExecutor = std::function<void(const QString &)>;

    // "start transaction; ", "commit; ", "rollback; ".
    static const Texts &Lower();
    // "START TRANSACTION; ", "COMMIT; ", "ROLLBACK; ".
    static const Texts &Upper();

    TqdmTransaction(TqdmConnection *Connection, TExecutor Exec, const Texts &T = Lower());
    ~TqdmTransaction();
    TqdmTransaction(const TqdmTransaction &) = delete;
    TqdmTransaction &operator=(const TqdmTransaction &) = delete;
    void Commit();
    bool Open() const { return m_open; }
    // A savepoint inside another transaction of the connection.
    bool Nested() const { return !m_savepoint.isEmpty(); }

    // Begin, then each statement that is not blank, as given, with ";" added
    // where it does not end with one, and Separator; then Commit.
    static void RunBatch(const TExecutor &Exec, const QStringList &Statements, const Texts &T = Lower(),
                         const QString &Separator = QStringLiteral("\r\n"));

private:
    TqdmConnection *m_connection;
    TExecutor m_exec;
    Texts m_texts;
    // The savepoint's name inside another transaction; empty for a begin.
    QString m_savepoint;
    int m_level = -1;
    bool m_open = true;
};
