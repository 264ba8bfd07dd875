// The records that the C harness of libGradlib.so (GradlibHarness.c) hands to the library stand in
// tests/data/harness/ as bytes. Here they are made again from the workspace's fixtures: a change
// of the record format shows here first. GRADLIB_WRITE_HARNESS_DATA=1 writes them anew.
#include "ExtendFile.h"
#include "GradingTestSupport.h"
#include "SeamTestSupport.h"
#include "Spreading.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "cutpieces/PieceFile.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace harness_fixtures_test {

using namespace grading_test;

const std::string kDir = std::string(SUITE_TEST_DATA_DIR) + "/harness/";

std::vector<uint8_t> RecordOf(CDrawCutPiece& piece)
{
    CMemFile file;
    piece.Save(&file, false);
    return file.Data();
}

// Compares the bytes with the file, or writes them when asked to.
void CheckFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = kDir + name;
    if (const char* write = std::getenv("GRADLIB_WRITE_HARNESS_DATA"); write && *write == '1') {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(held == bytes) << name << " differs from the fixture's record (" << held.size() << " bytes held, "
                               << bytes.size() << " made); write it anew with GRADLIB_WRITE_HARNESS_DATA=1";
}

// A closed outline of straight chains of three points each, from corner to corner through the
// middle of each side; the last corner is the first.
std::unique_ptr<CDrawPiece> ChainOutline(const std::vector<FloatPoint>& corners)
{
    CDrawFill fill;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const FloatPoint a = corners[i], b = corners[i + 1], mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        auto* chain = new CDrawPoly;
        chain->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, mid.x, mid.y));
        chain->CDrawComposite::AddChild(new CDrawLine(mid.x, mid.y, b.x, b.y));
        fill.CDrawComposite::AddChild(chain);
    }
    fill.m_dwState |= DOS_VALID;
    return std::make_unique<CDrawPiece>(fill);
}

// The outline of the spreading case: the rectangle (0,0)-(100,80) (or another) as four chains.
std::unique_ptr<CDrawPiece> ChainPiece(float x0 = 0, float y0 = 0, float x1 = 100, float y1 = 80)
{
    return ChainOutline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// The five-point case of the spreading tests: a straight chain (0,0), (10,0), (30,0), (60,0),
// (100,0) closed by three lines to a rectangle of height 50.
std::unique_ptr<CDrawPiece> FivePointPiece()
{
    const FloatPoint p[] = {{0, 0}, {10, 0}, {30, 0}, {60, 0}, {100, 0}};
    CDrawFill fill;
    auto* chain = new CDrawPoly;
    for (int i = 0; i < 4; ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
    fill.CDrawComposite::AddChild(chain);
    fill.CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 50));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 50, 0, 50));
    fill.CDrawComposite::AddChild(new CDrawLine(0, 50, 0, 0));
    fill.m_dwState |= DOS_VALID;
    return std::make_unique<CDrawPiece>(fill);
}

// A symmetric piece (its left side the axis) given unfolded.
std::unique_ptr<CDrawCutPiece> UnfoldedPiece()
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    auto cut = CutOf(std::move(piece), "back", "cloth", "M");
    EXPECT_EQ(cut->SetUnfolded(1), 1);
    return cut;
}

