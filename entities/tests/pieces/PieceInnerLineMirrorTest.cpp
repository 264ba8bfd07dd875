// Marks on the inner lines of a piece that is mirrored, or shown unfolded: laid again (the mark
// pass, or a save and load) they stand where the mirror image of what they were lies.
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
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

namespace {

// The half of a symmetric piece, folded, the axis its left edge (0,80)-(0,0): a 100 x 80
// rectangle without seam allowance, so that its notches are drawn at their lines.
std::unique_ptr<CDrawPiece> InnerMirrorMakeHalf()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    auto* axis = new CDrawLine(0, 80, 0, 0);
    for (CDrawObj* e :
         {static_cast<CDrawObj*>(new CDrawLine(0, 0, 100, 0)), static_cast<CDrawObj*>(new CDrawLine(100, 0, 100, 80)),
          static_cast<CDrawObj*>(new CDrawLine(100, 80, 0, 80)), static_cast<CDrawObj*>(axis)})
        piece->m_pOutline->CDrawComposite::AddChild(e);
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    axis->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    piece->m_pRelations = new CEntityRelationTable;
    piece->MarkMembers();
    return piece;
}

// A straight line through two points, or a chain of straight lines through more.
CDrawObj* InnerMirrorMakeLine(const std::vector<FloatPoint>& points)
{
    if (points.size() == 2)
        return new CDrawLine(points[0].x, points[0].y, points[1].x, points[1].y);
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    return chain;
}

// A notch group of a case on the line, laid, not yet added to the piece.
struct InnerMirrorNotchCase {
    const char* name;
    std::vector<FloatPoint> line;
    int type;
    std::vector<float> spacings;
    int fromEnd;
    float relAngle; // 0: not set, the notch square to the line
};

CDrawNotches* InnerMirrorMakeNotches(CDrawPiece& piece, CDrawObj* line, const InnerMirrorNotchCase& c)
{
    auto* notches = new CDrawNotches;
    notches->m_nNotchType = c.type;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    for (size_t i = 0; i < c.spacings.size(); ++i) {
        notches->m_afSpacing[i] = c.spacings[i];
        notches->m_afRelAngle[i] = c.relAngle;
    }
    notches->m_bFromEnd = c.fromEnd;
    notches->m_pPiece = &piece;
    notches->BuildMarks(line, nullptr);
    return notches;
}

// A distance 10 … 40 along the line and two sew-on buttons 12 and 32 from its start: marks that
// measure along the line without standing on a side of it.
void InnerMirrorAddMeasuringMarks(CDrawPiece& piece, CDrawObj* line)
{
    auto* dim = new CDrawDimension(line, 10.0f, 40.0f, 5.0f);
    dim->m_nKind = DIM_DISTANCE;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(piece.AddMark(dim));
    auto* row = new CDrawButtons(line, 0);
    row->m_dwStyle = static_cast<uint32_t>(BS_FIXEDSPACING) | BK_SEWON;
    row->m_fFirst = 12.0f;
    row->m_fSpacing = 20.0f;
    row->m_nCount = 2;
    row->m_fRadius = 3.0f;
    row->Layout(nullptr);
    ASSERT_TRUE(piece.AddMark(row));
}

std::vector<FloatPoint> InnerMirrorNotchPoints(const CDrawNotches& group)
{
    std::vector<FloatPoint> out;
    for (int k = 0; k < group.GetPointCount(); ++k)
        out.push_back({group.GetPointX(k), group.GetPointY(k)});
    return out;
}

// The mark of the class on the line (the mirror twin with the mirrored bit, or the source).
const CDrawObj* InnerMirrorMarkOf(const CDrawPiece& piece, uint32_t type, bool mirrored)
{
    return InnerMirrorFindMark(piece, [type, mirrored](const CDrawObj* m) {
        return (m->m_dwType & type) != 0 && ((m->m_dwType & DOT_MIRRORED) != 0) == mirrored;
    });
}

// What the source marks of an unfolded piece look like, to compare their twins with.
struct InnerMirrorSources {
    std::vector<FloatPoint> notchPoints, notchShapes, dimension, buttons;
};

