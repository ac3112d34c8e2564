#pragma once

// The entrance grades of one entrance group, one applicant per row, each
// edited cell written at once; beside it the focused applicant's scans of
// the grade sheets.

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPainter;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TcxTreeListNode;
class TxpFilesFrame;

// The stored column of a grid tag (1..17); empty for tag 0, 15 or outside.
QString GradesStoredColumn(int Tag);
// The preparation-level fragment of a mode (1 or 2).
QString GradesPreparationLevelFilter(int Mode);
// The groups of an intake year and education level, and the applicants of
// one group, with the mode's fragment.
QString GradesGroupsSQL(int StudyYear, int EducationLevel, const QString &Filter);
QString GradesLoadSQL(int StudyYear, int Group, int EducationLevel, const QString &Filter);
// The statement of one edited cell (NULL for an empty one); empty for tag 0.
QString GradesSaveCellSQL(int Tag, const QVariant &Value, int Key);

class TGradesForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TGradesForm(QObject *Owner = nullptr, int Mode = 1);
    ~TGradesForm() override;

    TcxComboBox *edtStudyYear = nullptr, *comboEducationProgram = nullptr, *edtGroup = nullptr;
    QCheckBox *AllReady = nullptr;
    TAdvGlowButton *btnRefresh = nullptr, *btnClose = nullptr;
    QLabel *DiscNamesCaption = nullptr, *DiscNames_cxLabel = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListBand *FixedBand = nullptr, *ControlBand = nullptr, *ControlFirstBand = nullptr, *EgeBand = nullptr,
                    *TacticBand = nullptr, *SecondBand = nullptr;
    TcxTreeListColumn *IdColumn = nullptr, *NumColumn = nullptr, *FIOColumn = nullptr, *DiscName1Column = nullptr,
                      *DiscName2Column = nullptr, *DiscName3Column = nullptr, *DiscName4Column = nullptr,
                      *VvkColumn = nullptr, *PhisPodColumn = nullptr, *GppColumn = nullptr, *InformatColumn = nullptr,
                      *MathemColumn = nullptr, *PhysicsColumn = nullptr, *GeographicColumn = nullptr,
                      *RusLangColumn = nullptr, *HistoryColumn = nullptr, *Disc1Column = nullptr, *Disc2Column = nullptr,
                      *Disc3Column = nullptr, *Disc4Column = nullptr, *TheoreticalColumn = nullptr,
                      *PracticalColumn = nullptr, *IndAchieveCol = nullptr, *TabelAvgCol = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;

    int Mode() const { return FMode; }
    const QString &PreparationLevelFilter() const { return FPreparationLevelFilter; }

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;

    void FillGroups();
    void LoadGrid();
    bool CanEditCell(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    void SaveCell();
    void ShowDiscNames();
    void ShowFiles();

    void btnRefreshClick();
    void edtStudyYearPropertiesEditValueChanged();
    void comboEducationProgramChange();
    void edtGroupPropertiesChange();
    void AllReadyPropertiesEditValueChanged();
    void btnCloseClick();
    void GridLoaded();
    void GridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);

protected:
    // The width of the screen the form opens on.
    virtual int ScreenWidth() const;

private:
    void buildUi();
    bool FullFiles() const;
    int chosen(const TcxComboBox *Box) const;

    int FMode = 1;
    QString FPreparationLevelFilter;
    bool FAvgEditable = false;
};
