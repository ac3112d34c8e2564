/*
 * Shows a plan as a tree of themes, terms and lesson types and pairs it with a target programme to
 * find the hours that can be copied. ShowInTree has to come first: it gives the source items their
 * nodes, and matching writes its results into those nodes' records. Matching goes down from themes
 * to terms to lesson types, and the hours that fit are summed back up, replacing the Hours of the
 * target's themes and terms. Used marks target items already taken and stays set until ResetUsed,
 * so clear it before matching the same target again.
 */
#include "tematreeunit.h"

#include <algorithm>

namespace {

TTPNodeData *tpRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TTPNodeData>(node);
}

void tpCheck(TVirtualStringTree *tree, PVirtualNode node)
{
    tree->SetCheckType(node, TCheckType::ctCheckBox);
    tree->SetCheckState(node, TCheckState::csCheckedNormal);
}

} // namespace

// Folds A to Z by adding 32, so 'A' (65) meets 'a' (97). Other letters must agree in case: a
// Cyrillic capital and its small letter make two names differ. Two empty names are equal.
bool SameThemeName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// --- base

TTPNodeInfo::TTPNodeInfo(TRPD *ARoot, qint32 AId, const QString &AName) : Id(AId), Name(AName), Root(ARoot)
{
}

// The record may have been refilled for another item since, so Source is cleared only if it still
// names this one.
TTPNodeInfo::~TTPNodeInfo()
{
    m_items.clear();
    // The node outlives the item: it must not point to it any more.
    if (Node && Root && Root->Tree)
        if (TTPNodeData *d = tpRec(Node); d && d->Source == this)
            d->Source = nullptr;
}

void TTPNodeInfo::Clear()
{
    m_items.clear();
    Hours = 0;
}

// m_items owns the item. The returned pointer is borrowed: it survives growth of the vector, which
// moves just the unique_ptrs, and ends with Clear or the parent.
TTPNodeInfo *TTPNodeInfo::append(std::unique_ptr<TTPNodeInfo> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

int TTPNodeInfo::unusedChildren() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto &i) { return !i->Used; }));
}

// Links item and node both ways and replaces the whole record, so results of an earlier match
// vanish. A container's Hours is not yet summed here; its AddToTree corrects the record after
// adding the children.
void TTPNodeInfo::fillNodeRecord(TVirtualStringTree *Tree, PVirtualNode ANode, quint8 Kind)
{
    Node = ANode;
    TTPNodeData *d = tpRec(ANode);
    *d = TTPNodeData{};
    d->Kind = Kind;
    d->Id = Id;
    d->Name = Name;
    d->Hours = Hours;
    d->Source = this;
    Tree->InvalidateNode(ANode);
}

qint32 TTPNodeInfo::AddToTree(TVirtualStringTree *, PVirtualNode)
{
    return Hours;
}

// --- lesson type

qint32 TLessonTypeInfo::AddToTree(TVirtualStringTree *Tree, PVirtualNode ANode)
{
    fillNodeRecord(Tree, ANode, 3);
    return Hours;
}

// --- term

TSemesterInfo::TSemesterInfo(TRPD *ARoot, qint32 AId, const QString &AName, qint32 AOrder)
    : TTPNodeInfo(ARoot, AId, AName), Order(AOrder)
{
}

void TSemesterInfo::ResetUsed()
{
    Used = false;
    for (const auto &i : m_items)
        i->ResetUsed();
}

// Lesson types of 4 and 6 hours give the term 10. The sum is assigned, not added, so showing the
// term again cannot double it.
qint32 TSemesterInfo::AddToTree(TVirtualStringTree *Tree, PVirtualNode ANode)
{
    fillNodeRecord(Tree, ANode, 1);
    qint32 sum = 0;
    for (const auto &i : m_items)
        sum += i->AddToTree(Tree, Tree->AddChild(ANode));
    Hours = sum;
    tpRec(ANode)->Hours = sum;
    return sum;
}

TLessonTypeInfo *TSemesterInfo::AddLessonType(qint32 AId, const QString &AName, qint32 AHours)
{
    auto *t = static_cast<TLessonTypeInfo *>(append(std::make_unique<TLessonTypeInfo>(Root, AId, AName)));
    t->Hours = AHours;
    return t;
}

// A term without lesson types is covered by any other, as nothing can fail the test.
bool TSemesterInfo::CoveredBy(const TSemesterInfo *Other) const
{
    for (const auto &mine : m_items) {
        const TTPNodeInfo *found = nullptr;
        for (int j = Other->Count() - 1; j >= 0; --j)
            if (Other->Item(j)->Id == mine->Id) {
                found = Other->Item(j);
                break;
            }
        if (!found || found->Hours < mine->Hours)
            return false;
    }
    return true;
}

