#include "grade/PointGradeAmounts.h"

#include "TextCodec.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.1415927;
constexpr double kPerDegree = 0.005555555555555556;
constexpr size_t kFormulaBytes = 99;

} // namespace

PointGradeAmounts::PointGradeAmounts(int rows, int base, int columns)
    : m_cells(static_cast<size_t>(rows > 0 ? rows : 0)), m_nBase(base), m_nColumns(columns == 3 ? 3 : 2)
{
    for (auto& row : m_cells)
        row.fill(0.0);
}

void PointGradeAmounts::SetColumns(int columns)
{
    m_nColumns = columns == 3 ? 3 : 2;
    for (auto& row : m_cells)
        row[kAmountL] = 0.0;
}

bool PointGradeAmounts::Valid(int row, int column) const
{
    return row >= 0 && row < Rows() && column >= 0 && column < m_nColumns;
}

std::optional<double> PointGradeAmounts::Cell(int row, int column) const
{
    if (!Valid(row, column))
        return std::nullopt;
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

double PointGradeAmounts::Get(int row, int column) const { return Cell(row, column).value_or(0.0); }

bool PointGradeAmounts::IsSet(int row, int column) const { return Cell(row, column).has_value(); }

void PointGradeAmounts::Set(int row, int column, double value)
{
    if (Valid(row, column) && row != m_nBase)
        m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
}

void PointGradeAmounts::Clear(int row, int column)
{
    if (Valid(row, column) && row != m_nBase)
        m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].reset();
}

void PointGradeAmounts::ClearXY()
{
    for (int r = 0; r < Rows(); ++r) {
        Clear(r, kAmountX);
        Clear(r, kAmountY);
    }
}

// A filled cell takes the value; an empty one stays empty.
#define KEEP_EMPTY_SET(row, column, value)                                                                             \
    do {                                                                                                               \
        if (IsSet(row, column))                                                                                        \
            Set(row, column, value);                                                                                   \
    } while (0)

void PointGradeAmounts::ToRelative(int column)
{
    for (int r = 0; r < m_nBase; ++r)
        KEEP_EMPTY_SET(r, column, Get(r, column) - Get(r + 1, column));
    for (int r = Rows() - 1; r > m_nBase; --r)
        KEEP_EMPTY_SET(r, column, Get(r, column) - Get(r - 1, column));
}

double PointGradeAmounts::AbsoluteAmount(int row, int column) const
{
    double sum = 0.0;
    if (row < m_nBase) {
        for (int k = row; k < m_nBase; ++k)
            sum += Get(k, column);
    } else {
        for (int k = m_nBase + 1; k <= row; ++k)
            sum += Get(k, column);
    }
    return sum;
}

void PointGradeAmounts::ToAbsolute(int column)
{
    // Each row from the relative values, all read before any is overwritten.
    std::vector<double> absolute(static_cast<size_t>(Rows()));
    for (int r = 0; r < Rows(); ++r)
        absolute[static_cast<size_t>(r)] = AbsoluteAmount(r, column);
    for (int r = 0; r < Rows(); ++r)
        KEEP_EMPTY_SET(r, column, absolute[static_cast<size_t>(r)]);
}

#undef KEEP_EMPTY_SET

void PointGradeAmounts::ConvertMode(int from, int to)
{
    if (from == to)
        return;
    for (int c = 0; c < m_nColumns; ++c) {
        if (to == kRelativeAmounts)
            ToRelative(c);
        else
            ToAbsolute(c);
    }
}

void PointGradeAmounts::Rotate(double angle, double previousAngle)
{
    const double phi = -(angle - previousAngle) * kPi * kPerDegree;
    const double c = std::cos(phi), s = std::sin(phi);
    for (int r = 0; r < Rows(); ++r) {
        if (r == m_nBase || (!IsSet(r, kAmountX) && !IsSet(r, kAmountY)))
            continue;
        const double p = Get(r, kAmountX), q = Get(r, kAmountY);
        Set(r, kAmountX, p * c - q * s);
        Set(r, kAmountY, p * s + q * c);
    }
}

void PointGradeAmounts::Zero(int column)
{
    for (int r = 0; r < Rows(); ++r)
        Set(r, column, 0.0);
}

void PointGradeAmounts::Negate(int column)
{
    for (int r = 0; r < Rows(); ++r) {
        if (IsSet(r, column))
            Set(r, column, -Get(r, column));
    }
}

void PointGradeAmounts::DivideEqually(int column, int mode)
{
    const int n = Rows(), b = m_nBase;
    if (n < 2 || b < 0 || b >= n || column < 0 || column >= m_nColumns)
        return;
    if (b == n - 1) {
        const double s = Get(b - 1, column);
        for (int r = 0; r < b; ++r)
            Set(r, column, mode == kRelativeAmounts ? s : s * (b - r));
        return;
    }
    const double s = Get(b + 1, column);
    for (int r = 0; r < n; ++r) {
        if (r == b)
            continue;
        if (mode == kRelativeAmounts)
            Set(r, column, r < b ? -s : s);
        else
            Set(r, column, s * (r - b));
    }
}

double GradeRadians(double degrees) { return degrees * kPi * kPerDegree; }

void ToTurnedFrame(double dx, double dy, double angle, double* u, double* v)
{
    const double t = GradeRadians(angle);
    *u = dx * std::cos(t) + dy * std::sin(t);
    *v = dy * std::cos(t) - dx * std::sin(t);
}

void FromTurnedFrame(double u, double v, double angle, double* dx, double* dy)
{
    const double t = GradeRadians(angle);
    *dx = u * std::cos(t) - v * std::sin(t);
    *dy = v * std::cos(t) + u * std::sin(t);
}

double TurnCounterClockwise90(double angle)
{
    angle += 90.0;
    return angle > 180.0 ? angle - 360.0 : angle;
}

double TurnClockwise90(double angle)
{
    angle -= 90.0;
    return angle < -180.0 ? angle + 360.0 : angle;
}

std::string FitFormula(const std::string& text) { return CutGbToField(text, kFormulaBytes); }

bool MirrorFormula(const std::string& text, std::string* out)
{
    std::string mirrored = "-(" + text + ")";
    if (mirrored.size() > kFormulaBytes)
        return false;
    *out = std::move(mirrored);
    return true;
}

void StoreFormula(char (&field)[100], const std::string& text)
{
    const std::string fitted = FitFormula(text);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, fitted.data(), fitted.size());
}
