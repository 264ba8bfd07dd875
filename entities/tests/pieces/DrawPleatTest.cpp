#include "pieces/DrawPleat.h"
#include "DC.h"
#include "File.h"
#include "base/PlotBuffer.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(DrawPleatTest, ADefaultRecordIsEmptyAndNotValid)
{
    CDrawPleat pleat;
    EXPECT_EQ(pleat.m_dwType, static_cast<uint32_t>(DOT_PLEAT));
    EXPECT_EQ(pleat.m_dwState, 0u);
    EXPECT_EQ(pleat.GetPointCount(), 0);
    EXPECT_EQ(pleat.m_byReserved, 0);
    EXPECT_EQ(pleat.m_nKind, 0);
    EXPECT_EQ(pleat.m_dwReserved, 0u);
    EXPECT_EQ(pleat.m_bClosed, 0);
    EXPECT_EQ(pleat.m_fUpperAmount, 0.0f);
    EXPECT_EQ(pleat.m_fLowerAmount, 0.0f);

    // Never hit, never drawn, the base bounds.
    float x = 0, y = 0;
    EXPECT_EQ(pleat.HitTest(&x, &y, 1e9f, 0xFFFFFFFF), nullptr);
    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    EXPECT_EQ(pleat.Draw(nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    CPlotBuffer buffer;
    EXPECT_EQ(pleat.Plot(&buffer, nullptr, 40.0f, nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(dc.m_calls.empty());
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    EXPECT_EQ(pleat.GetBounds().GetPointX(1), FLT_MAX);
}

TEST(DrawPleatTest, RecordPartIs21BytesInFieldOrder)
{
    CDrawPleat pleat;
    pleat.m_dwType |= DOT_MIRRORED;
    pleat.m_byReserved = 0xA5;
    pleat.m_nKind = 4 + 8 * 2; // box pleat, two pleats
    pleat.m_dwReserved = 0xDEADBEEF;
    pleat.m_bClosed = 1;
    pleat.m_fUpperAmount = 25.4f;
    pleat.m_fLowerAmount = -3.5f;

    CMemFile file;
    pleat.Save(&file, true);
    ASSERT_EQ(file.GetLength(), 69u);

    CMemFile base;
    pleat.CDrawObj::Save(&base, true);
    CMemFile own;
    own.WriteU8(0xA5);
    own.WriteI32(20);
    own.WriteU32(0xDEADBEEF);
    own.WriteI32(1);
    own.WriteF32(25.4f);
    own.WriteF32(-3.5f);
    std::vector<uint8_t> expected = base.Data();
    expected.insert(expected.end(), own.Data().begin(), own.Data().end());
    EXPECT_EQ(file.Data(), expected);

    file.Seek(4, CFile::begin);
    CDrawPleat loaded(&file);
    EXPECT_EQ(file.GetPosition(), 69u);
    EXPECT_EQ(loaded.m_dwType, static_cast<uint32_t>(DOT_PLEAT | DOT_MIRRORED));
    EXPECT_EQ(loaded.GetPointCount(), 0);
    EXPECT_EQ(loaded.m_byReserved, 0xA5);
    EXPECT_EQ(loaded.m_nKind, 20);
    EXPECT_EQ(loaded.m_dwReserved, 0xDEADBEEFu);
    EXPECT_EQ(loaded.m_bClosed, 1);
    EXPECT_EQ(loaded.m_fUpperAmount, 25.4f);
    EXPECT_EQ(loaded.m_fLowerAmount, -3.5f);

    CMemFile again;
    loaded.Save(&again, true);
    EXPECT_EQ(again.Data(), file.Data());

    CDrawPleat target;
    file.Seek(4, CFile::begin);
    target.Load(&file);
    EXPECT_EQ(target.m_nKind, 20);
    EXPECT_EQ(target.m_fLowerAmount, -3.5f);
}

TEST(DrawPleatTest, CopiesKeepEveryField)
{
    CDrawPleat src;
    src.m_byReserved = 1;
    src.m_nKind = 2 + 8 + 1; // one-way single pleat, negative side
    src.m_dwReserved = 2;
    src.m_bClosed = 1;
    src.m_fUpperAmount = 10;
    src.m_fLowerAmount = 20;

    CDrawPleat copy(src);
    EXPECT_EQ(copy.m_nSerial, src.m_nSerial + 1);
    CDrawPleat assigned;
    assigned = src;
    for (const CDrawPleat* p : {&copy, &assigned}) {
        EXPECT_EQ(p->m_byReserved, 1);
        EXPECT_EQ(p->m_nKind, 11);
        EXPECT_EQ(p->m_dwReserved, 2u);
        EXPECT_EQ(p->m_bClosed, 1);
        EXPECT_EQ(p->m_fUpperAmount, 10.0f);
        EXPECT_EQ(p->m_fLowerAmount, 20.0f);
    }
}
