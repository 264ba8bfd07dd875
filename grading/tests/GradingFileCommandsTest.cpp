// 保存, 另存为 and 添加裁片 through the frame's routing, with the file dialogs answered: the file
// byte for byte against one assembled from the layout, read back by the grading program, the
// grading library and the piece file reader the pattern program uses; failures that keep the old
// file and the pieces; pieces of another file taken as new groups.
#include "GradingCommandsSupport.h"
#include "TypedFileName.h"

#include "ExtendFile.h"
#include "File.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/PieceFile.h"
#include "document/FrameworkResources.h"
#include "file/GradingFileWriter.h"
#include "pieces/DrawPleat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

using namespace gradora_test;
using piece_file_test::Bytes;

namespace {

std::vector<StyleSize> ThreeSizes()
{
    return {{"S", 0x0000FF}, {"M", 0x808000, true}, {"L", 0x00FFFF}};
}

// The file the workspace should give, assembled from the layout: header with the mark, the
// pieces' thumbnails and blocks, their records, the grading section of the workspace's records.
Bytes ExpectedFile(const char* head, const std::string& baseSize)
{
    using namespace piece_file_test;
    Bytes b = Header(true, head);
    PutI32(b, static_cast<int32_t>(theGradingSpace.pieces.size()));
    for (auto& p : theGradingSpace.pieces) {
        const PackedDib dib = MakePieceThumbnail(*p);
        PutI32(b, static_cast<int32_t>(dib.size()));
        PutBytes(b, dib.data(), dib.size());
        PutBytes(b, p->m_info.bytes.data(), p->m_info.bytes.size());
    }
    for (auto& p : theGradingSpace.pieces) {
        p->SetInnerGrouping(1);
        const Bytes r = PieceRecord(*p);
        p->SetInnerGrouping(0);
        b.insert(b.end(), r.begin(), r.end());
    }
    Bytes s;
    PutI32(s, 0);
    PutText(s, baseSize, 20);
    PutI32(s, static_cast<int32_t>(theGradingSpace.groups.size()));
    for (const PieceGroupRecord& g : theGradingSpace.groups) {
        s.insert(s.end(), g.bytes.begin(), g.bytes.end());
        for (int e = 0; e < g.EntryCount(); ++e) {
            const Bytes line = PolyRecord(*g.Line(e));
            s.insert(s.end(), line.begin(), line.end());
        }
    }
    PutI32(s, theGradingSpace.points.GetCount());
    for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
        PutBytes(s, CGradePointList::GetRecord(pos), sizeof(GradePointRecord));
    PutI32(s, static_cast<int32_t>(theGradingSpace.sizes.size()));
    for (const PieceSizeRecord& z : theGradingSpace.sizes)
        s.insert(s.end(), z.bytes.begin(), z.bytes.end());
    PutAt(s, 0, static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// The workspace's records as bytes, to see that a save leaves them as they were.
Bytes Records()
{
    Bytes out;
    for (const PieceGroupRecord& g : theGradingSpace.groups)
        out.insert(out.end(), g.bytes.begin(), g.bytes.end());
    for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
        piece_file_test::PutBytes(out, CGradePointList::GetRecord(pos), sizeof(GradePointRecord));
    for (const PieceSizeRecord& z : theGradingSpace.sizes)
        out.insert(out.end(), z.bytes.begin(), z.bytes.end());
    return out;
}

std::vector<std::string> GrainTexts()
{
    std::vector<std::string> out;
    for (const auto& p : theGradingSpace.pieces)
        out.push_back(p && p->m_pGrainLine ? p->m_pGrainLine->m_strText : "-");
    return out;
}

class GradingFileCommandsTest : public GradingCommandsTest {
protected:
    void OpenTwoGroups(const std::string& name = "style.pie", std::vector<StyleSize> sizes = ThreeSizes())
    {
        GradePointRecord p = FreePoint("a", 10, 10, 0);
        OpenStyle({{"a"}, {"b", 80, 50, false}}, sizes, {p, FreePoint("b", 5, 5, 0)}, name);
        AddGradeLineEntry(1, kGradeLineHorizontal, piece_file_test::GradeLine(0, 20, 80, 20), &theGradingSpace);
    }
    // Groups a and b as above, and "half" in every size: a symmetric piece the file holds
    // unfolded and the workspace folded (its index field -1).
    void OpenWithHalfPieces()
    {
        Start();
        PieceFileSpec spec = Spec({{"a"}, {"b", 80, 50, false}, {"half", 60, 40, false}}, ThreeSizes(),
                                  {FreePoint("a", 10, 10, 0), FreePoint("b", 5, 5, 0)});
        const std::vector<StyleSize> sizes = ThreeSizes();
        for (size_t k = 0; k < sizes.size(); ++k) {
            const float w = 60.0f + 10.0f * static_cast<float>(k);
            auto outline = cut_test::PathPiece({{0, 0}, {w, 0}, {w, 40}, {0, 40}, {0, 0}});
            outline->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
            outline->m_dwFlags = 0x2;
            auto half = std::make_unique<CDrawCutPiece>(*outline, 0);
            half->m_info.SetText(CutPieceInfo::kName, "half");
            half->m_info.SetText(CutPieceInfo::kSizeName, sizes[k].name);
            half->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            half->m_info.SetColour(sizes[k].colour);
            half->m_crColor = sizes[k].colour;
            half->SetGrainLine(new CDrawGrainLine(w / 2, 5, w / 2, 35));
            ASSERT_EQ(half->SetUnfolded(1), 1);
            spec.pieces[6 + k] = std::move(half);
        }
        ASSERT_TRUE(Open(Write("style.pie", spec.File())));
        AddGradeLineEntry(1, kGradeLineHorizontal, piece_file_test::GradeLine(0, 20, 80, 20), &theGradingSpace);
        for (size_t k = 6; k < 9; ++k)
            ASSERT_EQ(theGradingSpace.pieces[k]->m_nIndex, -1);
    }
    // Each piece's record as the writer gives it.
    static std::vector<Bytes> PieceBytes()
    {
        std::vector<Bytes> out;
        for (const auto& p : theGradingSpace.pieces)
            out.push_back(p ? piece_file_test::PieceRecord(*p) : Bytes());
        return out;
    }
    // A command of the frame with the file dialog answered.
    std::vector<FileDialogRequest> Command(unsigned id, std::vector<std::optional<std::string>> replies)
    {
        CFileDialogCapture dialog(std::move(replies));
        Frame()->OnCommand(id);
        shelltest::ProcessEvents();
        return dialog.m_requests;
    }
};

} // namespace

// Closing asks about changed work only: the document's window or 退出, answered Cancel (the
// document stays, changed), No (it goes, the file as it was) or Yes (the file written as 保存
// writes it, then it goes). New and Open are not offered while a document is open.
TEST_F(GradingFileCommandsTest, ChangedWorkIsOfferedForSavingBeforeItIsClosed)
{
    enum class Close { Window, Exit };
    struct Case {
        Close how;
        bool changed;
        int reply;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {Close::Window, false, IDCANCEL, true, false}, {Close::Exit, false, IDCANCEL, true, false},
        {Close::Window, true, IDCANCEL, false, false}, {Close::Exit, true, IDCANCEL, false, false},
        {Close::Window, true, IDNO, true, false},      {Close::Exit, true, IDNO, true, false},
        {Close::Window, true, IDYES, true, true},      {Close::Exit, true, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how) * 100 + c.changed * 10 + c.reply);
        {
            OpenTwoGroups();
            CMessageBoxCapture boxes(IDYES);
            if (c.changed) {
                ClickBar(0);
                NestMenu(NestOf("a"), {30, 30}, 32932); // 删除裁片, answered Yes
                ASSERT_EQ(GroupNames(), (std::vector<std::string>{"b"}));
            }
            ASSERT_EQ(Frame()->GetActiveDocument()->IsModified(), c.changed);
            EXPECT_FALSE(Enabled(ID_FILE_NEW));
            EXPECT_FALSE(Enabled(ID_FILE_OPEN));
            const Bytes before = shelltest::ReadBytes(Path("style.pie"));
            boxes.m_requests.clear();
            boxes.m_nReply = c.reply;
            if (c.how == Close::Window)
                Frame()->GetActiveChildFrame()->close();
            else
                Frame()->OnCommand(ID_APP_EXIT);
            shelltest::ProcessEvents();
            if (c.changed) {
                ASSERT_EQ(boxes.m_requests.size(), 1u);
                EXPECT_EQ(boxes.m_requests[0].text,
                          FrameworkString(IDS_SAVE_CHANGES_TO) + Path("style.pie") + FrameworkString(IDS_SAVE_CHANGES_END));
                EXPECT_EQ(boxes.m_requests[0].type, static_cast<unsigned>(MB_YESNOCANCEL | MB_ICONQUESTION));
            } else {
                EXPECT_TRUE(boxes.m_requests.empty());
            }
            EXPECT_EQ(DocumentCount(), c.closes ? 0 : 1);
            if (c.how == Close::Exit) {
                EXPECT_EQ(Frame()->isVisible(), !c.closes);
            }
            if (!c.closes) {
                EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
            }
            const Bytes after = shelltest::ReadBytes(Path("style.pie"));
            EXPECT_EQ(after != before, c.saved);
            if (c.saved) {
                auto read = ReadExtendFile(Path("style.pie"));
                ASSERT_NE(read, nullptr);
                EXPECT_EQ(read->groups.size(), 1u);
            }
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// A changed workspace never saved (保存 would ask for a name): Yes at the close asks for the file;
// the file dialog cancelled keeps the document, a name given writes it there.
TEST_F(GradingFileCommandsTest, YesAtTheCloseAsksForANameWhereSaveWould)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        {
            OpenTwoGroups("style.ext");
            CMessageBoxCapture boxes(IDYES);
            ClickBar(0);
            NestMenu(NestOf("a"), {30, 30}, 32932);
            // The file there is no longer a graded one: 保存 would ask where to write.
            PieceFileSpec plain = Spec({{"a"}}, ThreeSizes(), {}, {}, false);
            Write("style.ext", plain.File());
            const Bytes before = shelltest::ReadBytes(Path("style.ext"));
            boxes.m_requests.clear();
            const auto asked = Command(ID_APP_EXIT, {named ? std::optional<std::string>(Path("kept.pie")) : std::nullopt});
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(shelltest::ReadBytes(Path("style.ext")), before);
            EXPECT_EQ(DocumentCount(), named ? 0 : 1);
            EXPECT_EQ(std::filesystem::exists(Path("kept.pie")), named);
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(GradingFileCommandsTest, SaveWritesTheWorkspaceAsTheLayoutSaysAndAllReadersReadItBack)
{
    OpenTwoGroups();
    const Bytes records = Records();
    {
        CMessageBoxCapture box;
        const auto asked = Command(ID_FILE_SAVE, {});
        EXPECT_TRUE(asked.empty()); // a graded file is written without asking
        EXPECT_TRUE(box.m_requests.empty());
    }
    EXPECT_EQ(Records(), records);
    const Bytes written = shelltest::ReadBytes(Path("style.pie"));
    EXPECT_EQ(written, ExpectedFile("PF1.0", "M"));

    // The length field counts from its own place to the end.
    size_t at = 24;
    for (size_t i = 0; i < theGradingSpace.pieces.size(); ++i) {
        int32_t n = 0;
        std::memcpy(&n, written.data() + at, 4);
        at += 4 + static_cast<size_t>(n) + 236;
    }
    for (auto& p : theGradingSpace.pieces) {
        p->SetInnerGrouping(1);
        at += piece_file_test::PieceRecord(*p).size();
        p->SetInnerGrouping(0);
    }
    int32_t length = 0;
    std::memcpy(&length, written.data() + at, 4);
    EXPECT_EQ(static_cast<size_t>(length), written.size() - at);

    // The grading library reads it to the same workspace.
    const std::vector<std::string> slots = Slots();
    auto library = ReadExtendFile(Path("style.pie"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->pieces.size(), slots.size());
    EXPECT_EQ(library->groups.size(), 2u);
    EXPECT_EQ(library->groups[1].EntryCount(), 1);
    EXPECT_EQ(library->points.GetCount(), 2);
    // The pattern program's piece file reader: pieces and the grading section.
    {
        CFile file(Path("style.pie"), CFile::modeRead);
        PieceFileContent content;
        ReadPieceFile(file, content);
        EXPECT_TRUE(content.graded);
        ASSERT_TRUE(content.grading.has_value());
        EXPECT_EQ(content.pieces.size(), slots.size());
        EXPECT_EQ(content.grading->baseSize, "M");
        EXPECT_EQ(content.grading->groups.size(), 2u);
    }
    // And the grading program opens it again as it was.
    CloseDocument();
    ASSERT_TRUE(Open(Path("style.pie")));
    EXPECT_EQ(Slots(), slots);
    EXPECT_EQ(Records(), records);
}

TEST_F(GradingFileCommandsTest, TheEndingGivesTheHeaderAndTheExchangeMarkIsAlwaysThere)
{
    struct Case {
        const char* name;
        const char* head; // null: refused
    };
    const Case cases[] = {{"x.PIE", "PF1.0"}, {"x.ext", "EF1.0"}, {"x.tmp", nullptr}, {"x.dat", nullptr}};
    OpenTwoGroups();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxCapture box;
        Command(ID_FILE_SAVE_AS, {Path(c.name)});
        if (!c.head) {
            ASSERT_EQ(box.m_requests.size(), 1u);
            EXPECT_EQ(box.m_requests[0].text, "非法文件名");
            EXPECT_FALSE(std::filesystem::exists(Path(c.name)));
            continue;
        }
        EXPECT_TRUE(box.m_requests.empty());
        const Bytes written = shelltest::ReadBytes(Path(c.name));
        ASSERT_GE(written.size(), 20u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 20), piece_file_test::Header(true, c.head));
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path(c.name));
    }
}

// A name typed without an ending into 另存为's dialog is a piece file: ".pie" is added, and the
// size table goes beside it.
TEST_F(GradingFileCommandsTest, ANameTypedWithoutTheEndingIsSavedAsAPieceFile)
{
    OpenTwoGroups();
    CMessageBoxCapture box;
    {
        TypedName typed("coat"); // the dialog opens in the file's folder
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        EXPECT_TRUE(typed.m_bPlayed);
    }
    EXPECT_TRUE(box.m_requests.empty()) << box.m_requests[0].text;
    EXPECT_FALSE(std::filesystem::exists(Path("coat")));
    const Bytes written = shelltest::ReadBytes(Path("coat.pie"));
    ASSERT_GE(written.size(), 20u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 20), piece_file_test::Header(true, "PF1.0"));
    EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("coat.pie"));
    EXPECT_TRUE(std::filesystem::exists(Path("coat.psn")));
    for (const std::string& text : GrainTexts())
        EXPECT_EQ(text.rfind("coat-", 0), 0u) << text;
}

TEST_F(GradingFileCommandsTest, WithoutABaseSizeTheLastSizeIsNamed)
{
    OpenTwoGroups("style.pie", {{"S", 0xFF}, {"M", 0xFF00}, {"L", 0xFF0000}});
    Command(ID_FILE_SAVE, {});
    EXPECT_EQ(shelltest::ReadBytes(Path("style.pie")), ExpectedFile("PF1.0", "L"));
    // The size table beside a new file names it too.
    CMessageBoxCapture box;
    Command(ID_FILE_SAVE_AS, {Path("coat.pie")});
    EXPECT_TRUE(box.m_requests.empty());
    CSizeTableFile table;
    std::string error;
    ASSERT_EQ(table.Load(Path("coat.psn"), error), CSizeTableFile::loaded) << error;
    EXPECT_EQ(table.m_strBaseName, "L");
    EXPECT_EQ(table.m_sizes.size(), 3u);
}

// The file gone since it was opened: its probe fails, which is told, and the save goes on.
TEST_F(GradingFileCommandsTest, AFileGoneSinceOpeningIsToldAndWrittenAgain)
{
    OpenTwoGroups();
    std::filesystem::remove(Path("style.pie"));
    {
        CMessageBoxCapture box;
        EXPECT_TRUE(Command(ID_FILE_SAVE, {}).empty());
        EXPECT_EQ(box.m_requests.size(), 1u);
    }
    EXPECT_EQ(shelltest::ReadBytes(Path("style.pie")), ExpectedFile("PF1.0", "M"));
}

TEST_F(GradingFileCommandsTest, APlainFileAsksForANameOnceAndSaveAsRelabelsTheGrain)
{
    Start();
    PieceFileSpec spec = Spec({{"a"}}, {{"M", 0xFF, true}}, {}, {}, false);
    // The size dialog answered with OK on the file's own table.
    CSizeTableFile table;
    table.m_strBaseName = "M";
    table.m_sizes = {{"M", 0xFF, {}}};
    std::string error;
    ASSERT_TRUE(table.Save(Path("plain.psn"), error)) << error;
    CDialog::SetModalHandler([](CDialog&) { return IDOK; });
    {
        CMessageBoxCapture notice; // the base size made white, told once
        ASSERT_TRUE(Open(Write("plain.pie", spec.File())));
    }
    CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    const Bytes plain = shelltest::ReadBytes(Path("plain.pie"));
    {
        const auto asked = Command(ID_FILE_SAVE, {std::nullopt}); // cancelled: nothing written
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FALSE(asked[0].open);
        EXPECT_EQ(asked[0].fileName, Path("plain.pie"));
        EXPECT_EQ(asked[0].filter, "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||");
        EXPECT_EQ(asked[0].defaultExt, "pie"); // a name typed without it gets it
        EXPECT_EQ(shelltest::ReadBytes(Path("plain.pie")), plain);
    }
    EXPECT_EQ(Command(ID_FILE_SAVE, {Path("plain.pie")}).size(), 1u);
    EXPECT_EQ(Command(ID_FILE_SAVE, {}).size(), 0u); // now it carries the mark
    EXPECT_NE(shelltest::ReadBytes(Path("plain.pie")), plain);

    struct Case {
        const char* name;
        const char* start;
    };
    for (const Case& c : {Case{"coat.pie", "coat-"}, Case{"coat.ext", "coat.ext-"}}) {
        std::filesystem::create_directories(Path("sub"));
        Command(ID_FILE_SAVE_AS, {Path("sub/") + c.name});
        for (const std::string& text : GrainTexts())
            EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("sub/") + c.name);
    }
}

