#include "TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Converts with iconv; an undecodable byte sequence becomes the replacement text and the walk
// goes on behind it.
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& replacement,
                    size_t skipOnError)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    std::string out;
    char buf[1024];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof(buf);
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (cut sequence at the end): replace and step over.
            out += replacement;
            size_t skip = skipOnError;
            if (skipOnError == 0) {
                // UTF-8 input: skip the whole bad sequence start byte and its continuation bytes.
                skip = 1;
                while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
                    ++skip;
            }
            if (skip > srcLeft)
                skip = srcLeft;
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string GbToUtf8(const std::string& gb)
{
    return Convert("UTF-8", "GB18030", gb, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToGb(const std::string& utf8)
{
    return Convert("GB18030", "UTF-8", utf8, "?", 0);
}

std::string CutGbToField(const std::string& gb, size_t maxBytes)
{
    if (gb.size() <= maxBytes)
        return gb;
    // Walk whole characters: ASCII is one byte; a lead byte 0x81-0xFE starts a two-byte
    // character, or a four-byte one when the second byte is a digit 0x30-0x39.
    size_t i = 0;
    while (i < gb.size()) {
        auto c = static_cast<unsigned char>(gb[i]);
        size_t len = 1;
        if (c >= 0x81 && c <= 0xFE && i + 1 < gb.size()) {
            auto c2 = static_cast<unsigned char>(gb[i + 1]);
            len = (c2 >= 0x30 && c2 <= 0x39) ? 4 : 2;
        }
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return gb.substr(0, i);
}
