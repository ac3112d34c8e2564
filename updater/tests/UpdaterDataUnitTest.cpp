// The parts of the updater's data module that need no data service.
#include "Clock.h"
#include "ModalDriver.h"
#include "StringList.h"
#include "loginformunit.h"
#include "updater_dm.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Builds the expected password form without the code under test: an asterisk, then the upper-case
// hex of a second SHA-1. The second pass hashes the 20 raw bytes of the first digest, not its hex
// text, so the result has 41 characters.
QString doubleSha1(const QByteArray &bytes)
{
    const QByteArray once = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    return u'*' + QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}

// A text with nothing to escape stays a plain quoted literal. One special character is enough to
// switch the whole literal to the E'...' form, where backslash escapes are read. A null string
// gives an empty literal, not the word NULL.
TEST(UpdaterData, QuotedTextsAreEscapeLiteralsOnlyWhenTheyMustBe)
{
    struct Case
    {
        QString text;
        const char *expected;
    } cases[] = {
        {QStringLiteral("abc"), "'abc'"},
        {QStringLiteral("O'K"), "E'O\\'K'"},
        {QStringLiteral("a\nb"), "E'a\\nb'"},
        {QStringLiteral("a\"b"), "E'a\\\"b'"},
        {QStringLiteral("a\\b"), "E'a\\\\b'"},
        {QStringLiteral("a\tb\rc\bd"), "E'a\\tb\\rc\\bd'"},
        // Ctrl-Z as a hex escape: PostgreSQL reads \Z as a plain Z.
        {QString::fromUtf16(u"a\x1A" u"b"), "E'a\\x1Ab'"},
        {QString(), "''"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUpdaterData::QuoteSQLString(c.text), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(UpdaterData, TheStoredPasswordFormIsTheDoubleDigestOfThePasswordAsTyped)
{
    EXPECT_EQ(TUpdaterData::StoredPasswordForm(QStringLiteral("Qova2026")), doubleSha1("Qova2026"));
    // The demo administrator's row.
    EXPECT_EQ(TUpdaterData::StoredPasswordForm(QStringLiteral("Qova2026")),
              QStringLiteral("*4965B87B79D549753F194285638410259A2623BD"));
    // Backslashes are not doubled, unlike the client's form.
    EXPECT_EQ(TUpdaterData::StoredPasswordForm(QStringLiteral("a\\b")), doubleSha1("a\\b"));
    // After C++ unescaping, the password is three characters, a\b, while the rejected digest
    // covers four, a\\b. Escaping the password before hashing would therefore fail here.
    EXPECT_NE(TUpdaterData::StoredPasswordForm(QStringLiteral("a\\b")), doubleSha1("a\\\\b"));
    // Non-ASCII passwords are hashed as UTF-8, so these six Cyrillic letters enter the first
    // digest as 12 bytes.
    EXPECT_EQ(TUpdaterData::StoredPasswordForm(QStringLiteral("Пароль")), doubleSha1(QStringLiteral("Пароль").toUtf8()));
}

TEST(UpdaterData, NewerVersionsCompareFourNumericFields)
{
    struct Case
    {
        const char *current;
        const char *candidate;
        bool newer;
    } cases[] = {
        {"1.2.10", "1.2.9", false},   {"1.2", "1.2.0.1", true},   {"1.2.3.4", "1.2.3.4.5", false},
        {"x.1", "0.2", true},         {"1.2.3.4", "1.2.3.4", false}, {"1.2.3.4", "1.2.3.5", true},
        {"2.0", "1.9.9.9", false},    {"", "0.0.0.1", true},       {"1.0.0.0.9", "1.0.0.0.1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUpdaterData::IsNewerVersion(QString::fromUtf8(c.current), QString::fromUtf8(c.candidate)), c.newer)
            << c.current << " / " << c.candidate;
}

TEST(UpdaterData, TheDigestOfALineListEndsEveryLineWithTheLineBreak)
{
    TUpdaterData dm({QStringLiteral("updater")});
    // This is the SHA-1 of zero bytes: an empty list contributes no line break at all.
    EXPECT_EQ(dm.Sha1OfStrings({}), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    // One null string still counts as a line, so the input is a single line feed and the digest
    // differs from that of the empty list.
    EXPECT_EQ(dm.Sha1OfStrings({QString()}), QStringLiteral("ADC83B19E793491B1C6EA0FD8B46CD9F32E592FC"));
    // The break also follows the last line, and the text is hashed as UTF-8. Joining the lines
    // with breaks only between them would give another digest.
    const QByteArray two = QStringLiteral("первая\nвторая\n").toUtf8();
    EXPECT_EQ(dm.Sha1OfStrings({QStringLiteral("первая"), QStringLiteral("вторая")}),
              QString::fromLatin1(QCryptographicHash::hash(two, QCryptographicHash::Sha1).toHex().toUpper()));
}

// Month, day, minute and second are single digits, so the expected name also proves zero padding:
// 20240305_140709.
QDateTime fixedMarch5()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

TEST(UpdaterData, TheSessionLogIsNamedByTheLocalTimeAndTheWorkstation)
{
    xp::setClock(&fixedMarch5);
    const QString name = TUpdaterData::UpdateLogFileName(QStringLiteral("ivanov"), QStringLiteral("PC-12"),
                                                         QStringLiteral("10.0.0.5"));
    // The replaced clock is shared state, so it is reset before the test ends and later tests do
    // not run at the fixed time.
    xp::setClock(nullptr);
    EXPECT_EQ(name, QStringLiteral("update\\logs\\20240305_140709-ivanov@PC-12[10.0.0.5].log"));
}

// The caller passes the run log's path, and the SQL log is the file with the same base name and
// the extension sql. Five stars are a command to empty that file and are not written to it.
TEST(UpdaterData, TheSqlLogBesideTheRunLogIsAppendedAndEmptiedByStars)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("!!dbsync.log"));
    const QString sql = dir.filePath(QStringLiteral("!!dbsync.sql"));
    TUpdaterData::AppendSqlLog(QStringLiteral("select 1"), log);
    TUpdaterData::AppendSqlLog(QStringLiteral("select 2"), log);
    QFile f(sql);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("select 1\nselect 2\n"));
    f.close();
    TUpdaterData::AppendSqlLog(QStringLiteral("*****"), log);
    // Existence is checked separately because QFileInfo also reports size 0 for a missing file.
    EXPECT_TRUE(QFile::exists(sql));
    EXPECT_EQ(QFileInfo(sql).size(), 0);
    // A fresh run creates the file.
    const QString other = dir.filePath(QStringLiteral("run.log"));
    TUpdaterData::AppendSqlLog(QStringLiteral("*****"), other);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("run.sql"))));
}

