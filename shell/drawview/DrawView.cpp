// CDrawView: construction, the document, the window's events, the device contexts on the
// backing image, painting, the left-button modes and the plotter correction factors.
#include "drawview/DrawView.h"

#include "Deliverable.h"
#include "Numeric.h"
#include "PainterDC.h"
#include "SettingsStore.h"
#include "VirtualKeys.h"
#include "WindowCodes.h"
#include "WindowDC.h"
#include "base/DrawObj.h"
#include "drawview/PointsAhead.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"
#include "store/PatternData.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Whether a pattern piece shows in the box by a point its bounds hold, without measuring them:
// the first point of the first element of the outline the piece is measured by (the seam
// outline when it counts), when that element is a line or a curve. False when that tells
// nothing; the bounds then decide.
bool PieceShowsByAPoint(const CDrawObj* obj, float minX, float maxX, float minY, float maxY)
{
    // The piece's type bit first: comparing the classes of an entity of another class compares
    // their names, at every entity of every repaint (false tells nothing in any case).
    if (!(obj->m_dwType & DOT_PIECE) || typeid(*obj) != typeid(CDrawPiece))
        return false;
    const CDrawPiece* piece = static_cast<const CDrawPiece*>(obj);
    if (!piece->m_pOutline)
        return false;
    const CDrawComposite* measured = piece->m_pOutline;
    if (piece->m_pSeamOutline && piece->m_pSeamOutline->GetChildCount() == piece->m_pOutline->GetChildCount())
        measured = piece->m_pSeamOutline;
    const CDrawObj* first = measured->GetChildCount() > 0 ? measured->GetChild(0) : nullptr;
    if (!first || !(first->m_dwType & (DOT_LINE | DOT_CURVE)) || (first->m_dwType & DOT_COMPOSITE) ||
        first->GetPointCount() < 1 || ((first->m_dwType & DOT_CURVE) && !(first->m_dwState & DOS_VALID)))
        return false;
    const float x = first->GetPointX(0), y = first->GetPointY(0);
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

// The entity's bounds (left, bottom, right, top in model units): a straight line's found at once
// from its ends, as its own bounds find them, without making a rectangle entity for them.
void EntityBounds(const CDrawObj* obj, float& x0, float& y0, float& x1, float& y1)
{
    if (typeid(*obj) == typeid(CDrawLine) && obj->GetPointCount() >= 2) {
        const float ax = obj->GetPointX(0), ay = obj->GetPointY(0), bx = obj->GetPointX(1), by = obj->GetPointY(1);
        x0 = std::min(ax, bx);
        y0 = std::min(ay, by);
        x1 = std::max(ax, bx);
        y1 = std::max(ay, by);
        return;
    }
    const CDrawRect b = obj->GetBounds();
    x0 = b.GetPointX(0);
    y0 = b.GetPointY(0);
    x1 = b.GetPointX(1);
    y1 = b.GetPointY(1);
}

// The key under which the plotter correction factors are kept, and their profile section.
constexpr const char* kSettingsKey = "Software\\KEST Software\\Velmora\\Settings";
constexpr const char* kSettingsSection = "Settings";

// A plotter correction factor from its stored text: empty gives 1.0; otherwise the decimal
// number the text begins with, as long as it is a finite positive factor (else 1.0, so that a
// damaged value cannot collapse or mirror the plot).
float ParsePlotterFactor(const std::string& text)
{
    if (text.empty())
        return 1.0f;
    const double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v) || v <= 0.0 || v > 1.0e6)
        return 1.0f;
    return static_cast<float>(v);
}

// The screen's resolution: its physical one when it is plausible, else the logical one.
int ScreenDpi(int physical, int logical)
{
    if (physical >= 48 && physical <= 1200)
        return physical;
    return logical > 0 ? logical : 96;
}

