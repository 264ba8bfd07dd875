#include "base/Solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();

// Ascending coefficients of the monic polynomial with the given roots (complex roots must come
// with their conjugates).
std::vector<double> PolynomialWithRoots(const std::vector<Complex>& roots)
{
    std::vector<Complex> p{1.0};
    for (const Complex& r : roots) {
        std::vector<Complex> next(p.size() + 1, 0.0);
        for (size_t k = 0; k < p.size(); ++k) {
            next[k + 1] += p[k];
            next[k] -= r * p[k];
        }
        p = next;
    }
    std::vector<double> result;
    for (const Complex& c : p)
        result.push_back(c.real());
    return result;
}

std::vector<Complex> SortedRoots(std::vector<Complex> v)
{
    std::sort(v.begin(), v.end(), [](const Complex& a, const Complex& b) {
        return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
    });
    return v;
}

std::vector<double> SortedReal(const double* first, const double* last)
{
    std::vector<double> v(first, last);
    std::sort(v.begin(), v.end());
    return v;
}

// --- Cubic and quartic equations -----------------------------------------------------------------

struct CubicCase {
    const char* name;
    double a, b, c, d, upper;
    int result;
    std::vector<double> roots; // in the order reported
    double tolerance;
};

TEST(SolversTest, SolveCubicInRangeReportsTheRootsInTheWindow)
{
    const CubicCase cases[] = {
        {"double root 1 and -2", 1, 0, -3, 2, 5, 1, {1}, 1e-9},
        {"1, 2, 3 up to 2.5", 1, -6, 11, -6, 2.5, 2, {1, 2}, 1e-6},
        {"triple root 1", 1, -3, 3, -1, 5, 1, {1}, 1e-9},
        {"one real root 1 (x³ + x - 2)", 1, 0, 1, -2, 5, 1, {1}, 1e-9},
        {"quadratic 1, 2", 0, 1, -3, 2, 5, 2, {1, 2}, 1e-12},
        {"quadratic up to 1.5", 0, 1, -3, 2, 1.5, 1, {1}, 1e-12},
        {"quadratic without real roots", 0, 1, 0, 1, 5, 0, {}, 0},
        {"linear 0.5", 0, 0, 2, -1, 5, 1, {0.5}, 1e-12},
        {"linear root beyond the window", 0, 0, 1, -5.002, 5, 0, {}, 0},
        {"linear root at the window's edge", 0, 0, 1, 0.0009, 5, 1, {-0.0009}, 1e-12},
        {"all terms vanish", 1e-13, 1e-9, 1e-5, 0.05, 5, -1, {}, 0},
        {"constant only", 0, 0, 0, 1, 5, 0, {}, 0},
        {"not finite", kDoubleNaN, 1, 1, 1, 5, -1, {}, 0},
    };
    for (const CubicCase& t : cases) {
        SCOPED_TRACE(t.name);
        double roots[3] = {-7, -7, -7};
        ASSERT_EQ(SolveCubicInRange(t.a, t.b, t.c, t.d, t.upper, roots), t.result);
        for (size_t i = 0; i < t.roots.size(); ++i)
            EXPECT_NEAR(roots[i], t.roots[i], t.tolerance);
    }
}

TEST(SolversTest, SolveCubicOneRootHandlesEveryBranchWithoutNaN)
{
    const CubicCase cases[] = {
        {"three roots: the largest", 1, -6, 11, -6, 0, 1, {3}, 1e-9},
        {"triple root 2", 1, -6, 12, -8, 0, 1, {2}, 1e-9},
        {"near triple root 0.1", 1, -0.3, 0.03, -0.001, 0, 1, {0.1}, 1e-4},
        // (x + 3)²(x - 1.17): rounding puts the angle formula's cosine just outside [-1, 1].
        {"double root below", 1, -(2 * -3.0 + 1.17), 9.0 + 2 * -3.0 * 1.17, -9.0 * 1.17, 0, 1, {1.17}, 1e-6},
        {"one real root", 1, 0, 1, -2, 0, 1, {1}, 1e-9},
        {"quadratic", 0, 1, -3, 2, 0, 1, {1}, 1e-12},
        {"quadratic without real roots", 0, 1, 0, 1, 0, 0, {}, 0},
        {"linear", 0, 0, 4, -2, 0, 1, {0.5}, 1e-12},
        {"degenerate", 0, 0, 0, 0.01, 0, -1, {}, 0},
        {"nothing but a constant", 0, 0, 0, 1, 0, 0, {}, 0},
        {"not finite", 1, HUGE_VAL, 0, 0, 0, -1, {}, 0},
    };
    for (const CubicCase& t : cases) {
        SCOPED_TRACE(t.name);
        double root = -7;
        ASSERT_EQ(SolveCubicOneRoot(t.a, t.b, t.c, t.d, &root), t.result);
        if (t.result == 1)
            EXPECT_NEAR(root, t.roots[0], t.tolerance);
        else
            EXPECT_EQ(root, -7);
    }
}

