// Reading update packages: the plain command list, the enciphered table of
// contents with its files, the integrity check and the action classes.
#include "DCPcrypt.h"
#include "IceCipher.h"
#include "Streams.h"
#include "UpdaterSettings.h"
#include "actions.h"
#include "updater_dm.h"
#include "updconvunit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Builds a new cipher object on each call, so no chaining state passes from one text to the next
// and equal input with an equal key gives equal output.
QByteArray encipher(const QByteArray &plain, const QByteArray &key)
{
    TDCP_ice ice;
    ice.InitStr(key);
    return ice.EncryptCBC(plain);
}

// A list flattened to plain values, so that one EXPECT_EQ compares all entries and prints the
// whole difference on failure.
struct Loaded
{
    QString version;
    QStringList entries; // class caption | name | file | action | size | crc
};

// Joins six fields per entry with bars. An SQL entry loaded from sub/update.xml becomes "Скрипт
// sub/7.1.0.2.sql|Скрипт версии|sub/7.1.0.2.sql|SQL|12|ab"; an absent checksum leaves the text
// after the last bar empty.
Loaded describe(const TActionsList &list)
{
    Loaded out{list.Version, {}};
    for (int i = 0; i < list.Count(); ++i) {
        const TUpdateAction *a = list.Items(i);
        out.entries << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(a->GetCaption(), a->Name, a->FileName, a->Action)
                           .arg(a->Size)
                           .arg(a->CRC32);
    }
    return out;
}

// Pins down how a plain list is read: entries count only under Updater/Version/Files, and stray
// text, comments and unknown elements between them are skipped. File names gain the folder of the
// list, so an entry without a FileName ends up with "sub/".
TEST(UpdatePackage, CommandListsLoadByTheirRules)
{
    struct Case
    {
        const char *what;
        const char *xml;
        QString version;
        QStringList entries;
    };
    // In the first case a Size of "abc" and a missing Size both load as 0. The lower-case "sql" is
    // not matched to the SQL class, so its caption is the entry's own name instead of "Скрипт"
    // with the file name.
    const Case cases[] = {
        {"entries", R"(<?xml version="1.0" encoding="UTF-8"?>
<Updater><Version><Number>7.1.0.2</Number><Files>
  <File><Name>Скрипт версии</Name><FileName>7.1.0.2.sql</FileName><Action>SQL</Action><Size>12</Size><CRC32>ab</CRC32></File>
  текст <!-- комментарий -->
  <File><Name>Версия</Name><FileName>version.xml</FileName><Action>DatabaseVersionXML</Action><Size>abc</Size></File>
  <Other/>
  <File><Name>Служба</Name><Action>Service</Action></File>
  <File><Name>Нижний</Name><FileName>x.sql</FileName><Action>sql</Action></File>
</Files></Version></Updater>)",
         QStringLiteral("7.1.0.2"),
         {QStringLiteral("Скрипт sub/7.1.0.2.sql|Скрипт версии|sub/7.1.0.2.sql|SQL|12|ab"),
          QStringLiteral("Обновление версии|Версия|sub/version.xml|DatabaseVersionXML|0|"),
          QStringLiteral("Служба|Служба|sub/|Service|0|"), QStringLiteral("Нижний|Нижний|sub/x.sql|sql|0|")}},
        {"files under the root", "<Updater><Version><Number>1.0</Number></Version><Files><File><Name>a</Name></File></Files></Updater>",
         QStringLiteral("1.0"), {}},
        {"another root", "<Update><Version><Number>1.0</Number></Version></Update>", QStringLiteral("old"), {}},
        {"no version", "<Updater><Number>1.0</Number></Updater>", QStringLiteral("old"), {}},
        {"no number", "<Updater><Version/></Updater>", QStringLiteral("old"), {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("sub/update.xml")), c.xml);
        TActionsList list(dir.path(), nullptr);
        // A preset value tells "left untouched" from "set to empty": a wrong root, a missing
        // Version or a missing Number must all leave "old" in place.
        list.Version = QStringLiteral("old");
        list.LoadCommandList(QStringLiteral("sub/update.xml"));
        const Loaded got = describe(list);
        EXPECT_EQ(got.version, c.version) << c.what;
        EXPECT_EQ(got.entries, c.entries) << c.what;
    }
}

