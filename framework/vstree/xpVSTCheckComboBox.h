#pragma once

#include "xpVSTComboBox.h"

// The edit link over a check combo box: the cell gets the keys of the checked
// items; OnEdited hears only of a changed text.
class TStringEditCheckComboLink : public TStringEditLink
{
public:
    using TStringEditLink::TStringEditLink;

    bool EndEdit() override;
    bool EditKeyDown(QKeyEvent *event) override;

protected:
    QString EditorText() const override;
};
