/*
 * Keeps the registered back-end classes and picks one by file extension. Registration order
 * decides between classes that accept the same extension, and the file filter lists just the
 * formats that a registered class accepts.
 */
#include "office_auto.h"

#include "Format.h"

#include <QVariantList>

QString TTableApplication::ColumnLetters(int n)
{
    // Bijective base 26; numbers past 702 are outside the two-letter range
    // callers use, but still give the right letters.
    QString s;
    // The 1 is subtracted because the letters have no zero digit. For 28, 27 % 26 gives "B", then
    // 27 / 26 leaves 1, which puts "A" in front: "AB". Zero and negative numbers give an empty
    // string.
    for (int c = n; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

void TAppSelector::RegisterApplication(const TTableApplicationClass &cls)
{
    m_classes.push_back(cls);
}

bool TAppSelector::CanHandle(const QString &extension, int purpose) const
{
    for (const TTableApplicationClass &c : m_classes)
        if (c.SupportsFile(extension, purpose))
            return true;
    return false;
}

// The caller owns the new object, on which Start has not yet been called.
std::unique_ptr<TTableApplication> TAppSelector::CreateApplication(QObject *owner, const QString &extension,
                                                                   int purpose) const
{
    for (const TTableApplicationClass &c : m_classes)
        if (c.SupportsFile(extension, purpose))
            return c.Create(owner);
    return nullptr;
}

void TAppSelector::GetFileFilter(QString &filter, int purpose) const
{
    static const struct
    {
        const char *name;
        const char *extension;
    } known[] = {
        {"Таблица Microsoft Excel 2007", ".xlsx"},
        {"Таблица Microsoft Excel 97-2003", ".xls"},
        {"Электронная таблица ODF", ".ods"},
        {"Файл с разделителями (табуляция) CSV", ".csv"},
    };
    filter.clear();
    for (const auto &f : known) {
        const QString ext = QString::fromUtf8(f.extension);
        if (CanHandle(ext, purpose))
            filter += xp::format(QStringLiteral("%0:s (*%1:s)|*%1:s|"), {QString::fromUtf8(f.name), ext});
    }
}

TAppSelector &AppSelector()
{
    // Being local to the function, the selector exists before its first registration, even one
    // made during static initialisation.
    static TAppSelector selector;
    return selector;
}
