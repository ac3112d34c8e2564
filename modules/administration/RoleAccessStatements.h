#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The statement texts of the rights editor, kept apart from the forms so that
// they can be read with ids and levels alone.
namespace xp::rights {

inline const QString LevelNone = QStringLiteral("Нет");
inline const QString LevelRead = QStringLiteral("Чтение");
inline const QString LevelFull = QStringLiteral("Полный");
inline const QString LevelMixed = QStringLiteral("Разный");

// What an object of the grid stands for, and so which column of the rights
// rows carries its key.
enum class ObjectKind { General, Report, SchoolYear, Organisation };

inline constexpr int ReportsSection = 21;
inline constexpr int OrganisationsSection = 207;
inline constexpr int SchoolYearsSection = 337;

// "1,2,3" from the numbers themselves.
QString idText(const QList<qint32> &Ids);

// Drops and creates the working table and fills it for the roles.
QString fillWorkTableSql(const QList<qint32> &RoleIds, bool OrgMode);

// The condition (over the working table's own columns) that picks the rows of
// one object of a section.
QString objectMatch(ObjectKind Kind, qint32 Key, bool OrgMode);

// Insert the role's row if missing, set its level, drop the placeholders.
QStringList objectStatements(ObjectKind Kind, qint32 Key, qint32 RoleId, const QString &Level, bool OrgMode);

// The two statements per role that write the working table into the rights.
QStringList saveStatements(const QList<qint32> &RoleIds, bool OrgMode);

// Raise the working rows of the roles to those recommended by the type.
QStringList applyRoleTypeStatements(const QList<qint32> &RoleIds, qint32 RoleTypeId, bool OrgMode);

// "Нет" 1, "Чтение" 2, "Полный" 3; anything else 0.
int levelRank(const QString &Level);

// The order of the object names for a search text: prefix, word start,
// anywhere, the rest by lower-case text; the positions into Names.
QList<int> searchOrder(const QStringList &Names, const QString &Search);

// The role name cut to fit: at most MaxChars characters, "..." after a cut.
QString cutName(const QString &Name, int MaxChars);

// The colour of a level text as 0x00BBGGRR, -1 for the default colour.
qint32 levelColour(const QString &Level);

} // namespace xp::rights
