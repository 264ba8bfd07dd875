// CPainterDC's text, fills, bitmaps and clipping.
#include "Bitmap.h"
#include "CommonDialogs.h"
#include "Numeric.h"
#include "PainterColor.h"
#include "PainterDC.h"
#include "TextCodec.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Sizes of fonts read from files may be anything: held to the int range.
int RoundClampedToInt(double v)
{
    return TruncToInt(std::round(v));
}

// The window system's fonts are there only in a program with a GUI application. A program
// without one (a C program calling the grading library, whose piece thumbnails may carry a
// label) measures a text from its font's height alone and writes none: the toolkit ends the
// process at the first use of a font without them.
bool HasWindowSystemFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The height of a font record in logical units, 16 for a record without one.
int FontRecordHeight(const LOGFONT& lf)
{
    const int64_t h = std::abs(static_cast<int64_t>(lf.lfHeight));
    return h == 0 ? 16 : static_cast<int>(std::min<int64_t>(h, 1 << 24));
}

// A text's extent without the fonts: half the height for each byte, the height high.
CSize ExtentFromHeight(const LOGFONT& lf, const std::string& text)
{
    const int64_t h = FontRecordHeight(lf);
    const int64_t w = std::min<int64_t>(static_cast<int64_t>(text.size()) * h / 2, INT32_MAX);
    return {static_cast<int>(w), static_cast<int>(h)};
}

} // namespace

const QFont& CPainterDC::CurrentQFont() const
{
    const LOGFONT& lf = m_pFont->LogFont();
    if (!m_font || std::memcmp(&lf, &m_fontMadeFrom, sizeof(LOGFONT)) != 0 || m_nFontMapMode != m_nMapMode ||
        m_nFontDpiY != m_nDpiY) {
        QFont font = QFontFromLogFont(lf);
        m_dFontScale = 1.0;
        if (m_nMapMode == MM_LOMETRIC) {
            // The height counts tenths of a millimetre. Text is measured and written with the
            // face at one large reference size, unhinted, and scaled to the height on the
            // device: a text measured at one height and written at another keeps its
            // proportions exactly, which glyph advances rounded at each size would not.
            const QPaintDevice* device = m_pPainter->device();
            const int logicalDpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
            font.setPointSizeF(kReferenceFontPixels * 72.0 / logicalDpi);
            font.setHintingPreference(QFont::PreferNoHinting);
            m_dFontScale = ReferenceScale();
        }
        m_font = std::make_unique<QFont>(font);
        m_dFontAscent = -1.0;
        m_fontMadeFrom = lf;
        m_nFontMapMode = m_nMapMode;
        m_nFontDpiY = m_nDpiY;
    }
    return *m_font;
}

double CPainterDC::CurrentFontAscent() const
{
    const QFont& font = CurrentQFont();
    const QPaintDevice* device = m_pPainter->device();
    if (m_dFontAscent < 0.0 || m_pAscentDevice != device) {
        m_dFontAscent = QFontMetricsF(font, m_pPainter->device()).ascent();
        m_pAscentDevice = device;
    }
    return m_dFontAscent;
}

bool CPainterDC::LiesOffTheDevice(CPoint at, const std::string& text) const
{
    // Only where the painter's coordinates are the device's pixels.
    const QPaintDevice* device = m_pPainter->device();
    if (!device || m_pPainter->transform().type() != QTransform::TxNone || m_pPainter->viewTransformEnabled())
        return false;
    // The text's cell, turned any way about its origin, and room all round it for glyphs
    // reaching beyond their advances and the cell's height (four times the font's height): a
    // square about the origin.
    CSize extent = GetTextExtent(text);
    LPtoDP(&extent);
    const double height = m_nMapMode == MM_LOMETRIC
                              ? std::fabs(static_cast<double>(m_pFont->LogFont().lfHeight)) * m_nDpiY / 254.0
                              : std::fabs(static_cast<double>(m_pFont->LogFont().lfHeight));
    const double cell = std::fabs(static_cast<double>(extent.cy));
    const double reach = std::fabs(static_cast<double>(extent.cx)) + cell + 4.0 * std::max(height, cell) + 8.0;
    if (!std::isfinite(reach))
        return false;
    // The device's pixels, within the clip rectangle set.
    double left = 0.0, top = 0.0, right = device->width(), bottom = device->height();
    if (m_bClipped) {
        left = std::max(left, static_cast<double>(m_rcClip.left));
        top = std::max(top, static_cast<double>(m_rcClip.top));
        right = std::min(right, static_cast<double>(m_rcClip.right));
        bottom = std::min(bottom, static_cast<double>(m_rcClip.bottom));
    }
    return at.x + reach < left || at.y + reach < top || at.x - reach > right || at.y - reach > bottom;
}

