// The memo that refuses input past its length: keys, line breaks, paste,
// a drop and the input method are refused where they would pass it; the
// text, the cursor and the undo steps stay; what fits goes in.
#include "xpLimitedMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Types Text key by key, Cyrillic letters too.
void type(QWidget *Widget, const QString &Text)
{
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The memo shown with Text and the cursor at Cursor, focused.
void prepare(xp::LimitedMemo &Memo, const QString &Text, int Cursor)
{
    Memo.setMaxLength(10);
    Memo.setPlainText(Text);
    Memo.show();
    Memo.setFocus();
    QTextCursor c = Memo.textCursor();
    c.setPosition(Cursor);
    Memo.setTextCursor(c);
}

void commit(xp::LimitedMemo &Memo, const QString &Text)
{
    QInputMethodEvent e;
    e.setCommitString(Text);
    QApplication::sendEvent(&Memo, &e);
}

// A drop of Text onto the memo at the cursor, as a drag from elsewhere ends.
void drop(xp::LimitedMemo &Memo, const QString &Text)
{
    auto *data = new QMimeData;
    data->setText(Text);
    const QPoint at = Memo.cursorRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Memo.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Memo.viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Memo.viewport(), &dropped);
    delete data;
}

TEST(LimitedMemo, InputPastTheLengthIsRefusedWhereItIsPut)
{
    const auto key = [](const QString &Text) { return [Text](xp::LimitedMemo &m) { type(&m, Text); }; };
    const auto paste = [](bool Menu) {
        return [Menu](xp::LimitedMemo &m) {
            QApplication::clipboard()->setText(QStringLiteral("юю"));
            if (Menu)
                m.paste();
            else
                QTest::keyClick(&m, Qt::Key_V, Qt::ControlModifier);
        };
    };
    // The user types "ё" after the fifth letter first, then the input
    // follows at the cursor; the length is 10.
    const struct
    {
        const char *what;
        QString text;
        std::function<void(xp::LimitedMemo &)> input;
        QString expected; // empty: refused, the text stays
    } cases[] = {
        {"a key on a full text", QStringLiteral("абвгдежзи"), key(QStringLiteral("я")), {}},
        {"a key that fits", QStringLiteral("абвгдежз"), key(QStringLiteral("я")), QStringLiteral("абвгдёяежз")},
        {"a line break on a full text", QStringLiteral("абвгдежзи"), [](xp::LimitedMemo &m) { QTest::keyClick(&m, Qt::Key_Return); }, {}},
        {"a paste past the length", QStringLiteral("абвгдежз"), paste(false), {}},
        {"the menu's paste past the length", QStringLiteral("абвгдежз"), paste(true), {}},
        {"a paste that fits", QStringLiteral("абвгдеж"), paste(false), QStringLiteral("абвгдёююеж")},
        {"a drop past the length", QStringLiteral("абвгдежз"), [](xp::LimitedMemo &m) { drop(m, QStringLiteral("юю")); }, {}},
        {"an input method's text past the length", QStringLiteral("абвгдежз"),
         [](xp::LimitedMemo &m) { commit(m, QStringLiteral("юю")); }, {}},
        {"an input method's text that fits", QStringLiteral("абвгдежз"), [](xp::LimitedMemo &m) { commit(m, QStringLiteral("ю")); },
         QStringLiteral("абвгдёюежз")},
    };
    const auto clear = qScopeGuard([] { QApplication::clipboard()->clear(); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        xp::LimitedMemo memo;
        prepare(memo, c.text, 5);
        type(&memo, QStringLiteral("ё"));
        const QString before = memo.toPlainText();
        ASSERT_EQ(before, c.text.left(5) + QStringLiteral("ё") + c.text.mid(5));
        c.input(memo);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(memo.toPlainText(), before);
            EXPECT_EQ(memo.textCursor().position(), 6);
        } else {
            EXPECT_EQ(memo.toPlainText(), c.expected);
        }
        // The undo steps are the user's: back to the text set.
        for (int i = 0; i < 10 && memo.document()->isUndoAvailable(); ++i)
            QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(memo.toPlainText(), c.text);
    }
}

TEST(LimitedMemo, TheProgramsTextAndAFreeMemoAreNotLimited)
{
    xp::LimitedMemo memo;
    memo.setMaxLength(3);
    memo.setPlainText(QStringLiteral("длинный текст"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("длинный текст"));
    memo.setMaxLength(0);
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("!"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("длинный текст!"));
}

} // namespace
