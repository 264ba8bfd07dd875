#include "marks/DrawWavePleat.h"
#include "File.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Checks the wave along the x axis from x0 in steps of step: even nodes 10 off, odd on.
void ExpectWaveAlongX(const CDrawWavePleat& wave, float x0, float step, int nodes)
{
    ASSERT_EQ(wave.GetPointCount(), nodes);
    for (int k = 0; k < nodes; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(wave.GetPointX(k), x0 + step * static_cast<float>(k), 1e-3);
        EXPECT_NEAR(wave.GetPointY(k), k % 2 == 0 ? 10.0f : 0.0f, 1e-3);
    }
}

} // namespace

TEST(DrawWavePleatTest, LaysElevenNodesAndFollowsTheElementsLength)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawWavePleat wave(&element, 80.0f, 20.0f);
    EXPECT_EQ(wave.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_CURVE | DOT_WAVEPLEAT));
    EXPECT_FLOAT_EQ(wave.m_fStartFraction, 0.2f);
    EXPECT_FLOAT_EQ(wave.m_fEndFraction, 0.2f);
    EXPECT_EQ(wave.m_nStartVertex, -1);
    EXPECT_EQ(wave.m_nEndVertex, -1);
    ExpectWaveAlongX(wave, 20.0f, 6.0f, 11);
    EXPECT_EQ(wave.m_segments.size(), 10u);
    EXPECT_EQ(wave.m_tangents.size(), 11u);

    element.SetPoint(1, 200, 0);
    wave.Update(nullptr, -1.0f, -1.0f);
    ExpectWaveAlongX(wave, 40.0f, 12.0f, 11);
}

TEST(DrawWavePleatTest, ShortStretchesAndBadArgumentsEmptyTheWave)
{
    CDrawLine element(0, 0, 100, 0);
    // A stretch of exactly 10 gives no wave, 10.5 one.
    CDrawWavePleat more(&element, 20.0f, 30.5f);
    EXPECT_EQ(more.GetPointCount(), 11);
    more.Update(nullptr, 20.0f, 30.0f);
    EXPECT_EQ(more.GetPointCount(), 0);
    EXPECT_FALSE(more.m_dwState & DOS_VALID);
    EXPECT_FLOAT_EQ(more.m_fEndFraction, 0.7f);
    more.Update(nullptr, 20.0f, 30.5f);
    EXPECT_EQ(more.GetPointCount(), 11);

    // Explicit lengths in descending order, a negative length, no element.
    more.Update(nullptr, 80.0f, 20.0f);
    EXPECT_EQ(more.GetPointCount(), 0);
    more.Update(nullptr, 20.0f, 80.0f);
    EXPECT_EQ(more.GetPointCount(), 11);
    more.Update(nullptr, -5.0f, 80.0f);
    EXPECT_EQ(more.GetPointCount(), 0);
    CDrawWavePleat none(nullptr, 20.0f, 80.0f);
    EXPECT_EQ(none.GetPointCount(), 0);
    none.Update(nullptr, -1.0f, -1.0f);
    EXPECT_EQ(none.GetPointCount(), 0);

    // A length beyond the element, and a vertex index the element does not have.
    CDrawWavePleat wave(&element, 20.0f, 80.0f);
    wave.Update(nullptr, 20.0f, 300.0f);
    EXPECT_EQ(wave.GetPointCount(), 0);
    wave.Update(nullptr, 20.0f, 80.0f);
    ASSERT_EQ(wave.GetPointCount(), 11);
    wave.m_nEndVertex = 7;
    wave.Update(nullptr, -1.0f, -1.0f);
    EXPECT_EQ(wave.GetPointCount(), 0);
}

TEST(DrawWavePleatTest, AWaveRunsToTheEndOfAChain)
{
    // A chain finds no point at exactly its length: a wave to the chain's end ends on its last
    // point, also when it is laid again from its fractions.
    CDrawPoly chain;
    chain.CDrawComposite::AddChild(new CDrawLine(0, 0, 50, 0));
    chain.CDrawComposite::AddChild(new CDrawLine(50, 0, 100, 0));
    CDrawWavePleat wave(&chain, 40.0f, 100.0f);
    EXPECT_FLOAT_EQ(wave.m_fEndFraction, 0.0f);
    ExpectWaveAlongX(wave, 40.0f, 6.0f, 11);
    wave.Update(nullptr, -1.0f, -1.0f);
    ExpectWaveAlongX(wave, 40.0f, 6.0f, 11);
}

