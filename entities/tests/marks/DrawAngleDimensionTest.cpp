#include "marks/DrawAngleDimension.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

std::string AngleLabel(const CDrawAngleDimension& d)
{
    return GbToUtf8(d.m_label.m_strText);
}

void ExpectAnglePoint(const CDrawObj& obj, int i, float x, float y, double tol = 1e-4)
{
    EXPECT_NEAR(obj.GetPointX(i), x, tol) << "point " << i;
    EXPECT_NEAR(obj.GetPointY(i), y, tol) << "point " << i;
}

// The first element runs along +x from the origin, the second along +y.
struct RightAngle {
    CDrawLine first{0, 0, 100, 0};
    CDrawLine second{0, 0, 0, 100};
    CDrawPoint vertex{0, 0};
};

} // namespace

TEST(DrawAngleDimensionTest, ARightAngleBetweenTwoLines)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    EXPECT_EQ(d.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_ARC | DOT_ANGLEDIMENSION));
    EXPECT_EQ(d.m_pLine1, &f.first);
    EXPECT_EQ(d.m_pLine2, &f.second);
    EXPECT_TRUE(d.m_dwState & DOS_VALID);
    EXPECT_EQ(d.GetRadius(), 20.0f);
    EXPECT_EQ(d.m_nDirection, 1);
    EXPECT_NEAR(d.m_fStartAngle, 0.0f, 1e-6);
    EXPECT_NEAR(d.m_fEndAngle, kPi / 2, 1e-6);
    ExpectAnglePoint(d, 0, 20, 0);
    ExpectAnglePoint(d, 1, 14.142136f, 14.142136f);
    ExpectAnglePoint(d, 2, 0, 20);
    EXPECT_EQ(d.GetCenter().GetPointX(0), 0.0f);

    // 15 bytes of label, centred across the bisector 30 mm out.
    EXPECT_EQ(AngleLabel(d), "夹角为:90.000度");
    EXPECT_EQ(d.m_label.m_strText.size(), 15u);
    const float c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    ExpectAnglePoint(d.m_label, 0, 30 * c - 37.5f * s, 30 * s + 37.5f * c);
    EXPECT_NEAR(d.m_label.GetPointX(0), -5.30, 0.01);
    EXPECT_NEAR(d.m_label.GetPointY(0), 47.73, 0.01);
    EXPECT_NEAR(d.m_label.m_fAngle, -kPi / 4, 1e-5);
}

TEST(DrawAngleDimensionTest, ReverseFlagsTurnTheDirections)
{
    RightAngle f;
    struct Case {
        int reverse1, reverse2;
        float start, end;
        const char* label;
    };
    const Case cases[] = {
        {0, 1, 0.0f, 3 * kPi / 2, "夹角为:270.000度"},
        {1, 0, -kPi, kPi / 2, "夹角为:270.000度"},
        {1, 1, kPi, 3 * kPi / 2, "夹角为:90.000度"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.reverse1 << k.reverse2);
        CDrawAngleDimension d(&f.first, &f.second, &f.vertex, k.reverse1, k.reverse2);
        EXPECT_NEAR(d.m_fStartAngle, k.start, 1e-5);
        EXPECT_NEAR(d.m_fEndAngle, k.end, 1e-5);
        EXPECT_EQ(AngleLabel(d), k.label);
    }
}

TEST(DrawAngleDimensionTest, EqualDirectionsGiveASweepOfZero)
{
    CDrawLine first(0, 0, 100, 0), second(0, 0, 50, 0);
    CDrawPoint vertex(0, 0);
    CDrawAngleDimension d(&first, &second, &vertex, 0, 0);
    EXPECT_EQ(AngleLabel(d), "夹角为:0.000度");
    EXPECT_EQ(d.m_fStartAngle, d.m_fEndAngle);
}

TEST(DrawAngleDimensionTest, TheGradingLibraryWritesOneDecimal)
{
    SetCurrentDeliverable(Deliverable::Gradlib);
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    SetCurrentDeliverable(Deliverable::Velmora);
    EXPECT_EQ(AngleLabel(d), "夹角为:90.0度");
}

TEST(DrawAngleDimensionTest, MirroringAboutALineFlipsBothFlagsAboutAPointNone)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 1, 0);
    const float labelX = d.m_label.GetPointX(4);
    EXPECT_TRUE(d.MirrorAboutLine(0, -50, 0, 50));
    EXPECT_EQ(d.m_bReverse1, 0);
    EXPECT_EQ(d.m_bReverse2, 1);
    EXPECT_NEAR(d.GetCenter().GetPointX(0), 0.0f, 1e-5);
    EXPECT_NE(d.m_label.GetPointX(4), labelX); // the label goes with the arc
    EXPECT_TRUE(d.MirrorAboutLine(0, -50, 0, 50));
    EXPECT_EQ(d.m_bReverse1, 1);
    EXPECT_EQ(d.m_bReverse2, 0);

    d.MirrorAboutPoint(10, 10);
    EXPECT_EQ(d.m_bReverse1, 1);
    EXPECT_EQ(d.m_bReverse2, 0);
    EXPECT_NEAR(d.GetCenter().GetPointX(0), 20.0f, 1e-5);

    // A mirror line of coinciding points changes nothing.
    const std::vector<uint8_t> before = Record(d);
    EXPECT_FALSE(d.MirrorAboutLine(3, 3, 3, 3));
    EXPECT_EQ(Record(d), before);
}

