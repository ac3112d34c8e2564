#pragma once

// The family of the science report's row dialogs: edits and memos on a
// grid, "Сохранить" and "Отмена"; a modified flag set by every edit and a
// saved flag set by a save that passed its checks. The dialogs hold no data
// access; the record form fills them from a row and reads them back.

#include "xpFormUnit.h"

class QCloseEvent;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class TAdvGlowButton;

class TScienceReportRowDialog : public TxpForm
{
    Q_OBJECT
public:
    // How the window's own close button behaves with unsaved changes.
    enum class TCloseWithChanges { Ask, Refuse };

    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    bool Modified = false;
    bool Saved = false;

    // --- handlers
    void cxChange();
    void SaveButtonClick();
    void CancelButtonClick();
    // False keeps the dialog open.
    bool FormCloseQuery();

protected:
    TScienceReportRowDialog(QObject *Owner, const char *Name, TCloseWithChanges CloseWithChanges, int SaveResult,
                            int CancelResult);
    QLineEdit *AddEdit(const char *Name, const QString &Caption);
    QPlainTextEdit *AddMemo(const char *Name, const QString &Caption);
    // The checks of "Сохранить"; a failure has focused its control and
    // shown its message.
    virtual bool Validate() = 0;
    // A failed check: the control focused, the message shown.
    bool Refuse(QWidget *Control, const QString &Text);
    // "№ п/п": an integer above 0.
    bool CheckNumber(QLineEdit *Edit);
    // Fills the controls without marking the dialog modified.
    void Fill(const std::function<void()> &Filler);

    void closeEvent(QCloseEvent *e) override;

private:
    void finish(int Result);

    QGridLayout *m_grid = nullptr;
    int m_row = 0;
    bool m_filling = false;
    TCloseWithChanges m_closeWithChanges;
    int m_saveResult, m_cancelResult;
};

// Text of a memo or an edit, as the row keeps it.
QString DialogText(const QWidget *Control);
void SetDialogText(QWidget *Control, const QString &Text);