TEST_F(GradingFileCommandsTest, AFailedWriteKeepsTheOldFileThePathAndThePieces)
{
    OpenWithHalfPieces();
    const Bytes before = Records();
    const std::vector<Bytes> pieces = PieceBytes();
    Command(ID_FILE_SAVE, {});
    // A save that went through leaves the pieces as they were; the file holds the half pieces
    // unfolded, twice as wide.
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(PieceBytes(), pieces);
    {
        CFile file(Path("style.pie"), CFile::modeRead);
        PieceFileContent content;
        ReadPieceFile(file, content);
        ASSERT_EQ(content.pieces.size(), 9u);
        const CDrawRect b = content.pieces[6]->GetBounds();
        EXPECT_NEAR(std::fabs(b.GetPointX(1) - b.GetPointX(0)), 120.0f, 0.5f);
    }
    const Bytes old = shelltest::ReadBytes(Path("style.pie"));
    const std::vector<std::string> texts = GrainTexts();
    const Bytes records = Records();

    struct Case {
        const char* what;
        unsigned command;
        std::string target; // what 另存为 is answered (保存 asks nothing)
        // Makes the write fail; false where this user may write all the same.
        std::function<bool()> arrange;
        std::function<void()> undo;
    };
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    void (*xfsz)(int) = SIG_DFL;
    const Case cases[] = {
        {"a folder that is not there", ID_FILE_SAVE_AS, Path("gone/coat.pie"), [] { return true; }, [] {}},
        // Beyond the size limit a write fails for every user, the superuser too.
        {"a write past the file size limit", ID_FILE_SAVE, "",
         [&] {
             xfsz = std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small = limit;
             small.rlim_cur = 512;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, xfsz);
         }},
        // A folder the system refuses to write in: not for the superuser.
        {"a read-only folder", ID_FILE_SAVE, "",
         [&] { return ::chmod(m_dir.c_str(), 0500) == 0 && ::access(m_dir.c_str(), W_OK) != 0; },
         [&] { ::chmod(m_dir.c_str(), 0700); }},
        // A file of another format there is not overwritten.
        {"a file of another format", ID_FILE_SAVE, "",
         [&] {
             Write("style.pie", Bytes(40, 'x'));
             return true;
         },
         [&] { Write("style.pie", old); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.arrange()) {
            c.undo();
            continue;
        }
        {
            const Bytes there = shelltest::ReadBytes(Path("style.pie"));
            CMessageBoxCapture box;
            Command(c.command, {c.target});
            EXPECT_EQ(shelltest::ReadBytes(Path("style.pie")), there);
            c.undo();
            EXPECT_EQ(box.m_requests.size(), 1u);
        }
        EXPECT_FALSE(std::filesystem::exists(Path("gone")));
        // No temporary file is left beside it.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"style.pie"});
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("style.pie"));
        EXPECT_EQ(GrainTexts(), texts);
        EXPECT_EQ(Records(), records);
        EXPECT_EQ(PieceBytes(), pieces);
    }
}