// Loading accepts an action text it has no class for; the failure comes when the entry is run. A
// Service entry fails differently: it returns false and reports a line instead of throwing.
TEST(UpdatePackage, AnUnknownActionRaisesTheAbstractErrorWhenRun)
{
    TActionsList list(QDir::tempPath(), nullptr);
    // An action text no class is registered for.
    TUpdateAction *a = list.AddAction(TActionsList::ActionClassFor(QStringLiteral("NoSuchAction")), QStringLiteral("Something"),
                                      QStringLiteral("s.xml"), QStringLiteral("NoSuchAction"), -1, QString());
    // Shared by both runs below. The single line expected at the end therefore also shows that the
    // throwing run added nothing.
    QStringList errors;
    EXPECT_THROW(a->Execute(false, QString(), errors, TPackageReader(), nullptr), EAbstractError);
    // NewAction is given just a class and one text, unlike AddAction above, and the quoted part of
    // the expected error line is accordingly empty.
    TUpdateAction *service = list.NewAction(TActionsList::ActionClassFor(QStringLiteral("Service")), QStringLiteral("Service"));
    EXPECT_FALSE(service->Execute(false, QString(), errors, TPackageReader(), nullptr));
    // The error line names the entry that ends the run.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Обновление остановлено записью \"\" (Service): записи этого вида не выполняются")});
}

// A package as the writer lays it out, enciphered under the passphrase.
struct Package
{
    // The folder is deleted together with this object, so a Package has to outlive each converter
    // that reads from it. The tests declare it first for that reason.
    QTemporaryDir dir;
    // Names on disk in the order of the files given to write: disks[0] belongs to the first entry.
    // A second call to write would number from 0 again, overwrite those files and append repeated
    // names here.
    QStringList disks;
    // Enciphers on two levels: each body under its own code, then the table of contents, which
    // carries those codes, under the passphrase. Names go into the XML unescaped, so they must not
    // contain characters such as & or <.
    void write(const QByteArray &passphrase, const QList<QPair<QString, QByteArray>> &files)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<update_data>\n<Number>7.2.0.1</Number>\n"
                         "<BuildDate>2026-12-19</BuildDate>\n<files count=\"" + QByteArray::number(files.size()) + "\">\n";
        int n = 0;
        for (const auto &[name, body] : files) {
            // With a one-digit n the first group has eight characters and the whole name 36, as in
            // 00000000-aaaa-bbbb-cccc-dddddddddddd. That holds for up to ten files.
            const QString disk = QStringLiteral("0000000%1-aaaa-bbbb-cccc-dddddddddddd").arg(n);
            // The increment sits here, after the disk name has used n, so both carry the same
            // number: the first entry gets Code-0-x!Y_z.
            const QByteArray code = "Code-" + QByteArray::number(n++) + "-x!Y_z";
            const QByteArray sealed = encipher(body, code);
            writeFile(dir.filePath(disk), sealed);
            disks << disk;
            // Size is the length of the plain body, while Hash is the MD5 of the enciphered bytes
            // as they lie on disk. CRC32 is 00 for each entry and the integrity check is still
            // expected to pass, so that check does not rest on it.
            xml += "<File>\n<Name>" + name.toUtf8() + "</Name>\n<Code>" + code + "</Code>\n<FileName>" + name.toUtf8()
                + "</FileName>\n<diskName>" + disk.toUtf8() + "</diskName>\n<Action>SQL</Action>\n<Size>"
                + QByteArray::number(body.size()) + "</Size>\n<CRC32>00</CRC32>\n<Hash>"
                + TDCP_md5::Digest(sealed).toHex() + "</Hash>\n</File>\n";
        }
        xml += "</files>\n</update_data>\n";
        writeFile(dir.filePath(QStringLiteral("update.dat")), encipher(xml, passphrase));
    }
};

