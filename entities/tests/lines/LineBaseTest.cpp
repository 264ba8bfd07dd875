#include "File.h"
#include "RecordTestSupport.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A line-like entity whose polyline is its own point list: it shows the line base's polyline
// output and extreme point on any number of points.
class CPolylineProbe : public CDrawLineBase {
public:
    explicit CPolylineProbe(const std::vector<FloatPoint>& points)
    {
        for (const FloatPoint& p : points)
            AddPoint(p.x, p.y);
    }
    void CollectPoints(float, CPointList* out, int) const override
    {
        for (int i = 0; i < GetPointCount(); ++i)
            out->AddPointIfApart(GetPointX(i), GetPointY(i), 1.0f);
    }
    bool PlacePointOn(float*, float*) const override { return false; }
};

// Size of a framed line record's type word and base part (two points).
constexpr size_t kBaseEnd = 4 + 44 + 16;

CDrawLine LinkedLine(std::vector<int32_t> ids, int32_t linked = 1)
{
    CDrawLine line(0, 0, 100, 0);
    line.m_linkIds = std::move(ids);
    line.m_bLinked = linked;
    return line;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Record

TEST(LineBaseRecordTest, LineBasePartFollowsTheBasePart)
{
    CDrawLine plain(0, 0, 10, 0);
    const std::vector<uint8_t> bytes = Record(plain);
    // u8 stretchable, u32 reserved, i32 linked, i32 n = 0, then the line's bounds word.
    ASSERT_EQ(bytes.size(), kBaseEnd + 13 + 4);
    EXPECT_EQ(bytes[kBaseEnd], 1); // every new line-like entity is stretchable
    EXPECT_EQ(U32At(bytes, kBaseEnd + 1), 0u);
    EXPECT_EQ(U32At(bytes, kBaseEnd + 5), 0u);
    EXPECT_EQ(U32At(bytes, kBaseEnd + 9), 0u);
    EXPECT_EQ(U32At(bytes, kBaseEnd + 13), 3u);

    CDrawLine linked = LinkedLine({7, 9});
    linked.m_bStretchable = 0;
    linked.m_dwReserved = 0xABCD;
    const std::vector<uint8_t> withIds = Record(linked);
    ASSERT_EQ(withIds.size(), kBaseEnd + 13 + 8 + 4);
    EXPECT_EQ(withIds[kBaseEnd], 0);
    EXPECT_EQ(U32At(withIds, kBaseEnd + 1), 0xABCDu);
    EXPECT_EQ(U32At(withIds, kBaseEnd + 5), 1u);
    EXPECT_EQ(U32At(withIds, kBaseEnd + 9), 2u);
    EXPECT_EQ(U32At(withIds, kBaseEnd + 13), 7u);
    EXPECT_EQ(U32At(withIds, kBaseEnd + 17), 9u);
}

TEST(LineBaseRecordTest, LinesRoundTripByteForByteThroughTheFactory)
{
    CDrawLine line = LinkedLine({7, 9});
    line.m_dwReserved = 0x1234;
    line.m_bStretchable = 0;
    line.m_nBounds = 2;
    line.m_bShowPoints = 1;
    line.m_dwType |= DOT_PIECE; // a piece member keeps its mark
    line.m_nIndex = 4;
    line.m_crColor = 0x112233;

    const std::vector<uint8_t> bytes = Record(line);
    std::unique_ptr<CDrawObj> obj = Read(bytes);
    auto* loaded = dynamic_cast<CDrawLine*>(obj.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Record(*loaded), bytes);
    EXPECT_EQ(loaded->m_dwReserved, 0x1234u); // written back as read
    EXPECT_EQ(loaded->m_linkIds, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(loaded->m_bShowPoints, 0); // run-time only
    EXPECT_EQ(loaded->m_nBounds, 2u);
    EXPECT_EQ(loaded->m_nAux, 0u);

    // Load into an existing line replaces its list.
    CDrawLine target = LinkedLine({1, 2, 3});
    CMemFile file(bytes);
    file.ReadU32();
    target.Load(&file);
    EXPECT_EQ(Record(target), bytes);
}

TEST(LineBaseRecordTest, CopiesKeepTheLinksButNotTheReservedWord)
{
    CDrawLine src = LinkedLine({7, 9});
    src.m_bStretchable = 0;
    src.m_dwReserved = 55;
    src.m_nBounds = 0;

    std::unique_ptr<CDrawObj> clone(CloneObject(&src));
    auto* copy = dynamic_cast<CDrawLine*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_bStretchable, 0);
    EXPECT_EQ(copy->m_bLinked, 1);
    EXPECT_EQ(copy->m_linkIds, src.m_linkIds);
    EXPECT_EQ(copy->m_dwReserved, 0u);
    EXPECT_EQ(copy->m_nBounds, 0u);
    EXPECT_NE(copy->m_nSerial, src.m_nSerial);

    // Assignment copies the links but the target keeps its reserved word and bounds word.
    CDrawLine target(5, 5, 6, 9);
    target.m_dwReserved = 77;
    target = src;
    EXPECT_EQ(target.m_linkIds, src.m_linkIds);
    EXPECT_EQ(target.m_bStretchable, 0);
    EXPECT_EQ(target.m_dwReserved, 77u);
    EXPECT_EQ(target.m_nBounds, 3u);
}

TEST(LineBaseRecordTest, DamagedRecordsGiveNull)
{
    CDrawLine line = LinkedLine({7, 9});
    const std::vector<uint8_t> bytes = Record(line);
    for (size_t cut = 4; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(Read(part), nullptr) << "cut at " << cut;
    }

    // Link-id counts the record cannot hold, negative counts, and point lists a line cannot have.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"absurd link-id count", kBaseEnd + 9, 0x7FFFFFFF},
        {"count one too large", kBaseEnd + 9, 3},
        {"negative link-id count", kBaseEnd + 9, 0xFFFFFFFF},
        {"x not a number", 8, 0x7FC00000},
        {"y infinite", 4 + 4 + 8 + 4, 0x7F800000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_EQ(Read(bad), nullptr) << c.what;
    }

    // A "line" with one or three points.
    for (int points : {0, 1, 3}) {
        CDrawLine odd(0, 0, 10, 0);
        odd.SetPointCount(points, -1);
        for (int i = 0; i < points; ++i)
            odd.m_points[i] = {static_cast<float>(i), 0};
        EXPECT_EQ(Read(Record(odd)), nullptr) << points << " points";
    }
}

TEST(LineBaseRecordTest, ALineThatRefusesARecordStillHasTwoFinitePoints)
{
    CDrawLine odd(0, 0, 10, 0);
    odd.SetPointCount(1, -1);
    const std::vector<uint8_t> onePoint = Record(odd);

    CDrawLine target(1, 2, 30, 40);
    CMemFile file(onePoint);
    file.ReadU32();
    EXPECT_THROW(target.Load(&file), CFileException);
    ASSERT_EQ(target.GetPointCount(), 2);
    // Every operation that reads both ends still works.
    EXPECT_GE(target.GetLength(nullptr, false), 0.0f);

    CDrawLine finite(3, 4, 5, 6);
    std::vector<uint8_t> nan = Record(finite);
    const uint32_t bits = 0x7FC00000;
    std::memcpy(nan.data() + 8, &bits, 4);
    CMemFile nanFile(nan);
    nanFile.ReadU32();
    EXPECT_THROW(target.Load(&nanFile), CFileException);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isfinite(target.GetPointX(i)));
        EXPECT_TRUE(std::isfinite(target.GetPointY(i)));
    }
}

