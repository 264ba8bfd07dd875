#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "Bitmap.h"
#include "DC.h"
#include "Dib.h"
#include "PainterDC.h"

#include <QImage>

#include <cstdlib>
#include <memory>

std::string CheckPackedDib(const uint8_t* data, size_t size)
{
    const PackedDib dib(data, data + size);
    std::string why;
    const bool accepted = CheckPackedDib(dib.data(), dib.size(), &why);

    CBitmap bitmap;
    const bool unpacked = UnpackDib(dib.data(), dib.size(), bitmap);
    if (unpacked != accepted)
        return accepted ? "a block that checks does not unpack" : "a block that fails its check unpacks";

    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    int ownSize = 0, stretched = 0;
    {
        CPainterDC dc(&canvas);
        const CRect own{0, 0, accepted ? GetDibWidth(dib.data()) : 8,
                        accepted ? std::abs(GetDibHeight(dib.data())) : 8};
        ownSize = DrawPackedDib(&dc, own, &dib, own);
        stretched = DrawPackedDib(&dc, CRect{0, 0, 64, 64}, &dib, own);
    }
    if (!accepted) {
        if (ownSize != 0 || stretched != 0)
            return "a block that fails its check is painted";
        return {};
    }

    BITMAP bm;
    if (!bitmap.GetBitmap(&bm) || bm.bmWidth != GetDibWidth(dib.data()) ||
        bm.bmHeight != std::abs(GetDibHeight(dib.data())))
        return "an unpacked block has another size than its header says";
    if (ownSize != bm.bmHeight || stretched != bm.bmHeight)
        return "painting a block answers another number of scan lines than its height";

    // What was read is written as a block of our own, which reads back to the same pixels.
    const std::unique_ptr<PackedDib> again = MakeDibFromBitmap(&bitmap, BI_RGB);
    if (!again)
        return "an unpacked block cannot be written again";
    if (!CheckPackedDib(again->data(), again->size(), &why))
        return "a block written from an unpacked one fails its check: " + why;
    CBitmap back;
    if (!UnpackDib(again->data(), again->size(), back))
        return "a block written from an unpacked one does not unpack";
    if (back.GetImage()->convertToFormat(QImage::Format_RGB32) !=
        bitmap.GetImage()->convertToFormat(QImage::Format_RGB32))
        return "a block written from an unpacked one reads back to other pixels";
    return {};
}
