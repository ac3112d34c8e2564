#pragma once

// The page of a KT project's disciplines: the tree block > cycle > group >
// discipline with the volumes in credit units and the competences, edited in
// two work tables of the connection and written after the project's row.

#include "VirtualStringTree.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

// The record of a tree node; volumes in credit units.
struct TKTDisciplineNode
{
    int level = 0; // 0 block, 1 cycle, 2 group, 3 discipline
    qint32 lid = 0; // the work table's row (disciplines)
    QString code, name, competence;
    double labour = 0;
    qint32 key = 0; // block, cycle, group or discipline
    double written = 0;
    double labourTo = 0;
};

class TKTDisciplinesPage : public QWidget
{
    Q_OBJECT
public:
    explicit TKTDisciplinesPage(QWidget *Parent, QCheckBox *RangeBox);

    TVirtualStringTree *DetailGrid = nullptr;
    QCheckBox *cbRange = nullptr; // the project panel's "Диапазон объема"
    QPushButton *AddButton = nullptr, *DeleteButton = nullptr, *BtSetDisGroup = nullptr, *BtSetCompetence = nullptr;
    // Nothing of the page changes while set.
    bool ReadOnly = false;
    // Marks the project changed.
    std::function<void()> OnChange;

    // The work tables for the project (0 for a new one), then the tree.
    void Prepare(qint32 ProjectKey);
    void FillTree();
    // The statements that write the work tables for the project's key.
    QStringList WriteStatements(qint32 ProjectKey) const;

    void AddButtonClick();
    void DeleteButtonClick();
    void BtSetDisGroupClick();
    void BtSetCompetenceClick();
    void cbRangeClick();
    void DetailGridBeforeCellPaint(PVirtualNode Node, QColor &Background, QColor &Text) const;
    void DetailGridEditing(PVirtualNode Node, TColumnIndex Column, bool &Allowed) const;
    void DetailGridEdited(PVirtualNode Node, TColumnIndex Column);
    void DetailGridFocusChanged(PVirtualNode Node, TColumnIndex Column);
    void DetailGridGetText(PVirtualNode Node, TColumnIndex Column, QString &Text) const;
    // False for a key the volume editor drops.
    static bool DetailGridKeyPress(QChar Key);
    void DetailGridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    void DetailGridNodeClick(PVirtualNode Node, TColumnIndex Column);

    static TKTDisciplineNode *Data(PVirtualNode Node);
    qint32 projectKey() const { return m_project; }

private:
    void changed();
    bool rangeMode() const;
    qint32 m_project = 0;
};