TEST(DrawWavePleatTest, AStartOnAnElementPointFollowsIt)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawWavePleat wave(&element, 0.0f, 60.0f);
    EXPECT_EQ(wave.m_nStartVertex, 0);
    EXPECT_EQ(wave.m_nEndVertex, -1); // the last point is not looked at
    ExpectWaveAlongX(wave, 0.0f, 6.0f, 11);
    element.SetPoint(0, -20, 0);
    wave.Update(nullptr, -1.0f, -1.0f);
    // The start follows point 0; the end stays at the same fraction from the end.
    ASSERT_EQ(wave.GetPointCount(), 11);
    EXPECT_NEAR(wave.GetPointX(0), -20.0f, 1e-3);
    EXPECT_NEAR(wave.GetPointX(10), 100.0f - 0.4f * 120.0f, 1e-3);
}

TEST(DrawWavePleatTest, MirrorExchangesStartAndEnd)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawWavePleat wave(&element, 0.0f, 70.0f);
    wave.MirrorAboutLine(50, 0, 50, 1);
    EXPECT_FLOAT_EQ(wave.m_fStartFraction, 0.3f);
    EXPECT_FLOAT_EQ(wave.m_fEndFraction, 0.0f);
    EXPECT_EQ(wave.m_nStartVertex, -1);
    EXPECT_EQ(wave.m_nEndVertex, 0);
    EXPECT_NEAR(wave.GetPointX(0), 100.0f, 1e-3);
}

TEST(DrawWavePleatTest, RecordRoundTripsAndCopiesLeaveTheElement)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawWavePleat wave(&element, 20.0f, 80.0f);
    wave.m_strText = "x";
    const std::vector<uint8_t> bytes = Record(wave);
    CDrawCurve asCurve(wave);
    const size_t curveSize = Record(asCurve).size();
    ASSERT_EQ(bytes.size(), curveSize + 16);
    float start, end;
    std::memcpy(&start, bytes.data() + curveSize, 4);
    std::memcpy(&end, bytes.data() + curveSize + 4, 4);
    EXPECT_FLOAT_EQ(start, 0.2f);
    EXPECT_FLOAT_EQ(end, 0.2f);
    EXPECT_EQ(U32At(bytes, curveSize + 8), 0xFFFFFFFFu);

    std::unique_ptr<CDrawObj> read = Read(bytes);
    CDrawWavePleat* loaded = dynamic_cast<CDrawWavePleat*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_pElement, nullptr);
    EXPECT_TRUE(loaded->m_strText.empty());
    EXPECT_EQ(Record(*loaded), bytes);
    // Re-linked, it lays the same wave.
    loaded->Update(&element, -1.0f, -1.0f);
    ExpectWaveAlongX(*loaded, 20.0f, 6.0f, 11);

    CDrawWavePleat copy(wave);
    EXPECT_EQ(copy.m_pElement, nullptr);
    EXPECT_EQ(copy.m_strText, "x");
    std::unique_ptr<CDrawObj> clone(CloneObject(&wave));
    ASSERT_NE(dynamic_cast<CDrawWavePleat*>(clone.get()), nullptr);
    EXPECT_EQ(Record(*clone), bytes);

    // Damaged own fields are refused, and Load leaves the wave as it was.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    for (const auto& [offset, value] : {std::pair<size_t, uint32_t>{curveSize, nanBits},
                                        {curveSize + 4, nanBits}, {curveSize + 8, 0xFFFFFFFEu},
                                        {curveSize + 12, 0x80000000u}}) {
        std::vector<uint8_t> bad = bytes;
        PutU32At(bad, offset, value);
        EXPECT_EQ(Read(bad), nullptr);
        CDrawWavePleat target(wave);
        CMemFile file(bad);
        file.ReadU32();
        EXPECT_THROW(target.Load(&file), CFileException);
        EXPECT_EQ(Record(target), bytes);
    }
    for (size_t n = 4; n < bytes.size(); ++n)
        EXPECT_EQ(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n))), nullptr) << n;
}
