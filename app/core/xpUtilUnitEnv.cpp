// Environment helpers, small classes and process-wide values of xpUtilUnit.
#include "xpUtilUnit.h"

#include "Colors.h"
#include "Exception.h"
#include "StringList.h"
#include "TUniversalFilters.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>
#include <cstring>

namespace {

TStringList &globalValues()
{
    static TStringList values;
    return values;
}

bool isPathDelimiter(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The part without trailing delimiters; a drive root ("C:\") and the leading
// delimiters of a rooted or UNC path stay.
QString chompPathDelimiters(const QString &part)
{
    const qsizetype len = part.size();
    qsizetype minLen = 0;
    if (len > 0 && isPathDelimiter(part.at(0))) {
        minLen = len >= 2 && isPathDelimiter(part.at(1)) ? 2 : 1;
    } else if (len >= 3 && part.at(0).isLetter() && part.at(0).unicode() < 0x80 && part.at(1) == u':'
               && isPathDelimiter(part.at(2))) {
        minLen = 3;
    }
    qsizetype end = len;
    while (end > minLen && isPathDelimiter(part.at(end - 1)))
        --end;
    return part.left(end);
}

bool is24Bit(const QImage &image)
{
    return image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_BGR888;
}

// TRegExpr syntax to PCRE: "." matches line breaks unless (?-s); the modifiers
// r (Russian ranges, on by default) and g (greedy, on by default) are not
// PCRE's and are translated here.
QRegularExpression compileRegExpr(const QString &expression, const TRegExprModifiers &modifiers = {})
{
    QRegularExpression::PatternOptions options;
    if (modifiers.i)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (modifiers.s)
        options |= QRegularExpression::DotMatchesEverythingOption;
    if (!modifiers.g)
        options |= QRegularExpression::InvertedGreedinessOption;
    if (modifiers.m)
        options |= QRegularExpression::MultilineOption;
    if (modifiers.x)
        options |= QRegularExpression::ExtendedPatternSyntaxOption;
    bool russianRanges = modifiers.r;
    QString pattern;
    int classDepth = 0;
    const qsizetype n = expression.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = expression.at(i);
        if (c == u'\\' && i + 1 < n) {
            pattern += c;
            pattern += expression.at(++i);
            continue;
        }
        if (classDepth == 0 && c == u'(' && i + 2 < n && expression.at(i + 1) == u'?') {
            // An inline modifier group such as (?i-g).
            qsizetype j = i + 2;
            while (j < n && QStringLiteral("imsxrg-").contains(expression.at(j)))
                ++j;
            if (j < n && expression.at(j) == u')' && j > i + 2) {
                QString kept;
                bool off = false;
                for (qsizetype k = i + 2; k < j; ++k) {
                    const QChar m = expression.at(k);
                    if (m == u'-') {
                        off = true;
                        kept += m;
                    } else if (m == u'r') {
                        russianRanges = !off;
                    } else if (m == u'g') {
                        if (off)
                            options |= QRegularExpression::InvertedGreedinessOption;
                        else
                            options &= ~QRegularExpression::PatternOptions(QRegularExpression::InvertedGreedinessOption);
                    } else {
                        kept += m;
                    }
                }
                if (kept.endsWith(u'-'))
                    kept.chop(1);
                if (!kept.isEmpty())
                    pattern += QStringLiteral("(?") + kept + u')';
                i = j;
                continue;
            }
        }
        if (c == u'[')
            ++classDepth;
        else if (c == u']' && classDepth > 0)
            --classDepth;
        pattern += c;
        if (classDepth > 0 && russianRanges && c == u'я' && pattern.endsWith(QStringLiteral("а-я")))
            pattern += u'ё';
        else if (classDepth > 0 && russianRanges && c == u'Я' && pattern.endsWith(QStringLiteral("А-Я")))
            pattern += u'Ё';
    }
    QRegularExpression re(pattern, options);
    if (!re.isValid())
        throw Exception(QStringLiteral("TRegExpr compile: %1 (pos %2)")
                            .arg(re.errorString())
                            .arg(re.patternErrorOffset()));
    return re;
}

} // namespace

QRegularExpression CompileRegExpr(const QString &expression, const TRegExprModifiers &modifiers)
{
    return compileRegExpr(expression, modifiers);
}

qintptr TIntValueList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    return m_items.at(index);
}

