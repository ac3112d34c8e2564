#pragma once

#include "xpFormUnit.h"

#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;

// The names of the card readers present (ours: the form's own reader object
// behind it, a list of names in the tests).
class TxpCardReaderNames
{
public:
    virtual ~TxpCardReaderNames() = default;
    virtual QStringList ReaderNames() = 0;
};
// The PC/SC readers through a card-reader object of its own.
std::unique_ptr<TxpCardReaderNames> MakePecReaderNames();

// "Локальные настройки": the workstation's card reader and personal-files
// folder, kept in the current user's settings.
class TxpLocalSettingsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLocalSettingsForm(QObject *Owner = nullptr, std::unique_ptr<TxpCardReaderNames> Readers = nullptr);
    ~TxpLocalSettingsForm() override;

    TcxComboBox *cxcbxCardReader = nullptr;
    QLabel *DirLabel = nullptr;
    QLineEdit *DirEdit = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void FormShow() override;
    void SaveButtonClick();
    void CancelButtonClick();

private:
    std::unique_ptr<TxpCardReaderNames> m_readers;
};