double CPainterDC::ReferenceScale() const
{
    const double h = std::fabs(static_cast<double>(m_pFont->LogFont().lfHeight));
    const double pixels = (h > 0 ? h : 16.0) * m_nDpiY / 254.0;
    return pixels / kReferenceFontPixels;
}

int CPainterDC::DeviceToLogicalX(double pixels) const
{
    if (m_nMapMode != MM_LOMETRIC)
        return RoundClampedToInt(pixels);
    return RoundClampedToInt(pixels * m_dFontScale * 254.0 / m_nDpiX);
}

int CPainterDC::DeviceToLogicalY(double pixels) const
{
    if (m_nMapMode != MM_LOMETRIC)
        return RoundClampedToInt(pixels);
    return RoundClampedToInt(pixels * m_dFontScale * 254.0 / m_nDpiY);
}

bool CPainterDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return false;
    if (!HasWindowSystemFonts()) {
        const int h = FontRecordHeight(m_pFont->LogFont());
        tm->tmAscent = h - h / 5;
        tm->tmDescent = h / 5;
        tm->tmHeight = h;
        tm->tmInternalLeading = 0;
        tm->tmExternalLeading = 0;
        tm->tmAveCharWidth = h / 2;
        tm->tmMaxCharWidth = h;
        tm->tmWeight = m_pFont->LogFont().lfWeight ? m_pFont->LogFont().lfWeight : FW_NORMAL;
        return true;
    }
    if (m_nMapMode != MM_LOMETRIC) {
        const QFontMetrics fm(CurrentQFont(), m_pPainter->device());
        tm->tmAscent = fm.ascent();
        tm->tmDescent = fm.descent();
        tm->tmHeight = fm.height();
        tm->tmInternalLeading = 0;
        tm->tmExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
        tm->tmAveCharWidth = fm.averageCharWidth();
        tm->tmMaxCharWidth = fm.maxWidth();
        tm->tmWeight = m_pFont->LogFont().lfWeight ? m_pFont->LogFont().lfWeight : FW_NORMAL;
        return true;
    }
    // Tenths of a millimetre, from the reference size.
    const QFontMetricsF fm(CurrentQFont(), m_pPainter->device());
    tm->tmAscent = DeviceToLogicalY(fm.ascent());
    tm->tmDescent = DeviceToLogicalY(fm.descent());
    tm->tmHeight = TruncToInt(static_cast<double>(tm->tmAscent) + tm->tmDescent);
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = fm.leading() > 0 ? DeviceToLogicalY(fm.leading()) : 0;
    tm->tmAveCharWidth = DeviceToLogicalX(fm.averageCharWidth());
    tm->tmMaxCharWidth = DeviceToLogicalX(fm.maxWidth());
    tm->tmWeight = m_pFont->LogFont().lfWeight ? m_pFont->LogFont().lfWeight : FW_NORMAL;
    return true;
}

