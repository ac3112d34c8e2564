#pragma once

// The signing dialog of a report, as the prints that sign reach it: one
// replaceable opener that the signature forms install. It takes the report
// name and the report's parameter list and leaves the signing variables
// (chosen or default) in the list.

#include <QString>

#include <functional>

class TxpMemParamManager;

namespace xp {

using TSignFormOpener = std::function<void(const QString &ReportName, TxpMemParamManager &Params)>;

// Installs the dialog (an empty one removes it); gives the previous one back.
TSignFormOpener setSignFormOpener(TSignFormOpener Opener);

// Shows the dialog for the report; true once it was shown, whatever the user
// chose. While none is installed the module-missing warning, and false.
bool openSignForm(const QString &ReportName, TxpMemParamManager &Params);

} // namespace xp