// Takes one package through opening, checking and reading, then damages it in several ways. The
// second entry has an empty body, which covers a file with nothing to decipher.
TEST(UpdatePackage, AnEncipheredPackageIsReadCheckedAndItsFilesDeciphered)
{
    Package package;
    package.write("Quantelo_7315", {{QStringLiteral("7.2.0.1.sql"), "select 1;"}, {QStringLiteral("7.2.0.1.a.sql"), QByteArray()}});
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    // The passphrase has to be in the settings before OpenUpdatePackage, which needs it to
    // decipher the table of contents.
    dm.Settings()->PackagePassphrase = QStringLiteral("Quantelo_7315");
    TUpdateConverter converter(package.dir.path(), &dm);
    converter.OpenUpdatePackage(QStringLiteral("update.dat"));
    EXPECT_EQ(converter.Actions->Version, QStringLiteral("7.2.0.1"));
    EXPECT_EQ(dm.PackageVersion, QStringLiteral("7.2.0.1"));
    ASSERT_EQ(converter.Actions->Count(), 2);
    TUpdateAction &first = *converter.Actions->Items(0);
    EXPECT_EQ(first.FileName, QStringLiteral("7.2.0.1.sql"));
    EXPECT_EQ(first.DiskName, package.disks[0]);
    // The plain length: "select 1;" has nine characters, whatever the enciphered file on disk
    // measures.
    EXPECT_EQ(first.Size, 9);
    EXPECT_TRUE(converter.CheckUpdatePackage());
    TMemoryStream stream;
    TUpdateConverter::ReadPackageFile(&converter, first, package.dir.path(), stream);
    // The stream comes back rewound, so a caller can read it from the start without seeking.
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Bytes(), QByteArray("select 1;"));

    // A byte changed inside an enciphered body, the same size kept; then
    // the file back as it was; then a byte appended; then a missing file.
    QFile body(package.dir.filePath(package.disks[0]));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    const QByteArray sealed = body.readAll();
    body.close();
    // Keeps the index size / 2 used below inside the array.
    ASSERT_GT(sealed.size(), 2);
    QByteArray altered = sealed;
    // Flips the lowest bit of the middle byte. The length stays the same, so a comparison of sizes
    // alone could not notice the change.
    altered[altered.size() / 2] = char(altered.at(altered.size() / 2) ^ 0x01);
    writeFile(body.fileName(), altered);
    EXPECT_FALSE(converter.CheckUpdatePackage());
    writeFile(body.fileName(), sealed);
    // Passing again after the restore shows that each check reads the files anew and that an
    // earlier failure is not remembered.
    EXPECT_TRUE(converter.CheckUpdatePackage());
    QFile f(package.dir.filePath(package.disks[1]));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    // Closing flushes the appended byte; without it the check could still see the old file.
    f.close();
    EXPECT_FALSE(converter.CheckUpdatePackage());
    ASSERT_TRUE(QFile::remove(package.dir.filePath(package.disks[1])));
    EXPECT_FALSE(converter.CheckUpdatePackage());

    // A converter that has opened nothing has no entries to fail on, so the check passes even
    // though this folder now lacks a file.
    TUpdateConverter empty(package.dir.path(), &dm);
    EXPECT_TRUE(empty.CheckUpdatePackage());
}

// The table of contents stays intact and only a body is missing, so opening succeeds and it is the
// check, and then Execute, that must refuse.
TEST(UpdatePackage, ADamagedPackageIsRefusedBeforeAnyAction)
{
    Package package;
    package.write("Quantelo_7315", {{QStringLiteral("7.2.0.1.sql"), "select 1;"}});
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    QStringList lines;
    // Puts the level in front of the text, so a line logged at level 0 is matched below by its
    // "0:" prefix.
    dm.OnLog = [&](const QString &text, int level) {
        lines << QString::number(level) + u':' + text;
        return true;
    };
    dm.Settings()->PackagePassphrase = QStringLiteral("Quantelo_7315");
    ASSERT_TRUE(QFile::remove(package.dir.filePath(package.disks[0])));
    TUpdateConverter converter(package.dir.path(), &dm);
    converter.OpenUpdatePackage(QStringLiteral("update.dat"));
    // Set by hand before Execute is called; the test for the plain form leaves this flag alone.
    converter.Encrypted = true;
    EXPECT_FALSE(converter.CheckUpdatePackage());
    EXPECT_TRUE(lines.contains(QStringLiteral("0:Файлы обновления повреждены: 7.2.0.1.sql"))) << lines.join(u'\n').toStdString();
    // Not connected: reaching the database would raise.
    EXPECT_FALSE(converter.Execute(false, QDir::tempPath() + QStringLiteral("/never/")));
    // The absent folder shows that Execute stopped before creating its working directory. The path
    // is in the shared temporary folder, so a leftover directory of that name would fail this
    // line.
    EXPECT_FALSE(QDir(QDir::tempPath() + QStringLiteral("/never")).exists());
}

