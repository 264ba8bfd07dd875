#include "base/Solvers.h"

#include "base/BaseHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// True when v is too small to change 1.0, the solvers' test for a vanishing pivot or term.
bool IsNegligibleMagnitude(double v)
{
    return std::fabs(v) + 1.0 == 1.0;
}

// --- Offset span and line -----------------------------------------------------------------------

double OffsetSpanDistance(const float x[4], const float y[4], double t, double L, double offStart,
                          double offEnd, double a, double b, double c)
{
    const double off = L != 0.0 ? ((L - t) * offStart + t * offEnd) / L : offStart;
    const double px = ((x[3] * t + x[2]) * t + x[1]) * t + x[0];
    const double py = ((y[3] * t + y[2]) * t + y[1]) * t + y[0];

    // Direction of travel: the derivative; where it vanishes, half the second derivative, negated
    // past the middle of the span (where the span arrives at the point instead of leaving it);
    // then the cubic terms.
    double dx = x[1] + 2.0 * x[2] * t + 3.0 * x[3] * t * t;
    double dy = y[1] + 2.0 * y[2] * t + 3.0 * y[3] * t * t;
    if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12) {
        dx = 3.0 * x[3] * t + x[2];
        dy = 3.0 * y[3] * t + y[2];
        if (2.0 * t > L) {
            dx = -dx;
            dy = -dy;
        }
        if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12) {
            dx = x[3];
            dy = y[3];
        }
    }
    double n = std::sqrt(dx * dx + dy * dy);
    if (!(n > 0.0)) {
        // A span without any direction (a single point): move straight down, as the curve does.
        dx = 1.0;
        dy = 0.0;
        n = 1.0;
    }
    const double qx = px + dy * off / n;
    const double qy = py - dx * off / n;
    return a * qx + b * qy + c;
}

// Longest scan, in half steps, that FindSpanLineCrossing undertakes; a span of absurd length for
// its step (from a damaged file) would otherwise hold the program up indefinitely.
constexpr double kMaxScanHalfSteps = 1e7;

// --- Polynomial roots ---------------------------------------------------------------------------

// p(z) and p'(z) of the monic working polynomial w[0] z^m + ... + w[m] by Horner's scheme.
struct HornerValue {
    double pRe = 0.0, pIm = 0.0;
    double dRe = 0.0, dIm = 0.0;
    double residual = 0.0; // |p(z)|²
};

HornerValue EvaluateAt(const std::vector<double>& w, int m, double zRe, double zIm)
{
    HornerValue v;
    v.pRe = w[0];
    for (int k = 1; k <= m; ++k) {
        // p' first: it takes the value of p before this step.
        const double dRe = v.dRe * zRe - v.dIm * zIm + v.pRe;
        const double dIm = v.dRe * zIm + v.dIm * zRe + v.pIm;
        v.dRe = dRe;
        v.dIm = dIm;
        const double pRe = v.pRe * zRe - v.pIm * zIm + w[k];
        const double pIm = v.pRe * zIm + v.pIm * zRe;
        v.pRe = pRe;
        v.pIm = pIm;
    }
    v.residual = v.pRe * v.pRe + v.pIm * v.pIm;
    return v;
}

// The Newton correction p/p', false when p' (nearly) vanishes.
bool NewtonStep(const HornerValue& v, double& stepRe, double& stepIm)
{
    const double d2 = v.dRe * v.dRe + v.dIm * v.dIm;
    if (!(d2 >= 1e-20) || !std::isfinite(d2))
        return false;
    stepRe = (v.pRe * v.dRe + v.pIm * v.dIm) / d2;
    stepIm = (v.pIm * v.dRe - v.pRe * v.dIm) / d2;
    return std::isfinite(stepRe) && std::isfinite(stepIm);
}

// Residual at which the search ends at once.
bool IsRoot(const HornerValue& v)
{
    return v.residual <= 1e-22;
}

constexpr double kStepShrink = 0.5988023952095809; // 1 / 1.67
// Evaluations of the polynomial allowed for one root, restarts included; the search fails when
// they run out.
constexpr int kMaxEvaluationsPerRoot = 5000;

