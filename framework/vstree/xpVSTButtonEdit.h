#pragma once

#include "xpVSTComboBox.h"

class TqdmButtonEdit;

// The edit link over a button edit that the form made: the cell gets the
// button edit's text and OnEdited hears of every ended edit. It handles no
// keys of its own.
class TStringEditButtonEditLink : public TStringEditLink
{
public:
    TStringEditButtonEditLink(TqdmButtonEdit *editor, TVTEditedEvent onEdited);

    bool EditKeyDown(QKeyEvent *event) override;

protected:
    QString EditorText() const override;
};