struct QuarticCase {
    const char* name;
    double a, b, c, d, e;
    std::vector<double> roots; // sorted
};

TEST(SolversTest, SolveQuarticFindsTheRealRoots)
{
    const double r2 = std::sqrt(2.0);
    const QuarticCase cases[] = {
        {"(x² - 1)(x² - 4)", 1, 0, -5, 0, 4, {-2, -1, 1, 2}},
        {"1, 2, 3, 4 scaled by 2", 2, -20, 70, -100, 48, {1, 2, 3, 4}},
        {"(x² - 1)²: double roots are not reported", 1, 0, -2, 0, 1, {}},
        {"x⁴ + 1: no real roots", 1, 0, 0, 0, 1, {}},
        // The resolvent's root makes R vanish: F comes from F² = y² - E.
        {"(x² - 2)(x² + 1)", 1, 0, -1, 0, -2, {-r2, r2}},
        {"(x² + 1)(x² + 3)", 1, 0, 4, 0, 3, {}},
        {"(x² - 0.5)(x² + 0.3)", 1, 0, -0.2, 0, -0.15, {-std::sqrt(0.5), std::sqrt(0.5)}},
        {"((x - 1)² - 0.5)((x - 1)² + 2.1)", 1, -4, 7.6, -7.2, 1.55, {1 - std::sqrt(0.5), 1 + std::sqrt(0.5)}},
        // The resolvent's root is 0.
        {"x⁴ - 16", 1, 0, 0, 0, -16, {-2, 2}},
        {"(x² + x - 1)(x² + x + 1)", 1, 2, 1, 0, -1, {(-1 - std::sqrt(5.0)) / 2, (-1 + std::sqrt(5.0)) / 2}},
        {"x²(x - 1)(x - 2): the double root 0 is not reported", 1, -3, 2, 0, 0, {1, 2}},
        {"x⁴", 1, 0, 0, 0, 0, {}},
    };
    for (const QuarticCase& t : cases) {
        SCOPED_TRACE(t.name);
        double roots[4] = {};
        const int n = SolveQuartic(t.a, t.b, t.c, t.d, t.e, 1.0, roots);
        ASSERT_EQ(n, static_cast<int>(t.roots.size()));
        const std::vector<double> found = SortedReal(roots, roots + n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(found[i], t.roots[i], 1e-7);
    }
}

TEST(SolversTest, SolveQuarticWithoutQuarticTermSolvesTheCubicInRange)
{
    double roots[4] = {};
    EXPECT_EQ(SolveQuartic(1e-17, 1, -6, 11, -6, 2.5, roots), 2);
    EXPECT_NEAR(roots[0], 1, 1e-6);
    EXPECT_NEAR(roots[1], 2, 1e-6);
    EXPECT_EQ(SolveQuartic(0, 0, 0, 0, 0, 1, roots), -1);
    EXPECT_EQ(SolveQuartic(1, kDoubleNaN, 0, 0, 0, 1, roots), -1);
}

// --- Polynomial roots ----------------------------------------------------------------------------

struct PolynomialCase {
    const char* name;
    std::vector<Complex> roots;
    double tolerance;
};

TEST(SolversTest, FindPolynomialRootsFindsAllRoots)
{
    const PolynomialCase cases[] = {
        {"1 and 2", {1.0, 2.0}, 1e-9},
        {"±i", {Complex(0, 1), Complex(0, -1)}, 1e-9},
        {"x²: two zero roots", {0.0, 0.0}, 0},
        {"triple root 1", {1.0, 1.0, 1.0}, 1e-3},
        {"sextic with a complex pair",
         {1.0, -2.0, 3.0, 0.5, Complex(-1, 2), Complex(-1, -2)}, 1e-7},
        {"quintic of widely spread roots", {200.0, 0.01, 50.0, 1.0, -3.0}, 1e-6},
        {"double roots", {2.0, 2.0, -1.0, -1.0, 0.25}, 1e-4},
    };
    for (const PolynomialCase& t : cases) {
        SCOPED_TRACE(t.name);
        std::vector<double> coefficients = PolynomialWithRoots(t.roots);
        const int n = static_cast<int>(t.roots.size());
        std::vector<double> re(n, kDoubleNaN), im(n, kDoubleNaN);
        ASSERT_EQ(FindPolynomialRoots(coefficients.data(), n, re.data(), im.data()), 1);
        std::vector<Complex> found;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(re[i]) && std::isfinite(im[i]));
            found.emplace_back(re[i], im[i]);
        }
        const std::vector<Complex> expected = SortedRoots(t.roots);
        found = SortedRoots(found);
        for (int i = 0; i < n; ++i)
            EXPECT_LE(std::abs(found[i] - expected[i]), t.tolerance * std::max(1.0, std::abs(expected[i])))
                << "root " << i << ": " << found[i] << " instead of " << expected[i];
    }
}

