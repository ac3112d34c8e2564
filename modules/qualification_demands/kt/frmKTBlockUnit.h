#pragma once

// The frame of one block of a KT tab: the edit buttons on the left, the
// header, value and footer panels stacked by their Tag on the right.

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class KTBlock;

class TKTBlockFrame : public QWidget
{
public:
    explicit TKTBlockFrame(QWidget *Parent = nullptr);
    ~TKTBlockFrame() override;

    KTBlock *block = nullptr;
    bool design = false;

    QFrame *EditControlPanel = nullptr;
    QToolButton *BtnDesignBlock = nullptr;
    QToolButton *BtnUpBlock = nullptr;
    QToolButton *BtnDownBlock = nullptr;
    QToolButton *BtnRemoveBlock = nullptr;
    QToolButton *BtnCloneBlock = nullptr;
    QWidget *BlockDataPanel = nullptr;
    QWidget *pnlHeader = nullptr;
    QLabel *lblHeader = nullptr;
    QWidget *pnlUser = nullptr;
    QWidget *pnlFooter = nullptr;
    QLabel *lblFooter = nullptr;

    // Virtual operations, in their slot order.
    virtual int GetDefaultHeight() { return 120; }
    virtual void SetDesign(bool On);
    virtual void ShowBlock();
    virtual void StoreValues() {}
    virtual void LoadDesign() {}
    virtual void ApplyDesign();
    virtual void Rearrange();

    void ShowEditControls(bool Visible);
    static void FillQueryCombo(QComboBox *Combo, qint32 Key);
    static QString GetQueryText(const QComboBox *Combo);
    // The SQL of a query source by its key (negative: a dictionary dataset).
    static QString QuerySourceText(qint64 Key);
    static QString ApplyQueryArguments(const QComboBox *Combo, const QString &Lines);

    void BtnDesignBlockClick();
    void BtnUpBlockClick();
    void BtnDownBlockClick();
    void BtnRemoveBlockClick();
    void BtnCloneBlockClick();
    void FrameExit();

    // A child of BlockDataPanel marked so takes GetDefaultHeight in the layout.
    static void MarkClientAligned(QWidget *Child);

protected:
    // For frames that take their edits over at save time only.
    void UnbindFrameExit();

private:
    KTBlock *Neighbour(int Step) const;
    QMetaObject::Connection m_exitBinding;
};
