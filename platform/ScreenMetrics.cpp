#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindowStateChangeEvent>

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

// The property of a main window just taken out of maximised, until the window system gives it its
// size from before.
constexpr char kFitOnRestore[] = "suiteFitOnRestore";
// The property of a main window fitted when it first showed.
constexpr char kFittedOnShow[] = "suiteFittedOnShow";

// A main window that shows, or comes back from maximised, is fitted onto the screen once the
// window system has placed it (from the event loop): a size remembered from a larger screen, or
// the whole screen given as its size where the title bar and the borders come on top, would leave
// its bottom (the status bar) under the screen's edge.
void FitMainWindowLater(QWidget* window)
{
    QPointer<QWidget> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard] {
            if (guard && guard->isVisible())
                FitOnScreen(guard);
        },
        Qt::QueuedConnection);
}

// Watches every dialog of the application: shown, moved or resized by the program, it is kept on
// the screen. The user's own drags and resizes (the window system's, spontaneous events) are left
// alone. Every main window is fitted onto the screen as it first shows and as it leaves maximised.
class CDialogPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::WindowStateChange)
            return false;
        if (auto* main = qobject_cast<QMainWindow*>(watched); main && main->isWindow()) {
            // Shown; or back from maximised, once the window system has given it its size from
            // before (which comes after the change of state).
            if (type == QEvent::Show) {
                // Its first showing only: a window the user moved, then minimised and restored
                // or hidden and shown again, stays where the user put it.
                if (!event->spontaneous() && !main->property(kFittedOnShow).isValid()) {
                    main->setProperty(kFittedOnShow, true);
                    FitMainWindowLater(main);
                }
            } else if (type == QEvent::WindowStateChange) {
                const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                const bool restored = (change->oldState() & Qt::WindowMaximized) &&
                                      !(main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
                main->setProperty(kFitOnRestore, restored ? QVariant(true) : QVariant());
                if (restored)
                    FitMainWindowLater(main);
            } else if (type == QEvent::Resize && event->spontaneous() && main->property(kFitOnRestore).isValid()) {
                main->setProperty(kFitOnRestore, QVariant());
                FitMainWindowLater(main);
            }
            return false;
        }
        if (type == QEvent::WindowStateChange)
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

void FitOnScreen(QWidget* window)
{
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect area = ScreenAreaOf(window);
    if (area.isEmpty())
        return;
    // The borders and the title bar come on top of the window's own size.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int width = std::max(std::min(frame.width(), area.width()) - (frame.width() - inner.width()), 1);
    const int height = std::max(std::min(frame.height(), area.height()) - (frame.height() - inner.height()), 1);
    if (width < inner.width() || height < inner.height())
        window->resize(std::min(width, inner.width()), std::min(height, inner.height()));
    KeepOnScreen(window);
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
