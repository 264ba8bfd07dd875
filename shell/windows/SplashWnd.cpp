#include "windows/SplashWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>

CSplashWnd* g_pSplashWnd = nullptr;
bool g_bSplashEnabled = false;

namespace {
QPointer<QWidget> g_splashOwner;
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd()
{
    if (g_pSplashWnd == this)
        g_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplash(bool enable) { g_bSplashEnabled = enable; }

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!g_bSplashEnabled || g_pSplashWnd)
        return;
    auto* splash = new CSplashWnd(parent);
    g_pSplashWnd = splash;
    if (!splash->CreateSplash(parent)) {
        delete splash;
        return;
    }
    splash->repaint();
}

QImage CSplashWnd::LoadSplashBitmap()
{
    QImage image(420, 260, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(28, 64, 112));
    g.setColorAt(1, QColor(10, 24, 48));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(120, 200, 120));
    for (int i = 0; i < 4; ++i)
        p.drawLine(60 + i * 20, 235 - i * 18, 360 - i * 20, 235 - i * 18);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(24);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 40, image.width(), 50), Qt::AlignCenter, QStringLiteral("Orvane服装CAD"));
    QFont sub = p.font();
    sub.setPointSize(13);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(0, 100, image.width(), 30), Qt::AlignCenter, QStringLiteral("打板程序 Velmora"));
    return image;
}

bool CSplashWnd::CreateSplash(QWidget* parent)
{
    m_bitmap = LoadSplashBitmap();
    if (m_bitmap.isNull())
        return false;
    g_splashOwner = parent;
    resize(m_bitmap.size());
    // Centred over the owner; an owner not yet on the screen is about to fill it.
    QRect owner = parent && parent->isVisible() ? parent->frameGeometry() : QRect();
    if (!owner.isValid())
        if (QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
            owner = s->availableGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
    show();
    m_nTimer = startTimer(kTimeoutMs);
    return true;
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = g_pSplashWnd;
    if (!splash)
        return;
    g_pSplashWnd = nullptr;
    if (splash->m_nTimer)
        splash->killTimer(splash->m_nTimer);
    splash->m_nTimer = 0;
    splash->close(); // deletes the window
    if (g_splashOwner)
        g_splashOwner->update();
}

bool CSplashWnd::FilterAppMessage(int eventType)
{
    if (!g_pSplashWnd)
        return false;
    switch (eventType) {
    case QEvent::ShortcutOverride:
        // Eaten without closing: the key press that follows closes the splash.
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        HideSplashScreen();
        return true;
    default: return false;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimer)
        HideSplashScreen();
}
