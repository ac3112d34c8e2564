#pragma once

// "Сортировка": the order of the kinds of work of one section of the
// individual plans, grouped under their headings; a kind or a whole heading
// moves one place up or down.

#include "xpFormUnit.h"

#include <QString>

class QLabel;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxComboBox;

class TxpMetWorkKindsSortForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpMetWorkKindsSortForm(QObject *Owner = nullptr);
    ~TxpMetWorkKindsSortForm() override;

    // A node of the tree: a heading has kid 0, the sort of its first kind
    // and the heading as name and heading.
    struct TKindNodeData
    {
        qint32 kid = 0;
        qint32 sort = 0;
        QString name;
        QString heading;
    };

    QLabel *Label1 = nullptr;
    TcxComboBox *cxSection = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *bUp = nullptr;
    TAdvGlowButton *bDown = nullptr;
    TAdvGlowButton *bRef = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The chosen section, -1 when none.
    int SectionMode() const;
    // The rights object of a section.
    static QString SectionRightsObject(int Mode);
    static TKindNodeData *NodeData(QTreeWidgetItem *Node);

    void FormShow() override;
    void LoadKinds();
    QTreeWidgetItem *FindHeadingNode(const QString &Heading) const;
    void SwapWithPrevious(QTreeWidgetItem *Node);

    void bRefreshClick();
    void bUpClick();
    void bDownClick();
    void bRefClick();
    void CancelButtonClick();

private:
    void buildUi();
    void fillSections();
    // Selects and focuses the node with that heading and name.
    void focusNode(const QString &Heading, const QString &Name);
};