void TIntValueList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    m_items.removeAt(index);
}

void ListAddInt(TIntValueList &list, int value)
{
    list.Add(qintptr(value));
}

int IntListGet(const TIntValueList &list, int index)
{
    return int(list.Items(index));
}

TUniversalFilters *UniversalFilters()
{
    static TUniversalFilters filters;
    return &filters;
}

void SetGlobalValue(const QString &name, const QString &value)
{
    globalValues().SetValue(name, value);
}

QString GetGlobalValue(const QString &name)
{
    return globalValues().Values(name);
}

void AssertTrue(bool condition, const QString &message)
{
    if (!condition)
        throw EAssertionFailed(message);
}

QChar IntegerKeyFilter(QChar key, const QString &currentText)
{
    if ((key >= u'0' && key <= u'9') || key == QChar(8))
        return key;
    if (key == u'-' && currentText.isEmpty())
        return key;
    return QChar(0);
}

quint32 ParseRegistryRoot(QString &path)
{
    const qsizetype slash = path.indexOf(u'\\');
    if (!path.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive) || slash < 0)
        return HKEY_LOCAL_MACHINE_HANDLE;
    const QString root = path.left(slash);
    path = path.mid(slash + 1);
    const auto is = [&root](const char *name) { return root.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("HKEY_CLASSES_ROOT"))
        return HKEY_CLASSES_ROOT_HANDLE;
    if (is("HKEY_USERS"))
        return HKEY_USERS_HANDLE;
    if (is("HKEY_CURRENT_USER"))
        return HKEY_CURRENT_USER_HANDLE;
    if (is("HKEY_CURRENT_CONFIG"))
        return HKEY_CURRENT_CONFIG_HANDLE;
    return HKEY_LOCAL_MACHINE_HANDLE;
}

QString GetWindowsUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString GetWindowsUserNameUtf8()
{
    return GetWindowsUserName();
}

bool GetUserSidInfo(QString &userName, QString &domain, QString &sidText, QString &progress)
{
    userName = GetWindowsUserNameUtf8();
    domain.clear();
    sidText.clear();
    // The account look-up is the first step that needs Windows; 0x78 is the
    // system's "not implemented".
    progress = QStringLiteral("LookupAccountName.size:") + QStringLiteral("0x") + QStringLiteral("00000078");
    return false;
}

bool GetAppTempFolder(QString &folder)
{
    folder = QDir::tempPath() + QStringLiteral("/qova/");
    QDir().mkpath(folder);
    return QDir(folder).exists();
}

QString NewViewFilePath(const QString &FileName)
{
    QString temp;
    if (FileName.isEmpty() || !GetAppTempFolder(temp))
        return QString();
    QTemporaryDir folder(temp + QStringLiteral("view-XXXXXX"));
    if (!folder.isValid())
        return QString();
    // The program the file opens in reads it after this returns.
    folder.setAutoRemove(false);
    return QDir(folder.path()).filePath(FileName);
}

QString GetUserDocumentsFolder()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE") + QStringLiteral("\\Documents\\Люмера\\");
#else
    return QDir::homePath() + QStringLiteral("/Documents/Люмера/");
#endif
}

