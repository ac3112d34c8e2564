#pragma once

#include "xpEditFormUnit.h"

class TcxComboBox;
class TcxDBCheckBox;
class TcxDBTextEdit;

// "Настройки видеокамер": a room's camera with its stream addresses.
class TxpVideoSettingsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpVideoSettingsEditForm(QObject *Owner = nullptr);

    TcxComboBox *RoomNameEdit = nullptr;
    TcxDBTextEdit *StreamEdit = nullptr;
    TcxDBTextEdit *DescriptionEdit = nullptr;
    TcxDBCheckBox *EnabledEdit = nullptr;
    TcxDBTextEdit *iOS_URL_Edit = nullptr;
    TcxDBTextEdit *RTMP_URL_Edit = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Настройка"); }
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void fillRooms();
    // The room of this form's last save; 0 before one.
    int m_lastRoom = 0;
};
