#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMessageBox;

// Where the data module hands a message another workstation sent. The
// messenger installs its own handler; without one a non-modal information
// box shows the message.
using TIncomingMessageHandler = std::function<void(qint32 IdClient, const QString &SenderHost,
                                                   const QString &SenderTag, const QString &Msg)>;
void SetIncomingMessageHandler(TIncomingMessageHandler handler);

void ShowIncomingMessage(qint32 IdClient, const QString &SenderHost, const QString &SenderTag, const QString &Msg);

// The information boxes still open.
QList<QMessageBox *> IncomingMessageBoxes();
