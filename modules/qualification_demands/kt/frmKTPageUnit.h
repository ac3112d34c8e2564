#pragma once

// The bar above the blocks of a tab being edited: adds a new block or one of
// the blocks of any template as a sample, and closes the editing.

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class KTBlock;
class KTTab;

class TKTPageEditFrame : public QWidget
{
public:
    explicit TKTPageEditFrame(KTTab *Tab, QWidget *Parent = nullptr);

    KTTab *tab = nullptr;
    QPushButton *btnAddBlock = nullptr;
    QComboBox *cbBlockType = nullptr;
    QComboBox *edtBlockName = nullptr;
    QPushButton *btnApplyPage = nullptr;
    // The editor hides the tab's view and returns to the tab list.
    std::function<void()> OnHideView;
    // The scroll box content the new frames go to.
    QWidget *scrollBox = nullptr;

    void cbBlockTypeSelect();
    // The block added, or nullptr when no type is chosen.
    KTBlock *btnAddBlockClick();
    void btnApplyPageClick();
};
