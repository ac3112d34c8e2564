#pragma once

#include "xpFormUnit.h"

#include <memory>

class QFrame;
class QLabel;
class QRadioButton;
class QScrollArea;
class QWidget;
class TAdvGlowButton;
class TqdmQuery;

// The choice of one advantage at admission: a radio button with a wrapped
// text per current advantage, "Нет преимущества" first.
class TfAdvantageSelect : public TxpForm
{
    Q_OBJECT
public:
    explicit TfAdvantageSelect(QObject *Owner = nullptr);
    ~TfAdvantageSelect() override;

    QFrame *BottomPanel = nullptr;
    TAdvGlowButton *bSave = nullptr;
    TAdvGlowButton *bCancel = nullptr;
    QScrollArea *SBox = nullptr;
    std::unique_ptr<TqdmQuery> qAdvantage;
    // The chosen id_advantage of advantage_to_enter, 0 for none.
    int SelectedAdvantage = 0;

    // Builds the rows for the current id, then shows modally.
    int Execute(int CurrentAdvantage);
    // The rows alone (Execute's first steps).
    void BuildRows(int CurrentAdvantage);
    void RadioClick(QRadioButton *Button);
    QRadioButton *FindRadio(int Id) const;
    QLabel *FindLabel(int Id) const;

private:
    QWidget *m_rows = nullptr;
};