// Names and version texts come from the package itself, so each way they could lead out of its
// folder is tried: through PackagePath, through running an action, through the disk name and
// through the version number.
TEST(UpdatePackage, PathsAndVersionsFromThePackageStayInsideItsFolder)
{
    QTemporaryDir outside;
    // The target really exists, so an open error for it comes from refusing the path and not from
    // a missing file.
    writeFile(outside.filePath(QStringLiteral("secret.txt")), "secret");
    QTemporaryDir dir;
    const QString relative = QDir(dir.path()).relativeFilePath(outside.filePath(QStringLiteral("secret.txt")));
    // Four refusals: a climbing relative path, an absolute path, a path that leaves only once
    // resolved (in a/../../x the first .. cancels a and the second climbs above the folder), and
    // an empty name.
    for (const QString &name : {relative, outside.filePath(QStringLiteral("secret.txt")), QStringLiteral("a/../../x"),
                                QString()})
        EXPECT_THROW(PackagePath(dir.path(), name), EFOpenError) << name.toStdString();
    EXPECT_EQ(PackagePath(dir.path(), QStringLiteral("sub/./1.sql")), QDir(dir.path()).absolutePath() + QStringLiteral("/sub/1.sql"));

    TActionsList list(dir.path(), nullptr);
    // The same climbing path, now as the file of an entry: running it must raise instead of
    // reading the outside file.
    TUpdateAction *a = list.AddAction(TActionsList::ActionClassFor(QStringLiteral("DatabaseVersionXML")), QStringLiteral("v"),
                                      relative, QStringLiteral("DatabaseVersionXML"), 0, QString());
    QStringList errors;
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    list.DataModule = &dm;
    dm.DoVersion = true;
    EXPECT_THROW(a->Execute(true, QString(), errors, TPackageReader(), nullptr), EFOpenError);

    TUpdateAction escaping(&list, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("SQL"), 0, QString());
    // FileName is harmless here. The disk name is what ReadPackageFile opens, so it needs the same
    // refusal.
    escaping.DiskName = QStringLiteral("../secret.txt");
    TMemoryStream stream;
    EXPECT_THROW(TUpdateConverter::ReadPackageFile(nullptr, escaping, dir.path(), stream), EFOpenError);

    // Letters, digits, single dots, hyphens and underscores pass. "1..2" is refused although it
    // has no slash, so a doubled dot is enough by itself; an empty text and a space are refused
    // too.
    const std::pair<const char *, bool> versions[] = {
        {"1.2.3.4", true}, {"1.2.3.4.a", true}, {"7.0-beta_2", true}, {"../../x", false}, {"1..2", false},
        {"1/2", false}, {"", false}, {"1.2 3", false}};
    for (const auto &[text, ok] : versions)
        EXPECT_EQ(IsPackageVersionText(QString::fromLatin1(text)), ok) << text;

    writeFile(dir.filePath(QStringLiteral("update.xml")),
              "<Updater><Version><Number>../../x</Number><Files><File><Name>a</Name></File></Files></Version></Updater>");
    TActionsList refused(dir.path(), nullptr);
    refused.LoadCommandList(QStringLiteral("update.xml"));
    // A bad version number rejects the whole list: Refused is set, the otherwise valid entry is
    // not added and Version stays empty.
    EXPECT_TRUE(refused.Refused);
    EXPECT_EQ(refused.Count(), 0);
    EXPECT_EQ(refused.Version, QString());
}