// One root of the scaled monic polynomial of degree m >= 2 by damped Newton iteration. Each start
// takes full Newton steps after a first step of factor 4/m + 1; a step that does not lower the
// residual is retried shorter, and when the factor drops below 0.001 the best point is taken (its
// residual at most 1e-18) or the search starts again on a circle.
bool FindOneRoot(const std::vector<double>& w, int m, double& rootRe, double& rootIm)
{
    const double firstFactor = 4.0 / m + 1.0;
    const double zLimit = m > 50 ? std::exp(85.0 / m) : HUGE_VAL;
    double zRe = 0.0001;
    double zIm = 0.2;
    double angle = std::atan2(zIm, zRe);
    int evaluations = 0;

    while (evaluations < kMaxEvaluationsPerRoot) {
        HornerValue best = EvaluateAt(w, m, zRe, zIm);
        ++evaluations;
        double bestRe = zRe;
        double bestIm = zIm;
        double stepRe = 0.0;
        double stepIm = 0.0;
        bool haveStep = std::isfinite(best.residual) && NewtonStep(best, stepRe, stepIm);
        double factor = firstFactor;

        while (haveStep && !IsRoot(best) && evaluations < kMaxEvaluationsPerRoot) {
            double tRe = bestRe - factor * stepRe;
            double tIm = bestIm - factor * stepIm;
            while (std::hypot(tRe, tIm) >= zLimit && factor >= 0.001) {
                factor *= kStepShrink;
                tRe = bestRe - factor * stepRe;
                tIm = bestIm - factor * stepIm;
            }
            if (factor < 0.001)
                break;
            const HornerValue trial = EvaluateAt(w, m, tRe, tIm);
            ++evaluations;
            if (trial.residual < best.residual) {
                best = trial;
                bestRe = tRe;
                bestIm = tIm;
                haveStep = NewtonStep(best, stepRe, stepIm);
                factor = 1.0;
            } else {
                factor *= kStepShrink;
                if (factor < 0.001)
                    break;
            }
        }
        if (std::isfinite(best.residual) && (IsRoot(best) || best.residual <= 1e-18)) {
            rootRe = bestRe;
            rootIm = bestIm;
            return true;
        }

        // Start again from the next point of a circle about the origin.
        double radius = std::min(std::hypot(bestRe, bestIm), 1.0);
        if (!(radius > 0.01))
            radius = 1.0;
        angle += 6.28 / (4.5 * m);
        zRe = radius * std::cos(angle);
        zIm = radius * std::sin(angle);
    }
    return false;
}

int FailRoots(int n, double* re, double* im)
{
    std::fill(re, re + n, 0.0);
    std::fill(im, im + n, 0.0);
    return 0;
}

// --- Cubic -------------------------------------------------------------------------------------

double CubicValue(double a, double b, double c, double d, double x)
{
    return ((a * x + b) * x + c) * x + d;
}

// Collects the roots of SolveCubicInRange: a root is kept when it is finite and lies in its
// branch's window around [0, upper].
class CRangeRoots {
public:
    CRangeRoots(double upper, double* roots) : m_dUpper(upper), m_pRoots(roots) {}
    void Add(double root, double tolerance)
    {
        if (InWindow(root, tolerance) && m_nCount < 3)
            m_pRoots[m_nCount++] = root;
    }
    bool InWindow(double root, double tolerance) const
    {
        return std::isfinite(root) && root >= -tolerance && root <= m_dUpper + tolerance;
    }
    int Count() const { return m_nCount; }

private:
    double m_dUpper;
    double* m_pRoots;
    int m_nCount = 0;
};

} // namespace

double SpanLineDistance(const float x[4], const float y[4], float t, float L, float offStart,
                        float offEnd, float a, float b, float c)
{
    if (x == nullptr || y == nullptr)
        return 0.0;
    return OffsetSpanDistance(x, y, t, L, offStart, offEnd, a, b, c);
}

