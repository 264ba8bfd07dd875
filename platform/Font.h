// Fonts as the drawing code describes them: the 60-byte LOGFONT record (face names are GB18030
// bytes, as files carry them), the text metrics a device context reports, and CFont, a font made
// from a LOGFONT. The text-drawing flags of CDC::DrawText live here too.
#pragma once

#include <cstdint>
#include <string>

class CFile;

#pragma pack(push, 1)
struct LOGFONT {
    int32_t lfHeight = 0; // < 0: character height; > 0: cell height (pixels of the device)
    int32_t lfWidth = 0;  // average character width, 0 for the face's own
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0; // 0 default, 400 normal, 600 semibold, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {}; // zero-terminated GB18030 bytes
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is a 60-byte record");

bool operator==(const LOGFONT& a, const LOGFONT& b);

enum FontWeight : int32_t { FW_DONTCARE = 0, FW_NORMAL = 400, FW_SEMIBOLD = 600, FW_BOLD = 700 };

// Copies a face name (GB18030 bytes) into the record, cut at a character boundary so that it
// keeps its terminating zero.
void SetFaceName(LOGFONT& lf, const std::string& gbFace);
std::string GetFaceName(const LOGFONT& lf);

// The 60-byte record as files lay it out (little-endian, the fields in order). Reading forces
// a terminating zero into the face name, which a damaged or foreign record may lack. A record cut
// short throws CFileException.
void ReadLogFont(CFile* file, LOGFONT* lf);
void WriteLogFont(CFile* file, const LOGFONT& lf);

// The font dialogs and windows use by default: the desktop's message font (the application
// font), its face name in GB18030 and its height as a negative character height in pixels.
LOGFONT GetMessageLogFont();

struct TEXTMETRIC {
    int32_t tmHeight = 0; // ascent + descent
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
};

class CFont {
public:
    CFont() = default;
    explicit CFont(const LOGFONT& lf) : m_lf(lf), m_bCreated(true) {}
    bool CreateFontIndirect(const LOGFONT* lf);
    void DeleteObject() { m_bCreated = false; }
    bool GetLogFont(LOGFONT* lf) const;
    bool IsCreated() const { return m_bCreated; }
    const LOGFONT& LogFont() const { return m_lf; }

private:
    LOGFONT m_lf{};
    bool m_bCreated = false;
};

// CDC::DrawText format flags.
enum DrawTextFormat : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_TOP = 0x0,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};