InnerMirrorSources InnerMirrorTakeSources(const CDrawPiece& piece)
{
    InnerMirrorSources s;
    const auto* notches = dynamic_cast<const CDrawNotches*>(InnerMirrorMarkOf(piece, DOT_NOTCHES, false));
    if (notches) {
        s.notchPoints = InnerMirrorNotchPoints(*notches);
        s.notchShapes = InnerMirrorMarkPoints(*notches);
    }
    if (const CDrawObj* dim = InnerMirrorMarkOf(piece, DOT_DIMENSION, false))
        s.dimension = InnerMirrorMarkPoints(*dim);
    if (const CDrawObj* row = InnerMirrorMarkOf(piece, DOT_BUTTONS, false))
        s.buttons = InnerMirrorMarkPoints(*row);
    return s;
}

// Every twin mark of the piece is the mirror image about the axis x = 0 of its source: the notch
// points one by one in the same order, the shapes as point sets.
void InnerMirrorExpectTwins(const char* what, const CDrawPiece& piece, const InnerMirrorSources& s)
{
    SCOPED_TRACE(what);
    const auto* twin = dynamic_cast<const CDrawNotches*>(InnerMirrorMarkOf(piece, DOT_NOTCHES, true));
    ASSERT_NE(twin, nullptr);
    InnerMirrorExpectSame("notch points", InnerMirrorNotchPoints(*twin), InnerMirrorAboutX(s.notchPoints, 0.0f, false));
    InnerMirrorExpectSame("notch shapes", InnerMirrorMarkPoints(*twin), InnerMirrorAboutX(s.notchShapes, 0.0f, true));
    const CDrawObj* dim = InnerMirrorMarkOf(piece, DOT_DIMENSION, true);
    ASSERT_NE(dim, nullptr);
    InnerMirrorExpectSame("dimension", InnerMirrorMarkPoints(*dim), InnerMirrorAboutX(s.dimension, 0.0f, true));
    const CDrawObj* row = InnerMirrorMarkOf(piece, DOT_BUTTONS, true);
    ASSERT_NE(row, nullptr);
    InnerMirrorExpectSame("buttons", InnerMirrorMarkPoints(*row), InnerMirrorAboutX(s.buttons, 0.0f, true));
}

// Laid again, and written and read back, the twins are still the mirror images.
void InnerMirrorExpectTwinsKept(CDrawPiece& piece, const InnerMirrorSources& s)
{
    piece.RefitMarks(true);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    InnerMirrorExpectTwins("laid again", piece, s);
    const std::vector<uint8_t> bytes = Record(piece);
    std::unique_ptr<CDrawObj> read = Read(bytes);
    auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    InnerMirrorExpectTwins("loaded", *loaded, s);
    EXPECT_EQ(Record(*loaded), bytes);
}

const InnerMirrorNotchCase kInnerMirrorNotchCases[] = {
    {"leaning U", {{10, 40}, {90, 40}}, NOTCH_U, {15, 30}, 0, static_cast<float>(-M_PI / 3)},
    {"square V from the end", {{20, 20}, {80, 60}}, NOTCH_V, {20, 25}, 1, 0.0f},
    {"T leaning the other way", {{90, 10}, {30, 70}}, NOTCH_T, {30}, 0, static_cast<float>(-2 * M_PI / 3)},
    {"tadpoles on a chain", {{10, 10}, {50, 10}, {90, 50}}, NOTCH_TADPOLE, {25, 30, 20}, 0, 0.0f},
};

} // namespace

