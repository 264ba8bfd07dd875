// CGridTipWnd: the small window that shows the whole text of a clipped cell over the cell while
// the pointer stays on it. It holds the mouse while shown: a move out of the hover area, a key or
// a button press hides it and goes on to the window under the pointer.
#pragma once

#include "DC.h"
#include "Font.h"

#include <QPointer>
#include <QWidget>

#include <string>

class CGridTipWnd : public QWidget {
public:
    CGridTipWnd();

    // Makes the tip a topmost bordered popup for the parent window (its client coordinates are
    // the tip's), hidden.
    bool CreateTip(QWidget* parent);
    // Shows the tip over textRect (the parent's client coordinates, inclusive) when the text does
    // not fit in it; the tip stays while the pointer is in hoverArea (textRect when null). The
    // font is the parent's when null.
    void ShowTip(CRect textRect, const std::string& text, int xOffset, const CRect* hoverArea, const LOGFONT* font);
    void Hide();
    std::string ShownText() const { return m_sText; }
    CRect HoverArea() const { return m_rcHover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hides the tip and hands the mouse event to the window under the pointer (the parent when it
    // is over the tip).
    void PassOn(QMouseEvent* event);

    QPointer<QWidget> m_pParent;
    CRect m_rcHover;
    std::string m_sText;
    LOGFONT m_lf;
};
