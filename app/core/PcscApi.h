#pragma once

#include <winscard.h>
#include <reader.h>

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// The PC/SC entry points the card connector calls, as one table. The real
// table is bound from pcsc-lite at run time (the program never links it);
// tests fill a table of their own with a fake reader. An empty entry is a
// function the library does not export.
struct PcscApi
{
    template <typename F>
    using Entry = std::function<std::remove_pointer_t<F>>;

    // The library itself was found.
    bool Loaded = false;

    Entry<decltype(&::pcsc_stringify_error)> pcsc_stringify_error;
    Entry<decltype(&::SCardBeginTransaction)> SCardBeginTransaction;
    Entry<decltype(&::SCardCancel)> SCardCancel;
    Entry<decltype(&::SCardConnect)> SCardConnect;
    Entry<decltype(&::SCardDisconnect)> SCardDisconnect;
    Entry<decltype(&::SCardEndTransaction)> SCardEndTransaction;
    Entry<decltype(&::SCardEstablishContext)> SCardEstablishContext;
    Entry<decltype(&::SCardFreeMemory)> SCardFreeMemory;
    Entry<decltype(&::SCardGetAttrib)> SCardGetAttrib;
    Entry<decltype(&::SCardGetStatusChange)> SCardGetStatusChange;
    Entry<decltype(&::SCardListReaders)> SCardListReaders;
    Entry<decltype(&::SCardListReaderGroups)> SCardListReaderGroups;
    Entry<decltype(&::SCardReconnect)> SCardReconnect;
    Entry<decltype(&::SCardReleaseContext)> SCardReleaseContext;
    Entry<decltype(&::SCardTransmit)> SCardTransmit;
    Entry<decltype(&::SCardSetAttrib)> SCardSetAttrib;
    Entry<decltype(&::SCardStatus)> SCardStatus;
    Entry<decltype(&::SCardIsValidContext)> SCardIsValidContext;

    // The name of the first required entry point that is missing, in the
    // order the check reports them; "not found" without library; empty when
    // the table is complete.
    QString MissingFunction() const;

    // The process-wide table of the named library. Every caller holding the
    // table keeps the library loaded; the last one to let go unloads it, so
    // two connectors may live at once.
    static std::shared_ptr<const PcscApi> Bind(const QString &library = DefaultLibrary());
    static QString DefaultLibrary() { return QStringLiteral("libpcsclite.so.1"); }
};
