/*
 * Fills placeholders in a text from an ordered list of pairs, and exports a query's result to a
 * table file. SetValue finds its pair through IndexOf, and Expand is ExpandDelimited with braces.
 * The export does not use the list: the file extension picks the back-end, which is started,
 * filled cell by cell and saved, while a scope guard ends it however the function is left.
 */
#include "Routines.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "office_auto.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QScopeGuard>

int TKeyValueList::IndexOf(const QString &Key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).Key == Key)
            return i;
    return -1;
}

void TKeyValueList::SetValue(const QString &Key, const QString &Value)
{
    // Updating in place keeps the pair's position, and with it the order in which ExpandDelimited
    // applies the pairs.
    const int i = IndexOf(Key);
    if (i >= 0)
        m_items[i].Value = Value;
    else
        m_items.append({Key, Value});
}

QString TKeyValueList::ExpandDelimited(const QString &Text, const QString &Open, const QString &Close) const
{
    QString result = Text;
    // With A = {B} followed by B = x, the text {A} ends as x; with B listed first it stays {B}.
    for (const TKeyValue &kv : m_items)
        result.replace(Open + kv.Key + Close, kv.Value, Qt::CaseInsensitive);
    return result;
}

QString TKeyValueList::Expand(const QString &Text) const
{
    return ExpandDelimited(Text, QStringLiteral("{"), QStringLiteral("}"));
}

namespace {

// The file's own name, after the last folder delimiter of either kind.
qsizetype routinesNameStart(const QString &FileName)
{
    return qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\')) + 1;
}

} // namespace

void ExportQueryToTable(QObject *Owner, const QString &SQL, const QString &FileName)
{
    const qsizetype nameStart = routinesNameStart(FileName);
    const qsizetype dot = FileName.lastIndexOf(u'.');
    // A dot left of the name belongs to a folder: in "a.b/report" the dot is at 1 and the name
    // starts at 4, so the extension is empty and no file is written.
    const QString extension = dot >= nameStart ? FileName.mid(dot) : QString();
    if (extension.isEmpty() || !AppSelector().CanHandle(extension, TTableApplication::PurposeCreate))
        return;
    std::unique_ptr<TTableApplication> app =
        AppSelector().CreateApplication(Owner, extension, TTableApplication::PurposeCreate);
    if (!app)
        return;
    // Quit and release the back-end on every way out.
    auto quit = qScopeGuard([&app] {
        // An exception leaving the guard's destructor would terminate the program, so a failing
        // Quit is swallowed and the reset still runs.
        try {
            app->Quit();
        } catch (...) {
        }
        app.reset();
    });
    app->Start();
    app->NewDocument();
    app->SelectSheet(1);
    {
        // The enclosing block destroys the dataset before the file is saved.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        const TFields &fields = q->Fields();
        for (int i = 0; i < fields.Count(); ++i)
            app->SetCellText(i + 1, 1, QStringLiteral("[%1]").arg(fields[i]->FieldName()));
        int row = 2;
        for (; !q->Eof(); q->Next(), ++row)
            for (int i = 0; i < fields.Count(); ++i)
                app->SetCellText(i + 1, row, fields[i]->IsNull() ? QString() : fields[i]->AsString());
    }
    QString target = FileName;
    if (nameStart == 0) {
        const QDir folder(QDir(GetSpecialFolderPath(6)).filePath(QStringLiteral("WXE/Queries")));
        if (!folder.mkpath(QStringLiteral(".")))
            throw EFCreateError(QStringLiteral("Cannot create directory \"%1\"").arg(folder.path()));
        target = folder.filePath(FileName);
    }
    if (!app->SaveAs(target))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(target));
}