TEST(DrawAngleDimensionTest, AMirroredDimensionKeepsMeasuringTheMirroredAngle)
{
    // Mirrored about x = 0 the arc runs clockwise from (-20, 0) to (0, 20). A mirrored piece runs
    // its lines the other way round, so the mirrored lines run into the vertex: fitted to them the
    // dimension still measures the same quarter, clockwise.
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    ASSERT_TRUE(d.MirrorAboutLine(0, -50, 0, 50));
    EXPECT_EQ(d.m_nDirection, -1);
    CDrawLine first(-100, 0, 0, 0), second(0, 100, 0, 0);
    d.Refit(&first, &second);
    EXPECT_EQ(d.m_nDirection, -1);
    EXPECT_EQ(AngleLabel(d), "夹角为:90.000度");
    ExpectAnglePoint(d, 0, -20, 0);
    ExpectAnglePoint(d, 1, -14.142136f, 14.142136f);
    ExpectAnglePoint(d, 2, 0, 20);
    EXPECT_NEAR(d.m_fStartAngle, kPi / 2, 1e-5);
    EXPECT_NEAR(d.m_fEndAngle, kPi, 1e-5);

    // Mirrored back, it runs counter-clockwise again on the first lines.
    ASSERT_TRUE(d.MirrorAboutLine(0, -50, 0, 50));
    d.Refit(&f.first, &f.second);
    EXPECT_EQ(d.m_nDirection, 1);
    ExpectAnglePoint(d, 0, 20, 0);
    ExpectAnglePoint(d, 2, 0, 20);
    EXPECT_EQ(AngleLabel(d), "夹角为:90.000度");
}

TEST(DrawAngleDimensionTest, TransformsMoveTheLabelWithTheArc)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    const float lx = d.m_label.GetPointX(0), ly = d.m_label.GetPointY(0);
    d.Offset(5, -7);
    ExpectAnglePoint(d, 0, 25, -7);
    ExpectAnglePoint(d.m_label, 0, lx + 5, ly - 7);
    d.Rotate(5, -7, kPi / 2);
    ExpectAnglePoint(d, 0, 5, 13);
    ExpectAnglePoint(d.m_label, 0, 5 - (ly - 7 + 7), -7 + lx);
}

TEST(DrawAngleDimensionTest, RefitFollowsTheElementsAndTheNearestVertex)
{
    // A half circle of radius 50 crossed twice by the line y = 30: at (40, 30), about 32.2 along
    // the arc, and at (-40, 30), about 124.9 along.
    CDrawArc arc(0, 0, 50, 0, kPi);
    CDrawLine chord(-60, 30, 60, 30);
    CDrawPoint vertex(-40, 30);
    CDrawAngleDimension d(&arc, &chord, &vertex, 0, 0);
    EXPECT_NEAR(d.m_fVertexAlong1, 124.9f, 0.1f);
    d.SetRadius(30.0f);
    d.Refit(nullptr, nullptr);
    EXPECT_NEAR(d.GetCenter().GetPointX(0), -40.0f, 1e-3);
    EXPECT_EQ(d.GetRadius(), 30.0f); // kept
    // After a refit the label starts near the bisector: shifted by 0.5 per byte.
    const float m = (d.m_fStartAngle + d.m_fEndAngle) / 2;
    const float n = static_cast<float>(d.m_label.m_strText.size());
    ExpectAnglePoint(d.m_label, 0, -40 + 40 * std::cos(m) - 0.5f * n * std::sin(m),
                     30 + 40 * std::sin(m) + 0.5f * n * std::cos(m), 1e-3);

    d.m_fVertexAlong1 = 30.0f;
    d.Refit(nullptr, nullptr);
    EXPECT_NEAR(d.GetCenter().GetPointX(0), 40.0f, 1e-3);
    EXPECT_NEAR(d.m_fVertexAlong1, 32.2f, 0.1f);
    EXPECT_NEAR(d.m_fVertexAlong2, 100.0f, 1e-3);

    // New elements replace the links: the chord moved up to y = 40.
    CDrawLine moved(-60, 40, 60, 40);
    d.Refit(nullptr, &moved);
    EXPECT_EQ(d.m_pLine2, &moved);
    EXPECT_NEAR(d.GetCenter().GetPointX(0), 30.0f, 1e-3);
    EXPECT_NEAR(d.GetCenter().GetPointY(0), 40.0f, 1e-3);
}

