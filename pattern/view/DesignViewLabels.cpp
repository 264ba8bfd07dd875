// The pattern view's length labels: a small text beside the mouse while a tool draws (the length
// of the line or curve being drawn), put on the screen without a repaint. The pixels under a
// label are saved, and put back before the next label is drawn somewhere else. The saved pixels
// are forgotten whenever the view is repainted or gains or loses the keyboard focus.
#include "view/DesignView.h"

#include "Bitmap.h"
#include "DC.h"
#include "MemoryDC.h"

#include <QWidget>

void CDesignView::CreateLabelFont()
{
    LOGFONT lf;
    lf.lfHeight = 12;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_SEMIBOLD;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 1; // the default character set
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 2; // proof
    lf.lfPitchAndFamily = 4;
    SetFaceName(lf, "Verdana");
    LabelFont = std::make_unique<CFont>();
    LabelFont->CreateFontIndirect(&lf);
}

CDC* CDesignView::PrepareLabelDC()
{
    CDC* dc = GetDC();
    // Client pixels: the view's own mapping and scroll origin are taken off.
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SetROP2(R2_NOTXORPEN);
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(RGB(0, 0, 0));
    dc->SetTextColor(RGB(255, 255, 255));
    return dc;
}

std::unique_ptr<CBitmap> CDesignView::SaveUnderRect(CDC* dc, const CRect& r)
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(dc, width, height))
        return nullptr;
    CMemoryDC memory(*bitmap);
    if (!memory.BitBlt(0, 0, width, height, dc, r.left, r.top, SRCCOPY))
        return nullptr;
    return bitmap;
}

void CDesignView::RestoreUnderRect(CDC* dc, const CBitmap* bitmap, const CRect& r)
{
    if (!bitmap || !bitmap->IsCreated())
        return;
    // The memory device context draws into the bitmap it is given; copying out of it leaves the
    // pixels as they are.
    CMemoryDC memory(const_cast<CBitmap&>(*bitmap));
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
}

void CDesignView::ShowLengthLabel(int, int x, int y, const std::string& text)
{
    const QRect client = viewport()->rect();
    LabelClientRect = CRect(client.left(), client.top(), client.right() + 1, client.bottom() + 1);
    if (LabelSuppressed) {
        LabelSuppressed = 0;
        return;
    }

    // Getting the device context may repaint the view first (which forgets the saved pixels).
    CDC* dc = PrepareLabelDC();
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(LabelFont.get());
    const CSize size = dc->GetTextExtent(text);

    // Right of the point, or left of it where it would pass the right edge; 2 pixels below.
    CRect rect;
    if (x + size.cx + 2 > LabelClientRect.right)
        rect = CRect(x - size.cx - 2, y + 2, x - 2, y + size.cy + 2);
    else
        rect = CRect(x + 2, y + 2, x + size.cx + 2, y + size.cy + 2);

    if (LabelNothingSaved) {
        LabelSavedPixels = SaveUnderRect(dc, rect);
        LabelNothingSaved = 0;
    } else {
        RestoreUnderRect(dc, LabelSavedPixels.get(), LabelRect);
        LabelSavedPixels = SaveUnderRect(dc, rect);
    }
    // The not-XOR raster operation is the pens'; the text is written in its own colour (our
    // device contexts would combine it as well).
    const int rop = dc->SetROP2(R2_COPYPEN);
    dc->TextOut(rect.left, rect.top, text);
    dc->SetROP2(rop);

    LabelRect = rect;
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    ReleaseDC(dc);
}

void CDesignView::HideLengthLabel(bool repaint)
{
    if (LabelNothingSaved)
        return;
    if (repaint)
        Invalidate(true);
    LabelSavedPixels.reset();
    LabelNothingSaved = 1;
}

void CDesignView::OnSetFocus()
{
    CDrawView::OnSetFocus();
    LabelSuppressed = 1;
    HideLengthLabel(true);
}

void CDesignView::OnKillFocus()
{
    CDrawView::OnKillFocus();
    HideLengthLabel(true);
}

void CDesignView::OnDraw(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 255, 0));
    // A repaint of the screen draws over the label and what lay under it: the saved pixels no
    // longer belong where they were taken, and putting them back would bring old pixels back.
    if (!dc->IsPrinting())
        HideLengthLabel(false);
    CDrawView::OnDraw(dc);
}

void CDesignView::OnToggleLengthDisplay()
{
    ShowLengths = ShowLengths == 0 ? 1 : 0;
    Invalidate(true);
}