namespace {

// Extents of texts measured before. Shaping a text is dear and a drawing's labels are measured
// again at every paint, each paint on a new device context: kept for the process, for every
// font record, mapping mode, resolution and text apart, so that any change of the text or of
// how it is measured is measured afresh.
// In the 0.1 mm mapping a text is measured with the face at its reference size, and what is kept
// is that measure, in the face's pixels: the extent at any height is found from it as the
// measure itself would find it, so that a zoom, which changes the height alone, measures nothing
// again.
struct MeasuredText {
    // The extent: in the 0.1 mm mapping, the last one found, at the scale of that height.
    CSize extent;
    double scale = 0.0;
    // The 0.1 mm mapping's measure at the reference size.
    double advance = 0.0, ascent = 0.0, descent = 0.0;
};

std::unordered_map<std::string, MeasuredText>& MeasuredExtents()
{
    thread_local std::unordered_map<std::string, MeasuredText> extents;
    return extents;
}

constexpr size_t kMeasuredExtentsKept = 4096;

// Texts laid out before, for the same reasons and kept the same way as the extents: a line laid
// out once and drawn where it is asked for.
std::unordered_map<std::string, CPainterDC::LaidOutText>& LaidOutTexts()
{
    thread_local std::unordered_map<std::string, CPainterDC::LaidOutText> texts;
    return texts;
}

constexpr size_t kLaidOutTextsKept = 1024;

// Texts longer than this are measured and laid out each time instead: kept, their shaped glyphs
// would hold much memory for the rest of the program, and labels, sizes and notes are far
// shorter.
constexpr size_t kKeptTextBytes = 256;

// The line as the painter writes a text: in its font as it is for the device, in its direction,
// on one line.
CPainterDC::LaidOutText LayOutLine(const QPainter& painter, const QString& qtext)
{
    CPainterDC::LaidOutText laid;
    laid.layout = std::make_shared<QTextLayout>(qtext, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    laid.layout->beginLayout();
    const QTextLine line = laid.layout->createLine();
    laid.layout->endLayout();
    laid.ascent = line.isValid() ? line.ascent() : 0.0;
    return laid;
}

} // namespace

size_t CPainterDC::KeptTexts() { return MeasuredExtents().size() + LaidOutTexts().size(); }

void CPainterDC::MeasureWords(int words[8]) const
{
    const QPaintDevice* device = m_pPainter->device();
    const int measure[8] = {m_nMapMode,
                            m_nDpiX,
                            m_nDpiY,
                            device ? device->logicalDpiX() : -1,
                            device ? device->logicalDpiY() : -1,
                            device ? device->devType() : -1,
                            static_cast<int>(m_pPainter->layoutDirection()),
                            HasWindowSystemFonts() ? 1 : 0};
    std::copy(measure, measure + 8, words);
}

std::string CPainterDC::TextKey(const std::string& text) const
{
    // The first seven of MeasureWords' words: all but whether the window system's fonts are there.
    int measure[8];
    MeasureWords(measure);
    // In the 0.1 mm mapping the face is the same at every height and angle (the height only
    // scales it on the device and the escapement only turns it): one key serves them all.
    LOGFONT lf = m_pFont->LogFont();
    if (m_nMapMode == MM_LOMETRIC) {
        lf.lfHeight = 0;
        lf.lfEscapement = 0;
        lf.lfOrientation = 0;
    }
    std::string key(reinterpret_cast<const char*>(&lf), sizeof(LOGFONT));
    key.append(reinterpret_cast<const char*>(measure), 7 * sizeof(int));
    key += text;
    return key;
}

CPainterDC::LaidOutText CPainterDC::LaidOut(const std::string& text, const QString& qtext) const
{
    if (text.size() > kKeptTextBytes)
        return LayOutLine(*m_pPainter, qtext);
    std::string key = TextKey(text);
    auto& texts = LaidOutTexts();
    if (const auto found = texts.find(key); found != texts.end())
        return found->second;
    if (texts.size() >= kLaidOutTextsKept)
        texts.clear();
    return texts.emplace(std::move(key), LayOutLine(*m_pPainter, qtext)).first->second;
}

CSize CPainterDC::GetTextExtent(const std::string& text) const
{
    if (!HasWindowSystemFonts())
        return ExtentFromHeight(m_pFont->LogFont(), text);
    if (text.size() > kKeptTextBytes)
        return MeasureTextExtent(text);
    // The same text measured just before by the same font and mapping.
    int words[8];
    MeasureWords(words);
    const LOGFONT& font = m_pFont->LogFont();
    for (const MeasuredMemo& memo : m_measuredMemo)
        if (memo.known && memo.text == text && std::memcmp(&memo.font, &font, sizeof(LOGFONT)) == 0 &&
            std::equal(words, words + 8, memo.measure))
            return memo.extent;
    const CSize extent = MeasureKeptExtent(text);
    MeasuredMemo& memo = m_measuredMemo[m_nMeasuredMemoNext];
    m_nMeasuredMemoNext ^= 1;
    memo.text = text;
    memo.font = font;
    std::copy(words, words + 8, memo.measure);
    memo.extent = extent;
    memo.known = true;
    return extent;
}

CSize CPainterDC::MeasureKeptExtent(const std::string& text) const
{
    std::string key = TextKey(text);
    auto& extents = MeasuredExtents();
    const bool reference = m_nMapMode == MM_LOMETRIC;
    if (const auto found = extents.find(key); found != extents.end()) {
        MeasuredText& kept = found->second;
        if (!reference)
            return kept.extent;
        // The height met last, as a repaint meets it for every label after the first.
        const double scale = ReferenceScale();
        if (scale != kept.scale) {
            kept.extent = ReferenceExtent(kept.advance, kept.ascent, kept.descent);
            kept.scale = scale;
        }
        return kept.extent;
    }
    MeasuredText measured;
    if (reference) {
        const QFontMetricsF fm(CurrentQFont(), m_pPainter->device());
        measured.advance = fm.horizontalAdvance(QString::fromStdString(text));
        measured.ascent = fm.ascent();
        measured.descent = fm.descent();
    } else {
        measured.extent = MeasureTextExtent(text);
    }
    if (reference) {
        measured.extent = ReferenceExtent(measured.advance, measured.ascent, measured.descent);
        measured.scale = ReferenceScale();
    }
    if (extents.size() >= kMeasuredExtentsKept)
        extents.clear();
    extents.emplace(std::move(key), measured);
    return measured.extent;
}

CSize CPainterDC::ReferenceExtent(double advance, double ascent, double descent) const
{
    // DeviceToLogicalX and Y at the selected height's scale, without the font made for it.
    const double scale = ReferenceScale();
    auto toX = [&](double pixels) { return RoundClampedToInt(pixels * scale * 254.0 / m_nDpiX); };
    auto toY = [&](double pixels) { return RoundClampedToInt(pixels * scale * 254.0 / m_nDpiY); };
    return {toX(advance), TruncToInt(static_cast<double>(toY(ascent)) + toY(descent))};
}

bool CPainterDC::GetCharABCWidths(const std::string& utf8Char, ABC* abc) const
{
    if (!abc)
        return false;
    if (!HasWindowSystemFonts()) {
        abc->abcA = 0;
        abc->abcB = static_cast<uint32_t>(FontRecordHeight(m_pFont->LogFont()) / 2);
        abc->abcC = 0;
        return true;
    }
    const QString text = QString::fromStdString(utf8Char);
    const QFontMetricsF fm(CurrentQFont(), m_pPainter->device());
    const double advance = fm.horizontalAdvance(text);
    double a = 0.0, c = 0.0;
    if (text.size() == 1) {
        a = fm.leftBearing(text.at(0));
        c = fm.rightBearing(text.at(0));
    }
    const int la = DeviceToLogicalX(a), lc = DeviceToLogicalX(c);
    abc->abcA = la;
    abc->abcC = lc;
    abc->abcB = static_cast<uint32_t>(std::max(0, DeviceToLogicalX(advance) - la - lc));
    return true;
}

CSize CPainterDC::MeasureTextExtent(const std::string& text) const
{
    if (!HasWindowSystemFonts())
        return ExtentFromHeight(m_pFont->LogFont(), text);
    if (m_nMapMode != MM_LOMETRIC) {
        const QFontMetrics fm(CurrentQFont(), m_pPainter->device());
        return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
    }
    const QFontMetricsF fm(CurrentQFont(), m_pPainter->device());
    return ReferenceExtent(fm.horizontalAdvance(QString::fromStdString(text)), fm.ascent(), fm.descent());
}

bool CPainterDC::TextOut(int x, int y, const std::string& text)
{
    Unrecorded();
    FlushLines();
    const bool fonts = HasWindowSystemFonts();
    CPoint at{x, y};
    LPtoDP(&at);
    // A text less than two pixels high on the device cannot be read: it is drawn as the one
    // pixel at the middle of its cell, in its colour, as any element within a pixel is.
    const int height = m_pFont->LogFont().lfHeight;
    const double pixelsHigh = m_nMapMode == MM_LOMETRIC ? std::fabs(static_cast<double>(height)) * m_nDpiY / 254.0
                                                        : std::fabs(static_cast<double>(height));
    if (height != 0 && pixelsHigh < kReadablePixels && m_nBkMode != OPAQUE) {
        if (text.empty())
            return true;
        CSize extent = GetTextExtent(text);
        LPtoDP(&extent);
        const double width = std::abs(static_cast<double>(extent.cx));
        // The cell's middle, turned about the text's origin as the text would be.
        const double angle = -m_pFont->LogFont().lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
        const double u = width / 2.0, v = pixelsHigh / 2.0;
        const int px = TruncToInt(std::floor(at.x + u * std::cos(angle) - v * std::sin(angle)));
        const int py = TruncToInt(std::floor(at.y + u * std::sin(angle) + v * std::cos(angle)));
        m_pPainter->fillRect(QRect(px, py, 1, 1), ToQColor(m_crText));
        return true;
    }
    if (!fonts)
        return true; // nothing to write it with
    if (LiesOffTheDevice(at, text))
        return true;
    const QFont& font = CurrentQFont();
    const QString qtext = QString::fromStdString(text);
    m_pPainter->save();
    // The cell is filled here when the background is opaque; the painter's own background mode
    // (left opaque by a hatch brush) must not fill it again.
    m_pPainter->setBackgroundMode(Qt::TransparentMode);
    m_pPainter->translate(at.x, at.y);
    // The escapement turns counter-clockwise as seen on the device, whose y runs down.
    const int escapement = m_pFont->LogFont().lfEscapement;
    if (escapement != 0)
        m_pPainter->rotate(-escapement / 10.0);
    if (m_dFontScale != 1.0)
        m_pPainter->scale(m_dFontScale, m_dFontScale);
    if (m_nBkMode == OPAQUE) {
        const QFontMetricsF fm(font, m_pPainter->device());
        m_pPainter->fillRect(QRectF(0.0, 0.0, fm.horizontalAdvance(qtext), fm.ascent() + fm.descent()),
                             ToQColor(m_crBk));
    }
    m_pPainter->setFont(font);
    m_pPainter->setPen(ToQColor(m_crText));
    // Laid out once: the same glyphs in the same places as the painter's own text drawing,
    // which lays the text out again every time.
    const LaidOutText laid = LaidOut(text, qtext);
    laid.layout->draw(m_pPainter, QPointF(0.0, CurrentFontAscent() - laid.ascent));
    m_pPainter->restore();
    ForgetAppliedState();
    return true;
}

int CPainterDC::DrawText(const std::string& text, CRect* rect, unsigned format)
{
    Unrecorded();
    if (!rect)
        return 0;
    FlushLines();
    if (!HasWindowSystemFonts()) {
        // Nothing is written; a rectangle asked for is the text's extent from its height.
        if (format & DT_CALCRECT) {
            const CSize size = ExtentFromHeight(m_pFont->LogFont(), text);
            rect->right = rect->left + size.cx;
            rect->bottom = rect->top + size.cy;
            return size.cy;
        }
        return 0;
    }
    QFont font = CurrentQFont();
    if (m_dFontScale != 1.0)
        font.setPointSizeF(font.pointSizeF() * m_dFontScale); // the true size on the device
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
    const Qt::BGMode painterMode = m_pPainter->backgroundMode();
    m_pPainter->setBackgroundMode(Qt::TransparentMode);
    m_pPainter->drawText(box, flags, qtext, &drawn);
    m_pPainter->setBackgroundMode(painterMode);
    return drawn.height();
}

void CPainterDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    Unrecorded();
    FlushLines();
    int l, t, r, b;
    DeviceBox(rect.left, rect.top, rect.right, rect.bottom, l, t, r, b);
    if (r < l || b < t)
        return;
    m_pPainter->fillRect(QRect(QPoint(l, t), QPoint(r, b)), ToQColor(color));
}

