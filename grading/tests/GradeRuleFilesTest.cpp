// Point rule files (".dr") and whole-piece rule files (".cr"): written byte for byte as their
// tables give them, put on another point or piece, and refused whole when damaged.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "File.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "Spreading.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "cutpieces/PieceFile.h"
#include "grade/GradeRuleApply.h"
#include "grade/Regrade.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace grade_rule_files_test {

using Bytes = std::vector<uint8_t>;

void PutI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}
void PutF32(Bytes& b, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutI32(b, static_cast<int32_t>(u));
}
void PutField(Bytes& b, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        b.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
void PutAll(Bytes& b, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    b.insert(b.end(), p, p + size);
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A size with the part B.
PieceSizeRecord Size(const std::string& name, float b, bool base = false)
{
    return MakeGradeSizeRecord(name, 0, base, {{Utf8ToGb("P3(胸围)"), b}});
}

std::unique_ptr<CDrawCutPiece> Rectangle(const std::string& size)
{
    auto cut = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80)), 0);
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    return cut;
}

std::vector<float> Floats(const std::vector<FloatPoint>& pairs)
{
    std::vector<float> out;
    for (const FloatPoint& p : pairs) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
    return out;
}

class GradeRuleFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
        m_dir = shelltest::MakeTempDir("grade-rules");
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Group "front" in the sizes given, base at `base`.
    void Grade(const std::vector<std::string>& names, int base)
    {
        std::vector<PieceSizeRecord> sizes;
        for (size_t i = 0; i < names.size(); ++i)
            sizes.push_back(Size(names[i], 0, static_cast<int>(i) == base));
        ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
        auto piece = Rectangle(names[static_cast<size_t>(base)]);
        ASSERT_TRUE(AddCutPiece(piece, &space));
    }
    CDrawCutPiece* Piece(int k) { return GetGroupPieceAt("front", "fabric1", k, &space); }
    GradePointRecord* Record(int index) { return space.points.GetAt(index); }
    // Where record `index` stands in size k.
    FloatPoint At(int index, int k)
    {
        const GradePointRecord* r = Record(index);
        return GetPartPoint(Piece(k), r->partIndex[0], r->pointIndex[0], &space);
    }
    // Every record follows its neighbours except those given (key = second flag, grading alone).
    void KeepRulePoints(const std::vector<std::pair<int, bool>>& points)
    {
        for (int i = 0; i < space.points.GetCount(); ++i) {
            Record(i)->key = 0;
            Record(i)->grading = 0;
        }
        for (const auto& [index, key] : points) {
            Record(index)->grading = 1;
            Record(index)->key = key ? 1 : 0;
        }
    }

    CMessageBoxCapture m_box;
    std::string m_dir;
    GradingSpace space;
};

// The fixture from the table: header, N, N pairs, the two formulas in 100-byte fields.
TEST_F(GradeRuleFilesTest, APointRuleOfThreeSizesIsWrittenByteForByte)
{
    PointGradeAmounts a(3, 1, 2);
    a.Set(0, kAmountX, -5);
    a.Set(0, kAmountY, 2.5);
    a.Set(2, kAmountX, 5);
    Bytes fixture;
    PutField(fixture, "DR1.0", 20);
    PutI32(fixture, 3);
    for (float v : {-5.0f, 2.5f, 0.0f, 0.0f, 5.0f, 0.0f})
        PutF32(fixture, v);
    PutField(fixture, "P3/4", 100);
    PutField(fixture, "", 100);
    ASSERT_EQ(fixture.size(), 248u);

    ASSERT_EQ(SavePointRuleFile(Path("p.dr"), a, {"P3/4", ""}), RuleFileResult::done);
    EXPECT_EQ(ReadAll(Path("p.dr")), fixture);
    // Either case of the extension; any other name is refused and nothing written.
    EXPECT_EQ(SavePointRuleFile(Path("q.Dr"), a, {}), RuleFileResult::done);
    EXPECT_EQ(SavePointRuleFile(Path("q.drx"), a, {}), RuleFileResult::badName);
    EXPECT_FALSE(std::filesystem::exists(Path("q.drx")));
    // A file that cannot be created is told; a file there stays.
    std::string error;
    EXPECT_EQ(SavePointRuleFile(Path("none/p.dr"), a, {}, &error), RuleFileResult::writeFailed);
    EXPECT_FALSE(error.empty());
    ReportRuleFileResult(RuleFileResult::writeFailed, Path("none/p.dr"), error);
    EXPECT_EQ(m_box.m_requests.size(), 1u);
}

