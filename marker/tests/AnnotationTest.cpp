// The marker program's build of the annotation entities: dimensions labelled in the pattern
// program's unit setting (three units), placed 10 from their line and 2.5 per byte back from its
// middle, the distance line always on one side of the chord; composites that leave a parallel
// offset alone; grain-line labels sized by half the scale when drawn.
#include "LayoraTestSupport.h"

#include "DC.h"
#include "TextCodec.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawDimension.h"
#include "marks/DrawTopstitch.h"
#include "PieceTestSupport.h"

#include <algorithm>
#include <memory>

#include <cmath>

using namespace layora_test;

namespace {

constexpr const char* kSettings = "Software\\KEST Software\\Velmora\\Settings";

// A dimension of a kind over the whole element, its line 10 from it.
std::unique_ptr<CDrawDimension> Dimension(CDrawObj& element, int kind, float offset = 10.0f)
{
    const auto old = CDrawDimension::SetTypeDialog([kind](CDrawDimension::TypeChoice& c) {
        c.kind = kind;
        return true;
    });
    const float length = dynamic_cast<CDrawLineBase&>(element).GetLength(nullptr, true);
    auto d = std::make_unique<CDrawDimension>(&element, 0.0f, length, offset);
    CDrawDimension::SetTypeDialog(old);
    return d;
}

} // namespace

TEST_F(LayoraTest, DimensionsAreLabelledInTheUnitOfThePatternProgramsSetting)
{
    Start();
    CDrawLine width(0, 0, 123.4f, 0);
    CDrawLine height(0, 0, 0, 25.4f);
    const struct {
        int unit; // -1: no setting
        const char* widthLabel;
        const char* heightLabel;
    } rows[] = {
        {0, "宽度为:123.400毫米", "高度为:25.400毫米"},
        {1, "宽度为:12.340厘米", "高度为:2.540厘米"},
        {2, "宽度为:4.858英寸", "高度为:1.000英寸"},
        {3, "", ""},
        {7, "", ""},
        {-1, "宽度为:123.400毫米", "高度为:25.400毫米"},
    };
    for (const auto& row : rows) {
        if (row.unit < 0)
            CSettingsStore::Instance().DeleteValue(kSettings, "Scale Int Item");
        else
            CSettingsStore::Instance().SetDword(kSettings, "Scale Int Item", static_cast<uint32_t>(row.unit));
        // Read at every rebuild: the same dimension rebuilt follows the setting.
        static std::unique_ptr<CDrawDimension> kept;
        if (!kept)
            kept = Dimension(width, DIM_WIDTH);
        kept->Update(nullptr, -1.0f, -1.0f, 0.0f);
        EXPECT_EQ(GbToUtf8(kept->m_label.m_strText), row.widthLabel) << row.unit;
        EXPECT_EQ(GbToUtf8(Dimension(height, DIM_HEIGHT)->m_label.m_strText), row.heightLabel) << row.unit;
        EXPECT_TRUE(kept->m_dwState & DOS_VALID);
        if (&row == &rows[std::size(rows) - 1])
            kept.reset();
    }
    CSettingsStore::Instance().DeleteValue(kSettings, "Scale Int Item");
}

