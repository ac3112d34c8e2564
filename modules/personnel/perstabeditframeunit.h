#pragma once

#include "perstabframeunit.h"

// A personal-file frame whose rows are edited in a record form: the form
// stores the row itself, so editing does not mark the frame modified.
class TPersonalEditFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TPersonalEditFrame(QWidget *Owner = nullptr);
    ~TPersonalEditFrame() override;

    TAdvGlowButton *EditRow = nullptr;

    // Raise unless overridden.
    virtual bool ChangeRow();
    virtual void RefreshEditedRow();

    void EditRowClick();
};
