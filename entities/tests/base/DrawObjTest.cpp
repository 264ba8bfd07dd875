#include "base/DrawObj.h"
#include "DC.h"
#include "File.h"
#include "SettingsStore.h"
#include "base/PenDefaults.h"
#include "base/PlotBuffer.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

namespace {

CDrawObj MakeEntity(std::initializer_list<FloatPoint> points)
{
    CDrawObj obj;
    for (const FloatPoint& p : points)
        obj.AddPoint(p.x, p.y);
    return obj;
}

void ExpectPointEq(const CDrawObj& obj, int i, float x, float y)
{
    EXPECT_FLOAT_EQ(obj.GetPointX(i), x) << "point " << i;
    EXPECT_FLOAT_EQ(obj.GetPointY(i), y) << "point " << i;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Point list growth

TEST(FloatPointArrayTest, GrowsByItsGrowByOrAnEighthOfTheCount)
{
    CFloatPointArray tens(10);
    tens.SetSize(1);
    EXPECT_EQ(tens.GetCapacity(), 10);
    tens.SetSize(11);
    EXPECT_EQ(tens.GetCapacity(), 20);
    tens.SetSize(35); // more than capacity + grow-by: exactly the request
    EXPECT_EQ(tens.GetCapacity(), 35);
    tens.SetSize(3); // shrinking keeps the room
    EXPECT_EQ(tens.GetCapacity(), 35);
    tens.SetSize(0); // 0 frees it
    EXPECT_EQ(tens.GetCapacity(), 0);

    // Grow-by 0: count / 8, at least 4, at most 1024.
    CFloatPointArray zero;
    zero.Add({1, 2});
    EXPECT_EQ(zero.GetCapacity(), 4);
    zero.SetSize(40);
    zero.Add({});
    EXPECT_EQ(zero.GetCapacity(), 45);
    zero.SetSize(16000);
    zero.Add({});
    EXPECT_EQ(zero.GetCapacity(), 16000 + 1024);
    EXPECT_EQ(zero.GetSize(), 16001);
}

// Points inserted from the list itself are copied before it grows; past the end the gap is (0, 0).
TEST(FloatPointArrayTest, InsertsPointsFromItself)
{
    CFloatPointArray list(1);
    list.Add({1, 1});
    list.Add({2, 2});
    list.InsertAt(1, list.GetData(), 2);
    ASSERT_EQ(list.GetSize(), 4);
    const float want[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.ElementAt(i)->x, want[i]) << i;
    list.InsertAt(6, list.ElementAt(3), 1);
    ASSERT_EQ(list.GetSize(), 7);
    EXPECT_EQ(list[4].x, 0.0f);
    EXPECT_EQ(list[6].y, 2.0f);
}

TEST(FloatPointArrayTest, ALongListIsNotCopiedForEveryFewPoints)
{
    // The reported capacity keeps its grow-by of 5, but the storage underneath grows by half at
    // least: 100,000 points added one by one move their storage a few dozen times, not 20,000.
    CFloatPointArray list(5);
    int moves = 0;
    const FloatPoint* data = nullptr;
    for (int i = 0; i < 100000; ++i) {
        list.Add({static_cast<float>(i), 0});
        if (list.GetData() != data) {
            data = list.GetData();
            ++moves;
        }
    }
    EXPECT_EQ(list.GetSize(), 100000);
    EXPECT_LE(list.GetCapacity(), 100000 + 5);
    EXPECT_LT(moves, 64);
    EXPECT_EQ(list[99999].x, 99999.0f);
}

TEST(FloatPointArrayTest, NewPointsAreZeroAndCopiesAreDeep)
{
    CFloatPointArray a(10);
    a.Add({5, 6});
    a.SetSize(3);
    EXPECT_EQ(a[1].x, 0.0f);
    EXPECT_EQ(a[2].y, 0.0f);

    CFloatPointArray copy(a);
    EXPECT_EQ(copy.GetGrowBy(), 10);
    copy[0].x = 99;
    EXPECT_EQ(a[0].x, 5.0f);

    CFloatPointArray target(3);
    target = a;
    EXPECT_EQ(target.GetGrowBy(), 3); // assignment keeps the target's grow-by
    EXPECT_EQ(target.GetSize(), 3);
    EXPECT_EQ(target[0].y, 6.0f);

    a.SetSize(2, -1);
    EXPECT_EQ(a.GetGrowBy(), 10);
    a.SetSize(2, 0);
    EXPECT_EQ(a.GetGrowBy(), 0);
}

// ---------------------------------------------------------------------------------------------
// Construction: pen defaults and serials

// Each test process has a settings directory of its own; these tests leave the pen key as they
// found it, absent.
class PenDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { store.DeleteKey(kPenSettingsKey); }
    void TearDown() override { store.DeleteKey(kPenSettingsKey); }
    CSettingsStore& store = CSettingsStore::Instance();
};

TEST_F(PenDefaultsTest, EachValueHasItsOwnFallback)
{
    struct Case {
        const char* name;
        std::optional<uint32_t> color, style, weight;
        COLORREF wantColor;
        int wantStyle, wantWeight;
    };
    const Case cases[] = {
        {"no key", {}, {}, {}, 0x00FF00, 0, 1},
        {"only the style", {}, 2u, {}, 0x00FF00, 2, 1},
        {"all three", 0x0000FFu, 3u, 7u, 0x0000FF, 3, 7},
        {"raw words kept as they are", 0xFFFFFFFFu, 0xFFFFFFFFu, 0u, 0xFFFFFFFF, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteKey(kPenSettingsKey);
        if (c.color)
            store.SetDword(kPenSettingsKey, "Color", *c.color);
        if (c.style)
            store.SetDword(kPenSettingsKey, "Line Style", *c.style);
        if (c.weight)
            store.SetDword(kPenSettingsKey, "Line Weight", *c.weight);
        CDrawObj obj;
        EXPECT_EQ(obj.m_crColor, c.wantColor);
        EXPECT_EQ(obj.m_nLineStyle, c.wantStyle);
        EXPECT_EQ(obj.m_nLineWeight, c.wantWeight);
    }
}

TEST_F(PenDefaultsTest, AValueOfAnotherKindFallsBack)
{
    store.SetDword(kPenSettingsKey, "Color", 0x123456);
    store.SetString(kPenSettingsKey, "Line Weight", "3");
    CDrawObj obj;
    EXPECT_EQ(obj.m_crColor, 0x123456u);
    EXPECT_EQ(obj.m_nLineWeight, 1);
}

TEST_F(PenDefaultsTest, NewEntitiesSeeChangedSettingsButCopiesAndLoadsReadNone)
{
    store.SetDword(kPenSettingsKey, "Color", 0x111111);
    CDrawObj before;
    CMemFile file;
    before.Save(&file, false);

    store.SetDword(kPenSettingsKey, "Color", 0x222222);
    store.SetDword(kPenSettingsKey, "Line Weight", 4);
    CDrawObj after;
    EXPECT_EQ(after.m_crColor, 0x222222u);
    EXPECT_EQ(after.m_nLineWeight, 4);

    CDrawObj copy(before);
    EXPECT_EQ(copy.m_crColor, 0x111111u);
    file.SeekToBegin();
    CDrawObj loaded(&file);
    EXPECT_EQ(loaded.m_crColor, 0x111111u);
    EXPECT_EQ(loaded.m_nLineWeight, 1);

    // A settings file changed behind the store's back is seen once the store reloads.
    std::ofstream(CSettingsStore::Directory() + "/Velmora.ini") << "[Settings]\nColor=dword:3355443\n";
    EXPECT_EQ(CDrawObj().m_crColor, 0x222222u);
    store.Reload();
    EXPECT_EQ(CDrawObj().m_crColor, 0x333333u);
}

TEST(DrawObjTest, DefaultFields)
{
    CDrawObj obj;
    EXPECT_EQ(obj.m_nIndex, -1);
    EXPECT_EQ(obj.m_dwType, 0u);
    EXPECT_EQ(obj.m_dwState, 0u);
    EXPECT_EQ(obj.m_nRole, 0);
    EXPECT_EQ(obj.m_nTag, 0);
    EXPECT_EQ(obj.m_nReserved, 0);
    EXPECT_EQ(obj.GetPointCount(), 0);
    EXPECT_EQ(obj.m_points.GetGrowBy(), 10);
}

TEST(DrawObjTest, SerialsCountUpAndAssignmentKeepsTheTargets)
{
    CDrawObj a;
    CDrawObj b;
    EXPECT_EQ(b.m_nSerial, a.m_nSerial + 1);

    a.m_nTag = 5;
    a.m_nReserved = 9;
    a.AddPoint(1, 2);
    CDrawObj copy(a);
    EXPECT_EQ(copy.m_nSerial, b.m_nSerial + 1);
    EXPECT_EQ(copy.m_nTag, 5);
    EXPECT_EQ(copy.m_nReserved, 9);

    CMemFile file;
    a.Save(&file, false);
    file.SeekToBegin();
    CDrawObj loaded(&file);
    EXPECT_EQ(loaded.m_nSerial, copy.m_nSerial + 1);
    EXPECT_EQ(loaded.m_nTag, 0);

    const uint32_t own = b.m_nSerial;
    b = a;
    EXPECT_EQ(b.m_nSerial, own);
    EXPECT_EQ(b.m_nTag, 5);
    EXPECT_EQ(b.m_nReserved, 9);
    ExpectPointEq(b, 0, 1, 2);
}

// ---------------------------------------------------------------------------------------------
// Points and the valid bit

TEST(DrawObjTest, SetPointAndMovePointClearTheValidBitOnCoincidence)
{
    struct Case {
        float x, y;
        bool stillValid;
    };
    // The other point is (0, 0); coincidence is inclusive at 1.0.
    const Case cases[] = {{1.0f, 0.5f, false}, {-1.0f, -1.0f, false}, {1.01f, 0.0f, true}, {0.0f, 1.01f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CDrawObj set = MakeEntity({{0, 0}, {10, 10}});
        set.m_dwState = DOS_VALID | DOS_SELECTED;
        EXPECT_TRUE(set.SetPoint(1, c.x, c.y));
        EXPECT_EQ((set.m_dwState & DOS_VALID) != 0, c.stillValid);
        EXPECT_TRUE(set.m_dwState & DOS_SELECTED);

        CDrawObj moved = MakeEntity({{0, 0}, {10, 10}});
        moved.m_dwState = DOS_VALID;
        moved.MovePoint(1, c.x - 10, c.y - 10);
        EXPECT_EQ((moved.m_dwState & DOS_VALID) != 0, c.stillValid);
    }

    // The operations never set the bit, and a single point has nothing to coincide with.
    CDrawObj invalid = MakeEntity({{0, 0}, {10, 10}});
    invalid.SetPoint(1, 50, 50);
    EXPECT_FALSE(invalid.m_dwState & DOS_VALID);
    CDrawObj single = MakeEntity({{0, 0}});
    single.m_dwState = DOS_VALID;
    single.SetPoint(0, 0, 0);
    EXPECT_TRUE(single.m_dwState & DOS_VALID);
}

TEST(DrawObjTest, IndexesOutsideTheListChangeNothing)
{
    CDrawObj obj = MakeEntity({{1, 1}, {5, 5}});
    EXPECT_FALSE(obj.SetPoint(2, 0, 0));
    EXPECT_FALSE(obj.SetPoint(-1, 0, 0));
    obj.MovePoint(2, 1, 1);
    obj.MovePoint(-1, 1, 1);
    ASSERT_EQ(obj.GetPointCount(), 2);
    ExpectPointEq(obj, 0, 1, 1);
    ExpectPointEq(obj, 1, 5, 5);
}

TEST(DrawObjTest, FindPointNearIsStrict)
{
    CDrawObj obj = MakeEntity({{20, 20}, {10, 10}, {10.5f, 10}});
    CDrawPoint exactlyOne(11, 10);
    EXPECT_EQ(obj.FindPointNear(&exactlyOne), 2);
    CDrawPoint apart(11.5f, 10);
    EXPECT_EQ(obj.FindPointNear(&apart), -1);
    CDrawPoint near(10.99f, 10.5f);
    EXPECT_EQ(obj.FindPointNear(&near), 1);
}

TEST(DrawObjTest, ListOperations)
{
    CDrawObj obj = MakeEntity({{1, 1}, {2, 2}});
    obj.InsertPoint(5, 7, 8);
    ASSERT_EQ(obj.GetPointCount(), 6);
    for (int i = 2; i < 5; ++i)
        ExpectPointEq(obj, i, 0, 0);
    ExpectPointEq(obj, 5, 7, 8);

    obj.InsertPoint(1, 9, 9);
    ASSERT_EQ(obj.GetPointCount(), 7);
    ExpectPointEq(obj, 1, 9, 9);
    ExpectPointEq(obj, 2, 2, 2);

    obj.RemovePoints(1, 4);
    ASSERT_EQ(obj.GetPointCount(), 3);
    ExpectPointEq(obj, 0, 1, 1);
    ExpectPointEq(obj, 1, 0, 0);
    ExpectPointEq(obj, 2, 7, 8);

    obj.ReversePoints();
    ExpectPointEq(obj, 0, 7, 8);
    ExpectPointEq(obj, 2, 1, 1);

    obj.SetPointCount(1, 4);
    EXPECT_EQ(obj.GetPointCount(), 1);
    EXPECT_EQ(obj.m_points.GetGrowBy(), 4);
    obj.RemoveAllPoints();
    EXPECT_EQ(obj.GetPointCount(), 0);
    EXPECT_EQ(obj.m_points.GetCapacity(), 0);
    obj.ReversePoints(); // nothing to reverse
}

TEST(DrawObjTest, IsSameAsComparesCountTypeAndPointBytes)
{
    CDrawObj a;
    CDrawObj b;
    a.m_dwType = b.m_dwType = DOT_LINE | DOT_LINEBASE;
    a.m_dwState = DOS_SELECTED; // state, pen and serial do not matter
    EXPECT_TRUE(a.IsSameAs(&b));

    a.AddPoint(1, 2);
    EXPECT_FALSE(a.IsSameAs(&b));
    b.AddPoint(1, 2);
    EXPECT_TRUE(a.IsSameAs(&b));

    b.m_dwType |= DOT_MIRRORED;
    EXPECT_FALSE(a.IsSameAs(&b));
    b.m_dwType = a.m_dwType;
    b.SetPoint(0, 1, -2);
    EXPECT_FALSE(a.IsSameAs(&b));
    b.SetPoint(0, 1, 2.0000002f);
    EXPECT_FALSE(a.IsSameAs(&b));
    EXPECT_FALSE(a.IsSameAs(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Transformations

TEST(DrawObjTest, MirrorAboutLine)
{
    CDrawObj obj = MakeEntity({{3, 4}, {-1, 2}});
    EXPECT_FALSE(obj.MirrorAboutLine(5, 5, 5, 5));
    ExpectPointEq(obj, 0, 3, 4);
    ExpectPointEq(obj, 1, -1, 2);

    EXPECT_TRUE(obj.MirrorAboutLine(0, 0, 0, 10));
    ExpectPointEq(obj, 0, -3, 4);
    ExpectPointEq(obj, 1, 1, 2);

    // About the diagonal y = x + 1 given as an entity.
    CDrawObj line = MakeEntity({{0, 1}, {4, 5}});
    EXPECT_TRUE(obj.MirrorAboutLineObj(&line));
    ExpectPointEq(obj, 0, 3, -2);
    ExpectPointEq(obj, 1, 1, 2);
}

TEST(DrawObjTest, RotateScaleMirrorAndOffset)
{
    CDrawObj obj = MakeEntity({{1, 0}});
    obj.Rotate(0, 0, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(obj.GetPointX(0), 0.0f, 1e-6);
    EXPECT_NEAR(obj.GetPointY(0), 1.0f, 1e-6);

    CDrawPoint centre(1, 1);
    obj.RotateAboutPointObj(&centre, std::numbers::pi_v<float>);
    EXPECT_NEAR(obj.GetPointX(0), 2.0f, 1e-6);
    EXPECT_NEAR(obj.GetPointY(0), 1.0f, 1e-6);

    CDrawObj scaled = MakeEntity({{3, 4}, {0.5f, 2}});
    scaled.Scale(0, 0, 2, 0.5f);
    ExpectPointEq(scaled, 0, 6, 2);
    ExpectPointEq(scaled, 1, 1, 1);
    scaled.Scale(1, 1, 3, 3); // about (1, 1): (1, 1) stays
    ExpectPointEq(scaled, 0, 16, 4);
    ExpectPointEq(scaled, 1, 1, 1);

    CDrawObj mirrored = MakeEntity({{3, 4}});
    mirrored.MirrorAboutPoint(1, 2);
    ExpectPointEq(mirrored, 0, -1, 0);
    CDrawPoint pivot(0, 0);
    mirrored.MirrorAboutPointObj(&pivot);
    ExpectPointEq(mirrored, 0, 1, 0);

    CDrawPoint vector(2, -3);
    mirrored.OffsetByPointObj(&vector);
    ExpectPointEq(mirrored, 0, 3, -3);
    mirrored.Offset(-3, 3);
    ExpectPointEq(mirrored, 0, 0, 0);
}

TEST(DrawObjTest, StretchAlongLineMovesThePointsOnTheRightOfTheLine)
{
    // Vertical line from (0, 0) to (0, 10): points right of it move along x by the amount at
    // their height (1 at the start, 2 in the middle, 3 at the end).
    CDrawObj vertical = MakeEntity({{5, 2.5f}, {5, 7.5f}, {-5, 5}, {5, 5}});
    CDrawObj vLine = MakeEntity({{0, 0}, {0, 10}});
    EXPECT_TRUE(vertical.StretchAlongLine(&vLine, 1, 2, 3));
    ExpectPointEq(vertical, 0, 6.5f, 2.5f);
    ExpectPointEq(vertical, 1, 7.5f, 7.5f);
    ExpectPointEq(vertical, 2, -5, 5);
    ExpectPointEq(vertical, 3, 7, 5); // the middle belongs to the lower half

    // Horizontal line: points above it move along y by the amount at their x.
    CDrawObj horizontal = MakeEntity({{2.5f, 4}, {2.5f, -4}});
    CDrawObj hLine = MakeEntity({{0, 0}, {10, 0}});
    EXPECT_TRUE(horizontal.StretchAlongLine(&hLine, 1, 2, 3));
    ExpectPointEq(horizontal, 0, 2.5f, 5.5f);
    ExpectPointEq(horizontal, 1, 2.5f, -4);

    // Slanted line at 45°: a point right of it moves perpendicular to the line, to larger x.
    CDrawObj slanted = MakeEntity({{6, 4}, {4, 6}});
    CDrawObj sLine = MakeEntity({{0, 0}, {10, 10}});
    EXPECT_TRUE(slanted.StretchAlongLine(&sLine, 2, 2, 2));
    EXPECT_NEAR(slanted.GetPointX(0), 6 + std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(slanted.GetPointY(0), 4 - std::sqrt(2.0f), 1e-5);
    ExpectPointEq(slanted, 1, 4, 6);

    // A line without length moves nothing; neither does an entity without points.
    CDrawObj still = MakeEntity({{5, 5}});
    CDrawObj dot = MakeEntity({{0, 0}, {0, 0}});
    EXPECT_TRUE(still.StretchAlongLine(&dot, 1, 2, 3));
    ExpectPointEq(still, 0, 5, 5);
    CDrawObj empty;
    EXPECT_TRUE(empty.StretchAlongLine(&vLine, 1, 2, 3));
}

// ---------------------------------------------------------------------------------------------
// Base answers

TEST(DrawObjTest, BaseAnswers)
{
    CDrawObj obj = MakeEntity({{1, 1}});
    CRecordingDC dc;
    CPlotBuffer buffer;
    const FloatPoint origin{0, 0};
    EXPECT_EQ(obj.Draw(nullptr, &dc, 1.0f, &origin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(obj.Plot(&buffer, nullptr, 40.0f, nullptr, &dc, 1.0f, &origin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(dc.m_calls.empty());
    EXPECT_TRUE(buffer.m_arrSlots.empty());

    float x = 1, y = 1;
    EXPECT_EQ(obj.HitTest(&x, &y, 100.0f, 0xFFFFFFFF), nullptr);
    CDrawPoint at(1, 1);
    EXPECT_EQ(obj.HitTestPointObj(&at, 100.0f, 0), nullptr);
    EXPECT_FALSE(obj.IsPieceEntity(0, 0, 0, 0));

    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    obj.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_TRUE(records.empty() && colours.empty() && weights.empty());

    obj.Select(true);
    EXPECT_EQ(obj.m_dwState, static_cast<uint32_t>(DOS_SELECTED));
    obj.m_dwState |= DOS_HIDDEN;
    obj.Select(false);
    EXPECT_EQ(obj.m_dwState, static_cast<uint32_t>(DOS_HIDDEN));

    CDrawPoint p = obj.GetPointEntity(0);
    EXPECT_EQ(p.m_dwType, static_cast<uint32_t>(DOT_POINT));
    ExpectPointEq(p, 0, 1, 1);
}

TEST(DrawObjTest, BaseBoundsSpanThePlane)
{
    CDrawObj obj = MakeEntity({{1, 1}});
    CDrawRect bounds = obj.GetBounds();
    EXPECT_EQ(bounds.m_dwType, static_cast<uint32_t>(DOT_RECT));
    EXPECT_TRUE(bounds.m_dwState & DOS_VALID);
    ASSERT_EQ(bounds.GetPointCount(), 2);
    ExpectPointEq(bounds, 0, -FLT_MAX, -FLT_MAX);
    ExpectPointEq(bounds, 1, FLT_MAX, FLT_MAX);

    CDrawRect ordered(5, -1, 2, 3);
    ExpectPointEq(ordered, 0, 2, -1);
    ExpectPointEq(ordered, 1, 5, 3);
    CDrawRect copy(ordered);
    EXPECT_TRUE(copy.IsSameAs(&ordered));
    EXPECT_NE(copy.m_nSerial, ordered.m_nSerial);
}

// ---------------------------------------------------------------------------------------------
// The base part of the entity record

TEST(DrawObjRecordTest, BasePartLayout)
{
    CDrawObj obj = MakeEntity({{1.5f, -2.0f}, {3.0f, 4.25f}});
    obj.m_dwType = 0x80000006;
    obj.m_nIndex = 7;
    obj.m_nRole = 3;
    obj.m_dwState = DOS_VALID | DOS_HIDDEN | DOS_SELECTED;
    obj.m_crColor = 0x00112233;
    obj.m_nLineStyle = 2;
    obj.m_nLineWeight = 50000;
    obj.m_nReserved = -5;
    obj.m_nTag = 99; // not saved

    CMemFile expected;
    expected.WriteU32(0x80000006); // frame
    expected.WriteI32(2);
    expected.WriteF32(1.5f);
    expected.WriteF32(-2.0f);
    expected.WriteF32(3.0f);
    expected.WriteF32(4.25f);
    expected.WriteU32(0x80000006);
    expected.WriteI32(7);
    expected.WriteU32(0);
    expected.WriteU32(0);
    expected.WriteI32(3);
    expected.WriteU32(DOS_VALID | DOS_HIDDEN | DOS_SELECTED);
    expected.WriteU32(0x00112233);
    expected.WriteI32(2);
    expected.WriteI32(50000);
    expected.WriteI32(-5);

    CMemFile framed;
    obj.Save(&framed, true);
    EXPECT_EQ(framed.Data(), expected.Data());
    EXPECT_EQ(framed.GetLength(), 4u + 44u + 16u);

    CMemFile bare;
    obj.Save(&bare, false);
    EXPECT_EQ(bare.GetLength(), 44u + 16u);

    // Read back and written again: the same bytes.
    bare.SeekToBegin();
    CDrawObj loaded(&bare);
    EXPECT_EQ(bare.GetPosition(), bare.GetLength());
    EXPECT_EQ(loaded.m_nTag, 0);
    EXPECT_EQ(loaded.m_points.GetGrowBy(), 10);
    CMemFile again;
    loaded.Save(&again, true);
    EXPECT_EQ(again.Data(), expected.Data());

    CDrawObj empty;
    CMemFile emptyRecord;
    empty.Save(&emptyRecord, false);
    EXPECT_EQ(emptyRecord.GetLength(), 44u);
}

TEST(DrawObjRecordTest, ANegativeCountGivesAnEmptyList)
{
    CMemFile file;
    file.WriteI32(-3);
    for (int i = 0; i < 10; ++i)
        file.WriteU32(i == 0 ? static_cast<uint32_t>(DOT_LINE) : 0u);
    file.SeekToBegin();
    CDrawObj obj = MakeEntity({{1, 1}});
    obj.Load(&file);
    EXPECT_EQ(obj.GetPointCount(), 0);
    EXPECT_EQ(obj.m_dwType, static_cast<uint32_t>(DOT_LINE));
    EXPECT_EQ(file.GetPosition(), 44u);
}

TEST(DrawObjRecordTest, ABadRecordLeavesTheEntityAsItWas)
{
    CDrawObj src = MakeEntity({{1, 2}, {3, 4}});
    src.m_dwType = DOT_LINE;
    CMemFile record;
    src.Save(&record, false);
    const std::vector<uint8_t>& bytes = record.Data();

    CDrawObj target = MakeEntity({{9, 9}});
    target.m_dwType = DOT_POINT;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CMemFile file(bytes.data(), cut);
        EXPECT_THROW(target.Load(&file), CFileException) << "cut at " << cut;
    }
    EXPECT_EQ(target.m_dwType, static_cast<uint32_t>(DOT_POINT));
    ASSERT_EQ(target.GetPointCount(), 1);
    ExpectPointEq(target, 0, 9, 9);

    // A count larger than the bytes that follow is refused before anything is allocated.
    CMemFile huge;
    huge.WriteI32(0x7FFFFFFF);
    huge.WriteU32(0);
    huge.SeekToBegin();
    try {
        target.Load(&huge);
        FAIL() << "an oversized count was accepted";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badFormat);
    }
}
