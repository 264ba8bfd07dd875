// The piece document through 打开: graded and plain piece files fill the grading workspace, and a
// damaged or hostile file is told and leaves nothing behind.
#include "GradoraTestSupport.h"

#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/CommandTable.h"
#include "cutpieces/CutPieceInfo.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace gradora_test;
using namespace piece_file_test;

namespace {

// A grading point of the group linked to (part, point), at a stale position.
GradePointRecord LinkedPoint(const std::string& name, int part, int point, float x, float y)
{
    GradePointRecord r = Point(name, "fabric1", x, y, 1, 1, 0);
    r.partIndex[0] = part;
    r.pointIndex[0] = point;
    return r;
}

// A w × 60 rectangle of four outline lines with a seam outline 10 outside: outline parts 0 … 3,
// seam parts 4 … 7.
std::unique_ptr<CDrawCutPiece> SeamPiece(const std::string& name, const std::string& size, float w)
{
    CDrawFill outline;
    const float c[5][2] = {{0, 0}, {w, 0}, {w, 60}, {0, 60}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline.AddChild(new CDrawLine(c[i][0], c[i][1], c[i + 1][0], c[i + 1][1]));
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_pSeamOutline = new CDrawComposite;
    const float o[5][2] = {{-10, -10}, {w + 10, -10}, {w + 10, 70}, {-10, 70}, {-10, -10}};
    for (int i = 0; i < 4; ++i) {
        auto* line = new CDrawLine(o[i][0], o[i][1], o[i + 1][0], o[i + 1][1]);
        line->m_dwType |= DOT_PIECE;
        piece.m_pSeamOutline->AddChild(line);
        piece.AddEntityRelation(piece.GetOutlineElement(i), line, PRT_SEAM_LINE);
    }
    piece.m_dwFlags = 0x2;
    auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
    cut->m_info.SetText(CutPieceInfo::kName, name);
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    return cut;
}

std::vector<Bytes> SML()
{
    return {SizeBytes("S", 0x0000FF, false), SizeBytes("M", 0x00FF00, true), SizeBytes("L", 0xFF0000, false)};
}

// "name/size" of every workspace slot in order.
std::vector<std::string> Slots()
{
    std::vector<std::string> out;
    for (const auto& p : theGradingSpace.pieces)
        out.push_back(p ? PieceName(p.get()) + "/" + PieceSizeName(p.get()) : "-");
    return out;
}

// Every run of the grading points (one per group) numbered 0, 1, 2 … in list order.
void ExpectEveryRunNumbered()
{
    std::pair<std::string, std::string> key;
    int expected = 0, runs = 0;
    for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        const GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (CGradePointList::RecordKey(*r) != key) {
            key = CGradePointList::RecordKey(*r);
            expected = 0;
            ++runs;
        }
        ASSERT_EQ(r->key, 1);
        EXPECT_EQ(r->ordinal, expected++) << key.first;
    }
    EXPECT_EQ(runs, 2) << "the last run is numbered like the others";
}

} // namespace

// Stored size-major (every group in S, then in M, then in L) with the header "PF1.0" and the grading
// mark: read as graded, group-major, the grading points placed from the base size M.
TEST_F(GradoraTest, SizeMajorGradedFileComesBackGroupMajor)
{
    Start();
    PieceFileSpec spec;
    float w = 100;
    for (const char* size : {"S", "M", "L"}) {
        spec.pieces.push_back(NamedPiece("front", size, "fabric1", w));
        spec.pieces.push_back(NamedPiece("back", size, "fabric1", w + 50));
        w += 10;
    }
    spec.groups = {GroupBytes("front", "fabric1", 0), GroupBytes("back", "fabric1", 0)};
    // Outline element 2 starts at the rectangle's corner (w, 0).
    spec.points = {LinkedPoint("front", 2, 0, 1, 1), LinkedPoint("back", 2, 0, 1, 1)};
    spec.sizes = SML();
    ASSERT_TRUE(Open(Write("style.pie", spec.File())));

    EXPECT_EQ(Slots(), (std::vector<std::string>{"front/S", "front/M", "front/L", "back/S", "back/M", "back/L"}));
    ASSERT_EQ(theGradingSpace.SizeCount(), 3);
    ASSERT_EQ(theGradingSpace.groups.size(), 2u);
    const GradePointRecord* front = theGradingSpace.points.GetAt(0);
    const GradePointRecord* back = theGradingSpace.points.GetAt(1);
    EXPECT_EQ(front->x, 110.0f);
    EXPECT_EQ(back->x, 160.0f);
    EXPECT_EQ(front->y, 0.0f);
    // The file's numbers stand.
    EXPECT_EQ(front->ordinal, 0);
}

