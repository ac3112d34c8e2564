#pragma once

namespace xp {

// What long operations tell a busy window: a number of steps and progress
// through them. The busy indicator form implements it; callers pass nullptr
// when nothing is shown.
class IProgressIndicator
{
public:
    virtual ~IProgressIndicator() = default;
    virtual void SetMax(int n) = 0;
    virtual void StepBy(int delta) = 0;
};

} // namespace xp
