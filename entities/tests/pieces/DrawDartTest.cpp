#include "pieces/DrawDart.h"
#include "DC.h"
#include "File.h"
#include "base/PlotBuffer.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A waist edge from (-50, 0) through a dart mouth (-10, 0)-(10, 0) with its apex at (0, -100),
// the edge after the dart rising to (50, rise). The edge owns the members before and after the
// mouth; the legs chain is the test's while it is out of the edge.
struct DartFixture {
    CDrawPoly edge;
    CDrawPoly* legs = nullptr;
    std::unique_ptr<CDrawPoly> legsOwner;
    CDrawDart dart;

    explicit DartFixture(float rise = 0.0f, float apexX = 0.0f, bool beforeMouth = true, bool afterMouth = true)
    {
        legsOwner = std::make_unique<CDrawPoly>();
        legs = legsOwner.get();
        legs->AddChild(new CDrawLine(-10, 0, apexX, -100));
        legs->AddChild(new CDrawLine(apexX, -100, 10, 0));
        legs->m_dwType |= DOT_CHAINMEMBER;
        legs->m_crColor = RGB(9, 8, 7);
        if (beforeMouth)
            edge.AddChild(new CDrawLine(-50, 0, -10, 0));
        edge.AddChild(legs);
        if (afterMouth)
            edge.AddChild(new CDrawLine(10, 0, 50, rise));
        edge.SetOwnsChildren(true);
    }
    ~DartFixture()
    {
        // The legs chain belongs to the edge while it stands there.
        if (edge.FindChild(legs) >= 0)
            legsOwner.release();
    }
};

// The reflection of p about the line through a and b.
FloatPoint Reflect(FloatPoint p, FloatPoint a, FloatPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    const double fx = a.x + t * dx, fy = a.y + t * dy;
    return {static_cast<float>(2 * fx - p.x), static_cast<float>(2 * fy - p.y)};
}

FloatPoint Joint(const CDrawObj* e, int i) { return {e->GetPointX(i), e->GetPointY(i)}; }

} // namespace

TEST(DrawDartTest, ADefaultRecordIsValidAndDrawsNothing)
{
    CDrawDart dart;
    EXPECT_EQ(dart.m_dwType, static_cast<uint32_t>(DOT_DART));
    EXPECT_EQ(dart.m_dwState, static_cast<uint32_t>(DOS_VALID));
    EXPECT_EQ(dart.GetPointCount(), 0);
    EXPECT_EQ(dart.m_bCurvedLegs, 0);
    EXPECT_EQ(dart.m_bCapped, 0);
    EXPECT_EQ(dart.m_bReserved1, 0);
    EXPECT_EQ(dart.m_bReserved2, 1);
    EXPECT_EQ(dart.m_dwReserved1, 0u);
    EXPECT_EQ(dart.m_dwReserved2, 0u);
    float x = 0, y = 0;
    EXPECT_EQ(dart.HitTest(&x, &y, 1e9f, 0xFFFFFFFF), nullptr);
    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    EXPECT_EQ(dart.Draw(nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(dc.m_calls.empty());
}

TEST(DrawDartTest, RecordPartIs12BytesWithCurvedLegsLast)
{
    CDrawDart dart;
    dart.m_dwType |= DOT_PIECE;
    dart.m_bCurvedLegs = 1;
    dart.m_bCapped = 1;
    dart.m_bReserved1 = 0x11;
    dart.m_bReserved2 = 0x22;
    dart.m_dwReserved1 = 0x33333333;
    dart.m_dwReserved2 = 0x44444444;

    CMemFile base;
    dart.CDrawObj::Save(&base, true);
    CMemFile own;
    own.WriteU8(1);
    own.WriteU8(0x11);
    own.WriteU8(0x22);
    own.WriteU32(0x33333333);
    own.WriteU32(0x44444444);
    own.WriteU8(1);
    std::vector<uint8_t> expected = base.Data();
    expected.insert(expected.end(), own.Data().begin(), own.Data().end());
    const std::vector<uint8_t> bytes = Record(dart);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 4u + 44u + 12u);

    // Through the factory, by Load, and as a copy: every field kept.
    auto read = Read(bytes);
    ASSERT_NE(dynamic_cast<CDrawDart*>(read.get()), nullptr);
    EXPECT_EQ(Record(*read), bytes);
    CDrawDart target;
    CMemFile file(bytes);
    file.Seek(4, CFile::begin);
    target.Load(&file);
    EXPECT_EQ(Record(target), bytes);
    std::unique_ptr<CDrawObj> clone(CloneObject(&dart));
    ASSERT_NE(dynamic_cast<CDrawDart*>(clone.get()), nullptr);
    EXPECT_EQ(Record(*clone), bytes);

    // Cut short anywhere: no entity, and Load leaves the record as it was.
    for (size_t cut = 4; cut < bytes.size(); ++cut) {
        CMemFile shortFile(bytes.data(), cut);
        EXPECT_EQ(CreateObjectFromStream(&shortFile), nullptr) << "cut at " << cut;
    }
    CDrawDart untouched;
    CMemFile shortFile(bytes.data(), bytes.size() - 1);
    shortFile.Seek(4, CFile::begin);
    EXPECT_THROW(untouched.Load(&shortFile), CFileException);
    EXPECT_EQ(untouched.m_bCapped, 0);
    EXPECT_EQ(untouched.m_bReserved2, 1);
}

TEST(DrawDartTest, CapPeaksOnTheFoldWithTheEdgeMirroredAboutTheLegPressedTo)
{
    struct Case {
        float rise, apexX;
        int side;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 0, 1}, Case{8, 0, 1}, Case{8, 0, 0}, Case{-5, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "rise " << c.rise << " apex " << c.apexX << " side " << c.side);
        DartFixture f(c.rise, c.apexX);
        CDrawObj* cap = nullptr;
        ASSERT_TRUE(f.dart.BuildCap(&f.edge, f.legs, c.side, &cap));
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(f.dart.m_bCapped, 1);
        EXPECT_EQ(f.edge.GetChild(1), cap);
        EXPECT_EQ(f.edge.FindChild(f.legs), -1); // out of the edge, not deleted
        EXPECT_EQ(f.legs->GetChildCount(), 2);
        EXPECT_TRUE(cap->m_dwType & DOT_CHAINMEMBER);
        EXPECT_EQ(cap->m_crColor, RGB(9, 8, 7));
        auto* chain = dynamic_cast<CDrawPoly*>(cap);
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(chain->GetChildCount(), 2);
        ASSERT_EQ(chain->GetPointCount(), 3);
        const FloatPoint p0 = Joint(chain, 0), peak = Joint(chain, 1), p1 = Joint(chain, 2);
        EXPECT_FLOAT_EQ(p0.x, -10);
        EXPECT_FLOAT_EQ(p1.x, 10);
        // The peak lies outside the edge, on the bisector of the legs at the apex.
        const FloatPoint apex{c.apexX, -100};
        const double a0 = std::atan2(p0.y - apex.y, p0.x - apex.x);
        const double a1 = std::atan2(p1.y - apex.y, p1.x - apex.x);
        const double ap = std::atan2(peak.y - apex.y, peak.x - apex.x);
        EXPECT_NEAR(ap, (a0 + a1) / 2, 1e-4);
        EXPECT_GT(peak.y, 0.0f);
        if (c.rise == 0 && c.apexX == 0) { // legs at atan(0.1) to the fold: peak 10 × tan(2 atan(0.1))
            EXPECT_NEAR(peak.y, 10 * 0.2 / 0.99, 1e-4);
        }
        // Mirrored about the leg pressed to, the line to the peak continues the edge on that side.
        const FloatPoint mouth = c.side == 0 ? p0 : p1;
        const FloatPoint back = Reflect(peak, mouth, apex);
        const float onEdge = c.side == 0 ? 0.0f : (back.x - 10) * c.rise / 40;
        EXPECT_NEAR(back.y, onEdge, 1e-3);
    }
}

