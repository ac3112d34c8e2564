#pragma once

// The picker of discipline requirements for a qualification demand: the
// classification of disciplines as a lazily loaded tree or one flat list,
// without the disciplines the demand has already, with a search and the
// labour or hours the caller stores with each chosen discipline.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
#include <QStringList>
class QWidget;
class TAdvGlowButton;
class TcxComboBox;

struct TDemandNodeData
{
    QString Index;
    qint32 Id = 0;
    QString Name;
    // 1 block, 2 cycle, 3 group, 4 module, 5 discipline; 0 in the flat list
    quint8 Level = 0;
    bool Loaded = false;
    qint32 BlockId = 0;
    QString BlockIndex;
    QString BlockName;
    qint32 CycleId = 0;
    QString CycleIndex;
    QString CycleName;
    qint32 GroupId = 0;
    QString GroupIndex;
    QString GroupName;
    QString Alias;
};

class TDemandSelector : public TxpForm
{
    Q_OBJECT
public:
    explicit TDemandSelector(QObject *Owner = nullptr);

    // tmp_q_ddN holds the demand's disciplines (cid).
    qint32 TableNo = 3;
    qint32 HoursPerUnit = 0;
    // 2: the labour is typed and the hours follow; else the other way.
    qint32 LabourMode = 0;
    qint32 PresetId = 0;
    qint32 PresetGroupId = 0;
    qint32 PresetLevel = 0;

    struct TPathEntry
    {
        qint32 Level = 0;
        qint32 Id = 0;
        QString Name;
    };
    TPathEntry PresetPath[5];
    QList<qint32> FilterBlocks, FilterCycles, FilterGroups, FilterModules, FilterCourses;

    QLabel *cxLbLabourExp = nullptr;
    QLineEdit *edtLabour = nullptr;
    QLabel *cxLabel1 = nullptr;
    QLineEdit *edtHours = nullptr;
    QLineEdit *SearchCourse = nullptr;
    TAdvGlowButton *FilterButton = nullptr;
    QCheckBox *cbPartial = nullptr;
    TVirtualStringTree *DemandsGrid = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *SelectButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;
    QWidget *CompetencePanel = nullptr;
    QLabel *CompetenceLabel = nullptr;
    TcxComboBox *cbCompetense = nullptr;

    void LocatePreset();
    void GetSelection(QStringList &Cids, QStringList &GroupIds) const;

    void LoadBlocks();
    void LoadCycles(PVirtualNode Node);
    void LoadGroups(PVirtualNode Node);
    void LoadModules(PVirtualNode Node);
    void LoadModuleCourses(PVirtualNode Node);
    void LoadFlatList();
    void ApplyFilter();
    void FocusPreset();

    void FormCreate() override;
    void FormShow() override;
    void cbPartialClick();
    void FilterButtonClick();
    void edtHoursChange();
    void edtLabourChange();
    void SelectButtonClick();
    void AddButtonClick();
    void EditButtonClick();

    void DemandsGridGetText(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column, QString &CellText);
    void DemandsGridExpanding(TVirtualStringTree *Sender, PVirtualNode Node, bool &Allowed);
    void DemandsGridFreeNode(TVirtualStringTree *Sender, PVirtualNode Node);
    void DemandsGridBeforeCellPaint(TVirtualStringTree *Sender, QPainter *TargetCanvas, PVirtualNode Node,
                                    TColumnIndex Column, TVTCellPaintMode CellPaintMode, const QRect &CellRect,
                                    QRect &ContentRect);
    // The colour the cell gets; invalid when it keeps the tree's.
    QColor CellColor(PVirtualNode Node, TColumnIndex Column) const;

private:
    void buildUi();
    void reload();
    PVirtualNode addNode(PVirtualNode Parent, quint8 Level, qint32 Id, const QString &Index, const QString &Name);
    void addPlaceholder(PVirtualNode Parent, quint8 Level);
    bool onPath(int Level, qint32 Id) const;
    void addCourses(PVirtualNode Parent, qint32 GroupId, const QString &ModuleCondition);
    QString notInDemand() const;
    bool m_settingText = false;
};
