#include "cutpieces/DrawCutPiece.h"
#include "CutPieceTestSupport.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "Rgn.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawDart.h"

#include "PainterDC.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

using cut_test::CutRectangle;
using cut_test::PathPiece;
using cut_test::PiecePartSize;
using cut_test::RectanglePath;
using piece_test::CompareShapes;
using piece_test::MakeDartPiece;

namespace {

std::unique_ptr<CDrawCutPiece> CutFromDartPiece()
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

// The cut piece's own part of its record: the block, the bounds and the matching points.
std::vector<uint8_t> OwnPart(CDrawCutPiece& cut)
{
    const auto bytes = Record(cut, false);
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(PiecePartSize(cut)), bytes.end());
}

// Two cut pieces are the same: the pattern pieces of the same shape (their relation rows may
// name their ends in another order, which follows where the entities lie in memory) and the
// same own part byte for byte.
void ExpectSameCutPiece(CDrawCutPiece& a, CDrawCutPiece& b)
{
    EXPECT_EQ(CompareShapes(a, b, 0.0f), "");
    EXPECT_EQ(a.m_dwType, b.m_dwType);
    EXPECT_EQ(OwnPart(a), OwnPart(b));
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

TEST(DrawCutPiece, BlockOfANewCutPieceLiesAtItsOffsetsInTheRecord)
{
    auto piece = PathPiece(RectanglePath(10, 20, 100, 50));
    piece->m_strMaterial = "CottonTwill";
    piece->m_strName = "FrontPanelLeftUpperX"; // 20 bytes
    piece->m_strSize = "170/92A";
    CDrawCutPiece cut(*piece, 0);
    const auto record = Record(cut, false);
    const size_t block = PiecePartSize(cut);
    ASSERT_GE(record.size(), block + CutPieceInfo::kSize + 4);
    const std::vector<uint8_t> bytes(record.begin() + static_cast<long>(block), record.end());
    struct Int {
        size_t offset;
        int32_t value;
    } ints[] = {{4, -1}, {8, -1}, {20, 0}, {24, 0}, {48, 0}, {56, -1}, {68, 0}, {76, 0}, {84, 1}, {224, 0}};
    for (const Int& f : ints)
        EXPECT_EQ(I32At(bytes, f.offset), f.value) << "offset " << f.offset;
    struct Float {
        size_t offset;
        float value;
    } floats[] = {{0, 0.0f}, {28, 50.0f}, {32, 100.0f}, {36, 0.0f}, {228, -1.0f}, {232, -1.0f}};
    for (const Float& f : floats)
        EXPECT_EQ(F32At(bytes, f.offset), f.value) << "offset " << f.offset;
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[162]), "CottonTwill");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[182]), "FrontPanelLeftUpper"); // 19 of 20 bytes
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[202]), "170/92A");
    // Every byte no field names is 0.
    const std::vector<std::pair<size_t, size_t>> named = {{0, 12},  {20, 40}, {48, 52},   {56, 60},  {68, 72},
                                                          {76, 80}, {84, 88}, {162, 222}, {224, 236}};
    for (size_t i = 0; i < CutPieceInfo::kSize; ++i) {
        bool inField = false;
        for (auto [from, to] : named)
            inField = inField || (i >= from && i < to);
        if (!inField) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    // Then the bounds as a base record (its two corners first) and, without matching points,
    // the count 0 at the end.
    EXPECT_EQ(F32At(bytes, CutPieceInfo::kSize + 4), 10.0f);
    EXPECT_EQ(F32At(bytes, CutPieceInfo::kSize + 16), 70.0f);
    EXPECT_EQ(U32At(bytes, bytes.size() - 4), 0u);

    piece->m_dwFlags |= 0x2; // a folded symmetric piece
    EXPECT_EQ(CDrawCutPiece(*piece, 0).m_info.GetInt(CutPieceInfo::kSymmetric), 1);
}

