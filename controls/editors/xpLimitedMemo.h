#pragma once

#include "cxeditors.h"

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace xp {

// A memo that holds at most MaxLength characters (0 leaves the length free):
// typing, pasting or dropping that would pass it is refused where it
// happens, so the text, the cursor and the undo steps stay as they were.
// Text the program sets is not limited.
class LimitedMemo : public TcxMemo
{
    Q_OBJECT
public:
    explicit LimitedMemo(QWidget *parent = nullptr) : TcxMemo(parent) {}

    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int Length) { m_maxLength = Length > 0 ? Length : 0; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Whether Inserted, put in place of the selection, keeps within MaxLength.
    bool Fits(const QString &Inserted) const;

    int m_maxLength = 0;
};

} // namespace xp
