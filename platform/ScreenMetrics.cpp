#include "ScreenMetrics.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
CScreenSizeOverride* g_pScreenSize = nullptr;
QPointer<QWidget> g_capture;

// The offscreen and minimal platforms have no pointer to grab: the capture is only recorded.
bool CanGrab()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
} // namespace

CScreenSizeOverride::CScreenSizeOverride(QSize size) : m_size(size), m_pOuter(g_pScreenSize)
{
    g_pScreenSize = this;
}

CScreenSizeOverride::~CScreenSizeOverride()
{
    g_pScreenSize = m_pOuter;
}

QSize GetScreenSize()
{
    if (g_pScreenSize)
        return g_pScreenSize->m_size;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(0, 0);
}

void SetCapture(QWidget* window)
{
    if (g_capture == window)
        return;
    ReleaseCapture();
    if (!window)
        return;
    g_capture = window;
    if (window->isVisible() && CanGrab())
        window->grabMouse();
}

void ReleaseCapture()
{
    QWidget* window = g_capture;
    g_capture = nullptr;
    if (window && QWidget::mouseGrabber() == window)
        window->releaseMouse();
}

QWidget* GetCapture()
{
    return g_capture;
}