TEST(DrawCutPiece, RecordRoundTripsByteForByte)
{
    // A piece whose record does not depend on where its entities lie in memory (no relation
    // rows): every byte comes back.
    auto rect = CutRectangle(100, 200, 30, 20);
    rect->m_info.SetColour(RGB(10, 20, 30));
    rect->m_info.SetFloat(CutPieceInfo::kArea, 6.0f);
    rect->m_info.bytes[100] = 0x5A; // a byte no field names travels unchanged
    rect->m_matchIds = {3, -7};
    rect->m_matchPoints.Add({12.0f, 34.0f});
    rect->m_matchPoints.Add({-1.5f, 0.25f});
    const auto bytes = Record(*rect);
    EXPECT_EQ(U32At(bytes, 0), 0x88000000u);
    EXPECT_EQ(U32At(bytes, bytes.size() - 28), 2u); // N, the ids, then the positions
    EXPECT_EQ(I32At(bytes, bytes.size() - 20), -7);
    EXPECT_EQ(F32At(bytes, bytes.size() - 12), 34.0f);
    auto back = Read(bytes);
    auto* again = dynamic_cast<CDrawCutPiece*>(back.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Record(*again), bytes);
    EXPECT_EQ(again->m_matchPoints.GetGrowBy(), 10);
    // Piece files carry it without the type word and read it with the load constructor.
    const auto plain = Record(*rect, false);
    CMemFile file(plain);
    CDrawCutPiece loaded(&file);
    EXPECT_EQ(file.GetPosition(), plain.size());
    EXPECT_EQ(Record(loaded), bytes);
    std::unique_ptr<CDrawObj> copy(CloneObject(rect.get()));
    ASSERT_NE(dynamic_cast<CDrawCutPiece*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), bytes);

    // A piece with every part.
    auto cut = CutFromDartPiece();
    cut->m_matchIds = {3};
    cut->m_matchPoints.Add({12.0f, 34.0f});
    const auto full = Record(*cut);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&full[4 + PiecePartSize(*cut) + 182])), "\xc7\xb0\xc6\xac");
    auto fullBack = Read(full);
    ASSERT_NE(dynamic_cast<CDrawCutPiece*>(fullBack.get()), nullptr);
    ExpectSameCutPiece(*cut, *dynamic_cast<CDrawCutPiece*>(fullBack.get()));
    std::unique_ptr<CDrawObj> fullCopy(CloneObject(cut.get()));
    ASSERT_NE(dynamic_cast<CDrawCutPiece*>(fullCopy.get()), nullptr);
    ExpectSameCutPiece(*cut, *dynamic_cast<CDrawCutPiece*>(fullCopy.get()));
}

