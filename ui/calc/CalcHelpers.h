// Small helpers that sources of the evaluators and the size table share. A source includes this
// header rather than keeping a copy of its own.
#pragma once

#include <string>

// Millimetres to the display unit and back: single-precision constants, applied in double.
inline constexpr float kToDisplay[] = {1.0f, 0.1f, 0.03937008f, 0.0300003f};
inline constexpr float kToMillimetre[] = {1.0f, 10.0f, 25.4f, 33.333f};

// s without the white space at either end.
inline std::string Trimmed(const std::string& s)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}
