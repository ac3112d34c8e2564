/*
 * Converts enumeration values to attribute text and back through small tables of value and name
 * pairs, one table serving both directions. The array size is deduced, so a table needs no end
 * mark.
 */
#pragma once

#include "ReportError.h"
#include "ReportObjects.h"

#include <QString>

#include <cstddef>

// Enumerations as names in the template text; shared by the object kinds.
namespace xp::report {

template <typename E>
struct ObjectsEnumName
{
    E value;
    const char *name;
};

// The first matching entry wins; a value missing from the table gives a null string.
template <typename E, size_t N>
QString objectsEnumText(const ObjectsEnumName<E> (&table)[N], E value)
{
    for (const auto &entry : table)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return QString();
}

// A value equal to the default is left out unless the list asks for defaults.
template <typename E, size_t N>
void putObjectsEnum(AttributeList &out, const QString &name, const ObjectsEnumName<E> (&table)[N], E value, E def)
{
    if (value != def || out.withDefaults)
        out.put(name, objectsEnumText(table, value));
}

// A missing attribute leaves the value untouched, so the caller sets the default first. Names must
// match in letter case; an unknown one throws.
template <typename E, size_t N>
void takeObjectsEnum(AttributeList &in, const QString &name, const ObjectsEnumName<E> (&table)[N], E &value)
{
    QString text;
    if (!in.take(name, text))
        return;
    for (const auto &entry : table) {
        if (text == QLatin1String(entry.name)) {
            value = entry.value;
            return;
        }
    }
    throw EReportXmlError(QStringLiteral("Неизвестное значение атрибута %1: \"%2\"").arg(name, text));
}

// Fonts and frames as the template writes them, for objects and styles alike.
QString frameSidesText(const FrameSpec &f);
void putFont(AttributeList &out, const FontSpec &font);
void takeFont(AttributeList &in, FontSpec &font);
void putFrame(AttributeList &out, const FrameSpec &frame);
void takeFrame(AttributeList &in, FrameSpec &frame);

} // namespace xp::report
