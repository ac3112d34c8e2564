#pragma once

// The announcements a user (%0:d) has not read, as the main window's notice
// counts them, its link lists them and the announcements list counts them
// to leave its unread mode: one condition for the three, so that what the
// notice counts is what the list shows. Another author's sent announcement:
// an addressed one whose recipient row is sent and unread, a public one in
// its publication period that the user has not opened yet.

#include <QString>

namespace xp::announcements {

inline const QString &UnreadCondition()
{
    static const QString text = QStringLiteral(
        "FROM posts3 p \r\n"
        "LEFT JOIN announcement_recipients ar ON ar.announcement = p.postid AND ar.mid = %0:d \r\n"
        "WHERE COALESCE(p.cid, 0) >= -1 AND p.mid <> %0:d AND p.sended > 0 AND \r\n"
        "  CASE p.announcment_type \r\n"
        "    WHEN 0 THEN \r\n"
        "      ar.mid = %0:d AND ar.sended > 0 AND ar.readed = 0 \r\n"
        "    ELSE \r\n"
        "      p.public_date_from IS NOT NULL AND p.public_date_to IS NOT NULL \r\n"
        "      AND NOW()::DATE BETWEEN p.public_date_from AND p.public_date_to \r\n"
        "      AND ar.arid IS NULL \r\n"
        "  END; ");
    return text;
}

// Their number.
inline const QString &CountUnread()
{
    static const QString text = QStringLiteral("SELECT COUNT(DISTINCT p.postid) \r\n") + UnreadCondition();
    return text;
}

// Their keys, newest first, joined by ","; the earliest posting date; their number.
inline const QString &ListUnread()
{
    static const QString text = QStringLiteral("SELECT \r\n"
                                               "  array_to_string(array_agg(p.postid ORDER BY p.posted DESC), ',') AS ids, \r\n"
                                               "  MIN(p.posted) AS min_date, \r\n"
                                               "  COUNT(p.postid) AS cnt \r\n")
                                + UnreadCondition();
    return text;
}

} // namespace xp::announcements
