/*
 * Turns plain values of the class journal into colours, hints, wrapped captions, pictures and
 * widths. A paint handler fills a TGradeCellFacts, receives a TCanvasColors and passes it to
 * ApplyCanvasColors, which changes only what the rules have set, so an unset colour keeps the
 * grid's own style. The functions keep no state between calls except one compiled pattern in
 * NormalizeCaption, so they can be called in any order.
 */
#include "JournalDisplay.h"

#include "Colors.h"
#include "cxStyle.h"
#include "cxTreeList.h"

#include <QByteArray>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace journal_display {

// Character 127 alone gives false; 127 followed by "a" gives true, so a note without a comment
// still counts.
bool HasCommentMark(const QString &Comment)
{
    return !Comment.isEmpty() && Comment != QString(QChar(127));
}

TCanvasColors GradeCellColors(const TGradeCellFacts &f)
{
    TCanvasColors c;
    // Without a record the other facts are not consulted, and the text colour stays the grid's.
    if (!f.HasNode) {
        if (f.AvgColumn)
            c.setBackground(kMedGray);
        return c;
    }
    // The number and name band returns here, so the card and average rules at the end cannot
    // recolour it.
    if (f.Band == 0) {
        if (f.FocusedRow) {
            c.setBackground(kFocusedBlue);
            c.setText(clWhite);
        } else {
            c.setBackground(f.GridColor);
            c.setText(f.GridFontColor);
        }
        return c;
    }
    if (f.Band == 1) {
        // An editable totals cell gets no background here and keeps the grid's style. The corner
        // mark is held back on the focused row in this band only; the lesson columns below show it
        // there too.
        if (!f.TotalsEditable)
            c.setBackground(f.HasTransferCause ? kTransferred : clWhite);
        if (!f.FocusedRow && HasCommentMark(f.Comment))
            c.CornerMark = true;
    } else if (f.LessonColumn) {
        // Service rows keep the grid's colours in the lesson columns.
        if (f.ServiceRow) {
            c.setBackground(f.GridColor);
            c.setText(f.GridFontColor);
            return c;
        }
        // The order is the rule: the first match ends the chain. A marked cell with a comment
        // becomes red without a corner mark, and a commented cell on a holiday gets the mark but
        // no holiday colour.
        if (f.Marked)
            c.setBackground(clRed);
        else if (f.ControlColumn)
            c.setBackground(f.PositiveGrade ? kControlPositive : kControlOther);
        else if (HasCommentMark(f.Comment))
            c.CornerMark = true;
        else if (f.HolidayNoCarry)
            c.setBackground(kHoliday);
        else if (f.HolidayWithCarry)
            c.setBackground(kGreen);
        else if (f.ChangeComment)
            c.setBackground(f.BandHint == QStringLiteral("Отмена занятия") ? kHoliday : kMoneyGreen);
        else if (f.Out)
            c.setBackground(kTransferred);
        else if (f.Activity == 1)
            c.setBackground(clSilver);
        else if (f.Editable)
            c.setBackground(kCream);
        else
            c.setBackground(clWhite);
    }
    // The last two rules overwrite the background chosen above, while a corner mark survives them.
    // A marked lesson cell with a registered card in the focused column ends green instead of red;
    // were it also an average column, it would end grey.
    if (f.CardMode && f.RegisteredCard && f.FocusedColumn)
        c.setBackground(kGreen);
    if (f.AvgColumn || (f.Band == 1 && f.ServiceRow))
        c.setBackground(kMedGray);
    return c;
}

// CornerMark is not handled here; whoever paints the cell has to draw the triangle.
void ApplyCanvasColors(QPainter &Canvas, const TCanvasColors &Colors)
{
    if (Colors.HasBackground)
        Canvas.setBrush(xp::tcolorToQColor(Colors.Background));
    if (Colors.HasText)
        Canvas.setPen(xp::tcolorToQColor(Colors.Text));
}

TColor GridContentColor(const TcxCustomTreeList *Grid, bool Text)
{
    // An assigned content style wins over the default one; the fixed colours apply only when both
    // are null.
    const TcxStyle *s = Grid->Styles()->ContentStyle() ? Grid->Styles()->ContentStyle() : Grid->Styles()->ContentDefault();
    if (!s)
        return Text ? clBlack : clWhite;
    return Text ? s->TextColor() : s->Color();
}

