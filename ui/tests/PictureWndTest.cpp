// The fashion sketch window: fitting the picture into its frame, loading through the file
// dialog, hiding, sizing.
#include "GridTestSupport.h"

#include "FileDialog.h"
#include "MessageBox.h"
#include "MonoBmp.h"
#include "PictureWnd.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

using namespace gridtest;

namespace {

class PictureWnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override
    {
        m_dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / "picture-wnd";
        std::filesystem::create_directories(m_dir);
    }

    // A picture file of one colour.
    std::string Picture(const char* name, int w, int h, Qt::GlobalColor color)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    QImage Paint(CPictureWnd& wnd)
    {
        QImage image(wnd.width(), wnd.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        wnd.OnPaint(painter);
        return image;
    }

    std::filesystem::path m_dir;
};

QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST_F(PictureWnd, APictureFillsTheFrameKeepingItsProportions)
{
    QWidget view;
    CPictureWnd wnd(&view);
    EXPECT_FALSE(wnd.isVisible());
    wnd.show();
    wnd.resize(114, 114);
    EXPECT_EQ(wnd.FrameRect(), (CRect{7, 7, 107, 107}));

    wnd.LoadPictureFile(Picture("wide.png", 200, 50, Qt::red));
    ASSERT_NE(wnd.m_pPicture, nullptr);
    EXPECT_EQ(wnd.m_sizeHimetric, (CSize{5292, 1323})); // at 96 dots per inch
    QImage image = Paint(wnd);
    EXPECT_EQ(At(image, 50, 10), QColor(Qt::red));
    EXPECT_EQ(At(image, 106, 20), QColor(Qt::red));      // the whole width
    EXPECT_EQ(At(image, 50, 90), QColor(128, 128, 128)); // grey below
    EXPECT_EQ(At(image, 3, 3), QColor(Qt::white));       // outside the frame: untouched

    wnd.LoadPictureFile(Picture("tall.png", 50, 200, Qt::blue));
    image = Paint(wnd);
    EXPECT_EQ(At(image, 10, 100), QColor(Qt::blue));
    EXPECT_EQ(At(image, 90, 50), QColor(128, 128, 128)); // grey on the right
}

TEST_F(PictureWnd, LoadingThroughTheFileDialog)
{
    QWidget view;
    CPictureWnd wnd(&view);
    const std::string first = Picture("first.png", 20, 20, Qt::green);
    {
        CFileDialogCapture dialog({first, std::nullopt});
        wnd.OnLButtonDblClk();
        ASSERT_NE(wnd.m_pPicture, nullptr);
        EXPECT_EQ(wnd.m_pPicture->pixelColor(0, 0), QColor(Qt::green));
        wnd.OnLButtonDblClk(); // cancelled: the picture stays
        EXPECT_NE(wnd.m_pPicture, nullptr);
        ASSERT_EQ(dialog.m_requests.size(), 2u);
        EXPECT_TRUE(dialog.m_requests[0].open);
        EXPECT_EQ(dialog.m_requests[0].flags, static_cast<unsigned>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        EXPECT_EQ(dialog.m_requests[0].filter,
                  "Image Files (*.bmp)|*.bmp|*.gif|*.gif|*.jpg|*.jpg|*.ico|*.ico|*.emf|*.emf|*.wmf|*.wmf||");
    }
    // A file that is no picture leaves the window empty, with nothing said.
    const std::string junk = (m_dir / "junk.bmp").string();
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    wnd.LoadPictureFile(junk);
    EXPECT_EQ(wnd.m_pPicture, nullptr);
    wnd.show();
    wnd.resize(60, 60);
    const QImage image = Paint(wnd);
    EXPECT_EQ(At(image, 7, 7), QColor(Qt::black)); // only the frame
    EXPECT_EQ(At(image, 20, 20), QColor(Qt::white));
}

// A picture whose size in 0.01 mm at its resolution passes what the window keeps (2,359,304 pixels
// at 2 dots per inch: 29.96 km) is refused with a message, and the picture shown before stays; one
// just within it is kept at its size and fills the frame's width.
TEST_F(PictureWnd, APictureTooLargeForItsSizeIsRefusedAndTheOneBeforeStays)
{
    const struct {
        const char* name;
        uint32_t w, h;
        bool refused;
        CSize size;
    } cases[] = {
        {"wide", 2359304, 6, true, {}},
        {"tall", 6, 2359304, true, {}},
        {"just within", 1690000, 6, false, {2146300000, 7620}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        CPictureWnd wnd(&view);
        wnd.show();
        wnd.resize(114, 114);
        const std::string before = Picture("before.png", 20, 10, Qt::green);
        const std::string big = uitest::WriteMonoBmp(m_dir / "big.bmp", c.w, c.h, 79); // 2 dots per inch
        CMessageBoxCapture boxes;
        CFileDialogCapture dialog({before, big});
        for (int i = 0; i < 2; ++i) {
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(50, 50), wnd.mapToGlobal(QPointF(50, 50)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&wnd, &click);
        }
        ASSERT_EQ(dialog.m_requests.size(), 2u);
        ASSERT_NE(wnd.m_pPicture, nullptr);
        if (c.refused) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text.rfind("图片过大", 0), 0u) << boxes.m_requests[0].text;
            EXPECT_NE(boxes.m_requests[0].text.find(big), std::string::npos) << boxes.m_requests[0].text;
            EXPECT_EQ(wnd.m_pPicture->pixelColor(0, 0), QColor(Qt::green));
            EXPECT_EQ(wnd.m_sizeHimetric, (CSize{529, 265})); // 20 × 10 pixels at 96 dots per inch
            EXPECT_EQ(At(Paint(wnd), 106, 20), QColor(Qt::green));
        } else {
            EXPECT_TRUE(boxes.m_requests.empty());
            EXPECT_EQ(wnd.m_pPicture->width(), static_cast<int>(c.w));
            EXPECT_EQ(wnd.m_sizeHimetric, c.size);
            const QImage image = Paint(wnd);
            EXPECT_EQ(At(image, 106, 7), QColor(Qt::white)); // the whole width
            EXPECT_EQ(At(image, 50, 20), QColor(128, 128, 128));
        }
    }
}

TEST_F(PictureWnd, ARightClickHidesItAndEmptiesThePrompt)
{
    QWidget view;
    CPictureWnd wnd(&view);
    std::vector<std::string> prompts;
    wnd.m_setPrompt = [&](const std::string& text) { prompts.push_back(text); };
    wnd.LoadPictureFile(Picture("kept.png", 10, 10, Qt::red));
    wnd.show();
    wnd.OnRButtonUp();
    EXPECT_FALSE(wnd.isVisible());
    EXPECT_EQ(prompts, (std::vector<std::string>{""}));
    EXPECT_NE(wnd.m_pPicture, nullptr); // hiding keeps the picture
}

TEST_F(PictureWnd, ThePressBandAlongTheEdgesSizesTheWindow)
{
    const QSize size(100, 140);
    const struct {
        QPoint point;
        Qt::Edges edges;
    } cases[] = {
        {{50, 70}, {}},
        {{4, 4}, {}}, // just past the band: a drag
        {{0, 70}, Qt::LeftEdge},
        {{99, 70}, Qt::RightEdge},
        {{96, 70}, Qt::RightEdge},
        {{50, 3}, Qt::TopEdge},
        {{50, 139}, Qt::BottomEdge},
        {{1, 138}, Qt::LeftEdge | Qt::BottomEdge},
        {{98, 0}, Qt::RightEdge | Qt::TopEdge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPictureWnd::SizingEdges(c.point, size), c.edges) << c.point.x() << "," << c.point.y();
}