// Window-system key and button flags of a mouse event.
unsigned MouseFlags(const QMouseEvent* e)
{
    unsigned flags = 0;
    if (e->buttons() & Qt::LeftButton)
        flags |= 0x1; // MK_LBUTTON
    if (e->buttons() & Qt::RightButton)
        flags |= 0x2; // MK_RBUTTON
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= 0x4; // MK_SHIFT
    if (e->modifiers() & Qt::ControlModifier)
        flags |= 0x8; // MK_CONTROL
    if (e->buttons() & Qt::MiddleButton)
        flags |= 0x10; // MK_MBUTTON
    return flags;
}

CPoint EventPoint(const QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

CDrawView::CDrawView(QWidget* parent) : QAbstractScrollArea(parent)
{
    std::fill(std::begin(DisplayFlags), std::end(DisplayFlags), true);
    ViewPen = CPen(PS_SOLID, 1, PenColor);
    m_screenDC.SetResolution(ScreenDpi(physicalDpiX(), logicalDpiX()), ScreenDpi(physicalDpiY(), logicalDpiY()));

    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held reach OnMouseMove too.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(true, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(false, action); });
    SetToolCursor(0, 0);
}

CDrawView::~CDrawView() = default;

void CDrawView::SetDocumentData(CPatternData* data)
{
    m_pData = data;
    Invalidate();
}

// ---- Framework operations ----

void CDrawView::OnInitialUpdate()
{
    SetWorldSize(WorldSize.cx, WorldSize.cy);
    // The later build (every program but the pattern program) reads no setting here: the grading
    // program takes the plotter corrections when it plots.
    if (CurrentDeliverable() != Deliverable::Velmora)
        return;
    PlotterErrorX = ParsePlotterFactor(GetProfileString(kSettingsSection, "PlotterErrorX", ""));
    PlotterErrorY = ParsePlotterFactor(GetProfileString(kSettingsSection, "PlotterErrorY", ""));
}

void CDrawView::OnPrepareDC(CDC* dc)
{
    if (!dc)
        return;
    dc->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    const CPoint org = GetViewportOrigin();
    dc->SetViewportOrg(org.x, org.y);
}

