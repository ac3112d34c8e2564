#include "cxMaskEdit.h"

#include "xpMessageDlg.h"

void TcxCustomMaskEdit::HandleValidationError()
{
    const TModalResult answer =
        xp::messageDlg(this, QStringLiteral("Предупреждение"), QStringLiteral("Ошибка заполнения. Очистить содержимое?"),
                       QMessageBox::Question, {{mrYes, QStringLiteral("Да")}, {mrNo, QStringLiteral("Нет")}}, mrNo);
    if (answer == mrYes) {
        Clear();
        SetValidationFailed(false);
        SetTextChangedByUser(false);
    } else {
        setFocus();
    }
}
