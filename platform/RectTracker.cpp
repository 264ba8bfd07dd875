#include "RectTracker.h"

CRectTracker::~CRectTracker() = default;

void CRectTracker::BeginRubberBand(CPoint start, bool allowInvert)
{
    m_rect = {start.x, start.y, start.x, start.y};
    m_bTracking = true;
    m_bAllowInvert = allowInvert;
    m_bMoved = false;
}

void CRectTracker::TrackTo(CPoint point)
{
    if (!m_bTracking || (point.x == m_rect.right && point.y == m_rect.bottom))
        return;
    const CRect old = m_rect;
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    m_bMoved = true;
    OnChangedRect(old);
}

bool CRectTracker::EndRubberBand(bool cancelled)
{
    if (!m_bTracking)
        return false;
    m_bTracking = false;
    if (!m_bAllowInvert)
        m_rect.NormalizeRect();
    return !cancelled && m_bMoved && m_rect.left != m_rect.right && m_rect.top != m_rect.bottom;
}

void CRectTracker::OnChangedRect(const CRect&) {}
