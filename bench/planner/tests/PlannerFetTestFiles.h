#pragma once

// The peer's timetable files as the tests write and read them, without the
// bench library's own reader.

#include "PlannerFetImport.h"

#include "Exception.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamWriter>

#include <array>
#include <map>
#include <vector>

// Written as the peer writes a timetable: one Activity with its Id, Day,
// Hour and Room per placement.
inline QByteArray peerActivitiesXml(const std::vector<PlannerFetPlacement> &Placements)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Activities_Timetable"));
    for (const PlannerFetPlacement &p : Placements) {
        w.writeStartElement(QStringLiteral("Activity"));
        w.writeTextElement(QStringLiteral("Id"), QString::number(p.Id));
        w.writeTextElement(QStringLiteral("Day"), p.Day);
        w.writeTextElement(QStringLiteral("Hour"), p.Hour);
        w.writeTextElement(QStringLiteral("Room"), p.Room);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

// A recorded file's activities by a reading of its own: id → day, hour and
// room as written; DayPattern is what a day of the file looks like.
inline std::map<int, std::array<QString, 3>> recordedActivities(const char *FileName, const QString &DayPattern)
{
    QFile file(QString::fromLatin1(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open %1").arg(QString::fromLatin1(FileName)));
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression activity(QStringLiteral("<Activity>\\s*<Id>(\\d+)</Id>\\s*<Day>(%1)</Day>\\s*"
                                                     "<Hour>(\\w+)</Hour>\\s*<Room>(\\w*)</Room>")
                                          .arg(DayPattern));
    std::map<int, std::array<QString, 3>> out;
    for (auto m = activity.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        out[one.captured(1).toInt()] = {one.captured(2), one.captured(3), one.captured(4)};
    }
    return out;
}
