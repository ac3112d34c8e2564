#include "cxlogger.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

QDateTime &clockValue()
{
    static QDateTime value;
    return value;
}

QDateTime fixedClock()
{
    return clockValue();
}

QString &homeValue()
{
    static QString value;
    return value;
}

QString fakeEnvironment(const char *name)
{
    return qstrcmp(name, "HOME") == 0 ? homeValue() : QString();
}

const QString Stamp = QStringLiteral("15.12.2026 09.05.07.042");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Lines of a log file; every line must end with a line feed.
QStringList readLines(const QString &path)
{
    const QString text = QString::fromUtf8(readAll(path));
    if (text.isEmpty())
        return {};
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n'))) << path.toStdString();
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

QString fileNameOf(TLogger *logger)
{
    auto *file = dynamic_cast<TFileLogger *>(logger);
    return file ? file->FileName() : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

[[noreturn]] void failDeeper()
{
    throw EConvertError(QStringLiteral("bad value 100%"));
}

// Removed when the process ends: the "errors" and "loggers" loggers are made
// once per process and keep writing into the folder of the test that made them.
QTemporaryDir &processRoot()
{
    static QTemporaryDir root;
    return root;
}

// The log system lives for the whole process, so every test run uses logger
// names and a log folder of its own.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(processRoot().isValid());
        static int runs = 0;
        m_run = QStringLiteral("_%1").arg(++runs);
        const QString runFolder = processRoot().path() + QStringLiteral("/run") + m_run;
        homeValue() = runFolder + QStringLiteral("/home");
        TLogSystem::SetEnvironmentLookup(&fakeEnvironment);
        clockValue() = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7, 42));
        TLogSystem::SetClock(&fixedClock);
        m_dir = runFolder;
        m_folder = runFolder + QStringLiteral("/logs");
        TLogSystem::SetLogFolder(m_folder);
        TLogSystem::SetFilePrefix(QString());
        TLogSystem::Enable();
    }

    void TearDown() override
    {
        TLogSystem::Disable();
        TLogSystem::SetFilePrefix(QString());
        TLogSystem::SetClock(nullptr);
    }

    QString name(const char *suffix = "") const
    {
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
               + QLatin1String(suffix) + m_run;
    }

    QString pathOf(const QString &fileName) const { return m_folder + QLatin1Char('/') + fileName; }

    QString m_run;
    QString m_dir;
    QString m_folder;
};

TEST_F(LoggerTest, WritesStampIndentAndTextToItsFile)
{
    TLogger *logger = TLogSystem::GetLogger(name());
    EXPECT_EQ(logger->Level(), 10);
    EXPECT_EQ(fileNameOf(logger), pathOf(name() + QStringLiteral(".log")));

    logger->Log(2, QStringLiteral("text"));
    logger->Log(0, QStringLiteral("headline"));
    logger->Log(10, QStringLiteral("deepest"));
    logger->Log(11, QStringLiteral("dropped"));
    // The text is a value of the line, never a format.
    logger->Log(1, QStringLiteral("100% %s %d %1 %%"));

    clockValue() = QDateTime(QDate(2026, 12, 16), QTime(0, 0, 0, 500));
    logger->Log(0, QStringLiteral("midnight"));
    clockValue() = QDateTime(QDate(2026, 12, 16), QTime(0, 0, 1, 0));
    logger->Log(0, QStringLiteral("one second later"));

    const QStringList expected = {
        Stamp + QStringLiteral("\t  text"),
        Stamp + QStringLiteral("\theadline"),
        Stamp + QStringLiteral("\t          deepest"),
        Stamp + QStringLiteral("\t 100% %s %d %1 %%"),
        QStringLiteral("16.12.2026\tmidnight"),
        QStringLiteral("16.12.2026 00.00.01.000\tone second later"),
    };
    EXPECT_EQ(readLines(fileNameOf(logger)), expected);
}

TEST_F(LoggerTest, UnderscoreNamesWriteBareText)
{
    TLogger *logger = TLogSystem::GetLogger(QStringLiteral("_") + name());
    logger->Log(3, QStringLiteral("bare 50%"));
    logger->Log(11, QStringLiteral("still filtered"));
    EXPECT_EQ(readLines(fileNameOf(logger)), QStringList{QStringLiteral("bare 50%")});
}

