/*
 * The text of an error in flight (see errors.h).
 */
#include "app/errors.h"

#include <exception>

#include "kxrb/object.hpp"

namespace kxhost
{

std::string currentErrorText()
{
    try {
        throw;
    } catch (const kxrb::KxException &e) {
        std::string message = kxrb::utf16ToUtf8(e.messageView());
        return message.empty() ? std::string("błąd biblioteki ") + e.className() : message;
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        // Not an exception of any known kind (e.g. an int thrown by a host procedure): there
        // is nothing to read from it but the fact that it happened.
        return "przerwano błędem nieznanego rodzaju (nie std::exception)";
    }
}

} // namespace kxhost
