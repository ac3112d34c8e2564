#pragma once

// The class journal's colours and layout rules as plain functions: the paint
// handlers of the three grids and the button bar call them, tests check
// their values.

#include "xpComponent.h"

#include <QDate>
#include <QSize>
#include <QString>

class QByteArray;
class QFontMetrics;
class QPainter;
class QPixmap;
class TcxCustomTreeList;

namespace journal_display {

// Colours as $BBGGRR.
constexpr TColor kFocusedBlue = 0xD56A00;
constexpr TColor kTransferred = 0xDDE4FC;
constexpr TColor kHoliday = 0xFE9B9B;
constexpr TColor kControlPositive = 0x00DD00;
constexpr TColor kControlOther = 0x9B9BFF;
constexpr TColor kMaroon = 0x000080;
constexpr TColor kGreen = 0x008000;
constexpr TColor kMoneyGreen = 0xC0DCC0;
constexpr TColor kCream = 0xF0FBFF;
constexpr TColor kMedGray = 0xA4A0A0;

// A colour pair for a canvas; a colour that is not set leaves the canvas'
// one (the style the grid chose).
struct TCanvasColors
{
    bool HasBackground = false;
    TColor Background = clWhite;
    bool HasText = false;
    TColor Text = clBlack;
    // The small filled triangle in the top right corner (a comment).
    bool CornerMark = false;

    void setBackground(TColor c)
    {
        HasBackground = true;
        Background = c;
    }
    void setText(TColor c)
    {
        HasText = true;
        Text = c;
    }
};

// What the colour of a grade-grid cell depends on.
struct TGradeCellFacts
{
    // The row has its record.
    bool HasNode = false;
    // 0 number and name, 1 totals, 2 and up lessons.
    int Band = 0;
    bool FocusedRow = false;
    bool ServiceRow = false;
    bool AvgColumn = false;
    // Totals band: the cell may be edited (CanEditTotalsCell).
    bool TotalsEditable = false;
    bool HasTransferCause = false;
    // Lesson bands: the column is a lesson's.
    bool LessonColumn = false;
    bool Marked = false;
    bool ControlColumn = false;
    bool PositiveGrade = false;
    QString Comment;
    bool HolidayNoCarry = false;
    bool HolidayWithCarry = false;
    bool ChangeComment = false;
    QString BandHint;
    bool Out = false;
    int Activity = 0;
    bool Editable = false;
    // Card attendance.
    bool CardMode = false;
    bool RegisteredCard = false;
    bool FocusedColumn = false;
    // The grid's own colours.
    TColor GridColor = clWhite;
    TColor GridFontColor = clBlack;
};

// A comment that is more than the lone separator of comment and note.
bool HasCommentMark(const QString &Comment);
// The cell colours of the grade grid, first matching rule first.
TCanvasColors GradeCellColors(const TGradeCellFacts &Facts);

// A lesson dated on or before the end of the closed period ("dd.mm.yyyy").
bool LessonClosed(const QDate &LessonDate, const QString &PeriodEnd);
// Column header of the grade grid.
TCanvasColors GradeHeaderColors(bool Closed, bool FocusedColumn, TColor GridFontColor);
// A cell of the lesson facts.
TCanvasColors RightPartColors(bool FocusedRow, bool FocusedCell, bool Holiday, bool Editable);

// The grade-grid hint of a data cell: the control text, else the comment
// with each separator as a line break.
QString DataCellHint(bool ControlColumn, const QString &Comment);

// A caption wrapped greedily into lines of at most Width pixels, joined by
// CR LF, and its height: 2 x Padding + lines x the height of "Hg".
struct TWrappedCaption
{
    QString Text;
    int Height = 0;
    int Lines = 0;
};
TWrappedCaption WrapCaption(const QString &Text, const QFontMetrics &Canvas, int Width, int Padding);
// Runs of blanks, tabs, CR and LF as one blank, leading blanks dropped.
QString NormalizeCaption(const QString &Text);

// Sets the canvas' brush and pen to the colours the pair sets.
void ApplyCanvasColors(QPainter &Canvas, const TCanvasColors &Colors);
// The text (or background) colour of a grid's content style, else black (white).
TColor GridContentColor(const TcxCustomTreeList *Grid, bool Text);
// A lesson type's stored picture drawn scaled into Size x Size on $E0E0E0
// with a $D0D0D0 frame; the resource "et0" when nothing readable is stored.
QPixmap LessonTypePicture(const QByteArray &Stored, int Size);

// The width of each of Count buttons in Available pixels (at least 40).
int ButtonBarButtonWidth(int Count, int Available);

} // namespace journal_display
