// CSplashWnd: the picture shown over the main frame for two seconds while the program starts. A
// key press or a mouse button press anywhere in the program closes it early and does nothing
// else.
#pragma once

#include <QImage>
#include <QWidget>

class CSplashWnd;

extern CSplashWnd* g_pSplashWnd;  // the splash window while it exists
extern bool g_bSplashEnabled;     // the command line allows the splash

class CSplashWnd : public QWidget {
public:
    ~CSplashWnd() override;

    static void EnableSplash(bool enable);
    // Shows the splash centred over parent, unless it is disabled or already shown.
    static void ShowSplashScreen(QWidget* parent);
    static void HideSplashScreen();
    // The application's look at every event before it is delivered: true (the event is eaten)
    // for a key press or a mouse button press while a splash exists, which closes it; true too
    // for the shortcut override that comes before the key press of a shortcut (the caller
    // accepts it, so that the shortcut does not run).
    static bool FilterAppMessage(int eventType);

    // The picture (bitmap 511, the program's own artwork).
    static QImage LoadSplashBitmap();

    static constexpr int kTimeoutMs = 2000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    bool CreateSplash(QWidget* parent);

    QImage m_bitmap;
    int m_nTimer = 0;
};
