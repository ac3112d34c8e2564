#pragma once

#include "actions.h"

#include <QString>

#include <memory>

class TMemoryStream;
class TUpdaterData;

// Opens a package folder, checks an enciphered package and runs it against
// the data module's database.
class TUpdateConverter
{
public:
    TUpdateConverter(const QString &Folder, TUpdaterData *DataModule);
    ~TUpdateConverter();

    std::unique_ptr<TActionsList> Actions;
    TUpdaterData *DataModule = nullptr;
    QString Folder;
    bool Encrypted = false;

    void OpenCommandList(const QString &FileName);
    // Deciphers the table of contents with the settings' package passphrase.
    void OpenUpdatePackage(const QString &FileName);
    // Every entry's file present with the MD5 of its table entry; a failing
    // one is logged and the package refused (Execute runs nothing).
    bool CheckUpdatePackage();
    // The same for a plain command list: every entry's file present in the
    // folder, of the Size and CRC32 its entry gives (when it gives them).
    bool CheckCommandList();
    bool Execute(bool Demo, const QString &WorkFolder);
    // The reader of an enciphered package: Folder/DiskName deciphered with
    // the action's Code, the stream rewound.
    static void ReadPackageFile(void *Context, TUpdateAction &Action, const QString &PackageFolder,
                                TMemoryStream &Stream);

    // The bytes deciphered under the key text (each file starts afresh).
    static QByteArray Decipher(const QByteArray &Data, const QByteArray &KeyText);
};