TEST(SolversTest, FindPolynomialRootsReportsRootsLostWithTheLeadingTermAtInfinity)
{
    // A quintic whose leading term vanishes: four roots and one at infinity.
    std::vector<double> c = PolynomialWithRoots({1.0, 2.0, -3.0, 0.5});
    c.push_back(0.0);
    double re[5], im[5];
    ASSERT_EQ(FindPolynomialRoots(c.data(), 5, re, im), 1);
    EXPECT_EQ(re[4], FLT_MAX);
    EXPECT_EQ(im[4], 0.0);
    const std::vector<double> found = SortedReal(re, re + 4);
    const double expected[] = {-3, 0.5, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(found[i], expected[i], 1e-9);
        EXPECT_EQ(im[i], 0.0);
    }
}

TEST(SolversTest, FindPolynomialRootsFailsCleanly)
{
    double re[2] = {7, 7}, im[2] = {7, 7};
    const double constant[] = {5, 1e-17};
    EXPECT_EQ(FindPolynomialRoots(constant, 1, re, im), -1);
    EXPECT_EQ(FindPolynomialRoots(constant, 0, re, im), -1);

    // Not finite, and finite but overflowing when made monic: no roots, every entry 0.
    const double notFinite[] = {1, kDoubleNaN, 1};
    const double overflowing[] = {1e300, 0, 1e-10};
    for (const double* c : {notFinite, overflowing}) {
        re[0] = re[1] = im[0] = im[1] = 7;
        EXPECT_EQ(FindPolynomialRoots(c, 2, re, im), 0);
        EXPECT_EQ(re[0], 0.0);
        EXPECT_EQ(re[1], 0.0);
        EXPECT_EQ(im[0], 0.0);
        EXPECT_EQ(im[1], 0.0);
    }
}

// --- Linear systems ------------------------------------------------------------------------------

TEST(SolversTest, SolveLinearSystemSolvesWithFullPivoting)
{
    // A zero in the first diagonal place needs pivoting; solution (1, -2, 3).
    double A[] = {0, 2, 1, 1, 1, 1, 2, -1, 4};
    double rhs[] = {-1, 2, 16};
    double x[3] = {};
    ASSERT_EQ(SolveLinearSystem(A, rhs, 3, x), 1);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], -2, 1e-12);
    EXPECT_NEAR(x[2], 3, 1e-12);

    double one[] = {4};
    double oneRhs[] = {2};
    ASSERT_EQ(SolveLinearSystem(one, oneRhs, 1, x), 1);
    EXPECT_EQ(x[0], 0.5);
}

