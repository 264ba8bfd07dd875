// The six hatch brushes as the mark regions and the fill dialog's swatch paint them: each style's
// lines run the same way on the device whether the mapping counts y down (pixels) or y up
// (tenths of a millimetre), as hatches are laid out on the device's own pixels.
#include "DC.h"
#include "Gdi.h"
#include "GuiApp.h"
#include "PainterDC.h"

#include <gtest/gtest.h>

namespace hatchbrushtest {

// What lines a painted square shows in device pixels, looked for in its inner 32 × 32 pixels:
// rows, columns, "\" diagonals (down to the right on the screen) and "/" diagonals, each counted
// when a run of 16 hatch pixels lies along it.
struct HatchLines {
    bool rows = false, columns = false, down = false, up = false;
    bool operator==(const HatchLines&) const = default;
};

HatchLines LinesIn(const CImageDC& dc, int x0, int y0, COLORREF hatch)
{
    HatchLines found;
    auto on = [&](int x, int y) { return dc.GetPixel(x, y) == hatch; };
    for (int y = y0; y < y0 + 16; ++y) {
        for (int x = x0; x < x0 + 16; ++x) {
            bool row = true, column = true, down = true, up = true;
            for (int i = 0; i < 16; ++i) {
                row = row && on(x + i, y);
                column = column && on(x, y + i);
                down = down && on(x + i, y + i);
                up = up && on(x + i, y + 16 - i);
            }
            found.rows = found.rows || row;
            found.columns = found.columns || column;
            found.down = found.down || down;
            found.up = found.up || up;
        }
    }
    return found;
}

TEST(HatchBrush, EachStyleRunsTheSameWayWithYDownAndWithYUp)
{
    platformtest::EnsureGuiApp();
    struct Case {
        int style;
        HatchLines lines;
    };
    // Horizontal, vertical, forward diagonal (down from left to right), backward diagonal (up
    // from left to right), cross, diagonal cross.
    const Case cases[] = {
        {HS_HORIZONTAL, {true, false, false, false}}, {HS_VERTICAL, {false, true, false, false}},
        {HS_FDIAGONAL, {false, false, true, false}},  {HS_BDIAGONAL, {false, false, false, true}},
        {HS_CROSS, {true, true, false, false}},       {HS_DIAGCROSS, {false, false, true, true}},
    };
    const COLORREF red = RGB(255, 0, 0);
    for (const Case& c : cases) {
        for (int mapMode : {MM_TEXT, MM_LOMETRIC}) {
            CImageDC dc(80, 80);
            dc.SetMapMode(mapMode);
            CPen none(PS_NULL, 0, 0);
            CBrush brush(c.style, red);
            dc.SelectObject(&none);
            dc.SelectObject(&brush);
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(RGB(255, 255, 255));
            if (mapMode == MM_TEXT) {
                dc.Rectangle(0, 0, 80, 80);
            } else {
                // y up from the bottom left corner; generous logical units cover the image.
                dc.SetViewportOrg(0, 80);
                dc.Rectangle(0, 0, 4000, 4000);
            }
            const HatchLines lines = LinesIn(dc, 24, 24, red);
            EXPECT_EQ(lines.rows, c.lines.rows) << "style " << c.style << " mode " << mapMode;
            EXPECT_EQ(lines.columns, c.lines.columns) << "style " << c.style << " mode " << mapMode;
            EXPECT_EQ(lines.down, c.lines.down) << "style " << c.style << " mode " << mapMode;
            EXPECT_EQ(lines.up, c.lines.up) << "style " << c.style << " mode " << mapMode;
        }
    }
}

} // namespace hatchbrushtest
