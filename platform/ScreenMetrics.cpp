#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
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
// The property of a main window that first showed maximised, until the window system places it.
constexpr char kFitWhenPlaced[] = "suiteFitWhenPlaced";

void FitWindow(QWidget* window, bool placed);

// A main window that shows, or comes back from maximised, is fitted onto the screen once the
// window system has placed it (from the event loop): a size remembered from a larger screen, or
// the whole screen given as its size where the title bar and the borders come on top, would leave
// its bottom (the status bar) under the screen's edge. `placed`: the window system has given the
// window its place (a window shown maximised may not have its maximised size yet).
void FitMainWindowLater(QWidget* window, bool placed)
{
    QPointer<QWidget> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard, placed] {
            if (guard && guard->isVisible())
                FitWindow(guard, placed);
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
                    // Shown maximised, it is looked at again once the window system has sized it
                    // (a window system that does not maximise gives it no size of its own).
                    if (main->windowState() & Qt::WindowMaximized)
                        main->setProperty(kFitWhenPlaced, true);
                    FitMainWindowLater(main, false);
                }
            } else if (type == QEvent::WindowStateChange) {
                const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                const bool restored = (change->oldState() & Qt::WindowMaximized) &&
                                      !(main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
                main->setProperty(kFitOnRestore, restored ? QVariant(true) : QVariant());
                if (restored)
                    FitMainWindowLater(main, true);
            } else if (type == QEvent::Resize && event->spontaneous()) {
                for (const char* waiting : {kFitOnRestore, kFitWhenPlaced})
                    if (main->property(waiting).isValid()) {
                        main->setProperty(waiting, QVariant());
                        FitMainWindowLater(main, true);
                    }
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
    FitWindow(window, true);
}

namespace {

void FitWindow(QWidget* window, bool placed)
{
    if (!window || !window->isWindow() || (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect area = ScreenAreaOf(window);
    if (area.isEmpty())
        return;
    if (window->windowState() & Qt::WindowMaximized) {
        const QRect inner = window->geometry();
        // Maximised by the window system, it shows on the area (its borders may lie beyond it)
        // and is left to the window system.
        if (area.contains(inner))
            return;
        // Placed larger than the area, it is maximised in name only (a placement restored as
        // maximised that the window system did not maximise onto this screen). It is taken out of
        // maximised, as it is in fact, and covers the area, its borders and title bar included.
        if (placed && (inner.width() > area.width() || inner.height() > area.height())) {
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
            const QRect frame = window->frameGeometry();
            const QRect shown = window->geometry();
            const QMargins borders(shown.left() - frame.left(), shown.top() - frame.top(),
                                   frame.right() - shown.right(), frame.bottom() - shown.bottom());
            const QRect fitted = area.marginsRemoved(borders);
            window->resize(std::max(fitted.width(), 1), std::max(fitted.height(), 1));
            window->move(area.topLeft());
            KeepOnScreen(window);
            return;
        }
        // Else (a window system that does not maximise it and gives it no size of its own, the
        // title bar on top of a window given the whole area, or one still maximising it) it is
        // fitted as any other, still maximised: a window system that maximises it has the last
        // word.
    }
    // The borders and the title bar come on top of the window's own size.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int width = std::max(std::min(frame.width(), area.width()) - (frame.width() - inner.width()), 1);
    const int height = std::max(std::min(frame.height(), area.height()) - (frame.height() - inner.height()), 1);
    if (width < inner.width() || height < inner.height())
        window->resize(std::min(width, inner.width()), std::min(height, inner.height()));
    KeepOnScreen(window);
}

} // namespace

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
