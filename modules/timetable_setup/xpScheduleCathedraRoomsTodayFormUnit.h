#pragma once

// The rooms of a cathedra (or one of them) on one date: one row per room,
// one column per pair, each cell listing the lessons held there. A view of
// the head-of-cathedra cabinet.

#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "xpFormUnit.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QPushButton;
class TcxComboBox;
class TcxDateEdit;
class TcxTreeList;
class TcxTreeListColumn;

class TxpScheduleCathedraRoomsTodayForm : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraRoomsTodayForm(QObject *Owner = nullptr);
    ~TxpScheduleCathedraRoomsTodayForm() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbRoom = nullptr;
    TcxDateEdit *edDate = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TcxTreeList *Grid = nullptr;
    QFileDialog *SaveDialog = nullptr;

    TcxTreeListColumn *colRoom = nullptr;
    std::vector<TcxTreeListColumn *> PeriodColumns;
    bool DataLoaded = false;
    bool Loading = true;

    // Presets on every show.
    void UpdateAccess() override;
    void GridLoaded();
    void cbCathedraChange();
    void btnRefreshClick();
    void btnExportExcelClick();

    void ApplyPresets();
    void FillRooms();
    void FillGrid();
    // Adds the entry to its cell, after CR LF when the cell has text.
    static void FlushEntry(QString &Cell, const QString &Teacher, const QString &Course, const QString &Kind,
                           const QStringList &Groups);

private:
    TCathedraPresetSource m_presets;
    void buildUi();
};