QString GetSpecialFolderPath(int kind)
{
    QStandardPaths::StandardLocation location;
    switch (kind) {
    case 0: location = QStandardPaths::GenericConfigLocation; break;
    case 1: location = QStandardPaths::DesktopLocation; break;
    case 2:
#ifdef Q_OS_WIN
        return QDir::toNativeSeparators(QDir::homePath()) + QStringLiteral("\\Favorites\\");
#else
        return QString(); // no favourites folder here
#endif
    case 3: location = QStandardPaths::MusicLocation; break;
    case 4: location = QStandardPaths::PicturesLocation; break;
    case 5: location = QStandardPaths::MoviesLocation; break;
    case 6:
    case 7: location = QStandardPaths::DocumentsLocation; break;
    default: return QString();
    }
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : QDir::toNativeSeparators(path) + QDir::separator();
}

QString ConcatPaths(const QStringList &parts)
{
    QString out;
    for (const QString &part : parts) {
        if (!out.isEmpty() && !isPathDelimiter(out.back()))
            out += u'\\';
        out += chompPathDelimiters(part);
    }
    return out;
}

QString SafeFileName(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (QStringLiteral("\"'*/:<>?\\|").contains(c))
            c = u'_';
    }
    return out;
}

void ShrinkPictureToSize(TStream &stream, qint64 limit)
{
    qint64 size = stream.Size();
    while (size > limit) {
        QByteArray bytes(size, Qt::Uninitialized);
        stream.SetPosition(0);
        stream.ReadBuffer(bytes.data(), size);
        QImage image;
        if (!image.loadFromData(bytes, "JPG"))
            throw EReadError(QStringLiteral("ShrinkPictureToSize: данные не являются изображением JPEG"));
        const float f = std::sqrt(float(limit) / float(size));
        const int w = int(std::floor(image.width() * f));
        const int h = int(std::floor(image.height() * f));
        // Nothing left to shrink: stop instead of looping for ever.
        if (w < 1 || h < 1)
            return;
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPG", 75);
        if (out.isEmpty() || out.size() >= size)
            return;
        stream.SetSize(0);
        stream.SetPosition(0);
        stream.WriteBuffer(out.constData(), out.size());
        size = stream.Size();
    }
}

void ScaleImage(int width, int height, QImage &picture)
{
    // Callers fit the size themselves and keep the picture as it is.
    Q_UNUSED(width)
    Q_UNUSED(height)
    Q_UNUSED(picture)
}

void RotateBitmap24(const QImage &source, QImage &destination, int quarterTurns)
{
    if (!is24Bit(source) || !is24Bit(destination))
        return;
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const int sw = source.width();
    const int sh = source.height();
    const bool sameSize = destination.width() == sw && destination.height() == sh;
    const bool swapped = destination.width() == sh && destination.height() == sw;
    if ((turns % 2 == 0 && !sameSize) || (turns % 2 == 1 && !swapped))
        return;
    for (int y = 0; y < sh; ++y) {
        const uchar *from = source.constScanLine(y);
        for (int x = 0; x < sw; ++x) {
            int dx, dy;
            switch (turns) {
            case 0: dx = x; dy = y; break;
            case 1: dx = sh - 1 - y; dy = x; break;
            case 2: dx = sw - 1 - x; dy = sh - 1 - y; break;
            default: dx = y; dy = sw - 1 - x; break;
            }
            std::memcpy(destination.scanLine(dy) + 3 * dx, from + 3 * x, 3);
        }
    }
}

qint32 ContrastColor(qint32 color)
{
    const qint32 rgb = xp::colorToRgb(color);
    const auto channel = [](int v) { return v <= 128 ? 255 : 0; };
    return channel(rgb & 0xFF) + channel((rgb >> 8) & 0xFF) * 256 + channel((rgb >> 16) & 0xFF) * 65536;
}

bool RegExMatchGroups(const QString &expression, const QString &text, QStringList &groups)
{
    groups.clear();
    const QRegularExpressionMatch m = compileRegExpr(expression).match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        groups.append(m.captured(i));
    return true;
}

QString NewGuidText(bool withDashes)
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return QString::fromLatin1(id.toByteArray(withDashes ? QUuid::WithoutBraces : QUuid::Id128)).toUpper();
}

QString RandomLetters(int length)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(52)]);
    return out;
}