void FindSpanLineCrossing(float L, float step, double* roots, RootCount* pCount, const float x[4],
                          const float y[4], float offStart, float offEnd, float a, float b, float c)
{
    if (pCount == nullptr)
        return;
    pCount->count = 0;
    if (roots == nullptr || x == nullptr || y == nullptr || pCount->capacity <= 0)
        return;
    if (!AllFinite({L, step, offStart, offEnd, a, b, c, x[0], x[1], x[2], x[3], y[0], y[1], y[2],
                    y[3]}))
        return;
    const double h = step;
    const double end = static_cast<double>(L) + h / 2.0;
    if (!(h > 0.0) || end <= 0.0 || end / (h / 2.0) > kMaxScanHalfSteps)
        return;

    const auto F = [&](double t) { return OffsetSpanDistance(x, y, t, L, offStart, offEnd, a, b, c); };
    int& count = pCount->count;
    const auto addRoot = [&](double root) {
        roots[count++] = root;
        return count >= pCount->capacity;
    };

    double t = 0.0;
    double f = F(t);
    while (t <= end) {
        if (std::fabs(f) < 0.01) {
            if (addRoot(t))
                return;
            t += h / 2.0;
            f = F(t);
            continue;
        }
        const double t1 = t + h;
        const double f1 = F(t1);
        if (std::fabs(f1) < 0.1) {
            if (addRoot(t1))
                return;
            t = t1 + h / 2.0;
            f = F(t);
            continue;
        }
        if (f1 * f > 0.0) {
            t = t1;
            f = f1;
            continue;
        }

        // The sign changes within [t, t1]: bisect. A midpoint that rounds onto an end (very
        // large parameters) ends the bisection like a narrowed interval.
        double lo = t;
        double hi = t1;
        double flo = f;
        bool exact = false;
        double root = 0.0;
        while (hi - lo >= 0.1) {
            const double mid = (lo + hi) / 2.0;
            if (mid <= lo || mid >= hi)
                break;
            const double fm = F(mid);
            if (std::fabs(fm) < 0.1) {
                root = mid;
                exact = true;
                break;
            }
            if (fm * flo >= 0.0) {
                lo = mid;
                flo = fm;
            } else {
                hi = mid;
            }
        }
        if (!exact)
            root = (lo + hi) / 2.0;
        if (addRoot(root))
            return;
        t = (exact ? root : hi) + h / 2.0;
        f = F(t);
    }
}

int SolveLinearSystem(double* A, double* rhs, int n, double* x)
{
    if (A == nullptr || rhs == nullptr || x == nullptr || n < 1)
        return 0;
    const size_t N = static_cast<size_t>(n);
    const auto at = [&](size_t i, size_t j) -> double& { return A[i * N + j]; };
    std::vector<size_t> pivotColumn(N);

    for (size_t k = 0; k + 1 < N; ++k) {
        // Full pivoting: the largest remaining element, row by row, a later one winning only when
        // strictly larger.
        size_t pivotRow = k;
        size_t pivotCol = k;
        double largest = std::fabs(at(k, k));
        for (size_t i = k; i < N; ++i) {
            for (size_t j = k; j < N; ++j) {
                if (std::fabs(at(i, j)) > largest) {
                    largest = std::fabs(at(i, j));
                    pivotRow = i;
                    pivotCol = j;
                }
            }
        }
        if (largest + 1.0 == 1.0)
            return 0;
        pivotColumn[k] = pivotCol;
        if (pivotCol != k) {
            for (size_t i = 0; i < N; ++i)
                std::swap(at(i, k), at(i, pivotCol));
        }
        if (pivotRow != k) {
            for (size_t j = k; j < N; ++j)
                std::swap(at(k, j), at(pivotRow, j));
            std::swap(rhs[k], rhs[pivotRow]);
        }

        const double pivot = at(k, k);
        for (size_t j = k + 1; j < N; ++j)
            at(k, j) /= pivot;
        rhs[k] /= pivot;
        for (size_t i = k + 1; i < N; ++i) {
            const double factor = at(i, k);
            for (size_t j = k + 1; j < N; ++j)
                at(i, j) -= factor * at(k, j);
            rhs[i] -= rhs[k] * factor;
        }
    }
    if (IsNegligibleMagnitude(at(N - 1, N - 1)))
        return 0;

    std::vector<double> solution(N);
    solution[N - 1] = rhs[N - 1] / at(N - 1, N - 1);
    for (size_t k = N - 1; k-- > 0;) {
        double sum = rhs[k];
        for (size_t j = k + 1; j < N; ++j)
            sum -= at(k, j) * solution[j];
        solution[k] = sum;
    }
    // The column exchanges permuted the unknowns: undo them from the last to the first.
    for (size_t k = N - 1; k-- > 0;) {
        if (pivotColumn[k] != k)
            std::swap(solution[k], solution[pivotColumn[k]]);
    }
    for (double v : solution) {
        if (!std::isfinite(v))
            return 0;
    }
    std::copy(solution.begin(), solution.end(), x);
    return 1;
}