// chain-M.rec: the rectangle of chains "front"/"cloth" of size M; chain-M.ref: its reference point once
// the workspace holds it; wider-M.rec: the same piece of the rectangle (-1,-0.5)-(101,80.5), whose
// centre, and so its reference point, is the same; split-M.rec: the same rectangle with its first
// side as two chains (through (50,0)), split-M.ref its reference point once the workspace holds
// it; turned-M.rec: the same rectangle starting at (100,0), whose reference point is chain-M.ref.
// unfolded-M.rec: the symmetric piece "back"/"cloth" unfolded; folded-M.rec: the same piece as a workspace of sizes S, M, L holds it.
TEST(HarnessFixturesTest, TheHarnessRecordsAreTheFixturePiecesRecords)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto chain = CutOf(ChainPiece(), "front", "cloth", "M");
    CheckFile("chain-M.rec", RecordOf(*chain));
    auto wider = CutOf(ChainPiece(-1.0f, -0.5f, 101.0f, 80.5f), "front", "cloth", "M");
    CheckFile("wider-M.rec", RecordOf(*wider));
    auto split = CutOf(ChainOutline({{0, 0}, {50, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}}), "front", "cloth", "M");
    CheckFile("split-M.rec", RecordOf(*split));
    auto turned = CutOf(ChainOutline({{100, 0}, {100, 80}, {0, 80}, {0, 0}, {100, 0}}), "front", "cloth", "M");
    CheckFile("turned-M.rec", RecordOf(*turned));
    auto unfolded = UnfoldedPiece();
    CheckFile("unfolded-M.rec", RecordOf(*unfolded));

    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    ASSERT_TRUE(AddCutPiece(chain, &space));
    ASSERT_TRUE(AddCutPiece(unfolded, &space));
    CDrawCutPiece* held = FindPieceOfSize("back", "cloth", "M", &space);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    CheckFile("folded-M.rec", RecordOf(*held));

    const CDrawPoint ref = FindPieceOfSize("front", "cloth", "M", &space)->GetReferencePoint();
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
    CheckFile("chain-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));

    GradingSpace other;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &other));
    ASSERT_TRUE(AddCutPiece(split, &other));
    const CDrawPoint splitRef = FindPieceOfSize("front", "cloth", "M", &other)->GetReferencePoint();
    std::snprintf(text, sizeof text, "%.9g %.9g\n", splitRef.GetPointX(0), splitRef.GetPointY(0));
    CheckFile("split-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
}

// The rectangle (0,0)-(100,80) of four edges with a seam allowance of 10 on each, set as the seam
// allowance tool sets it.
std::unique_ptr<CDrawPiece> SewnRectangle(bool half = false)
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
    if (half) { // a symmetric half whose left side is the axis, which takes no seam
        piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece->m_dwFlags = 0x2;
    }
    CDrawObj* const edges[] = {piece->GetOutlineElement(0), piece->GetOutlineElement(1), piece->GetOutlineElement(2),
                               piece->GetOutlineElement(3)};
    const int atStart[] = {0, 0, 0, 0};
    const float widths[] = {10, 10, 10, 10};
    piece->SetSeamAllowance(edges, atStart, widths, 4);
    return piece;
}

float Width(const CDrawObj* e)
{
    const CDrawRect bounds = e->GetBounds();
    return bounds.GetPointX(1) - bounds.GetPointX(0);
}

// The round trip's pieces, each of size M: "pleat", the sewn rectangle with a knife pleat of 20
// made on the fold line x = 50 (closed: 100 wide); "half", the sewn rectangle as a symmetric half
// whose left side is the axis, given folded; "step", the sewn rectangle with a square seam step 30
// along its bottom edge, 10 before it and 20 beyond.
std::vector<std::pair<std::string, std::unique_ptr<CDrawCutPiece>>> RoundTripPieces()
{
    std::vector<std::pair<std::string, std::unique_ptr<CDrawCutPiece>>> out;
    auto pleat = SewnRectangle();
    auto* fold = new CDrawLine(50, 90, 50, -10);
    pleat->AddInnerEntity(fold, PER_INNER);
    pleat->MarkMembers();
    EXPECT_NE(pleat->MakePleats(fold, 20.0f, 20.0f, PLEAT_KNIFE | (1 << PLEAT_COUNT_SHIFT), nullptr, false), nullptr);
    out.emplace_back("pleat", CutOf(std::move(pleat), "pleat", "cloth", "M"));

    auto half = SewnRectangle(true);
    out.emplace_back("half", CutOf(std::move(half), "half", "cloth", "M"));

    auto step = SewnRectangle();
    EXPECT_TRUE(step->AddSeamStep(step->GetOutlineElement(0), 10.0f, 20.0f, 30.0f, 0, 0.0f, 0));
    out.emplace_back("step", CutOf(std::move(step), "step", "cloth", "M"));
    return out;
}

// What the round trip must keep, in the workspace form: the pleat closed, the half folded on its
// axis, the step recorded with its seam line stepped.
void ExpectWorkspaceForm(const std::string& name, CDrawCutPiece& piece)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_FLOAT_EQ(Width(piece.m_pOutline), 100.0f);
    ASSERT_NE(piece.m_pSeamOutline, nullptr);
    if (name == "half") {
        EXPECT_EQ(piece.m_dwFlags & 0x2, 0x2u);
        EXPECT_EQ(piece.GetOutlineElement(3)->m_nRole, PER_SYMMETRY_AXIS);
        EXPECT_NE(piece.m_nIndex, -1);
    }
    if (name == "step") {
        const CRelationInfo* info = seam_test::SeamRecord(piece, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(info->m_values[0]) & SLK_STEP, static_cast<uint32_t>(SLK_STEP));
        EXPECT_EQ(info->GetFloat(3), 30.0f);
        const CDrawObj* seam = piece.GetSeamLine(piece.GetOutlineElement(0));
        ASSERT_NE(seam, nullptr);
        const CDrawRect bounds = seam->GetBounds(); // down to -20 beyond the step
        EXPECT_FLOAT_EQ(bounds.GetPointY(0), -20.0f);
    }
}

