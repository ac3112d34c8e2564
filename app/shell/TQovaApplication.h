#pragma once

#include <QApplication>

#include <functional>

// The client program's application object: event delivery is the last net
// for exceptions, so none unwinds through Qt's event loop.
class TQovaApplication : public QApplication
{
    Q_OBJECT
public:
    TQovaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

namespace xp {

// Runs one delivery; what it raises, the silent abort apart, goes to the
// application's exception handler (logged to "error" with "!!!ERROR!!!",
// then the error box), and the event counts as not handled.
bool deliverGuarded(QObject *receiver, const std::function<bool()> &deliver);

} // namespace xp