void CDrawView::OnDraw(CDC* dc)
{
    // Pages are printed by the view's print hooks: on a printer the painting draws nothing.
    if (!m_pData || !dc || dc->IsPrinting())
        return;
    // A repaint within a repaint (of the view's own image, from GetDC) takes the pieces over from
    // the thread finding points ahead of the outer one: it stops, and the outer one paints the
    // rest itself.
    if (m_pointsAhead)
        m_pointsAhead->Stop();
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_nDrawDepth);
    CRect client{0, 0, viewport()->width(), viewport()->height()};
    FloatRect area;
    ClientRectToModel(&client, &area);
    const float minX = std::min(area.left, area.right);
    const float maxX = std::max(area.left, area.right);
    const float minY = std::min(area.top, area.bottom);
    const float maxY = std::max(area.top, area.bottom);

    // The clip box of the context, and a margin of four device pixels about it.
    CRect clip;
    const CDC* outerClipDC = m_pClipDC;
    CPainterDC* outerClipPainter = m_pClipPainter;
    const CRect outerClipBox = m_clipBox;
    const int outerMargin = m_nClipMargin;
    if (dc->GetClipBox(&clip)) {
        CSize margin{4, 4};
        dc->DPtoLP(&margin);
        m_pClipDC = dc;
        m_pClipPainter = dynamic_cast<CPainterDC*>(dc);
        m_clipBox = clip;
        m_nClipMargin = std::max(std::abs(margin.cx), std::abs(margin.cy)) + 1;
    }
    // The device pixels of the logical units a repaint of the window's size meets.
    CDeviceMap::Prepare(m_deviceTables, *dc, viewport()->width(), viewport()->height(), 64);
    // Shapes that the painter does not fill itself stay hollow.
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    // Everything is drawn through this context: the polylines set straight into its image go in
    // runs of one pen.
    CPainterDC* const batched = PixelPainter(dc);
    const bool outerBatch = batched && batched->PixelBatchOpen();
    if (batched)
        batched->BeginPixelBatch();
    // The pattern pieces, in the order they are painted, when the thread finding points ahead is
    // wanted: gathered on the way through the mark regions.
    const bool wanted = PointsAheadWanted(dc);
    std::vector<CDrawPiece*> pieces;
    size_t members = 0;
    const int n = m_pData->GetObjectCount();
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = m_pData->GetObjectAt(i);
        if (!obj)
            continue;
        if (obj->m_dwType & DOT_MARKREGION) {
            DrawObject(obj, dc, PaintNormal);
        } else if (wanted && obj->m_dwType == DOT_PIECE && typeid(*obj) == typeid(CDrawPiece) &&
                   !(obj->m_dwState & (DOS_HIDDEN | DOS_NODRAW))) {
            CDrawPiece* piece = static_cast<CDrawPiece*>(obj);
            pieces.push_back(piece);
            members += (piece->m_pInner ? piece->m_pInner->m_children.size() : 0) +
                       (piece->m_pOutline ? piece->m_pOutline->GetChildren().size() : 0) +
                       (piece->m_pSeamOutline ? piece->m_pSeamOutline->GetChildren().size() : 0);
        }
    }
    // Stopped and waited for on every way out: nothing of it runs once the repaint is over.
    struct Ahead {
        CPointsAhead* thread;
        ~Ahead()
        {
            if (thread)
                thread->Finish();
        }
    } ahead{wanted ? PointsAheadOf(dc, std::move(pieces), members, minX, maxX, minY, maxY) : nullptr};
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = m_pData->GetObjectAt(i);
        if (!obj || (obj->m_dwType & DOT_MARKREGION))
            continue;
        // A piece is the thread's or the repaint's before anything of it is looked at.
        if (ahead.thread)
            ahead.thread->Reach(obj);
        if (!PieceShowsByAPoint(obj, minX, maxX, minY, maxY)) {
            if (PieceMissesArea(obj, minX, maxX, minY, maxY))
                continue;
            float x0, y0, x1, y1;
            EntityBounds(obj, x0, y0, x1, y1);
            if (x1 < minX || x0 > maxX || y1 < minY || y0 > maxY)
                continue;
        }
        DrawObject(obj, dc, PaintNormal);
    }
    // Every piece is painted: the thread is done before anything else is.
    if (ahead.thread) {
        ahead.thread->Finish();
        m_nPointsFoundAhead = ahead.thread->Found();
    }
    for (int i = 0; i < m_pData->GetPickedCount(); ++i)
        DrawObject(m_pData->GetPickedAt(i), dc, PaintNormal);
    if (batched && !outerBatch)
        batched->EndPixelBatch();
    dc->SelectObject(oldBrush);
    m_pClipDC = outerClipDC;
    m_pClipPainter = outerClipPainter;
    m_clipBox = outerClipBox;
    m_nClipMargin = outerMargin;
}

bool CDrawView::PointsAheadWanted(CDC* dc)
{
    // Only for the repaint itself (not one within it), on a context that takes pixels, after a
    // zoom: a scroll or an edit finds what the curves and arcs keep as it is.
    if (m_nDrawDepth != 1 || dc != m_pClipDC || !PixelPainter(dc))
        return false;
    m_nPointsFoundAhead = 0;
    uint32_t key[kScreenKeySize];
    ScreenKey(dc, key);
    const bool zoomed = !std::equal(key, key + kScreenKeySize, m_lastRepaintKey);
    std::copy(key, key + kScreenKeySize, m_lastRepaintKey);
    if (!zoomed || m_pointsAheadWay == PointsAhead::Off)
        return false;
    return m_pointsAheadWay != PointsAhead::AsTheyCome || CPointsAhead::MoreThanOneProcessor();
}