// Reads a stored package instead of one made by the encipher helper, so an error made alike in
// enciphering and deciphering cannot cancel itself out here.
TEST(UpdatePackage, TheGoldenPackageOfTheIndependentCipherIsRead)
{
    const QString folder = QStringLiteral(QOVA_UPDATER_TEST_DATA "/packages/enc-basic");
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    dm.Settings()->PackagePassphrase = QStringLiteral("Quantelo_7315");
    TUpdateConverter converter(folder, &dm);
    converter.OpenUpdatePackage(QStringLiteral("update.dat"));
    EXPECT_EQ(converter.Actions->Version, QStringLiteral("7.3.0.1"));
    ASSERT_EQ(converter.Actions->Count(), 2);
    EXPECT_TRUE(converter.CheckUpdatePackage());
    for (int i = 0; i < 2; ++i) {
        TUpdateAction &action = *converter.Actions->Items(i);
        TMemoryStream stream;
        TUpdateConverter::ReadPackageFile(&converter, action, folder, stream);
        // Each entry has its expected plain text beside it, stored as "plain-" followed by the
        // entry's FileName.
        QFile plain(folder + QStringLiteral("/plain-") + action.FileName);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly)) << action.FileName.toStdString();
        EXPECT_EQ(stream.Bytes(), plain.readAll()) << action.FileName.toStdString();
        EXPECT_EQ(action.Size, stream.Bytes().size());
    }
    // Captions depend on the class: the SQL one includes the file name, the version one is a fixed
    // text.
    EXPECT_EQ(converter.Actions->Items(0)->GetCaption(), QStringLiteral("Скрипт 7.3.0.1.sql"));
    EXPECT_EQ(converter.Actions->Items(1)->GetCaption(), QStringLiteral("Обновление версии"));
}

// Checks the opposite direction to the stored package: our output is deciphered by a separate
// script and must come back byte for byte.
TEST(UpdatePackage, TheIndependentCipherDeciphersWhatWeWrite)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the cipher's cross check";
    QTemporaryDir dir;
    const QByteArray plain = QStringLiteral("Проверка шифра: 17+ байт \\ и хвост").toUtf8();
    // ICE works on blocks of 8 bytes, so the lengths sit just below, on and just above multiples
    // of 8, plus empty input. left() counts bytes and may split a Cyrillic letter (size 1 is half
    // of the first one), which is harmless because bytes are compared.
    for (int size : {0, 1, 7, 8, 9, 16, 17, int(plain.size())}) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        // The key is not ASCII, so the UTF-8 bytes used here and the argument passed to the script
        // must come out as the same key.
        writeFile(path, encipher(plain.left(size), "Ключ-7"));
        QProcess oracle;
        oracle.start(python, {QStringLiteral(QOVA_ICE_ORACLE), QStringLiteral("decipher"), path, QStringLiteral("Ключ-7")});
        // Also false when the program could not be started, so the lines below look at a finished
        // process only.
        ASSERT_TRUE(oracle.waitForFinished(30000));
        EXPECT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
        EXPECT_EQ(oracle.readAllStandardOutput(), plain.left(size)) << size;
    }
}

// Runs a program to its end; its standard output.
QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns a
    // value. After a failure the caller therefore still gets whatever output there was.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Packs the same two sources once plain and once enciphered, then reads both back through the
