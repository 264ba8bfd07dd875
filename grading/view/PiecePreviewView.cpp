#include "view/PiecePreviewView.h"

#include "DC.h"
#include "File.h"
#include "MessageBox.h"
#include "app/CommandTable.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "lines/DrawRect.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

CPiecePreviewView::CPiecePreviewView(QWidget* parent) : CDrawView(parent)
{
    OnInitialUpdate();
    ResetSelection();
}

void CPiecePreviewView::ResetSelection()
{
    m_nShown = -1;
    BackgroundColor = 0;
}

void CPiecePreviewView::Clear()
{
    m_content = PieceRulePreview{};
    m_nShown = -1;
    m_labels.clear();
    Invalidate();
}

bool CPiecePreviewView::LoadRuleFile(const std::string& path)
{
    m_strPath = path;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadRuleFileBytes(path, bytes, error)) {
        ShowMessageBox(path + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    PieceRulePreview read;
    const RuleFileFault fault = ReadPieceRulePreview(bytes.data(), bytes.size(), read, error);
    if (fault != RuleFileFault::none) {
        // A damaged rule shows nothing of what it holds; another file leaves the view as it was.
        if (fault == RuleFileFault::damaged)
            Clear();
        ShowMessageBox(path + "\n" + LoadString(IDS_UNEXPECTED_FORMAT), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_content = std::move(read);
    ShowPiece(0);
    return true;
}

void CPiecePreviewView::ShowPiece(int i)
{
    m_nShown = i;
    FitShownPiece();
    Invalidate();
}

void CPiecePreviewView::FitShownPiece()
{
    if (m_nShown < 0 || m_nShown >= PieceCount())
        return;
    const CDrawRect b = m_content.pieces[static_cast<size_t>(m_nShown)]->GetBounds();
    FloatRect r{b.GetPointX(0), b.GetPointY(0), b.GetPointX(1), b.GetPointY(1)};
    const QSize size = viewport()->size();
    // The piece fitted into the pane with a margin of 10 pixels, then centred.
    if (r.right > r.left && r.bottom > r.top && size.width() > 40 && size.height() > 40) {
        CRect client(10, 10, size.width() - 10, size.height() - 10);
        FloatRect c;
        ClientRectToLogical(&client, &c);
        FloatRect v = r;
        ModelRectToView(&v);
        const float sx = std::fabs((c.right - c.left) / (v.right - v.left));
        const float sy = std::fabs((c.bottom - c.top) / (v.bottom - v.top));
        const float scale = (sx <= sy ? sx : sy) * Scale;
        if (scale >= MinScale && scale <= MaxScale)
            ApplyZoom(scale);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    FloatPoint mid{(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
    ModelToView(&mid, 1);
    ScrollToLogical(static_cast<int>(mid.x), static_cast<int>(mid.y));
}

void CPiecePreviewView::OnSize(unsigned type, int cx, int cy)
{
    CDrawView::OnSize(type, cx, cy);
    FitShownPiece();
}

void CPiecePreviewView::OnDraw(CDC* dc)
{
    m_labels.clear();
    if (m_nShown < 0 || m_nShown >= PieceCount())
        return;
    DrawObject(m_content.pieces[static_cast<size_t>(m_nShown)].get(), dc, PaintNormal);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* before = dc->SelectObject(&red);
    const int rop = dc->SetROP2(R2_COPYPEN);
    dc->SetTextColor(RGB(255, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    // The numbers in a font of some 12 pixels, as the screen's own font shows them in any mapping.
    LOGFONT lf{};
    lf.lfHeight = dc->GetMapMode() == MM_LOMETRIC ? -32 : -12;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    for (const GradePointRecord& r : m_content.records) {
        FloatPoint p{r.x, r.y};
        CPoint at;
        ModelToLogical(&p, 1, &at);
        const std::string text = std::to_string(r.ordinal);
        dc->TextOut(at.x, at.y, text);
        m_labels.push_back({text, at});
    }
    dc->SelectObject(oldFont);
    dc->SetROP2(rop);
    dc->SelectObject(before);
}
