/*
 * Tests the utility unit's free functions and small classes: lists, global values, registry paths,
 * folders, file names, pictures, colours, regular expressions and random texts. Most tests run a
 * table of inputs and expected results and print the input on failure. No service or database is
 * needed. State that outlives a test is put back: environment variables through a guard object,
 * global values by setting them empty.
 */
#include "xpUtilUnit.h"

#include "Colors.h"
#include "Exception.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 standard strings, which GoogleTest prints as readable text when a comparison
// fails.
std::string envStd(const QString &q)
{
    return q.toStdString();
}

// Restores an environment variable a test changes.
class EnvGuard
{
public:
    // Whether the variable was set is stored separately, since qgetenv returns an empty array both
    // for an unset and for an empty one. The destructor needs the difference to choose between
    // setting and unsetting.
    explicit EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the guard; string literals do.
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

} // namespace

TEST(SmallClasses, IntListsAndGlobalValues)
{
    TIntValueList list;
    ListAddInt(list, 5);
    ListAddInt(list, -7);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(IntListGet(list, 1), -7);
    // With two items the valid indexes are 0 and 1; the next one throws instead of returning a
    // default.
    EXPECT_THROW(IntListGet(list, 2), EListError);
    list.Delete(0);
    EXPECT_EQ(IntListGet(list, 0), -7);

    // The list stores a bare pointer to this local object. It is declared before the list and so
    // outlives it.
    TStrObj obj(QStringLiteral("текст"));
    TStringList items;
    items.AddObject(QStringLiteral("a"), QVariant::fromValue(&obj));
    EXPECT_EQ(items.Objects(0).value<TStrObj *>()->Text, QStringLiteral("текст"));

    EXPECT_NE(UniversalFilters(), nullptr);
    // Repeated calls return the same instance.
    EXPECT_EQ(UniversalFilters(), UniversalFilters());

    SetGlobalValue(QStringLiteral("Mode"), QStringLiteral("kiosk"));
    SetGlobalValue(QStringLiteral("Other"), QStringLiteral("1"));
    // Names match in any letter case, so "mode" finds what "Mode" stored.
    EXPECT_EQ(envStd(GetGlobalValue(QStringLiteral("mode"))), "kiosk");
    SetGlobalValue(QStringLiteral("Mode"), QStringLiteral("menu"));
    EXPECT_EQ(envStd(GetGlobalValue(QStringLiteral("Mode"))), "menu");
    // Setting an empty text makes the name read as empty and leaves other names alone.
    SetGlobalValue(QStringLiteral("Mode"), QString());
    EXPECT_EQ(envStd(GetGlobalValue(QStringLiteral("Mode"))), "");
    EXPECT_EQ(envStd(GetGlobalValue(QStringLiteral("Other"))), "1");
    SetGlobalValue(QStringLiteral("Other"), QString());

    EXPECT_NO_THROW(AssertTrue(true, QStringLiteral("x")));
    try {
        AssertTrue(false, QStringLiteral("нет данных"));
        // Reached if the assertion above did not throw; without it a silent return would pass.
        ADD_FAILURE();
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(envStd(e.message()), "нет данных");
    }

    // The filter returns the key to accept it and the zero character to swallow it. A minus passes
    // while the text is empty, and the control character 8 (backspace) passes too.
    EXPECT_EQ(IntegerKeyFilter(u'7', QStringLiteral("12")), QChar(u'7'));
    EXPECT_EQ(IntegerKeyFilter(QChar(8), QStringLiteral("12")), QChar(8));
    EXPECT_EQ(IntegerKeyFilter(u'-', QString()), QChar(u'-'));
    EXPECT_EQ(IntegerKeyFilter(u'-', QStringLiteral("1")), QChar(0));
    EXPECT_EQ(IntegerKeyFilter(u'a', QString()), QChar(0));
    EXPECT_EQ(IntegerKeyFilter(u'٣', QString()), QChar(0)); // other scripts' digits are refused
}

