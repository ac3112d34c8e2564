/*
 * Helpers for building and filling the hours grid of a curriculum plan. AddBands lays out the
 * bands, AddHoursColumn puts text-valued columns under them, and RoundTo, NumberText and HoursKey
 * deal with the values and keys of those cells.
 */
#include "CurriculumPlanGrid.h"

#include "cxTreeList.h"

#include <QLocale>

#include <cmath>

namespace xp::curriculum_plan {

// Places 1 turns 1.25 into 12.5, then 13, then 1.3.
double RoundTo(double Value, int Places)
{
    const double f = std::pow(10.0, Places);
    return std::round(Value * f) / f;
}

// The decimal sign is a dot in every locale, and 15 digits hide binary noise: 0.1 + 0.2 gives
// "0.3".
QString NumberText(double Value)
{
    return QString::number(Value, 'g', 15);
}

void AddBands(TcxTreeList *Grid, std::span<const char *const> Captions)
{
    int i = 0;
    for (const char *caption : Captions) {
        TcxTreeListBand *b = Grid->Bands().Add();
        b->Caption()->setText(QString::fromUtf8(caption));
        b->Caption()->setAlignHorz(taCenter);
        b->Caption()->setMultiline(true);
        b->Position()->setColIndex(i++);
    }
}

TcxTreeListColumn *AddHoursColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const QString &Name, const QString &Caption,
                                  qint64 Tag, int Width, TAlignment Align)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(Name);
    c->Caption()->setText(Caption);
    c->Caption()->setMultiline(true);
    c->Caption()->setAlignHorz(taCenter);
    c->Properties()->Alignment()->setHorz(Align);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setTag(Tag);
    c->setWidth(Width);
    c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    return c;
}

void HoursKey(QChar &Key, bool Fractions)
{
    if (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'))
        return;
    if (Key == QLatin1Char('\b'))
        return;
    if (Fractions && QString(Key) == QLocale().decimalPoint())
        return;
    // A null character marks the key as swallowed; a minus sign ends here too.
    Key = QChar();
}

} // namespace xp::curriculum_plan