// An error while the pieces are being written, in the first pass or the second: every piece
// comes back as it was, the half pieces folded again.
TEST_F(GradingFileCommandsTest, AnErrorInTheWritingLeavesEveryPieceAsItWas)
{
    OpenWithHalfPieces();
    const std::vector<Bytes> pieces = PieceBytes();
    for (int failing : {0, 7}) {
        SCOPED_TRACE(failing);
        int made = 0;
        GradingFileOptions options;
        options.thumbnail = [&](CDrawCutPiece& piece) {
            if (made++ == failing)
                throw CFileException(CFileException::diskFull, "the disk is full");
            return MakePieceThumbnail(piece);
        };
        EXPECT_THROW(MakeGradingFileBytes(theGradingSpace, options), CFileException);
        EXPECT_EQ(PieceBytes(), pieces);
        for (size_t i = 6; i < 9; ++i)
            EXPECT_EQ(theGradingSpace.pieces[i]->m_nIndex, -1);
    }
}

// Pleats that do not come back to the very same piece when opened for the file and closed again
// (a knife pleat laid to its line's other side, one of unequal amounts) and pieces whose colour
// is not their size's: 保存 twice and 另存为 twice each write the same bytes, the pieces stay as
// they were (另存为 gives them the new grain labels only), and each thumbnail's information block
// carries the colour of its piece's record.
TEST_F(GradingFileCommandsTest, SavingTwiceWritesTheSameBytesAndLeavesThePiecesAsTheyWere)
{
    Start();
    const std::vector<StyleSize> sizes = ThreeSizes();
    PieceFileSpec spec =
        Spec({{"a"}, {"side", 100, 80, false}, {"unequal", 100, 80, false}}, sizes, {FreePoint("a", 10, 10, 0)});
    for (size_t k = 0; k < sizes.size(); ++k) {
        spec.pieces[k]->m_crColor = 0x123456;
        spec.pieces[k]->m_info.SetColour(0x123456);
        const float w = 100.0f + 10.0f * static_cast<float>(k);
        const struct {
            const char* name;
            float lower;
            int side;
        } pleats[] = {{"side", 20.0f, PLEAT_FOLD_SIDE}, {"unequal", 10.0f, 0}};
        for (size_t g = 0; g < 2; ++g) {
            auto outline = cut_test::PathPiece({{0, 0}, {w, 0}, {w, 80}, {0, 80}, {0, 0}});
            auto* fold = new CDrawLine(w / 3, 90, w / 3, -10);
            outline->AddInnerEntity(fold, PER_INNER);
            outline->MarkMembers();
            // Made open, as a file holds it.
            ASSERT_NE(outline->MakePleats(fold, 20.0f, pleats[g].lower,
                                          PLEAT_KNIFE | pleats[g].side | (1 << PLEAT_COUNT_SHIFT), nullptr, false),
                      nullptr);
            auto cut = std::make_unique<CDrawCutPiece>(*outline, 0);
            cut->m_info.SetText(CutPieceInfo::kName, pleats[g].name);
            cut->m_info.SetText(CutPieceInfo::kSizeName, sizes[k].name);
            cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            cut->m_info.SetColour(sizes[k].colour);
            cut->m_crColor = sizes[k].colour;
            cut->SetGrainLine(new CDrawGrainLine(2 * w / 3, 10, 2 * w / 3, 70));
            spec.pieces[(g + 1) * sizes.size() + k] = std::move(cut);
        }
    }
    ASSERT_TRUE(Open(Write("style.pie", spec.File())));
    const Bytes records = Records();

    // The slots whose pieces differ between two lists of records.
    auto changed = [](const std::vector<Bytes>& a, const std::vector<Bytes>& b) {
        std::vector<size_t> out;
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
            if (i >= a.size() || i >= b.size() || a[i] != b[i])
                out.push_back(i);
        return out;
    };
    // The colours in the thumbnails' information blocks and in the records.
    auto colours = [](const Bytes& file) {
        std::vector<std::pair<COLORREF, COLORREF>> out;
        CMemFile mem(file.data(), file.size());
        PieceFileContent content;
        ReadPieceFile(mem, content);
        size_t at = 24;
        for (const auto& p : content.pieces) {
            int32_t length = 0;
            CutPieceInfo info;
            if (at + 4 > file.size())
                break;
            std::memcpy(&length, file.data() + at, 4);
            if (length < 0 || at + 4 + static_cast<size_t>(length) + info.bytes.size() > file.size())
                break;
            std::memcpy(info.bytes.data(), file.data() + at + 4 + static_cast<size_t>(length), info.bytes.size());
            out.emplace_back(info.GetColour(), p->m_crColor);
            at += 4 + static_cast<size_t>(length) + info.bytes.size();
        }
        return out;
    };
    struct Case {
        unsigned command;
        const char* name;
    };
    for (const Case& c : {Case{ID_FILE_SAVE, "style.pie"}, Case{ID_FILE_SAVE_AS, "coat.pie"}}) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> files;
        std::vector<std::vector<Bytes>> pieces;
        for (int round = 0; round < 2; ++round) {
            const std::vector<Bytes> before = PieceBytes();
            CMessageBoxCapture box;
            Command(c.command, {Path(c.name)});
            EXPECT_TRUE(box.m_requests.empty());
            files.push_back(shelltest::ReadBytes(Path(c.name)));
            pieces.push_back(PieceBytes());
            if (c.command == ID_FILE_SAVE) {
                EXPECT_EQ(changed(before, pieces.back()), std::vector<size_t>{}) << round;
            }
        }
        EXPECT_TRUE(files[0] == files[1]);
        EXPECT_EQ(changed(pieces[0], pieces[1]), std::vector<size_t>{});
        EXPECT_EQ(Records(), records);
        const auto written = colours(files[0]);
        EXPECT_EQ(written.size(), theGradingSpace.pieces.size());
        for (const auto& [info, record] : written)
            EXPECT_EQ(info, record);
        for (size_t k = 0; k < sizes.size(); ++k)
            EXPECT_EQ(theGradingSpace.pieces[k]->m_crColor, 0x123456u);
    }
}

