#include "MemoryDC.h"

#include "Bitmap.h"

#include <QImage>

namespace {

// The paint device of a memory device context: the bitmap's image when a painter can draw on it.
QPaintDevice* DeviceOf(CBitmap& bitmap)
{
    QImage* image = bitmap.GetImage();
    if (image && bitmap.GetBitsPerPixel() > 8)
        return image;
    thread_local QImage scratch(1, 1, QImage::Format_RGB32);
    return &scratch;
}

} // namespace

CMemoryDC::CMemoryDC(CBitmap& bitmap) : CPainterDC(DeviceOf(bitmap))
{
    SetResolution(96, 96);
}

CMemoryDC::~CMemoryDC() = default;
