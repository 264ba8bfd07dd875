#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
CScreenSizeOverride* g_pScreenSize = nullptr;
QPointer<QWidget> g_capture;

// The offscreen and minimal platforms have no pointer to grab: the capture is only recorded.
bool CanGrab()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Watches every dialog of the application: shown, moved or resized by the program, it is kept on
// the screen. The user's own drags and resizes (the window system's, spontaneous events) are left
// alone.
class CDialogPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        if (type != QEvent::Show && event->spontaneous())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isVisible() || m_bPlacing)
            return false;
        m_bPlacing = true;
        KeepOnScreen(dialog);
        m_bPlacing = false;
        return false;
    }

private:
    bool m_bPlacing = false;
};

void InstallDialogPlacement()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new CDialogPlacement(app));
}
} // namespace

// Each application (tests make more than one in turn) gets its own watch.
Q_COREAPP_STARTUP_FUNCTION(InstallDialogPlacement)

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

QRect ScreenAreaOf(const QWidget* window)
{
    if (g_pScreenSize)
        return QRect(QPoint(0, 0), g_pScreenSize->m_size);
    QScreen* screen = nullptr;
    if (window) {
        screen = QGuiApplication::screenAt(window->frameGeometry().center());
        if (!screen)
            screen = window->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = ScreenAreaOf(window);
    if (area.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    // Back from the right and the bottom first, then from the left and the top, so that a window
    // larger than the area shows its title bar and its top left.
    int x = std::min(frame.x(), area.x() + area.width() - frame.width());
    int y = std::min(frame.y(), area.y() + area.height() - frame.height());
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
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
