// Shared by the painter tests: a view at scale 1 for painting into a recording device context,
// and a document rendered by a shown view fitted to it, saved for a person to look at, with the
// pixels of each colour counted.
#pragma once

#include "Gdi.h"
#include "ShellTestSupport.h"
#include "drawview/DrawView.h"
#include "store/PatternData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace painttest {

// The dark pixels of `from` farther than a pixel from every dark pixel of `on`: how much of one
// page the other does not print.
inline int DarkPixelsOff(const QImage& from, const QImage& on)
{
    int off = 0;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            if (qGray(from.pixel(x, y)) >= 128)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = on.valid(x + dx, y + dy) && qGray(on.pixel(x + dx, y + dy)) < 128;
            off += !near;
        }
    return off;
}

struct QtApp {
    QtApp() { shelltest::EnsureQtApp(); }
};

// A view whose model millimetres are logical units one to one, about the model origin.
class RecordingViewTest : public ::testing::Test {
protected:
    RecordingViewTest()
    {
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    QtApp m_app;
    CDrawView m_view;
};

// The document painted by a shown view of width × height fitted to all of it, as grabbed from the
// window; saved as SUITE_TEST_OUTPUT_DIR/name (a failure when it cannot be). The view lets go of
// the document before it answers.
inline QImage RenderFitted(CPatternData& data, int width, int height, const std::string& name)
{
    shelltest::EnsureQtApp();
    CDrawView view;
    view.resize(width, height);
    view.show();
    shelltest::ProcessEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(100000, 60000);
    view.SetDocumentData(&data);
    view.ZoomAll();
    shelltest::ProcessEvents();
    const QImage image = view.viewport()->grab().toImage();
    view.SetDocumentData(nullptr);
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    return image;
}

// How many pixels of the image have each of the colours.
inline std::vector<int> CountColours(const QImage& image, const std::vector<COLORREF>& colours)
{
    std::vector<QRgb> wanted;
    for (COLORREF c : colours)
        wanted.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFFu);
    std::vector<int> counts(colours.size(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
            for (size_t i = 0; i < wanted.size(); ++i)
                if (c == wanted[i])
                    ++counts[i];
        }
    return counts;
}

} // namespace painttest
