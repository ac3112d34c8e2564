#pragma once

// The copy of a thematic plan to another work programme: the user names the
// copy, picks curriculum, discipline and programme and ticks, theme by
// theme, term by term and lesson type by lesson type, what goes where. The
// opener performs the copy with what GetResult hands back.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QPixmap>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;
class TRPD;
struct TTPNodeData;

// The current classification version of curricula, programmes and plans.
constexpr int CurrentCurriculumVersion = 2;

class TAskTemaPlanCloneForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TAskTemaPlanCloneForm(QObject *Owner = nullptr);
    ~TAskTemaPlanCloneForm() override;

    qint32 SourceCurriculumId = 0;
    qint32 SourceCid = 0;
    qint32 SourceProgrammeId = 0;
    qint32 TargetCurriculumId = 0;
    qint32 TargetCid = 0;
    qint32 TargetProgrammeId = 0;
    qint32 PlanId = 0;
    QString PlanName;
    bool Loading = false;
    std::unique_ptr<TRPD> SourcePlan;
    std::unique_ptr<TRPD> TargetPlan;

    QLineEdit *edtName = nullptr;
    TcxComboBox *cbCurriculum = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbProgram = nullptr;
    QCheckBox *cbCopyPlan = nullptr;
    TVirtualStringTree *TemaGrid = nullptr;
    TAdvGlowButton *Button1 = nullptr;
    TAdvGlowButton *Button2 = nullptr;
    QList<QLabel *> Legend;
    // The picker mark of "Копировать в".
    QList<QPixmap> ImageList;

    void Prepare(qint32 APlanId);
    void GetResult(bool &CopyPlans, qint32 &ATargetCid, qint32 &ATargetProgrammeId, QString &Name,
                   QString &MappingSql) const;

    void LoadSourceHeader();
    void FillCurricula();
    void FillCourses(qint32 CurriculumId);
    void FillPrograms(qint32 CurriculumId, qint32 Cid);
    void LoadSourcePlan();
    void LoadTargetPlan(qint32 ProgrammeId, const QString &Name);
    void TargetChosen(QComboBox *Combo, TVirtualStringTree *Tree, PVirtualNode Node);
    QString BuildMappingSQL() const;

    // Clearing and sums of the tree.
    void ClearMatches(PVirtualNode Node, bool Full);
    void ClearAllMatches(bool Full);
    void CheckSubtree(PVirtualNode Node);
    qint32 RecalcNode(PVirtualNode Node);
    void RecalcTotals();
    void UpdateParentCheck(PVirtualNode Node);
    void SubtreeState(PVirtualNode Node, bool &Full, bool &Any) const;
    bool HasOpenTerm(PVirtualNode ThemeNode) const;
    // The colour the cell gets, invalid while the plans are not copied.
    QColor CellColor(PVirtualNode Node) const;
    bool ShowsPicker(PVirtualNode Node) const;

    void FormCreate() override;
    void cbCurriculumClick();
    void cbCourseClick();
    void cbProgramClick();
    void cbCopyPlanClick();
    void Button2Click();
    void Panel3Click() {}
    void Label7Click() {}

    void TemaGridFreeNode(TVirtualStringTree *Sender, PVirtualNode Node);
    void TemaGridGetText(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column, QString &CellText);
    void TemaGridExpanding(TVirtualStringTree *Sender, PVirtualNode Node, bool &Allowed);
    void TemaGridFocusChanged(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column);
    void TemaGridEditing(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column, bool &Allowed);
    std::shared_ptr<IVTEditLink> TemaGridCreateEditor(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column);
    void TemaGridChecking(TVirtualStringTree *Sender, PVirtualNode Node, TCheckState &NewState, bool &Allowed);
    void TemaGridChecked(TVirtualStringTree *Sender, PVirtualNode Node);
    void TemaGridBeforeCellPaint(TVirtualStringTree *Sender, QPainter *TargetCanvas, PVirtualNode Node,
                                 TColumnIndex Column, TVTCellPaintMode CellPaintMode, const QRect &CellRect,
                                 QRect &ContentRect);
    void TemaGridGetHint(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column, QString &HintText);

private:
    void buildUi();
    void coursesStep(qint32 CurriculumId);
    void programsStep(qint32 CurriculumId, qint32 Cid);
};
