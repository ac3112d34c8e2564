#pragma once

// The modal form that starts a dialog of the messenger: the addressee among
// the staff or the learners, the theme and the first message.

#include "xpFormUnit.h"

class QLabel;
class QFrame;
class TAdvGlowButton;
class TcxCheckBox;
class TcxComboBox;
class TcxMemo;
class TcxTextEdit;

class TxpDialogForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpDialogForm(QObject *Owner = nullptr);
    ~TxpDialogForm() override;

    static constexpr int ThemeMaxLength = 255;
    static constexpr int MessageMaxLength = 8191;

    // The dialog made by the last save that went through.
    qint32 NewDialogId = 0;

    // --- components
    QFrame *ClientPanel = nullptr;
    QLabel *lblUser = nullptr;
    TcxComboBox *cbUser = nullptr;
    TcxCheckBox *chkTeachers = nullptr;
    TcxCheckBox *chkStudents = nullptr;
    QLabel *lblTheme = nullptr;
    TcxTextEdit *edtTheme = nullptr;
    QLabel *lblThemeLimit = nullptr;
    QLabel *lblMessage = nullptr;
    TcxMemo *memMessage = nullptr;
    QLabel *lblMessageLimit = nullptr;
    QFrame *BottomPanel = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void LoadUsers();
    void FillUsers();
    bool Validate();
    void SaveDialog();

    // --- handlers
    void chkStudentsChange();
    void chkTeachersChange();
    void edtThemeChange();
    void memMessageChange();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    // The checked box disabled, the other enabled.
    void lockChoice();
};
