#include "BufferedDC.h"

#include <QImage>
#include <QPainter>

namespace {

int SideOf(int v)
{
    return v > 0 ? v : 1;
}

} // namespace

CBufferPainter::CBufferPainter(QImage* image, bool use)
{
    if (use)
        m_painter = std::make_unique<QPainter>(image);
}

CBufferPainter::~CBufferPainter() = default;

CBufferedDC::CBufferedDC(QPainter* target, const CRect& rect, bool printing)
    : CImageHolder(printing ? 1 : SideOf(rect.Width()), printing ? 1 : SideOf(rect.Height())),
      CBufferPainter(m_image.get(), !printing), CPainterDC(printing ? target : m_painter.get()), m_pTarget(target),
      m_rect(rect), m_bOffscreen(!printing)
{
    if (m_bOffscreen)
        SetWindowOrg(rect.left, rect.top);
    else
        SetPrinting(true);
}

CBufferedDC::~CBufferedDC()
{
    if (!m_bOffscreen)
        return;
    FlushLines();
    m_painter->end();
    m_pTarget->drawImage(m_rect.left, m_rect.top, *m_image);
}
