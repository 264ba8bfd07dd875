#include "PictureWnd.h"

#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The window's template: 68 × 98 dialog units, the frame at (3, 5), 62 × 89.
constexpr int kWidthDlu = 68, kHeightDlu = 98;
constexpr int kFrameX = 3, kFrameY = 5, kFrameWidth = 62, kFrameHeight = 89;

const QColor kGrey(128, 128, 128);

} // namespace

CPictureWnd::CPictureWnd(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint)
{
    // Dialog units: a quarter of the font's average character width, an eighth of its height.
    const QFontMetrics fm(font());
    auto dluX = [&](int v) { return v * fm.averageCharWidth() / 4; };
    auto dluY = [&](int v) { return v * fm.height() / 8; };
    m_rcFrame = {dluX(kFrameX), dluY(kFrameY), dluX(kFrameX + kFrameWidth), dluY(kFrameY + kFrameHeight)};
    resize(dluX(kWidthDlu), dluY(kHeightDlu));
    setMouseTracking(true);
    hide();
}

CPictureWnd::~CPictureWnd() = default;

void CPictureWnd::LoadPictureFile(const std::string& path)
{
    auto image = std::make_unique<QImage>();
    // Only a regular file is read: a pipe named like the picture would keep the program waiting
    // for a writer, a device might never end. The format is told by the content.
    try {
        const int fd = OpenRegularFile(path, O_RDONLY);
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            QImageReader(&file).read(image.get());
        else
            ::close(fd);
    } catch (const CFileException&) {
    }
    if (image->isNull()) {
        m_pPicture.reset();
        m_sizeHimetric = {};
        update();
        return;
    }
    // Pixels at the picture's resolution in whole dots per inch (96 when it gives none) to
    // 0.01 mm.
    auto dpi = [](int dotsPerMeter) {
        const long v = std::lround(dotsPerMeter * 0.0254);
        return v > 0 ? v : 96;
    };
    const double cx = std::round(image->width() * 2540.0 / dpi(image->dotsPerMeterX()));
    const double cy = std::round(image->height() * 2540.0 / dpi(image->dotsPerMeterY()));
    // A size past what the window keeps (more than 21 km at a side) is refused whole: the picture
    // shown before stays.
    constexpr double kLargest = std::numeric_limits<int>::max();
    if (cx > kLargest || cy > kLargest) {
        char size[96];
        std::snprintf(size, sizeof size, "（按其分辨率宽 %.0f 毫米、高 %.0f 毫米）", cx / 100.0, cy / 100.0);
        ShowMessageBox("图片过大" + std::string(size) + "，未调入：" + path, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_sizeHimetric = {static_cast<int>(cx), static_cast<int>(cy)};
    m_pPicture = std::move(image);
    update();
}

void CPictureWnd::OnLButtonDblClk()
{
    FileDialogRequest request;
    request.open = true;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = "Image Files (*.bmp)|*.bmp|*.gif|*.gif|*.jpg|*.jpg|*.ico|*.ico|*.emf|*.emf|*.wmf|*.wmf||";
    if (const auto path = ShowFileDialog(request))
        LoadPictureFile(*path);
}

void CPictureWnd::OnLButtonDown(CPoint screen)
{
    // The window moves with the mouse as if dragged by a caption.
    m_bDragging = true;
    m_ptDragStart = QPoint(screen.x, screen.y);
    m_ptWindowStart = pos();
}

void CPictureWnd::OnRButtonUp()
{
    hide();
    if (m_setPrompt)
        m_setPrompt(std::string());
}

void CPictureWnd::OnSize(int cx, int cy)
{
    m_rcFrame = {7, 7, 7 + std::max(cx - 14, 0), 7 + std::max(cy - 14, 0)};
    update();
}

void CPictureWnd::OnPaint(QPainter& painter)
{
    const QRect frame(m_rcFrame.left, m_rcFrame.top, m_rcFrame.Width(), m_rcFrame.Height());
    if (!m_pPicture || m_sizeHimetric.cx == 0 || m_sizeHimetric.cy == 0) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        return;
    }
    // The picture keeps its proportions and fills the frame's width or its height; the rest
    // of the frame is grey.
    const double w = std::abs(m_sizeHimetric.cx), h = std::abs(m_sizeHimetric.cy);
    const double scale = std::min((m_rcFrame.Width() + 1) / w, (m_rcFrame.Height() + 1) / h);
    const int drawW = static_cast<int>(w * scale) + 1;
    const int drawH = static_cast<int>(h * scale) + 1;
    painter.fillRect(QRect(frame.topLeft(), QSize(frame.width() + 1, frame.height() + 1)), kGrey);
    painter.drawImage(QRect(frame.left(), frame.top(), drawW, drawH), *m_pPicture);
}

void CPictureWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnPaint(painter);
}

void CPictureWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(width(), height());
}

Qt::Edges CPictureWnd::SizingEdges(QPoint point, QSize size)
{
    Qt::Edges edges;
    if (point.x() < kSizingBorder)
        edges |= Qt::LeftEdge;
    else if (point.x() >= size.width() - kSizingBorder)
        edges |= Qt::RightEdge;
    if (point.y() < kSizingBorder)
        edges |= Qt::TopEdge;
    else if (point.y() >= size.height() - kSizingBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void CPictureWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::Edges edges = SizingEdges(event->position().toPoint(), size());
    if (edges && windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    const QPoint p = event->globalPosition().toPoint();
    OnLButtonDown({p.x(), p.y()});
}

void CPictureWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        move(m_ptWindowStart + event->globalPosition().toPoint() - m_ptDragStart);
        return;
    }
    // Over the sizing band the pointer shows the way the window would size.
    const Qt::Edges edges = SizingEdges(event->position().toPoint(), size());
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                                                                                                 : Qt::SizeBDiagCursor);
    else if (horizontal)
        setCursor(Qt::SizeHorCursor);
    else if (vertical)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void CPictureWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    else if (event->button() == Qt::RightButton)
        OnRButtonUp();
}

void CPictureWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = false;
        OnLButtonDblClk();
    }
}