namespace {

// Answers the open dialog with path and the marks.
struct MarkedReply {
    explicit MarkedReply(std::string path, std::vector<int> marks = {})
    {
        m_previous = SetFileDialogHandler([path, marks](const FileDialogRequest& r) -> std::optional<std::string> {
            if (r.pieceMarks)
                *r.pieceMarks = marks;
            return path;
        });
    }
    ~MarkedReply() { SetFileDialogHandler(m_previous); }
    FileDialogHandler m_previous;
};

} // namespace

TEST_F(GradingFileCommandsTest, AddPiecesFillsEverySizeAndChangesNothingWhenThereIsNothingToAdd)
{
    const std::vector<StyleSize> sizes = {{"S1", 0xFF}, {"S2", 0xFF00, true}, {"S3", 0xFF0000}, {"S4", 0xFFFF}};
    // The group present has its points numbered out of order: adding numbers them again.
    GradePointRecord p0 = FreePoint("a", 1, 1, 5, 1, 0), p1 = FreePoint("a", 2, 2, 7, 0, 1);
    OpenStyle({{"a"}}, sizes, {p0, p1});
    ClickBar(0);
    AddGradeLineEntry(0, kGradeLineVertical, piece_file_test::GradeLine(10, 0, 10, 40), &theGradingSpace);
    // The file: x in S1 and S3; y in S2 without a grain line; a (present) and z (a size not in
    // the table) are left out.
    PieceFileSpec add;
    add.graded = false;
    auto piece = [&](const std::string& name, const std::string& size, float w, bool grain = true) {
        auto p = piece_file_test::NamedPiece(name, size, "fabric", w, 40);
        if (grain)
            p->SetGrainLine(new CDrawGrainLine(w / 2, 5, w / 2, 35));
        add.pieces.push_back(std::move(p));
    };
    piece("x", "S1", 50);
    piece("x", "S3", 70);
    piece("y", "S2", 30, false);
    piece("a", "S1", 99);
    piece("z", "S9", 20);
    const std::string file = Write("more.pie", add.File());
    const std::vector<std::string> before = Slots();
    {
        CMessageBoxCapture box;
        MarkedReply reply(file);
        Frame()->OnCommand(ID_PIECES_ADD);
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "裁片没有纱向！！！");
    }
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
    EXPECT_EQ(Slots(), (std::vector<std::string>{"a/S1", "a/S2", "a/S3", "a/S4", "x/S1", "x/S2", "x/S3", "x/S4", "y/S1",
                                                  "y/S2", "y/S3", "y/S4"}));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"a", "x", "y"}));
    // The group there keeps its grading line.
    EXPECT_EQ(theGradingSpace.groups[0].EntryCount(), 1);
    // S2 a copy of S1, S4 of S3; y's S1 of its S2; each with its size's colour and name.
    const float widths[] = {50, 50, 70, 70, 30, 30, 30, 30};
    for (size_t i = 4; i < 12; ++i) {
        const CDrawCutPiece* p = theGradingSpace.pieces[i].get();
        const CDrawRect b = p->GetBounds();
        EXPECT_NEAR(std::fabs(b.GetPointX(1) - b.GetPointX(0)), widths[i - 4], 0.5f) << i;
        EXPECT_EQ(p->m_info.GetColour(), sizes[i % 4].colour);
        EXPECT_EQ(p->m_info.GetText(CutPieceInfo::kSizeName), sizes[i % 4].name);
        if (i < 8) {
            EXPECT_EQ(p->m_pGrainLine->m_strText, "style-x*" + std::to_string(p->m_info.GetInt(CutPieceInfo::kPieceCount)) +
                                                      "\n" + sizes[i % 4].name + "-fabric");
        }
    }
    // The group there was renumbered, key points first; the new groups got their points.
    EXPECT_EQ(Record(0)->ordinal, 1);
    EXPECT_EQ(Record(1)->ordinal, 0);
    EXPECT_TRUE(theGradingSpace.points.HasPiece("x", "fabric"));
    EXPECT_TRUE(theGradingSpace.points.HasPiece("y", "fabric"));
    EXPECT_NE(before, Slots());

    // Nothing to add, an exchange file, a damaged file, a marked piece already present: nothing
    // changes; only the damaged file is told.
    PieceFileSpec exchange = Spec({{"q"}}, sizes);
    exchange.tag = "EF1.0";
    Bytes cut = add.File();
    cut.resize(cut.size() - 30);
    PieceFileSpec fresh;
    fresh.graded = false;
    fresh.pieces.push_back(piece_file_test::NamedPiece("w", "S1", "fabric", 40, 40));
    struct Case {
        const char* what;
        std::string path;
        std::vector<int> marks;
        size_t told;
    };
    const Case cases[] = {
        {"all present", file, {}, 0},
        {"an exchange file", Write("q.ext", exchange.File()), {}, 0},
        {"a cut file", Write("cut.pie", cut), {}, 1},
        {"a marked piece present, the other not marked", Write("w.pie", [&] {
             PieceFileSpec s;
             s.graded = false;
             s.pieces.push_back(piece_file_test::NamedPiece("x", "S1", "fabric", 40, 40));
             s.pieces.push_back(piece_file_test::NamedPiece("w", "S1", "fabric", 40, 40));
             return s.File();
         }()),
         {0}, 0},
    };
    const std::vector<std::string> now = Slots();
    Command(ID_FILE_SAVE, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxCapture box;
        MarkedReply reply(c.path, c.marks);
        Frame()->OnCommand(ID_PIECES_ADD);
        EXPECT_EQ(box.m_requests.size(), c.told);
        EXPECT_EQ(Slots(), now);
        EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    }
}
