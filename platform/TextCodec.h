// Texts in files and entity records are GB2312/GBK bytes and stay so in memory; the conversion
// to and from UTF-8 happens only where a text meets a widget.
#pragma once

#include <string>

// GB18030 bytes to UTF-8. Bytes that do not decode come out as U+FFFD.
std::string GbToUtf8(const std::string& gb);
// UTF-8 to GB18030 bytes. Characters the encoding lacks come out as '?'.
std::string Utf8ToGb(const std::string& utf8);
// The longest prefix of GB bytes that fits in maxBytes without cutting a double-byte (or
// four-byte) character in two.
std::string CutGbToField(const std::string& gb, size_t maxBytes);