QPixmap LessonTypePicture(const QByteArray &Stored, int Size)
{
    QPixmap stored;
    if (Stored.isEmpty() || !stored.loadFromData(Stored))
        return QPixmap(QStringLiteral(":/journal/et0.png")).scaled(Size, Size);
    // The picture is stretched into the area inside a one-pixel border: for Size 20 it covers 18 x
    // 18 from (1, 1). The frame is drawn with Size - 1 because a one-pixel outline reaches one
    // pixel past the given width.
    QPixmap out(Size, Size);
    out.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&out);
    p.drawPixmap(QRect(1, 1, Size - 2, Size - 2), stored);
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    p.drawRect(0, 0, Size - 1, Size - 1);
    return out;
}

bool LessonClosed(const QDate &LessonDate, const QString &PeriodEnd)
{
    // A blank or unreadable period end gives an invalid date, and the lesson then counts as open.
    const QDate end = QDate::fromString(PeriodEnd.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return LessonDate.isValid() && end.isValid() && LessonDate <= end;
}

TCanvasColors GradeHeaderColors(bool Closed, bool FocusedColumn, TColor GridFontColor)
{
    TCanvasColors c;
    if (FocusedColumn) {
        c.setBackground(Closed ? kMaroon : kFocusedBlue);
        c.setText(clWhite);
    } else {
        c.setText(Closed ? clRed : GridFontColor);
    }
    return c;
}

TCanvasColors RightPartColors(bool FocusedRow, bool FocusedCell, bool Holiday, bool Editable)
{
    TCanvasColors c;
    // The dark colours go to the focused row except its focused cell, which keeps the light ones
    // and so stands out. Holiday is tested before Editable in both branches.
    if (FocusedRow && !FocusedCell) {
        c.setBackground(Holiday ? kMaroon : Editable ? kFocusedBlue : clGray);
        c.setText(clWhite);
    } else {
        c.setBackground(Holiday ? kHoliday : Editable ? kCream : clWhite);
        c.setText(clBlack);
    }
    return c;
}

QString DataCellHint(bool ControlColumn, const QString &Comment)
{
    if (ControlColumn)
        return QStringLiteral("Оценка за рубежный контроль");
    QString hint = Comment;
    hint.replace(QChar(127), QStringLiteral("\r\n"));
    return hint;
}

// With 30-pixel words, 5-pixel blanks and Width 70, two words (65) share a line and the third
// (100) starts a new one. A single word wider than Width is not cut and overruns its line.
TWrappedCaption WrapCaption(const QString &Text, const QFontMetrics &Canvas, int Width, int Padding)
{
    const int lineHeight = Canvas.boundingRect(QStringLiteral("Hg")).height();
    QStringList lines;
    QString line;
    for (const QString &word : Text.split(u' ')) {
        if (line.isEmpty()) {
            line = word;
            continue;
        }
        const QString longer = line + u' ' + word;
        if (Canvas.horizontalAdvance(longer) <= Width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    // An empty text still gives one empty line, so Lines is at least 1. Two lines of height 14
    // with Padding 3 give a Height of 34.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    TWrappedCaption r;
    r.Lines = int(lines.size());
    r.Text = lines.join(QStringLiteral("\r\n"));
    r.Height = 2 * Padding + r.Lines * lineHeight;
    return r;
}

QString NormalizeCaption(const QString &Text)
{
    static const QRegularExpression runs(QStringLiteral("[ \\t\\r\\n]+"));
    QString s = Text;
    // Collapsing comes first, so a leading line break has already become a blank when the loop
    // strips it. A trailing blank stays.
    s.replace(runs, QStringLiteral(" "));
    while (s.startsWith(u' '))
        s.remove(0, 1);
    return s;
}

int ButtonBarButtonWidth(int Count, int Available)
{
    if (Count <= 0)
        return 0;
    // Count * 44 - 4 is Count widths of 40 plus a 4 between neighbours. Five buttons need 216: in
    // 200 pixels they stay at 40 and overrun, in 400 each gets (400 - 20 + 4) / 5 = 76.
    if (Count * 44 - 4 >= Available)
        return 40;
    return std::max((Available - Count * 4 + 4) / Count, 40);
}

} // namespace journal_display
