/*
 * Turns an entry number into a newly built view form: each case names just the form class, and the
 * shared template builds the form and gives it the indicator.
 */
#include "CathedraCabinetViews.h"

#include "xpCathedrasAttScheduleFormUnit.h"
#include "xpScheduleCathedraRoomsFormUnit.h"
#include "xpScheduleCathedraRoomsTodayFormUnit.h"
#include "xpScheduleLabsAndTestsFormUnit.h"
#include "xpScheduleReplacedLessonsForm.h"

namespace {

// TView needs a constructor taking the owner, a public HostIndicator member and TxpForm as a base.
template <class TView>
TxpForm *cabinetView(QObject *Cabinet, TxpFindIndicatorForm *Indicator)
{
    auto *view = new TView(Cabinet);
    // Assigned after construction, so a view's constructor cannot use it yet.
    view->HostIndicator = Indicator;
    return view;
}

} // namespace

TxpForm *CreateCathedraCabinetView(int Entry, QObject *Cabinet, TxpFindIndicatorForm *Indicator)
{
    switch (Entry) {
    case 3: return cabinetView<TxpCathedrasAttScheduleForm>(Cabinet, Indicator);
    case 4: return cabinetView<TxpScheduleReplacedLessons>(Cabinet, Indicator);
    case 7: return cabinetView<TxpScheduleCathedraRoomsForm>(Cabinet, Indicator);
    case 8: return cabinetView<TxpScheduleCathedraRoomsTodayForm>(Cabinet, Indicator);
    case 9: return cabinetView<TxpScheduleLabsAndTestsForm>(Cabinet, Indicator);
    default: return nullptr;
    }
}