TEST(Environment, RegistryRoots)
{
    struct Case
    {
        const char *path;
        quint32 root;
        const char *rest;
    };
    // A root name counts when a backslash follows it, in any letter case, and is then cut from the
    // path. "HKEY_NONSENSE\x" loses its prefix but falls back to the local machine root.
    // "HKEY_CURRENT_USER" with no backslash is taken as a plain path under that same root.
    const Case cases[] = {
        {"hkey_current_user\\Software\\xpLumera\\Forms", HKEY_CURRENT_USER_HANDLE, "Software\\xpLumera\\Forms"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Selvaro", HKEY_LOCAL_MACHINE_HANDLE, "SOFTWARE\\Selvaro"},
        {"HKEY_CLASSES_ROOT\\x", HKEY_CLASSES_ROOT_HANDLE, "x"},
        {"Hkey_Users\\x\\y", HKEY_USERS_HANDLE, "x\\y"},
        {"HKEY_CURRENT_CONFIG\\", HKEY_CURRENT_CONFIG_HANDLE, ""},
        {"HKEY_NONSENSE\\x", HKEY_LOCAL_MACHINE_HANDLE, "x"},
        {"SOFTWARE\\Selvaro\\QOVA", HKEY_LOCAL_MACHINE_HANDLE, "SOFTWARE\\Selvaro\\QOVA"},
        {"HKEY_CURRENT_USER", HKEY_LOCAL_MACHINE_HANDLE, "HKEY_CURRENT_USER"},
    };
    for (const Case &c : cases) {
        // A fresh modifiable copy for each case, because the function cuts the root from its
        // argument in place.
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(ParseRegistryRoot(path), c.root) << c.path;
        EXPECT_EQ(envStd(path), c.rest) << c.path;
    }
}

TEST(Environment, UserAndFolders)
{
    {
        // Both variables are guarded since both are removed below; the inner block restores them
        // before the later checks ask for the real user.
        EnvGuard user("USER"), username("USERNAME");
        qputenv("USER", "ivanov");
        EXPECT_EQ(envStd(GetWindowsUserName()), "ivanov");
        EXPECT_EQ(envStd(GetWindowsUserNameUtf8()), "ivanov");
        qunsetenv("USER");
        qunsetenv("USERNAME");
        EXPECT_EQ(envStd(GetWindowsUserName()), "Unknown");
    }
    // The marks show that the outputs are written even though the call returns false: the user is
    // filled in, domain and sid are emptied.
    QString user = QStringLiteral("?"), domain = QStringLiteral("?"), sid = QStringLiteral("?"), progress;
    EXPECT_FALSE(GetUserSidInfo(user, domain, sid, progress));
    EXPECT_EQ(user, GetWindowsUserNameUtf8());
    EXPECT_TRUE(domain.isEmpty() && sid.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LookupAccountName\\.size:0x[0-9A-F]{8}$")).match(progress).hasMatch())
        << envStd(progress);

    // Declared outside the block, so the directory still exists while the guard points TMPDIR at
    // it.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    {
        EnvGuard tmpdir("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        QString folder;
        EXPECT_TRUE(GetAppTempFolder(folder));
        EXPECT_EQ(folder, tmp.path() + QStringLiteral("/qova/"));
        // The function also creates the folder, not just its name.
        EXPECT_TRUE(QDir(folder).exists());
    }
    EXPECT_TRUE(GetUserDocumentsFolder().endsWith(QStringLiteral("/Documents/Люмера/")));
    // Unsupported folder numbers give an empty path, so callers have to test for that before
    // appending a file name.
    EXPECT_EQ(envStd(GetSpecialFolderPath(8)), "");
    EXPECT_EQ(envStd(GetSpecialFolderPath(-1)), "");
    EXPECT_EQ(GetSpecialFolderPath(6), GetSpecialFolderPath(7));
    EXPECT_TRUE(GetSpecialFolderPath(6).endsWith(QDir::separator()));
}

TEST(Environment, PathsAndFileNames)
{
    struct Case
    {
        QStringList parts;
        const char *expected;
    };
    // Trailing delimiters of either kind are trimmed from each part, empty parts are skipped and a
    // single backslash joins the rest. So "a\\", "b//", "c" become a\b\c. Leading delimiters stay,
    // which keeps the start of a network path intact.
    const Case cases[] = {
        {{"C:\\", "dir\\"}, "C:\\dir"},
        {{"", "name"}, "name"},
        {{}, ""},
        {{"a\\\\", "b//", "c"}, "a\\b\\c"},
        {{"a/", "\\b"}, "a\\\\b"}, // a part keeps its leading delimiter
        {{"\\\\server\\", "share"}, "\\\\server\\share"},
        {{"\\\\", "server"}, "\\\\server"},
        {{"\\", "x"}, "\\x"},
        {{"a", "", "b"}, "a\\b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(envStd(ConcatPaths(c.parts)), c.expected) << envStd(c.parts.join(u'|'));

    // Each forbidden character becomes one underscore, so "?*\" turns into three. Spaces, dots and
    // Cyrillic letters are kept.
    EXPECT_EQ(envStd(SafeFileName(QStringLiteral("отчёт 1/2: \"итог\" <a>|b?*\\c'd.pdf"))),
              "отчёт 1_2_ _итог_ _a__b___c_d.pdf");
}

TEST(Pictures, RotateBitmap24TwoByTwo)
{
    const QRgb A = qRgb(10, 0, 0), B = qRgb(0, 20, 0), C = qRgb(0, 0, 30), D = qRgb(40, 40, 40);
    QImage src(2, 2, QImage::Format_RGB888);
    src.setPixel(0, 0, A);
    src.setPixel(1, 0, B);
    src.setPixel(0, 1, C);
    src.setPixel(1, 1, D);
    // Flattens an image row by row from the top left, so A B over C D reads as {A, B, C, D}.
    const auto rows = [](const QImage &img) {
        std::vector<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                out.push_back(img.pixel(x, y));
        return out;
    };
    // One turn is a quarter clockwise: C moves to the top left and A to the top right. Turns count
    // modulo four, so 5 equals 1 and -1 equals 3.
    const std::pair<int, std::vector<QRgb>> cases[] = {
        {0, {A, B, C, D}}, {1, {C, A, D, B}}, {2, {D, C, B, A}}, {3, {B, D, A, C}}, {5, {C, A, D, B}}, {-1, {B, D, A, C}},
    };
    for (const auto &[turns, expected] : cases) {
        // The caller supplies the destination in its final size; the function fills it and does
        // not resize it.
        QImage dst(2, 2, QImage::Format_RGB888);
        dst.fill(Qt::white);
        RotateBitmap24(src, dst, turns);
        EXPECT_EQ(rows(dst), expected) << turns;
    }

    // A 3x2 source turned once lands in a 2x3 destination, pixel by pixel.
    QImage wide(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            wide.setPixel(x, y, qRgb(x * 50, y * 50, 7));
    QImage tall(2, 3, QImage::Format_RGB888);
    RotateBitmap24(wide, tall, 1);
    // Source (x, y) lands at (height - 1 - y, x). With height 2, the source pixel (2, 1) goes to
    // (0, 2).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(tall.pixel(2 - 1 - y, x), wide.pixel(x, y));

    // Sizes that do not fit the turn leave the destination as it was.
    QImage same(3, 2, QImage::Format_RGB888);
    same.fill(Qt::white);
    // An odd turn of a 3x2 source needs a 2x3 destination; this one is 3x2, so nothing is written.
    RotateBitmap24(wide, same, 1);
    EXPECT_EQ(same.pixel(0, 0), qRgb(255, 255, 255));
    QImage other(2, 3, QImage::Format_RGB888);
    other.fill(Qt::white);
    // The reverse case: a half turn keeps 3x2, so a 2x3 destination does not fit.
    RotateBitmap24(wide, other, 2);
    EXPECT_EQ(other.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(Pictures, ShrinkPictureToSize)
{
    // Random pixels compress badly, which makes the JPEG large enough to need shrinking. The fixed
    // seed repeats the same picture in each run.
    QImage noise(640, 480, QImage::Format_RGB888);
    QRandomGenerator rnd(42);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rnd.generate() | 0xFF000000u);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "JPG", 95));
    const qint64 limit = jpeg.size() / 5;

    TMemoryStream stream(jpeg);
    ShrinkPictureToSize(stream, limit);
    // The stream's content is replaced in place, and the limit is inclusive.
    EXPECT_LE(stream.Size(), limit);
    QImage shrunk;
    ASSERT_TRUE(shrunk.loadFromData(stream.Bytes(), "JPG"));
    EXPECT_LT(shrunk.width(), 640);
    // Width and height are rounded to whole pixels, so the aspect ratio is compared with a
    // tolerance.
    EXPECT_NEAR(double(shrunk.width()) / shrunk.height(), 640.0 / 480.0, 0.05);

    TMemoryStream small(jpeg);
    ShrinkPictureToSize(small, jpeg.size());
    // Data already at the limit stays byte for byte the same, with no loss from a second encoding.
    EXPECT_EQ(small.Bytes(), jpeg);

    TMemoryStream garbage(QByteArray(1000, 'x'));
    // The 1000 bytes exceed the limit but are no picture, so there is nothing to scale and the
    // call throws.
    EXPECT_THROW(ShrinkPictureToSize(garbage, 10), EReadError);

    // A limit no JPEG can meet ends instead of looping.
    TMemoryStream tiny(jpeg);
    ShrinkPictureToSize(tiny, 1);
    EXPECT_GT(tiny.Size(), 1);

    QImage untouched = noise;
    ScaleImage(10, 10, untouched);
    EXPECT_EQ(untouched, noise);
}

TEST(Pictures, ContrastColor)
{
    // Each channel is decided alone: above 0x80 it becomes 0, otherwise 0xFF. For 0x20C0FF the
    // parts 20, C0, FF turn into FF, 00, 00, giving 0xFF0000.
    const std::pair<qint32, qint32> cases[] = {
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x808080, 0xFFFFFF}, {0x818181, 0x000000},
        {0x0000FF, 0xFFFF00}, // pure red (low byte): cyan text
        {0x20C0FF, 0xFF0000},
    };
    for (const auto &[color, contrast] : cases)
        EXPECT_EQ(ContrastColor(color), contrast) << std::hex << color;

    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(200, 201, 202));
    // With the system flag the low number selects a palette role. The result has red in the low
    // byte, so QColor(1, 2, 3) reads 0x030201.
    EXPECT_EQ(xp::colorToRgb(xp::SystemColorFlag | 5, palette), 0x030201);
    EXPECT_EQ(xp::colorToRgb(xp::SystemColorFlag | 15, palette), 0xCAC9C8);
    // Without the flag the value is already a colour and passes through unchanged.
    EXPECT_EQ(xp::colorToRgb(0x123456, palette), 0x123456);
}

TEST(RegularExpressions, GroupsAndModifiers)
{
    QStringList groups{"stale"};
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(\\d+)-(\\d+)"), QStringLiteral("a 12-34 b"), groups));
    EXPECT_EQ(groups, QStringList({"12", "34"}));
    EXPECT_FALSE(RegExMatchGroups(QStringLiteral("(\\d+)"), QStringLiteral("abc"), groups));
    // A failed match empties the list, so groups from the previous call can't be mistaken for new
    // ones.
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(a)|(b)"), QStringLiteral("b"), groups));
    // A group that took no part yields an empty string and keeps its place, so later groups don't
    // shift.
    EXPECT_EQ(groups, QStringList({"", "b"}));
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("abc"), QStringLiteral("xabcx"), groups));
    // A match without groups returns true with an empty list; the return value alone tells it from
    // a failure.
    EXPECT_TRUE(groups.isEmpty());

    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("^([а-я]+) ([А-Я]+)$"), QStringLiteral("ёжик ЁЛКА"), groups));
    // The letter ё lies outside а-я in Unicode. By default the range includes it, and (?-r) turns
    // that off.
    EXPECT_FALSE(RegExMatchGroups(QStringLiteral("(?-r)^[а-я]+$"), QStringLiteral("ёжик"), groups));
    // The dot matches a line break by default; (?-s) stops it.
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("a.b"), QStringLiteral("a\nb"), groups));
    EXPECT_FALSE(RegExMatchGroups(QStringLiteral("(?-s)a.b"), QStringLiteral("a\nb"), groups));
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(?i)(ABC)"), QStringLiteral("xabc"), groups));
    EXPECT_EQ(groups, QStringList({"abc"}));
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(?-g)(a+)"), QStringLiteral("aaa"), groups));
    // With (?-g) the quantifier takes as little as it can, one "a" out of three.
    EXPECT_EQ(groups, QStringList({"a"}));
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(a+)"), QStringLiteral("aaa"), groups));
    // The modifier belongs to its own pattern: the next call is greedy again.
    EXPECT_EQ(groups, QStringList({"aaa"}));
    EXPECT_THROW(RegExMatchGroups(QStringLiteral("("), QStringLiteral("x"), groups), Exception);
}

TEST(RandomTexts, GuidsAndLetters)
{
    // Anchored at both ends and limited to upper-case digits, so braces or lower-case letters
    // would fail.
    const QRegularExpression dashed(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = NewGuidText(true);
    EXPECT_TRUE(dashed.match(a).hasMatch()) << envStd(a);
    const QString b = NewGuidText(false);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(b).hasMatch()) << envStd(b);
    // Each call makes a new identifier.
    EXPECT_NE(a, NewGuidText(true));

    const QString letters = RandomLetters(40);
    EXPECT_EQ(letters.size(), 40);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z]+$")).match(letters).hasMatch()) << envStd(letters);
    // Two calls in the same instant differ.
    EXPECT_NE(RandomLetters(20), RandomLetters(20));
    EXPECT_EQ(envStd(RandomLetters(0)), "");
    // A zero or negative length gives an empty text instead of an error.
    EXPECT_EQ(envStd(RandomLetters(-3)), "");
}