TEST_F(LoggerTest, DisabledWritesNothingButPreparesFolderAndFiles)
{
    TLogSystem::Disable();
    const QString folder = m_dir + QStringLiteral("/new/deeper");
    TLogSystem::SetLogFolder(folder);

    TLogger *fresh = TLogSystem::GetLogger(name("_fresh"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    fresh->Log(0, QStringLiteral("not written"));
    EXPECT_FALSE(QFileInfo::exists(fileNameOf(fresh)));

    const QString oldFile = folder + QLatin1Char('/') + name("_old") + QStringLiteral(".log");
    writeFile(oldFile, "line of the previous run\n");
    TLogger *old = TLogSystem::GetLogger(name("_old"));
    EXPECT_EQ(fileNameOf(old), oldFile);
    old->Log(0, QStringLiteral("not written"));
    EXPECT_TRUE(QFileInfo::exists(oldFile));
    EXPECT_EQ(QFileInfo(oldFile).size(), 0);

    // A logger without owner does not depend on the switch.
    TFileLogger standalone(nullptr, folder, QString(), name("_standalone"), 10);
    standalone.Log(0, QStringLiteral("written"));
    EXPECT_EQ(readLines(standalone.FileName()), QStringList{Stamp + QStringLiteral("\twritten")});

    TLogSystem::Enable();
    old->Log(0, QStringLiteral("now written"));
    EXPECT_EQ(readLines(oldFile), QStringList{Stamp + QStringLiteral("\tnow written")});
}

TEST_F(LoggerTest, OneLoggerPerExactName)
{
    TLogger *first = TLogSystem::GetLogger(name("krdb"));
    EXPECT_EQ(TLogSystem::GetLogger(name("krdb")), first);
    EXPECT_EQ(first->Name(), name("krdb"));

    TLogger *upper = TLogSystem::GetLogger(name("KRDB"));
    ASSERT_NE(upper, first);
    EXPECT_NE(fileNameOf(upper), fileNameOf(first));

    first->Log(0, QStringLiteral("lower"));
    upper->Log(0, QStringLiteral("upper"));
    EXPECT_EQ(readLines(fileNameOf(first)), QStringList{Stamp + QStringLiteral("\tlower")});
    EXPECT_EQ(readLines(fileNameOf(upper)), QStringList{Stamp + QStringLiteral("\tupper")});
}

TEST_F(LoggerTest, PrefixAppliesToLaterLoggersButNotToTheInternalOne)
{
    TLogger *before = TLogSystem::GetLogger(name("before"));
    TLogSystem::SetFilePrefix(QStringLiteral("updater_"));
    TLogger *after = TLogSystem::GetLogger(name("krdb"));
    EXPECT_EQ(fileNameOf(before), pathOf(name("before") + QStringLiteral(".log")));
    EXPECT_EQ(fileNameOf(after), pathOf(QStringLiteral("updater_") + name("krdb") + QStringLiteral(".log")));
    EXPECT_EQ(after->FilePrefix(), QStringLiteral("updater_"));

    // A file that cannot be emptied makes GetLogger fail after a report to "loggers".
    const QString blocked = QStringLiteral("updater_") + name("blocked") + QStringLiteral(".log");
    ASSERT_TRUE(QDir().mkpath(pathOf(blocked)));
    EXPECT_THROW(TLogSystem::GetLogger(name("blocked")), EInOutError);

    TLogger *internal = TLogSystem::Instance().InternalLogger();
    EXPECT_EQ(internal->Level(), 5);
    EXPECT_EQ(QFileInfo(fileNameOf(internal)).fileName(), QStringLiteral("loggers.log"));
    const QString headline = Stamp + QStringLiteral("\t!!!ERROR!!!\tTLogSystem(Name=") + name("blocked")
                             + QStringLiteral(")\tEInOutError: ");
    const QStringList lines = readLines(fileNameOf(internal));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(headline); }))
        << lines.join(QLatin1Char('\n')).toStdString();

    // The failed name was not kept: asking again fails again.
    EXPECT_THROW(TLogSystem::GetLogger(name("blocked")), EInOutError);
}

