#pragma once

// A tree list whose double click reaches its form (the defence calendar,
// the supplement lists' name columns).

#include "cxTreeList.h"

#include <functional>

class TDblClickTreeList : public TcxTreeList
{
public:
    using TcxTreeList::TcxTreeList;
    std::function<void()> OnDouble;

protected:
    void DblClick() override
    {
        TcxTreeList::DblClick();
        if (OnDouble)
            OnDouble();
    }
};