TEST(PieceInnerLineMirrorTest, UnfoldingLaysTheNotchesOfAnInnerLineAsTheMirrorImageOnItsTwin)
{
    // The half carries the notches, a distance and a button row on one inner line. The twin line
    // runs the other way than the plain mirror image, as a mirror turns a line carrying notches,
    // so that the twin notches, measured from the other end, stand on the side of the mirror image.
    for (const InnerMirrorNotchCase& c : kInnerMirrorNotchCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece = InnerMirrorMakeHalf();
        CDrawObj* inner = InnerMirrorMakeLine(c.line);
        piece->AddInnerEntity(inner, PER_INNER);
        ASSERT_TRUE(piece->AddMark(InnerMirrorMakeNotches(*piece, inner, c)));
        InnerMirrorAddMeasuringMarks(*piece, inner);
        piece->RefitMarks(true);
        const InnerMirrorSources sources = InnerMirrorTakeSources(*piece);
        ASSERT_EQ(sources.notchPoints.size(), c.spacings.size());

        ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece.get());
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        CDrawObj* twinLine = piece->GetMirrorTwin(inner);
        ASSERT_NE(twinLine, nullptr);
        const int last = twinLine->GetPointCount() - 1;
        EXPECT_NEAR(twinLine->GetPointX(0), -c.line.back().x, 1e-4) << "the twin line starts at the image of the end";
        EXPECT_NEAR(twinLine->GetPointY(0), c.line.back().y, 1e-4);
        EXPECT_NEAR(twinLine->GetPointX(last), -c.line.front().x, 1e-4);
        InnerMirrorExpectTwins("unfolded", *piece, sources);
        InnerMirrorExpectTwinsKept(*piece, sources);
    }
    // On the straight line (10,40)-(90,40) the notches stand 15 and 45 from its start, at x 25 and
    // 55; their twins at x -25 and -55.
    std::unique_ptr<CDrawPiece> piece = InnerMirrorMakeHalf();
    CDrawObj* inner = InnerMirrorMakeLine(kInnerMirrorNotchCases[0].line);
    piece->AddInnerEntity(inner, PER_INNER);
    ASSERT_TRUE(piece->AddMark(InnerMirrorMakeNotches(*piece, inner, kInnerMirrorNotchCases[0])));
    ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece.get());
    piece->RefitMarks(true);
    const auto* twin = dynamic_cast<const CDrawNotches*>(InnerMirrorMarkOf(*piece, DOT_NOTCHES, true));
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->GetPointCount(), 2);
    EXPECT_NEAR(twin->GetPointX(0), -25.0f, 1e-4);
    EXPECT_NEAR(twin->GetPointX(1), -55.0f, 1e-4);
    EXPECT_NEAR(twin->GetPointY(1), 40.0f, 1e-4);
}

TEST(PieceInnerLineMirrorTest, NotchesAddedToAnInnerLineOfAnUnfoldedPieceGetTheirMirrorImageAsTwin)
{
    // The half's inner line carries a distance and a button row when it is unfolded: its twin is
    // the plain mirror image. Notches added then, on the line or on its twin, turn the other line
    // of the pair round; the marks already on either line keep their places.
    for (const bool onTwin : {false, true})
        for (const InnerMirrorNotchCase& c : kInnerMirrorNotchCases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(onTwin ? "added on the twin line" : "added on the line");
            std::unique_ptr<CDrawPiece> piece = InnerMirrorMakeHalf();
            CDrawObj* inner = InnerMirrorMakeLine(c.line);
            piece->AddInnerEntity(inner, PER_INNER);
            InnerMirrorAddMeasuringMarks(*piece, inner);
            ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece.get());
            piece->RefitMarks(true);
            CDrawObj* twinLine = piece->GetMirrorTwin(inner);
            ASSERT_NE(twinLine, nullptr);
            ASSERT_NEAR(twinLine->GetPointX(0), -c.line.front().x, 1e-4) << "a plain mirror image";
            std::vector<std::vector<FloatPoint>> measuring;
            for (uint32_t type : {DOT_DIMENSION, DOT_BUTTONS})
                for (bool mirrored : {false, true})
                    measuring.push_back(InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, type, mirrored)));

            CDrawObj* on = onTwin ? twinLine : inner;
            CDrawObj* other = onTwin ? inner : twinLine;
            const FloatPoint onStart{on->GetPointX(0), on->GetPointY(0)};
            const FloatPoint otherEnd{other->GetPointX(other->GetPointCount() - 1),
                                      other->GetPointY(other->GetPointCount() - 1)};
            auto* notches = InnerMirrorMakeNotches(*piece, on, c);
            ASSERT_TRUE(piece->AddMark(notches));
            EXPECT_EQ(CheckPieceInvariants(*piece), "");
            EXPECT_EQ(on->GetPointX(0), onStart.x) << "the line the notches were added to keeps its points";
            EXPECT_EQ(on->GetPointY(0), onStart.y);
            EXPECT_NEAR(other->GetPointX(0), otherEnd.x, 1e-4) << "the other line of the pair is turned round";
            EXPECT_NEAR(other->GetPointY(0), otherEnd.y, 1e-4);
            const auto* twin = dynamic_cast<const CDrawNotches*>(piece->GetMirrorTwin(notches));
            ASSERT_NE(twin, nullptr);
            ASSERT_EQ(notches->GetPointCount(), static_cast<int>(c.spacings.size()));
            InnerMirrorExpectSame("twin points", InnerMirrorNotchPoints(*twin),
                                  InnerMirrorAboutX(InnerMirrorNotchPoints(*notches), 0.0f, false));
            InnerMirrorExpectSame("twin shapes", InnerMirrorMarkPoints(*twin),
                                  InnerMirrorAboutX(InnerMirrorMarkPoints(*notches), 0.0f, true));

            // The measuring marks keep their places: the button rows and the distance on the line
            // the notches were added to as they stood; the distance on the turned line measures
            // the same stretch from the line's other end (the side of the line it is drawn on
            // follows the line's new direction).
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass == 0 ? "as added" : "laid again");
                if (pass == 1)
                    piece->RefitMarks(true);
                InnerMirrorExpectSame("distance kept",
                                      InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, DOT_DIMENSION, onTwin)),
                                      measuring[onTwin ? 1 : 0]);
                InnerMirrorExpectSame("buttons kept",
                                      InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, DOT_BUTTONS, false)),
                                      measuring[2]);
                InnerMirrorExpectSame("twin buttons kept",
                                      InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, DOT_BUTTONS, true)),
                                      measuring[3]);
                const auto* turnedDim =
                    dynamic_cast<const CDrawDimension*>(InnerMirrorMarkOf(*piece, DOT_DIMENSION, !onTwin));
                ASSERT_NE(turnedDim, nullptr);
                const float length = dynamic_cast<const CDrawLineBase*>(other)->GetLength(nullptr, true);
                EXPECT_NEAR(turnedDim->m_fStartLength, length - 40.0f, 1e-3);
                EXPECT_NEAR(turnedDim->m_fEndLength, length - 10.0f, 1e-3);
            }
            // Laid again and read back, every twin is the mirror image of its source.
            InnerMirrorExpectTwinsKept(*piece, InnerMirrorTakeSources(*piece));
        }
}

