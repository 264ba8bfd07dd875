#include "DrawCutPiece.h"
#include "EntityFactory.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "PlotBuffer.h"
#include "PointList.h"
#include "RecordTestSupport.h"
#include "Rgn.h"

#include "PainterDC.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using piece_test::MakeDartPiece;

namespace {

float F32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

std::unique_ptr<CDrawCutPiece> CutFromDartPiece()
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

// The size of the pattern piece's part of a cut piece's record.
size_t PiecePartSize(CDrawCutPiece& cut)
{
    CMemFile file;
    cut.CDrawPiece::Save(&file, false);
    return file.Data().size();
}

} // namespace

TEST(DrawCutPiece, MadeFromAPatternPiece)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    piece->m_strMaterial = "Wool";
    piece->m_strName = "ABCDEFGHIJKLMNOPQRSTUVWXY"; // 25 bytes
    CDrawCutPiece cut(*piece, 0);
    EXPECT_EQ(cut.m_dwType, 0x88000000u);
    EXPECT_EQ(cut.m_info.GetText(CutPieceInfo::kName), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(cut.m_info.GetText(CutPieceInfo::kMaterial), "Wool");
    EXPECT_EQ(cut.m_info.GetText(CutPieceInfo::kSizeName), "M");
    // Bounds and extents of the seam outline (as many elements as the outline).
    EXPECT_EQ(cut.m_bounds.GetPointX(0), -10.0f);
    EXPECT_EQ(cut.m_bounds.GetPointY(1), 90.0f);
    EXPECT_EQ(cut.m_info.GetFloat(CutPieceInfo::kExtentX), 120.0f);
    EXPECT_EQ(cut.m_info.GetFloat(CutPieceInfo::kExtentY), 100.0f);
    EXPECT_EQ(cut.m_info.GetInt(CutPieceInfo::kSymmetric), 0);
    EXPECT_EQ(cut.m_info.GetInt(CutPieceInfo::kFlipAllowed), 1);
    EXPECT_EQ(cut.GetEntityCount(-1), piece->GetEntityCount(-1));

    piece->m_dwFlags |= 0x2;
    EXPECT_EQ(CDrawCutPiece(*piece, 0).m_info.GetInt(CutPieceInfo::kSymmetric), 1);
}

TEST(DrawCutPiece, RecordRoundTripsByteForByteWithTheBlockAtItsOffsets)
{
    auto cut = CutFromDartPiece();
    cut->m_info.SetColour(RGB(10, 20, 30));
    cut->m_info.SetFloat(CutPieceInfo::kArea, 96.5f);
    cut->m_matchIds = {3};
    cut->m_matchPoints.Add({12.0f, 34.0f});
    const auto bytes = Record(*cut);
    EXPECT_EQ(U32At(bytes, 0), 0x88000000u);

    // The block follows the pattern piece's record; read its fields back by offset.
    const size_t block = 4 + PiecePartSize(*cut);
    EXPECT_EQ(U32At(bytes, block + 224), RGB(10, 20, 30));
    EXPECT_EQ(F32At(bytes, block + 36), 96.5f);
    EXPECT_EQ(F32At(bytes, block + 32), 120.0f);
    EXPECT_EQ(static_cast<int32_t>(U32At(bytes, block + 8)), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[block + 182])), "\xc7\xb0\xc6\xac");
    EXPECT_EQ(U32At(bytes, bytes.size() - 12), 3u); // the one id, then its position
    EXPECT_EQ(F32At(bytes, bytes.size() - 4), 34.0f);

    auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    auto* again = dynamic_cast<CDrawCutPiece*>(back.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Record(*again), bytes);
    EXPECT_EQ(again->m_info, cut->m_info);

    // Piece files carry it without the type word and read it with the load constructor.
    const auto plain = Record(*cut, false);
    CMemFile file(plain);
    CDrawCutPiece loaded(&file);
    EXPECT_EQ(file.GetPosition(), plain.size());
    EXPECT_EQ(Record(loaded), bytes);

    std::unique_ptr<CDrawObj> copy(CloneObject(cut.get()));
    ASSERT_NE(dynamic_cast<CDrawCutPiece*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), bytes);
}

TEST(DrawCutPiece, LoadConstructorRecomputesTheRectangleAndLoadKeepsIt)
{
    auto cut = CutFromDartPiece();
    auto bytes = Record(*cut, false);
    // The stored rectangle's corners (first two floats of its base record) claim another box.
    const size_t rect = PiecePartSize(*cut) + CutPieceInfo::kSize + 4;
    const float wrong[4] = {1, 2, 3, 4};
    std::memcpy(&bytes[rect], wrong, sizeof wrong);

    CMemFile file(bytes);
    CDrawCutPiece loaded(&file);
    EXPECT_EQ(loaded.m_bounds.GetPointX(0), -10.0f);
    EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentX), 120.0f);

    CMemFile again(bytes);
    loaded.m_info.SetFloat(CutPieceInfo::kExtentX, 7.0f);
    loaded.Load(&again);
    EXPECT_EQ(loaded.m_bounds.GetPointX(0), 1.0f);
    EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentX), 120.0f); // the block's, as read
    EXPECT_EQ(loaded.m_dwType, 0x88000000u);
}

