// How the device pixels of a curve's polyline move with the viewport origin. The same curve call
// on a device whose viewport origin lies whole pixels away finds every point moved by as much,
// but for the last bits of its arithmetic: only a point that lay within a hair of half way
// between two pixels could be rounded the other way. Such a point is kept with what it was found
// from (a CPixelTie), so that a move can find it again, exactly as the curve call would, before
// the pixels are moved rather than found again.
#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

struct CPixelTie {
    // A Bézier point of one axis, ((w0 p0 + w1 p1) + w2 p2) + w3 p3 with the control points'
    // device coordinates p; an arc's, p0 + w0 with its centre's device coordinate p0.
    double w[4] = {0.0, 0.0, 0.0, 0.0};
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    // The pixel it was rounded to, on the axis.
    int pixel = 0;
    bool y = false;
    bool arc = false;

    // The value found with every point moved by d, in the curve call's order of operations.
    double At(int d) const
    {
        const double m = d;
        if (arc)
            return (p[0] + m) + w[0];
        return ((w[0] * (p[0] + m) + w[1] * (p[1] + m)) + w[2] * (p[2] + m)) + w[3] * (p[3] + m);
    }
    // Nearest integer, halves away from zero, as the curve calls round.
    static int Round(double v)
    {
        if (!(std::fabs(v) < 1.0e9))
            return static_cast<int>(std::lround(v));
        int i = static_cast<int>(v);
        const double f = v - i;
        if (f >= 0.5)
            ++i;
        else if (f <= -0.5)
            --i;
        return i;
    }
    // Whether moved by d it is rounded to its pixel moved by d.
    bool Holds(int d) const { return Round(At(d)) == pixel + d; }
    void Shift(int d)
    {
        for (double& q : p)
            q += d;
        pixel += d;
    }
};

struct CPixelsMove {
    // False when a point lay so far out that a move could change more than its last bits.
    bool movable = true;
    std::vector<CPixelTie> ties;

    // Largest move taken, in pixels on each axis.
    static constexpr int kMaxMove = 1 << 20;

    // Whether the pixels moved by (dx, dy) are the pixels found afresh there.
    bool Moves(int dx, int dy) const
    {
        if (!movable || std::abs(dx) >= kMaxMove || std::abs(dy) >= kMaxMove)
            return false;
        for (const CPixelTie& tie : ties)
            if (!tie.Holds(tie.y ? dy : dx))
                return false;
        return true;
    }
    // Moves the ties with the pixels.
    void Shift(int dx, int dy)
    {
        for (CPixelTie& tie : ties)
            tie.Shift(tie.y ? dy : dx);
    }
    void Add(const CPixelsMove& other)
    {
        movable = movable && other.movable;
        if (!other.ties.empty())
            ties.insert(ties.end(), other.ties.begin(), other.ties.end());
    }
    void Clear()
    {
        movable = true;
        ties.clear();
    }
};
