#pragma once

#include <QtGlobal>

// What a list of groups tells the group card it opens: its education level.
class IxpGroupLevelSource
{
public:
    virtual ~IxpGroupLevelSource() = default;
    virtual qint32 GroupEducationLevel() const = 0;
};
