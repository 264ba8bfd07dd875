// A name with a dot typed into the pattern program's save dialog: 另存为 and the save that closing
// an unsaved pattern asks for add ".bpd" to a name that does not end in it ("coat.v2" is
// coat.v2.bpd), so the files kept beside the pattern (the piece file, the size table, the fashion
// sketch) are named from it and never take the places of another pattern's (coat.pie, coat.psn and
// coat.bmp of coat.bpd). A name ending in ".bpd", in any case, is saved as typed.
#include "PatternFolderTest.h"
#include "TypedFileName.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PictureWnd.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/DocTemplate.h"
#include "document/FrameworkResources.h"
#include "lines/DrawLine.h"
#include "process/FilePaths.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace dottedsavenametest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using typed_file_name::TypedName;

using pattern_folder_test::SampleFile;

// A small picture of distinct pixels written as a bitmap at path.
void WritePicture(const std::string& path, int shade)
{
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(shade, 60 * x, 80 * y));
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

using pattern_folder_test::CutPieces;

// The size names of a size table file.
std::vector<std::string> SizesOf(const std::string& psn)
{
    CSizeTableFile table;
    std::string error;
    if (table.Load(psn, error) != CSizeTableFile::loaded)
        return {error};
    std::vector<std::string> names;
    for (const auto& size : table.m_sizes)
        names.push_back(size.m_strName);
    return names;
}

class DottedSaveNameTest : public pattern_folder_test::CPatternFolderTest {
protected:
    // The folder holds the user's pattern jacket.bpd with its piece file, size table and sketch,
    // and beside it another pattern, coat.bpd, with its own.
    void SetUp() override
    {
        MakeFolder("dotted-save-name");
        WritePicture(Path("jacket.bmp"), 200);
        fs::copy_file(SampleFile("bodice.bpd"), Path("coat.bpd"));
        fs::copy_file(SampleFile("bodice-graded.pie"), Path("coat.pie"));
        fs::copy_file(SampleFile("bodice-graded.psn"), Path("coat.psn"));
        WritePicture(Path("coat.bmp"), 30);
        for (const char* ext : {"bpd", "pie", "psn", "bmp"})
            m_coat.push_back(shelltest::ReadBytes(Path(std::string("coat.") + ext)));
        ASSERT_NE(shelltest::ReadBytes(Path("jacket.psn")), shelltest::ReadBytes(Path("coat.psn")));
    }
    // 打开 of jacket.bpd, whose one cut piece the bar shows.
    void OpenJacket(programtest::CProgramSession& program)
    {
        CPatternFolderTest::OpenJacket(program);
        ASSERT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"前片/M/面料"});
    }
    // coat.bpd and the files beside it are as they were.
    void ExpectCoatKept() const
    {
        const char* exts[] = {"bpd", "pie", "psn", "bmp"};
        for (size_t k = 0; k < m_coat.size(); ++k)
            EXPECT_EQ(shelltest::ReadBytes(Path(std::string("coat.") + exts[k])), m_coat[k]) << exts[k];
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.insert(e.path().filename().string());
        return names;
    }

    std::vector<Bytes> m_coat;
};

} // namespace dottedsavenametest

using namespace dottedsavenametest;

// jacket.bpd 另存为 "coat.v2" (the piece file's question answered 是): the pattern is
// coat.v2.bpd with its piece file, size table and sketch as coat.v2.*, and coat.bpd's own files
// keep their bytes. Opened again, coat.v2.bpd shows its piece, sizes and sketch without a word.
TEST_F(DottedSaveNameTest, SaveAsCoatV2WritesCoatV2FilesAndLeavesCoatsOwn)
{
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        OpenJacket(program);
        CMessageBoxCapture box(IDYES);
        TypeIntoSaveDialog(program, ID_FILE_SAVE_AS, "coat.v2");
        ASSERT_EQ(box.m_requests.size(), 1u); // whether the piece file is saved
        ExpectCoatKept();
        EXPECT_EQ(program.Frame()->GetActiveView()->GetDocument()->GetPathName(), Path("coat.v2.bpd"));
        EXPECT_EQ(Files(), (std::set<std::string>{"coat.bmp", "coat.bpd", "coat.pie", "coat.psn", "coat.v2.bmp",
                                                  "coat.v2.bpd", "coat.v2.pie", "coat.v2.psn", "jacket.bmp",
                                                  "jacket.bpd", "jacket.pie", "jacket.psn"}));
        EXPECT_EQ(shelltest::ReadBytes(Path("coat.v2.psn")), shelltest::ReadBytes(Path("jacket.psn")));
    }
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMessageBoxCapture box;
    ASSERT_NE(program.App().OpenDocumentFile(Path("coat.v2.bpd")), nullptr);
    shelltest::ProcessEvents();
    EXPECT_TRUE(box.m_requests.empty()) << box.m_requests.front().text;
    EXPECT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"前片/M/面料"});
    EXPECT_EQ(SizesOf(Path("coat.v2.psn")), (std::vector<std::string>{"S", "M", "L", "XL", "XXL"}));
    CDesignView* view = program.Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->SketchPicture, nullptr);
    ASSERT_NE(view->SketchPicture->m_pPicture, nullptr);
    EXPECT_EQ(view->SketchPicture->m_pPicture->convertToFormat(QImage::Format_RGB32),
              QImage(QString::fromStdString(Path("jacket.bmp"))).convertToFormat(QImage::Format_RGB32));
    ExpectCoatKept();
}