CPointsAhead* CDrawView::PointsAheadOf(CDC* dc, std::vector<CDrawPiece*> pieces, size_t members, float minX,
                                       float maxX, float minY, float maxY)
{
    // Worth a thread: a few hundred members take it longer than waking it.
    constexpr size_t kWorthMembers = 512;
    if (pieces.empty() ||
        (m_pointsAheadWay == PointsAhead::AsTheyCome && (pieces.size() < 2 || members < kWorthMembers)))
        return nullptr;
    CPointsAhead::Job job;
    std::copy(m_lastRepaintKey, m_lastRepaintKey + kScreenKeySize, job.key);
    job.at = dc->GetViewportOrg();
    job.scale = Scale;
    job.origin = Origin;
    job.offset = LargeExtentOffset;
    // The clip box on the device and the area in model units, each with a margin of 16 pixels.
    constexpr int kMargin = 16;
    CPoint corners[2] = {{m_clipBox.left, m_clipBox.top}, {m_clipBox.right, m_clipBox.bottom}};
    dc->LPtoDP(corners, 2);
    job.reach[0] = std::min(corners[0].x, corners[1].x) - kMargin;
    job.reach[1] = std::min(corners[0].y, corners[1].y) - kMargin;
    job.reach[2] = std::max(corners[0].x, corners[1].x) + kMargin;
    job.reach[3] = std::max(corners[0].y, corners[1].y) + kMargin;
    const float pixel = (maxX - minX) / static_cast<float>(std::max(viewport()->width(), 1));
    job.area[0] = minX - kMargin * pixel;
    job.area[1] = minY - kMargin * pixel;
    job.area[2] = maxX + kMargin * pixel;
    job.area[3] = maxY + kMargin * pixel;
    job.seam = DisplayFlags[FlagSeamAllowance];
    job.marks = DisplayFlags[FlagMarks];
    if (!m_pointsAhead)
        m_pointsAhead = std::make_unique<CPointsAhead>();
    const CPointsAhead::Share share = m_pointsAheadWay == PointsAhead::AllFirst ? CPointsAhead::Share::AllFirst
                                      : m_pointsAheadWay == PointsAhead::EveryOtherFirst
                                          ? CPointsAhead::Share::EveryOtherFirst
                                      : m_pointsAheadWay == PointsAhead::AfterThePaint ? CPointsAhead::Share::AfterThePaint
                                                                                       : CPointsAhead::Share::AsTheyCome;
    return m_pointsAhead->Begin(job, *dc, m_deviceTables, std::move(pieces), share) ? m_pointsAhead.get() : nullptr;
}

bool CDrawView::PieceMissesArea(const CDrawObj* obj, float minX, float maxX, float minY, float maxY)
{
    // The piece's bounds are those of its seam outline (of its outline when the two differ in
    // their count of elements), each element's within its cheap box: when the boxes together
    // miss the area, so do the bounds. The type bit first, as in PieceShowsByAPoint.
    if (!(obj->m_dwType & DOT_PIECE) || typeid(*obj) != typeid(CDrawPiece))
        return false;
    const CDrawPiece* piece = static_cast<const CDrawPiece*>(obj);
    if (!piece->m_pOutline)
        return false;
    const CDrawComposite* measured = piece->m_pOutline;
    if (piece->m_pSeamOutline && piece->m_pSeamOutline->GetChildCount() == piece->m_pOutline->GetChildCount())
        measured = piece->m_pSeamOutline;
    if (measured->GetChildCount() == 0)
        return false;
    float bx0 = FLT_MAX, by0 = FLT_MAX, bx1 = -FLT_MAX, by1 = -FLT_MAX;
    for (const CDrawObj* child : measured->GetChildren()) {
        if (!child)
            continue;
        float x0, y0, x1, y1;
        if (!HullBounds(child, x0, y0, x1, y1))
            return false;
        bx0 = std::min(bx0, x0);
        by0 = std::min(by0, y0);
        bx1 = std::max(bx1, x1);
        by1 = std::max(by1, y1);
        // Already reaching into the area: the bounds decide.
        if (!(bx1 < minX || bx0 > maxX || by1 < minY || by0 > maxY))
            return false;
    }
    return bx1 < minX || bx0 > maxX || by1 < minY || by0 > maxY;
}