TEST_F(LoggerTest, UnwritableFileMovesToUnderscoreName)
{
    TLogger *logger = TLogSystem::GetLogger(name());
    const QString original = fileNameOf(logger);
    // Running as root ignores permissions; a directory cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(original));

    logger->Log(0, QStringLiteral("first"));
    logger->Log(0, QStringLiteral("second"));
    EXPECT_EQ(fileNameOf(logger), original + QLatin1Char('_'));
    EXPECT_EQ(readLines(original + QLatin1Char('_')),
              (QStringList{Stamp + QStringLiteral("\tfirst"), Stamp + QStringLiteral("\tsecond")}));
}

TEST_F(LoggerTest, LineIsDroppedWhenEveryNameFails)
{
    TLogger *logger = TLogSystem::GetLogger(name());
    const QString original = fileNameOf(logger);
    QString blocked = original;
    for (int i = 0; i <= TFileLogger::MaxRenames; ++i, blocked += QLatin1Char('_'))
        ASSERT_TRUE(QDir().mkpath(blocked));
    const QString last = original + QString(TFileLogger::MaxRenames, QLatin1Char('_'));

    logger->Log(0, QStringLiteral("lost"));
    logger->Log(0, QStringLiteral("lost too"));
    // The name stops growing once the renames are used up.
    EXPECT_EQ(fileNameOf(logger), last);
    EXPECT_FALSE(QFileInfo::exists(last + QLatin1Char('_')));
}

TEST_F(LoggerTest, ErrorEntryHasHeadlineAddressAndFrames)
{
    TLogger *logger = TLogSystem::GetLogger(name());
    QObject form;
    form.setObjectName(QStringLiteral("Form1"));
    try {
        failDeeper();
        ADD_FAILURE() << "nothing was raised";
    } catch (const Exception &e) {
        logger->LogException(&form, e, QStringLiteral("TxpForm.DoShow"));

        const QStringList lines = readLines(fileNameOf(logger));
        const auto &frames = e.stackFrames();
        ASSERT_FALSE(frames.empty());
        ASSERT_EQ(lines.size(), qsizetype(2 + frames.size()));
        EXPECT_EQ(lines[0], Stamp + QStringLiteral("\t!!!ERROR!!!\tQObject(Form1)(TxpForm.DoShow)\tEConvertError: bad value 100%"));
        EXPECT_EQ(lines[1], Stamp + QStringLiteral("\t  ") + xp::addressText(frames.front()));
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(lines[qsizetype(2 + i)], Stamp + QStringLiteral("\t   ") + xp::addressText(frames[i]));
    }
}

TEST_F(LoggerTest, ErrorHeadlineDescribesTheSender)
{
    QObject unnamed;
    const std::runtime_error foreign("boom");
    struct Case { const QObject *sender; QString headline; };
    const Case cases[] = {
        {nullptr, QStringLiteral("!!!ERROR!!!\t(op)\tstd::runtime_error: boom")},
        {&unnamed, QStringLiteral("!!!ERROR!!!\tQObject(op)\tstd::runtime_error: boom")},
    };
    int i = 0;
    for (const Case &c : cases) {
        TLogger *logger = TLogSystem::GetLogger(name("_") + QString::number(i++));
        logger->LogException(c.sender, foreign, QStringLiteral("op"));
        // A foreign exception has no raise address and no frames.
        EXPECT_EQ(readLines(fileNameOf(logger)),
                  (QStringList{Stamp + QLatin1Char('\t') + c.headline, Stamp + QStringLiteral("\t  !!ERROR!!")}));
    }

    TLogSystem::Disable();
    TLogger *quiet = TLogSystem::GetLogger(name("_quiet"));
    quiet->LogException(nullptr, foreign, QStringLiteral("op"));
    EXPECT_FALSE(QFileInfo::exists(fileNameOf(quiet)));
}

TEST_F(LoggerTest, AStoredPasswordFormInAFailedStatementIsMasked)
{
    // A failed command's message quotes the statement it sent.
    const QString sql = QStringLiteral("select min(mid) from people where login='ivanov' and "
                                       "password='*9817687B7786DB34BB2D896FEF6786D15EFE9DA8'");
    const Exception failure(QStringLiteral("SQL error: column p.password does not exist\nOUT Query=") + sql);
    TLogger *logger = TLogSystem::GetLogger(name());
    logger->LogException(nullptr, failure, QStringLiteral("query ") + sql);
    const QStringList lines = readLines(fileNameOf(logger));
    ASSERT_FALSE(lines.isEmpty());
    const QString all = lines.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("9817687B7786DB34BB2D896FEF6786D15EFE9DA8"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("login='***' and password='***'"))) << all.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("SQL error: column p.password does not exist")));
}

