#pragma once

// A thematic plan or a work programme as a tree of themes, terms and lesson
// types with hours, and the rules that pair a source plan with a target
// programme item by item. The clone dialog loads and shows the models.

#include "VirtualStringTree.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TRPD;
class TTPNodeInfo;

// The record of every node of the plan tree.
struct TTPNodeData
{
    // 0 programme (root), 1 term, 2 theme, 3 lesson type
    quint8 Kind = 0;
    qint32 Id = 0;
    QString Name;
    qint32 Hours = 0;
    qint32 TargetId = 0;
    QString TargetName;
    // the hours that will be copied
    qint32 TargetHours = 0;
    TTPNodeInfo *Source = nullptr;
    TTPNodeInfo *Target = nullptr;
};

// Unused children by name, each with the child itself.
using TTPItemList = QList<std::pair<QString, TTPNodeInfo *>>;

class TTPNodeInfo
{
public:
    TTPNodeInfo(TRPD *Root, qint32 Id, const QString &Name);
    virtual ~TTPNodeInfo();
    TTPNodeInfo(const TTPNodeInfo &) = delete;
    TTPNodeInfo &operator=(const TTPNodeInfo &) = delete;

    PVirtualNode Node = nullptr;
    bool Used = false;
    qint32 Id = 0;
    QString Name;
    // A lesson type's hours; a container's sum once shown, or on a target
    // the hours that will be copied into it.
    qint32 Hours = 0;
    TRPD *Root = nullptr;

    virtual int UnusedCount() const { return 0; }
    virtual void FillList(TTPItemList &Items) const { Items.clear(); }
    virtual void ResetUsed() { Used = false; }
    // Shows the item under Node; returns its hours.
    virtual qint32 AddToTree(TVirtualStringTree *Tree, PVirtualNode Node);

    int Count() const { return int(m_items.size()); }
    TTPNodeInfo *Item(int index) const { return m_items.at(size_t(index)).get(); }
    // Frees the children and zeroes the hours.
    void Clear();

protected:
    void fillNodeRecord(TVirtualStringTree *Tree, PVirtualNode ANode, quint8 Kind);
    TTPNodeInfo *append(std::unique_ptr<TTPNodeInfo> item);
    int unusedChildren() const;

    std::vector<std::unique_ptr<TTPNodeInfo>> m_items;
};

class TLessonTypeInfo : public TTPNodeInfo
{
public:
    using TTPNodeInfo::TTPNodeInfo;
    qint32 AddToTree(TVirtualStringTree *Tree, PVirtualNode Node) override;
};

class TSemesterInfo : public TTPNodeInfo
{
public:
    TSemesterInfo(TRPD *Root, qint32 Id, const QString &Name, qint32 Order);

    qint32 Order = 0;

    void ResetUsed() override;
    qint32 AddToTree(TVirtualStringTree *Tree, PVirtualNode Node) override;
    TLessonTypeInfo *LessonType(int index) const { return static_cast<TLessonTypeInfo *>(Item(index)); }
    TLessonTypeInfo *AddLessonType(qint32 Id, const QString &Name, qint32 Hours);
    // Every lesson type here has one of the same id in Other with at least
    // as many hours (the last of that id in Other counts).
    bool CoveredBy(const TSemesterInfo *Other) const;
    bool MatchLessonTypes(TVirtualStringTree *Tree, TSemesterInfo *Target);
};

class TTemaData : public TTPNodeInfo
{
public:
    using TTPNodeInfo::TTPNodeInfo;

    int UnusedCount() const override { return unusedChildren(); }
    void FillList(TTPItemList &Items) const override;
    void ResetUsed() override;
    qint32 AddToTree(TVirtualStringTree *Tree, PVirtualNode Node) override;
    TSemesterInfo *Semester(int index) const { return static_cast<TSemesterInfo *>(Item(index)); }
    TSemesterInfo *AddSemester(qint32 Id, const QString &Name, qint32 Order);
    bool MatchSemester(TVirtualStringTree *Tree, TSemesterInfo *SourceTerm, TSemesterInfo *TargetTerm);
    bool MatchSemesters(TVirtualStringTree *Tree, TTemaData *Target);
};

class TRPD : public TTPNodeInfo
{
public:
    TRPD(qint32 Id, const QString &Name);
    ~TRPD() override;

    // The tree that shows this model; not owned (and may go first).
    QPointer<TVirtualStringTree> Tree;

    int UnusedCount() const override { return unusedChildren(); }
    void FillList(TTPItemList &Items) const override;
    void ResetUsed() override;
    TTemaData *Tema(int index) const { return static_cast<TTemaData *>(Item(index)); }
    TTemaData *AddTema(qint32 Id, const QString &Name);
    void ShowInTree(TVirtualStringTree *Tree);
    bool MatchThemes(TVirtualStringTree *Tree, TRPD *Target, bool ById);
};

// Theme names compare with the Latin letters a to z folded, nothing else.
bool SameThemeName(const QString &a, const QString &b);