void CDrawView::OnBoxSelect(CRect) {}

void CDrawView::OnPointClick(CPoint) {}

void CDrawView::OnLButtonUp(unsigned, CPoint) {}

void CDrawView::OnMouseMove(unsigned, CPoint) {}

void CDrawView::OnRButtonUp(unsigned, CPoint) {}

void CDrawView::OnLButtonDblClk(unsigned, CPoint) {}

void CDrawView::OnKeyUp(unsigned, unsigned, unsigned) {}

void CDrawView::OnTimer(unsigned) {}
void CDrawView::OnSetFocus() {}
void CDrawView::OnKillFocus() {}

void CDrawView::OnUpdate() { Invalidate(true); }

// ---- Window timers ----

unsigned CDrawView::SetTimer(unsigned id, int ms)
{
    KillTimer(id);
    m_timers[id] = startTimer(ms);
    return id;
}

bool CDrawView::KillTimer(unsigned id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    killTimer(it->second);
    m_timers.erase(it);
    return true;
}

bool CDrawView::IsTimerSet(unsigned id) const { return m_timers.count(id) != 0; }

void CDrawView::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, timer] : m_timers)
        if (timer == event->timerId()) {
            OnTimer(id);
            return;
        }
    QAbstractScrollArea::timerEvent(event);
}

// ---- Message handlers ----

void CDrawView::OnSize(unsigned type, int, int)
{
    UpdateBars();
    // While the view sizes its own scroll ranges the bars may come and go; the anchor is
    // restored once the sizing is done.
    if (m_bSizing)
        return;
    if (m_nMapMode && (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && isVisible())
        RestoreScrollAnchor();
}

bool CDrawView::OnEraseBkgnd(CDC* dc)
{
    if (!dc)
        return true;
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetROP2(R2_COPYPEN);
    CPen none(PS_NULL, 0, 0);
    CBrush fill(BackgroundColor);
    dc->SelectObject(&none);
    dc->SelectObject(&fill);
    dc->Rectangle(0, 0, viewport()->width(), viewport()->height());
    dc->RestoreDC(saved);
    return true;
}

void CDrawView::OnLButtonDown(unsigned, CPoint point)
{
    if (m_nTrackMode)
        return;
    switch (MouseMode) {
    case MousePan:
        m_nTrackMode = MousePan;
        m_panTracker.BeginRubberBand(point, true);
        break;
    case MouseZoomWindow:
    case MouseBoxSelect:
        m_nTrackMode = MouseMode;
        m_bandTracker.BeginRubberBand(point, true);
        m_bBandShown = false;
        break;
    default:
        break;
    }
}

int CDrawView::EnableBoxSelect(bool on)
{
    MouseMode = on ? MouseBoxSelect : MouseNone;
    return MouseMode;
}

// ---- Band tracking ----

void CDrawView::FinishTracking(bool cancelled, CPoint point)
{
    const int mode = m_nTrackMode;
    m_nTrackMode = 0;
    if (mode == MousePan) {
        m_panTracker.EndRubberBand(cancelled);
        Invalidate();
        return;
    }
    if (m_bBandShown)
        DrawTrackerBand();
    const bool ok = m_bandTracker.EndRubberBand(cancelled);
    CRect band = m_bandTracker.m_rect;

    if (mode == MouseZoomWindow) {
        if (ok) {
            band.NormalizeRect();
            if (band.Width() < 8 * PixelLogicalSize || band.Height() < 8 * PixelLogicalSize)
                OnPointClick(point);
            else
                ZoomToBand(band);
        }
        // The zoom window is over: the tool's cursor again, in place of the magnifier.
        MouseMode = MouseBoxSelect;
        SetToolCursor(ToolCursor, 0);
    } else if (mode == MouseBoxSelect) {
        const bool reversed = band.right < band.left && band.bottom < band.top;
        band.NormalizeRect();
        if (ok && band.Width() > 10 && band.Height() > 10) {
            FloatRect m;
            ClientRectToModel(&band, &m);
            CRect r{TruncToInt(m.left), TruncToInt(m.top), TruncToInt(m.right), TruncToInt(m.bottom)};
            if (reversed)
                std::swap(r.left, r.right);
            OnBoxSelect(r);
        } else {
            OnPointClick(point);
        }
    }
}

void CDrawView::DrawTrackerBand()
{
    CRect r = m_bandTracker.m_rect;
    r.NormalizeRect();
    CDC* dc = GetDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    CPen dotted(PS_DOT, 1, 0);
    dc->SelectObject(&dotted);
    dc->SelectObject(&HollowBrush);
    dc->SetROP2(R2_NOT);
    dc->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    ReleaseDC(dc);
    m_bBandShown = !m_bBandShown;
}

// ---- Qt events ----

void CDrawView::mousePressEvent(QMouseEvent* event)
{
    if (m_nTrackMode) {
        // Another button while a band is dragged gives the band up.
        if (event->button() != Qt::LeftButton)
            FinishTracking(true, EventPoint(event));
        return;
    }
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(event), EventPoint(event));
    else
        QAbstractScrollArea::mousePressEvent(event);
}

