#include "ReaderChecks.h"

#include "TextCodec.h"

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace

std::string CheckTextCodec(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (!IsValidUtf8(GbToUtf8(bytes)))
        return "GB text converts to invalid UTF-8";
    // The same bytes taken as UTF-8 (valid or not) and back.
    const std::string gb = Utf8ToGb(bytes);
    if (!IsValidUtf8(GbToUtf8(gb)))
        return "UTF-8 text converted to GB and back is invalid UTF-8";

    // Field widths: the one the first byte names, cuts just inside the text and one that holds
    // it all.
    const size_t widths[] = {size > 0 ? data[0] % 64u : 0u, size / 2, size > 0 ? size - 1 : 0, size};
    for (size_t width : widths) {
        const std::string cut = CutGbToField(bytes, width);
        if (cut.size() > width)
            return "a field cut to " + std::to_string(width) + " bytes holds " + std::to_string(cut.size());
        if (bytes.compare(0, cut.size(), cut) != 0)
            return "a field cut is not a prefix of the text";
        if (width >= size && cut != bytes)
            return "a text that fits its field is cut";
    }
    return {};
}