int FindPolynomialRoots(const double* coefficients, int n, double* re, double* im)
{
    if (coefficients == nullptr || re == nullptr || im == nullptr || n < 1)
        return -1;
    for (int k = 0; k <= n; ++k) {
        if (!std::isfinite(coefficients[k]))
            return FailRoots(n, re, im);
    }

    int m = n;
    while (m >= 1 && IsNegligibleMagnitude(coefficients[m]))
        --m;
    if (m < 1) {
        FailRoots(n, re, im);
        return -1;
    }
    // The roots lost with the vanishing leading terms lie at infinity.
    for (int k = m; k < n; ++k) {
        re[k] = FLT_MAX;
        im[k] = 0.0;
    }

    // Working polynomial, monic and highest power first: w[k] multiplies z^(m - k). Roots of the
    // working polynomial times sigma are roots of the given one.
    std::vector<double> w(static_cast<size_t>(m) + 1);
    for (int k = 0; k <= m; ++k) {
        w[k] = coefficients[m - k] / coefficients[m];
        if (!std::isfinite(w[k]))
            return FailRoots(n, re, im);
    }
    double sigma = 1.0;

    const auto store = [&](int index, double valueRe, double valueIm) {
        re[index] = sigma * valueRe;
        im[index] = sigma * valueIm;
        return std::isfinite(re[index]) && std::isfinite(im[index]);
    };

    while (m >= 1) {
        while (m > 1 && std::fabs(w[m]) < 1e-12) {
            re[m - 1] = 0.0;
            im[m - 1] = 0.0;
            --m;
        }
        if (m == 1)
            return store(0, -w[1] / w[0], 0.0) ? 1 : FailRoots(n, re, im);

        // Scale so that the constant term has magnitude 1 and the roots cluster about the unit
        // circle.
        const double s = std::pow(std::fabs(w[m]), 1.0 / m);
        sigma *= s;
        double sk = 1.0;
        for (int k = 1; k <= m; ++k) {
            sk *= s;
            w[k] /= sk;
            if (!std::isfinite(w[k]))
                return FailRoots(n, re, im);
        }
        if (!std::isfinite(sigma))
            return FailRoots(n, re, im);

        double zRe = 0.0;
        double zIm = 0.0;
        if (!FindOneRoot(w, m, zRe, zIm))
            return FailRoots(n, re, im);

        if (std::fabs(zIm) < 1e-6) {
            // A real root: divide by (z - zRe).
            if (!store(m - 1, zRe, 0.0))
                return FailRoots(n, re, im);
            for (int k = 1; k < m; ++k)
                w[k] += zRe * w[k - 1];
            --m;
        } else {
            // A complex pair: divide by z² - 2 Re z + |z|².
            if (!store(m - 1, zRe, zIm) || !store(m - 2, zRe, -zIm))
                return FailRoots(n, re, im);
            const double p = 2.0 * zRe;
            const double q = zRe * zRe + zIm * zIm;
            w[1] += p * w[0];
            for (int k = 2; k <= m - 2; ++k)
                w[k] += p * w[k - 1] - q * w[k - 2];
            m -= 2;
        }
    }
    return 1;
}

