/*
 * Declares the degree form, whose table-bound editors and two owned lookups a derived form can
 * take over through the protected constructor and GetAccessSection.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBLookupComboBox;
class TcxDBTextEdit;

namespace xp {
class TRefBookLookup;
}

// Degrees; titles are the same form on their own rights section.
class TxpAcademicDegreeEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpAcademicDegreeEditForm(QObject *Owner = nullptr);
    ~TxpAcademicDegreeEditForm() override;

    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBLookupComboBox *lcbProfile = nullptr;
    TcxDBLookupComboBox *lcbOkin = nullptr;

    QString GetAccessSection() const override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;
    void FormShow() override;

protected:
    // Builds the controls but leaves FinishCreate to the caller, so a derived constructor can
    // first change the table and key.
    TxpAcademicDegreeEditForm(QObject *Owner, TDeferredCreate);
    void buildUi();

private:
    std::unique_ptr<xp::TRefBookLookup> m_profiles;
    std::unique_ptr<xp::TRefBookLookup> m_okin;
};
