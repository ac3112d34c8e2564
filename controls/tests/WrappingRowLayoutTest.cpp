#include "WrappingRowLayout.h"

#include <QApplication>
#include <QPushButton>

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

} // namespace