TEST_F(LayoraTest, DimensionLabelsAndLinesArePlacedAsTheMarkerPlacesThem)
{
    Start();
    CSettingsStore::Instance().SetDword(kSettings, "Scale Int Item", 2);
    // "宽度为:1.000英寸" is 16 bytes: 40 back from the middle of the line, 10 below its first point.
    CDrawLine width(0, 0, 25.4f, 0);
    auto d = Dimension(width, DIM_WIDTH);
    ASSERT_EQ(d->m_label.m_strText.size(), 16u);
    EXPECT_NEAR(d->m_label.GetPointX(0), (d->GetPointX(0) + d->GetPointX(1)) / 2 - 40.0f, 1e-3);
    EXPECT_NEAR(d->m_label.GetPointY(0), d->GetPointY(0) - 10.0f, 1e-3);
    // A height: 10 left of its line, 2.5 per byte below its middle.
    CDrawLine height(0, 0, 0, 25.4f);
    auto h = Dimension(height, DIM_HEIGHT);
    const float n = static_cast<float>(h->m_label.m_strText.size());
    EXPECT_NEAR(h->m_label.GetPointX(0), h->GetPointX(0) - 10.0f, 1e-3);
    EXPECT_NEAR(h->m_label.GetPointY(0), (h->GetPointY(0) + h->GetPointY(1)) / 2 - 2.5f * n, 1e-3);
    // A straight distance measured right to left lies on the same side of the chord as one
    // measured left to right.
    CDrawLine rightward(0, 0, 100, 50), leftward(100, 50, 0, 0);
    auto r = Dimension(rightward, DIM_DISTANCE);
    auto l = Dimension(leftward, DIM_DISTANCE);
    const float sideR = (r->GetPointX(0) - 0.0f) * 50.0f - (r->GetPointY(0) - 0.0f) * 100.0f;
    const float sideL = (l->GetPointX(0) - 0.0f) * 50.0f - (l->GetPointY(0) - 0.0f) * 100.0f;
    EXPECT_GT(sideR * sideL, 0.0f);
    CSettingsStore::Instance().DeleteValue(kSettings, "Scale Int Item");
}

TEST_F(LayoraTest, ACompositeLeavesAParallelOffsetAlone)
{
    Start();
    CDrawComposite composite;
    composite.AddChild(new CDrawLine(0, 0, 100, 0));
    EXPECT_FALSE(composite.OffsetParallel(5.0f, 5.0f, 0, 0));
    EXPECT_EQ(composite.GetChild(0)->GetPointY(0), 0.0f);
    EXPECT_EQ(composite.GetChild(0)->GetPointY(1), 0.0f);
}

TEST_F(LayoraTest, GrainLabelsAreSizedByHalfTheScaleWhenDrawn)
{
    Start();
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "K1 Front 2\nM A";
    const FloatPoint origin{0, 0};
    const struct {
        float scale;
        const char* font; // the label's font call; null: no label
    } rows[] = {
        {0.3f, nullptr},
        {1.0f / 3.0f + 0.01f, "-2"},
        {1.0f, "-6"},
        {6.0f, "-36"},
        {10.0f, "-36"},
    };
    for (const auto& row : rows) {
        CRecordingDC dc;
        grain.Draw(nullptr, &dc, row.scale, &origin, 1, -1.0f, "", "");
        // The label's font is the first selected; the context's own comes back last.
        std::string font;
        for (const std::string& c : dc.m_calls)
            if (c.rfind("Font(", 0) == 0 && font.empty())
                font = c;
        if (!row.font) {
            EXPECT_EQ(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                                    [](const std::string& c) { return c.rfind("TextOut(", 0) == 0; }),
                      0)
                << row.scale;
            continue;
        }
        EXPECT_NE(font.find(std::string(",") + row.font + ","), std::string::npos) << row.scale << " " << font;
    }
}

TEST_F(LayoraTest, ATopstitchOverADartFollowsTheDartsSides)
{
    piece_test::PieceParts p;
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p)); // edge (0,0)-(40,0), legs to (50,30), (60,0)-(100,0)
    const float d[2] = {3, 6};
    CDrawTopstitch t(p.edge, d, piece.get(), 2);
    // The edge stitched whole, one line per distance, over the dart's apex; the piece's relations
    // change nothing.
    ASSERT_EQ(t.GetChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CDrawObj* line = t.GetChild(i);
        float top = -1e9f;
        for (int k = 0; k < line->GetPointCount(); ++k)
            top = std::max(top, line->GetPointY(k));
        EXPECT_GT(top, 20.0f) << i;
    }
    ASSERT_TRUE(t.Rebuild(nullptr, piece.get()));
    EXPECT_EQ(t.GetChildCount(), 2);
}
