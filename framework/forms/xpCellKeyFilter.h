#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace xp {

// Keeps the cell editors of a grid to the keys a rule takes. The grid and
// every child widget it gets (its editors come and go) hand each printable
// key typed without Ctrl or Alt to the rule; the rule clears the key it
// refuses, and a cleared key never reaches the editor. Owned by the grid.
class TCellKeyFilter : public QObject
{
public:
    using TRule = std::function<void(QChar &Key)>;

    TCellKeyFilter(QWidget *Grid, TRule Rule);

    // An editor the grid did not get as a child event (installed once).
    void Watch(QObject *Editor);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TRule m_rule;
};

} // namespace xp
