/*
 * Unpacks one zip entry by loading the supplied input whole into memory; EntryMD5 goes through
 * UnZipToStream too, so each call opens and closes the input anew.
 */
#include "TStreamUnZipper.h"

#include "DCPcrypt.h"
#include "Exception.h"
#include "Streams.h"
#include "ZipArchive.h"

#include <QScopeGuard>

void TStreamUnZipper::UnZipToStream(int Index, TStream &Target)
{
    TStream *input = OnOpenInput ? OnOpenInput() : nullptr;
    // Set before the null check, so OnCloseInput also runs, with a null stream, when no input was
    // given.
    const auto close = qScopeGuard([this, &input] {
        if (OnCloseInput)
            OnCloseInput(input);
    });
    if (!input)
        throw EStreamError(QStringLiteral("Не задан архив для распаковки"));
    // Size counts from the start, wherever the supplier left the position.
    input->SetPosition(0);
    QByteArray bytes(qsizetype(input->Size()), Qt::Uninitialized);
    input->ReadBuffer(bytes.data(), bytes.size());
    const xp::ZipReader reader(bytes, QStringLiteral("package"));
    const QByteArray data = reader.read(Index);
    Target.WriteBuffer(data.constData(), data.size());
}

QString TStreamUnZipper::EntryMD5(int Index)
{
    TMemoryStream entry;
    UnZipToStream(Index, entry);
    return QString::fromLatin1(TDCP_md5::Digest(entry.Bytes()).toHex());
}
