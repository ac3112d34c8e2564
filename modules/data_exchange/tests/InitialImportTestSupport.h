#pragma once

// What the initial import tests share: the texts the program showed, and
// a form whose grids a test fills and whose run it starts, with the rows and
// the error file that the run left.

#include "ModuleTest.h"
#include "RecordingUserDialogs.h"
#include "initial_import/InitialImportFormUnit.h"

#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTableWidget>

#include <memory>

namespace initial_import_test {

// The first text of every box of the operation ("ShowWarning" ...), in order.
inline QStringList shownTexts(const xp::testing::RecordingUserDialogs &Dialogs, const QString &Operation)
{
    QStringList out;
    for (const auto &call : Dialogs.calls())
        if (call.operation == Operation)
            out << call.texts.value(0);
    return out;
}


// A grid row: its cells from column 1 on; an empty list is a blank row.
using Rows = QList<QStringList>;

class RunFixture : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        form = std::make_unique<TInitialImportForm>();
        form->show();
        QDir(GetUserDocumentsFolder()).removeRecursively();
    }
    void TearDown() override
    {
        SetStatementObserver({});
        xp::setFileDialogRunner(nullptr);
        form.reset();
        ModuleTest::TearDown();
    }
    // Fills the kind's grid; column 0 gets sheet rows 5, 6 ...
    void fill(int Kind, const Rows &Data)
    {
        QTableWidget *g = form->Settings[size_t(Kind - 1)].Grid;
        TInitialImportForm::SetGridRowCount(g, int(Data.size()) + 1);
        for (int r = 0; r < Data.size(); ++r) {
            TInitialImportForm::SetGridCell(g, 0, r + 1, QString::number(r + 5));
            for (int c = 1; c < g->columnCount(); ++c)
                TInitialImportForm::SetGridCell(g, c, r + 1, Data[r].value(c - 1));
        }
    }
    void run() { form->doImportClick(); }
    QStringList shown(const QString &Operation) const { return shownTexts(m_dialogs, Operation); }
    // Rows of a query as "a|b" lines.
    QStringList table(const QString &Sql)
    {
        const QString text = scalar(QStringLiteral("SELECT coalesce(string_agg(r, E'\\n'), '') FROM (") + Sql
                                    + QStringLiteral(") q(r)"));
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    int count(const QString &Sql) { return scalar(Sql).toInt(); }
    // The lines of the run's error file.
    QStringList errorFile() const
    {
        const QDir docs(GetUserDocumentsFolder());
        const QStringList files = docs.entryList({QStringLiteral("import-errors_*.txt")}, QDir::Files);
        if (files.size() != 1)
            return {QStringLiteral("files: %1").arg(files.size())};
        QFile f(docs.filePath(files.first()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString errorFileName() const
    {
        const QDir docs(GetUserDocumentsFolder());
        const QStringList files = docs.entryList({QStringLiteral("import-errors_*.txt")}, QDir::Files);
        return files.isEmpty() ? QString() : docs.filePath(files.first());
    }

    std::unique_ptr<TInitialImportForm> form;
};

} // namespace initial_import_test