TEST(SolversTest, SolveLinearSystemRefusesSingularAndEmptySystems)
{
    double x[3] = {7, 7, 7};
    double equalRows[] = {1, 2, 3, 4, 5, 6, 1, 2, 3};
    double rhs[] = {1, 2, 3};
    EXPECT_EQ(SolveLinearSystem(equalRows, rhs, 3, x), 0);
    double notFinite[] = {1, 0, 0, kDoubleNaN};
    double rhs2[] = {1, 1};
    EXPECT_EQ(SolveLinearSystem(notFinite, rhs2, 2, x), 0);
    EXPECT_EQ(SolveLinearSystem(equalRows, rhs, 0, x), 0);
    EXPECT_EQ(x[0], 7);
    EXPECT_EQ(x[1], 7);
    EXPECT_EQ(x[2], 7);
}

TEST(SolversTest, SolveTridiagonalSolvesInPlace)
{
    // [[2, 1, 0, 0], [1, 3, 1, 0], [0, 1, 3, 1], [0, 0, 1, 2]] x = rhs with x = (1, 2, 3, 4).
    double band[] = {2, 1, 1, 3, 1, 1, 3, 1, 1, 2};
    double rhs[] = {4, 10, 15, 11};
    ASSERT_EQ(SolveTridiagonal(band, 4, 10, rhs), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rhs[i], i + 1, 1e-12);
}

TEST(SolversTest, SolveTridiagonalLeavesTheRightSideOnFailure)
{
    double band[] = {2, 1, 1, 3, 1, 1, 3, 1, 1, 2};
    double rhs[] = {4, 10, 15, 11};
    EXPECT_EQ(SolveTridiagonal(band, 4, 9, rhs), -2);
    EXPECT_EQ(SolveTridiagonal(band, 0, -2, rhs), -2);
    // A vanishing pivot in the second row: 1 - 1 × 1.
    double singular[] = {1, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(SolveTridiagonal(singular, 3, 7, rhs), 0);
    const double unchanged[] = {4, 10, 15, 11};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rhs[i], unchanged[i]);
}

// --- Span length -------------------------------------------------------------------------------

TEST(SolversTest, IntegrateSpanLength)
{
    // A straight span's length is its chord, exactly at the first level.
    EXPECT_EQ(IntegrateSpanLength(37.5f, 1, 0, 0, 0, 0, 0), 37.5);
    EXPECT_NEAR(IntegrateSpanLength(10, 0.6f, 0, 0, 0.8f, 0, 0), 10.0, 1e-6);
    // y = u² from 0 to 10: 5 √401 + asinh(20) / 4.
    EXPECT_NEAR(IntegrateSpanLength(10, 1, 0, 0, 0, 2, 0), 5 * std::sqrt(401.0) + std::asinh(20.0) / 4, 0.1);
    EXPECT_EQ(IntegrateSpanLength(0, 1, 2, 3, 4, 5, 6), 0.0);
    EXPECT_EQ(IntegrateSpanLength(std::numeric_limits<float>::infinity(), 1, 0, 0, 0, 0, 0), 0.0);
}

// --- Line and circle -----------------------------------------------------------------------------

struct CircleCase {
    const char* name;
    float a, b, c, cx, cy, r;
    int result;
    float x1, y1, x2, y2;
};

TEST(SolversTest, IntersectLineCircle)
{
    const float s = std::sqrt(0.5f);
    const CircleCase cases[] = {
        {"secant y = 0", 0, 1, 0, 0, 3, 5, 2, 4, 0, -4, 0},
        {"tangent y = 0", 0, 1, 0, 0, 5, 5, 1, 0, 0, 0, 0},
        {"miss y = 0", 0, 1, 0, 0, 6, 5, 0, 0, 0, 0, 0},
        {"secant x = 3", 1, 0, -3, 0, 0, 5, 2, 3, 4, 3, -4},
        {"diagonal through the centre", s, -s, 0, 0, 0, 2, 2, 1.4142135f, 1.4142135f, -1.4142135f, -1.4142135f},
        {"line not normalised", 0, 2, 0, 0, 3, 5, 2, 4, 0, -4, 0},
        {"no line", 0, 0, 1, 0, 0, 5, 0, 0, 0, 0, 0},
    };
    for (const CircleCase& t : cases) {
        SCOPED_TRACE(t.name);
        float x1 = 99, x2 = 99, y1 = 99, y2 = 99;
        ASSERT_EQ(IntersectLineCircle(t.a, t.b, t.c, t.cx, t.cy, t.r, &x1, &x2, &y1, &y2), t.result);
        if (t.result == 0) {
            EXPECT_EQ(x1, 99);
            EXPECT_EQ(y2, 99);
            continue;
        }
        EXPECT_NEAR(x1, t.x1, 1e-5);
        EXPECT_NEAR(y1, t.y1, 1e-5);
        EXPECT_NEAR(x2, t.x2, 1e-5);
        EXPECT_NEAR(y2, t.y2, 1e-5);
    }
}