// The lesson types must already have nodes. One that fits whole is enough for true; types without
// a counterpart keep 0 target hours.
bool TSemesterInfo::MatchLessonTypes(TVirtualStringTree *Tree, TSemesterInfo *Target)
{
    bool result = false;
    Target->Hours = 0;
    for (const auto &l : m_items) {
        TTPNodeData *d = tpRec(l->Node);
        d->TargetHours = 0;
        TTPNodeInfo *t = nullptr;
        for (int j = 0; j < Target->Count() && !t; ++j)
            if (Target->Item(j)->Id == l->Id)
                t = Target->Item(j);
        if (!t)
            continue;
        d->Target = t;
        d->TargetName = t->Name;
        d->TargetId = t->Id;
        t->Used = true;
        Tree->InvalidateNode(l->Node);
        // With 4 source hours against 6, the node gets 4 and a ticked box, and the target term
        // grows by 4. With 8 against 6, the node shows 6 but loses its box and adds nothing to the
        // term.
        if (l->Hours <= t->Hours) {
            result = true;
            d->TargetHours = l->Hours;
            tpCheck(Tree, l->Node);
            Target->Hours += l->Hours;
        } else {
            d->TargetHours = t->Hours;
            Tree->SetCheckType(l->Node, TCheckType::ctNone);
        }
    }
    return result;
}

// --- theme

void TTemaData::FillList(TTPItemList &Items) const
{
    for (const auto &i : m_items)
        if (!i->Used)
            Items.append({i->Name, i.get()});
}

void TTemaData::ResetUsed()
{
    Used = false;
    for (const auto &i : m_items)
        i->ResetUsed();
}

qint32 TTemaData::AddToTree(TVirtualStringTree *Tree, PVirtualNode ANode)
{
    fillNodeRecord(Tree, ANode, 2);
    qint32 sum = 0;
    for (const auto &i : m_items)
        sum += i->AddToTree(Tree, Tree->AddChild(ANode));
    Hours = sum;
    tpRec(ANode)->Hours = sum;
    return sum;
}

TSemesterInfo *TTemaData::AddSemester(qint32 AId, const QString &AName, qint32 AOrder)
{
    return static_cast<TSemesterInfo *>(append(std::make_unique<TSemesterInfo>(Root, AId, AName, AOrder)));
}

// The target term is taken and named in the record even when no lesson type fits; the node then
// gets no tick and 0 target hours.
bool TTemaData::MatchSemester(TVirtualStringTree *Tree, TSemesterInfo *S, TSemesterInfo *T)
{
    TTPNodeData *d = tpRec(S->Node);
    d->Target = T;
    d->TargetId = T->Id;
    d->TargetName = T->Name;
    T->Used = true;
    const bool result = S->MatchLessonTypes(Tree, T);
    if (result) {
        tpCheck(Tree, S->Node);
        Tree->SetExpanded(S->Node, true);
    }
    // Must follow MatchLessonTypes, which has just replaced T's hours with the sum that fits.
    d->TargetHours = T->Hours;
    Tree->InvalidateNode(S->Node);
    return result;
}

// Pairs terms from the strongest evidence to the weakest: same id, same Order, unique coverage,
// last one left. m[i] holds the target term chosen for source term i, and Used keeps a target term
// from being given out twice.
bool TTemaData::MatchSemesters(TVirtualStringTree *Tree, TTemaData *Target)
{
    bool result = false;
    Target->Hours = 0;
    Target->Used = true;
    const int n = Count();
    std::vector<TSemesterInfo *> m(size_t(n), nullptr);
    auto unusedTarget = [Target](auto pred) -> TSemesterInfo * {
        for (int j = 0; j < Target->Count(); ++j)
            if (!Target->Semester(j)->Used && pred(Target->Semester(j)))
                return Target->Semester(j);
        return nullptr;
    };
    for (int i = 0; i < n; ++i)
        if (TSemesterInfo *t = unusedTarget([s = Semester(i)](TSemesterInfo *t) { return t->Id == s->Id; })) {
            m[size_t(i)] = t;
            t->Used = true;
        }
    for (int i = 0; i < n; ++i)
        if (!m[size_t(i)])
            if (TSemesterInfo *t = unusedTarget([s = Semester(i)](TSemesterInfo *t) { return t->Order == s->Order; })) {
                m[size_t(i)] = t;
                t->Used = true;
            }
    // A target term covering exactly one unpaired source term that is
    // covered by no other target term takes it.
    for (bool paired = true; paired;) {
        // Every further round requires a new pair, and each pair uses up a source term, so the
        // loop ends.
        paired = false;
        for (int i = 0; i < n; ++i) {
            if (m[size_t(i)])
                continue;
            TSemesterInfo *only = nullptr;
            int covers = 0;
            for (int j = 0; j < Target->Count(); ++j)
                if (!Target->Semester(j)->Used && Semester(i)->CoveredBy(Target->Semester(j))) {
                    ++covers;
                    only = Target->Semester(j);
                }
            if (covers != 1)
                continue;
            // Uniqueness is tested from the other side too: if this target term also covers a
            // second unpaired source term, the choice is ambiguous and neither gets it here.
            int covered = 0;
            for (int k = 0; k < n; ++k)
                if (!m[size_t(k)] && Semester(k)->CoveredBy(only))
                    ++covered;
            if (covered != 1)
                continue;
            m[size_t(i)] = only;
            only->Used = true;
            paired = true;
        }
    }
    // One term left on each side is paired whatever its id, order or hours; MatchLessonTypes still
    // decides what can be copied.
    if (std::count(m.begin(), m.end(), nullptr) == 1 && Target->UnusedCount() == 1) {
        const auto i = size_t(std::find(m.begin(), m.end(), nullptr) - m.begin());
        m[i] = unusedTarget([](TSemesterInfo *) { return true; });
        m[i]->Used = true;
    }
    // Nodes are written only once all pairs are settled. Pairs in which nothing fits add no hours.
    for (int i = 0; i < n; ++i)
        if (m[size_t(i)] && MatchSemester(Tree, Semester(i), m[size_t(i)])) {
            result = true;
            Target->Hours += m[size_t(i)]->Hours;
        }
    if (result)
        Tree->SetExpanded(Node, true);
    return result;
}

