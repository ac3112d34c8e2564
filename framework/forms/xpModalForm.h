#pragma once

#include "genmessagesunit.h"

#include <QDialog>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QPushButton>

#include <functional>

class QPushButton;

namespace xp {

// Edges a child keeps its distance to when the form is resized.
enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)

// A hand-built modal form with the system's modal-result protocol: a button
// with a result closes the form with it; Escape and the window's close button
// press the cancel button, or close with mrCancel when there is none. The
// children are placed by hand (no layouts), as the dialogs' rules give them.
class ModalForm : public QDialog
{
    Q_OBJECT
public:
    explicit ModalForm(QWidget *parent = nullptr);

    // A push button; a result of mrNone leaves closing to its click handler.
    QPushButton *addButton(QWidget *parent, const QString &caption, TModalResult result);
    void setDefaultButton(QPushButton *button);
    void setCancelButton(QPushButton *button);
    QPushButton *cancelButton() const { return m_cancel; }

    TModalResult ModalResult() const { return m_result; }
    // A non-zero result closes the form.
    void setModalResult(TModalResult result);
    // Shows the form modally and returns its result.
    TModalResult ShowModal();

    // Keeps the child's distances to those edges from now on; call once the
    // form has its size.
    void anchor(QWidget *child, Anchors anchors);
    void setClientSize(int width, int height);

    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Anchoring
    {
        QPointer<QWidget> child;
        Anchors anchors;
        QMargins distances; // to the left, top, right and bottom edges
    };

    TModalResult m_result = mrNone;
    QPointer<QPushButton> m_cancel;
    QList<Anchoring> m_anchored;
};

} // namespace xp

Q_DECLARE_OPERATORS_FOR_FLAGS(xp::Anchors)
