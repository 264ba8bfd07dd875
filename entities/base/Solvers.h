// Numerical routines under the curve and arc geometry: the crossing of a (sideways offset) cubic
// span with a straight line, the dense and tridiagonal linear solvers of the spline fit, the arc
// length of a span, cubic and quartic equations, a general polynomial root finder and the
// crossing of a line with a circle.
//
// A cubic span is two arrays of four floats, x(t) = x[0] + x[1] t + x[2] t² + x[3] t³ and y(t)
// likewise, for t from 0 to the span's chord length L. A line is a x + b y + c = 0. Tolerances
// are absolute, sized for model millimetres and span parameters that run from 0 to L.
//
// None of the routines produces NaN or infinity: input that is not finite, or arithmetic that
// overflows, gives the routine's failure or degenerate result instead.
#pragma once

// Room and fill of a caller's root array: at most capacity roots are written; count receives
// how many were.
struct RootCount {
    int capacity = 0;
    int count = 0;
};

// Value of a x + b y + c at the point of the span at t moved sideways by the offset that runs
// linearly from offStart (t = 0) to offEnd (t = L). The point moves along (dy, -dx)/|(dx, dy)|,
// to the right of the direction of travel for a positive offset. Where the span's derivative
// vanishes, half its second derivative (negated past the middle) and then (x[3], y[3]) give the
// direction; a span without any direction (a single point) moves by (0, -offset). L = 0 takes
// offStart.
double SpanLineDistance(const float x[4], const float y[4], float t, float L, float offStart,
                        float offEnd, float a, float b, float c);

// Scans the offset span from t = 0 in steps of step while t <= L + step/2 for the parameters
// where SpanLineDistance vanishes or changes sign, refines them by bisection to within 0.1 and
// writes them in increasing order to roots[0 .. pCount->capacity - 1]; pCount->count receives
// their number. A step that is not positive, input that is not finite, or a scan of more than
// ten million half steps finds nothing.
void FindSpanLineCrossing(float L, float step, double* roots, RootCount* pCount, const float x[4],
                          const float y[4], float offStart, float offEnd, float a, float b, float c);

// Solves the n × n system A x = rhs (A row by row) by Gaussian elimination with full pivoting.
// A and rhs are used as work space and overwritten. 1: solved, x written; 0: singular (a pivot
// whose absolute value plus 1.0 equals 1.0), n below 1, or a result that is not finite; x is
// then left as it was.
int SolveLinearSystem(double* A, double* rhs, int n, double* x);

// All complex roots of the polynomial coefficients[0] + coefficients[1] x + ... +
// coefficients[n] x^n, by damped Newton iteration with deflation: root i in re[i], im[i].
// Vanishing leading coefficients (absolute value plus 1.0 equals 1.0) lower the degree; the
// roots lost that way lie at infinity and are reported in the top entries as the real value
// FLT_MAX, so that callers reading n entries see roots far outside any span.
// 1: all roots found; -1: no polynomial of degree 1 or more; 0: no roots produced (input that is
// not finite, overflow, or a root that the bounded iteration could not find), with every entry
// of re and im set to 0. The coefficients are left unchanged.
int FindPolynomialRoots(const double* coefficients, int n, double* re, double* im);

// Solves a tridiagonal system of n equations without pivoting. The band holds, row after row,
// the diagonal, the element right of it and the element below it: d0, u0, l1, d1, u1, l2, ...,
// d(n-1), 3n - 2 values, and is overwritten. 2: solved, the solution in rhs; 0: singular (a pivot
// whose absolute value plus 1.0 equals 1.0) or a result that is not finite; -2: bandLength is not
// 3n - 2 (or n is below 1). On 0 and -2 rhs is left as it was.
int SolveTridiagonal(double* band, int n, int bandLength, double* rhs);

// Length from 0 to t of the span whose derivative is (a1 + a2 u + a3 u², b1 + b2 u + b3 u²), by
// Romberg integration of the speed: at most 9 levels, stopping when a level's highest
// extrapolation differs from the previous level's by less than 0.1. Input that is not finite
// gives 0.
double IntegrateSpanLength(float t, float a1, float a2, float a3, float b1, float b2, float b3);

// One real root of a x³ + b x² + c x + d = 0 (the largest when there are three), falling back to
// the quadratic and the linear equation as the leading terms vanish. 1: *root written; 0: no
// root; -1: degenerate (all terms vanish, or input that is not finite).
int SolveCubicOneRoot(double a, double b, double c, double d, double* root);

// The real roots of a x³ + b x² + c x + d = 0 that lie in [0, upper] (with small tolerances at
// the ends), written to roots[0 .. 2]; their count, or -1 for a degenerate equation (all terms
// vanish, or input that is not finite).
int SolveCubicInRange(double a, double b, double c, double d, double upper, double* roots);

// Real roots of a x⁴ + b x³ + c x² + d x + e = 0 by Ferrari's method, written to roots[0 .. 3]
// without any range restriction; their count, 0, 2 or 4 (a double root is not reported). When a
// plus 1.0 equals 1.0, the result of SolveCubicInRange (b, c, d, e, upper, roots). Input that is
// not finite gives -1.
int SolveQuartic(double a, double b, double c, double d, double e, double upper, double* roots);

// The points (x1, y1) and (x2, y2) where the line a x + b y + c = 0 meets the circle about
// (cx, cy) with radius r. 2: two points; 1: the line touches (both points equal); 0: no point,
// the outputs not written. A line that is not normalised is normalised first; a line with a and b
// both 0, or input that is not finite, meets nothing.
int IntersectLineCircle(float a, float b, float c, float cx, float cy, float r, float* x1, float* x2,
                        float* y1, float* y2);
