#pragma once

// What the events tests read back: the file names of a publication's folder,
// a stored file, the warnings the recording dialogs got.

#include "RecordingUserDialogs.h"
#include "StringList.h"
#include "Streams.h"
#include "qdm_data_components.h"
#include "xpAnnouncementEditFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QByteArray>
#include <QStringList>

namespace events_testing {

// The names of "posts\<id>\", sorted.
inline QStringList postFolderListing(TxpDataModule &Dm, int PostId)
{
    TStringList list;
    Dm.qdmConnection()->GetDirectoryListing(TxpAnnouncementEditForm::PostFolder(PostId), list);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Strings(i);
    names.sort();
    return names;
}

inline QByteArray storedFile(TxpDataModule &Dm, const QString &Path)
{
    TMemoryStream stream;
    Dm.DownloadFileToStream(Path, stream);
    return stream.Bytes();
}

inline QStringList recordedWarnings(const xp::testing::RecordingUserDialogs &Dialogs)
{
    QStringList texts;
    for (const xp::testing::DialogCall &c : Dialogs.calls())
        if (c.operation == QLatin1String("ShowWarning"))
            texts << c.texts.value(0);
    return texts;
}

} // namespace events_testing