// updater's own classes and the enciphered one also through the separate script.
TEST(UpdatePackage, ThePackageWriterWritesBothForms)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("src/8.0.0.1.sql")), "INSERT INTO t VALUES ('Юг');\r\n");
    writeFile(dir.filePath(QStringLiteral("src/version.xml")), "<Updater/>");
    // The file ends in a newline but the passphrase set in the settings below does not, so the
    // package opens only if the writer leaves the newline out of the key.
    writeFile(dir.filePath(QStringLiteral("key.txt")), "Quantelo_7315\n");
    // Each argument is the action text, an equals sign and the source path; the file name in the
    // package is the last part of that path.
    const QStringList entries{QStringLiteral("SQL=") + dir.filePath(QStringLiteral("src/8.0.0.1.sql")),
                              QStringLiteral("DatabaseVersionXML=") + dir.filePath(QStringLiteral("src/version.xml"))};

    runTool(QStringLiteral(QOVA_UPDPACK), QStringList{dir.filePath(QStringLiteral("plain")), QStringLiteral("8.0.0.1")} + entries);
    TActionsList plain(dir.filePath(QStringLiteral("plain")), nullptr);
    plain.LoadCommandList(QStringLiteral("update.xml"));
    EXPECT_EQ(describe(plain).entries,
              // CRC-32 values as zlib gives them.
              (QStringList{QStringLiteral("Скрипт 8.0.0.1.sql|8.0.0.1.sql|8.0.0.1.sql|SQL|32|BE1E9250"),
                           QStringLiteral("Обновление версии|version.xml|version.xml|DatabaseVersionXML|10|3D23F3A6")}));

    runTool(QStringLiteral(QOVA_UPDPACK), QStringList{QStringLiteral("--passphrase-file"), dir.filePath(QStringLiteral("key.txt")),
                                                      dir.filePath(QStringLiteral("enc")), QStringLiteral("8.0.0.1")} + entries);
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    dm.Settings()->PackagePassphrase = QStringLiteral("Quantelo_7315");
    TUpdateConverter converter(dir.filePath(QStringLiteral("enc")), &dm);
    converter.OpenUpdatePackage(QStringLiteral("update.dat"));
    ASSERT_EQ(converter.Actions->Count(), 2);
    EXPECT_TRUE(converter.CheckUpdatePackage());
    const TUpdateAction &first = *converter.Actions->Items(0);
    // The writer makes a 32-character code and a 36-character disk name for the entry; 32 is also
    // the length of an MD5 written in hex.
    EXPECT_EQ(first.Code.size(), 32);
    EXPECT_EQ(first.DiskName.size(), 36);
    EXPECT_EQ(first.Hash.size(), 32);
    // The same checksum and size as in the plain form, so both describe the file before
    // enciphering. The size is 32 because the two Cyrillic letters take two bytes each and the
    // line end another two.
    EXPECT_EQ(first.CRC32, QStringLiteral("BE1E9250"));
    EXPECT_EQ(first.Size, 32);
    TMemoryStream stream;
    TUpdateConverter::ReadPackageFile(&converter, *converter.Actions->Items(0), dir.filePath(QStringLiteral("enc")), stream);
    EXPECT_EQ(stream.Bytes(), QByteArray("INSERT INTO t VALUES ('Юг');\r\n"));

    // The independent cipher reads the table of contents and the entry.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    const QByteArray toc = runTool(python, {QStringLiteral(QOVA_ICE_ORACLE), QStringLiteral("decipher"),
                                            dir.filePath(QStringLiteral("enc/update.dat")), QStringLiteral("Quantelo_7315")});
    // The writer ends lines with CR LF, while Package::write uses LF alone; the reader has to take
    // both.
    EXPECT_TRUE(toc.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<update_data>\r\n<Number>8.0.0.1</Number>\r\n"))
        << toc.left(200).toStdString();
    // The entry opens with its own Code from the table of contents, not with the passphrase.
    const QByteArray entry = runTool(python, {QStringLiteral(QOVA_ICE_ORACLE), QStringLiteral("decipher"),
                                              dir.filePath(QStringLiteral("enc/") + first.DiskName), first.Code});
    EXPECT_EQ(entry, QByteArray("INSERT INTO t VALUES ('Юг');\r\n"));
}

