/*
 * Removes what belongs to a deleted student project: its review rows, through the statement from
 * DeleteSQLAfter, and its files on the server, in AfterDelete. The files are kept under a folder
 * named by the project's key, such as projects\12\.
 */
#include "StudentProjectTableEvents.h"

#include "Format.h"
#include "StringList.h"
#include "TableEventsCatalogueSupport.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

QString TxpTableEvents_xp_student_project::GetKeyField() const
{
    return QStringLiteral("xp_key");
}

QString TxpTableEvents_xp_student_project::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("DELETE FROM xp_student_project_review WHERE project = %d; "), {Id});
}

void TxpTableEvents_xp_student_project::AfterDelete(int Id)
{
    using xp::catalogue::ListOrNothing;
    xp::catalogue::RemoveFilesAfterDelete(QStringLiteral("TxpTableEvents_xp_student_project.AfterDelete"), [Id](TxpDataModule &dm) {
        const QString folder = xp::format(QStringLiteral("projects\\%d\\"), {Id});
        // Subfolders are emptied before the project folder itself, which comes last.
        dm.DeleteServerFolderFiles(folder + QStringLiteral("tasks\\"));
        dm.DeleteServerFolderFiles(folder + QStringLiteral("result\\"));
        const QString reviews = folder + QStringLiteral("reviews");
        TStringList names;
        ListOrNothing([&] { dm.qdmConnection()->GetDirectoryNames(reviews, names); }, names);
        for (int i = 0; i < names.Count(); ++i) {
            const QString name = names.Strings(i);
            // The entries "." and ".." stand for the reviews folder and its parent; following them
            // would leave the separate review folders.
            if (name != QLatin1String(".") && name != QLatin1String(".."))
                dm.DeleteServerFolderFiles(ConcatPaths({reviews, name}));
        }
        dm.DeleteServerFolderFiles(folder);
    });
}
