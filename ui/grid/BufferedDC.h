// CBufferedDC: an off-screen device context over a target painter and a rectangle. Drawing goes
// into an image the size of the rectangle, in the target's coordinates (the window origin is the
// rectangle's top-left); when the device context goes, the image is copied to the rectangle of
// the target at once, so a repaint shows no half-drawn state. On a printer it draws straight
// to the target.
#pragma once

#include "PainterDC.h"

#include <memory>

class QPainter;

// The painter on the off-screen image, made before and ended after the device context's use.
struct CBufferPainter {
    CBufferPainter(QImage* image, bool use);
    ~CBufferPainter();
    std::unique_ptr<QPainter> m_painter;
};

class CBufferedDC : private CImageHolder, private CBufferPainter, public CPainterDC {
public:
    CBufferedDC(QPainter* target, const CRect& rect, bool printing = false);
    ~CBufferedDC() override;

    bool IsOffscreen() const { return m_bOffscreen; }

private:
    QPainter* m_pTarget;
    CRect m_rect;
    bool m_bOffscreen;
};
