// CZoomTracker: the rubber band of the drawing view's pan mode. Every change of the band pans
// the view by the change of the band's width and height; since a band keeps its start corner,
// that is the pointer's movement, so the drawing follows the pointer.
#pragma once

#include "RectTracker.h"

class CDrawView;

class CZoomTracker : public CRectTracker {
public:
    explicit CZoomTracker(CDrawView* view) : m_pView(view) {}

    void OnChangedRect(const CRect& rectOld) override;

private:
    CDrawView* m_pView;
};
