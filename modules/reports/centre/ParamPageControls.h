#pragma once
// The controls of the report centre's parameter page and the parameter
// elements that show each: a control is visible exactly when the report's
// element set and its mask share an element.

#include "BuiltinReports.h"

#include <array>

enum class TParamControlKind {
    Label,
    Combo,
    CheckCombo,
    Date,
    Text,
    Mask,
    CheckBox,
    Radio,
    RadioGroup,
    TickList,
    Tree,
    ButtonEdit,
};

struct TParamControl
{
    const char *Name;
    TParamControlKind Kind;
    // The design caption; empty where the page sets it per report.
    const char *Caption;
    TReportParamSet Mask;
};

inline constexpr int ParamControlCount = 162;
// In page order: a label before the editors it names.
extern const std::array<TParamControl, ParamControlCount> ParamControls;
