#pragma once

#include "xpFormUnit.h"

class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;
class TxpTreeList;
class TcxTreeListColumn;

// Picks an award from one of the three award sections of the classifier,
// or takes a code and a name typed by hand (the fourth list item).
class TxpAwardsChooseForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpAwardsChooseForm(QObject *Owner = nullptr);
    ~TxpAwardsChooseForm() override;

    // The list index of manual entry.
    static constexpr int ManualIndex = 3;

    // --- components
    QLabel *cxLabel1 = nullptr;
    TcxComboBox *cxComboBoxCatalogsAdwards = nullptr;
    TxpTreeList *AwardsGrid = nullptr;
    TcxTreeListColumn *AwardsGridColumnCode = nullptr;
    TcxTreeListColumn *AwardsGridColumnName = nullptr;
    TcxTreeListColumn *AwardsGridColumnIdOkin = nullptr;
    QLabel *LabelCode = nullptr;
    QLineEdit *EditCode = nullptr;
    QLabel *LabelName = nullptr;
    QLineEdit *EditTextAward = nullptr;
    TAdvGlowButton *ButtonChooseAward = nullptr;
    TAdvGlowButton *ButtonCancel = nullptr;

    // --- state
    bool Chosen = false;
    qint32 IdOkin = 0;
    QString Code;
    QString AwardName;
    qint32 RazdelCode = 0;

    // --- handlers
    void FormShow() override;
    void cxComboBoxCatalogsAdwardsPropertiesChange();
    void ButtonChooseAwardClick();
    void ButtonCancelClick();
    void AwardsGridLoaded();

private:
    void buildUi();
};