int SolveTridiagonal(double* band, int n, int bandLength, double* rhs)
{
    if (band == nullptr || rhs == nullptr || n < 1 ||
        static_cast<int64_t>(bandLength) != 3 * static_cast<int64_t>(n) - 2)
        return -2;
    const size_t N = static_cast<size_t>(n);
    // d_i at 3i, u_i at 3i + 1, l_i at 3i - 1.
    const auto d = [&](size_t i) -> double& { return band[3 * i]; };
    const auto u = [&](size_t i) -> double& { return band[3 * i + 1]; };
    const auto l = [&](size_t i) -> double& { return band[3 * i - 1]; };
    // The right-hand side is worked on in a copy (on the stack for a short system).
    constexpr size_t kStackSize = 16;
    double stackCopy[kStackSize];
    std::vector<double> heap;
    double* r = stackCopy;
    if (N > kStackSize) {
        heap.assign(rhs, rhs + N);
        r = heap.data();
    } else {
        std::copy(rhs, rhs + N, stackCopy);
    }

    for (size_t i = 0; i + 1 < N; ++i) {
        if (IsNegligibleMagnitude(d(i)))
            return 0;
        u(i) /= d(i);
        r[i] /= d(i);
        d(i + 1) -= l(i + 1) * u(i);
        r[i + 1] -= l(i + 1) * r[i];
    }
    if (IsNegligibleMagnitude(d(N - 1)))
        return 0;
    r[N - 1] /= d(N - 1);
    for (size_t i = N - 1; i-- > 0;)
        r[i] -= u(i) * r[i + 1];

    for (size_t i = 0; i < N; ++i) {
        if (!std::isfinite(r[i]))
            return 0;
    }
    std::copy(r, r + N, rhs);
    return 2;
}

double IntegrateSpanLength(float t, float a1, float a2, float a3, float b1, float b2, float b3)
{
    if (!AllFinite({t, a1, a2, a3, b1, b2, b3}))
        return 0.0;
    const auto speed = [&](double u) {
        const double dx = a1 + (a2 + a3 * u) * u;
        const double dy = b1 + (b2 + b3 * u) * u;
        return std::sqrt(dx * dx + dy * dy);
    };

    // R[j]: the previous row's extrapolation of order j; top: the row's highest extrapolation.
    double R[10] = {};
    double h = t;
    R[0] = (speed(0.0) + speed(t)) * h / 2.0;
    double top = R[0];
    int points = 1;
    for (int level = 1; level <= 9; ++level) {
        double sum = 0.0;
        for (int i = 0; i < points; ++i)
            sum += speed((i + 0.5) * h);
        double T = (h * sum + R[0]) / 2.0;
        const double previousTop = top;
        double f = 1.0;
        for (int j = 1; j <= level; ++j) {
            f *= 4.0;
            top = (f * T - R[j - 1]) / (f - 1.0);
            R[j - 1] = T;
            T = top;
        }
        const double change = std::fabs(top - previousTop);
        R[level] = top;
        h /= 2.0;
        points *= 2;
        if (change < 0.1)
            break;
    }
    return top;
}

int SolveCubicOneRoot(double a, double b, double c, double d, double* root)
{
    if (root == nullptr || !AllFinite({a, b, c, d}))
        return -1;
    double value = 0.0;
    if (std::fabs(a) >= 1e-12) {
        const double Q = (3.0 * a * c - b * b) / (9.0 * a * a);
        const double R = (27.0 * a * a * d + 2.0 * b * b * b - 9.0 * a * b * c) / (54.0 * a * a * a);
        const double D = Q * Q * Q + R * R;
        const double shift = b / (3.0 * a);
        if (D <= 0.0) {
            const double s = std::sqrt(-Q);
            // Q = R = 0 is a triple root, where the angle formula would divide zero by zero.
            if (s * Q == 0.0)
                value = -shift;
            else
                value = 2.0 * s * std::cos(ClampedAcos(R / (s * Q)) / 3.0) - shift;
        } else {
            const double S = std::sqrt(D);
            value = std::cbrt(S - R) + std::cbrt(-R - S) - shift;
        }
    } else if (std::fabs(b) >= 1e-8) {
        const double disc = c * c - 4.0 * b * d;
        if (disc < 0.0)
            return 0;
        value = disc > 0.1 ? (-c - std::sqrt(disc)) / (2.0 * b) : -c / (2.0 * b);
    } else if (std::fabs(c) >= 0.0001) {
        value = -d / c;
    } else {
        return std::fabs(d) < 0.1 ? -1 : 0;
    }
    if (!std::isfinite(value))
        return 0;
    *root = value;
    return 1;
}

