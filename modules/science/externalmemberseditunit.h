#pragma once

// An external member of science associations: name and post.

#include "xpEditFormUnit.h"

class Texternalmembers : public TxpEditForm
{
    Q_OBJECT
public:
    explicit Texternalmembers(QObject *Owner = nullptr);
    void SaveButtonClick() override;
};
