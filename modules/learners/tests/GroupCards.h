#pragma once
// The group cards a case opens as the list of groups opens them, with a
// driver for the boxes on the way, and their closing whatever the case's
// outcome.
#include "ModalDriver.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserEditFormUnit.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

class GroupCards
{
protected:
    // Created as the list creates it, given what the list gives it
    // (Prepare) and shown; Script adds the answers to what the opening asks.
    TxpGroupUserEditForm *openCard(qint32 Gid, const std::function<void(xp::testing::ModalDriver &)> &Script = {},
                                   const std::function<void(TxpGroupUserEditForm *)> &Prepare = {})
    {
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), nullptr, QString(), Gid);
        auto *f = qobject_cast<TxpGroupUserEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->Reusable = false;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        if (Prepare)
            Prepare(f);
        boxes = std::make_unique<xp::testing::ModalDriver>();
        boxes->passBusyWindows();
        if (Script)
            Script(*boxes);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    void closeCards()
    {
        boxes.reset();
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_open.clear();
        m_refs.clear();
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<xp::testing::ModalDriver> boxes;

private:
    QList<QPointer<TxpEditForm>> m_open;
    std::vector<TxpEditFormRef> m_refs;
};
