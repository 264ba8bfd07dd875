// CPainterDC's text, fills, bitmaps and clipping.
#include "Bitmap.h"
#include "CommonDialogs.h"
#include "PainterDC.h"
#include "TextCodec.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont MakeQFont(const LOGFONT& lf)
{
    return QFontFromLogFont(lf);
}

} // namespace

const QFont& CPainterDC::CurrentQFont() const
{
    // Font heights are logical units: the Qt font takes them in device pixels.
    LOGFONT lf = m_pFont->LogFont();
    if (lf.lfHeight != 0) {
        CSize h{0, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight};
        LPtoDP(&h);
        const int px = std::max(h.cy < 0 ? -h.cy : h.cy, 1);
        lf.lfHeight = lf.lfHeight < 0 ? -px : px;
    }
    if (!m_font || std::memcmp(&lf, &m_fontMadeFrom, sizeof(LOGFONT)) != 0) {
        m_font = std::make_unique<QFont>(MakeQFont(lf));
        m_fontMadeFrom = lf;
    }
    return *m_font;
}

bool CPainterDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return false;
    const QFontMetrics fm(CurrentQFont(), m_pPainter->device());
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.height();
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = m_pFont->LogFont().lfWeight ? m_pFont->LogFont().lfWeight : FW_NORMAL;
    // Logical units, as the font's height is.
    for (int32_t* v : {&tm->tmAscent, &tm->tmDescent, &tm->tmHeight, &tm->tmExternalLeading}) {
        CSize size{0, *v};
        DPtoLP(&size);
        *v = size.cy;
    }
    for (int32_t* v : {&tm->tmAveCharWidth, &tm->tmMaxCharWidth}) {
        CSize size{*v, 0};
        DPtoLP(&size);
        *v = size.cx;
    }
    return true;
}

CSize CPainterDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics fm(CurrentQFont(), m_pPainter->device());
    CSize size{fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
    DPtoLP(&size);
    return size;
}

bool CPainterDC::TextOut(int x, int y, const std::string& text)
{
    FlushLines();
    CPoint at{x, y};
    LPtoDP(&at);
    const QFont& font = CurrentQFont();
    const QFontMetrics fm(font, m_pPainter->device());
    const QString qtext = QString::fromStdString(text);
    m_pPainter->save();
    m_pPainter->translate(at.x, at.y);
    // The escapement turns counter-clockwise on the device, whose y runs down.
    m_pPainter->rotate(-m_pFont->LogFont().lfEscapement / 10.0);
    if (m_nBkMode == OPAQUE)
        m_pPainter->fillRect(QRect(0, 0, fm.horizontalAdvance(qtext), fm.height()), ToQColor(m_crBk));
    m_pPainter->setFont(font);
    m_pPainter->setPen(ToQColor(m_crText));
    m_pPainter->drawText(QPoint(0, fm.ascent()), qtext);
    m_pPainter->restore();
    ForgetAppliedState();
    return true;
}

int CPainterDC::DrawText(const std::string& text, CRect* rect, unsigned format)
{
    if (!rect)
        return 0;
    FlushLines();
    const QFont& font = CurrentQFont();
    QString qtext = QString::fromStdString(text);
    int flags = 0;
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        qtext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    int l, t, r, b;
    DeviceBox(rect->left, rect->top, rect->right, rect->bottom, l, t, r, b);
    const QRect box(QPoint(l, t), QPoint(r, b));
    if (format & DT_CALCRECT) {
        const QFontMetrics fm(font, m_pPainter->device());
        const QRect need =
            fm.boundingRect(QRect(l, t, (flags & Qt::TextWordWrap) ? box.width() : 1 << 20, 1 << 20),
                            flags & ~(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom), qtext);
        CSize size{need.width(), need.height()};
        DPtoLP(&size);
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return need.height();
    }
    m_pPainter->setFont(font);
    m_pPainter->setPen(ToQColor(m_crText));
    ForgetAppliedState();
    if (m_nBkMode == OPAQUE) {
        const QRect used = m_pPainter->boundingRect(box, flags, qtext);
        m_pPainter->fillRect(used & box, ToQColor(m_crBk));
    }
    QRect drawn;
    m_pPainter->drawText(box, flags, qtext, &drawn);
    return drawn.height();
}

void CPainterDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    FlushLines();
    int l, t, r, b;
    DeviceBox(rect.left, rect.top, rect.right, rect.bottom, l, t, r, b);
    if (r < l || b < t)
        return;
    m_pPainter->fillRect(QRect(QPoint(l, t), QPoint(r, b)), ToQColor(color));
}

bool CPainterDC::DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source)
{
    const QImage* image = bitmap.GetImage();
    if (!image)
        return false;
    FlushLines();
    int l, t, r, b;
    DeviceBox(dest.left, dest.top, dest.right, dest.bottom, l, t, r, b);
    if (r < l || b < t)
        return true;
    const QRect src(source.left, source.top, source.Width(), source.Height());
    m_pPainter->drawImage(QRect(QPoint(l, t), QPoint(r, b)), *image, src);
    return true;
}

CRect CPainterDC::DeviceBounds() const
{
    const QPaintDevice* device = m_pPainter->device();
    if (!device)
        return CDC::DeviceBounds();
    return {0, 0, device->width(), device->height()};
}

bool CPainterDC::IntersectClipRect(const CRect& rect)
{
    CDC::IntersectClipRect(rect);
    ApplyClip();
    return true;
}

void CPainterDC::ApplyClip()
{
    FlushLines();
    m_nDirectLines = -1;
    if (m_bClipped) {
        m_pPainter->setClipRect(QRect(m_rcClip.left, m_rcClip.top, m_rcClip.Width(), m_rcClip.Height()));
        m_bClipApplied = true;
    } else if (m_bClipApplied) {
        m_pPainter->setClipping(false);
        m_bClipApplied = false;
    }
}
