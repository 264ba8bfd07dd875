// The size of the screen in pixels, as windows that place or size themselves by it ask for it,
// and the mouse capture: the window that receives every mouse message until it releases it.
// Tests set the screen size with CScreenSizeOverride (the offscreen platform's screen is not a
// person's) and ask GetCapture which window holds the mouse.
#pragma once

#include <QSize>

class QWidget;

// The primary screen's size; (0, 0) without a screen. A CScreenSizeOverride answers in its place.
QSize GetScreenSize();

// While one lives, GetScreenSize answers its size. They nest; the newest one answers.
class CScreenSizeOverride {
public:
    explicit CScreenSizeOverride(QSize size);
    ~CScreenSizeOverride();
    CScreenSizeOverride(const CScreenSizeOverride&) = delete;
    CScreenSizeOverride& operator=(const CScreenSizeOverride&) = delete;

private:
    friend QSize GetScreenSize();
    QSize m_size;
    CScreenSizeOverride* m_pOuter;
};

// The window takes every mouse message (a visible window grabs the pointer), in place of the
// window that held it; null releases as ReleaseCapture does.
void SetCapture(QWidget* window);
// The capturing window lets the mouse go.
void ReleaseCapture();
// The window that holds the mouse; null when none.
QWidget* GetCapture();
