#pragma once

// What the curriculum's plans by lesson class (the all-arms plan here, the
// field-exits plan of the work programmes) share: the hours' rounding and
// text, the fixed bands, the key rule of an hours cell and the opener.

#include "ModuleContract.h"
#include "VarUtils.h"
#include "xpComponent.h"

#include <QChar>
#include <QString>

#include <span>

class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;

namespace xp::curriculum_plan {

// Half away from zero to Places decimals.
double RoundTo(double Value, int Places);
// A number as the cells and the work tables take it.
QString NumberText(double Value);
// Adds the bands left to right, their captions centred and wrapped.
void AddBands(TcxTreeList *Grid, std::span<const char *const> Captions);
// An editable hours column under Band: its caption centred and wrapped, its
// values kept as text, its tag the lesson class or the term's kind.
TcxTreeListColumn *AddHoursColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const QString &Name, const QString &Caption,
                                  qint64 Tag, int Width, TAlignment Align);
// Digits and backspace pass, the locale's decimal point too where the plan
// keeps fractions; any other key is cleared.
void HoursKey(QChar &Key, bool Fractions);

// How the curriculum list opens a plan: the curriculum's key, the standard's
// generation as the kind, "readonly" as the text parameter, the caption
// after the title; the plan loads before the form shows.
template <class TPlanForm>
TFormEntry FormEntry()
{
    TFormEntry entry;
    entry.Create = [](const TFormRequest &r) -> QWidget * {
        auto *f = new TPlanForm(r.Owner);
        f->CurriculumId = qint32(varToInt64(r.KeyValue));
        f->GenGos = r.Kind;
        f->OpenReadOnly = r.ParamText == QStringLiteral("readonly");
        f->setWindowTitle(f->windowTitle() + r.Caption);
        f->LoadPlan();
        return f;
    };
    return entry;
}

} // namespace xp::curriculum_plan