TEST_F(GradeRuleFilesTest, APointRuleGoesOntoTheAmountsRowByRow)
{
    const std::vector<PieceSizeRecord> five = {Size("XS", -8), Size("S", -4), Size("M", 88, true), Size("L", 4),
                                               Size("XL", 8)};
    const std::vector<PieceSizeRecord> three = {Size("S", -4), Size("M", 88, true), Size("L", 4)};
    PointRuleData rule5{{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, "", "P3/2"};
    PointRuleData rule3{{{1, 2}, {3, 4}, {5, 6}}, "", ""};
    const struct {
        const char* what;
        PointRuleData rule;
        std::vector<PieceSizeRecord> sizes;
        int mode;
        std::vector<double> x, y;
    } cases[] = {
        // Rows 1 … 3 from the first three pairs; dY from the formula read after all five pairs.
        {"5 into 3", rule5, three, kAbsoluteAmounts, {1, 0, 5}, {-2, 0, 2}},
        // Rows 4 and 5 keep their 9; the base row keeps 0 whatever pair stands there.
        {"3 into 5", rule3, five, kAbsoluteAmounts, {1, 3, 0, 9, 9}, {2, 4, 0, 9, 9}},
        // Relative values go into an absolute grid as they stand.
        {"relative into absolute", rule3, three, kAbsoluteAmounts, {1, 0, 5}, {2, 0, 6}},
        {"into relative, the formula made relative", rule5, three, kRelativeAmounts, {1, 0, 5}, {-2, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("r.dr");
        WriteAll(path, EncodePointRule(c.rule));
        const int rows = static_cast<int>(c.sizes.size());
        int base = 0;
        while (!c.sizes[static_cast<size_t>(base)].IsBase())
            ++base;
        PointGradeAmounts a(rows, base, 2);
        for (int r = 0; r < rows; ++r) {
            a.Set(r, kAmountX, 9);
            a.Set(r, kAmountY, 9);
        }
        PointGradeFormulas boxes{"old", "old"};
        ASSERT_EQ(ImportPointRuleFile(path, c.mode, c.sizes, &a, &boxes), RuleFileResult::done);
        std::vector<double> x, y;
        for (int r = 0; r < rows; ++r) {
            x.push_back(a.Get(r, kAmountX));
            y.push_back(a.Get(r, kAmountY));
        }
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(boxes.dx, c.rule.dx);
        EXPECT_EQ(boxes.dy, c.rule.dy);
    }
}

TEST_F(GradeRuleFilesTest, AHostilePointRuleChangesNothing)
{
    const Bytes good = EncodePointRule({{{1, 2}, {3, 4}}, "P3/4", "P3/8"});
    auto with = [&](size_t at, int32_t n) {
        Bytes b = good;
        std::memcpy(b.data() + at, &n, 4);
        return b;
    };
    Bytes noZero = good;
    std::memset(noZero.data() + 24 + 16, 'A', 100); // a dX field without its zero
    const struct {
        const char* what;
        Bytes bytes;
        RuleFileResult result;
    } cases[] = {
        {"empty", {}, RuleFileResult::notRuleFile},
        {"another header", Bytes(248, 'x'), RuleFileResult::notRuleFile},
        {"header only", Bytes(good.begin(), good.begin() + 20), RuleFileResult::damaged},
        {"one byte short", Bytes(good.begin(), good.end() - 1), RuleFileResult::damaged},
        {"N past the end", with(20, 3), RuleFileResult::damaged},
        {"N negative", with(20, -1), RuleFileResult::damaged},
        {"N huge", with(20, 0x7FFFFFFF), RuleFileResult::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_box.m_requests.clear();
        WriteAll(Path("h.dr"), c.bytes);
        PointGradeAmounts a(3, 1, 2);
        a.Set(0, kAmountX, 9);
        PointGradeFormulas boxes{"old", "old"};
        std::string error;
        const RuleFileResult result =
            ImportPointRuleFile(Path("h.dr"), kAbsoluteAmounts, {Size("S", -4), Size("M", 88, true), Size("L", 4)}, &a,
                                &boxes, &error);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(a.Get(0, kAmountX), 9);
        EXPECT_EQ(boxes.dx, "old");
        ReportRuleFileResult(result, Path("h.dr"), error, true);
        EXPECT_EQ(m_box.m_requests.size(), 1u) << "the invalid-format message";
    }
    // A formula field without its zero is cut at 99 bytes.
    PointRuleData rule;
    std::string error;
    ASSERT_EQ(DecodePointRule(noZero.data(), noZero.size(), rule, error), RuleFileFault::none);
    EXPECT_EQ(rule.dx, std::string(99, 'A'));
    EXPECT_EQ(rule.dy, "P3/8");
    // A name not ending in DR imports nothing and says nothing; a missing file does nothing.
    PointGradeAmounts a(3, 1, 2);
    PointGradeFormulas boxes;
    m_box.m_requests.clear();
    EXPECT_EQ(ImportPointRuleFile(Path("x.txt"), 0, {}, &a, &boxes), RuleFileResult::badName);
    EXPECT_EQ(ImportPointRuleFile(Path("gone.dr"), 0, {}, &a, &boxes), RuleFileResult::notOpened);
    // A pipe or a folder under a rule's name is not read (a pipe would wait for ever).
    ASSERT_EQ(::mkfifo(Path("pipe.dr").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.dr"));
    EXPECT_EQ(ImportPointRuleFile(Path("pipe.dr"), 0, {}, &a, &boxes), RuleFileResult::notOpened);
    EXPECT_EQ(ImportPointRuleFile(Path("folder.dr"), 0, {}, &a, &boxes), RuleFileResult::notOpened);
    ReportRuleFileResult(RuleFileResult::badName, Path("x.txt"), "", true);
    ReportRuleFileResult(RuleFileResult::notOpened, Path("gone.dr"), "", true);
    EXPECT_TRUE(m_box.m_requests.empty());
}

// The fixture from the table: header, piece count 1, the thumbnail block, the piece record, Nf,
// the base index, K (2) and the two rule points, second flag first.
TEST_F(GradeRuleFilesTest, APieceRuleOfOnePieceThreeSizesAndTwoPointsIsWrittenByteForByte)
{
    Grade({"S", "M", "L"}, 1);
    // The point with the grading flag alone stands before the one with the second flag.
    KeepRulePoints({{0, false}, {2, true}});
    // L's point 2 graded by (4, 6), S's by (−4, −6).
    for (int k : {0, 2}) {
        space.points.ClearMarks();
        PropagateGradeDisplacement(2, Piece(k), k ? 4.0f : -4.0f, k ? 6.0f : -6.0f, 0, &space);
    }
    ASSERT_EQ(SavePieceRuleFile(Path("p.cr"), Piece(0), nullptr, &space), RuleFileResult::done);

    CDrawCutPiece* base = Piece(1);
    Bytes fixture;
    PutField(fixture, "CR1.0", 20);
    PutI32(fixture, 1);
    const PackedDib dib = MakePieceThumbnail(*base);
    ASSERT_FALSE(dib.empty());
    PutI32(fixture, static_cast<int32_t>(dib.size()));
    PutAll(fixture, dib.data(), dib.size());
    PutAll(fixture, base->m_info.bytes.data(), 236);
    CMemFile record;
    base->Save(&record, false);
    PutAll(fixture, record.Data().data(), record.Data().size());
    PutI32(fixture, 3);
    PutI32(fixture, 1);
    PutI32(fixture, 2);
    PutAll(fixture, Record(2), 436);
    for (float v : {-4.0f, -6.0f, 0.0f, 0.0f, 4.0f, 6.0f})
        PutF32(fixture, v);
    PutAll(fixture, Record(0), 436);
    for (int i = 0; i < 6; ++i)
        PutF32(fixture, 0.0f);
    EXPECT_EQ(ReadAll(Path("p.cr")), fixture);
    EXPECT_EQ(CollectRuleTargets(Piece(2), &space), (std::vector<int>{2, 0}));

    // And read back whole.
    PieceRuleData rule;
    std::string error;
    ASSERT_EQ(DecodePieceRule(fixture.data(), fixture.size(), rule, error), RuleFileFault::none) << error;
    EXPECT_EQ(rule.pieces.size(), 1u);
    EXPECT_EQ(rule.thumbnails.at(0).dib, dib);
    EXPECT_EQ(rule.sizeCount, 3);
    EXPECT_EQ(rule.baseIndex, 1);
    ASSERT_EQ(rule.points.size(), 2u);
    EXPECT_EQ(Floats(rule.points[0].pairs), (std::vector<float>{-4, -6, 0, 0, 4, 6}));
}

TEST_F(GradeRuleFilesTest, AnAngleModePointIsStoredInItsFrameAndReadBackInXAndY)
{
    Grade({"M", "L"}, 0);
    KeepRulePoints({{2, true}});
    Record(2)->angleMode = 1;
    Record(2)->angle = 90;
    space.points.ClearMarks();
    PropagateGradeDisplacement(2, Piece(1), 0, 10, 0, &space);
    PieceRuleSource source;
    ASSERT_TRUE(MakePieceRule(Piece(0), &source, &space));
    ASSERT_EQ(source.points.size(), 1u);
    EXPECT_NEAR(source.points[0].pairs[1].x, 10.0f, 1e-4);
    EXPECT_NEAR(source.points[0].pairs[1].y, 0.0f, 1e-4);
    const FloatPoint back = RulePairToXY(source.points[0].record, source.points[0].pairs[1]);
    EXPECT_NEAR(back.x, 0.0f, 1e-4);
    EXPECT_NEAR(back.y, 10.0f, 1e-4);
}

TEST_F(GradeRuleFilesTest, APieceRuleGoesOntoAnotherTableByTheMap)
{
    // A rule of `sizes` sizes with base index `base`; its point moves by d0, d1 = 0, d2.
    const FloatPoint none{0, 0};
    const struct {
        const char* what;
        int sizes, base;
        std::vector<int> map;
        std::vector<FloatPoint> moves; // per target size, base index 2 of 5
    } cases[] = {
        {"base 1 of 3 onto base 2 of 5", 3, 1, {0}, {{-6, -2}, {-3, -1}, none, {2, 4}, {4, 8}}},
        {"an empty cell moves nothing", 3, 1, {-1}, {none, none, none, none, none}},
        {"a number past the rule's points", 3, 1, {1}, {none, none, none, none, none}},
        {"a rule of one size leaves the sizes outside it", 1, 0, {0}, {none, none, none, none, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGradingSpace(&space);
        Grade({"XS", "S", "M", "L", "XL"}, 2);
        KeepRulePoints({{2, true}});
        std::vector<FloatPoint> before;
        for (int k = 0; k < 5; ++k)
            before.push_back(At(2, k));
        auto own = Rectangle("M");
        PieceRuleSource source;
        source.piece = own.get();
        source.sizeCount = c.sizes;
        source.baseIndex = c.base;
        PieceRulePoint p;
        const FloatPoint all[] = {{-3, -1}, {0, 0}, {2, 4}};
        for (int k = 0; k < c.sizes; ++k)
            p.pairs.push_back(all[k]);
        source.points.push_back(p);
        WriteAll(Path("r.cr"), EncodePieceRule(source));
        ASSERT_EQ(ImportPieceRuleFile(Path("r.cr"), c.map, Piece(4), nullptr, &space), RuleFileResult::done);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const FloatPoint now = At(2, k);
            EXPECT_NEAR(now.x - before[2].x, c.moves[static_cast<size_t>(k)].x, 1e-3);
            EXPECT_NEAR(now.y - before[2].y, c.moves[static_cast<size_t>(k)].y, 1e-3);
        }
    }
}

TEST_F(GradeRuleFilesTest, AHostilePieceRuleIsRefusedWholeAndChangesNothing)
{
    Grade({"S", "M", "L"}, 1);
    KeepRulePoints({{2, true}});
    // The rule moves S's point by (−10, 0); S is put back before the hostile files come.
    space.points.ClearMarks();
    PropagateGradeDisplacement(2, Piece(0), -10, 0, 0, &space);
    ASSERT_EQ(SavePieceRuleFile(Path("good.cr"), Piece(0), nullptr, &space), RuleFileResult::done);
    space.points.ClearMarks();
    PropagateGradeDisplacement(2, Piece(0), 0, 0, 0, &space);
    const Bytes good = ReadAll(Path("good.cr"));
    const size_t tail = good.size() - (12 + 436 + 3 * 8); // Nf's place
    auto with = [&](size_t at, int32_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
        RuleFileResult result;
    } cases[] = {
        {"another header", Bytes(40, 'C'), RuleFileResult::notRuleFile},
        {"header only", Bytes(good.begin(), good.begin() + 20), RuleFileResult::damaged},
        {"piece count huge", with(20, 0x7FFFFFFF), RuleFileResult::damaged},
        {"piece count two", with(20, 2), RuleFileResult::damaged},
        {"thumbnail longer than the file", with(24, 0x7FFFFFF0), RuleFileResult::damaged},
        {"cut inside the piece record", Bytes(good.begin(), good.begin() + static_cast<long>(tail) - 8),
         RuleFileResult::damaged},
        {"Nf zero", with(tail, 0), RuleFileResult::damaged},
        {"Nf negative", with(tail, -2), RuleFileResult::damaged},
        {"base index past Nf", with(tail + 4, 3), RuleFileResult::damaged},
        {"base index negative", with(tail + 4, -1), RuleFileResult::damaged},
        {"K past the end", with(tail + 8, 2), RuleFileResult::damaged},
        {"K negative", with(tail + 8, -1), RuleFileResult::damaged},
        {"one byte short", Bytes(good.begin(), good.end() - 1), RuleFileResult::damaged},
    };
    const FloatPoint before = At(2, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(Path("h.cr"), c.bytes);
        std::string error;
        EXPECT_EQ(ImportPieceRuleFile(Path("h.cr"), {0}, Piece(0), &error, &space), c.result);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(At(2, 0).x, before.x);
        EXPECT_EQ(At(2, 0).y, before.y);
    }
    EXPECT_EQ(ImportPieceRuleFile(Path("good.txt"), {0}, Piece(0), nullptr, &space), RuleFileResult::badName);
    ASSERT_EQ(ImportPieceRuleFile(Path("good.cr"), {0}, Piece(0), nullptr, &space), RuleFileResult::done);
    EXPECT_NEAR(At(2, 0).x, before.x - 10, 1e-3);
    m_box.m_requests.clear();
    ReportRuleFileResult(RuleFileResult::badName, Path("good.txt"), "");
    ASSERT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_EQ(m_box.m_requests[0].text, "非法文件名");
}

} // namespace grade_rule_files_test
