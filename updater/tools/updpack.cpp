// Writes an update package folder from files: update.xml with the files
// beside it, or, with a passphrase, update.dat with the files enciphered
// under GUID names.
//
//   updpack [--passphrase-file FILE] FOLDER VERSION ACTION=PATH...
//
// The passphrase file's first line is the key text of update.dat.
#include "DCPcrypt.h"
#include "IceCipher.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <cstdio>

namespace {

// Bitwise CRC-32 in its reflected form, starting from all ones and inverted at the end, so empty
// input gives 0.
quint32 crc32Of(const QByteArray &Bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : Bytes) {
        // Without the cast a byte from 80 hex upward could be sign-extended and disturb the upper
        // bits of crc.
        crc ^= quint8(c);
        // The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QString escaped(const QString &Text)
{
    return Text.toHtmlEscaped();
}

// 32 characters of a pool of 68 letters, digits and punctuation.
QByteArray newCode()
{
    static const QByteArray pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%*+";
    QByteArray code;
    // bounded() returns a value below the pool size, so the index is always valid. The numbers
    // come from the system's random source.
    for (int i = 0; i < 32; ++i)
        code += pool.at(int(QRandomGenerator::system()->bounded(int(pool.size()))));
    return code;
}

// Replaces an existing file. A short write counts as failure just like a file that cannot be
// opened.
bool writeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Returns the exit code 1, so that main can report and leave in one statement.
int fail(const QString &Text)
{
    std::fprintf(stderr, "updpack: %s\n", Text.toLocal8Bit().constData());
    return 1;
}

} // namespace

// Reads every input into memory before it writes the first package file, so an unreadable input
// leaves no partial package, only the folder. The index, update.xml or update.dat, is written
// last, after the files it lists.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QByteArray passphrase;
    if (args.size() >= 2 && args.first() == QLatin1String("--passphrase-file")) {
        QFile f(args.at(1));
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + args.at(1));
        // Only the first line counts, and trimming keeps its line break and outer blanks out of
        // the key.
        passphrase = f.readLine().trimmed();
        if (passphrase.isEmpty())
            return fail(QStringLiteral("the passphrase is empty"));
        args = args.mid(2);
    }
    if (args.size() < 3)
        return fail(QStringLiteral("usage: updpack [--passphrase-file FILE] FOLDER VERSION ACTION=PATH..."));
    const QString folder = args.at(0);
    const QString version = args.at(1);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create ") + folder);
    struct Entry
    {
        QString action, name;
        QByteArray bytes;
    };
    QList<Entry> entries;
    for (const QString &arg : args.mid(2)) {
        // The first = separates the two parts, so a path may contain another: "copy=a=b.txt" gives
        // the action copy and the path a=b.txt. A missing = gives -1 and an empty action gives 0;
        // both are refused.
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0)
            return fail(QStringLiteral("not ACTION=PATH: ") + arg);
        QFile f(arg.mid(eq + 1));
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + f.fileName());
        // Only the last part of the path is kept as the name; the folder of the input does not
        // enter the package.
        entries.push_back({arg.left(eq), QFileInfo(f.fileName()).fileName(), f.readAll()});
    }

    QStringList lines;
    if (passphrase.isEmpty()) {
        lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") << QStringLiteral("<Updater>")
              << QStringLiteral("<Version>") << QStringLiteral("<Number>%1</Number>").arg(escaped(version))
              << QStringLiteral("<Files>");
        for (const Entry &e : entries) {
            if (!writeFile(QDir(folder).filePath(e.name), e.bytes))
                return fail(QStringLiteral("cannot write ") + e.name);
            // The checksum is padded to eight hex digits. toUpper works on the whole element,
            // whose tag is in capitals already.
            lines << QStringLiteral("<File>") << QStringLiteral("<Name>%1</Name>").arg(escaped(e.name))
                  << QStringLiteral("<FileName>%1</FileName>").arg(escaped(e.name))
                  << QStringLiteral("<Action>%1</Action>").arg(escaped(e.action))
                  << QStringLiteral("<Size>%1</Size>").arg(e.bytes.size())
                  << QStringLiteral("<CRC32>%1</CRC32>").arg(crc32Of(e.bytes), 8, 16, QLatin1Char('0')).toUpper()
                  << QStringLiteral("</File>");
        }
        lines << QStringLiteral("</Files>") << QStringLiteral("</Version>") << QStringLiteral("</Updater>");
        return writeFile(QDir(folder).filePath(QStringLiteral("update.xml")), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())
            ? 0
            : fail(QStringLiteral("cannot write update.xml"));
    }

    const QDate today = QDate::currentDate();
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") << QStringLiteral("<update_data>")
          << QStringLiteral("<Number>%1</Number>").arg(escaped(version))
          << QStringLiteral("<BuildDate>%1-%2-%3</BuildDate>")
                 .arg(today.year(), 4, 10, QLatin1Char('0'))
                 .arg(today.month(), 2, 10, QLatin1Char('0'))
                 .arg(today.day(), 2, 10, QLatin1Char('0'))
          << QStringLiteral("<files count=\"%1\">").arg(entries.size());
    for (const Entry &e : entries) {
        // Each file gets its own key text, which is stored in the Code element of the index.
        const QByteArray code = newCode();
        // The name on disk says nothing about the file; the index ties it to the real name.
        const QString disk = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TDCP_ice cipher;
        cipher.InitStr(code);
        const QByteArray sealed = cipher.EncryptCBC(e.bytes);
        cipher.Burn();
        if (!writeFile(QDir(folder).filePath(disk), sealed))
            return fail(QStringLiteral("cannot write ") + disk);
        // Size and CRC32 describe the original bytes, while Hash is the MD5 of the enciphered
        // ones, so the stored file can be checked before it is deciphered and the result
        // afterwards.
        lines << QStringLiteral("<File>") << QStringLiteral("<Name>%1</Name>").arg(escaped(e.name))
              << QStringLiteral("<Code>%1</Code>").arg(escaped(QString::fromLatin1(code)))
              << QStringLiteral("<FileName>%1</FileName>").arg(escaped(e.name))
              << QStringLiteral("<diskName>%1</diskName>").arg(disk)
              << QStringLiteral("<Action>%1</Action>").arg(escaped(e.action))
              << QStringLiteral("<Size>%1</Size>").arg(e.bytes.size())
              << QStringLiteral("<CRC32>%1</CRC32>").arg(crc32Of(e.bytes), 8, 16, QLatin1Char('0')).toUpper()
              << QStringLiteral("<Hash>%1</Hash>").arg(QString::fromLatin1(TDCP_md5::Digest(sealed).toHex()))
              << QStringLiteral("</File>");
    }
    lines << QStringLiteral("</files>") << QStringLiteral("</update_data>");
    TDCP_ice cipher;
    // The passphrase enciphers only the index. The files depend on it indirectly, because their
    // codes are listed there.
    cipher.InitStr(passphrase);
    const QByteArray sealed = cipher.EncryptCBC((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    cipher.Burn();
    return writeFile(QDir(folder).filePath(QStringLiteral("update.dat")), sealed) ? 0 : fail(QStringLiteral("cannot write update.dat"));
}
