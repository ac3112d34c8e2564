#pragma once

#include "xpLookupFormUnit.h"

#include <QString>

class QCheckBox;
class QComboBox;

// The picker of positions by classifier, optionally limited to those used
// in some staff already; it never changes positions.
class TPositionSelector : public TxpLookupForm
{
    Q_OBJECT
public:
    explicit TPositionSelector(QObject *Owner = nullptr);

    QComboBox *cbRazdel = nullptr;
    QCheckBox *cbUsed = nullptr;
    // The caller's extra condition, appended after the classifier's (begins
    // with " AND ").
    QString Filter;

    // The classifier of the chosen place: 1, 2, 3, then 0.
    int Razdel() const;
    void GetSQL(QString &SQL) override;
    void UpdateButtons() override;
    void FormShow() override;
    void cbRazdelChange();

private:
    bool m_shown = false;
};

// Shows the picker modally (caption "Выберите должность"). True when the
// user chose: Keys receives the chosen keys as comma text (the current
// row's when none is marked); otherwise Keys stays as it was.
bool ShowPositionSelector(const QString &Filter, bool MultiSelect, QString &Keys);
