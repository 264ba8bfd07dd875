// Shared by the grid tests: the application object, a grid that measures text with fixed
// metrics, and an owner that records the notifications it receives.
#pragma once

#include "DC.h"
#include "Deliverable.h"
#include "GridCtrl.h"
#include "WindowCodes.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gridtest {

// One QApplication for the whole test process, deleted when the tests end (its font caches go
// with it).
class QtAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};

inline void EnsureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        static bool registered = false;
        if (!registered) {
            registered = true;
            ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
        }
    }
}

inline void ProcessEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Measures with the device context's fixed metrics (character height |lfHeight|, average width
// lfWidth), so sizes do not depend on the fonts installed.
class FixedMetricsGrid : public CGridCtrl {
public:
    using CGridCtrl::Cell;
    using CGridCtrl::CGridCtrl;
    using CGridCtrl::DisposeCellValue;

protected:
    std::unique_ptr<CDC> CreateMeasureDC() const override { return std::make_unique<CDC>(); }
};

struct Notice {
    unsigned id;
    int code;
    int row;
    int col;
    friend bool operator==(const Notice&, const Notice&) = default;
};

class RecordingOwner : public CNotifyTarget {
public:
    long OnNotify(unsigned id, const NMHDR* hdr) override
    {
        const auto* n = reinterpret_cast<const GridCellNotify*>(hdr);
        m_notices.push_back({id, hdr->code, n->row, n->col});
        return 0;
    }
    std::vector<Notice> m_notices;
};

// Gathers the regions a widget is asked to paint (installed as its event filter).
struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Sets the deliverable for one test and puts the pattern program's back afterwards.
class DeliverableScope {
public:
    explicit DeliverableScope(Deliverable d) : m_old(CurrentDeliverable()) { SetCurrentDeliverable(d); }
    ~DeliverableScope() { SetCurrentDeliverable(m_old); }

private:
    Deliverable m_old;
};

// A font with fixed metrics: character height h, average width w.
inline LOGFONT FixedFont(int h, int w, const char* face = "Fixed")
{
    LOGFONT lf;
    lf.lfHeight = -h;
    lf.lfWidth = w;
    lf.lfWeight = FW_NORMAL;
    SetFaceName(lf, face);
    return lf;
}

// Shows the grid 190 × 90 in the parent without scroll bars (so the client area is the whole
// widget), with rows of 20 and columns of 50 pixels.
inline void PlaceSmallGrid(CGridCtrl& grid, QWidget& parent)
{
    parent.resize(400, 300);
    parent.show();
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ASSERT_TRUE(grid.Create({0, 0, 190, 90}, &parent, 5, WS_CHILD | WS_VISIBLE));
    for (int row = 0; row < grid.m_nRowCount; ++row)
        grid.SetHeightOfRow(row, 20);
    for (int col = 0; col < grid.m_nColCount; ++col)
        grid.SetWidthOfColumn(col, 50);
    grid.RecalcScrollBars();
}

} // namespace gridtest
