#pragma once

#include <QString>
#include <QThread>

#include <vector>

// One column of a layout to save.
struct TColumnRegistryEntry
{
    QString FieldName;
    qint32 Position = 0;
    qint32 Width = 0;
};

// Writes the column positions and widths of a closing list grid to the
// per-user registry on a thread of its own, so that closing never waits for
// the registry. It gets its own copies of the key and the columns. One
// process-wide lock keeps two savers from writing at once. The thread frees
// itself after it ends; the program waits for running savers before it
// goes down (a bounded wait, installed as a post routine of the application
// object; giving up is logged with the number of values not written).
class TSaveColumnsToRegistryThread : public QThread
{
    Q_OBJECT
public:
    using TColumns = std::vector<TColumnRegistryEntry>;

    // Copies Columns[0..High]; the thread is created suspended with a 4 MiB
    // stack. Call Start() to run it.
    TSaveColumnsToRegistryThread(const QString &KeyPath, const TColumns &Columns, int High);
    ~TSaveColumnsToRegistryThread() override;

    const QString &KeyPath() const { return m_keyPath; }
    const TColumns &Columns() const { return m_columns; }

    // Starts (resumes) the thread.
    void Start();

    // Creates and starts a saver for all the columns.
    static void Save(const QString &KeyPath, const TColumns &Columns);
    // Waits until no saver runs, at most TimeoutMs; true when none runs.
    static bool WaitForSavers(int TimeoutMs = 5000);
    // How long program exit waits for running savers (5000 ms).
    static void SetExitWait(int TimeoutMs);
    // Savers started and not yet finished.
    static int RunningSavers();

protected:
    void run() override;

private:
    // The writing itself: open (create) the key, write "<name>" = position
    // and "<name>_width" = width for each column, close.
    void Execute();

    QString m_keyPath;
    TColumns m_columns;
    // Values of this saver not yet handed to the registry.
    int m_valuesLeft = 0;
};
