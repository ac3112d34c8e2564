#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

// The classroom fund: every room with its type, object and unit; a status
// filter, and for other than room administrators only the rooms without a
// unit or of the units on whose staff the user is.
class TxpRoomsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpRoomsLookForm(QObject *Owner = nullptr);

    QLabel *lblStatus = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TAdvGlowButton *NextButton = nullptr;
    bool RoomAdminMode = false;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void NextButtonClick();
};
