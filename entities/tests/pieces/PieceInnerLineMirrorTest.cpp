// Marks on the inner lines of a piece that is mirrored, or shown unfolded: laid again (the mark
// pass, or a save and load) they stand where the mirror image of what they were lies.
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using piece_test::CheckPieceInvariants;

namespace {

bool InnerMirrorPointLess(FloatPoint a, FloatPoint b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// The points that fix where a mark stands: the points of every straight line, curve and point
// among the mark and its descendants (arcs and circles are left out: their stored points depend
// on how they were made, not only on where they lie), sorted.
std::vector<FloatPoint> InnerMirrorMarkPoints(const CDrawObj& mark)
{
    std::vector<const CDrawObj*> all{&mark};
    piece_test::CollectDescendants(&mark, all);
    std::vector<FloatPoint> out;
    for (const CDrawObj* e : all)
        if (!dynamic_cast<const CDrawComposite*>(e) && !dynamic_cast<const CDrawArc*>(e))
            for (int k = 0; k < e->GetPointCount(); ++k)
                out.push_back({e->GetPointX(k), e->GetPointY(k)});
    std::sort(out.begin(), out.end(), InnerMirrorPointLess);
    return out;
}

// The points mirrored about the vertical line x = c, sorted when asked.
std::vector<FloatPoint> InnerMirrorAboutX(const std::vector<FloatPoint>& points, float c, bool sorted)
{
    std::vector<FloatPoint> out;
    for (FloatPoint q : points)
        out.push_back({2.0f * c - q.x, q.y});
    if (sorted)
        std::sort(out.begin(), out.end(), InnerMirrorPointLess);
    return out;
}

void InnerMirrorExpectSame(const char* what, const std::vector<FloatPoint>& actual,
                           const std::vector<FloatPoint>& expected)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 2e-3);
        EXPECT_NEAR(actual[i].y, expected[i].y, 2e-3);
    }
}

// The first mark of the piece that the test accepts.
const CDrawObj* InnerMirrorFindMark(const CDrawPiece& piece, const std::function<bool(const CDrawObj*)>& fits)
{
    if (!piece.m_pMarks)
        return nullptr;
    for (const CDrawObj* m : piece.m_pMarks->m_children)
        if (m && fits(m))
            return m;
    return nullptr;
}

} // namespace

TEST(PieceInnerLineMirrorTest, ButtonsWavePleatsAndTopstitchesOfAnInnerLineAreLaidAsTheMirrorImage)
{
    // A 200 x 100 rectangle with a slanted inner line (30,20)-(170,80), no notches on it. Each
    // mark stands off the middle of the line, so that one measured from the wrong end, or laid on
    // the wrong side of the line, is not the mirror image.
    struct Case {
        const char* name;
        std::function<CDrawObj*(CDrawPiece&, CDrawObj*)> make;
        uint32_t type;
    };
    const Case cases[] = {
        {"sew-on buttons from the start",
         [](CDrawPiece&, CDrawObj* line) -> CDrawObj* {
             auto* row = new CDrawButtons(line, 0);
             row->m_dwStyle = static_cast<uint32_t>(BS_FIXEDSPACING) | BK_SEWON;
             row->m_fFirst = 20.0f;
             row->m_fSpacing = 30.0f;
             row->m_nCount = 3;
             row->m_fRadius = 4.0f;
             row->Layout(nullptr);
             return row;
         },
         DOT_BUTTONS},
        {"male snaps from the end",
         [](CDrawPiece&, CDrawObj* line) -> CDrawObj* {
             auto* row = new CDrawButtons(line, 1);
             row->m_dwStyle = static_cast<uint32_t>(BS_FIXEDSPACING) | BK_MALESNAP;
             row->m_fFirst = 15.0f;
             row->m_fSpacing = 40.0f;
             row->m_nCount = 2;
             row->m_fRadius = 5.0f;
             row->Layout(nullptr);
             return row;
         },
         DOT_BUTTONS},
        {"wave pleat", [](CDrawPiece&, CDrawObj* line) -> CDrawObj* { return new CDrawWavePleat(line, 20.0f, 90.0f); },
         DOT_WAVEPLEAT},
        {"topstitch",
         [](CDrawPiece& piece, CDrawObj* line) -> CDrawObj* {
             const float distances[] = {4.0f, 8.0f};
             return new CDrawTopstitch(line, distances, &piece, 2);
         },
         DOT_TOPSTITCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = seam_test::MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
        auto* inner = new CDrawLine(30, 20, 170, 80);
        piece->AddInnerEntity(inner, PER_INNER);
        CDrawObj* mark = c.make(*piece, inner);
        ASSERT_TRUE(piece->AddMark(mark));
        piece->RefitMarks(true);
        const std::vector<FloatPoint> before = InnerMirrorMarkPoints(*mark);
        ASSERT_GE(before.size(), 2u);

        // About x = 300, laid again as the mark pass lays it.
        ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
        piece->RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_TRUE(piece->IsInnerEntity(inner));
        const std::vector<FloatPoint> image = InnerMirrorAboutX(before, 300.0f, true);
        InnerMirrorExpectSame("laid again", InnerMirrorMarkPoints(*mark), image);

        // Written and read back, the piece lays the mark in the same place.
        const std::vector<uint8_t> bytes = Record(*piece);
        std::unique_ptr<CDrawObj> read = Read(bytes);
        auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
        ASSERT_NE(loaded, nullptr);
        const CDrawObj* loadedMark =
            InnerMirrorFindMark(*loaded, [&c](const CDrawObj* m) { return (m->m_dwType & c.type) != 0; });
        ASSERT_NE(loadedMark, nullptr);
        InnerMirrorExpectSame("loaded", InnerMirrorMarkPoints(*loadedMark), image);

        // Mirrored back, the mark is where it was at first.
        ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
        piece->RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(inner->GetPointX(0), 30.0f);
        EXPECT_EQ(inner->GetPointY(0), 20.0f);
        InnerMirrorExpectSame("mirrored back", InnerMirrorMarkPoints(*mark), before);
    }
}
