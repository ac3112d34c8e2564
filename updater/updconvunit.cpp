#include "updconvunit.h"

#include "CRC32.h"
#include "DCPcrypt.h"
#include "Exception.h"
#include "IceCipher.h"
#include "Streams.h"
#include "UpdaterSettings.h"
#include "updater_dm.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray packageFileBytes(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, file.errorString()));
    return file.readAll();
}

// A name of the package folder itself: no separator, no "..".
bool isPlainFileName(const QString &Name)
{
    return !Name.isEmpty() && !Name.contains(u'/') && !Name.contains(u'\\') && Name != QLatin1String("..")
        && Name != QLatin1String(".");
}

} // namespace

TUpdateConverter::TUpdateConverter(const QString &Folder_, TUpdaterData *DataModule_)
    : Actions(std::make_unique<TActionsList>(Folder_, DataModule_)), DataModule(DataModule_), Folder(Folder_)
{
}

TUpdateConverter::~TUpdateConverter() = default;

void TUpdateConverter::OpenCommandList(const QString &FileName)
{
    Actions->LoadCommandList(FileName);
}

QByteArray TUpdateConverter::Decipher(const QByteArray &Data, const QByteArray &KeyText)
{
    TDCP_ice cipher;
    cipher.InitStr(KeyText);
    QByteArray plain = cipher.DecryptCBC(Data);
    cipher.Burn();
    return plain;
}

void TUpdateConverter::OpenUpdatePackage(const QString &FileName)
{
    const QString passphrase = DataModule && DataModule->Settings() ? DataModule->Settings()->PackagePassphrase : QString();
    Actions->LoadUpdateData(Decipher(packageFileBytes(Folder + u'/' + FileName), passphrase.toUtf8()));
}

bool TUpdateConverter::CheckUpdatePackage()
{
    for (int i = 0; i < Actions->Count(); ++i) {
        const TUpdateAction *action = Actions->Items(i);
        QFile file(Folder + u'/' + action->DiskName);
        const bool intact = isPlainFileName(action->DiskName) && file.open(QIODevice::ReadOnly)
            && QString::fromLatin1(TDCP_md5::Digest(file.readAll()).toHex()) == action->Hash;
        if (!intact) {
            // A damaged package is not run at all: a garbled block may land
            // inside a script's literal and be stored.
            Actions->Refused = true;
            Actions->Log(QStringLiteral("Файлы обновления повреждены: ") + action->FileName, 0);
            return false;
        }
    }
    return true;
}

bool TUpdateConverter::CheckCommandList()
{
    for (int i = 0; i < Actions->Count(); ++i) {
        const TUpdateAction *action = Actions->Items(i);
        // A service entry has no file of its own.
        if (action->Action == QLatin1String("Service") || action->FileName.isEmpty())
            continue;
        bool intact = false;
        try {
            const QFileInfo file(PackagePath(Folder, action->FileName));
            quint32 crc = 0;
            intact = file.isFile() && (action->Size <= 0 || file.size() == action->Size)
                && (action->CRC32.trimmed().isEmpty()
                    || (Crc32OfFile(file.filePath(), crc)
                        && QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).compare(action->CRC32.trimmed(), Qt::CaseInsensitive) == 0));
        } catch (const std::exception &) {
            intact = false;
        }
        if (!intact) {
            Actions->Refused = true;
            Actions->Log(QStringLiteral("Файлы обновления повреждены: ") + action->FileName, 0);
            return false;
        }
    }
    return true;
}

bool TUpdateConverter::Execute(bool Demo, const QString &WorkFolder)
{
    if (Encrypted)
        return Actions->ExecuteActions(Demo, WorkFolder, &TUpdateConverter::ReadPackageFile, this);
    return Actions->ExecuteActions(Demo, WorkFolder, TPackageReader(), nullptr);
}

void TUpdateConverter::ReadPackageFile(void *, TUpdateAction &Action, const QString &PackageFolder,
                                       TMemoryStream &Stream)
{
    if (!isPlainFileName(Action.DiskName))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". Not a file of the package folder").arg(Action.DiskName));
    const QByteArray plain =
        Decipher(packageFileBytes(QStringLiteral("%1/%2").arg(PackageFolder, Action.DiskName)), Action.Code.toUtf8());
    Stream.WriteBuffer(plain.constData(), plain.size());
    Stream.SetPosition(0);
}
