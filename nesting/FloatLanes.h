// Four single-precision lanes for the lay engine's inner loop: SSE where the processor has it, plain
// arrays otherwise. Both give the same figures lane by lane (every operation here is rounded the
// same way), and sums run over the lanes in a fixed order, so results do not depend on the path.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nest {

#if defined(__SSE2__)

struct M4 {
    __m128 v;
    static M4 None() { return {_mm_setzero_ps()}; }
    bool Any() const { return _mm_movemask_ps(v) != 0; }
    unsigned Bits() const { return static_cast<unsigned>(_mm_movemask_ps(v)); }
};

struct F4 {
    __m128 v;
    static F4 Splat(float f) { return {_mm_set1_ps(f)}; }
    static F4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
    // (lane 0 + lane 1) + (lane 2 + lane 3), in double precision.
    double Sum() const
    {
        const __m128 paired = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0)); // lanes 0, 2, 1, 3
        const __m128d halves = _mm_add_pd(_mm_cvtps_pd(paired), _mm_cvtps_pd(_mm_movehl_ps(paired, paired)));
        return _mm_cvtsd_f64(_mm_add_sd(halves, _mm_unpackhi_pd(halves, halves)));
    }
};

inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator/(F4 a, F4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline F4 Sqrt(F4 a) { return {_mm_sqrt_ps(a.v)}; }
inline F4 Min(F4 a, F4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline M4 Less(F4 a, F4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline M4 operator&(M4 a, M4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline M4 operator|(M4 a, M4 b) { return {_mm_or_ps(a.v, b.v)}; }
// The lanes of `a` where `m` holds, 0 elsewhere.
inline F4 Keep(M4 m, F4 a) { return {_mm_and_ps(m.v, a.v)}; }
// `a` where `m` holds, `b` elsewhere.
inline F4 Select(M4 m, F4 a, F4 b) { return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))}; }

#else

struct M4 {
    bool v[4];
    static M4 None() { return {{false, false, false, false}}; }
    bool Any() const { return v[0] || v[1] || v[2] || v[3]; }
    unsigned Bits() const { return (v[0] ? 1u : 0u) | (v[1] ? 2u : 0u) | (v[2] ? 4u : 0u) | (v[3] ? 8u : 0u); }
};

struct F4 {
    float v[4];
    static F4 Splat(float f) { return {{f, f, f, f}}; }
    static F4 Load(const float* p)
    {
        F4 r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    void Store(float* p) const { std::memcpy(p, v, sizeof v); }
    double Sum() const { return (static_cast<double>(v[0]) + v[1]) + (static_cast<double>(v[2]) + v[3]); }
};

template <typename Op> inline F4 Lanes(F4 a, F4 b, Op op)
{
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
template <typename Op> inline M4 Masks(M4 a, M4 b, Op op)
{
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline F4 operator+(F4 a, F4 b) { return Lanes(a, b, [](float x, float y) { return x + y; }); }
inline F4 operator-(F4 a, F4 b) { return Lanes(a, b, [](float x, float y) { return x - y; }); }
inline F4 operator*(F4 a, F4 b) { return Lanes(a, b, [](float x, float y) { return x * y; }); }
inline F4 operator/(F4 a, F4 b) { return Lanes(a, b, [](float x, float y) { return x / y; }); }
inline F4 Sqrt(F4 a) { return Lanes(a, a, [](float x, float) { return __builtin_sqrtf(x); }); }
// As the SSE form: the second operand where either is not a number.
inline F4 Min(F4 a, F4 b) { return Lanes(a, b, [](float x, float y) { return x < y ? x : y; }); }
inline M4 Less(F4 a, F4 b) { return {{a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3]}}; }
inline M4 operator&(M4 a, M4 b) { return Masks(a, b, [](bool x, bool y) { return x && y; }); }
inline M4 operator|(M4 a, M4 b) { return Masks(a, b, [](bool x, bool y) { return x || y; }); }
inline F4 Keep(M4 m, F4 a) { return {{m.v[0] ? a.v[0] : 0.0f, m.v[1] ? a.v[1] : 0.0f, m.v[2] ? a.v[2] : 0.0f, m.v[3] ? a.v[3] : 0.0f}}; }
inline F4 Select(M4 m, F4 a, F4 b)
{
    return {{m.v[0] ? a.v[0] : b.v[0], m.v[1] ? a.v[1] : b.v[1], m.v[2] ? a.v[2] : b.v[2], m.v[3] ? a.v[3] : b.v[3]}};
}

#endif

} // namespace nest
