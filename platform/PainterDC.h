// A CDC that draws with QPainter on any paint device (a widget's backing image, a QImage, a
// printer). Raster operations such as not-XOR need a raster device: use a QImage.
#pragma once

#include "DC.h"

#include <memory>
#include <string>

class QPainter;
class QPaintDevice;
class QImage;

class CPainterDC : public CDC {
public:
    // Draws on device through a painter of its own, begun here and ended in the destructor.
    explicit CPainterDC(QPaintDevice* device);
    // Draws through a painter that the caller has begun and keeps.
    explicit CPainterDC(QPainter* painter);
    ~CPainterDC() override;

    QPainter* GetPainter() const { return m_pPainter; }

    int SetROP2(int rop) override;
    bool RestoreDC(int saved) override;

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const CPoint* points, int count) override;
    void DrawPolygon(const CPoint* points, int count) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void DrawEllipse(int x1, int y1, int x2, int y2) override;
    void DrawPixel(int x, int y, COLORREF color) override;

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyRop();

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_pPainter;
};

// Holds the image of a CImageDC, so that the image is made before and freed after the painter.
struct CImageHolder {
    explicit CImageHolder(int width, int height);
    ~CImageHolder();
    std::unique_ptr<QImage> m_image;
};

// An offscreen image with a CDC on it: white at first; SavePng writes it out so a person can
// look at what was drawn.
class CImageDC : private CImageHolder, public CPainterDC {
public:
    CImageDC(int width, int height);
    ~CImageDC() override;
    bool SavePng(const std::string& path);
    COLORREF GetPixel(int x, int y) const;
    const QImage& GetImage() const { return *m_image; }
};
