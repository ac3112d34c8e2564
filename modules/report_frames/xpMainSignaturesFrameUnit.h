#pragma once

// The editor of the standard signature lines: one approving chief, the
// signer list, the signing date and the hide-builder tick. The dialogs of
// single reports derive from it and add their own controls.

#include <QWidget>

#include <memory>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TAdvGlowButton;
class TBoss;
class TFooter;
class THideSignInf;
class TSignTable;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TxpMemParamManager;

namespace xp {
class DateEdit;
}

// The signer grid of the signature frames: the seven text columns by their
// names, the post and the name with a button. The tree's OnLoaded runs once
// the columns exist, before their editors are set.
void SetupSignTree(TcxTreeList *Tree);

struct TSignTreeColumns
{
    TcxTreeListColumn *Post, *FIO, *PostID, *FIOID, *Role, *Type, *ReadOnly;
};
// The seven columns looked up by name.
TSignTreeColumns FindSignTreeColumns(TcxTreeList *Tree);
// Binds the signer-list block to the grid and its columns.
void BindSignTable(TSignTable &Body, TcxTreeList *Tree);

// The row of "Добавить подпись" and "Удалить подпись" under a signer grid.
void AddSignerButtons(QWidget *Parent, QBoxLayout *Layout, TAdvGlowButton *&Add, TAdvGlowButton *&Remove);

// The bottom panel "Panel1" of the signing dialogs: the Leading widgets (may
// be none) at the left, "Сохранить и составить" and "Отменить и выйти" at
// the right.
QFrame *CreateSigningButtonPanel(QWidget *Parent, QPushButton *&Save, QPushButton *&Cancel,
                                 const QList<QWidget *> &Leading = {});

// What the signing frames with a signer grid share: the grid and its seven
// columns, the signer list (made by each frame) and the two buttons under
// the grid, with their handlers.
class TSignTableFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSignTableFrame(QWidget *Parent = nullptr);
    ~TSignTableFrame() override;

    TcxTreeList *SignTree = nullptr;
    TcxTreeListColumn *SignPostColumn = nullptr, *SignFIOColumn = nullptr, *SignPostIDCol = nullptr,
                      *SignFIOIDCol = nullptr, *SignRoleColumn = nullptr, *SignTypeColumn = nullptr,
                      *SignReadOnlyColumn = nullptr;
    TAdvGlowButton *AddSignature = nullptr, *RemoveSignature = nullptr;
    std::unique_ptr<TSignTable> Body;

    void AddSignatureClick();
    void RemoveSignatureClick();
    void SignPostColumnPropertiesButtonClick();
    void SignFIOColumnPropertiesButtonClick();
    void SignTreeLoaded();

protected:
    // "SignTree" stretched into Layout and the two buttons under it, wired
    // to the handlers above.
    void CreateSignTable(QBoxLayout *Layout);
};

class TMainSignatureFrame : public TSignTableFrame
{
    Q_OBJECT
public:
    explicit TMainSignatureFrame(QWidget *Parent = nullptr);
    ~TMainSignatureFrame() override;

    QCheckBox *cbReportAccept = nullptr;
    TqdmButtonEdit *edtReportAcceptPost = nullptr, *edtReportAcceptFIO = nullptr;
    TAdvGlowButton *btnDelReportAccept = nullptr;
    QLabel *lblReportSignDate1 = nullptr, *cxLabel1 = nullptr, *cxLabel2 = nullptr, *cxLabel3 = nullptr;
    xp::DateEdit *ReportSignDate1 = nullptr, *ReportSignDate = nullptr;
    QCheckBox *cbHideBuilder = nullptr;

    // The blocks exist from LoadSignatures on.
    std::unique_ptr<TBoss> Boss;
    std::unique_ptr<TFooter> Footer;
    std::unique_ptr<THideSignInf> Hider;

    // Set by the hosting dialog before loading; Params may stay null.
    TxpMemParamManager *Params = nullptr;
    qint32 ReportID = 0;

    virtual void LoadSignatures();
    virtual void SaveSignatures();

    void edtReportAcceptFIOPropertiesButtonClick();
    void edtReportAcceptPostPropertiesButtonClick();
    void btnDelReportAcceptClick();
    void edtReportAcceptPostEditingDone();
    void edtReportAcceptFIOEditingDone();
    void SignTreeEdited(TcxTreeListColumn *Column);

protected:
    // The box of the frame's own controls, below the standard ones.
    QWidget *ExtraArea = nullptr;
};
