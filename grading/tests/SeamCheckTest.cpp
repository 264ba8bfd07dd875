// The measuring of the checks across sizes without the view: net seam lengths (darts sewn in
// left out) and the notch values of a group of lines, a spacing running on from the last notch of
// the line before, at most five spacings a line and fifty values a group.
#include "PieceFileTestSupport.h"
#include "chains/DrawPoly.h"
#include "grade/SeamCheck.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An inner line of the length along y = 30, with a notch group of the spacings (ratios in ratio
// mode) when there are any.
CDrawObj* AddSeamCheckNotchedLine(CDrawCutPiece& piece, float length, const std::vector<float>& spacings, bool ratio)
{
    auto* line = new CDrawLine(0, 30, length, 30);
    piece.AddInnerEntity(line, 0);
    if (spacings.empty())
        return line;
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 2.0f;
    notches->m_fDepth = 4.0f;
    for (size_t k = 0; k < spacings.size() && k < notches->m_afSpacing.size(); ++k)
        notches->m_afSpacing[k] = spacings[k];
    notches->m_bRatio = ratio ? 1 : 0;
    notches->m_pPiece = &piece;
    notches->BuildMarks(line, nullptr);
    piece.AddMark(notches);
    return line;
}

// A chain of 400 along y = 0: 150, a dart of legs 50 and 50, 150; with a cap, a cap member of 20
// after the legs.
CDrawPoly* AddSeamCheckDartChain(CDrawPiece& piece, bool withCap)
{
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(0, 0, 150, 0));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(150, 0, 180, 40));
    legs->CDrawComposite::AddChild(new CDrawLine(180, 40, 210, 0));
    legs->m_dwType |= DOT_CHAINMEMBER;
    chain->CDrawComposite::AddChild(legs);
    auto* dart = new CDrawDart;
    piece.AddFeatureRecord(dart, 0);
    piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
    if (withCap) {
        auto* cap = new CDrawPoly;
        cap->CDrawComposite::AddChild(new CDrawLine(210, 0, 230, 0));
        cap->m_dwType |= DOT_CHAINMEMBER;
        chain->CDrawComposite::AddChild(cap);
        piece.AddEntityRelation(dart, cap, PRT_DART_CAP);
        chain->CDrawComposite::AddChild(new CDrawLine(230, 0, 380, 0));
    } else {
        chain->CDrawComposite::AddChild(new CDrawLine(210, 0, 360, 0));
    }
    piece.AddInnerEntity(chain, 0);
    return chain;
}

std::unique_ptr<CDrawCutPiece> SeamCheckPiece() { return piece_file_test::NamedPiece("front", "M", "fabric", 400, 100); }

} // namespace

TEST(SeamCheckTest, NetLengthsLeaveTheDartsOut)
{
    struct Case {
        const char* what;
        int kind; // 0 plain line of 300, 1 dart chain, 2 dart chain with cap, 3 no piece
        float whole;
        float net;
    };
    const Case cases[] = {
        {"a plain line counts whole", 0, 300.0f, 300.0f},
        {"a chain of 400 holding a dart of legs 50 and 50", 1, 400.0f, 300.0f},
        {"the dart's cap is left out too", 2, 420.0f, 300.0f},
        {"no piece: nothing to measure", 3, 300.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto piece = SeamCheckPiece();
        CDrawObj* line = c.kind == 1 || c.kind == 2 ? static_cast<CDrawObj*>(AddSeamCheckDartChain(*piece, c.kind == 2))
                                                    : AddSeamCheckNotchedLine(*piece, 300.0f, {}, false);
        EXPECT_NEAR(CheckWholeLength(line), c.whole, 1e-3);
        EXPECT_NEAR(CheckNetLength(c.kind == 3 ? nullptr : piece.get(), line), c.net, 1e-3);
        // A seam group of the line in two sizes, the second without it.
        std::vector<float> totals(2, 0.0f);
        AddSeamLine(totals, {{c.kind == 3 ? nullptr : piece.get(), line}, {piece.get(), nullptr}});
        EXPECT_NEAR(totals[0], c.net, 1e-3);
        EXPECT_EQ(totals[1], 0.0f);
    }
}

// One group of lines in two sizes; size 1 lacks the piece (its values stay 0, the check goes on).
TEST(SeamCheckTest, NotchValuesRunOnAlongTheGroup)
{
    auto piece = SeamCheckPiece();
    CDrawObj* ratio = AddSeamCheckNotchedLine(*piece, 200.0f, {0.25f, 0.5f}, true);
    CDrawObj* next = AddSeamCheckNotchedLine(*piece, 100.0f, {30.0f, 40.0f}, false);
    CDrawObj* plain = AddSeamCheckNotchedLine(*piece, 60.0f, {}, false);
    CDrawObj* seven = AddSeamCheckNotchedLine(*piece, 100.0f, {10, 10, 10, 10, 10, 10, 10}, false);

    NotchCheckGroup g;
    g.Reset(2);
    struct Step {
        const char* what;
        CDrawObj* line;
        std::vector<float> values; // size 0, from the first value on
        int columns;
        float carry;
        float total;
    };
    const Step steps[] = {
        {"a ratio group 0.25, 0.5 on 200", ratio, {50, 100}, 2, 50, 200},
        {"a first spacing of 30 runs on from the last notch", next, {50, 100, 80, 40}, 4, 30, 300},
        {"a line without notches carries its length", plain, {50, 100, 80, 40}, 4, 90, 360},
        {"more than five spacings give five", seven, {50, 100, 80, 40, 100, 10, 10, 10, 10}, 9, 50, 460},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g.AddLine({{piece.get(), s.line}, {nullptr, nullptr}});
        EXPECT_EQ(g.columns, s.columns);
        for (size_t k = 0; k < s.values.size(); ++k)
            EXPECT_NEAR(g.values[0][k], s.values[k], 1e-3) << k;
        EXPECT_EQ(g.values[0][s.values.size()], 0.0f);
        EXPECT_NEAR(g.carries[0], s.carry, 1e-3);
        EXPECT_NEAR(g.totals[0], s.total, 1e-3);
        EXPECT_EQ(g.values[1], NotchCheckGroup::Values{});
        EXPECT_EQ(g.totals[1], 0.0f);
    }
}

// Eleven lines of five notches: the values stop at fifty, the lengths go on.
TEST(SeamCheckTest, ElevenLinesOfFiveNotchesStopAtFifty)
{
    auto piece = SeamCheckPiece();
    NotchCheckGroup g;
    g.Reset(1);
    for (int i = 0; i < 11; ++i) {
        const float step = static_cast<float>(i + 1);
        g.AddLine({{piece.get(), AddSeamCheckNotchedLine(*piece, 100.0f, {step, step, step, step, step}, false)}});
    }
    EXPECT_EQ(g.columns, NotchCheckGroup::kCapacity);
    // The tenth line's last value; the eleventh line's are nowhere.
    EXPECT_NEAR(g.values[0][49], 10.0f, 1e-3);
    EXPECT_NEAR(g.totals[0], 1100.0f, 1e-2);
    EXPECT_NEAR(g.carries[0], 100.0f - 55.0f, 1e-3);
}
