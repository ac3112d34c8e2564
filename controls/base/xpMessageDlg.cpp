/*
 * Builds a QMessageBox from the caller's button list, runs it modally and maps the pressed button
 * back to its result code.
 */
#include "xpMessageDlg.h"

#include <QPushButton>

namespace xp {

TModalResult messageDlg(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon kind,
                        const QList<QPair<TModalResult, QString>> &buttons, TModalResult closeResult)
{
    QMessageBox box(kind, caption, text, QMessageBox::NoButton, parent);
    QList<QPair<QAbstractButton *, TModalResult>> made;
    for (const auto &[result, buttonCaption] : buttons) {
        // Any result other than yes, ok or no gets the reject role; when just one button has it,
        // Qt lets Escape press that button.
        const QMessageBox::ButtonRole role = result == mrYes || result == mrOk ? QMessageBox::YesRole
                                             : result == mrNo                  ? QMessageBox::NoRole
                                                                               : QMessageBox::RejectRole;
        made.append({box.addButton(buttonCaption, role), result});
    }
    // Enter answers with the first button.
    if (!made.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(made.first().first));
    box.exec();
    for (const auto &[button, result] : made)
        if (box.clickedButton() == button)
            return result;
    return closeResult;
}

} // namespace xp
