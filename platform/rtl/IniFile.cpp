/*
 * Keeps an ini file as a list of its lines, each tagged as section header, key or plain text.
 * Lookups scan that list, first for the section header and then for a key up to the next header,
 * and values are cut out of the line text on demand. Changes edit the list and then rewrite the
 * whole file from it, which is how unrelated lines survive. The list changes before the write, so
 * it keeps the change even if writing raises.
 */
#include "IniFile.h"

#include "Exception.h"
#include "StringList.h"
#include "TextUtils.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
#ifdef Q_OS_WIN
    m_lineBreak = QStringLiteral("\r\n");
#else
    m_lineBreak = QStringLiteral("\n");
#endif
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    const QString text = QString::fromUtf8(bytes);
    const qsizetype crlf = text.indexOf(QLatin1String("\r\n"));
    const qsizetype lf = text.indexOf(u'\n');
    // The first line feed decides: for "a\r\nb", crlf is 1 and lf is 2, so CR LF is kept. A text
    // with no line feed leaves the platform's default.
    if (crlf >= 0 && crlf + 1 == lf)
        m_lineBreak = QStringLiteral("\r\n");
    else if (lf >= 0)
        m_lineBreak = QStringLiteral("\n");

    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        m_lines.append(parseLine(text.mid(start, end - start)));
        // CR LF counts as one break; otherwise each such line would be followed by an empty one. A
        // lone CR also ends a line.
        if (end < n && text.at(end) == u'\r' && end + 1 < n && text.at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
}

TIniFile::~TIniFile() = default;

TIniFile::Line TIniFile::parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = xp::trim(text);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return line;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        // A header without its closing bracket is neither section nor key, so the keys below it
        // still belong to the section before.
        if (close > 0) {
            line.isSection = true;
            line.section = xp::trim(t.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype eq = t.indexOf(u'=');
    // A line that starts with "=" has no name and stays plain text; in "a=b=c" the first sign
    // splits, so the key is a.
    if (eq > 0) {
        line.isKey = true;
        line.key = xp::trim(t.left(eq));
    }
    return line;
}

int TIniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).isSection && sameName(m_lines.at(i).section, section))
            return i;
    return -1;
}

int TIniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !m_lines.at(i).isSection)
        ++i;
    return i;
}

// The first match wins, and only the first section of that name is searched. Keys above the first
// header belong to no section and are never found.
int TIniFile::findKey(const QString &section, const QString &ident) const
{
    const int header = findSection(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines.at(i).isKey && sameName(m_lines.at(i).key, ident))
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const int i = findKey(section, ident);
    if (i < 0)
        return defaultValue;
    const QString &text = m_lines.at(i).text;
    // A key with nothing after "=" gives an empty string, not the default.
    return xp::trim(text.mid(text.indexOf(u'=') + 1));
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // A missing key comes back empty and so takes the same way to the default as text that is no
    // integer.
    return xp::strToIntDef(xp::trim(ReadString(section, ident, QString())), defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Line line;
    line.isKey = true;
    line.key = xp::trim(ident);
    line.text = line.key + u'=' + value;

    const int existing = findKey(section, ident);
    if (existing >= 0) {
        // The key keeps the spelling it has in the file.
        line.key = m_lines.at(existing).key;
        line.text = line.key + u'=' + value;
        m_lines[existing] = line;
    } else {
        int header = findSection(section);
        if (header < 0) {
            Line head;
            head.isSection = true;
            head.section = section;
            head.text = u'[' + section + u']';
            m_lines.append(head);
            header = int(m_lines.size()) - 1;
        }
        // After the section's last key, so that trailing blank lines and
        // comments stay between the sections.
        int at = header + 1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (m_lines.at(i).isKey)
                at = i + 1;
        // With the lines "[A]", "x=1", "", "[B]" a new key in A gets at = 2, before the blank
        // line. A section without keys takes it right below its header.
        m_lines.insert(at, line);
    }
    UpdateFile();
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return findKey(section, ident) >= 0;
}

void TIniFile::ReadSection(const QString &section, TStringList &strings) const
{
    strings.Clear();
    const int header = findSection(section);
    if (header < 0)
        return;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines.at(i).isKey)
            strings.Add(m_lines.at(i).key);
}

void TIniFile::ReadSections(TStringList &strings) const
{
    strings.Clear();
    for (const Line &line : m_lines)
        if (line.isSection)
            strings.Add(line.section);
}

void TIniFile::EraseSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    // Takes the header and everything up to the next one, comments and blank lines included; a
    // later section of the same name stays.
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    UpdateFile();
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    const int i = findKey(section, ident);
    if (i < 0)
        return;
    // A second line with the same key, if there is one, becomes the visible one.
    m_lines.removeAt(i);
    UpdateFile();
}

void TIniFile::UpdateFile()
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.text;
        text += m_lineBreak;
    }
    QByteArray bytes = text.toUtf8();
    if (m_bom)
        bytes.prepend("\xEF\xBB\xBF");
    // The old file stays whole when the write fails half-way.
    QSaveFile file(m_fileName);
    // The order matters: commit() replaces the old file only after every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(m_fileName, file.errorString()));
}
