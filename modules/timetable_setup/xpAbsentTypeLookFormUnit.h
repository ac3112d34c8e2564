#pragma once

#include "xpLookFormUnit.h"

#include <QString>

// "Виды отсутствий": the ordered absence kinds, kept by short statements of
// the list itself; entry 1 is fixed and always last.
class TxpAbsentTypeLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpAbsentTypeLookForm(QObject *Owner = nullptr);

    TAdvGlowButton *UpButton = nullptr;
    TAdvGlowButton *DownButton = nullptr;

    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void UpdateButtons() override;

    // --- handlers
    void FormCreate() override;
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void UpButtonClick();
    void DownButtonClick();

    // --- statements
    int InsertAbsentType(const QString &Title);
    void RenameAbsentType(int Atid, const QString &Title);
    void DeleteAbsentType(int Atid);
    void MoveAbsentTypeDown(int Atid);
    void MoveAbsentTypeUp(int Atid);

private:
    // The accepted name, or a null text when the input ended without one.
    QString askName(const QString &Start, const QString &Message, const QString &EndValue, bool EndAtStart);
    // The current entry when it may be changed; otherwise tells why (entry 1 is fixed) and gives 0.
    qint32 selectedChangeable(const QString &NoneText, const QString &FixedText);
    void applyAccess();
    bool m_fullAccess = true;
};