bool CDrawView::OnMouseWheel(unsigned, short delta, CPoint)
{
    if (delta == 0)
        return false;
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    const int notches = std::max(1, std::abs(static_cast<int>(delta)) / 120);
    for (int i = 0; i < 3 * notches; ++i)
        OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return horizontalScrollBar()->value() != h || verticalScrollBar()->value() != v;
}

void CDrawView::wheelEvent(QWheelEvent* event)
{
    if (m_nTrackMode)
        return;
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= 0x1; // MK_LBUTTON
    if (event->buttons() & Qt::RightButton)
        flags |= 0x2; // MK_RBUTTON
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= 0x4; // MK_SHIFT
    if (event->modifiers() & Qt::ControlModifier)
        flags |= 0x8; // MK_CONTROL
    const QPoint p = event->position().toPoint();
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (OnMouseWheel(flags, static_cast<short>(delta), {p.x(), p.y()}))
        event->accept();
    else
        event->ignore();
}

void CDrawView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_nTrackMode)
        return;
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(event), EventPoint(event));
}

void CDrawView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_nTrackMode == MousePan) {
        m_panTracker.TrackTo(EventPoint(event));
    } else if (m_nTrackMode) {
        if (m_bBandShown)
            DrawTrackerBand();
        m_bandTracker.TrackTo(EventPoint(event));
        DrawTrackerBand();
    } else {
        OnMouseMove(MouseFlags(event), EventPoint(event));
    }
}

void CDrawView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_nTrackMode && event->button() == Qt::LeftButton) {
        FinishTracking(false, EventPoint(event));
        return;
    }
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(event), EventPoint(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(MouseFlags(event), EventPoint(event));
    else
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void CDrawView::keyPressEvent(QKeyEvent* event)
{
    if (m_nTrackMode && event->key() == Qt::Key_Escape) {
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        FinishTracking(true, {p.x(), p.y()});
        return;
    }
    // The scroll area's own key scrolling is not the view's: the views scroll on key releases
    // (OnKeyUp) as they choose.
    event->ignore();
}

void CDrawView::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down repeats its presses; its release comes once, when it is let go.
    if (event->isAutoRepeat())
        return;
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (vk)
        OnKeyUp(vk, 1, 0);
    else
        QAbstractScrollArea::keyReleaseEvent(event);
}

void CDrawView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    OnSetFocus();
}

void CDrawView::focusOutEvent(QFocusEvent* event)
{
    if (m_nTrackMode) {
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        FinishTracking(true, {p.x(), p.y()});
    }
    QAbstractScrollArea::focusOutEvent(event);
    OnKillFocus();
}

