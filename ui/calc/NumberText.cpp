#include "NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// The "C" locale, made once: the program's own locale (which the window system sets from the
// user's environment) may take a comma as the decimal separator.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

double CTextToDouble(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, CLocale());
}

std::string FormatExp(double value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    return std::string(buf, result.ptr);
}