TEST(UpdatePackage, ADamagedPlainPackageIsRefusedAsAnEncipheredOne)
{
    // A file changed in place, cut short or missing: the entry is named and nothing runs.
    const struct
    {
        const char *Name;
        // Receives the full path of the packed SQL file and alters it in place. The "changed" case
        // swaps one Cyrillic letter for another and keeps all 32 bytes, so only the checksum can
        // tell; the "short" case drops the line end and leaves 30.
        std::function<void(const QString &)> Damage;
        bool Intact;
    } cases[] = {
        {"intact", [](const QString &) {}, true},
        {"changed", [](const QString &Path) { writeFile(Path, "INSERT INTO t VALUES ('Юз');\r\n"); }, false},
        {"short", [](const QString &Path) { writeFile(Path, "INSERT INTO t VALUES ('Юг');"); }, false},
        {"missing", [](const QString &Path) { QFile::remove(Path); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("src/8.0.0.1.sql")), "INSERT INTO t VALUES ('Юг');\r\n");
        writeFile(dir.filePath(QStringLiteral("src/version.xml")), "<Updater/>");
        // The version entry is listed first and the SQL entry, the one to be damaged, second. A
        // refusal must therefore come before the first, undamaged entry is run.
        runTool(QStringLiteral(QOVA_UPDPACK),
                QStringList{dir.filePath(QStringLiteral("plain")), QStringLiteral("8.0.0.1"),
                            QStringLiteral("DatabaseVersionXML=") + dir.filePath(QStringLiteral("src/version.xml")),
                            QStringLiteral("SQL=") + dir.filePath(QStringLiteral("src/8.0.0.1.sql"))});
        // Damage is done after packing, so the size and checksum in update.xml still describe the
        // original file.
        c.Damage(dir.filePath(QStringLiteral("plain/8.0.0.1.sql")));
        TUpdaterData dm(QStringList{QStringLiteral("updater")});
        QStringList lines;
        dm.OnLog = [&](const QString &text, int level) {
            lines << QString::number(level) + u':' + text;
            return true;
        };
        TUpdateConverter converter(dir.filePath(QStringLiteral("plain")), &dm);
        converter.OpenCommandList(QStringLiteral("update.xml"));
        ASSERT_EQ(converter.Actions->Count(), 2);
        EXPECT_EQ(converter.CheckCommandList(), c.Intact);
        // Compares both ways: the line must appear for each damaged case and must not appear for
        // the intact one.
        EXPECT_EQ(lines.contains(QStringLiteral("0:Файлы обновления повреждены: 8.0.0.1.sql")), !c.Intact)
            << lines.join(u'\n').toStdString();
        // The intact package is not executed, because a real run would go on to the database and
        // none is connected here.
        if (!c.Intact) {
            // Not connected: reaching the database would raise.
            EXPECT_FALSE(converter.Execute(false, dir.filePath(QStringLiteral("never/"))));
            EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("never"))).exists());
        }
    }
}

// Ties the shipped updater.ini to the stored package: changing the passphrase in one without the
// other fails here.
TEST(UpdatePackage, TheShippedSettingsHoldThePackagePassphrase)
{
    TUpdaterSettings settings(QStringList{QStringLiteral("updater")});
    ASSERT_TRUE(settings.ReadSettings(QStringLiteral(QOVA_UPDATER_SOURCE "/updater.ini")));
    EXPECT_EQ(settings.PackagePassphrase, QStringLiteral("Quantelo_7315"));
    // The golden package opens with it.
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    dm.Settings()->PackagePassphrase = settings.PackagePassphrase;
    TUpdateConverter converter(QStringLiteral(QOVA_UPDATER_TEST_DATA "/packages/enc-basic"), &dm);
    converter.OpenUpdatePackage(QStringLiteral("update.dat"));
    EXPECT_EQ(converter.Actions->Count(), 2);
    // Without a passphrase nothing is deciphered.
    dm.Settings()->PackagePassphrase.clear();
    // With an empty passphrase, opening must end in ECipherError, raised for the absent key, and
    // not go on to parse unreadable bytes.
    TUpdateConverter none(QStringLiteral(QOVA_UPDATER_TEST_DATA "/packages/enc-basic"), &dm);
    EXPECT_THROW(none.OpenUpdatePackage(QStringLiteral("update.dat")), ECipherError);
}

// CBC has no built-in way to recognise a wrong key, so the mistake shows up in what deciphering
// yields. The test asks just for the base Exception, which is looser than the ECipherError
// demanded when there is no passphrase.
TEST(UpdatePackage, AWrongPassphraseEndsInAParseError)
{
    Package package;
    package.write("another", {{QStringLiteral("1.sql"), "select 1;"}});
    TUpdaterData dm(QStringList{QStringLiteral("updater")});
    dm.Settings()->PackagePassphrase = QStringLiteral("Quantelo_7315");
    TUpdateConverter converter(package.dir.path(), &dm);
    EXPECT_THROW(converter.OpenUpdatePackage(QStringLiteral("update.dat")), Exception);
    // The failed opening must leave no partly loaded entries behind.
    EXPECT_EQ(converter.Actions->Count(), 0);
}

} // namespace
