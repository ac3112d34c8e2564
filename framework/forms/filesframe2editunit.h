#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class QLineEdit;

// The record form of a stored file's number and description (table
// "files"). The opener fills and reads eIndex and eDescription; rights never
// make it read-only.
class TFilesFrame2Edit : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TFilesFrame2Edit(QObject *Owner = nullptr);
    ~TFilesFrame2Edit() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *eIndex = nullptr;
    QLineEdit *eDescription = nullptr;

    static constexpr qint64 MaxIndex = 2147483647;

    // Whether a typed character may go into eIndex: backspace, or a digit
    // that keeps the number at most MaxIndex.
    bool eIndexKeyPress(QChar Key) const;
    // The trimmed eIndex text is a number from 0 to MaxIndex; else a warning.
    bool CheckIndex();
    void SaveButtonClick() override;
    void SetAccess() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
};