TEST(DrawCutPiece, FlipPermissionIsGrantedOnlyToAPieceNotFlippedYet)
{
    struct Case {
        int32_t flipped, allowed, expected;
    } cases[] = {{0, 0, 1}, {-1, 0, 1}, {1, 0, 0}, {2, 0, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        auto cut = CutRectangle(0, 0, 10, 10);
        cut->m_info.SetInt(CutPieceInfo::kFlippedCount, c.flipped);
        cut->m_info.SetInt(CutPieceInfo::kFlipAllowed, c.allowed);
        const auto bytes = Record(*cut, false);
        CMemFile file(bytes);
        EXPECT_EQ(CDrawCutPiece(&file).m_info.GetInt(CutPieceInfo::kFlipAllowed), c.expected) << c.flipped;
        auto target = CutRectangle(5, 5, 1, 1);
        file.SeekToBegin();
        target->Load(&file);
        EXPECT_EQ(target->m_info.GetInt(CutPieceInfo::kFlipAllowed), c.expected) << c.flipped;
        EXPECT_EQ(CDrawCutPiece(*cut).m_info.GetInt(CutPieceInfo::kFlipAllowed), c.expected) << c.flipped;
    }
}

TEST(DrawCutPiece, PlaidReferenceAndMatchingPoints)
{
    auto cut = CutRectangle(100, 200, 50, 60);
    FloatPoint p{9, 9};
    int index = 9;
    cut->GetPlaidReference(&p, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(p.x, -1.0f);
    EXPECT_EQ(p.y, -1.0f);
    cut->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    cut->m_info.SetFloat(CutPieceInfo::kPlaidX, 5.0f);
    cut->m_info.SetFloat(CutPieceInfo::kPlaidY, 7.0f);
    cut->GetPlaidReference(&p, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(p.x, 105.0f);
    EXPECT_EQ(p.y, 207.0f);
    cut->Offset(1.0f, -2.0f); // the reference follows the piece's bounds
    cut->GetPlaidReference(&p, &index);
    EXPECT_EQ(p.x, 106.0f);
    EXPECT_EQ(p.y, 205.0f);

    EXPECT_EQ(cut->GetMatchPointCount(), 0);
    cut->m_matchIds = {4, 5};
    cut->m_matchPoints.Add({3, 3});
    cut->m_matchPoints.Add({4, 4});
    EXPECT_EQ(cut->GetMatchPointCount(), 2);
    EXPECT_EQ(cut->GetMainMatchPointCount(), 0);
    float x = 9, y = 9;
    int id = 9, kind = 9;
    cut->GetMatchPoint(0, &x, &y, &id, &kind);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(kind, -1);
    cut->GetMatchPoint(-5, nullptr, nullptr, nullptr, nullptr);
}

TEST(DrawCutPiece, ACopyHasNoRegionButTheSameAreaBoundsAndMatchingPoints)
{
    auto cut = CutRectangle(12.345f, 0, 10, 10);
    ASSERT_TRUE(cut->MakeRegion(true));
    cut->ComputeArea();
    EXPECT_FLOAT_EQ(cut->m_info.GetFloat(CutPieceInfo::kArea), 1.0f);
    cut->m_matchIds = {1};
    cut->m_matchPoints.Add({2, 3});
    CDrawCutPiece copy(*cut);
    EXPECT_TRUE(copy.GetRegionOutline().empty());
    EXPECT_EQ(copy.GetRegion(), nullptr);
    EXPECT_EQ(copy.m_info, cut->m_info);
    EXPECT_EQ(copy.m_matchIds, cut->m_matchIds);
    EXPECT_EQ(copy.m_matchPoints[0].y, 3.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy.m_bounds.GetPointX(i), cut->m_bounds.GetPointX(i));
        EXPECT_EQ(copy.m_bounds.GetPointY(i), cut->m_bounds.GetPointY(i));
    }
    // The copy makes its own outline when asked: the piece has been snapped already.
    ASSERT_TRUE(copy.MakeRegion(true));
    EXPECT_EQ(copy.GetRegionOutline(), cut->GetRegionOutline());
    EXPECT_EQ(copy.m_pOutline->GetPointX(0), cut->m_pOutline->GetPointX(0));
}

TEST(DrawCutPiece, CollectPointsTakesTheOutlineThenTheShownInnerAndFeatureEntities)
{
    auto piece = PathPiece(RectanglePath(0, 0, 100, 80));
    piece->AddInnerEntity(new CDrawLine(20, 40, 80, 40), PER_INNER);
    auto* hidden = new CDrawLine(10, 10, 20, 20);
    hidden->m_dwState |= DOS_HIDDEN;
    piece->AddInnerEntity(hidden, PER_INNER);
    piece->AddInnerEntity(new CDrawPoint(80.5f, 40.5f), PER_INNER); // within 1.0 of the line's end
    piece->AddInnerEntity(new CDrawPoint(50, 60), PER_INNER);
    auto* dart = new CDrawDart;
    dart->m_points.Add({40, 0});
    dart->m_points.Add({50, 30});
    piece->AddFeatureRecord(dart, 0);
    auto* hiddenDart = new CDrawDart;
    hiddenDart->m_points.Add({1, 1});
    hiddenDart->m_dwState |= DOS_HIDDEN;
    piece->AddFeatureRecord(hiddenDart, 0);
    CDrawCutPiece cut(*piece, 0);

    CPointList points;
    points.Add({0, 0.5f}); // appended to: the first outline point is within 1.0 of it
    cut.CollectPoints(&points);
    const std::vector<std::pair<float, float>> expected = {
        {0, 0.5f}, {50, 0},  {100, 0}, {100, 40}, {100, 80}, {50, 80}, {0, 80}, {0, 40}, {0, 0}, // outline
        {20, 40},  {80, 40}, {50, 60},                                                           // inner
        {40, 0},   {50, 30},                                                                     // features
    };
    std::vector<std::pair<float, float>> got;
    for (int i = 0; i < points.GetSize(); ++i)
        got.emplace_back(points[i].x, points[i].y);
    EXPECT_EQ(got, expected);

    // A piece with no parts adds nothing; no list is no fault.
    CPointList none;
    CDrawCutPiece(CDrawPiece(), 0).CollectPoints(&none);
    EXPECT_EQ(none.GetSize(), 0);
    cut.CollectPoints(nullptr);
}

TEST(DrawCutPiece, LoadConstructorRecomputesTheRectangleAndLoadKeepsIt)
{
    auto cut = CutFromDartPiece();
    auto bytes = Record(*cut, false);
    // The stored rectangle's corners (first two floats of its base record) claim another box.
    const size_t rect = PiecePartSize(*cut) + CutPieceInfo::kSize + 4;
    const float wrong[4] = {1, 2, 3, 4};
    std::memcpy(&bytes[rect], wrong, sizeof wrong);
    // The block's extents are stale too, and its three texts run to the end of their fields.
    const size_t block = PiecePartSize(*cut);
    const float extentX = 55.0f;
    std::memcpy(&bytes[block + CutPieceInfo::kExtentX], &extentX, 4);
    std::memset(&bytes[block + CutPieceInfo::kMaterial], 'N', 60);

    CMemFile file(bytes);
    CDrawCutPiece loaded(&file);
    EXPECT_EQ(loaded.m_bounds.GetPointX(0), -10.0f);
    EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentX), 120.0f);
    for (size_t text : {CutPieceInfo::kMaterial, CutPieceInfo::kName, CutPieceInfo::kSizeName})
        EXPECT_EQ(loaded.m_info.GetText(text), std::string(19, 'N')) << text;

    CMemFile again(bytes);
    loaded.m_info.SetFloat(CutPieceInfo::kExtentX, 7.0f);
    loaded.Load(&again);
    EXPECT_EQ(loaded.m_bounds.GetPointX(0), 1.0f);
    EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentX), 55.0f); // the block's, as read
    EXPECT_EQ(loaded.m_dwType, 0x88000000u);
    // Read into an existing piece, the texts are terminated as well.
    for (size_t text : {CutPieceInfo::kMaterial, CutPieceInfo::kName, CutPieceInfo::kSizeName})
        EXPECT_EQ(loaded.m_info.GetText(text), std::string(19, 'N')) << text;
}

