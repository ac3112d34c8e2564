#pragma once

#include "xpFormUnit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The modal editor of a mark's comment and note with the activity flag.
class TxpCommentForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCommentForm(QObject *Owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QWidget *TabComment = nullptr;
    QLabel *lblPrompt = nullptr;
    QPlainTextEdit *edtComment = nullptr;
    QWidget *TabNote = nullptr;
    QPlainTextEdit *edtNote = nullptr;
    QWidget *ActivityPanel = nullptr;
    QCheckBox *cbActive = nullptr;
    QWidget *weightPanel = nullptr;
    QLabel *lbWeight = nullptr;
    QComboBox *cbWeight = nullptr;
    QWidget *BottomPanel = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void edtCommentPropertiesChange() {}
    void edtNotePropertiesChange() {}

private:
    void buildUi();
};

// True on "Сохранить" with the memos' texts and active 1 when the box is
// checked and shown, else 0; False leaves the values as they were.
bool EditComment(const QString &Prompt, QString &Comment, QString &Note, int &Active, bool HideActivity);
