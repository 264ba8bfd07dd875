#include "DC.h"
#include "GlyphOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LOGFONT SongFont(int height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfCharSet = 134;
    SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体
    return lf;
}

} // namespace

TEST(GlyphOutlineTest, OutlinesComeInLinesAndSplinesAtTheFontsSizeAndTurnWithTheMatrix)
{
    const LOGFONT lf = SongFont(-100);
    std::vector<TTPOLYGON> polygons;
    GLYPHMETRICS gm;
    std::string error;
    ASSERT_TRUE(GetGlyphOutline(lf, "中", MAT2{}, &gm, &polygons, &error)) << error;
    ASSERT_FALSE(polygons.empty());
    // Inside the em of 100 units (16.16), y up from the base line.
    for (const TTPOLYGON& p : polygons) {
        EXPECT_FALSE(p.curves.empty());
        for (const TTPOLYCURVE& c : p.curves) {
            EXPECT_TRUE(c.wType == TT_PRIM_LINE || c.wType == TT_PRIM_QSPLINE);
            for (const POINTFX& q : c.apfx) {
                EXPECT_GE(q.x, -10 << 16);
                EXPECT_LE(q.x, 110 << 16);
                EXPECT_GE(q.y, -30 << 16);
                EXPECT_LE(q.y, 110 << 16);
            }
        }
    }
    EXPECT_GT(gm.gmBlackBoxX, 50u);

    // A quarter turn clockwise: x' = y, y' = -x.
    std::vector<TTPOLYGON> turned;
    MAT2 quarter{0, -0x10000, 0x10000, 0};
    ASSERT_TRUE(GetGlyphOutline(lf, "中", quarter, nullptr, &turned));
    ASSERT_EQ(turned.size(), polygons.size());
    EXPECT_NEAR(turned[0].pfxStart.x, polygons[0].pfxStart.y, 1 << 12);
    EXPECT_NEAR(turned[0].pfxStart.y, -polygons[0].pfxStart.x, 1 << 12);

    // A space has no contours; a character the font lacks is refused.
    EXPECT_TRUE(GetGlyphOutline(lf, " ", MAT2{}, nullptr, &polygons));
    EXPECT_TRUE(polygons.empty());
    EXPECT_FALSE(GetGlyphOutline(lf, "\xF3\xB0\x80\x80", MAT2{}, nullptr, &polygons, &error));
    EXPECT_FALSE(error.empty());
}

TEST(GlyphOutlineTest, TheBaseContextAnswersWidthsFromItsFixedMetrics)
{
    CDC dc;
    CFont font(SongFont(-20));
    dc.SelectObject(&font);
    ABC abc;
    ASSERT_TRUE(dc.GetCharABCWidths("A", &abc));
    EXPECT_EQ(abc.abcA, 0);
    EXPECT_EQ(abc.abcB, 10u);
    EXPECT_EQ(abc.abcC, 0);
    ASSERT_TRUE(dc.GetCharABCWidths("中", &abc));
    EXPECT_EQ(abc.abcB, 20u);
    EXPECT_EQ(ToFixed(1.5), 0x18000);
    EXPECT_EQ(ToFixed(-0.5), -0x8000);
}