TEST(DrawCutPiece, LoadConstructorKeepsTheSavedExtentsThatAreTheBounds)
{
    // The bounds read are 120 mm across: an extent within the rounding of moves is kept as saved,
    // any other gives way to the bounds'.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float saved, read;
    } cases[] = {
        {std::nextafter(120.0f, 200.0f), std::nextafter(120.0f, 200.0f)},
        {120.0f - 0.009f, 120.0f - 0.009f},
        {120.0f + 0.02f, 120.0f},
        {55.0f, 120.0f},
        {-120.0f, 120.0f},
        {std::numeric_limits<float>::quiet_NaN(), 120.0f},
        {inf, 120.0f},
        {-inf, 120.0f},
    };
    auto cut = CutFromDartPiece();
    const auto bytes = Record(*cut, false);
    const size_t block = PiecePartSize(*cut);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        auto changed = bytes;
        std::memcpy(&changed[block + CutPieceInfo::kExtentX], &c.saved, 4);
        CMemFile file(changed);
        CDrawCutPiece loaded(&file);
        EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentX), c.read);
        EXPECT_EQ(loaded.m_info.GetFloat(CutPieceInfo::kExtentY), 100.0f);
    }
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

TEST(DrawCutPiece, DrawsAndPlotsUnderTheDisplayOptionsGiven)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    CDrawCutPiece cut(*piece, 0);
    // Fitted to the seam outline (10 mm out: 120 x 100 mm) at 10 units a millimetre, whose bottom
    // line runs from (100, 0) to (1100, 0); the outline's bottom right corner is at (1100, 100).
    const float rect[4] = {0, 1000, 1200, 0};
    const unsigned flags = PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT;
    PieceDisplayOptions all, noSeam, noMarks;
    noSeam.m_bShowSeamEdges = false;
    noMarks.m_bShowMarks = false;
    auto plotted = [&](const PieceDisplayOptions& options) {
        CPlotBuffer buffer;
        EXPECT_GT(cut.PlotCutPiece(&buffer, nullptr, 1.0f, rect, nullptr, flags, true, 0, "", "", options), 0.0f);
        return buffer.m_arrSlots.empty() ? std::string() : buffer.m_arrSlots[0];
    };
    auto drawn = [&](const PieceDisplayOptions& options) {
        CRecordingDC dc;
        EXPECT_GT(cut.DrawCutPiece(rect, &dc, flags, true, 0, "", "", options), 0.0f);
        std::string calls;
        for (const std::string& call : dc.m_calls)
            calls += call + " ";
        return calls;
    };
    EXPECT_NE(plotted(all).find("1100,0;"), std::string::npos);
    EXPECT_EQ(plotted(noSeam).find("1100,0;"), std::string::npos);
    EXPECT_NE(plotted(noSeam).find("1100,100"), std::string::npos);
    EXPECT_NE(drawn(all).find("LineTo(1100,0)"), std::string::npos);
    EXPECT_EQ(drawn(noSeam).find("LineTo(1100,0)"), std::string::npos);
    // The width dimension on the right side is a mark: its label goes with the marks.
    auto texts = [](const std::string& calls) {
        int n = 0;
        for (size_t at = calls.find("TextOut("); at != std::string::npos; at = calls.find("TextOut(", at + 1))
            ++n;
        return n;
    };
    EXPECT_LT(texts(drawn(noMarks)), texts(drawn(all)));
}

