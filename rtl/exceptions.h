/*
 * The run-time layer's exception classes.
 *
 * Every error the library raises is an rtl::Exception, which is the SDK's boundary exception
 * (kxrb::KxException): the host catches it as that class and reads the classic class name
 * ("EConvertError", "EListError", ...) from className() and the text from the message. The
 * C++ hierarchy mirrors the classic one, so library code can catch a family
 * (catch (const EStreamError &) also takes EReadError and EFOpenError).
 */
#ifndef RTL_EXCEPTIONS_H
#define RTL_EXCEPTIONS_H

#include <string_view>

#include "kxrb/object.hpp"
#include "rtl/ustring.h"

namespace rtl
{

class Exception : public kxrb::KxException
{
  public:
    explicit Exception(std::u16string_view message) : Exception("Exception", message) {}
    String Message() const { return String::fromKx(message()); }
    void SetMessage(std::u16string_view message) { setMessage(message); }

  protected:
    Exception(const char *className, std::u16string_view message)
        : kxrb::KxException(className, message)
    {
    }
};

// Declares an exception class whose classic name is its C++ name.
#define RTL_DECLARE_EXCEPTION(Name, Base)                                                          \
    class Name : public Base                                                                       \
    {                                                                                              \
      public:                                                                                      \
        explicit Name(std::u16string_view message) : Base(#Name, message) {}                       \
                                                                                                   \
      protected:                                                                                   \
        Name(const char *className, std::u16string_view message) : Base(className, message) {}     \
    }

RTL_DECLARE_EXCEPTION(EAbort, Exception);
RTL_DECLARE_EXCEPTION(EConvertError, Exception);
RTL_DECLARE_EXCEPTION(EVariantError, Exception);
RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
RTL_DECLARE_EXCEPTION(EListError, Exception);
RTL_DECLARE_EXCEPTION(EStringListError, Exception);
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception);
RTL_DECLARE_EXCEPTION(EIntOverflow, Exception);
RTL_DECLARE_EXCEPTION(EZeroDivide, Exception);
RTL_DECLARE_EXCEPTION(EResNotFound, Exception);
RTL_DECLARE_EXCEPTION(EDatabaseError, Exception);
RTL_DECLARE_EXCEPTION(EComponentError, Exception);
RTL_DECLARE_EXCEPTION(EInsufficientRtti, Exception);
RTL_DECLARE_EXCEPTION(EStreamError, Exception);
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError);
RTL_DECLARE_EXCEPTION(EReadError, EFilerError);
RTL_DECLARE_EXCEPTION(EWriteError, EFilerError);
RTL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
RTL_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
RTL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);

class EOSError : public Exception
{
  public:
    EOSError(std::u16string_view message, int errorCode)
        : Exception("EOSError", message), m_errorCode(errorCode)
    {
    }
    int ErrorCode() const { return m_errorCode; }

  private:
    int m_errorCode;
};

// The classic messages, raised from one place each.
[[noreturn]] void Abort();                            // EAbort "Operation aborted"
[[noreturn]] void raiseListIndexError(int32_t index); // EListError
[[noreturn]] void raiseInvalidCast();                 // EInvalidCast
[[noreturn]] void raiseOSError(int errorCode, std::u16string_view context = {}); // EOSError

} // namespace rtl

#endif // RTL_EXCEPTIONS_H
