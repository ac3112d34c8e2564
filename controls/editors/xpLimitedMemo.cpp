#include "xpLimitedMemo.h"

#include "Utf8.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace xp {

bool LimitedMemo::Fits(const QString &Inserted) const
{
    if (m_maxLength <= 0)
        return true;
    const qsizetype kept = utf8Length(toPlainText()) - utf8Length(textCursor().selectedText());
    return kept + utf8Length(Inserted) <= m_maxLength;
}

void LimitedMemo::keyPressEvent(QKeyEvent *e)
{
    if (m_maxLength > 0 && !isReadOnly()) {
        // What the editor inserts for the key: a line break, or the printable
        // text. Control characters and Ctrl shortcuts (undo, paste ...) are
        // commands; Ctrl with Alt is AltGr, which types.
        const Qt::KeyboardModifiers mods = e->modifiers();
        const bool command = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
        const QString text = e->text();
        QString inserted;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            inserted = QStringLiteral("\n");
        else if (!command && !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t'))
            inserted = text;
        if (!inserted.isEmpty() && !Fits(inserted)) {
            e->accept();
            return;
        }
    }
    TcxMemo::keyPressEvent(e);
}

void LimitedMemo::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty() && !Fits(e->commitString()))
        e->setCommitString(QString());
    TcxMemo::inputMethodEvent(e);
}

void LimitedMemo::insertFromMimeData(const QMimeData *source)
{
    if (source && !Fits(source->text()))
        return;
    TcxMemo::insertFromMimeData(source);
}

} // namespace xp
