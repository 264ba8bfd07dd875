// CPictureWnd: the small borderless window beside the pattern view that shows the pattern's
// fashion sketch (时装效果图). A double click loads a picture file, dragging moves the window and
// dragging its edges sizes it, a right click hides it. The picture is fitted into the window's
// frame, keeping its proportions, with grey beside or below it.
#pragma once

#include "Gdi.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QImage;

class CPictureWnd : public QWidget {
public:
    // A hidden window owned by the parent (the pattern view), with no picture.
    explicit CPictureWnd(QWidget* parent);
    ~CPictureWnd() override;

    // Loads the picture file (bmp, gif, jpg, png, ico) and repaints; a file that cannot be
    // loaded, or that is no regular file (a pipe or a device, which is not waited on), leaves the
    // window without a picture, and nothing is reported. A picture whose size in 0.01 mm at its
    // resolution does not fit m_sizeHimetric is refused with a message, and the picture shown
    // before stays.
    void LoadPictureFile(const std::string& path);

    // The frame the picture is painted into (client coordinates, right and bottom exclusive).
    CRect FrameRect() const { return m_rcFrame; }

    // The loaded picture (null while none is loaded); the pattern view saves it beside the
    // pattern file.
    std::unique_ptr<QImage> m_pPicture;
    // The picture's width and height in HIMETRIC units (0.01 mm), from its resolution.
    CSize m_sizeHimetric;
    // Shows a prompt in the program's command bar; a right click empties it.
    std::function<void(const std::string&)> m_setPrompt;

    // The window has no caption and no frame of the window system: a press in the band of this
    // width along its edges sizes it, as a sizing border does.
    static constexpr int kSizingBorder = 4;
    // The edges a press at the point (client coordinates) sizes; none inside the band.
    static Qt::Edges SizingEdges(QPoint point, QSize size);

    // The message handlers.
    void OnLButtonDblClk();
    void OnLButtonDown(CPoint screen);
    void OnRButtonUp();
    void OnSize(int cx, int cy);
    void OnPaint(class QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CRect m_rcFrame;
    // Where a drag by the window's body started: the pointer and the window, on the screen.
    bool m_bDragging = false;
    QPoint m_ptDragStart;
    QPoint m_ptWindowStart;
};