// Standard output of the calls of fn, through a pipe.
template<typename Fn> QByteArray captureStdout(Fn fn)
{
    // Text buffered earlier must leave before the redirection, or it would end up in the captured
    // output.
    std::fflush(stdout);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    // Descriptor 1 is now the only write end. Once it is restored below, no writer remains and the
    // read loop can reach end of file instead of blocking.
    close(fds[1]);
    fn();
    // Flushes while descriptor 1 still points at the pipe; afterwards the buffered text would go
    // to the real output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    QByteArray out;
    char buffer[4096];
    // Reading starts only after fn has returned, so fn must write no more than the pipe can hold.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fds[0]);
    return out;
}

TEST(UpdaterData, WithoutASinkTheLowerLevelsGoToStandardOutput)
{
    TUpdaterData dm({QStringLiteral("updater")});
    std::vector<bool> taken;
    const QByteArray out = captureStdout([&] {
        for (int level = -1; level <= 10; ++level)
            taken.push_back(dm.Log(QStringLiteral("строка %1").arg(level), level));
    });
    // Entry i belongs to level i - 1: level -1 is refused, 0 to 5 are printed and return true, 6
    // to 10 are dropped and return false.
    const std::vector<bool> expected{false, true, true, true, true, true, true, false, false, false, false, false};
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(out, QStringLiteral("строка 0\nстрока 1\nстрока 2\nстрока 3\nстрока 4\nстрока 5\n").toUtf8());
}

