/*
 * Captures the call stack and a UTF-8 copy of the message when an exception object is made, and
 * turns an exception in flight into one that can be stored or shown. The xp helpers tell the
 * program's own exceptions from foreign ones by type, so both kinds yield a message and a class
 * name.
 */
#include "Exception.h"

#include <execinfo.h>
#include <typeinfo>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif
#include <cstdlib>

namespace {
constexpr int MaxFrames = 48;
}

Exception::Exception(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8())
{
    void *buf[MaxFrames];
    const int n = ::backtrace(buf, MaxFrames);
    // Skip this constructor's own frame.
    if (n > 1)
        m_frames.assign(buf + 1, buf + n);
}

Exception::~Exception() = default;

void Exception::setMessage(const QString &message)
{
    m_message = message;
    // Kept in step with m_message, since what() points into this buffer; a pointer taken before
    // the change no longer holds.
    m_what = message.toUtf8();
}

namespace xp {

QString addressText(void *address)
{
    QString text = QStringLiteral("$%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QLatin1Char('0'));
    char **symbols = ::backtrace_symbols(&address, 1);
    if (symbols) {
        text += QLatin1Char(' ') + QString::fromLocal8Bit(symbols[0]);
        // One allocation holds the array and its strings, so the text is copied out before this
        // single free.
        std::free(symbols);
    }
    return text;
}

std::unique_ptr<Exception> currentException()
{
    try {
        // Rethrows the exception being handled so that the handlers can sort it by type; with none
        // in flight this ends the program. A clone keeps the original's frames, while the two
        // plain copies record the stack from here.
        throw;
    } catch (const Exception &e) {
        return std::unique_ptr<Exception>(e.clone());
    } catch (const std::exception &e) {
        return std::make_unique<Exception>(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return std::make_unique<Exception>(QStringLiteral("Unknown exception"));
    }
}

QString exceptionMessage(const std::exception &E)
{
    if (const auto *own = dynamic_cast<const Exception *>(&E))
        return own->message();
    return QString::fromLocal8Bit(E.what());
}

QString exceptionClassName(const std::exception &E)
{
    if (const auto *own = dynamic_cast<const Exception *>(&E))
        return own->className();
    const char *mangled = typeid(E).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromLatin1(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    return QString::fromLatin1(mangled);
}

} // namespace xp
