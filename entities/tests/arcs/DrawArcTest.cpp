// The arc and circle entity: constructions, setters, the entity record, the factory and clone,
// transforms, point access, bounds, hit test, SetLength and PlacePointOn.
#include "arcs/DrawArc.h"
#include "ArcTestSupport.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace arctest;

namespace {

void ExpectPoint(const CDrawObj& obj, int i, float x, float y, float tol = kTol)
{
    EXPECT_NEAR(obj.GetPointX(i), x, tol) << "point " << i;
    EXPECT_NEAR(obj.GetPointY(i), y, tol) << "point " << i;
}

void ExpectCentre(const CDrawArc& arc, float x, float y, float tol = kTol)
{
    ASSERT_TRUE(arc.HasCenter());
    EXPECT_NEAR(arc.m_pCenter->x, x, tol);
    EXPECT_NEAR(arc.m_pCenter->y, y, tol);
}

// Every stored value of the arc is a finite number, and it has three points or none.
void ExpectArcSound(const CDrawArc& arc)
{
    const int n = arc.m_points.GetSize();
    EXPECT_TRUE(n == 0 || n == 3) << n;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(std::isfinite(arc.m_points[i].x) && std::isfinite(arc.m_points[i].y));
    }
    EXPECT_TRUE(std::isfinite(arc.m_fRadius) && std::isfinite(arc.m_fStartAngle) && std::isfinite(arc.m_fEndAngle));
    if (arc.m_pCenter) {
        EXPECT_TRUE(std::isfinite(arc.m_pCenter->x) && std::isfinite(arc.m_pCenter->y));
    }
}