TEST(DrawCutPiece, DamagedRecordsAreRefusedAndLoadChangesNothing)
{
    auto cut = CutFromDartPiece();
    cut->m_matchIds = {1, 2};
    cut->m_matchPoints.Add({1, 1});
    cut->m_matchPoints.Add({2, 2});
    const auto bytes = Record(*cut, false);
    auto target = CutFromDartPiece();
    target->m_info.SetText(CutPieceInfo::kName, "kept");
    const auto before = Record(*target);
    const size_t piecePart = PiecePartSize(*cut);
    for (size_t n = piecePart; n < bytes.size(); n += 7) {
        CMemFile file(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_THROW(CDrawCutPiece{&file}, CFileException) << n;
        file.SeekToBegin();
        EXPECT_THROW(target->Load(&file), CFileException) << n;
    }
    auto big = bytes;
    PutU32At(big, big.size() - 4 * 2 - 8 * 2 - 4, 1000000); // N far beyond the bytes present
    CMemFile file(big);
    EXPECT_THROW(target->Load(&file), CFileException);
    EXPECT_EQ(Record(*target), before);

    // Through the factory a damaged record gives no entity.
    auto typed = Record(*cut);
    typed.resize(typed.size() - 3);
    EXPECT_EQ(Read(typed), nullptr);
}

TEST(DrawCutPiece, HitTestMoveAndRotationOnAPatternPiece)
{
    auto cut = CutFromDartPiece();
    const CDrawPoint inside(50, 85), corner(-9, -9), dartMouth(50, 5);
    EXPECT_EQ(cut->ContainsPointEntity(&inside, 0), cut.get());
    EXPECT_EQ(cut->ContainsPointEntity(&corner, 0), nullptr);      // the seam outline cuts the corner
    EXPECT_EQ(cut->ContainsPointEntity(&dartMouth, 0), cut.get()); // the cutting outline is the seam
    EXPECT_EQ(cut->ContainsPointEntity(nullptr, 0), nullptr);
    EXPECT_NE(cut->GetRegion(), nullptr); // kept after the last hit

    cut->Offset(100.004f, 0.0f);
    EXPECT_FLOAT_EQ(cut->GetOutlineElement(1)->GetPointX(0), 200.0f);
    EXPECT_FLOAT_EQ(cut->m_bounds.GetPointX(0), 90.0f);
    const float x = 150, y = 85;
    EXPECT_EQ(cut->ContainsPoint(x, y, 0), cut.get());

    cut->m_info.SetInt(CutPieceInfo::kRotationRule, -1);
    EXPECT_FALSE(cut->RotateIfAllowed(150, 40, 1.0f, false));
    EXPECT_TRUE(cut->RotateIfAllowed(150, 40, 3.1415927f, false));
    EXPECT_TRUE(cut->GetRegionOutline().empty());
    EXPECT_NEAR(cut->m_bounds.GetPointY(0), -10.0f, 1e-3);
    // Turned by a half turn: the top edge runs at 0 and the left at +π/2; the right edge at -π/2
    // and the chain holding the dart are not counted.
    EXPECT_EQ(cut->CountAxisParallelEdges(), 2);

    CPointList points;
    cut->CollectPoints(&points);
    EXPECT_GT(points.GetSize(), 0);
}

TEST(DrawCutPiece, DrawsWithThePieceColourIntoAnImage)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    // The grain line's label needs the fonts of a window system, which these tests do without.
    delete piece->m_pGrainLine;
    piece->m_pGrainLine = nullptr;
    QImage image(720, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image); // a black piece is drawn white on screen: show it on black
        painter.fillRect(370, 10, 160, 300, Qt::black);
    }
    struct Shown {
        COLORREF pieceColour, given;
    } shown[] = {{RGB(200, 0, 0), static_cast<COLORREF>(-1)},
                 {RGB(0, 0, 200), static_cast<COLORREF>(-1)},
                 {RGB(0, 0, 0), static_cast<COLORREF>(-1)},
                 {RGB(0, 150, 0), 0}};
    {
        CPainterDC dc(&image);
        for (int i = 0; i < 4; ++i) {
            CDrawCutPiece cut(*piece, 0);
            cut.m_info.SetColour(shown[i].pieceColour);
            const float rect[4] = {i * 180.0f + 10, 10, i * 180.0f + 170, 310};
            EXPECT_GT(cut.DrawCutPiece(rect, &dc, 27, true, shown[i].given, "", ""), 0.0f);
        }
    }
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(SUITE_TEST_OUTPUT_DIR "/cut-piece-draw.png", "PNG"));
    // The pen colour of each: the piece's red and blue, white for the black piece, black given.
    auto has = [&](int from, int to, QColor c) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(0, 180, QColor(200, 0, 0)));
    EXPECT_TRUE(has(180, 360, QColor(0, 0, 200)));
    EXPECT_TRUE(has(360, 540, QColor(255, 255, 255)) && has(360, 540, QColor(0, 0, 0)));
    EXPECT_FALSE(has(540, 720, QColor(0, 150, 0)));

    CDrawCutPiece cut(*piece, 0);
    CPlotBuffer buffer;
    const float rect[4] = {0, 0, 400, 400};
    EXPECT_GT(cut.PlotCutPiece(&buffer, nullptr, 1.0f, rect, nullptr, 27, true, static_cast<COLORREF>(-1), "", ""),
              0.0f);
}
