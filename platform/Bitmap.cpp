#include "Bitmap.h"

#include <QImage>

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
CBitmap::CBitmap(CBitmap&&) noexcept = default;
CBitmap& CBitmap::operator=(CBitmap&&) noexcept = default;

bool CBitmap::CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel)
{
    const unsigned bits = planes * bitsPerPixel;
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    std::unique_ptr<QImage> image;
    if (bits <= 8) {
        image = std::make_unique<QImage>(width, height, QImage::Format_Indexed8);
        const int n = 1 << bits;
        QList<QRgb> table(n);
        for (int i = 0; i < n; ++i) {
            const int v = n == 1 ? 0 : i * 255 / (n - 1);
            table[i] = qRgb(v, v, v);
        }
        image->setColorTable(table);
        image->fill(0);
    } else {
        image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
        image->fill(Qt::black);
    }
    if (image->isNull())
        return false;
    m_image = std::move(image);
    m_nBits = static_cast<int>(bits);
    return true;
}

bool CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (!CreateBitmap(width, height, 1, 32))
        return false;
    m_image->fill(Qt::white);
    return true;
}

bool CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull())
        return false;
    m_image = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
    m_nBits = 32;
    return true;
}

void CBitmap::DeleteObject()
{
    m_image.reset();
    m_nBits = 0;
}

bool CBitmap::GetBitmap(BITMAP* bm) const
{
    if (!m_image || !bm)
        return false;
    bm->bmType = 0;
    bm->bmWidth = m_image->width();
    bm->bmHeight = m_image->height();
    bm->bmWidthBytes = ((m_image->width() * m_nBits + 15) / 16) * 2;
    bm->bmPlanes = 1;
    bm->bmBitsPixel = static_cast<uint16_t>(m_nBits);
    return true;
}

std::vector<COLORREF> CBitmap::GetColorTable() const
{
    std::vector<COLORREF> colors;
    if (m_image && m_nBits <= 8)
        for (QRgb c : m_image->colorTable())
            colors.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
    return colors;
}

bool CBitmap::SetColorTable(const std::vector<COLORREF>& colors)
{
    if (!m_image || m_nBits > 8 || colors.size() != (size_t(1) << m_nBits))
        return false;
    QList<QRgb> table;
    for (COLORREF c : colors)
        table.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    m_image->setColorTable(table);
    return true;
}