TEST(PieceInnerLineMirrorTest, UnfoldingLaysTheWavePleatsAndTopstitchesOfAnInnerLineAsTheMirrorImage)
{
    // A wave pleat or a topstitch on the slanted inner line (20,20)-(80,60) of the half: its twin
    // on the unfolded piece, laid again and read back, is the mirror image about x = 0.
    struct Case {
        const char* name;
        std::function<CDrawObj*(CDrawPiece&, CDrawObj*)> make;
        uint32_t type;
    };
    const Case cases[] = {
        {"wave pleat", [](CDrawPiece&, CDrawObj* line) -> CDrawObj* { return new CDrawWavePleat(line, 10.0f, 50.0f); },
         DOT_WAVEPLEAT},
        {"topstitch",
         [](CDrawPiece& piece, CDrawObj* line) -> CDrawObj* {
             const float distances[] = {4.0f};
             return new CDrawTopstitch(line, distances, &piece, 1);
         },
         DOT_TOPSTITCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece = InnerMirrorMakeHalf();
        auto* inner = new CDrawLine(20, 20, 80, 60);
        piece->AddInnerEntity(inner, PER_INNER);
        ASSERT_TRUE(piece->AddMark(c.make(*piece, inner)));
        piece->RefitMarks(true);
        const std::vector<FloatPoint> image =
            InnerMirrorAboutX(InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, c.type, false)), 0.0f, true);
        ASSERT_GE(image.size(), 2u);

        ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece.get());
        CDrawObj* twinLine = piece->GetMirrorTwin(inner);
        ASSERT_NE(twinLine, nullptr);
        EXPECT_NEAR(twinLine->GetPointX(0), -80.0f, 1e-4) << "the twin line runs the other way";
        EXPECT_NEAR(twinLine->GetPointY(0), 60.0f, 1e-4);
        InnerMirrorExpectSame("unfolded", InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, c.type, true)), image);
        piece->RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        InnerMirrorExpectSame("laid again", InnerMirrorMarkPoints(*InnerMirrorMarkOf(*piece, c.type, true)), image);
        std::unique_ptr<CDrawObj> read = Read(Record(*piece));
        auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
        ASSERT_NE(loaded, nullptr);
        InnerMirrorExpectSame("loaded", InnerMirrorMarkPoints(*InnerMirrorMarkOf(*loaded, c.type, true)), image);
    }
}