TEST(DrawDartTest, CapOnACappedDartIsReshapedWhereItStands)
{
    DartFixture f;
    CDrawObj* cap = nullptr;
    ASSERT_TRUE(f.dart.BuildCap(&f.edge, f.legs, 0, &cap));
    const float firstPeak = cap->GetPointY(1);

    // The dart deepens: the apex moves down, so the cap gets flatter.
    f.legs->GetChild(0)->SetPoint(1, 0, -200);
    f.legs->GetChild(1)->SetPoint(0, 0, -200);
    CDrawObj* again = cap;
    ASSERT_TRUE(f.dart.RebuildCap(&f.edge, f.legs, 0, &again, 1));
    EXPECT_EQ(again, cap);
    EXPECT_EQ(f.edge.GetChild(1), cap);
    EXPECT_GT(cap->GetPointY(1), 0.0f);
    EXPECT_LT(cap->GetPointY(1), firstPeak);

    // A cap of another shape is replaced (the edge deletes the old one).
    auto* odd = new CDrawPoly;
    odd->AddChild(new CDrawLine(-10, 0, -5, 1));
    odd->AddChild(new CDrawLine(-5, 1, 5, 1));
    odd->AddChild(new CDrawLine(5, 1, 10, 0));
    f.edge.ReplaceChild(1, odd, false);
    CDrawObj* replaced = odd;
    ASSERT_TRUE(f.dart.BuildCap(&f.edge, f.legs, 1, &replaced));
    EXPECT_NE(replaced, odd);
    EXPECT_EQ(f.edge.GetChild(1), replaced);
    EXPECT_EQ(dynamic_cast<CDrawPoly*>(replaced)->GetChildCount(), 2);
}

TEST(DrawDartTest, CapIsRefusedWithoutChangingAnything)
{
    auto refuses = [](DartFixture& f, int side, CDrawPoly* legs) {
        CDrawObj* cap = nullptr;
        const int count = f.edge.GetChildCount();
        EXPECT_FALSE(f.dart.BuildCap(&f.edge, legs, side, &cap));
        EXPECT_EQ(cap, nullptr);
        EXPECT_EQ(f.dart.m_bCapped, 0);
        EXPECT_EQ(f.edge.GetChildCount(), count);
        EXPECT_NE(f.edge.FindChild(f.legs), -1);
    };
    {
        DartFixture f;
        f.dart.m_dwState &= ~DOS_VALID;
        refuses(f, 0, f.legs);
    }
    {
        DartFixture noBefore(0, 0, false, true);
        refuses(noBefore, 0, noBefore.legs); // the mouth is the first member
        DartFixture noAfter(0, 0, true, false);
        refuses(noAfter, 1, noAfter.legs); // the mouth is the last member
    }
    {
        DartFixture f;
        refuses(f, 2, f.legs);
        CDrawPoly oneLeg;
        oneLeg.AddChild(new CDrawLine(-10, 0, 10, 0));
        refuses(f, 0, &oneLeg);
        // Legs whose mouth no member of the edge spans.
        CDrawPoly elsewhere;
        elsewhere.AddChild(new CDrawLine(100, 0, 110, -100));
        elsewhere.AddChild(new CDrawLine(110, -100, 120, 0));
        refuses(f, 0, &elsewhere);
    }
}