TEST_F(LoggerTest, LogErrorWritesToErrorsLogger)
{
    QObject form;
    form.setObjectName(QStringLiteral("Form1"));
    QObject button(&form);
    button.setObjectName(QStringLiteral("Button1"));
    QObject unnamed;

    const EConvertError error(name());
    const QString tail = QStringLiteral(": EConvertError (") + name() + QStringLiteral(") ")
                         + QString::number(reinterpret_cast<quintptr>(&error), 16).toUpper();
    TLogSystem::LogError(nullptr, error);
    TLogSystem::LogError(&button, error);
    TLogSystem::LogError(&unnamed, error);

    const QString file = fileNameOf(TLogSystem::GetLogger(QStringLiteral("errors")));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("errors.log"));
    QStringList lines = readLines(file);
    // Earlier runs in this process may have written to the same file.
    const QString first = Stamp + QStringLiteral("\t [NIL]") + tail;
    ASSERT_TRUE(lines.contains(first)) << lines.join(QLatin1Char('\n')).toStdString();
    lines = lines.mid(lines.indexOf(first));

    QStringList headlines;
    int stackLines = 0;
    for (const QString &line : lines) {
        const QString body = line.mid(Stamp.size() + 1);
        if (body.startsWith(QLatin1Char(' ')) && !body.startsWith(QStringLiteral("  ")))
            headlines << body.mid(1);
        else
            ++stackLines;
    }
    EXPECT_EQ(headlines, (QStringList{QStringLiteral("[NIL]") + tail, QStringLiteral("Form1.Button1") + tail,
                                      QStringLiteral("QObject") + tail}));
    EXPECT_EQ(stackLines, 3 * int(1 + error.stackFrames().size()));
}

TEST_F(LoggerTest, DefaultFolderFollowsHome)
{
    const QString base = homeValue() + QStringLiteral("/tmp/qova/");
    EXPECT_EQ(TLogSystem::DefaultLogFolder(), base + QStringLiteral("/logs/"));
    EXPECT_TRUE(QFileInfo(base).isDir());
}

// Writes a line in small pieces, so lines interleave unless the owner's lock
// holds the whole line.
class PiecewiseLogger : public TLogger
{
public:
    PiecewiseLogger(const QString &name) : TLogger(&TLogSystem::Instance(), name, QString(), 10) {}
    std::string text;

protected:
    void WriteLine(const QString &line) override
    {
        const std::string bytes = line.toStdString() + '\n';
        for (size_t i = 0; i < bytes.size(); ++i) {
            text += bytes[i];
            if (i % 4 == 0)
                std::this_thread::yield();
        }
    }
};

TEST_F(LoggerTest, ConcurrentLinesNeverInterleave)
{
    constexpr int Threads = 4;
    constexpr int Lines = 200;
    PiecewiseLogger piecewise(name("_piecewise"));
    TLogger *file = TLogSystem::GetLogger(name("_file"));

    auto lineText = [](int t, int i) {
        return QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, QLatin1Char('a' + t));
    };
    {
        std::vector<std::jthread> writers;
        for (int t = 0; t < Threads; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < Lines; ++i) {
                    piecewise.Log(1, lineText(t, i));
                    file->Log(1, lineText(t, i));
                }
            });
        }
    }

    QStringList expected;
    for (int t = 0; t < Threads; ++t)
        for (int i = 0; i < Lines; ++i)
            expected << Stamp + QStringLiteral("\t ") + lineText(t, i);
    expected.sort();

    QStringList fromPieces = QString::fromStdString(piecewise.text).split(QLatin1Char('\n'));
    fromPieces.removeLast();
    fromPieces.sort();
    EXPECT_EQ(fromPieces, expected);

    QStringList fromFile = readLines(fileNameOf(file));
    fromFile.sort();
    EXPECT_EQ(fromFile, expected);
}

} // namespace
