#pragma once

#include "cxCommonTypes.h"

// Where the dialog constructor puts a control and its caption; tree-list
// columns carry them as layout hints for the dialogs built from them.
XP_ENUM(TDCControlPosition, dccpDefault, dccpNextLine, dccpSameLine, dccpRigt)
XP_ENUM(TDCLabelPosition, dclpDefault, dclpLeft, dclpTop)
