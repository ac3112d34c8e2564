#pragma once

// One room of a cathedra over a term: rows weekday by pair, one column per
// study week; each lesson cell names the lesson kind and the group and is
// coloured by the kind. A view of the head-of-cathedra cabinet.

#include "varcellunit.h"
#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "xpFormUnit.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QPushButton;
class TcxComboBox;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;

namespace cathedra_rooms {

// The weekday cell of the room views; not part 7's day class.
class TDayInfo : public TCellData
{
public:
    explicit TDayInfo(const QString &AText) : Text(AText) {}
    QString GetText() const override { return Text; }
    QString Text;
};

class TPairInfo : public TCellData
{
public:
    explicit TPairInfo(const QString &AText) : Text(AText) {}
    QString GetText() const override { return Text; }
    QString Text;
};

// The pair cell of a weekday's date row.
class TDayPeriodText : public TCellData
{
public:
    QString GetText() const override { return QStringLiteral("Дата"); }
};

// The colour codes of one lesson row, one per week column (0 none).
class TRoomRowColors
{
public:
    explicit TRoomRowColors(int Weeks) : Codes(size_t(Weeks), 0) {}
    std::vector<quint8> Codes;
};

} // namespace cathedra_rooms

class TxpScheduleCathedraRoomsForm : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraRoomsForm(QObject *Owner = nullptr);
    ~TxpScheduleCathedraRoomsForm() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbSchoolYears = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbRoom = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxStyleRepository *cxStyleRepository = nullptr;
    QFileDialog *SaveDialog = nullptr;

    TcxStyle *stlLecture = nullptr;
    TcxStyle *stlLab = nullptr;
    TcxStyle *stlAttest = nullptr;
    TcxStyle *stlSR = nullptr;
    TcxStyle *stlSilver = nullptr;
    TcxTreeListColumn *colDay = nullptr;
    TcxTreeListColumn *colPair = nullptr;

    std::vector<std::unique_ptr<cathedra_rooms::TRoomRowColors>> RowColors;
    std::vector<std::unique_ptr<TCellData>> DayInfos;
    std::vector<std::unique_ptr<cathedra_rooms::TPairInfo>> PairInfos;
    bool DataLoaded = false;
    bool Loading = true;

    // Presets on every show.
    void UpdateAccess() override;
    void FormDestroy();
    void GridLoaded();
    void cxStyleRepositoryLoaded();
    void cbCathedracxComboBoxPropertiesChange();
    void cbSchoolYearscxComboBoxPropertiesChange();
    void cbTermcxComboBoxPropertiesChange();
    void btnRefreshClick();
    void btnExportExcelClick();
    void GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);

    void ApplyPresets();
    void FillRooms();
    void FillGrid();
    // The band of the week, nullptr when none.
    TcxTreeListBand *FindWeekBand(qint64 WeekId) const;

    static const char *const WeekdayNames[6];

private:
    TCathedraPresetSource m_presets;
    void buildUi();
    void freeCells();
};