// A point whose first link is a seam-allowance part keeps the position the file gives it; one on an
// outline element takes the base-size piece's point.
TEST_F(GradoraTest, SeamLinkedPointKeepsItsPosition)
{
    Start();
    PieceFileSpec spec;
    spec.pieces.push_back(SeamPiece("front", "S", 100));
    spec.pieces.push_back(SeamPiece("front", "M", 120));
    spec.pieces.push_back(SeamPiece("front", "L", 140));
    spec.groups = {GroupBytes("front", "fabric1", 0)};
    spec.points = {LinkedPoint("front", 1, 1, 5, 5), LinkedPoint("front", 5, 0, 777, 333)};
    spec.sizes = SML();
    ASSERT_TRUE(Open(Write("seam.pie", spec.File())));
    ASSERT_EQ(theGradingSpace.pieces.size(), 3u);
    ASSERT_EQ(theGradingSpace.pieces[1]->GetEntityCount(CDrawPiece::PART_SEAM), 4);
    EXPECT_EQ(theGradingSpace.points.GetAt(0)->x, 120.0f);
    EXPECT_EQ(theGradingSpace.points.GetAt(0)->y, 60.0f);
    EXPECT_EQ(theGradingSpace.points.GetAt(1)->x, 777.0f);
    EXPECT_EQ(theGradingSpace.points.GetAt(1)->y, 333.0f);
}

// "EF1.0" without the grading mark in a ".ext" is a plain file: its pieces get grading points,
// numbered in every run; the sizes come from the document's own size table, and the size table
// that the settings name is neither deleted nor overwritten.
TEST_F(GradoraTest, PlainFileGetsGradingPointsAndTheSizesOfItsOwnSizeTable)
{
    Start();
    CSizeTableFile table;
    table.m_strBaseName = "M";
    table.m_sizes = {{"S", 0x0000FF, {}}, {"M", 0x00FF00, {}}, {"L", 0xFF0000, {}}};
    std::string error;
    ASSERT_TRUE(table.Save(Path("plain.psn"), error)) << error;
    const Bytes other = {1, 2, 3};
    shelltest::WriteBytes(Path("other.psn"), other);
    WriteProfileString("Settings", "Size File Name", Path("other.psn"));
    const Bytes own = shelltest::ReadBytes(Path("plain.psn"));

    PieceFileSpec spec;
    spec.tag = "EF1.0";
    spec.graded = false;
    spec.pieces.push_back(NamedPiece("front", "M", "fabric1"));
    spec.pieces.push_back(NamedPiece("back", "M", "fabric1"));
    // The size dialog, opened on that table, answered with OK.
    CDialog::SetModalHandler([](CDialog&) { return IDOK; });
    {
        CMessageBoxCapture notice; // the base size made white, told once
        ASSERT_TRUE(Open(Write("plain.ext", spec.File())));
    }

    EXPECT_EQ(Slots(), (std::vector<std::string>{"front/S", "front/M", "front/L", "back/S", "back/M", "back/L"}));
    ASSERT_EQ(theGradingSpace.SizeCount(), 3);
    EXPECT_TRUE(theGradingSpace.sizes[1].IsBase());
    EXPECT_EQ(theGradingSpace.groups.size(), 2u);
    EXPECT_EQ(theGradingSpace.pieces[3]->m_crColor, 0x0000FFu);
    EXPECT_GT(theGradingSpace.points.GetCount(), 0);
    ExpectEveryRunNumbered();
    EXPECT_EQ(shelltest::ReadBytes(Path("other.psn")), other);
    EXPECT_EQ(shelltest::ReadBytes(Path("plain.psn")), own);
}

