// The size of the screen in pixels, as windows that place or size themselves by it ask for it,
// and the mouse capture: the window that receives every mouse message until it releases it.
// Tests set the screen size with CScreenSizeOverride (the offscreen platform's screen is not a
// person's) and ask GetCapture which window holds the mouse.
//
// Every dialog of the programs stays wholly on the screen: when it shows, when the program moves
// it (to a place of its choosing or one it remembered) and when the program makes it larger, it is
// moved back onto the screen as far as it fits. A dialog the user drags is left where it is put.
// Every main window (QMainWindow) opens wholly on the screen as well: as it first shows and as it leaves
// maximised it is made no larger than the screen, borders and title bar included, and moved onto
// it (FitOnScreen, from the event loop once the window system has placed it). One shown maximised
// that the window system does not size is fitted so, still maximised; one it sizes larger than
// the screen (maximised onto another) is taken out of maximised and covers the screen.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The primary screen's size; (0, 0) without a screen. A CScreenSizeOverride answers in its place.
QSize GetScreenSize();

// The part of the screen a window may cover: the screen under its centre (else its own screen,
// else the primary one) without the desktop's panels; with a CScreenSizeOverride, that size from
// (0, 0).
QRect ScreenAreaOf(const QWidget* window);

// While one lives, GetScreenSize answers its size. They nest; the newest one answers.
class CScreenSizeOverride {
public:
    explicit CScreenSizeOverride(QSize size);
    ~CScreenSizeOverride();
    CScreenSizeOverride(const CScreenSizeOverride&) = delete;
    CScreenSizeOverride& operator=(const CScreenSizeOverride&) = delete;

private:
    friend QSize GetScreenSize();
    friend QRect ScreenAreaOf(const QWidget* window);
    QSize m_size;
    CScreenSizeOverride* m_pOuter;
};

// Moves a top-level window so that its frame lies on ScreenAreaOf it; one larger than the area
// keeps its top left corner on it.
void KeepOnScreen(QWidget* window);

// A top-level window that is not full screen or minimised is made no larger than ScreenAreaOf it
// (its frame: borders and title bar included, never below its minimum size) and then moved onto it
// (KeepOnScreen). A maximised one that shows within the area (the window system maximised it) is
// left as it is; one larger than the area is taken out of maximised and made to cover the area,
// borders and title bar included.
void FitOnScreen(QWidget* window);

// The window takes every mouse message (a visible window grabs the pointer), in place of the
// window that held it; null releases as ReleaseCapture does.
void SetCapture(QWidget* window);
// The capturing window lets the mouse go.
void ReleaseCapture();
// The window that holds the mouse; null when none.
QWidget* GetCapture();
