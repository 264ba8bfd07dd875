// CRectTracker: the rubber band that a window drags with the mouse, in client pixels. The window
// feeds it the pointer: BeginRubberBand at the button press, TrackTo at every move while the
// button is held, EndRubberBand at the release, or with cancelled set when the user gives up
// (Escape, another button). The band keeps its start corner at (m_rect.left, m_rect.top) and its
// end corner at the pointer; a derived class hears of every change through OnChangedRect.
#pragma once

#include "Gdi.h"

class CRectTracker {
public:
    CRectTracker() = default;
    virtual ~CRectTracker();
    CRectTracker(const CRectTracker&) = delete;
    CRectTracker& operator=(const CRectTracker&) = delete;

    // Starts a band of no size at start. With allowInvert false the band is normalised when it
    // ends; with it true the end corner may lie left of or above the start.
    void BeginRubberBand(CPoint start, bool allowInvert);
    // The pointer is at point: the end corner follows it; OnChangedRect hears of the change.
    // Nothing when no band is being tracked.
    void TrackTo(CPoint point);
    // Ends the band. True when it was not cancelled, the pointer moved and the band has both a
    // width and a height; false otherwise (m_rect still holds the band as it was dragged).
    bool EndRubberBand(bool cancelled);
    bool IsTracking() const { return m_bTracking; }

    // Called after the band changed, with the band before the change.
    virtual void OnChangedRect(const CRect& rectOld);

    CRect m_rect;

private:
    bool m_bTracking = false;
    bool m_bAllowInvert = false;
    bool m_bMoved = false;
};