bool CPainterDC::DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source)
{
    Unrecorded();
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

bool CPainterDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop)
{
    auto* from = dynamic_cast<CPainterDC*>(source);
    if (rop != SRCCOPY || !from || width <= 0 || height <= 0)
        return false;
    QPaintDevice* device = from->m_pPainter->device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    // Whatever the source still holds back goes into its image first.
    from->FlushLines();
    const QImage& image = *static_cast<const QImage*>(device);
    CPoint at{xSrc, ySrc};
    from->LPtoDP(&at);
    CSize size{width, height};
    from->LPtoDP(&size);
    QRect part = QRect(at.x, at.y, std::abs(size.cx), std::abs(size.cy)) & image.rect();
    if (part.isEmpty())
        return true;
    // Taken out before anything is drawn: the source may be this very device.
    const QImage pixels = image.copy(part);

    Unrecorded();
    FlushLines();
    CPoint to{x, y};
    LPtoDP(&to);
    to.x += part.x() - at.x;
    to.y += part.y() - at.y;
    m_pPainter->setCompositionMode(QPainter::CompositionMode_Source);
    m_pPainter->drawImage(QPoint(to.x, to.y), pixels);
    ApplyRop();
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
    Unrecorded();
    CDC::IntersectClipRect(rect);
    ApplyClip();
    return true;
}

void CPainterDC::ApplyClip()
{
    FlushLines();
    m_nDirectLines = -1;
    m_bBatchReady = false;
    if (m_bClipped) {
        m_pPainter->setClipRect(QRect(m_rcClip.left, m_rcClip.top, m_rcClip.Width(), m_rcClip.Height()));
        m_bClipApplied = true;
    } else if (m_bClipApplied) {
        m_pPainter->setClipping(false);
        m_bClipApplied = false;
    }
}
