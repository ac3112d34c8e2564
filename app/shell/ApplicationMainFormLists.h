#pragma once

#include <QString>
#include <QStringList>

namespace xp {

// A reference book or journal the main window opens as a generic list: its
// table, key field, caption, list query and access, how it is shown.
struct TReferenceList
{
    // The menu items that open it (several share one handler, told apart by Tag).
    QStringList Items;
    QString TableName;
    QString KeyField;
    QString Caption;
    // The caption is the menu item's.
    bool CaptionFromItem = false;
    QString AccessGroup;
    QString AccessSection;
    // Access sections by the item's Tag (0, 1, ...), instead of AccessSection.
    QStringList SectionsByTag;
    QString ParamText;
    // The connection is checked before anything is made.
    bool CheckConnection = true;
    // 'W' shown and waited for, 'M' shown modally.
    QChar Mode = u'W';
    // Rows load through the auto-refresh flag instead of a refresh after showing.
    bool AutoRefresh = false;
    // The query as a template: "%0:d" the user's mid, "%0:s" the user's login
    // as a literal, "%d" the item's Tag.
    QString Query;
    // The form's Tag is the item's.
    bool TagFromItem = false;
    bool HideCopy = false;
    // Opens only for the developer login.
    bool DeveloperOnly = false;
};

// Every generic list of the main window.
const QList<TReferenceList> &referenceLists();
// The list an item opens; nullptr when the item opens none.
const TReferenceList *findReferenceList(const QString &Item);
// The list's query for the current user and the item's Tag.
QString referenceListSql(const TReferenceList &List, qint32 Mid, const QString &Login, int Tag,
                         const QString &DeveloperLogin);
// The access section for the item's Tag.
QString referenceListSection(const TReferenceList &List, int Tag);

} // namespace xp
