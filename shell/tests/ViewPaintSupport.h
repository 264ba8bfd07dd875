// Shared by the painting tests of the drawing view: the colours they paint in and the check for a
// colour near a model point on the painted image.
#pragma once

#include "Gdi.h"
#include "ShellTestSupport.h"
#include "drawview/DrawView.h"
#include "store/PatternData.h"

#include <QColor>
#include <QImage>

namespace viewpainttest {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The view shown at width × height and set up as its frame sets it up, over a world of
// worldWidth × worldHeight, showing data (not yet fitted to it).
inline void ShowView(CDrawView& view, CPatternData& data, int width, int height, int worldWidth, int worldHeight)
{
    view.resize(width, height);
    view.show();
    shelltest::ProcessEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(worldWidth, worldHeight);
    view.SetDocumentData(&data);
}

// Whether the image holds the colour within two pixels of the model point.
inline bool ColourNear(CDrawView& view, const QImage& image, FloatPoint model, COLORREF colour)
{
    CPoint c;
    view.ModelToClient(&model, 1, &c);
    const QColor want(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(c.x + dx, c.y + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == want)
                return true;
        }
    return false;
}

} // namespace viewpainttest
