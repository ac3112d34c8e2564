#pragma once

// The picker of disciplines grouped under their head disciplines, with tick
// boxes and a text search.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

class QLineEdit;
class TAdvGlowButton;

struct TMetaCourseNodeData
{
    qint32 MetaId = 0;
    // -1 for a head discipline
    qint32 Cid = -1;
    QString Code;
    QString Name;
    QString Cathedra;
};

class TSelectMetaCourseToCourseForm : public TxpForm
{
    Q_OBJECT
    Q_PROPERTY(QString CourseIds MEMBER CourseIds)
    Q_PROPERTY(bool Selected MEMBER Selected)
public:
    explicit TSelectMetaCourseToCourseForm(QObject *Owner = nullptr);

    // On entry the keys to leave out; after "Выбрать" the ticked ones.
    QString CourseIds;
    bool Selected = false;

    TVirtualStringTree *Grid = nullptr;
    QLineEdit *eFind = nullptr;
    TAdvGlowButton *SelectButton1 = nullptr;
    TAdvGlowButton *SelectButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    void LoadTree();
    // The ticked disciplines joined by ",".
    QString CollectChoice() const;

    void FormCreate() override;
    void FormShow() override;
    void SelectButtonClick();
    void CloseButtonClick();
    void SelectButton1Click();
    void GridInitNode(TVirtualStringTree *Sender, PVirtualNode Node);
    void GridGetText(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column, QString &CellText);
    void GridMeasureItem(TVirtualStringTree *Sender, QPainter *TargetCanvas, PVirtualNode Node, int &NodeHeight);
    void GridChecked(TVirtualStringTree *Sender, PVirtualNode Node);
    void GridFreeNode(TVirtualStringTree *Sender, PVirtualNode Node);

private:
    PVirtualNode findFrom(PVirtualNode Start, const QString &Text) const;
};