// The arc's whole stored state, for "nothing changed" checks.
std::vector<uint8_t> State(CDrawArc& arc)
{
    return Record(arc, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST(DrawArcTest, TheDefaultArcIsUndefinedAndSafe)
{
    CDrawArc arc;
    EXPECT_EQ(arc.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_ARC));
    EXPECT_FALSE(arc.HasCenter());
    EXPECT_FALSE(IsValid(arc));
    EXPECT_EQ(arc.m_points.GetSize(), 0);
    EXPECT_EQ(arc.m_fRadius, 0.0f);

    // Every operation has a defined answer on an arc without a centre.
    float x = 0, y = 0;
    EXPECT_EQ(arc.HitTest(&x, &y, 100.0f, ~0u), nullptr);
    EXPECT_EQ(arc.GetPointX(0), 0.0f);
    EXPECT_EQ(arc.GetCenter().GetPointX(0), 0.0f);
    EXPECT_EQ(arc.GetLength(nullptr, false), 0.0f);
    EXPECT_FALSE(arc.SetLength(10.0f));
    EXPECT_FALSE(arc.PlacePointOn(&x, &y));
    EXPECT_FALSE(arc.SetRadius(50.0f));
    float ex = 7, ey = 8;
    arc.GetArcExtremePoint(0, &ex, &ey);
    EXPECT_EQ(ex, 7.0f);
    arc.Rotate(0, 0, 1.0f);
    arc.Offset(5, 5);
    arc.Scale(0, 0, 2, 2);
    arc.MovePoint(0, 1, 1);
    EXPECT_FALSE(arc.MirrorAboutLine(0, 0, 1, 0));
    EXPECT_EQ(arc.GetBounds().GetPointX(0), CDrawObj().GetBounds().GetPointX(0));
    ExpectArcSound(arc);
}

TEST(DrawArcTest, ConstructionFromAngles)
{
    struct Case {
        const char* name;
        float a0, a1;
        int direction;
        float start, end;
        int points; // 3, or 0 for a full circle
        float p0x, p0y, p1x, p1y, p2x, p2y;
        bool valid;
    };
    const float r2 = 70.710678f;
    const Case cases[] = {
        {"quarter", 0, kHalfPi, 1, 0, kHalfPi, 3, 100, 0, r2, r2, 0, 100, true},
        {"quarter reversed", kHalfPi, 0, -1, 0, kHalfPi, 3, 0, 100, r2, r2, 100, 0, true},
        // Across the ±π seam, both ways.
        {"seam", 3 * kPi / 4, 5 * kPi / 4, 1, 3 * kPi / 4, 5 * kPi / 4, 3, -r2, r2, -100, 0, -r2, -r2, true},
        {"seam reversed", 5 * kPi / 4, 3 * kPi / 4, -1, 3 * kPi / 4, 5 * kPi / 4, 3, -r2, -r2, -100, 0, -r2, r2, true},
        {"seam negative", -5 * kPi / 4, -3 * kPi / 4, 1, -5 * kPi / 4, -3 * kPi / 4, 3, -r2, r2, -100, 0, -r2, -r2,
         true},
        {"full circle", 0, 2 * kPi, 1, 0, 2 * kPi, 0, 0, 0, 0, 0, 0, 0, true},
        {"full circle reversed", 2 * kPi, 0, -1, 0, 2 * kPi, 0, 0, 0, 0, 0, 0, 0, true},
        {"tiny sweep", 0, 0.005f, 1, 0, 0.005f, 3, 100, 0, 100, 0.25f, 100, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDrawArc arc(0, 0, 100, c.a0, c.a1);
        EXPECT_EQ(arc.m_nDirection, c.direction);
        EXPECT_FLOAT_EQ(arc.m_fStartAngle, c.start);
        EXPECT_FLOAT_EQ(arc.m_fEndAngle, c.end);
        EXPECT_EQ(arc.m_fRadius, 100.0f);
        ExpectCentre(arc, 0, 0);
        EXPECT_EQ(arc.m_points.GetSize(), c.points);
        EXPECT_EQ(IsValid(arc), c.valid);
        if (c.points == 3) {
            EXPECT_EQ(arc.GetPointCount(), 3);
            ExpectPoint(arc, 0, c.p0x, c.p0y);
            ExpectPoint(arc, 1, c.p1x, c.p1y);
            ExpectPoint(arc, 2, c.p2x, c.p2y);
        } else {
            EXPECT_EQ(arc.GetPointCount(), 1);
        }
    }

    // A circle answers its centre as its point, whatever the index; so does the point-entity form.
    const CDrawPoint centre(5, 7);
    const CDrawArc circle(centre, 10, 0, 2 * kPi);
    EXPECT_EQ(circle.GetPointX(0), 5.0f);
    EXPECT_EQ(circle.GetPointY(3), 7.0f);
    EXPECT_EQ(circle.GetPointEntity(2).GetPointX(0), 5.0f);
    EXPECT_EQ(circle.GetPointEntity(0).GetPointY(0), 7.0f);
}

TEST(DrawArcTest, ConstructionThroughThreePoints)
{
    struct Case {
        const char* name;
        float x1, y1, x2, y2, x3, y3;
        int direction;
        float start, end;
    };
    const float r2 = 70.710678f;
    const Case cases[] = {
        {"upper half", 100, 0, 0, 100, -100, 0, 1, 0, kPi},
        {"lower half clockwise", 100, 0, 0, -100, -100, 0, -1, -kPi, 0},
        // Across the seam: counter-clockwise through (-100, 0), and back the other way.
        {"seam", -r2, r2, -100, 0, -r2, -r2, 1, 3 * kPi / 4, 5 * kPi / 4},
        {"seam clockwise", -r2, -r2, -100, 0, -r2, r2, -1, -5 * kPi / 4, -3 * kPi / 4},
        // Point 1 need not be the middle: three quarters of the circle.
        {"three quarters", 100, 0, -100, 0, 0, -100, 1, 0, 3 * kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc built(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
        CDrawArc set(0, 0, 5, 0, 1);
        EXPECT_TRUE(set.SetArcThroughPoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3));
        for (const CDrawArc* arc : {&built, &set}) {
            EXPECT_TRUE(IsValid(*arc));
            ExpectCentre(*arc, 0, 0);
            EXPECT_NEAR(arc->m_fRadius, 100.0f, kTol);
            EXPECT_EQ(arc->m_nDirection, c.direction);
            EXPECT_NEAR(arc->m_fStartAngle, c.start, 1e-4f);
            EXPECT_NEAR(arc->m_fEndAngle, c.end, 1e-4f);
            ExpectPoint(*arc, 0, c.x1, c.y1, 0);
            ExpectPoint(*arc, 1, c.x2, c.y2, 0);
            ExpectPoint(*arc, 2, c.x3, c.y3, 0);
        }
    }
}

TEST(DrawArcTest, CollinearPointsGiveNoCentre)
{
    const CDrawArc built(0, 0, 1, 1, 2, 2);
    EXPECT_FALSE(built.HasCenter());
    EXPECT_FALSE(IsValid(built));
    ExpectPoint(built, 2, 2, 2, 0);

    // The setter frees the centre; angles, radius and direction stay.
    CDrawArc arc = QuarterCw();
    EXPECT_FALSE(arc.SetArcThroughPoints(0, 0, 10, 0, 20, 0));
    EXPECT_FALSE(arc.HasCenter());
    EXPECT_FALSE(IsValid(arc));
    EXPECT_EQ(arc.m_nDirection, -1);
    EXPECT_EQ(arc.m_fRadius, 100.0f);
    EXPECT_FLOAT_EQ(arc.m_fEndAngle, kHalfPi);
    ExpectPoint(arc, 1, 10, 0, 0);
    // Without a centre the arc has no shape: its bounds are the box of its points, and it is
    // neither hit, drawn as a circle, nor measured.
    const CDrawRect box = arc.GetBounds();
    EXPECT_EQ(box.GetPointX(0), 0.0f);
    EXPECT_EQ(box.GetPointX(1), 20.0f);
    float x = 10, y = 0;
    EXPECT_EQ(arc.HitTest(&x, &y, 1.0f, ~0u), nullptr);
    arc.Scale(0, 0, 2, 2);
    ExpectPoint(arc, 2, 40, 0, 0);

    // Points so nearly in line that the centre lies beyond the float range count as in line.
    CDrawArc far(0, 0, 100, 0, kHalfPi);
    EXPECT_FALSE(far.SetArcThroughPoints(0, 0, 1e30f, 1, 2e30f, 0));
    EXPECT_FALSE(far.HasCenter());
    ExpectArcSound(far);
}

TEST(DrawArcTest, ValuesThatAreNotFiniteAreNeverStored)
{
    // Constructors leave the undefined arc.
    auto undefined = [](const CDrawArc& arc) {
        EXPECT_FALSE(arc.HasCenter());
        EXPECT_FALSE(IsValid(arc));
        EXPECT_EQ(arc.m_points.GetSize(), 0);
        ExpectArcSound(arc);
    };
    undefined(CDrawArc(kNaN, 0, 100, 0, 1));
    undefined(CDrawArc(0, 0, kInf, 0, 1));
    undefined(CDrawArc(0, 0, 100, 0, kNaN));
    undefined(CDrawArc(3e38f, 0, 3e38f, 0, kHalfPi)); // points beyond the float range
    undefined(CDrawArc(0, 0, kInf, 1, 2, 3));
    undefined(CDrawArc(0, 0, 5, 5, 10, kNaN));
    undefined(CDrawArc(0, 0, -5, 0, 1)); // a negative radius about a centre

    // Setters and edits fail and change nothing.
    CDrawArc arc = Quarter();
    const std::vector<uint8_t> before = State(arc);
    EXPECT_FALSE(arc.SetArc(0, 0, kNaN, 0, 1));
    EXPECT_FALSE(arc.SetArc(3e38f, 0, 3e38f, 0, 1));
    EXPECT_FALSE(arc.SetArcThroughPoints(0, 0, kInf, 1, 2, 0));
    EXPECT_FALSE(arc.SetRadius(kInf));
    EXPECT_FALSE(arc.ResizeKeepingMiddle(kNaN));
    EXPECT_FALSE(arc.SetPoint(1, kNaN, 0));
    EXPECT_FALSE(arc.MirrorAboutLine(0, 0, kInf, 1));
    EXPECT_FALSE(arc.SetLength(kInf));
    arc.Offset(kInf, 0);
    arc.Rotate(0, 0, kNaN);
    arc.MirrorAboutPoint(kNaN, 0);
    arc.Scale(0, 0, kInf, 1);
    arc.MovePoint(1, kNaN, 0);
    // Nor is a negative radius about the centre (it would turn the circle inside out).
    EXPECT_FALSE(arc.SetArc(0, 0, -5, 0, 1));
    EXPECT_FALSE(arc.SetRadius(-5));
    EXPECT_FALSE(arc.ResizeKeepingMiddle(-5));
    arc.Scale(0, 0, -1, 1);
    EXPECT_EQ(State(arc), before);

    // A transform whose result leaves the float range is refused as a whole.
    CDrawArc farOut(3e38f, 0, 100, 0, kHalfPi);
    ASSERT_TRUE(IsValid(farOut));
    const std::vector<uint8_t> farBefore = State(farOut);
    farOut.Offset(3e38f, 0);
    farOut.Scale(0, 0, 2, 1);
    farOut.MirrorAboutPoint(-3e38f, 0);
    EXPECT_FALSE(farOut.SetRadius(3e38f)); // the points would leave the float range
    EXPECT_EQ(State(farOut), farBefore);
}

// ---------------------------------------------------------------------------------------------
// Setters

TEST(DrawArcTest, SettersFromAngles)
{
    CDrawArc arc;
    EXPECT_TRUE(arc.SetArc(10, 20, 50, 0, kPi));
    ExpectCentre(arc, 10, 20);
    ExpectPoint(arc, 0, 60, 20);
    ExpectPoint(arc, 1, 10, 70);
    ExpectPoint(arc, 2, -40, 20);
    EXPECT_TRUE(IsValid(arc));

    // The angles are kept in the order given; a full turn drops the points.
    EXPECT_TRUE(arc.SetArcAroundPoint(CDrawPoint(1, 2), 30, 0, 2 * kPi));
    EXPECT_EQ(arc.m_points.GetSize(), 0);
    ExpectCentre(arc, 1, 2);
    EXPECT_EQ(arc.m_fRadius, 30.0f);

    // A sweep below 0.01 is refused: the points are placed, the valid bit cleared.
    EXPECT_FALSE(arc.SetArc(0, 0, 100, 1.0f, 1.005f));
    EXPECT_FALSE(IsValid(arc));
    EXPECT_EQ(arc.m_points.GetSize(), 3);
    EXPECT_TRUE(arc.SetArc(0, 0, 100, 1.0f, 1.5f));
    EXPECT_TRUE(IsValid(arc));
}

TEST(DrawArcTest, RadiusAndCentreSetters)
{
    CDrawArc arc = QuarterCw();
    EXPECT_FALSE(arc.SetRadius(1.0f)); // 1.0 itself fails
    EXPECT_FALSE(IsValid(arc));
    EXPECT_TRUE(arc.SetRadius(1.5f));
    EXPECT_TRUE(IsValid(arc));
    EXPECT_TRUE(arc.SetRadius(50.0f));
    // Direction -1: point 0 at the end angle.
    ExpectPoint(arc, 0, 0, 50);
    ExpectPoint(arc, 1, 35.355f, 35.355f);
    ExpectPoint(arc, 2, 50, 0);

    // SetCenter is for full circles only.
    EXPECT_FALSE(arc.SetCenter(5, 5));
    ExpectCentre(arc, 0, 0);
    CDrawArc circle(0, 0, 100, 0, 2 * kPi);
    EXPECT_TRUE(circle.SetCenter(5, 6));
    ExpectCentre(circle, 5, 6);
    circle.SetRadius(0.5f);
    EXPECT_FALSE(circle.SetCenter(7, 8));
    EXPECT_FALSE(IsValid(circle));

    // ResizeKeepingMiddle keeps point 1's direction, not the mean of the angles.
    CDrawArc threeQuarter(100, 0, -100, 0, 0, -100);
    EXPECT_TRUE(threeQuarter.ResizeKeepingMiddle(200));
    ExpectPoint(threeQuarter, 0, 200, 0);
    ExpectPoint(threeQuarter, 1, -200, 0);
    ExpectPoint(threeQuarter, 2, 0, -200);
    CDrawArc invalid(0, 0, 1, 1, 2, 2);
    EXPECT_FALSE(invalid.ResizeKeepingMiddle(10));
}

// ---------------------------------------------------------------------------------------------
// Entity record, factory and clone

TEST(DrawArcTest, RecordLayout)
{
    CDrawArc arc(1, 2, 100, 0, kHalfPi);
    arc.m_linkIds = {9};
    const std::vector<uint8_t> withCentre = Record(arc, false);
    // base part 44 + 3 points, line-base part 13 + 1 id, arc part 26.
    ASSERT_EQ(withCentre.size(), 44u + 24u + 17u + 26u);
    const uint8_t* part = withCentre.data() + 44 + 24 + 17;
    int32_t direction;
    float radius, start, end, cx, cy;
    uint16_t flag;
    std::memcpy(&direction, part, 4);
    std::memcpy(&radius, part + 4, 4);
    std::memcpy(&start, part + 8, 4);
    std::memcpy(&end, part + 12, 4);
    std::memcpy(&flag, part + 16, 2);
    std::memcpy(&cx, part + 18, 4);
    std::memcpy(&cy, part + 22, 4);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(radius, 100.0f);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, kHalfPi);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(cx, 1.0f);
    EXPECT_EQ(cy, 2.0f);

    // Without a centre the part is 18 bytes; a full circle stores the point count 0.
    CDrawArc collinear(0, 0, 1, 1, 2, 2);
    EXPECT_EQ(Record(collinear, false).size(), 44u + 24u + 13u + 18u);
    CDrawArc circle(0, 0, 10, 0, 2 * kPi);
    const std::vector<uint8_t> circleRecord = Record(circle, true);
    int32_t count;
    std::memcpy(&count, circleRecord.data() + 4, 4);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(circleRecord.size(), 4u + 44u + 13u + 26u);
}

TEST(DrawArcTest, RecordsRoundTripByteForByteThroughTheFactory)
{
    CDrawArc quarter = QuarterCw();
    quarter.m_linkIds = {3, 4};
    quarter.m_bLinked = 1;
    quarter.m_nRole = 3;
    quarter.m_dwType |= DOT_PIECE; // a piece member keeps its mark
    CDrawArc seam(-50, 20, 40, 3 * kPi / 4, 5 * kPi / 4);
    CDrawArc circle(5, 6, 7, 0, 2 * kPi);
    CDrawArc collinear(0, 0, 1, 1, 2, 2); // no centre
    CDrawArc undefined;
    for (CDrawArc* arc : {&quarter, &seam, &circle, &collinear, &undefined}) {
        const std::vector<uint8_t> bytes = Record(*arc);
        auto loaded = Read(bytes);
        ASSERT_NE(loaded, nullptr);
        auto* back = dynamic_cast<CDrawArc*>(loaded.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->HasCenter(), arc->HasCenter());
        EXPECT_EQ(back->m_nDirection, arc->m_nDirection);
        EXPECT_EQ(Record(*back), bytes);
    }

    // Loading into an existing arc: a record without a centre frees the centre.
    CDrawArc target = Quarter();
    CMemFile file(Record(collinear, false));
    target.Load(&file);
    EXPECT_FALSE(target.HasCenter());
    EXPECT_EQ(Record(target), Record(collinear));
}

TEST(DrawArcTest, CutAndHostileRecordsGiveNull)
{
    CDrawArc arc(1, 2, 100, 0, kHalfPi);
    const std::vector<uint8_t> record = Record(arc);
    for (size_t cut = 4; cut < record.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Read(std::vector<uint8_t>(record.begin(), record.begin() + static_cast<long>(cut))), nullptr);
    }

    const size_t arcPart = 4 + 44 + 24 + 13;
    auto patched = [&](size_t offset, const void* value, size_t size) {
        std::vector<uint8_t> bytes = record;
        std::memcpy(bytes.data() + offset, value, size);
        return bytes;
    };
    const float nan = kNaN;
    const float inf = kInf;
    const int32_t two = 2;
    const int32_t huge = 0x7FFFFFFF;
    EXPECT_EQ(Read(patched(arcPart + 4, &nan, 4)), nullptr);  // radius
    EXPECT_EQ(Read(patched(arcPart + 12, &inf, 4)), nullptr); // end angle
    EXPECT_EQ(Read(patched(arcPart + 18, &nan, 4)), nullptr); // centre
    // A centre with a negative radius: such an arc would be drawn and plotted from a circle
    // turned inside out (a radius of -1.7e38 kept the program busy for minutes). The same for
    // a full circle.
    CDrawArc circle(1, 2, 100, 0, 2 * kPi);
    const std::vector<uint8_t> circleRecord = Record(circle);
    const size_t circlePart = 4 + 44 + 13;
    for (float radius : {-1.0f, -1.7e38f}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(Read(patched(arcPart + 4, &radius, 4)), nullptr);
        std::vector<uint8_t> bad = circleRecord;
        std::memcpy(bad.data() + circlePart + 4, &radius, 4);
        EXPECT_EQ(Read(bad), nullptr);
    }
    EXPECT_EQ(Read(patched(4 + 4 + 8, &inf, 4)), nullptr);    // point 1
    EXPECT_EQ(Read(patched(4 + 4 + 8, &inf, 4)), nullptr);
    EXPECT_EQ(Read(patched(4, &huge, 4)), nullptr); // a point count the stream cannot hold
    // Two points: neither an arc nor a circle (the record is cut to the count's length).
    std::vector<uint8_t> twoPoints = patched(4, &two, 4);
    twoPoints.erase(twoPoints.begin() + 8 + 16, twoPoints.begin() + 8 + 24);
    EXPECT_EQ(Read(twoPoints), nullptr);

    // Load into an existing arc: the exception passes and the arc is as it was.
    CDrawArc target = Quarter();
    const std::vector<uint8_t> before = Record(target);
    std::vector<uint8_t> bad = patched(arcPart + 4, &nan, 4);
    CMemFile file(std::vector<uint8_t>(bad.begin() + 4, bad.end()));
    EXPECT_THROW(target.Load(&file), CFileException);
    EXPECT_EQ(Record(target), before);
    CMemFile twoFile(std::vector<uint8_t>(twoPoints.begin() + 4, twoPoints.end()));
    EXPECT_THROW(target.Load(&twoFile), CFileException);
    EXPECT_EQ(Record(target), before);
    ExpectArcSound(target);
}

TEST(DrawArcTest, CloneObjectCopiesArcs)
{
    CDrawArc seam(0, 0, 100, 5 * kPi / 4, 3 * kPi / 4);
    seam.m_linkIds = {1};
    std::unique_ptr<CDrawObj> copy(CloneObject(&seam));
    ASSERT_NE(dynamic_cast<CDrawArc*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), Record(seam));
    EXPECT_NE(static_cast<CDrawArc*>(copy.get())->m_pCenter.get(), seam.m_pCenter.get()); // its own centre

    CDrawArc circle(3, 4, 5, 0, 2 * kPi);
    std::unique_ptr<CDrawObj> circleCopy(CloneObject(&circle));
    ASSERT_NE(circleCopy, nullptr);
    EXPECT_EQ(Record(*circleCopy), Record(circle));

    // A source without the valid bit gives a copy without a centre.
    CDrawArc tiny(0, 0, 100, 0, 0.005f);
    ASSERT_TRUE(tiny.HasCenter());
    std::unique_ptr<CDrawObj> tinyCopy(CloneObject(&tiny));
    ASSERT_NE(tinyCopy, nullptr);
    EXPECT_FALSE(static_cast<CDrawArc*>(tinyCopy.get())->HasCenter());
}

