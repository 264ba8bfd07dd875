// CDrawView: the painting of texts. A text is written line by line down its box, in its font
// scaled to the view (the font's height counts quarter millimetres), turned by its angle.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "TextCodec.h"
#include "marks/DrawText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

void CDrawView::PaintText(CDrawText* text, CDC* dc)
{
    const int escapement = TruncToInt(text->m_fAngle * -1800.0f / 3.1415927f);
    text->m_lfFont.lfEscapement = escapement;
    text->m_lfFont.lfOrientation = escapement;
    // Heights read from files may be anything, INT_MIN included.
    if (std::abs(static_cast<int64_t>(text->m_lfFont.lfHeight)) <= 4 || text->GetPointCount() < 1)
        return;
    LOGFONT lf = text->m_lfFont;
    const int h = TruncToInt(static_cast<float>(lf.lfHeight) * Scale * 0.25f);
    // Zoomed out this far the text has no height: a font of height 0 would be the device's
    // default size, far larger than the text's box.
    if (h == 0)
        return;
    lf.lfHeight = h;
    lf.lfWidth = 0;
    // The font record keeps the escapement files carry; the text is written along its box as
    // the device shows it (model and logical axes point the same way).
    const float s = std::sin(text->m_fAngle);
    const float c = std::cos(text->m_fAngle);
    const int seen = CDrawText::EscapementAsSeen(c, s, dc->GetMapMode() == MM_LOMETRIC);
    lf.lfEscapement = seen;
    lf.lfOrientation = seen;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour =
        dc->SetTextColor((text->m_dwState & DOS_SELECTED) ? RGB(255, 0, 0) : text->m_crTextColor);

    FloatPoint origin{text->GetPointX(0), text->GetPointY(0)};
    ModelToLogicalF(&origin, 1);
    // Lines step down the box (across the base line, away from its top), whichever sign the
    // font's height has.
    const float step = static_cast<float>(std::abs(static_cast<int64_t>(h)));
    std::vector<std::string> lines;
    const int count = SplitLines(text->m_strText, lines);
    for (int i = 0; i < count; ++i) {
        const float x = origin.x + static_cast<float>(i) * s * step;
        const float y = origin.y - static_cast<float>(i) * c * step;
        dc->TextOut(TruncToInt(x), TruncToInt(y), ShownText(lines[static_cast<size_t>(i)]));
    }

    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldBkMode);
    dc->SelectObject(oldFont);
}

const std::string& CDrawView::ShownText(const std::string& gb)
{
    if (const auto found = m_shownTexts.find(gb); found != m_shownTexts.end())
        return found->second;
    if (m_shownTexts.size() >= 4096)
        m_shownTexts.clear();
    return m_shownTexts.emplace(gb, GbToUtf8(gb)).first->second;
}