// Names typed one after the other into 另存为: each is saved under the name with ".bpd" added
// unless it ends in ".bpd" (any case), its piece file, size table and sketch beside it; no file of
// the name as typed without the ending, and coat.bpd's files as they were.
TEST_F(DottedSaveNameTest, ATypedNameGetsBpdUnlessItEndsInIt)
{
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"mine", "mine.bpd"},
        {"mine2.bpd", "mine2.bpd"},
        {"MINE3.BPD", "MINE3.BPD"},
        {"mine.v2", "mine.v2.bpd"},
        {"外套.款1", "外套.款1.bpd"},
        {"春装 2027.外套", "春装 2027.外套.bpd"},
        // A pattern named like the files beside a pattern would be one of them, or take their place.
        {"mine.pie", "mine.pie.bpd"},
        {"mine.psn", "mine.psn.bpd"},
        // Last: coat.bpd stands, the overwrite question names it and is answered 是.
        {"coat", "coat.bpd"},
    };
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    OpenJacket(program);
    std::set<std::string> files = Files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CMessageBoxCapture box(IDYES);
        const bool stands = fs::exists(Path(c.saved));
        TypedName name(c.typed, QMessageBox::Yes);
        program.Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        EXPECT_TRUE(name.m_bPlayed);
        // The overwrite question is asked about the file written, and only where it stands.
        ASSERT_EQ(name.m_questions.size(), stands ? 1u : 0u);
        if (stands) {
            EXPECT_NE(name.m_questions[0].find(c.saved), std::string::npos) << name.m_questions[0];
        }
        EXPECT_EQ(program.Frame()->GetActiveView()->GetDocument()->GetPathName(), Path(c.saved));
        files.insert(c.saved);
        for (const char* ext : {"pie", "psn", "bmp"})
            files.insert(fs::path(ReplaceExtension(Path(c.saved), ext)).filename().string());
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(shelltest::ReadBytes(ReplaceExtension(Path(c.saved), "psn")),
                  shelltest::ReadBytes(Path("jacket.psn")));
        if (std::string(c.saved) != "coat.bpd")
            ExpectCoatKept();
    }
}

// A new pattern closed unsaved, 是 to saving it, "coat.v2" typed into the dialog that asks for its
// name: it is coat.v2.bpd with the size table in use beside it as coat.v2.psn, and coat.psn stays.
TEST_F(DottedSaveNameTest, TheCloseOfAnUnsavedPatternSavesCoatV2AsCoatV2Bpd)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    OpenJacket(program);
    program.Frame()->OnCommand(ID_FILE_NEW);
    shelltest::ProcessEvents();
    const auto& docs = program.App().GetDocTemplate()->GetDocuments();
    const size_t open = docs.size();
    auto* doc = static_cast<CDesignDoc*>(docs.back().get());
    ASSERT_EQ(program.Frame()->GetActiveView()->GetDocument(), doc);
    ASSERT_TRUE(doc->GetPathName().empty());
    doc->AddObject(new CDrawLine(0, 0, 250, 40));
    CMessageBoxCapture box(IDYES);
    TypeIntoSaveDialog(program, ID_FILE_CLOSE, "coat.v2");
    ASSERT_GE(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "该文档还未被保存，是否保存？");
    EXPECT_EQ(docs.size(), open - 1);
    ExpectCoatKept();
    EXPECT_FALSE(fs::exists(Path("coat.v2")));
    EXPECT_TRUE(fs::exists(Path("coat.v2.bpd")));
    EXPECT_EQ(shelltest::ReadBytes(Path("coat.v2.psn")), shelltest::ReadBytes(Path("jacket.psn")));
}