// A plain file graded to one base size, its pieces' own; a piece that came unfolded is held
// folded, its index -1.
TEST_F(GradoraTest, PlainFileWithoutSizeTableKeepsItsSizeAndFoldsSymmetricPieces)
{
    Start();
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    auto folded = std::make_unique<CDrawCutPiece>(*piece, 0);
    folded->m_info.SetText(CutPieceInfo::kName, "half");
    folded->m_info.SetText(CutPieceInfo::kSizeName, "170/88A");
    folded->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    ASSERT_EQ(folded->SetUnfolded(1), 1);
    PieceFileSpec spec;
    spec.graded = false;
    spec.pieces.push_back(std::move(folded));
    spec.pieces.push_back(NamedPiece("whole", "170/88A", "fabric1"));
    CSizeTableFile table;
    table.m_strBaseName = "170/88A";
    table.m_sizes = {{"170/88A", 0, {}}};
    std::string error;
    ASSERT_TRUE(table.Save(Path("symmetric.psn"), error)) << error;
    CDialog::SetModalHandler([](CDialog&) { return IDOK; });
    {
        CMessageBoxCapture notice; // the base size made white, told once
        ASSERT_TRUE(Open(Write("symmetric.pie", spec.File())));
    }

    ASSERT_EQ(theGradingSpace.SizeCount(), 1);
    EXPECT_EQ(theGradingSpace.sizes[0].Name(), "170/88A");
    EXPECT_TRUE(theGradingSpace.sizes[0].IsBase());
    ASSERT_EQ(theGradingSpace.pieces.size(), 2u);
    EXPECT_EQ(theGradingSpace.pieces[0]->m_nIndex, -1);
    EXPECT_EQ(theGradingSpace.pieces[0]->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_EQ(theGradingSpace.pieces[1]->m_nIndex, 0);
}

// Every hostile file is told once and refused: no document, an empty workspace.
TEST_F(GradoraTest, HostileFilesAreToldAndKeepNothing)
{
    Start();
    // Pieces of front and back in S, M, L in turn; sizes as given.
    auto spec = [](const std::vector<std::pair<const char*, const char*>>& pieces, std::vector<Bytes> sizes) {
        PieceFileSpec f;
        for (const auto& [name, size] : pieces)
            f.pieces.push_back(NamedPiece(name, size, "fabric1"));
        f.groups = {GroupBytes("front", "fabric1", 0), GroupBytes("back", "fabric1", 0)};
        f.sizes = std::move(sizes);
        return f;
    };
    const std::vector<std::pair<const char*, const char*>> six = {{"front", "S"}, {"back", "S"}, {"front", "M"},
                                                                  {"back", "M"},  {"front", "L"}, {"back", "L"}};
    PieceFileSpec good = spec(six, SML());
    const Bytes whole = good.File();
    // Where the sections start: the thumbnails after the count, the piece records, the grading
    // section, and in it the first group record and the first size record.
    const size_t thumbnails = 24;
    const size_t records = thumbnails + 6 * (4 + 8 + 236);
    const size_t section = whole.size() - good.Section().size();
    const size_t groupRecord = section + 4 + 20 + 4;
    const size_t sizeRecord = whole.size() - 3 * 60;
    auto cut = [&](size_t n) { return Bytes(whole.begin(), whole.begin() + static_cast<long>(n)); };
    auto changed = [&](size_t at, int32_t v) {
        Bytes b = whole;
        PutAt(b, at, v);
        return b;
    };
    auto lacking = six;
    lacking[5] = {"front", "M"}; // back has no L, front two M

    struct Case {
        const char* what;
        Bytes bytes;
        bool format; // told as a file of another format
    };
    const std::vector<Case> cases = {
        {"no sizes", spec(six, {}).File(), false},
        {"no multiple of the sizes", spec({six.begin(), six.begin() + 5}, SML()).File(), false},
        {"a group lacking a size", spec(lacking, SML()).File(), false},
        {"group record of 10 bytes", changed(groupRecord, 10), false},
        {"size record of 12 bytes", changed(sizeRecord, 12), false},
        {"cut in the header", cut(12), true},
        {"another header", [] { Bytes b = Header(true, "XF1.0"); PutI32(b, 0); return b; }(), true},
        {"cut in the thumbnails", cut(thumbnails + 100), false},
        {"cut in the piece records", cut(records + 40), false},
        {"cut in the grading section", cut(whole.size() - 30), false},
        {"piece count past the file", changed(20, 0x7FFFFFFF), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("hostile.pie", c.bytes);
        CMessageBoxCapture box;
        EXPECT_FALSE(Open(path));
        ASSERT_EQ(box.m_requests.size(), 1u);
        if (c.format)
            EXPECT_EQ(box.m_requests[0].text, LoadString(IDS_UNEXPECTED_FORMAT));
        else
            EXPECT_EQ(box.m_requests[0].text.rfind(path, 0), 0u) << box.m_requests[0].text;
        EXPECT_TRUE(theGradingSpace.pieces.empty());
        EXPECT_TRUE(theGradingSpace.groups.empty());
        EXPECT_TRUE(theGradingSpace.sizes.empty());
        EXPECT_EQ(theGradingSpace.points.GetCount(), 0);
    }
    // The whole file opens.
    EXPECT_TRUE(Open(Write("whole.pie", whole)));
    EXPECT_EQ(theGradingSpace.pieces.size(), 6u);
}

// 打开 reads regular files only: a pipe named like a piece file is refused at once instead of
// waiting for a writer, a folder as such, and the workspace stays empty.
TEST_F(GradoraTest, PipesAndFoldersNamedLikeAPieceFileAreRefusedAtOnce)
{
    Start();
    ASSERT_EQ(::mkfifo(Path("pipe.pie").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.pie"));
    const struct {
        std::string path;
        const char* cause;
    } cases[] = {
        {Path("pipe.pie"), "这不是普通文件（是管道或设备），不能打开"},
        {Path("folder.pie"), "这是一个文件夹，不是文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CMessageBoxCapture box;
        EXPECT_FALSE(Open(c.path));
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_NE(box.m_requests[0].text.find(c.path + "\n" + c.cause), std::string::npos)
            << box.m_requests[0].text;
        EXPECT_TRUE(theGradingSpace.pieces.empty());
    }
}

// One piece file at a time: while it is open New and Open are disabled (Ctrl+N would have put a
// second document on the one workspace); closing it empties the workspace.
TEST_F(GradoraTest, OneDocumentAtATimeAndClosingEmptiesTheWorkspace)
{
    Start();
    PieceFileSpec spec;
    for (const char* size : {"S", "M", "L"})
        spec.pieces.push_back(NamedPiece("front", size, "fabric1"));
    spec.groups = {GroupBytes("front", "fabric1", 0)};
    spec.sizes = SML();
    const std::string path = Write("one.pie", spec.File());
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    ASSERT_TRUE(Open(path));
    EXPECT_FALSE(Enabled(ID_FILE_NEW));
    EXPECT_FALSE(Enabled(ID_FILE_OPEN));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE)); // the view writes the workspace
    Frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(theGradingSpace.pieces.size(), 3u);
    std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "front");
    CloseDocument();
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_TRUE(theGradingSpace.pieces.empty());
    EXPECT_EQ(theGradingSpace.SizeCount(), 0);
    EXPECT_STREQ(g_szCurPieceName, "");
    // Another ending opens an empty document without a message.
    CMessageBoxCapture box;
    EXPECT_TRUE(Open(Write("notes.txt", {1, 2, 3})));
    EXPECT_TRUE(box.m_requests.empty());
    EXPECT_TRUE(theGradingSpace.pieces.empty());
}

// A grading point whose first link lies among the marks takes the point of its first link to a
// notch group, whichever link that is; one without such a link keeps the file's position.
TEST_F(GradoraTest, MarkLinkedPointTakesItsNotchGroupsPoint)
{
    Start();
    // w × 60 rectangles with a mark line and a notch group at (w, 30) in their marks, after the
    // outline's parts.
    auto piece = [](const char* size, float w) {
        auto cut = NamedPiece("front", size, "fabric1", w);
        cut->m_pMarks = new CDrawBlock;
        cut->m_pMarks->AddChild(new CDrawLine(10, 10, 20, 10));
        auto* notch = new CDrawNotches;
        notch->CDrawObj::AddPoint(w, 30);
        cut->m_pMarks->AddChild(notch);
        return cut;
    };
    PieceFileSpec spec;
    spec.pieces.push_back(piece("S", 100));
    spec.pieces.push_back(piece("M", 120));
    spec.pieces.push_back(piece("L", 140));
    const int line = spec.pieces[1]->GetEntityCount(CDrawPiece::PART_OUTLINE), notch = line + 1;
    spec.groups = {GroupBytes("front", "fabric1", 0)};
    GradePointRecord markThenNotch = LinkedPoint("front", line, 0, 1, 1);
    markThenNotch.linkCount = 2;
    markThenNotch.partIndex[1] = notch;
    markThenNotch.pointIndex[1] = 0;
    spec.points = {markThenNotch, LinkedPoint("front", notch, 0, 2, 2), LinkedPoint("front", line, 1, 777, 333)};
    spec.sizes = SML();
    ASSERT_TRUE(Open(Write("marks.pie", spec.File())));
    ASSERT_NE(theGradingSpace.pieces[1]->GetEntity(notch), nullptr);
    ASSERT_EQ(theGradingSpace.pieces[1]->GetEntity(notch)->m_dwType & DOT_NOTCHES, static_cast<uint32_t>(DOT_NOTCHES));
    const struct {
        int at;
        float x, y;
    } expected[] = {{0, 120, 30}, {1, 120, 30}, {2, 777, 333}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.at);
        EXPECT_EQ(theGradingSpace.points.GetAt(e.at)->x, e.x);
        EXPECT_EQ(theGradingSpace.points.GetAt(e.at)->y, e.y);
    }
}
