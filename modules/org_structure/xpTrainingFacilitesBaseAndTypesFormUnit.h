#pragma once

#include "xpFormUnit.h"

#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The standard facility bases with the standard object, room and
// equipment types under them, read-only.
class TxpTrainingFacilitesBaseAndTypesForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpTrainingFacilitesBaseAndTypesForm(QObject *Owner = nullptr);

    // 0 base, 1 object type, 2 room type, 3 equipment type.
    struct TNodeData
    {
        quint8 Kind = 0;
        qint32 Id = 0;
        QString Title;
    };

    QTreeWidget *Grid = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void LoadTree();
    void FormShow() override;
    void RefreshButtonClick();
    void CancelButtonClick();

    static TNodeData NodeData(const QTreeWidgetItem *Node);
    // "База", "Тип объекта", "Тип элемента", "Тип средства".
    static QString KindText(int Kind);

private:
    void buildUi();
};
