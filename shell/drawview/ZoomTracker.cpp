#include "drawview/ZoomTracker.h"

#include "drawview/DrawView.h"

void CZoomTracker::OnChangedRect(const CRect& rectOld)
{
    if (m_pView)
        m_pView->PanByPixels(m_rect.Width() - rectOld.Width(), m_rect.Height() - rectOld.Height());
}
