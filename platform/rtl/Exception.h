#pragma once

#include <QString>
#include <QByteArray>
#include <exception>
#include <memory>
#include <vector>

// Root of the program's exception classes. Carries a message, the class name
// that error boxes and logs show, and the call stack captured where it was made.
class Exception : public std::exception
{
public:
    explicit Exception(QString message = QString());
    Exception(const Exception &other) = default;
    Exception &operator=(const Exception &other) = default;
    ~Exception() override;

    const QString &message() const { return m_message; }
    void setMessage(const QString &message);

    virtual QString className() const { return QStringLiteral("Exception"); }
    // Copy of the dynamic type, for storing an exception to raise later.
    virtual Exception *clone() const { return new Exception(*this); }
    [[noreturn]] virtual void raise() const { throw *this; }

    const char *what() const noexcept override { return m_what.constData(); }

    // Return addresses captured at construction (innermost first).
    const std::vector<void *> &stackFrames() const { return m_frames; }

private:
    QString m_message;
    QByteArray m_what;
    std::vector<void *> m_frames;
};

// Declares the class-name, clone and raise overrides of an exception class.
#define XP_EXCEPTION_BODY(Name)                                                  \
public:                                                                          \
    QString className() const override { return QStringLiteral(#Name); }         \
    Name *clone() const override { return new Name(*this); }                     \
    [[noreturn]] void raise() const override { throw *this; }

// A plain subclass that only takes a message.
#define XP_DECLARE_EXCEPTION(Name, Base)                                         \
    class Name : public Base                                                     \
    {                                                                            \
        XP_EXCEPTION_BODY(Name)                                                  \
    public:                                                                      \
        explicit Name(const QString &message = QString()) : Base(message) {}     \
    };

XP_DECLARE_EXCEPTION(ERangeError, Exception)
XP_DECLARE_EXCEPTION(EConvertError, Exception)
XP_DECLARE_EXCEPTION(EReadError, Exception)
XP_DECLARE_EXCEPTION(EWriteError, Exception)
XP_DECLARE_EXCEPTION(EInOutError, Exception)
XP_DECLARE_EXCEPTION(EAbstractError, Exception)
XP_DECLARE_EXCEPTION(EDatabaseError, Exception)
XP_DECLARE_EXCEPTION(EVariantError, Exception)
XP_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
XP_DECLARE_EXCEPTION(EAssertionFailed, Exception)
XP_DECLARE_EXCEPTION(EListError, Exception)
XP_DECLARE_EXCEPTION(EStringListError, Exception)
// File streams: a file that cannot be created or opened (callers tell these
// apart from other failures, e.g. a file held by another program).
XP_DECLARE_EXCEPTION(EStreamError, Exception)
XP_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
XP_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
XP_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
// The silent exception: ends an operation without an error message.
XP_DECLARE_EXCEPTION(EAbort, Exception)

namespace xp {

// Text of a code address for call-stack lines: "$" and 16 hex digits, then the
// symbol when the binary exports one.
QString addressText(void *address);

// Copy of the exception being handled (call only inside a catch block); a
// foreign exception becomes a plain Exception with its text.
std::unique_ptr<Exception> currentException();

// The message and the class name of any exception: the program's own, or the
// text and the demangled type name of a foreign one.
QString exceptionMessage(const std::exception &E);
QString exceptionClassName(const std::exception &E);

} // namespace xp
