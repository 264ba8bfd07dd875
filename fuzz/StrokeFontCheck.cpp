#include "ReaderChecks.h"

#include "DC.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace strokefontcheck {

uint32_t Word(const std::vector<uint8_t>& f, uint64_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | f[at + static_cast<uint64_t>(i)];
    return v;
}

// The glyph of the code as it should read, worked out on its own: the first directory entry of
// the code whose 8 bytes lie inside the file; its record (offset, L) when the record and every
// stroke of it (B, then max(1, B / 8) points of 8 bytes) lie inside the file and inside L.
std::optional<std::pair<uint64_t, uint64_t>> Expected(const std::vector<uint8_t>& f, uint32_t code)
{
    if (f.size() < 4)
        return std::nullopt;
    const uint64_t n = Word(f, 0);
    for (uint64_t i = 0; i < n && 4 + 8 * i + 8 <= f.size(); ++i) {
        if (Word(f, 4 + 8 * i) != code)
            continue;
        const uint64_t offset = Word(f, 8 + 8 * i);
        if (offset + 8 > f.size())
            return std::nullopt;
        const uint64_t l = Word(f, offset + 4);
        if (l < 8 || offset + l > f.size())
            return std::nullopt;
        uint64_t at = 8;
        while (at < l) {
            if (at + 4 > l)
                return std::nullopt;
            uint64_t points = Word(f, offset + at) / 8;
            if (points == 0)
                points = 1;
            at += 4;
            if (at + 8 * points > l)
                return std::nullopt;
            at += 8 * points;
        }
        return std::make_pair(offset, l);
    }
    return std::nullopt;
}

// Whether the text is whole commands "PU;PAx,y;PDx,y[,x,y…];".
bool WellFormed(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 5, "PU;PA") != 0)
            return false;
        const size_t pd = text.find(";PD", i);
        const size_t end = pd == std::string::npos ? pd : text.find(';', pd + 3);
        if (end == std::string::npos)
            return false;
        for (size_t k = i + 5; k < end; ++k) {
            const char c = text[k];
            if (!(c == ',' || c == '-' || (c >= '0' && c <= '9')) && !(k >= pd && k < pd + 3))
                return false;
        }
        i = end + 1;
    }
    return true;
}

} // namespace strokefontcheck

std::string CheckStrokeFont(const uint8_t* data, size_t size)
{
    using namespace strokefontcheck;
    std::vector<uint8_t> font(data, data + size);
    font.shrink_to_fit();
    CPlotBuffer buffer;
    buffer.SetStrokeFont(font);
    buffer.m_bNoClip = 1;
    buffer.m_dStripScale = 1.0;
    const uint8_t* image = buffer.GetStrokeFont().data();

    // The codes of the first entries, and two that are likely absent.
    std::vector<uint32_t> codes = {0x41, 0xD6D0};
    for (uint64_t i = 0; i < 16 && 4 + 8 * i + 8 <= size; ++i)
        codes.push_back(Word(font, 4 + 8 * i));
    std::string text;
    for (const uint32_t code : codes) {
        int length = -1;
        const uint8_t* record = nullptr;
        const bool found = buffer.FindStrokeGlyph(code, &length, &record);
        const auto want = Expected(font, code);
        if (found != want.has_value())
            return found ? "a glyph that overruns the image or is absent was found"
                         : "a whole glyph inside the image was not found";
        if (found && (record != image + want->first || static_cast<uint64_t>(length) != want->second))
            return "a glyph was found at another place or length than its entry gives";
        // Codes the text can spell: a byte, or a lead byte with the high bit and a trail byte.
        if (code < 0x80 && code != '\n')
            text.push_back(static_cast<char>(code));
        else if (code >= 0x8000 && code <= 0xFFFF && (code & 0xFF) != 0)
            text += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    text += "\n\xD6"; // a line feed and a lone lead byte at the end

    CDC dc;
    LOGFONT lf;
    lf.lfHeight = -24;
    for (const int escapement : {0, 900}) {
        lf.lfEscapement = escapement;
        CPlotText writer(text, lf, 1.0f);
        writer.WriteStrokes(&buffer, &dc, 1000, 1000);
    }
    if (!WellFormed(buffer.GetText()))
        return "the strokes written are not whole pen commands";
    return {};
}