// ---------------------------------------------------------------------------------------------
// Link ids

TEST(LineBaseLinkTest, QueriesAnswerOnlyForLinkedLines)
{
    CDrawLine line = LinkedLine({7, 9});
    EXPECT_TRUE(line.HasLinkId(9));
    EXPECT_FALSE(line.HasLinkId(8));

    // Only the first entry is ever removed, and only when it is the id asked for.
    EXPECT_TRUE(line.PopLinkId(9));
    EXPECT_EQ(line.m_linkIds, (std::vector<int32_t>{7, 9}));
    EXPECT_TRUE(line.PopLinkId(7));
    EXPECT_EQ(line.m_linkIds, (std::vector<int32_t>{9}));
    EXPECT_TRUE(line.PopLinkId(9));
    EXPECT_TRUE(line.m_linkIds.empty());
    EXPECT_FALSE(line.PopLinkId(9)); // empty list
    EXPECT_FALSE(line.HasLinkId(9));

    CDrawLine unlinked = LinkedLine({7, 9}, 0);
    EXPECT_FALSE(unlinked.HasLinkId(7));
    EXPECT_FALSE(unlinked.PopLinkId(7));
    EXPECT_EQ(unlinked.m_linkIds.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Polyline output and extreme points

TEST(LineBasePolylineTest, CollinearPointsMergeIntoOneSegment)
{
    CPolylineProbe probe({{0, 0}, {10, 0}, {20, 0}});
    probe.m_crColor = 0x0000FF;
    probe.m_nLineWeight = 3;
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    probe.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_EQ(records, (std::vector<CPoint>{{2, 0}, {0, 0}, {200, 0}}));
    EXPECT_EQ(colours, (std::vector<COLORREF>{0x0000FF}));
    EXPECT_EQ(weights, (std::vector<int>{3}));

    // A corner is kept; y scale -1.0 takes the x scale; the origin is subtracted first.
    CPolylineProbe corner({{1, 1}, {11, 1}, {11, 6}, {11, 11}});
    records.clear();
    corner.GetOutputPolyline(records, colours, weights, 1, 1, 2, -1);
    EXPECT_EQ(records, (std::vector<CPoint>{{3, 0}, {0, 0}, {200, 0}, {200, 200}}));

    // Fewer than two points: nothing, so the three lists stay in step.
    CPolylineProbe single({{5, 5}, {5.5f, 5.5f}});
    records.clear();
    colours.clear();
    weights.clear();
    single.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(colours.empty());
    EXPECT_TRUE(weights.empty());
}

TEST(LineBasePolylineTest, FarAwayPointsAreClampedNotUndefined)
{
    CPolylineProbe far({{-FLT_MAX, 0}, {0, 0}, {FLT_MAX, 1e30f}, {FLT_MAX, -FLT_MAX}});
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    far.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[1], (CPoint{INT_MIN, 0}));
    EXPECT_EQ(records.size(), static_cast<size_t>(records[0].x) + 1);
}

TEST(LineBasePolylineTest, ExtremePointsBreakTiesByTheOtherCoordinate)
{
    CPolylineProbe probe({{5, 3}, {5.5f, 8}, {9, 0}});
    struct Case {
        int which;
        float x, y;
    };
    const Case cases[] = {
        {0, 5, 8},    // leftmost: (5.5, 8) is within 1.0 of x 5 and higher
        {1, 9, 0},    // rightmost
        {2, 9, 0},    // lowest
        {3, 5.5f, 8}, // highest
        {4, 5, 8},    // taken modulo 4
    };
    for (const Case& c : cases) {
        float x = -1, y = -1;
        probe.GetExtremePoint(c.which, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.which;
        EXPECT_FLOAT_EQ(y, c.y) << c.which;
    }

    // Without points the searched coordinate keeps its start value, the other is untouched.
    CPolylineProbe empty({});
    float x = 7, y = 7;
    empty.GetExtremePoint(0, &x, &y);
    EXPECT_EQ(x, FLT_MAX);
    EXPECT_EQ(y, 7);

    CDrawLine line(4, 2, 1, 9);
    line.GetExtremePoint(0, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 9);
}

// ---------------------------------------------------------------------------------------------
// Bisector and utilities

TEST(LineBaseUtilityTest, BisectorCandidatesRunFromTheCrossing)
{
    CDrawLine horizontal(-10, 0, 10, 0);
    CDrawLine vertical(0, -10, 0, 10);
    CDrawComposite out;
    ASSERT_TRUE(horizontal.GetAngleBisector(&vertical, &out));
    ASSERT_EQ(out.GetChildCount(), 4);
    // Mean direction 45 degrees: whole-number offsets of 10000 · cos and sin.
    const float ends[4][2] = {{7071, 7071}, {-7071, 7071}, {7071, -7071}, {-7071, -7071}};
    for (int i = 0; i < 4; ++i) {
        const CDrawObj* l = out.GetChild(i);
        EXPECT_EQ(l->m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_LINE));
        EXPECT_EQ(l->GetPointX(0), 0);
        EXPECT_EQ(l->GetPointY(0), 0);
        EXPECT_EQ(l->GetPointX(1), ends[i][0]) << i;
        EXPECT_EQ(l->GetPointY(1), ends[i][1]) << i;
    }

    CDrawLine apart(20, -5, 20, 5);
    CDrawComposite none;
    EXPECT_FALSE(horizontal.GetAngleBisector(&apart, &none));
    CDrawPoint point(0, 0);
    EXPECT_FALSE(horizontal.GetAngleBisector(&point, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(LineBaseUtilityTest, DivisionFractionsAndShortForms)
{
    CDrawLine line(0, 0, 100, 0);
    CPointList quarters;
    line.DivideEqually(4, &quarters);
    ASSERT_EQ(quarters.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(quarters[i].x, 25.0f * (i + 1));
        EXPECT_FLOAT_EQ(quarters[i].y, 0);
    }
    CPointList none;
    line.DivideEqually(1, &none);
    line.DivideEqually(-3, &none);
    EXPECT_TRUE(none.IsEmpty());

    CDrawPoint p(-1, -1);
    line.PointAtFraction(1.5f, &p);
    EXPECT_FLOAT_EQ(p.GetPointX(0), 150);
    line.GetMidPoint(&p);
    EXPECT_FLOAT_EQ(p.GetPointX(0), 50);

    EXPECT_FLOAT_EQ(line.LengthToXY(30, 0.5f, 1), 30.004166f);
    EXPECT_FLOAT_EQ(line.LengthToXY(30, 5, 1), -1.0f);
    EXPECT_FLOAT_EQ(line.LengthToXY(30, 5, 0), 5.0f);

    const CDrawPoint inside(50, 0.5f);
    const CDrawPoint outside(102, 0);
    EXPECT_TRUE(line.IsPointNearBounds(&inside));
    EXPECT_FALSE(line.IsPointNearBounds(&outside));
}

TEST(LineBaseUtilityTest, EndPointTests)
{
    CDrawLine line(0, 0, 100, 0);
    EXPECT_TRUE(line.HasEndsAt(CDrawPoint(0.5f, 0.5f), CDrawPoint(100, 0)));
    EXPECT_TRUE(line.HasEndsAt(CDrawPoint(100, 0), CDrawPoint(0, 0.9f))); // either order
    EXPECT_FALSE(line.HasEndsAt(CDrawPoint(0, 1), CDrawPoint(100, 0)));
    EXPECT_TRUE(line.HasEndsAtXY(100, 0, 0, 0.005f));
    EXPECT_FALSE(line.HasEndsAtXY(0, 0.02f, 100, 0));

    CDrawLine touching(100.5f, 0.5f, 200, 50);
    CDrawLine apart(101, 0, 200, 50);
    EXPECT_TRUE(line.SharesEndPointWith(&touching));
    EXPECT_FALSE(line.SharesEndPointWith(&apart));
}
