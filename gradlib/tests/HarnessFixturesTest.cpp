// The records that the C harness of libGradlib.so (GradlibHarness.c) hands to the library stand in
// tests/data/harness/ as bytes. Here they are made again from the workspace's fixtures: a change
// of the record format shows here first. GRADLIB_WRITE_HARNESS_DATA=1 writes them anew.
#include "GradingTestSupport.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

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
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(held == bytes) << name << " differs from the fixture's record (" << held.size() << " bytes held, "
                               << bytes.size() << " made); write it anew with GRADLIB_WRITE_HARNESS_DATA=1";
}

// The outline of the spreading case: the rectangle (0,0)-(100,80) as four straight chains of
// three points each, from corner to corner through the middle of each side.
std::unique_ptr<CDrawPiece> ChainPiece()
{
    const FloatPoint corners[] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}};
    CDrawFill fill;
    for (int i = 0; i < 4; ++i) {
        const FloatPoint a = corners[i], b = corners[i + 1], mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        auto* chain = new CDrawPoly;
        chain->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, mid.x, mid.y));
        chain->CDrawComposite::AddChild(new CDrawLine(mid.x, mid.y, b.x, b.y));
        fill.CDrawComposite::AddChild(chain);
    }
    fill.m_dwState |= DOS_VALID;
    return std::make_unique<CDrawPiece>(fill);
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
// the workspace holds it. unfolded-M.rec: the symmetric piece "back"/"cloth" unfolded;
// folded-M.rec: the same piece as a workspace of sizes S, M, L holds it.
TEST(HarnessFixturesTest, TheHarnessRecordsAreTheFixturePiecesRecords)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto chain = CutOf(ChainPiece(), "front", "cloth", "M");
    CheckFile("chain-M.rec", RecordOf(*chain));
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

} // namespace harness_fixtures_test