// --- Offset span and line ----------------------------------------------------------------------

// The span x = t, y = t² - 10t + 21 meets y = 0 at t = 3 and t = 7.
constexpr float kParabolaX[4] = {0, 1, 0, 0};
constexpr float kParabolaY[4] = {21, -10, 1, 0};
// The span x = t, y = 0.
constexpr float kLineX[4] = {0, 1, 0, 0};
constexpr float kLineY[4] = {0, 0, 0, 0};

std::vector<double> Crossings(float L, float step, int capacity, const float* x, const float* y, float off0,
                              float off1, float a, float b, float c)
{
    std::vector<double> roots(static_cast<size_t>(std::max(capacity, 0)) + 1, -1.0);
    RootCount count{capacity, -5};
    FindSpanLineCrossing(L, step, roots.data(), &count, x, y, off0, off1, a, b, c);
    EXPECT_EQ(roots[roots.size() - 1], -1.0) << "written past the capacity";
    roots.resize(static_cast<size_t>(std::max(count.count, 0)));
    return roots;
}

TEST(SolversTest, FindSpanLineCrossingScansTheSpan)
{
    std::vector<double> roots = Crossings(10, 1, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, 0);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NEAR(roots[0], 3, 0.1);
    EXPECT_NEAR(roots[1], 7, 0.1);

    // Stops at the capacity.
    roots = Crossings(10, 1, 1, kParabolaX, kParabolaY, 0, 0, 0, 1, 0);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 3, 0.1);

    // A crossing between the scan's steps is found by bisection: x = 3.3.
    roots = Crossings(10, 1, 3, kLineX, kLineY, 0, 0, 1, 0, -3.3f);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 3.3, 0.1);

    // An offset of 1 moves the span x = t to y = -1 (right of its direction), so the line
    // x + y = 2 is met at t = 3 instead of t = 2.
    roots = Crossings(10, 1, 3, kLineX, kLineY, 1, 1, 1, 1, -2);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 3, 0.1);
}

TEST(SolversTest, FindSpanLineCrossingFindsNothingForDegenerateScans)
{
    EXPECT_TRUE(Crossings(10, 0, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, 0).empty());
    EXPECT_TRUE(Crossings(10, -1, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, 0).empty());
    EXPECT_TRUE(Crossings(10, 1, 0, kParabolaX, kParabolaY, 0, 0, 0, 1, 0).empty());
    EXPECT_TRUE(Crossings(-5, 1, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, 0).empty());
    EXPECT_TRUE(Crossings(3e38f, 1, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, 0).empty());
    EXPECT_TRUE(Crossings(10, 1, 3, kParabolaX, kParabolaY, 0, 0, 0, 1, std::nanf("")).empty());
}

TEST(SolversTest, SpanLineDistanceOfASpanWithoutDirection)
{
    // A single point (3, 4) offset by 2 moves down to (3, 2); a zero chord takes the start offset.
    const float x[4] = {3, 0, 0, 0};
    const float y[4] = {4, 0, 0, 0};
    EXPECT_EQ(SpanLineDistance(x, y, 0.5f, 1, 2, 2, 0, 1, 0), 2.0);
    EXPECT_EQ(SpanLineDistance(x, y, 0, 0, 2, 6, 0, 1, 0), 2.0);
    // x = t³ has no first or second derivative at 0: the cubic term gives the direction (1, 0).
    const float cubic[4] = {0, 0, 0, 1};
    EXPECT_EQ(SpanLineDistance(cubic, y, 0, 10, 1, 1, 0, 1, 0), 3.0);
}

} // namespace
