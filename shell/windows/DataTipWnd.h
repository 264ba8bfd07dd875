// CDataTipWnd: a tool-tip-like popup that a window owns to show a few lines of text beside the
// cursor when it rests over something. The owner asks with ShowTip; after the shared popup delay
// (half a second unless a window sets another) without a move the tip pops up; a key press, a
// button press or a move away from the point hides it.
//
// All tips share one popup delay, one font, one background and one keyboard watch (an
// application event filter, installed with the first tip and removed with the last).
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class QTimer;

class CDataTipWnd : public QWidget {
public:
    static constexpr int kDelayMs = 500;
    static constexpr int kMaxTextBytes = 2000; // with the terminating zero
    static constexpr int kMaxLines = 200;
    static const QPoint kOffset;              // (10, 5)

    CDataTipWnd();
    ~CDataTipWnd() override;

    // Creates the tip window for the owner (hidden, 10 x 10 at first).
    virtual bool Create(QWidget* owner);
    // Asks for a tip at (x, y) in the owner's client coordinates with the text (lines separated
    // by line feeds).
    void ShowTip(int x, int y, const std::string& text);
    void Hide();
    // Shows the requested tip now.
    void PopUp();

    // The shared font: "仿宋体", 12 pixels high, normal weight.
    static const QFont& SharedFont();
    // The popup delay of every tip in milliseconds (kDelayMs until set); a request made after a
    // change waits the new delay. A negative delay counts as 0.
    static void SetPopupDelay(int milliseconds);
    static int PopupDelay();
    static CDataTipWnd* CurrentTip();
    static int InstanceCount();
    static bool KeyboardHookInstalled();

    QWidget* m_pOwner = nullptr;
    QPoint m_ptOffset;
    QRect m_rcHover;
    QPoint m_ptLast{-1, -1}; // screen point of the last accepted request
    bool m_bCreated = false;
    bool m_bOn = false;
    std::vector<std::string> m_lines;
    QTimer* m_pTimer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnTimer();
    static void InitShared();
};
