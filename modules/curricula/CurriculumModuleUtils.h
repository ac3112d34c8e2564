#pragma once

// The theme tree of one term of a programme: the themes of its details with
// their ancestors, numbered depth-first and written as the inserts of the
// module report's tmp_themes and tmp_hours.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TThemeTree
{
public:
    // One path entry: the theme's title and its oid.
    using TPathEntry = std::pair<QString, qint32>;

    // Level 0 without a parent, else one below it; the parent takes the node.
    TThemeTree(qint32 Oid, const QString &Title, TThemeTree *Parent = nullptr);
    ~TThemeTree();
    TThemeTree(const TThemeTree &) = delete;
    TThemeTree &operator=(const TThemeTree &) = delete;

    qint32 Oid = 0;
    qint32 Id = 0;
    QString Title;
    qint32 Level = 0;
    qint32 SortNum = 0;
    std::vector<std::unique_ptr<TThemeTree>> Children;
    TThemeTree *Parent = nullptr;

    // Path runs from the leaf (index 0) up to the topmost ancestor; existing
    // children are reused until one entry is missing. Returns the leaf node.
    TThemeTree *AddPath(const std::vector<TPathEntry> &Path);
    // Pre-order numbering from Counter.
    void Number(qint32 &Counter);
    // One tmp_themes insert per node below the root, and with RollupExtra
    // the roll-up of each node's children into tmp_hours after its subtree.
    void WriteSQL(qint32 Mode, qint32 Cid, qint32 Tlid, const QString &RollupExtra, QStringList &Sql) const;
};