int SolveCubicInRange(double a, double b, double c, double d, double upper, double* roots)
{
    if (roots == nullptr || !AllFinite({a, b, c, d, upper}))
        return -1;
    // Windows about [0, upper] of the branches.
    constexpr double kExactWindow = 0.001;  // linear, quadratic and double-root cases
    constexpr double kSingleWindow = 0.1;   // one real root
    constexpr double kThreeWindow = 0.02;   // three real roots
    CRangeRoots found(upper, roots);

    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) < 1e-8) {
            if (std::fabs(c) < 0.0001)
                return std::fabs(d) < 0.1 ? -1 : 0;
            found.Add(-d / c, kExactWindow);
            return found.Count();
        }
        const double disc = c * c - 4.0 * b * d;
        if (disc < 0.0)
            return 0;
        if (disc <= 0.1) {
            found.Add(-c / (2.0 * b), kExactWindow);
        } else {
            found.Add((-c - std::sqrt(disc)) / (2.0 * b), kExactWindow);
            found.Add((std::sqrt(disc) - c) / (2.0 * b), kExactWindow);
        }
        return found.Count();
    }

    const double Q = (3.0 * a * c - b * b) / (9.0 * a * a);
    const double R = (27.0 * a * a * d + 2.0 * b * b * b - 9.0 * a * b * c) / (54.0 * a * a * a);
    const double D = Q * Q * Q + R * R;
    const double shift = b / (3.0 * a);

    if (std::fabs(D) < 1e-5) {
        if (std::fabs(Q) < 1e-5) {
            found.Add(-shift, kExactWindow); // triple root
        } else {
            const double u = std::cbrt(-R);
            found.Add(2.0 * u - shift, kExactWindow);
            found.Add(-u - shift, kExactWindow); // the double root
        }
    } else if (D > 0.0) {
        const double S = std::sqrt(D);
        const double w = std::cbrt(S - R) + std::cbrt(-R - S);
        found.Add(w - shift, kSingleWindow);
        // The real part of the complex pair, taken when the cubic (nearly) vanishes there.
        const double x = -w / 2.0 - shift;
        if (found.InWindow(x, kSingleWindow) && std::fabs(CubicValue(a, b, c, d, x)) < 0.001)
            found.Add(x, kSingleWindow);
    } else if (D < 0.0) {
        const double s = std::sqrt(-Q);
        const double theta = ClampedAcos(R / (s * Q)) / 3.0;
        // 2π/3 and 4π/3 formed in single precision; the roots' last digits follow from them.
        const double phases[3] = {0.0, static_cast<double>(3.1415927f * 0.6666667f),
                                  static_cast<double>(3.1415927f * 1.3333334f)};
        for (double phase : phases)
            found.Add(2.0 * s * std::cos(theta + phase) - shift, kThreeWindow);
    }
    return found.Count();
}

