#pragma once

// The views of this module that the head-of-cathedra cabinet embeds.

class QObject;
class TxpFindIndicatorForm;
class TxpForm;

// The view of the cabinet's entry (3 the attestation schedule, 4 the
// replaced lessons, 7 a room's term, 8 the cathedra's rooms of a date, 9 the
// lab works and tests), created with the cabinet as owner and its indicator
// as the view's; nullptr for any other entry.
TxpForm *CreateCathedraCabinetView(int Entry, QObject *Cabinet, TxpFindIndicatorForm *Indicator);
