#pragma once

#include "xpComponent.h"

#include <QFrame>
#include <QStringList>

#include <vector>

// A panel of record and dialog forms that arranges its labels, edits and
// buttons into rows: the rows keep the order of the design, fixed gaps go
// between neighbours and rows, each control is anchored to its neighbour,
// the stretch controls take up what the panel grows by, and nested align
// panels get WidthPercent of its width.
class TxpAlignPanel : public QFrame, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TxpAlignPanel(QWidget *parent = nullptr);
    ~TxpAlignPanel() override;

    // Names of child controls (any letter case); writing trims every line.
    const QStringList &ExcludedControls() const { return m_excluded; }
    void setExcludedControls(const QStringList &names);
    const QStringList &StretchControls() const { return m_stretch; }
    void setStretchControls(const QStringList &names);
    // Width as a percentage of an outer align panel's (0: not managed).
    int WidthPercent() const { return m_widthPercent; }
    void setWidthPercent(int percent) { m_widthPercent = percent; }

    // One control taking part, as it was when the item was made.
    struct Item
    {
        QWidget *control = nullptr;
        int kind = 4;
        int offset = 0;
        bool stretch = false;
        int top = 0;
        int left = 0;
        int width = 0;
        int height = 0;
        TAnchors anchors;
    };
    using Row = std::vector<Item>;

    // Kind (0 left out, 1 label, 2 edit, 3 button, 4 other) and vertical
    // offset by the control's class name.
    static int ControlKind(const QWidget *control, int *offset = nullptr);
    static int LeftGap(int previousKind, int kind);
    static int RightGap(int kind, int rightKind);
    // Sorted by top, then left; a control joins the row when it overlaps the
    // row's last control by more than half the smaller height.
    static std::vector<Row> GroupRows(std::vector<Item> items);

    void ArrangeControls();
    void CaptureLayout();
    void DistributeWidth();

    bool LayoutDone() const { return m_layoutDone; }
    int CapturedWidth() const { return m_capturedWidth; }

    void loaded() override;

    static constexpr int Margin = 8;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<Item> MakeItems() const;
    bool IsNamedIn(const QWidget *control, const QStringList &names) const;
    // Moves the controls after their anchors: the left neighbour, the panel's
    // right edge, the panel's bottom.
    void ApplyAnchors();

    struct Link
    {
        QWidget *control;
        QWidget *neighbour; // nullptr: the panel's edge
        int spacing;
        int rightDistance;  // >= 0 when the right side keeps its distance too
    };
    struct BottomLink
    {
        QWidget *control;
        int distance;
    };

    QStringList m_excluded;
    QStringList m_stretch;
    int m_widthPercent = 0;
    bool m_layoutDone = false;
    bool m_shownOnce = false;
    bool m_captured = false;
    int m_capturedWidth = 0;
    std::vector<Row> m_rows;
    bool m_inResize = false;
    bool m_applying = false;
    std::vector<Link> m_leftLinks;
    std::vector<Link> m_rightLinks;
    std::vector<BottomLink> m_bottomLinks;
};