// ---------------------------------------------------------------------------------------------
// Transforms

TEST(DrawArcTest, Rotation)
{
    struct Case {
        const char* name;
        float a0, a1, cx, cy, angle;
        float start, end, centreX, centreY;
    };
    const Case cases[] = {
        {"by π about the origin", 0, kHalfPi, 0, 0, kPi, kPi, 3 * kPi / 2, 0, 0}, // π is not above π
        {"about another point", 0, kHalfPi, 10, 0, kHalfPi, kHalfPi, kPi, 10, -10},
        {"over the seam", 3 * kPi / 4, 5 * kPi / 4, 0, 0, kHalfPi, -3 * kPi / 4, -kPi / 4, 0, 0},
        {"back over the seam", -3 * kPi / 4, -kPi / 4, 0, 0, -kHalfPi, 3 * kPi / 4, 5 * kPi / 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(0, 0, 100, c.a0, c.a1);
        arc.Rotate(c.cx, c.cy, c.angle);
        EXPECT_NEAR(arc.m_fStartAngle, c.start, 1e-5f);
        EXPECT_NEAR(arc.m_fEndAngle, c.end, 1e-5f);
        ExpectCentre(arc, c.centreX, c.centreY);
        // Point 0 still lies at its angle.
        const float a = c.a0 <= c.a1 ? arc.m_fStartAngle : arc.m_fEndAngle;
        ExpectPoint(arc, 0, c.centreX + 100 * std::cos(a), c.centreY + 100 * std::sin(a));
    }

    // A circle keeps its angles; an arc that is not valid does not move.
    CDrawArc circle(10, 0, 5, 0, 2 * kPi);
    circle.Rotate(0, 0, kHalfPi);
    ExpectCentre(circle, 0, 10);
    EXPECT_EQ(circle.m_fEndAngle, 2 * kPi);
    CDrawArc tiny(0, 0, 100, 0, 0.005f);
    tiny.Rotate(0, 0, 1.0f);
    ExpectPoint(tiny, 0, 100, 0, 0);
}

TEST(DrawArcTest, Reflections)
{
    // In a point: angles turn by π, the direction stays.
    CDrawArc arc = Quarter();
    arc.MirrorAboutPoint(0, 0);
    EXPECT_FLOAT_EQ(arc.m_fStartAngle, kPi);
    EXPECT_FLOAT_EQ(arc.m_fEndAngle, 3 * kPi / 2);
    EXPECT_EQ(arc.m_nDirection, 1);
    ExpectPoint(arc, 0, -100, 0);

    // In the x axis: angles -π/2 and 0, clockwise.
    CDrawArc inX = Quarter();
    EXPECT_TRUE(inX.MirrorAboutLine(0, 0, 1, 0));
    EXPECT_FLOAT_EQ(inX.m_fStartAngle, -kHalfPi);
    EXPECT_FLOAT_EQ(inX.m_fEndAngle, 0);
    EXPECT_EQ(inX.m_nDirection, -1);
    ExpectPoint(inX, 0, 100, 0);
    ExpectPoint(inX, 2, 0, -100);

    // In the y axis, and a clockwise arc back to counter-clockwise; the centre off the line.
    CDrawArc moved(50, 0, 100, kHalfPi, 0);
    EXPECT_TRUE(moved.MirrorAboutLine(0, -5, 0, 5));
    ExpectCentre(moved, -50, 0);
    EXPECT_EQ(moved.m_nDirection, 1);
    EXPECT_FLOAT_EQ(moved.m_fStartAngle, kHalfPi);
    EXPECT_FLOAT_EQ(moved.m_fEndAngle, kPi);
    ExpectPoint(moved, 0, -50, 100);
    ExpectPoint(moved, 2, -150, 0);

    // Across the seam: the start angle is brought into [-π, π].
    CDrawArc seam(0, 0, 100, -kPi / 4, kPi / 4);
    EXPECT_TRUE(seam.MirrorAboutLine(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(seam.m_fStartAngle, 3 * kPi / 4);
    EXPECT_FLOAT_EQ(seam.m_fEndAngle, 5 * kPi / 4);
    float x = -100, y = 0;
    EXPECT_EQ(seam.HitTest(&x, &y, 1.0f, ~0u), &seam);

    // Coincident points give no line; a circle is reflected and keeps its direction.
    const std::vector<uint8_t> before = State(inX);
    EXPECT_FALSE(inX.MirrorAboutLine(3, 3, 3, 3));
    EXPECT_EQ(State(inX), before);
    CDrawArc circle(10, 5, 3, 0, 2 * kPi);
    EXPECT_TRUE(circle.MirrorAboutLine(0, 0, 0, 1));
    ExpectCentre(circle, -10, 5);
    EXPECT_EQ(circle.m_nDirection, 1);
}

TEST(DrawArcTest, OffsetScaleAndReverse)
{
    CDrawArc arc = Quarter();
    arc.Offset(10, -5);
    ExpectCentre(arc, 10, -5);
    ExpectPoint(arc, 0, 110, -5);

    arc.Scale(10, -5, 2, 3); // a circular arc of radius r·sx
    EXPECT_EQ(arc.m_fRadius, 200.0f);
    ExpectCentre(arc, 10, -5);
    ExpectPoint(arc, 0, 210, -5);

    CDrawArc reversed = Quarter();
    reversed.ReversePoints();
    EXPECT_EQ(reversed.m_nDirection, -1);
    ExpectPoint(reversed, 0, 0, 100);
    EXPECT_FLOAT_EQ(reversed.m_fEndAngle, kHalfPi);

    // An arc that is not valid neither moves nor turns round.
    CDrawArc tiny(0, 0, 100, 0, 0.005f);
    tiny.Offset(10, 10);
    tiny.ReversePoints();
    ExpectPoint(tiny, 0, 100, 0, 0);
    EXPECT_EQ(tiny.m_nDirection, 1);
}

TEST(DrawArcTest, PointEditsRefitTheArc)
{
    // Moving point 2 of the quarter arc to (-100, 0) makes the upper half circle.
    CDrawArc arc = Quarter();
    arc.MovePoint(2, -100, -100);
    EXPECT_TRUE(IsValid(arc));
    ExpectCentre(arc, 0, 0);
    EXPECT_NEAR(arc.m_fRadius, 100.0f, kTol);
    EXPECT_NEAR(arc.m_fEndAngle, kPi, 1e-5f);
    EXPECT_EQ(arc.m_nDirection, 1);

    // Setting point 1 on the other side of the chord turns the arc round.
    CDrawArc set = Quarter();
    EXPECT_TRUE(set.SetPoint(1, 0, 0));
    ExpectCentre(set, 50, 50);
    EXPECT_NEAR(set.m_fRadius, 70.710678f, kTol);
    EXPECT_EQ(set.m_nDirection, -1);
    EXPECT_FALSE(set.SetPoint(7, 1, 1));

    // Points moved into line: not valid, nothing else changes.
    CDrawArc line(0, 0, 50, 10, 100, 0);
    const FloatPoint centre = *line.m_pCenter;
    line.MovePoint(1, 0, -10);
    EXPECT_FALSE(IsValid(line));
    ExpectCentre(line, centre.x, centre.y);
    ExpectPoint(line, 1, 50, 0, 0);

    // A circle moves its centre, whatever the index.
    CDrawArc circle(0, 0, 10, 0, 2 * kPi);
    circle.MovePoint(5, 3, 4);
    ExpectCentre(circle, 3, 4);
    EXPECT_TRUE(circle.SetPoint(0, -1, -2));
    ExpectCentre(circle, -1, -2);
    const CDrawPoint to(6, 6);
    EXPECT_TRUE(circle.SetPointObj(2, &to));
    ExpectCentre(circle, 6, 6);
}

// ---------------------------------------------------------------------------------------------
// Hit test and bounds

TEST(DrawArcTest, HitTest)
{
    const float r2 = 70.710678f;
    struct Case {
        const char* name;
        float a0, a1;
        float x, y, tol;
        bool hit;
    };
    const Case cases[] = {
        {"quarter, middle", 0, kHalfPi, 70.7f, 70.7f, 1.0f, true},
        {"quarter, off the sweep", 0, kHalfPi, 0, -100, 1.0f, false},
        {"quarter, start", 0, kHalfPi, 100, 0, 1.0f, true},
        {"quarter, end", 0, kHalfPi, 0, 100, 1.0f, true},
        {"quarter, inside tolerance", 0, kHalfPi, 99.2f, 0.5f, 1.0f, true},
        {"quarter, beyond tolerance", 0, kHalfPi, 98.5f, 0.5f, 1.0f, false},
        {"clockwise quarter", kHalfPi, 0, r2, r2, 1.0f, true},
        {"clockwise quarter, off", kHalfPi, 0, -r2, -r2, 1.0f, false},
        {"seam", 3 * kPi / 4, 5 * kPi / 4, -100, 0, 1.0f, true},
        {"seam, below", 3 * kPi / 4, 5 * kPi / 4, -r2, -r2, 1.0f, true},
        {"seam, opposite", 3 * kPi / 4, 5 * kPi / 4, 100, 0, 1.0f, false},
        {"seam clockwise", 5 * kPi / 4, 3 * kPi / 4, -99.5f, 5.0f, 1.0f, true},
        {"full circle", 0, 2 * kPi, 0, -100, 1.0f, true},
        // Just below angle 0 (within 0.01 of the start) a full turn still covers the direction.
        {"full circle, just below the start", 0, 2 * kPi, 99.99875f, -0.5f, 1.0f, true},
        {"full circle reversed, just below the start", 2 * kPi, 0, 99.99875f, -0.5f, 1.0f, true},
        {"full circle, centre", 0, 2 * kPi, 0, 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(0, 0, 100, c.a0, c.a1);
        float x = c.x, y = c.y;
        EXPECT_EQ(arc.HitTest(&x, &y, c.tol, 0) == &arc, c.hit);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(DrawArcTest, Bounds)
{
    const float r2 = 70.710678f;
    struct Case {
        const char* name;
        float a0, a1;
        float left, bottom, right, top;
    };
    const Case cases[] = {
        {"quarter", 0, kHalfPi, 0, 0, 100, 100},
        {"clockwise quarter", kHalfPi, 0, 0, 0, 100, 100},
        {"upper half", 0, kPi, -100, 0, 100, 100},
        {"right half", -kHalfPi, kHalfPi, 0, -100, 100, 100},
        {"three quarters", 0, 3 * kPi / 2, -100, -100, 100, 100},
        {"seam", 3 * kPi / 4, 5 * kPi / 4, -100, -r2, -r2, r2},
        {"seam clockwise", 5 * kPi / 4, 3 * kPi / 4, -100, -r2, -r2, r2},
        {"full circle", 0, 2 * kPi, -100, -100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDrawArc arc(5, 7, 100, c.a0, c.a1);
        const CDrawRect b = arc.GetBounds();
        EXPECT_NEAR(b.GetPointX(0), c.left + 5, kTol);
        EXPECT_NEAR(b.GetPointY(0), c.bottom + 7, kTol);
        EXPECT_NEAR(b.GetPointX(1), c.right + 5, kTol);
        EXPECT_NEAR(b.GetPointY(1), c.top + 7, kTol);
    }
}

// ---------------------------------------------------------------------------------------------
// SetLength and PlacePointOn

TEST(DrawArcTest, SetLengthBendsTheArcBetweenItsEnds)
{
    struct Case {
        const char* name;
        float a0, a1;
        float length;
        float centreX, centreY, radius;
    };
    const Case cases[] = {
        {"quarter kept", 0, kHalfPi, 157.0796f, 0, 0, 100},
        {"quarter the long way", 0, kHalfPi, 471.2389f, 100, 100, 100},
        {"clockwise quarter kept", kHalfPi, 0, 157.0796f, 0, 0, 100},
        {"clockwise the long way", kHalfPi, 0, 471.2389f, 100, 100, 100},
        {"half circle", 0, kPi, 314.1593f, 0, 0, 100},
        {"seam, flatter", 3 * kPi / 4, 5 * kPi / 4, 145.0f, kNaN, kNaN, kNaN},
        {"seam clockwise, rounder", 5 * kPi / 4, 3 * kPi / 4, 400.0f, kNaN, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(0, 0, 100, c.a0, c.a1);
        const FloatPoint p0{arc.GetPointX(0), arc.GetPointY(0)};
        const FloatPoint p2{arc.GetPointX(2), arc.GetPointY(2)};
        const int direction = arc.m_nDirection;
        ASSERT_TRUE(arc.SetLength(c.length));
        EXPECT_TRUE(IsValid(arc));
        // The ends stay, the direction stays, the length is the one asked for.
        ExpectPoint(arc, 0, p0.x, p0.y, 0);
        ExpectPoint(arc, 2, p2.x, p2.y, 0);
        EXPECT_EQ(arc.m_nDirection, direction);
        EXPECT_NEAR(arc.GetLength(nullptr, false), c.length, 0.01f);
        EXPECT_LE(arc.m_fStartAngle, arc.m_fEndAngle);
        if (!std::isnan(c.radius)) {
            ExpectCentre(arc, c.centreX, c.centreY);
            EXPECT_NEAR(arc.m_fRadius, c.radius, kTol);
        }
        // Every point lies on the new arc, point 1 in the middle of its sweep.
        for (int i = 0; i < 3; ++i) {
            float x = arc.GetPointX(i), y = arc.GetPointY(i);
            EXPECT_EQ(arc.HitTest(&x, &y, 0.01f, 0), &arc) << i;
        }
        const CDrawPoint p1(arc.GetPointX(1), arc.GetPointY(1));
        EXPECT_NEAR(arc.GetLength(&p1, true), c.length / 2, 0.01f);
    }
}

TEST(DrawArcTest, SetLengthFailsCleanly)
{
    // Not above the chord, a full circle, an arc that is not valid: false, nothing changed.
    CDrawArc arc = Quarter();
    const std::vector<uint8_t> before = State(arc);
    EXPECT_FALSE(arc.SetLength(141.0f));
    EXPECT_FALSE(arc.SetLength(-5.0f));
    EXPECT_EQ(State(arc), before);
    CDrawArc circle(0, 0, 10, 0, 2 * kPi);
    EXPECT_FALSE(circle.SetLength(100.0f));

    auto chord = [](const CDrawArc& a) {
        return std::hypot(static_cast<double>(a.GetPointX(2)) - a.GetPointX(0),
                          static_cast<double>(a.GetPointY(2)) - a.GetPointY(0));
    };

    // A length that bends the arc by a half sweep below 0.01: not valid, false.
    CDrawArc nearlyFlat(0, 0, 10000, 0, kHalfPi);
    EXPECT_FALSE(nearlyFlat.SetLength(static_cast<float>(chord(nearlyFlat) + 0.01)));
    EXPECT_FALSE(IsValid(nearlyFlat));
    ExpectPoint(nearlyFlat, 0, 10000, 0);

    // An arc so large that the rounding of the equation exceeds its tolerance: the iteration
    // never settles, the step limit ends it and the arc stays as it was.
    CDrawArc huge(0, 0, 1e16f, 0, kHalfPi);
    const std::vector<uint8_t> hugeBefore = State(huge);
    EXPECT_FALSE(huge.SetLength(static_cast<float>(chord(huge) * 1.05)));
    EXPECT_EQ(State(huge), hugeBefore);
}

TEST(DrawArcTest, PlacePointOn)
{
    struct Case {
        float x, y;
        bool placed;
        float px, py;
    };
    const float out45 = 106.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {104, 0, true, 100, 0},
        {106, 0, false, 106, 0},
        {out45, out45, true, 70.710678f, 70.710678f}, // 6 mm out at 45°: each coordinate 4.24 off
        {0, -96, true, 0, -100},                      // the whole circle counts, not the sweep
        {0, -95, false, 0, -95},                      // 5.0 off is too far
    };
    const CDrawArc arc = Quarter();
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        EXPECT_EQ(arc.PlacePointOn(&x, &y), c.placed) << c.x << "," << c.y;
        EXPECT_NEAR(x, c.px, kTol);
        EXPECT_NEAR(y, c.py, kTol);
    }
}