bool CDrawView::viewportEvent(QEvent* event)
{
    const bool result = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        const QWidget* top = window();
        const unsigned type = top && top->isMinimized() ? SIZE_MINIMIZED
                              : top && top->isMaximized() ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED;
        OnSize(type, viewport()->width(), viewport()->height());
        Invalidate();
    }
    return result;
}

void CDrawView::scrollContentsBy(int, int)
{
    if (!m_bSettingScroll)
        UpdateScrollAnchor();
    Invalidate();
}

// ---- Painting ----

void CDrawView::paintEvent(QPaintEvent* event)
{
    EnsureBacking();
    QPainter p(viewport());
    p.drawImage(event->rect(), m_backing, event->rect());
}

void CDrawView::EnsureBacking()
{
    // The image cannot be replaced or repainted while a device context draws on it.
    if (m_pRenderDC || m_windowDC)
        return;
    QSize size = viewport()->size();
    if (size.isEmpty())
        size = QSize(1, 1);
    if (m_backing.size() != size) {
        m_backing = QImage(size, QImage::Format_RGB32);
        // The image carries the screen's resolution, so that its device context maps the
        // logical units as the view's transforms do.
        m_backing.setDotsPerMeterX(qRound(m_screenDC.GetResolutionX() / 0.0254));
        m_backing.setDotsPerMeterY(qRound(m_screenDC.GetResolutionY() / 0.0254));
        m_bDirty = true;
    }
    if (m_bDirty)
        RenderBacking();
}

void CDrawView::RenderBacking()
{
    m_bDirty = false;
    CPainterDC dc(&m_backing);
    m_pRenderDC = &dc;
    OnEraseBkgnd(&dc);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    m_pRenderDC = nullptr;
}

void CDrawView::Invalidate(bool)
{
    // Every repaint draws the whole image afresh, background included.
    m_bDirty = true;
    viewport()->update();
}

CDC* CDrawView::GetDC()
{
    CPainterDC* dc = m_pRenderDC ? m_pRenderDC : m_windowDC.get();
    if (!dc) {
        EnsureBacking();
        m_windowDC = std::make_unique<CWindowDC>(&m_backing);
        dc = m_windowDC.get();
    }
    m_dcSaves.emplace_back(dc, dc->SaveDC());
    OnPrepareDC(dc);
    return dc;
}

void CDrawView::ReleaseDC(CDC* dc)
{
    for (auto it = m_dcSaves.rbegin(); it != m_dcSaves.rend(); ++it) {
        if (it->first == dc) {
            dc->RestoreDC(it->second);
            m_dcSaves.erase(std::next(it).base());
            break;
        }
    }
    if (!m_windowDC || dc != m_windowDC.get()) {
        // A context of the repaint: the repaint shows it all.
        viewport()->update();
        return;
    }
    // Only the pixels drawn on are shown again.
    const QRect touched = m_windowDC->TakeTouchedRect() & QRect(QPoint(0, 0), m_backing.size());
    if (m_dcSaves.empty())
        m_windowDC.reset();
    m_lastShown = touched;
    if (!touched.isEmpty())
        viewport()->update(touched);
}

void CDrawView::SetScreenResolution(int dpiX, int dpiY)
{
    if (m_windowDC || m_pRenderDC)
        return;
    m_screenDC.SetResolution(dpiX, dpiY);
    m_backing = QImage();
    Invalidate();
}

// ---- Plotter correction ----

void CDrawView::ReadPlotterErrors()
{
    CSettingsStore& store = CSettingsStore::Instance();
    if (!store.KeyExists(kSettingsKey))
        return;
    std::string text;
    PlotterErrorX = ParsePlotterFactor(store.GetString(kSettingsKey, "PlotterErrorX", text) ? text : std::string());
    PlotterErrorY = ParsePlotterFactor(store.GetString(kSettingsKey, "PlotterErrorY", text) ? text : std::string());
}
