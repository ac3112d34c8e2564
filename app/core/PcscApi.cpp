#include "PcscApi.h"

#include <QHash>

#include <dlfcn.h>
#include <mutex>

namespace {

template <typename F>
void bindEntry(void *handle, const char *name, PcscApi::Entry<F> &entry)
{
    if (void *symbol = dlsym(handle, name))
        entry = reinterpret_cast<F>(symbol);
}

std::shared_ptr<const PcscApi> load(const QString &library)
{
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::make_shared<const PcscApi>();

    auto *api = new PcscApi;
    api->Loaded = true;
#define XP_BIND(name) bindEntry<decltype(&::name)>(handle, #name, api->name)
    XP_BIND(pcsc_stringify_error);
    XP_BIND(SCardBeginTransaction);
    XP_BIND(SCardCancel);
    XP_BIND(SCardConnect);
    XP_BIND(SCardDisconnect);
    XP_BIND(SCardEndTransaction);
    XP_BIND(SCardEstablishContext);
    XP_BIND(SCardFreeMemory);
    XP_BIND(SCardGetAttrib);
    XP_BIND(SCardGetStatusChange);
    XP_BIND(SCardListReaders);
    XP_BIND(SCardListReaderGroups);
    XP_BIND(SCardReconnect);
    XP_BIND(SCardReleaseContext);
    XP_BIND(SCardTransmit);
    XP_BIND(SCardSetAttrib);
    XP_BIND(SCardStatus);
    XP_BIND(SCardIsValidContext);
#undef XP_BIND
    // The table goes first, then the library its entries point into.
    return std::shared_ptr<const PcscApi>(api, [handle](const PcscApi *table) {
        delete table;
        dlclose(handle);
    });
}

} // namespace

QString PcscApi::MissingFunction() const
{
    if (!Loaded)
        return QStringLiteral("not found");
    if (!SCardConnect)
        return QStringLiteral("SCardConnect");
    if (!SCardDisconnect)
        return QStringLiteral("SCardDisconnect");
    if (!SCardListReaders)
        return QStringLiteral("SCardListReaders");
    if (!SCardEstablishContext)
        return QStringLiteral("SCardEstablishContext");
    if (!SCardGetAttrib)
        return QStringLiteral("SCardGetAttrib");
    if (!SCardGetStatusChange)
        return QStringLiteral("SCardGetStatusChange");
    if (!SCardReleaseContext)
        return QStringLiteral("SCardReleaseContext");
    if (!SCardTransmit)
        return QStringLiteral("SCardTransmit");
    if (!SCardIsValidContext)
        return QStringLiteral("SCardIsValidContext");
    return QString();
}

std::shared_ptr<const PcscApi> PcscApi::Bind(const QString &library)
{
    static std::mutex lock;
    static QHash<QString, std::weak_ptr<const PcscApi>> bound;
    std::lock_guard guard(lock);
    std::shared_ptr<const PcscApi> api = bound.value(library).lock();
    if (!api) {
        api = load(library);
        bound.insert(library, api);
    }
    return api;
}