// The round trip through a piece file that the C harness makes through the library's interface:
// the three pieces given to a workspace of sizes S, M, L, saved as a piece file and read back.
// <name>-M.rec are the records given; <name>-M.back the records read back (here with the sizes'
// fixture colours SizeColour(k), which the harness exchanges for its file's). The file holds the
// pleat open; read back it is closed again, the half folded on its axis, the step kept.
TEST(HarnessFixturesTest, TheRoundTripRecordsAreTheLibrarysOwn)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto pieces = RoundTripPieces();
    std::vector<std::string> names;
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    for (auto& [name, piece] : pieces) {
        CheckFile(name + "-M.rec", RecordOf(*piece));
        ASSERT_TRUE(AddCutPiece(piece, &space));
        names.push_back(name);
    }
    // The workspace's pieces as the file gives them back: in their size's colour.
    std::vector<std::vector<uint8_t>> held;
    for (const std::string& name : names) {
        CDrawCutPiece coloured(*FindPieceOfSize(name, "cloth", "M", &space));
        ApplySizeColour(&coloured, &space);
        held.push_back(RecordOf(coloured));
    }
    const std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &space);

    PieceFileContent content;
    CMemFile in(file);
    ReadPieceFile(in, content);
    ASSERT_EQ(content.pieces.size(), 9u);
    for (const auto& p : content.pieces) {
        const std::string name = GbToUtf8(PieceName(p.get()));
        SCOPED_TRACE(name);
        EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
        EXPECT_FLOAT_EQ(Width(p->m_pOutline), name == "pleat" ? 120.0f : 100.0f);
    }

    std::unique_ptr<GradingSpace> read = ReadExtendBytes(file);
    ASSERT_NE(read, nullptr);
    // Read back, each piece is the workspace's own again, its information block included: the
    // closed pleat's extents are those of the closed piece. What was read writes the same file.
    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        CDrawCutPiece* back = FindPieceOfSize(names[k], "cloth", "M", read.get());
        ASSERT_NE(back, nullptr);
        ExpectWorkspaceForm(names[k], *back);
        const CDrawRect bounds = back->GetBounds();
        EXPECT_EQ(back->m_info.GetFloat(CutPieceInfo::kExtentX), bounds.GetPointX(1) - bounds.GetPointX(0));
        const std::vector<uint8_t> record = RecordOf(*back);
        CheckFile(names[k] + "-M.back", record);
        EXPECT_TRUE(record == held[k]);
    }
    EXPECT_TRUE(MakeExtendFileBytes(kPieceHeadText, read.get()) == file);
}

// sidepleat-M.rec: the rectangle (0,0)-(100,80) "sidepleat"/"cloth" of size M with a knife pleat
// of 20 on the line x = 50, laid to the line's other side.
TEST(HarnessFixturesTest, TheSidePleatRecordIsAKnifePleatLaidToTheOtherSide)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto cut = CutOf(KnifePleatPiece(PLEAT_FOLD_SIDE), "sidepleat", "cloth", "M");
    CheckFile("sidepleat-M.rec", RecordOf(*cut));
}

