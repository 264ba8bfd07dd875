// CMemberPixels: how the device pixels of a curve or arc are found and kept with it
// (CScreenPolyline), in one place for the view's repaint (CDrawView::DrawCurvePixels and
// DrawArcPixels) and for the thread that finds them ahead of it (CPointsAhead), so that pixels
// found on either are the same bit for bit. Each reads only what it is given.
#pragma once

#include "Gdi.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/ScreenPolyline.h"
#include "curves/DrawCurve.h"
#include "drawview/DeviceMap.h"
#include "lines/DrawLine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <vector>

struct CMemberPixels {
    // How a piece's member is painted (CDrawView::PaintInsideMember): as a straight line, curve
    // or arc of those very classes, as PaintByType hands them to DrawClippedObject and tells them
    // apart; Other for every kind painted its own way (a topstitch, wave pleat, grain line,
    // dimension, direction line, point, angle dimension or any other class).
    enum class Kind { Other, Line, Curve, Arc };
    [[gnu::always_inline]] static Kind PaintedKind(const CDrawObj* obj)
    {
        constexpr uint32_t kOwnWays =
            DOT_TOPSTITCH | DOT_WAVEPLEAT | DOT_GRAINLINE | DOT_DIMENSION | DOT_DIRECTIONLINE | DOT_POINT;
        const uint32_t type = obj->m_dwType;
        if ((type & kOwnWays) || !(type & DOT_LINEBASE))
            return Kind::Other;
        if (type & DOT_LINE)
            return typeid(*obj) == typeid(CDrawLine) ? Kind::Line : Kind::Other;
        if (type & DOT_CURVE)
            return typeid(*obj) == typeid(CDrawCurve) ? Kind::Curve : Kind::Other;
        if ((type & DOT_ARC) && !(type & DOT_ANGLEDIMENSION))
            return typeid(*obj) == typeid(CDrawArc) ? Kind::Arc : Kind::Other;
        return Kind::Other;
    }

    // Whether kept was found from the key's words followed by the floats' bit patterns, for the
    // viewport origin at or, movable, for another (then moved to at). The key's few words are
    // looked at first: after a zoom they differ, and nothing else need be read.
    [[gnu::always_inline]] static bool KeptFrom(CScreenPolyline& kept, const uint32_t* key, size_t keySize,
                                                const float* floats, size_t count, CPoint at)
    {
        if (kept.from.size() != keySize + count || kept.pixels.empty())
            return false;
        const uint32_t* from = kept.from.data();
        for (size_t i = 0; i < keySize; ++i)
            if (from[i] != key[i])
                return false;
        if (std::memcmp(from + keySize, floats, count * sizeof(float)) != 0)
            return false;
        if (kept.at == at)
            return true;
        // A scroll: the viewport origin moved by whole pixels, and every pixel with it.
        const int dx = at.x - kept.at.x, dy = at.y - kept.at.y;
        if (!kept.move.Moves(dx, dy))
            return false;
        kept.move.Shift(dx, dy);
        for (CPoint& p : kept.pixels)
            p = {p.x + dx, p.y + dy};
        kept.at = at;
        return true;
    }

    // What kept's pixels were found from. Its words stay as they were while the pixels are found
    // again (KeptFrom takes no empty pixels), so that a curve whose geometry a zoom did not change
    // keeps the room of its words. The pixels are held within about twice their size, so that what
    // is kept does not stay as large as the largest it ever was, nor is made again at each step of
    // a zoom in and out.
    [[gnu::always_inline]] static void Keep(CScreenPolyline& kept, const uint32_t* key, size_t keySize,
                                            const float* floats, size_t count)
    {
        if (kept.pixels.capacity() > 2 * kept.pixels.size() + 16) [[unlikely]]
            Shrink(kept.pixels);
        if (kept.from.size() != keySize + count)
            kept.from.resize(keySize + count);
        uint32_t* from = kept.from.data();
        for (size_t i = 0; i < keySize; ++i)
            from[i] = key[i];
        std::memcpy(from + keySize, floats, count * sizeof(float));
    }

    // A curve's segments' control points (8 floats a segment, end to end: each begins on the point
    // where the one before ends) as DrawModelBezier converts them, into logical and device, each
    // 3 segments + 1 points: the curve's polyline is the one of all of them at once. False when
    // the curve calls decide instead: segments that do not meet, or (unless inside, a member of a
    // piece whose members lie inside the 16-bit window, whose control points lie there) a point
    // beyond the range of the curve calls.
    [[gnu::always_inline]] static bool MapCurve(const CDeviceMap& map, const float* beziers, int segments,
                                                bool inside, CPoint* logical, CPoint* device)
    {
        for (int i = 0; i < segments; ++i) {
            const float* b = beziers + static_cast<size_t>(i) * 8;
            CPoint* l = logical + static_cast<size_t>(i) * 3;
            CPoint* d = device + static_cast<size_t>(i) * 3;
            // A segment beginning on the very numbers the one before ends on begins on its point.
            if (i == 0 || std::memcmp(b, b - 2, 2 * sizeof(float)) != 0) {
                CPoint first, firstDevice;
                map.Map(b[0], b[1], first, firstDevice);
                if (i > 0 && !(first == l[0]))
                    return false;
                l[0] = first;
                d[0] = firstDevice;
            }
            map.Map(b[2], b[3], l[1], d[1]);
            map.Map(b[4], b[5], l[2], d[2]);
            map.Map(b[6], b[7], l[3], d[3]);
            if (!inside && (!In16(l[0]) || !In16(l[1]) || !In16(l[2]) || !In16(l[3])))
                return false;
        }
        return true;
    }

    // An arc as DrawModelArc draws it: its circle's model square (left, top, right, bottom) and its
    // ends in the direction it runs (geometry, 8 floats) to the device corners and ends that
    // CPainterDC::ArcDevicePixels takes. False when they lie beyond the range of the window
    // system's arc; the ends of a member of a piece whose members lie inside the 16-bit window
    // (endsInside) lie there (they are points of the arc, within its cheap box), its circle's
    // square need not.
    [[gnu::always_inline]] static bool MapArc(const CDeviceMap& map, const float* geometry, bool endsInside,
                                              CPoint device[4])
    {
        CPoint l[4];
        map.Map(geometry[0], geometry[1], l[0], device[0]);
        map.Map(geometry[2], geometry[3], l[1], device[1]);
        map.Map(geometry[4], geometry[5], l[2], device[2]);
        map.Map(geometry[6], geometry[7], l[3], device[3]);
        return Within(l[0].x, 32767) && Within(l[1].x, 32767) && Within(l[0].y, 32766) && Within(l[1].y, 32766) &&
               (endsInside || (In16(l[2]) && In16(l[3])));
    }

private:
    // Within the range the window system's curve calls take.
    static bool In16(CPoint p) { return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767; }
    static bool Within(int v, int limit) { return v >= -limit && v <= limit; }
    template <typename T> [[gnu::noinline]] static void Shrink(std::vector<T>& v) { v.shrink_to_fit(); }
};
