/*
 * Passes an incoming message to the installed handler or, while none is set, shows it in a box of
 * its own. The handler and the list of boxes are function-local statics, created on first use. The
 * list holds guarded pointers that turn null once a box has deleted itself, so readers must skip
 * nulls.
 */
#include "xpIncomingMessage.h"

#include "DateFormat.h"
#include "DateUtils.h"
#include "Clock.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>

namespace {

TIncomingMessageHandler &handler()
{
    static TIncomingMessageHandler current;
    return current;
}

QList<QPointer<QMessageBox>> &boxes()
{
    static QList<QPointer<QMessageBox>> open;
    return open;
}

} // namespace

void SetIncomingMessageHandler(TIncomingMessageHandler h)
{
    handler() = std::move(h);
}

void ShowIncomingMessage(qint32 IdClient, const QString &SenderHost, const QString &SenderTag, const QString &Msg)
{
    if (handler()) {
        handler()(IdClient, SenderHost, SenderTag, Msg);
        return;
    }
    const QString text = xp::dateTimeToStr(xp::dateTimeToDays(xp::now()))
                         + QStringLiteral("  Входящее сообщение. IP: ") + SenderHost + u'\n'
                         + QStringLiteral("  ") + SenderTag + u'\n' + Msg;
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Информация"), text, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("IncomingMessageBox"));
    // Non-modal and opened with show(), so the call returns at once and several messages can stand
    // open together.
    box->setWindowModality(Qt::NonModal);
    // The box is the only owner of itself: it goes once the user closed it.
    QObject::connect(box, &QMessageBox::finished, box, &QObject::deleteLater);
    // Boxes closed since the last message left null entries; without this the list would grow with
    // every message.
    boxes().removeAll(nullptr);
    boxes().append(box);
    box->show();
    box->raise();
    box->activateWindow();
}

QList<QMessageBox *> IncomingMessageBoxes()
{
    QList<QMessageBox *> out;
    for (const auto &b : boxes())
        if (b)
            out.append(b);
    return out;
}