TEST(UpdaterData, TheSinkTakesEveryLineAndMayLogAgainInsideTheCall)
{
    TUpdaterData dm({QStringLiteral("updater")});
    QStringList lines;
    // The line is recorded before the nested call, which puts 8:b ahead of 6:inner. The nested
    // call uses level 6, so it does not trigger itself again.
    dm.OnLog = [&](const QString &text, int level) {
        lines << QStringLiteral("%1:%2").arg(level).arg(text);
        if (level == 8)
            dm.Log(QStringLiteral("inner"), 6);
        // Log passes the sink's answer back to its caller, so level 9 yields false even though its
        // line was recorded.
        return level != 9;
    };
    EXPECT_TRUE(dm.Log(QStringLiteral("a"), 0));
    EXPECT_TRUE(dm.Log(QStringLiteral("b"), 8));
    EXPECT_FALSE(dm.Log(QStringLiteral("c"), 9));
    EXPECT_EQ(lines, QStringList({QStringLiteral("0:a"), QStringLiteral("8:b"), QStringLiteral("6:inner"),
                                  QStringLiteral("9:c")}));
}

TEST(UpdaterData, FileListEntriesAreFoundByExactName)
{
    TUpdateList list;
    TUpdateFileInfo *a = TUpdaterData::AddFileInfo(list, QStringLiteral("Клиент"), QStringLiteral("1.0"),
                                                   QStringLiteral("h1"), QStringLiteral("bin/qova"),
                                                   QStringLiteral("0755"), QStringLiteral("copy"));
    // These flags are not arguments of AddFileInfo. They are set by hand to show that adding the
    // same path again keeps them while the other fields are overwritten.
    a->ToUpload = true;
    a->Zip = true;
    TUpdaterData::AddFileInfo(list, QStringLiteral("Библиотека"), QStringLiteral("1.0"), QStringLiteral("h2"),
                              QStringLiteral("bin/QOVA"), QString(), QString());
    TUpdateFileInfo *again = TUpdaterData::AddFileInfo(list, QStringLiteral("Клиент 2"), QStringLiteral("2.0"),
                                                       QStringLiteral("h3"), QStringLiteral("bin/qova"),
                                                       QStringLiteral("0700"), QStringLiteral("run"));
    // The path is the key and is case-sensitive: bin/qova and bin/QOVA are two entries, and the
    // third call updates the first one.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->Name, QStringLiteral("Клиент 2"));
    EXPECT_EQ(a->Version, QStringLiteral("2.0"));
    EXPECT_EQ(a->VersionRead, QStringLiteral("2.0"));
    EXPECT_EQ(a->Hash, QStringLiteral("h3"));
    EXPECT_EQ(a->Access, QStringLiteral("0700"));
    EXPECT_EQ(a->Action, QStringLiteral("run"));
    EXPECT_TRUE(a->ToUpload);
    EXPECT_TRUE(a->Zip);
    EXPECT_EQ(TUpdaterData::FindFileInfo(list, QStringLiteral("bin/QOVA"))->Hash, QStringLiteral("h2"));
    EXPECT_EQ(TUpdaterData::FindFileInfo(list, QStringLiteral("bin/Qova")), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(UpdaterData, TheLoginBoxHandsOverItsFieldsOnlyOnOk)
{
    TLoginForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Регистрация"));
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.btnOK->isDefault());
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Отмена"));

    struct Case
    {
        const char *button;
        bool accepted;
    } cases[] = {{"btnOK", true}, {"btnCancel", false}};
    for (const Case &c : cases) {
        // Both variables start with recognisable values, so a cancelled box can be seen to leave
        // them untouched.
        QString login = QStringLiteral("old");
        QString password = QStringLiteral("old-secret");
        xp::testing::ModalDriver driver;
        // The step is registered before ShowLogin because that call returns only with the box's
        // outcome. It finds the widgets by object name, so those names must stay as they are in
        // the form.
        driver.then([&](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edtLogin"))->setText(QStringLiteral("ivanov"));
            w->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("Тайна"));
            w->findChild<QPushButton *>(QString::fromUtf8(c.button))->click();
        });
        TUpdaterData dm({QStringLiteral("updater")});
        EXPECT_EQ(dm.ShowLogin(login, password), c.accepted) << c.button;
        EXPECT_EQ(login, c.accepted ? QStringLiteral("ivanov") : QStringLiteral("old"));
        EXPECT_EQ(password, c.accepted ? QStringLiteral("Тайна") : QStringLiteral("old-secret"));
    }
}

} // namespace
