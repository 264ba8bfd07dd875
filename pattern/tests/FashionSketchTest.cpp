// The fashion sketch (时装效果图) of the pattern view: the picture file's path beside the pattern
// file (a dotted folder keeps its name), the sketch command showing and hiding the window with
// its check mark and prompt, the picture written as a bitmap and read back, nothing written
// without a picture, a picture that cannot be written told to the user, and the program's
// document writing it on save and close and reading it on open, with the menu's 时装效果图 and a
// 从数字化仪输入... that stays disabled; a picture beside the pattern too large for its size is told
// on opening and left as it is.
#include "Dialog.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "MonoBmp.h"
#include "PictureWnd.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/PatternApp.h"
#include "document/CmdUI.h"

#include <QAction>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace fashionsketchtest {

namespace fs = std::filesystem;

// A small picture of distinct pixels, saved as PNG at path.
QImage MakeSketch(const std::string& path)
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200 - 30 * x));
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return image;
}

// The picture file read back as 32-bit pixels (a null image when it cannot be read).
QImage ReadPicture(const std::string& path)
{
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

class FashionSketchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_dir = shelltest::MakeTempDir("fashion-sketch");
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        m_h.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        shelltest::ResetProgramState();
    }
    CTestView& View() { return m_h->View(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::unique_ptr<CToolHarness> m_h;
    std::string m_dir;
};

// The file name's extension becomes "bmp"; a dot in a folder name is left alone; a document never
// saved has no picture file.
TEST_F(FashionSketchTest, ThePictureLiesBesideThePatternFileUnderItsName)
{
    const std::string longFolder(300, 'x');
    const struct {
        std::string document, picture;
    } cases[] = {
        {"/patterns/jacket.bpd", "/patterns/jacket.bmp"},
        {"/patterns/v1.2/jacket.bpd", "/patterns/v1.2/jacket.bmp"},
        {"/patterns/v1.2/jacket.v3.bpd", "/patterns/v1.2/jacket.v3.bmp"},
        {"/patterns/v1.2/jacket", "/patterns/v1.2/jacket.bmp"},
        {"/" + longFolder + "/jacket.bpd", "/" + longFolder + "/jacket.bmp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDesignView::SketchPicturePath(c.document), c.picture) << c.document;
}

// The command shows the window (made on first use) and hides it again; its check mark follows,
// and the command bar shows the prompt.
TEST_F(FashionSketchTest, TheCommandShowsAndHidesTheWindowWithItsCheckMark)
{
    auto check = [&] {
        CCmdUI ui(ID_VIEW_SKETCH);
        EXPECT_TRUE(View().OnCmdMsg(ID_VIEW_SKETCH, &ui));
        return ui.m_nCheck;
    };
    EXPECT_EQ(check(), 0);
    View().OnCmdMsg(ID_VIEW_SKETCH, nullptr);
    ASSERT_NE(View().SketchPicture, nullptr);
    CPictureWnd* window = View().SketchPicture;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(m_h->PromptText(), "时装效果图；请左键双击调入款式图，或右键关闭");
    View().OnCmdMsg(ID_VIEW_SKETCH, nullptr);
    EXPECT_EQ(View().SketchPicture, window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(check(), 0);
    // A right click in the window hides it and empties the prompt.
    View().OnCmdMsg(ID_VIEW_SKETCH, nullptr);
    window->OnRButtonUp();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_h->PromptText(), "");
}

// The picture goes beside jacket.bpd under a dotted folder as a bitmap file (not into v1.bmp),
// and a new window of the document opened from there shows the same pixels.
TEST_F(FashionSketchTest, ThePictureIsWrittenAsABitmapBesideThePatternAndReadBack)
{
    fs::create_directories(Path("v1.2"));
    const QImage sketch = MakeSketch(Path("sketch.png"));
    const std::string document = Path("v1.2/jacket.bpd");
    View().OnFashionSketch();
    View().SketchPicture->LoadPictureFile(Path("sketch.png"));
    ASSERT_NE(View().SketchPicture->m_pPicture, nullptr);
    // Hidden, the window keeps its picture for saving.
    View().OnFashionSketch();

    EXPECT_TRUE(View().SaveSketchPicture(document));
    const std::vector<uint8_t> bytes = shelltest::ReadBytes(Path("v1.2/jacket.bmp"));
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(ReadPicture(Path("v1.2/jacket.bmp")), sketch.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(fs::exists(Path("v1.bmp")));
    EXPECT_FALSE(fs::exists(Path("v1.2/jacket.bpd")));

    CToolHarness other;
    other.View().LoadSketchPicture(document);
    CPictureWnd* window = other.View().SketchPicture;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(window->m_pPicture, nullptr);
    EXPECT_EQ(window->m_pPicture->convertToFormat(QImage::Format_RGB32), sketch.convertToFormat(QImage::Format_RGB32));
    // Opening again replaces the window; without a picture file it holds none.
    other.View().LoadSketchPicture(Path("v1.2/coat.bpd"));
    ASSERT_NE(other.View().SketchPicture, nullptr);
    EXPECT_EQ(other.View().SketchPicture->m_pPicture, nullptr);
    other.View().LoadSketchPicture("");
    EXPECT_EQ(other.View().SketchPicture->m_pPicture, nullptr);
}

// Without a picture nothing is written and an older picture file stays; a picture that cannot be
// written is told to the user.
TEST_F(FashionSketchTest, NothingIsWrittenWithoutAPictureAndAFailedWriteIsTold)
{
    const std::vector<uint8_t> older{'B', 'M', 1, 2, 3};
    shelltest::WriteBytes(Path("coat.bmp"), older);
    CMessageBoxCapture boxes;
    EXPECT_TRUE(View().SaveSketchPicture(Path("coat.bpd"))); // no window
    View().OnFashionSketch();
    EXPECT_TRUE(View().SaveSketchPicture(Path("coat.bpd"))); // a window without a picture
    EXPECT_EQ(shelltest::ReadBytes(Path("coat.bmp")), older);
    EXPECT_TRUE(boxes.m_requests.empty());

    MakeSketch(Path("sketch.png"));
    View().SketchPicture->LoadPictureFile(Path("sketch.png"));
    EXPECT_FALSE(View().SaveSketchPicture(Path("missing/coat.bpd")));
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(Path("missing/coat.bmp")), std::string::npos) << boxes.m_requests[0].text;
    EXPECT_FALSE(fs::exists(Path("missing")));

    // A pattern file that itself ends in .bmp keeps its bytes: the picture is not written over it.
    const std::vector<uint8_t> pattern{'p', 'a', 't'};
    shelltest::WriteBytes(Path("odd.bmp"), pattern);
    EXPECT_FALSE(View().SaveSketchPicture(Path("odd.bmp")));
    EXPECT_EQ(shelltest::ReadBytes(Path("odd.bmp")), pattern);
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_NE(boxes.m_requests[1].text.find(Path("odd.bmp")), std::string::npos) << boxes.m_requests[1].text;
}

// In the program: 时装效果图 runs from its menu; saving writes jacket.bmp beside jacket.bpd under a
// dotted folder, closing writes it again, opening shows it in the new window's picture window;
// 从数字化仪输入... shows enabled.
TEST_F(FashionSketchTest, TheProgramKeepsTheSketchBesideItsPatternFile)
{
    m_h.reset();
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto previous = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    fs::create_directories(Path("v1.2"));
    const QImage sketch = MakeSketch(Path("sketch.png")).convertToFormat(QImage::Format_RGB32);
    const std::string document = Path("v1.2/jacket.bpd");
    {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        CDesignView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);

        QAction* digitizer = LiveMenuItem(frame, {"文件(&F)", "从数字化仪输入..."});
        QAction* sketchItem = LiveMenuItem(frame, {"视区(&V)", "时装效果图"});
        ASSERT_NE(digitizer, nullptr);
        ASSERT_NE(sketchItem, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(digitizer->isEnabled());
        EXPECT_TRUE(sketchItem->isEnabled());
        EXPECT_FALSE(sketchItem->isChecked());
        sketchItem->activate(QAction::Trigger);
        shelltest::ProcessEvents();
        ASSERT_NE(view->SketchPicture, nullptr);
        EXPECT_TRUE(view->SketchPicture->isVisible());
        frame->UpdateCommandUI();
        EXPECT_TRUE(sketchItem->isChecked());
        view->SketchPicture->LoadPictureFile(Path("sketch.png"));

        {
            CFileDialogCapture dialog({document});
            frame->OnCommand(ID_FILE_SAVE_AS);
        }
        ASSERT_TRUE(fs::exists(document));
        EXPECT_EQ(ReadPicture(Path("v1.2/jacket.bmp")), sketch);
        EXPECT_FALSE(fs::exists(Path("v1.bmp")));

        // Closing writes it again.
        fs::remove(Path("v1.2/jacket.bmp"));
        frame->OnCommand(ID_FILE_CLOSE);
        shelltest::ProcessEvents();
        EXPECT_EQ(ReadPicture(Path("v1.2/jacket.bmp")), sketch);

        // Opening reads it into the new window's (hidden) picture window.
        ASSERT_NE(app->OpenDocumentFile(document), nullptr);
        shelltest::ProcessEvents();
        CDesignView* opened = frame->GetActiveView();
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->SketchPicture, nullptr);
        EXPECT_FALSE(opened->SketchPicture->isVisible());
        ASSERT_NE(opened->SketchPicture->m_pPicture, nullptr);
        EXPECT_EQ(opened->SketchPicture->m_pPicture->convertToFormat(QImage::Format_RGB32), sketch);
        frame->OnCommand(ID_FILE_CLOSE);
        shelltest::ProcessEvents();
    }
    shelltest::ProcessEvents();
    CDialog::SetModalHandler(std::move(previous));
}

// A picture beside the pattern whose size at its resolution passes what the sketch window keeps
// (2,359,304 pixels at 2 dots per inch) is told when the pattern opens; the pattern opens, and
// saving and closing leave the picture file as it was.
TEST_F(FashionSketchTest, APictureTooLargeBesideThePatternIsToldAndLeftAsItIs)
{
    m_h.reset();
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto previous = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    const std::string document = Path("jacket.bpd");
    {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        {
            CFileDialogCapture dialog({document});
            frame->OnCommand(ID_FILE_SAVE_AS);
        }
        frame->OnCommand(ID_FILE_CLOSE);
        shelltest::ProcessEvents();
        const std::string picture = uitest::WriteMonoBmp(Path("jacket.bmp"), 2359304, 6, 79);
        const auto pictureSize = fs::file_size(picture);

        CMessageBoxCapture boxes;
        ASSERT_NE(app->OpenDocumentFile(document), nullptr);
        shelltest::ProcessEvents();
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text.rfind("图片过大", 0), 0u) << boxes.m_requests[0].text;
        EXPECT_NE(boxes.m_requests[0].text.find(picture), std::string::npos) << boxes.m_requests[0].text;
        CDesignView* opened = frame->GetActiveView();
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->SketchPicture, nullptr);
        EXPECT_EQ(opened->SketchPicture->m_pPicture, nullptr);
        frame->OnCommand(ID_FILE_SAVE);
        frame->OnCommand(ID_FILE_CLOSE);
        shelltest::ProcessEvents();
        EXPECT_EQ(fs::file_size(picture), pictureSize);
        EXPECT_EQ(ReadPicture(picture).size(), QSize(2359304, 6));
    }
    shelltest::ProcessEvents();
    CDialog::SetModalHandler(std::move(previous));
}

} // namespace fashionsketchtest