// --- programme

TRPD::TRPD(qint32 AId, const QString &AName) : TTPNodeInfo(nullptr, AId, AName)
{
}

// Tree is a member of this class, so it would be destroyed before the base class freed m_items,
// whose destructors read Root->Tree.
TRPD::~TRPD()
{
    // The children unlink their nodes while the tree is still known.
    m_items.clear();
}

void TRPD::FillList(TTPItemList &Items) const
{
    TTPItemList scratch;
    for (const auto &i : m_items)
        if (!i->Used)
            scratch.append({i->Name, i.get()});
    // Sorting a scratch list leaves entries already in Items where they are; the stable sort keeps
    // equal names in programme order.
    std::stable_sort(scratch.begin(), scratch.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    Items.append(scratch);
}

void TRPD::ResetUsed()
{
    Used = false;
    for (const auto &i : m_items)
        i->ResetUsed();
}

TTemaData *TRPD::AddTema(qint32 AId, const QString &AName)
{
    return static_cast<TTemaData *>(append(std::make_unique<TTemaData>(this, AId, AName)));
}

// Themes become direct children of the first node, the layout MatchThemes relies on.
void TRPD::ShowInTree(TVirtualStringTree *ATree)
{
    ATree->Clear();
    PVirtualNode root = ATree->AddChild(nullptr);
    Node = root;
    TTPNodeData *d = tpRec(root);
    d->Kind = 0;
    d->Id = Id;
    d->Name = Name;
    d->Source = this;
    Hours = 0;
    for (const auto &t : m_items)
        Hours += t->AddToTree(ATree, ATree->AddChild(root));
    d->Hours = Hours;
    ATree->FullCollapse();
    ATree->ScrollIntoView(root);
}

// Walks the shown nodes, not m_items, and returns false on an empty tree. The root sums all themes
// but only the hours that fit: themes of 18 and 10 hours with 12 and 0 copyable give 28 and 12.
bool TRPD::MatchThemes(TVirtualStringTree *ATree, TRPD *Target, bool ById)
{
    PVirtualNode root = ATree->GetFirst();
    if (!root)
        return false;
    TTPNodeData *r = tpRec(root);
    r->TargetName = Target->Name;
    r->TargetId = Target->Id;
    r->Target = Target;
    r->TargetHours = 0;
    r->Hours = 0;
    bool result = false;
    for (PVirtualNode node : ATree->Children(root)) {
        TTPNodeData *d = tpRec(node);
        d->Target = nullptr;
        d->TargetHours = 0;
        r->Hours += d->Hours;
        d->TargetName.clear();
        TTemaData *found = nullptr;
        for (int j = 0; j < Target->Count() && !found; ++j) {
            TTemaData *t = Target->Tema(j);
            // By name, taken themes are passed over, so two source themes of the same name get the
            // first and second target theme of that name in turn.
            if (ById ? t->Id == d->Id : (!t->Used && SameThemeName(t->Name, d->Name)))
                found = t;
        }
        if (found) {
            d->Target = found;
            d->TargetId = found->Id;
            d->TargetName = found->Name;
            ATree->InvalidateNode(node);
            found->Used = true;
            // Source is null once the item behind the node has been destroyed; such a theme still
            // shows its counterpart but copies nothing.
            auto *source = static_cast<TTemaData *>(d->Source);
            if (source && source->MatchSemesters(ATree, found)) {
                tpCheck(ATree, node);
                // MatchSemesters has by now reduced found->Hours to what fits, so this is not the
                // target theme's own total.
                d->TargetHours = found->Hours;
                r->TargetHours += found->Hours;
                result = true;
            }
        } else {
            d->TargetHours = 0;
        }
    }
    ATree->SetExpanded(root, true);
    ATree->ScrollIntoView(root);
    return result;
}
