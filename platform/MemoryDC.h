// CMemoryDC: a memory device context with a bitmap selected into it, for drawing off the screen
// (thumbnails, previews). It draws into the bitmap from its construction until it goes, which
// stands for selecting the bitmap out; the bitmap then holds everything drawn. Its resolution is
// the screen's (96 dots per inch), so MM_LOMETRIC maps as on the screen.
#pragma once

#include "PainterDC.h"

class CBitmap;

class CMemoryDC : public CPainterDC {
public:
    // Draws into the bitmap, which must outlive this device context. A bitmap that is not created
    // or holds colour-table indexes (8 bits or fewer) takes no drawing: the device context then
    // draws into a scratch image of its own.
    explicit CMemoryDC(CBitmap& bitmap);
    ~CMemoryDC() override;
};