// pleat-M.ref and sidepleat-M.ref: the reference points of the pieces of pleat-M.rec and
// sidepleat-M.rec once a workspace of sizes S, M, L holds them ("x y"), for the harness to grade
// their corner (100, 80).
TEST(HarnessFixturesTest, ThePleatedPiecesReferencePointsAreTheWorkspacesOwn)
{
    DeliverableGuard library(Deliverable::Gradlib);
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    auto pleat = std::move(RoundTripPieces().front().second);
    ASSERT_TRUE(AddCutPiece(pleat, &space));
    auto side = CutOf(KnifePleatPiece(PLEAT_FOLD_SIDE), "sidepleat", "cloth", "M");
    ASSERT_TRUE(AddCutPiece(side, &space));
    for (const char* name : {"pleat", "sidepleat"}) {
        const CDrawCutPiece* held = FindPieceOfSize(name, "cloth", "M", &space);
        ASSERT_NE(held, nullptr);
        const CDrawPoint ref = held->GetReferencePoint();
        char text[64];
        std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
        CheckFile(std::string(name) + "-M.ref",
                  std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
    }
}

// five-M.rec: the five-point piece, named and made of texts of 18 bytes in GB2312 (nine
// characters each, so that a cut at 19 bytes falls inside the tenth); five-M.ref: its reference
// point once the workspace holds it.
TEST(HarnessFixturesTest, TheFivePointRecordIsTheSpreadingCasesPiece)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto five = CutOf(FivePointPiece(), "前片前片前片前片前", "面料面料面料面料面", "M");
    CheckFile("five-M.rec", RecordOf(*five));
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    ASSERT_TRUE(AddCutPiece(five, &space));
    CDrawCutPiece* held = FindPieceOfSize(Utf8ToGb("前片前片前片前片前"), Utf8ToGb("面料面料面料面料面"), "M", &space);
    ASSERT_NE(held, nullptr);
    const CDrawPoint ref = held->GetReferencePoint();
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
    CheckFile("five-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
}

// ring-M.rec: the rectangle (0,0)-(100,80) "ring"/"cloth" of size M with a closed pocket inside, a
// chain (20,20), (50,20), (80,20), (80,60), (20,60) and back to (20,20), and a line from the middle
// of the pocket's last side (20,40) out to (10,40); ring-M.ref: its reference point once the
// workspace holds it.
TEST(HarnessFixturesTest, TheRingRecordIsAPieceWithAClosedPocket)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80));
    const FloatPoint corners[] = {{20, 20}, {50, 20}, {80, 20}, {80, 60}, {20, 60}, {20, 20}};
    auto* ring = new CDrawPoly;
    for (int i = 0; i < 5; ++i)
        ring->CDrawComposite::AddChild(new CDrawLine(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y));
    piece->AddInnerEntity(ring, 0);
    piece->AddInnerEntity(new CDrawLine(20, 40, 10, 40), 0);
    auto cut = CutOf(std::move(piece), "ring", "cloth", "M");
    CheckFile("ring-M.rec", RecordOf(*cut));
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    ASSERT_TRUE(AddCutPiece(cut, &space));
    const CDrawPoint ref = FindPieceOfSize("ring", "cloth", "M", &space)->GetReferencePoint();
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
    CheckFile("ring-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
}

// ellipse-M.rec: "ellipse"/"cloth" of size M, an outline of 60 lines round the ellipse of radii 150
// and 100 about (200, 150) from its vertex (350, 150), each with a seam allowance of 10 and an
// extended corner with its ticks, set as the seam tools set them; ellipse-M.ref: its reference
// point once the workspace holds it.
TEST(HarnessFixturesTest, TheEllipseRecordIsAFinelyDividedSewnCurve)
{
    DeliverableGuard library(Deliverable::Gradlib);
    std::vector<FloatPoint> path;
    for (int i = 0; i <= 60; ++i) {
        const double a = 2.0 * 3.14159265358979 * (i % 60) / 60.0;
        path.push_back({static_cast<float>(200.0 + 150.0 * std::cos(a)), static_cast<float>(150.0 + 100.0 * std::sin(a))});
    }
    auto piece = cut_test::PathPiece(path);
    std::vector<CDrawObj*> edges;
    std::vector<int> atStart(60, 0), sides(60, 1);
    std::vector<float> widths(60, 10.0f);
    for (int i = 0; i < 60; ++i)
        edges.push_back(piece->GetOutlineElement(i));
    piece->SetSeamAllowance(edges.data(), atStart.data(), widths.data(), 60);
    piece->SetExtendedCorners(edges.data(), sides.data(), 60);
    auto cut = CutOf(std::move(piece), "ellipse", "cloth", "M");
    CheckFile("ellipse-M.rec", RecordOf(*cut));
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    ASSERT_TRUE(AddCutPiece(cut, &space));
    const CDrawPoint ref = FindPieceOfSize("ellipse", "cloth", "M", &space)->GetReferencePoint();
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
    CheckFile("ellipse-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
}

} // namespace harness_fixtures_test
