#pragma once

#include <QApplication>

namespace xp {

// The wait cursor while it lives, whatever leaves the scope.
struct TWaitCursor
{
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// The cursor of the whole application (a drag's, say) in place of any set
// before; the arrow gives the windows their own cursors back.
inline void SetScreenCursor(const QCursor &Cursor)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (Cursor.shape() != Qt::ArrowCursor)
        QApplication::setOverrideCursor(Cursor);
}

} // namespace xp
