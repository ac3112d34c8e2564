#include "WrappingRowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct RowOfButtons
{
    QWidget Panel;
    xp::WrappingRowLayout *Row = new xp::WrappingRowLayout(&Panel);
    QList<QPushButton *> Buttons;
    QPushButton *Close = nullptr;

    RowOfButtons()
    {
        Row->setContentsMargins(0, 0, 0, 0);
        for (const char *caption : {"Добавить", "Изменить", "Удалить", "Импорт фотографий", "Пароли/Экспорт в AD"})
            Row->addWidget(Buttons.emplace_back(new QPushButton(QString::fromUtf8(caption), &Panel)));
        Row->addStretch(1);
        Close = new QPushButton(QStringLiteral("Закрыть"), &Panel);
        Row->addWidget(Close);
    }
    int Widest() const
    {
        int widest = Close->sizeHint().width();
        for (QPushButton *b : Buttons)
            widest = qMax(widest, b->sizeHint().width());
        return widest;
    }
    void Lay(int Width)
    {
        Row->setGeometry(QRect(0, 0, Width, Row->heightForWidth(Width)));
    }
};

TEST(WrappingRowLayout, OneLineWhereTheRowFitsTheCloseButtonAtItsEnd)
{
    RowOfButtons r;
    const int width = r.Row->sizeHint().width() + 100;
    r.Lay(width);
    for (QPushButton *b : r.Buttons)
        EXPECT_EQ(b->y(), r.Buttons.front()->y()) << b->text().toStdString();
    EXPECT_EQ(r.Close->geometry().right(), width - 1);
    EXPECT_EQ(r.Row->heightForWidth(width), r.Close->sizeHint().height());
}

TEST(WrappingRowLayout, FurtherLinesWhereTheWindowIsNarrowAndNoCaptionIsCut)
{
    RowOfButtons r;
    EXPECT_EQ(r.Row->minimumSize().width(), r.Widest());
    const int width = r.Widest() + 40;
    r.Lay(width);
    EXPECT_GT(r.Row->heightForWidth(width), 2 * r.Close->sizeHint().height());
    for (QPushButton *b : r.Buttons) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), width - 1) << b->text().toStdString();
    }
    // The buttons after the stretch keep to the right end of their line.
    EXPECT_EQ(r.Close->geometry().right(), width - 1);
    EXPECT_GT(r.Close->y(), r.Buttons.front()->y());
}

// A window with a wrapping row of filters and buttons in a panel above its
// main control, as a list lays its filters out: the panel gets the height
// of the row's lines and gaps, so no line of it is cut at the panel's bottom.
struct WindowWithRow
{
    QWidget Window;
    QWidget *Panel = new QWidget(&Window);
    xp::WrappingRowLayout *Row = new xp::WrappingRowLayout(Panel);
    QList<QWidget *> Controls;

    WindowWithRow()
    {
        auto *column = new QVBoxLayout(&Window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(Panel);
        column->addWidget(new QWidget(&Window), 1);
        Row->setContentsMargins(8, 4, 8, 4);
        Row->setSpacing(6);
        for (const char *caption : {"Группа  дисциплин", "Дисциплина", "Цикл  дисциплин"}) {
            // A caption with its box, kept together.
            auto *pair = new QWidget(Panel);
            auto *line = new QHBoxLayout(pair);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(new QLabel(QString::fromUtf8(caption), pair));
            auto *box = new QComboBox(pair);
            box->setMinimumWidth(200);
            line->addWidget(box);
            Controls.append(pair);
        }
        Controls.append(new QCheckBox(QStringLiteral("Участвует в модуле"), Panel));
        Controls.append(new QPushButton(QStringLiteral("Обновить"), Panel));
        Controls.append(new QPushButton(QStringLiteral("Закрыть дисциплины"), Panel));
        for (QWidget *c : Controls)
            Row->addWidget(c);
        // A fixed spacing before the last button takes its place in the line.
        Row->insertSpacing(Row->count() - 1, 16);
        Row->addStretch(1);
    }
    int Widest() const
    {
        int widest = 0;
        for (QWidget *c : Controls)
            widest = qMax(widest, c->sizeHint().width());
        return widest;
    }
};

TEST(WrappingRowLayout, APanelOfWrappedLinesGetsTheirHeight)
{
    struct Case
    {
        const char *Name;
        // The window's width from the row's hint and its widest control.
        int (*Width)(const WindowWithRow &);
        // The fewest and the most lines expected.
        int Fewest;
        int Most;
    };
    const Case cases[] = {
        {"as wide as its hint: one line", [](const WindowWithRow &w) { return w.Row->sizeHint().width(); }, 1, 1},
        {"two thirds of its hint", [](const WindowWithRow &w) { return w.Row->sizeHint().width() * 2 / 3; }, 2, 3},
        {"as narrow as its widest control", [](const WindowWithRow &w) { return w.Widest() + 16; }, 4, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        WindowWithRow w;
        // The sizes the style gives the controls.
        w.Window.ensurePolished();
        w.Window.resize(c.Width(w), 400);
        w.Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Window));
        // A control lower than all before it begins a line.
        int lines = 0;
        int lowest = -1;
        for (QWidget *control : w.Controls) {
            if (control->y() > lowest)
                ++lines;
            lowest = qMax(lowest, control->geometry().bottom());
            EXPECT_TRUE(w.Panel->rect().contains(control->geometry()))
                << control->metaObject()->className() << " at y " << control->y() << ", " << control->height()
                << " high, in a panel " << w.Panel->height() << " high";
        }
        EXPECT_GE(lines, c.Fewest);
        EXPECT_LE(lines, c.Most);
        // The lines and their gaps, and the bottom margin: no more, no less.
        EXPECT_EQ(w.Panel->height(), lowest + 1 + 4);
        EXPECT_EQ(w.Row->heightForWidth(w.Panel->width()), w.Panel->height());
    }
}

} // namespace
