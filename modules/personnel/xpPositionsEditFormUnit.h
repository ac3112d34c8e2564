#pragma once

#include "xpEditFormUnit.h"

#include <QString>

class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;

namespace xp {
// The place of a rate in the list "1", "0,75", "0,5", "0,25"; -1 for 0,
// Keep for a rate outside 0..100 (the choice stays).
constexpr int RateStepKeep = -2;
int PositionRatePlace(int Percent);
// The percent of a place (none: 0).
int PositionRatePercent(int Place);
// The note code as stored: without one leading zero, empty for "0" or
// nothing (stored as null).
QString PositionCommentCode(const QString &Text);
} // namespace xp

// One position of the dictionary: names and codes, the classifier it comes
// from, the civil or military kind, the maintenance criterion and where
// the position is used in the staff of the units.
class TxpPositionsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPositionsEditForm(QObject *Owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *UsingPage = nullptr;
    TcxDBTextEdit *edtPositions = nullptr;
    TcxDBTextEdit *ShortNameEdit = nullptr;
    TcxDBTextEdit *MainPositionCode = nullptr;
    TcxDBTextEdit *PartTimeCodeEdit = nullptr;
    TcxDBTextEdit *Comment = nullptr;
    TcxDBTextEdit *edtCommentCode = nullptr;
    QComboBox *CivilOrMilitary = nullptr;
    QLabel *lblSustenance = nullptr;
    QComboBox *cxSustenance = nullptr;
    TAdvGlowButton *sbSustenance = nullptr;
    TAdvGlowButton *btnCls1 = nullptr;
    TAdvGlowButton *btnCls2 = nullptr;
    // Kept hidden: the rate steps, the VUS, the rank and the training level.
    QComboBox *cbRate = nullptr;
    QComboBox *cbRate2 = nullptr;
    QComboBox *cbVus = nullptr;
    QComboBox *cbMilitaryRank = nullptr;
    QComboBox *cbOfficerLevel = nullptr;
    TcxTreeList *UsingGrid = nullptr;
    TcxTreeListColumn *UsingGridCol_DepName = nullptr;
    TcxTreeListColumn *UsingGridCol_Type = nullptr;
    TcxTreeListColumn *UsingGridCol_Rate = nullptr;
    TcxTreeListColumn *UsingGridCol_Labourer = nullptr;

    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void FormShow() override;

    void LoadUsingGrid();
    void UsingGridLoaded();
    void FillSustenance();
    void sbSustenanceClick();
    void btnCls1Click(int Tag);
    void CivilOrMilitaryPropertiesChange();
    void edtCommentCodeEditingDone();
    // The query of the usage page for a position.
    static QString UsingSQL(int PositionId);
    // The persons holding the position (vacant slots do not count).
    static QString AssignedCountSQL(int PositionId);

private:
    void setClassifierState(bool Classifier);
    void setField(const char *Name, const QVariant &Value);
    QVariant field(const char *Name) const;
    int m_storedCivil = 0;
    bool m_loading = false;
};
