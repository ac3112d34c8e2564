#pragma once

#include "xpLookFormUnit.h"

class QLabel;
class TcxComboBox;

// The list of the facility objects with four filters: base, type,
// responsible person and unit; each filter reloads the list at once.
class TObjectsTFOLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TObjectsTFOLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbBase = nullptr;
    TcxComboBox *cbType = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    TcxComboBox *cbDepartment = nullptr;

    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void EditPropertiesChange();

    // Whether the form is still being created and shown (changes wait).
    bool SettingUp() const { return m_settingUp; }

private:
    void fillFilter(TcxComboBox *Combo, const QString &SQL);
    bool m_settingUp = true;
};
