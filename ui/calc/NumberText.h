// Numbers as text for the evaluators of typed values and formulas, always with the C library's
// "C" conventions (a point as the decimal separator), whatever locale the program runs in.
#pragma once

#include <string>

// The C library's text-to-double conversion of the longest prefix of text that reads as a
// number (leading white space and a sign allowed); 0.0 when there is none.
double CTextToDouble(const std::string& text);

// The value written as the C library's "%e" does: sign, one digit, point, six digits, "e", signed
// exponent of at least two digits ("1.234560e+01").
std::string FormatExp(double value);
