// CDrawPoint: a single point of a pattern: a point the user places, the reference point of a
// pattern piece, a tick mark that piece tools leave on lines, or a temporary carrier of a
// position for the operations that take an entity as a point.
//
// The drawing view paints points itself by their dot shape and size; the point's own Draw and
// Plot give a fixed diagonal cross, 2.1 mm to each side, for points drawn as members of pieces
// and groups.
#pragma once

#include "base/DrawObj.h"

class CDrawPoint : public CDrawObj {
public:
    // A point at (0, 0) / (x, y): the pen defaults, then the dot settings of the program (see the
    // constructor), angle 0, valid.
    CDrawPoint();
    CDrawPoint(float x, float y);
    // The copy holds exactly one point and is valid, whatever its source.
    CDrawPoint(const CDrawPoint& src);
    // Load constructor: the base part, then dot shape and angle. A record without its point is
    // refused (CFileException) rather than making a point that has no position.
    explicit CDrawPoint(CFile* file);
    CDrawPoint& operator=(const CDrawPoint& src);
    ~CDrawPoint() override;

    // This point when (X - *x)² + (Y - *y)² <= tol²; typeMask is not consulted.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    CDrawRect GetBounds() const override;
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // Direction from the other entity's point 0 to this point, radians in (-pi, pi].
    float AngleFrom(const CDrawObj* other) const;
    float AngleFromXY(float x, float y) const;
    float DistanceTo(const CDrawObj* other) const;
    float DistanceToXY(float x, float y) const;
    // Closer than 1.0 to the other entity's point 0.
    bool IsNear(const CDrawObj* other) const;
    // The position becomes the other entity's point 0; answers this point.
    CDrawPoint* SetFromEntity(const CDrawObj* other);
    void SetXY(float x, float y);

    // How the drawing view marks the point: 0 a diagonal cross, 3 a tick mark at m_fAngle,
    // 4 nothing, 5 a hollow square, 6 a filled square, 7 a hollow circle, 8 a filled circle;
    // other codes are drawn as the cross.
    int32_t m_nDotShape = 0;
    // Direction of the tick mark (dot shape 3), radians.
    float m_fAngle = 0.0f;

private:
    // The dot settings that a new point takes, by program.
    void TakeDotSettings();
    // The own part of the record: dot shape, angle.
    void LoadOwnPart(CFile* file);
};
