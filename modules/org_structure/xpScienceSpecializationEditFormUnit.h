#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxTextEdit;

namespace xp {
class TRefBookLookup;
}

// A science speciality with the branches of science it belongs to, shown
// as one comma-separated text.
class TxpScienceSpecializationEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpScienceSpecializationEditForm(QObject *Owner = nullptr);
    ~TxpScienceSpecializationEditForm() override;

    TcxDBTextEdit *edtCode = nullptr;
    TcxDBMemo *edtName = nullptr;
    TcxDBLookupComboBox *lcbProfile = nullptr;
    TcxTextEdit *edtBranch = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormShow() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    // Swallows character 17, the double quote and the apostrophe.
    void edtBranchKeyPress(QChar &Key);
    // Each item after the last comma holds at most 25 characters.
    void updateBranchLength();

    // The statement that stores the branch text as the row's array.
    static QString BranchUpdateSQL(const QString &Text, qint32 Key);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    std::unique_ptr<xp::TRefBookLookup> m_profiles;
};
