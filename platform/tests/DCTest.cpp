#include "DC.h"
#include "PainterDC.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>

namespace {

// QPainter on a QImage needs a GUI application object for its fonts and pixmap support.
QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

} // namespace

TEST(RecordingDC, LogsCallsAndKeepsState)
{
    CRecordingDC dc;
    CPen pen(PS_DASH, 2, RGB(0, 255, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(2, 2);
    dc.LineTo(-2, -2);
    int saved = dc.SaveDC();
    dc.SetROP2(R2_NOTXORPEN);
    CPoint pts[] = {{0, 0}, {5, 5}};
    dc.Polyline(pts, 2);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    dc.SelectObject(old);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Pen(1,2,#00ff00)", "MoveTo(2,2)", "LineTo(-2,-2)", "ROP2(10)",
                                                    "Polyline(0,0 5,5)", "Pen(0,0,#000000)"}));
    EXPECT_EQ(dc.GetCurrentPosition(), (CPoint{-2, -2}));
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST(ImageDC, DrawsIntoAnImageAndNotXorUndoesItself)
{
    App();
    CImageDC dc(40, 40);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.MoveTo(0, 10);
    dc.LineTo(39, 10);
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 255, 255));

    // A rubber band drawn twice with not-XOR leaves the image as it was.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(20, 0);
    dc.LineTo(20, 39);
    EXPECT_NE(dc.GetPixel(20, 30), RGB(255, 255, 255));
    dc.MoveTo(20, 0);
    dc.LineTo(20, 39);
    EXPECT_EQ(dc.GetPixel(20, 30), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(255, 0, 0));

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/imagedc.png"));
    EXPECT_TRUE(std::filesystem::file_size(SUITE_TEST_OUTPUT_DIR "/imagedc.png") > 0);
}
