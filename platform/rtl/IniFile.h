#pragma once

#include <QString>
#include <QStringList>

class TStringList;

// An ini file read and written the way the class library's TIniFile does it:
// section and key names are looked up ignoring case, values are kept as they
// stand (no lists, no escapes, no quote stripping; blanks around "=" are
// dropped), a value that is no integer reads as the default, and writing
// keeps every other line of the file (other sections, comments, blank lines).
// The file is read once on construction (UTF-8, a BOM and CR LF accepted) and
// written back after every change, keeping its BOM and line breaks.
class TIniFile
{
public:
    // A missing or unreadable file starts empty; it is created by the first write.
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Decimal, "$"/"0x" hex as the class library reads integers; else the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // "0" is false, any other integer true; no integer gives the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;

    // Raise EInOutError when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // The key names of a section, in file order.
    void ReadSection(const QString &section, TStringList &strings) const;
    void ReadSections(TStringList &strings) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Writes the lines as they are now.
    void UpdateFile();

private:
    struct Line
    {
        QString text;    // the line as read or written
        QString section; // for a section header: its name
        QString key;     // for a key line: its name
        bool isSection = false;
        bool isKey = false;
    };

    static Line parseLine(const QString &text);
    int findSection(const QString &section) const;
    // The end of the section that starts at header (the next header or the end).
    int sectionEnd(int header) const;
    int findKey(const QString &section, const QString &ident) const;

    QString m_fileName;
    QList<Line> m_lines;
    QString m_lineBreak;
    bool m_bom = false;
};