int SolveQuartic(double a, double b, double c, double d, double e, double upper, double* roots)
{
    if (roots == nullptr || !AllFinite({a, b, c, d, e, upper}))
        return -1;
    if (a + 1.0 == 1.0)
        return SolveCubicInRange(b, c, d, e, upper, roots);

    const double B = b / a;
    const double C = c / a;
    const double D = d / a;
    const double E = e / a;
    if (!AllFinite({B, C, D, E}))
        return 0;

    // x⁴ + B x³ + C x² + D x + E = (x² + (B - R)/2 x + y - F)(x² + (B + R)/2 x + y + F), with y a
    // root of the resolvent cubic, R² = 8y + B² - 4C and R F = y B - D.
    // The cubic root is the resolvent's largest, for which R² is not negative. A root y = 0 is as
    // good as any other (x⁴ - 16 has no other).
    double y = 0.0;
    if (SolveCubicOneRoot(8.0, -4.0 * C, 2.0 * B * D - 8.0 * E, (4.0 * C - B * B) * E - D * D, &y) != 1)
        return 0;
    const double R2 = 8.0 * y + B * B - 4.0 * C;
    double R = 0.0;
    double F = 0.0;
    if (R2 > 1e-10 * (std::fabs(8.0 * y) + B * B + std::fabs(4.0 * C))) {
        R = std::sqrt(R2);
        F = (y * B - D) / R;
    } else {
        // R vanishes (to rounding): F is then fixed by F² = y² - E instead, and the quartic is
        // (x² + B/2 x + y)² - F², without real roots when F² is negative.
        const double F2 = y * y - E;
        if (F2 < 0.0)
            return 0;
        R = R2 > 0.0 ? std::sqrt(R2) : 0.0;
        F = std::sqrt(F2);
        if (y * B - D < 0.0)
            F = -F;
    }

    int count = 0;
    const auto addFactor = [&](double p, double q) {
        // Real roots of x² + p x + q when its discriminant is positive.
        const double disc = p * p - 4.0 * q;
        if (!(disc > 0.0))
            return;
        const double root0 = (std::sqrt(disc) - p) / 2.0;
        const double root1 = (-p - std::sqrt(disc)) / 2.0;
        if (!std::isfinite(root0) || !std::isfinite(root1))
            return;
        roots[count++] = root0;
        roots[count++] = root1;
    };
    addFactor((B - R) / 2.0, y - F);
    addFactor((B + R) / 2.0, y + F);
    return count;
}

int IntersectLineCircle(float a, float b, float c, float cx, float cy, float r, float* x1, float* x2,
                        float* y1, float* y2)
{
    if (x1 == nullptr || x2 == nullptr || y1 == nullptr || y2 == nullptr)
        return 0;
    if (!AllFinite({a, b, c, cx, cy, r}))
        return 0;
    double A = a;
    double B = b;
    double Cc = c;
    const double norm2 = A * A + B * B;
    if (norm2 == 0.0)
        return 0;
    if (norm2 != 1.0) {
        const double norm = std::sqrt(norm2);
        A /= norm;
        B /= norm;
        Cc /= norm;
    }

    // With |a| >= |b| the line gives x from y, and y solves y² + 2p y + q = 0 (a² + b² = 1);
    // otherwise the same with x and y, a and b exchanged.
    const bool solveY = std::fabs(A) >= std::fabs(B);
    const double la = solveY ? A : B;   // coefficient of the coordinate taken from the line
    const double lb = solveY ? B : A;   // coefficient of the solved coordinate
    const double ca = solveY ? cx : cy; // centre coordinate taken from the line
    const double cb = solveY ? cy : cx; // centre coordinate solved for
    const double k = la * ca + Cc;
    const double p = k * lb - la * la * cb;
    const double q = (cb * cb - static_cast<double>(r) * r) * la * la + k * k;
    double disc = p * p - q;
    if (1000.0 * std::fabs(disc) < std::fabs(p) || 100.0 * std::fabs(disc) < r)
        disc = 0.0;
    else if (disc < 0.0)
        return 0;

    const double s = std::sqrt(disc);
    const double solved1 = s - p;
    const double solved2 = -p - s;
    const double other1 = (-lb * solved1 - Cc) / la;
    const double other2 = (-lb * solved2 - Cc) / la;
    for (double v : {solved1, solved2, other1, other2}) {
        if (!(std::fabs(v) <= FLT_MAX))
            return 0;
    }
    *x1 = static_cast<float>(solveY ? other1 : solved1);
    *x2 = static_cast<float>(solveY ? other2 : solved2);
    *y1 = static_cast<float>(solveY ? solved1 : other1);
    *y2 = static_cast<float>(solveY ? solved2 : other2);
    return s + 1.0 == 1.0 ? 1 : 2;
}
