/*
 * Builds a theme tree from leaf-to-top paths and turns it into SQL text. Paths are merged first,
 * then the tree is numbered, and only then written, because the inserts carry the numbers. The
 * root is just a holder: it takes a number but gets no row.
 */
#include "CurriculumModuleUtils.h"

#include "Format.h"
#include "xpUtilUnit.h"

TThemeTree::TThemeTree(qint32 AOid, const QString &ATitle, TThemeTree *AParent)
    : Oid(AOid), Title(ATitle), Parent(AParent)
{
    if (Parent) {
        Level = Parent->Level + 1;
        // The parent's unique_ptr now owns this node, so a node given a parent must come from new
        // and must not be deleted elsewhere.
        Parent->Children.emplace_back(this);
    }
}

TThemeTree::~TThemeTree() = default;

TThemeTree *TThemeTree::AddPath(const std::vector<TPathEntry> &Path)
{
    TThemeTree *node = this;
    bool searching = true;
    // Walks from the top down: for oids {7, 5, 2} it looks for 2, then 5 below it, then 7. An
    // empty path returns this node.
    for (auto it = Path.rbegin(); it != Path.rend(); ++it) {
        if (searching) {
            TThemeTree *found = nullptr;
            for (const auto &child : node->Children)
                if (child->Oid == it->second) {
                    found = child.get();
                    break;
                }
            if (found) {
                node = found;
                continue;
            }
            // A node just created has no children, so the rest of the path can only be new.
            searching = false;
        }
        // The new node hands itself to its parent.
        node = new TThemeTree(it->second, it->first, node);
    }
    return node;
}

void TThemeTree::Number(qint32 &Counter)
{
    SortNum = Counter++;
    for (const auto &child : Children)
        child->Number(Counter);
}

void TThemeTree::WriteSQL(qint32 Mode, qint32 Cid, qint32 Tlid, const QString &RollupExtra, QStringList &Sql) const
{
    if (Parent)
        Sql << xp::format(QStringLiteral("insert into tmp_themes(mode,cid, tlid,id,oid,top,title,level,sortnum) "
                                         "values (%d,%d,%d,%d,%d,%d,%s,%d,%d); "),
                          {Mode, Cid, Tlid, Id, Oid, Parent->Oid, SqlStringLiteral(Title), Level, SortNum});
    // Children go first because the roll-up below sums their tmp_hours rows, which must already
    // include their own roll-ups. A leaf has no child rows, so its grouped select adds nothing.
    for (const auto &child : Children)
        child->WriteSQL(Mode, Cid, Tlid, RollupExtra, Sql);
    if (Parent && !RollupExtra.isEmpty())
        Sql << xp::format(
            QStringLiteral("insert into tmp_hours  \r\nselect t.mode, t.cid, t.tlid, t.top as oid, null as  "
                           "id_curriculum_course_details, sum(h.total) as total \r\n%4:s from tmp_themes t \r\n join "
                           "tmp_hours h on h.mode=t.mode and h.cid=t.cid and h.tlid=t.tlid and h.oid=t.oid \r\nwhere "
                           "t.mode=%0:d and t.cid=%1:d and t.tlid=%2:d  and t.top=%3:d group by t.mode, t.cid, "
                           "t.tlid, t.top; "),
            {Mode, Cid, Tlid, Oid, RollupExtra});
}