TEST(DrawAngleDimensionTest, RefitWithoutLinksOrVertexChangesNothing)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    const std::vector<uint8_t> before = Record(d);

    // Elements that no longer meet.
    CDrawLine apart(10, 10, 10, 100);
    d.Refit(nullptr, &apart);
    EXPECT_EQ(Record(d), before);

    // A loaded dimension has no links until its piece re-links it.
    std::unique_ptr<CDrawObj> loaded = Read(before);
    auto* back = dynamic_cast<CDrawAngleDimension*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pLine1, nullptr);
    EXPECT_EQ(back->m_pLine2, nullptr);
    back->Refit(nullptr, nullptr);
    back->Refit(&f.first, nullptr);
    EXPECT_EQ(Record(*back), before);
}

TEST(DrawAngleDimensionTest, RecordRoundTripsAndCopiesHaveNoLinks)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 1, 0);
    d.m_fVertexAlong2 = 7.5f;
    const std::vector<uint8_t> bytes = Record(d);

    // The arc's record, then the two lengths, the two flags and the label's record.
    CMemFile arcOnly;
    static_cast<CDrawArc&>(d).CDrawArc::Save(&arcOnly, true);
    CMemFile labelOnly;
    d.m_label.Save(&labelOnly, false);
    ASSERT_EQ(bytes.size(), arcOnly.Data().size() + 16 + labelOnly.Data().size());
    CMemFile own(std::vector<uint8_t>(bytes.begin() + static_cast<long>(arcOnly.Data().size()), bytes.end()));
    EXPECT_EQ(own.ReadF32(), d.m_fVertexAlong1);
    EXPECT_EQ(own.ReadF32(), 7.5f);
    EXPECT_EQ(own.ReadI32(), 1);
    EXPECT_EQ(own.ReadI32(), 0);

    std::unique_ptr<CDrawObj> loaded = Read(bytes);
    ASSERT_NE(dynamic_cast<CDrawAngleDimension*>(loaded.get()), nullptr);
    EXPECT_EQ(Record(*loaded), bytes);

    std::unique_ptr<CDrawObj> copy(CloneObject(&d));
    auto* c = dynamic_cast<CDrawAngleDimension*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_pLine1, nullptr);
    EXPECT_EQ(c->m_pLine2, nullptr);
    EXPECT_EQ(Record(*c), bytes);

    // Load into an existing dimension; a record cut short changes nothing.
    CDrawAngleDimension target(&f.first, &f.second, &f.vertex, 0, 0);
    CMemFile file(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    target.Load(&file);
    EXPECT_EQ(target.m_pLine1, nullptr);
    EXPECT_EQ(Record(target), bytes);
    CMemFile cut(std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 1));
    EXPECT_THROW(target.Load(&cut), CFileException);
    EXPECT_EQ(Record(target), bytes);
}

TEST(DrawAngleDimensionTest, DrawAndPlotTheArcAndTheLabel)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    const float rect[4] = {0, 0, 400, 400};
    const FloatPoint origin{0, 0};

    CRecordingDC dc;
    dc.m_calls.clear();
    EXPECT_EQ(d.Draw(rect, &dc, 2.0f, &origin, 1, -1.0f, "x", "y"), 2.0f);
    bool arc = false, text = false;
    for (const std::string& call : dc.m_calls) {
        arc = arc || call.rfind("Arc(", 0) == 0;
        text = text || call.find("TextOut") != std::string::npos || call.rfind("Font(", 0) == 0;
    }
    EXPECT_TRUE(arc);
    EXPECT_TRUE(text);
    EXPECT_EQ(d.Draw(rect, nullptr, 2.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(d.Draw(rect, &dc, -1.0f, &origin, 1, -1.0f, "", ""), -1.0f);

    CPlotBuffer buffer;
    EXPECT_EQ(d.Plot(&buffer, nullptr, 1.0f, rect, nullptr, 2.0f, &origin, 1, -1.0f, "", ""), 2.0f);
    EXPECT_EQ(d.Plot(nullptr, nullptr, 1.0f, rect, nullptr, 2.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(d.Plot(&buffer, nullptr, 1.0f, rect, nullptr, -1.0f, &origin, 1, -1.0f, "", ""), -1.0f);
}

TEST(DrawAngleDimensionTest, OutputPolylineEndsWithTheLabelMark)
{
    RightAngle f;
    CDrawAngleDimension d(&f.first, &f.second, &f.vertex, 0, 0);
    d.m_crColor = RGB(1, 2, 3);
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    d.GetOutputPolyline(records, colours, weights, 0.0f, 0.0f, 1.0f, -1.0f);
    ASSERT_GE(records.size(), 3u);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[1], RGB(1, 2, 3));
    // The arc's middle at (141.42, 141.42) in 0.1 mm, the mark 21 either way.
    const size_t n = records.size();
    EXPECT_EQ(records[n - 3].x, 2);
    EXPECT_EQ(records[n - 2].x, 120);
    EXPECT_EQ(records[n - 2].y, 120);
    EXPECT_EQ(records[n - 1].x, 162);
    EXPECT_EQ(records[n - 1].y, 162);
}