TEST(DrawCutPiece, DrawsWithThePieceColourIntoAnImage)
{
    piece_test::PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
    // The labels of the grain line and the dimension need the fonts of a window system, which
    // these tests do without.
    delete piece->m_pGrainLine;
    piece->m_pGrainLine = nullptr;
    ASSERT_TRUE(piece->RemoveEntity(parts.mark, true));
    // Top row on screen, bottom row on a printer.
    QImage image(720, 640, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image); // a black piece is drawn white on screen: show it on black
        painter.fillRect(370, 10, 160, 300, Qt::black);
    }
    const COLORREF none = static_cast<COLORREF>(-1);
    struct Shown {
        COLORREF pieceColour, given;
        bool printing, halfTurn;
    } shown[] = {{RGB(200, 0, 0), none, false, false},       {RGB(0, 0, 200), none, false, false},
                 {RGB(0, 0, 0), none, false, false},         {RGB(0, 150, 0), 0, false, false},
                 {RGB(255, 255, 255), none, true, false},    {RGB(0, 0, 0), none, true, false},
                 {RGB(200, 0, 0), none, true, true},         {RGB(0, 150, 0), 0, true, false}};
    {
        CPainterDC dc(&image);
        for (int i = 0; i < 8; ++i) {
            dc.SetPrinting(shown[i].printing);
            CDrawCutPiece cut(*piece, 0);
            cut.m_info.SetColour(shown[i].pieceColour);
            if (shown[i].halfTurn) { // as the layout window turns a piece that allows half turns only
                cut.m_info.SetInt(CutPieceInfo::kRotationRule, -1);
                ASSERT_TRUE(cut.RotateIfAllowed(50, 40, 3.1415927f, false));
            }
            const int top = i < 4 ? 10 : 330;
            // The layout window hands over the rectangle in logical units (flag 0x8).
            CPoint corners[2] = {{(i % 4) * 180 + 10, top}, {(i % 4) * 180 + 170, top + 300}};
            dc.SetMapMode(MM_LOMETRIC);
            dc.DPtoLP(corners, 2);
            dc.SetMapMode(MM_TEXT);
            const float rect[4] = {float(corners[0].x), float(corners[0].y), float(corners[1].x), float(corners[1].y)};
            EXPECT_GT(cut.DrawCutPiece(rect, &dc, 27, true, shown[i].given, "", ""), 0.0f);
        }
    }
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(SUITE_TEST_OUTPUT_DIR "/cut-piece-draw.png", "PNG"));
    // The pen colour of each: the piece's red and blue, white for the black piece on screen,
    // black given; on the printer black for the white and the black piece.
    auto has = [&](int from, int to, int top, QColor c) {
        for (int x = from; x < to; ++x)
            for (int y = top; y < top + 320; ++y)
                if (image.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(0, 180, 0, QColor(200, 0, 0)));
    EXPECT_TRUE(has(180, 360, 0, QColor(0, 0, 200)));
    EXPECT_TRUE(has(360, 540, 0, QColor(255, 255, 255)) && has(360, 540, 0, QColor(0, 0, 0)));
    EXPECT_FALSE(has(540, 720, 0, QColor(0, 150, 0)));
    EXPECT_TRUE(has(0, 180, 320, QColor(0, 0, 0)));
    EXPECT_TRUE(has(180, 360, 320, QColor(0, 0, 0)));
    EXPECT_FALSE(has(540, 720, 320, QColor(0, 150, 0)));
    // The half-turned piece, stretched to the rectangle, shows its dart hanging from its top
    // edge: its left leg crosses the band below that edge, left of the middle, where the upright
    // piece has nothing.
    auto redIn = [&](int x0, int y0) {
        for (int x = x0; x < x0 + 6; ++x)
            for (int y = y0; y < y0 + 35; ++y)
                if (image.pixelColor(x, y) == QColor(200, 0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(redIn(360 + 80, 320 + 75));
    EXPECT_FALSE(redIn(80, 75));

    CDrawCutPiece cut(*piece, 0);
    CPlotBuffer buffer;
    const float rect[4] = {0, 0, 400, 400};
    EXPECT_GT(cut.PlotCutPiece(&buffer, nullptr, 1.0f, rect, nullptr, 27, true, none, "", ""), 0.0f);
}
