/*
 * Looks up an error's message in a C locale that is created on the first call and then kept.
 */
#include "text/SystemError.h"

#include <cstring>

#include <locale.h>

std::string SystemErrorText(int error)
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t {});
    if (plain == locale_t {})
        return "error " + std::to_string(error);
    return ::strerror_l(error, plain);
}
