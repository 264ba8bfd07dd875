// Four single-precision lanes for the lay engine's inner loop: SSE where the processor has it, plain
// arrays otherwise. Both give the same figures lane by lane (every operation here is rounded the
// same way), and sums run over the lanes in a fixed order, so results do not depend on the path.
// On x86-64, eight lanes (F8) too, for code compiled for AVX2 and run only where the processor has it.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define NEST_EIGHT_LANES 1
// Marks code that uses eight lanes: call it only where Avx2Available() holds.
#define NEST_AVX2 __attribute__((target("avx2")))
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
    static constexpr int kWidth = 4;
    using Mask = M4;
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
    static constexpr int kWidth = 4;
    using Mask = M4;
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

// Adds the lanes of `v` to `acc`, four at a time in lane order (for four lanes, a plain add).
inline F4 AddInOrder(F4 acc, F4 v) { return acc + v; }

#if defined(NEST_EIGHT_LANES)

inline bool Avx2Available()
{
    static const bool available = [] {
        __builtin_cpu_init(); // may be asked before the run time has looked at the processor
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}

struct M8 {
    __m256 v;
    NEST_AVX2 static M8 None() { return {_mm256_setzero_ps()}; }
    NEST_AVX2 bool Any() const { return _mm256_movemask_ps(v) != 0; }
    NEST_AVX2 unsigned Bits() const { return static_cast<unsigned>(_mm256_movemask_ps(v)); }
};

// Eight lanes, rounded lane by lane exactly as F4's: eight lanes give the figures of two F4s side by side.
struct F8 {
    static constexpr int kWidth = 8;
    using Mask = M8;
    __m256 v;
    NEST_AVX2 static F8 Splat(float f) { return {_mm256_set1_ps(f)}; }
    NEST_AVX2 static F8 Load(const float* p) { return {_mm256_loadu_ps(p)}; }
    NEST_AVX2 void Store(float* p) const { _mm256_storeu_ps(p, v); }
    // Lanes 0 to 3 from `low`, 4 to 7 from `high`.
    NEST_AVX2 static F8 Halves(F4 low, F4 high) { return {_mm256_set_m128(high.v, low.v)}; }
    NEST_AVX2 F4 Low() const { return {_mm256_castps256_ps128(v)}; }
    NEST_AVX2 F4 High() const { return {_mm256_extractf128_ps(v, 1)}; }
};

NEST_AVX2 inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
NEST_AVX2 inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
NEST_AVX2 inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
NEST_AVX2 inline F8 operator/(F8 a, F8 b) { return {_mm256_div_ps(a.v, b.v)}; }
NEST_AVX2 inline F8 Sqrt(F8 a) { return {_mm256_sqrt_ps(a.v)}; }
NEST_AVX2 inline F8 Min(F8 a, F8 b) { return {_mm256_min_ps(a.v, b.v)}; }
NEST_AVX2 inline M8 Less(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
NEST_AVX2 inline M8 operator&(M8 a, M8 b) { return {_mm256_and_ps(a.v, b.v)}; }
NEST_AVX2 inline M8 operator|(M8 a, M8 b) { return {_mm256_or_ps(a.v, b.v)}; }
NEST_AVX2 inline F8 Keep(M8 m, F8 a) { return {_mm256_and_ps(m.v, a.v)}; }
NEST_AVX2 inline F8 Select(M8 m, F8 a, F8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
// F4::Sum, as AVX2 does it in fewer steps: the same additions in double precision.
NEST_AVX2 inline double SumAvx2(F4 a)
{
    const __m256d d = _mm256_cvtps_pd(a.v);
    const __m256d pairs = _mm256_hadd_pd(d, d); // lanes 0 + 1, 0 + 1, 2 + 3, 2 + 3
    return _mm_cvtsd_f64(_mm_add_sd(_mm256_castpd256_pd128(pairs), _mm256_extractf128_pd(pairs, 1)));
}

// The first four lanes, then the last four: the order in which two F4 blocks would be added.
NEST_AVX2 inline F4 AddInOrder(F4 acc, F8 v) { return (acc + v.Low()) + v.High(); }

// For every set of lanes (bit k for lane k), the lanes in order, four bits each.
struct SLanePicks {
    unsigned lanes[256] = {};
    constexpr SLanePicks()
    {
        for (unsigned bits = 0; bits < 256; ++bits)
            for (unsigned k = 0, n = 0; k < 8; ++k)
                if (bits & (1u << k))
                    lanes[bits] |= k << (4 * n++);
    }
};
inline constexpr SLanePicks kLanePicks{};

// The lanes picked by `bits` (one bit per lane), moved to the front in order; the lanes after them
// hold any of the others.
struct SPick {
    __m256i order;
    NEST_AVX2 explicit SPick(unsigned bits)
        : order(_mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(kLanePicks.lanes[bits & 0xffu])),
                                                   _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28)),
                                 _mm256_set1_epi32(7)))
    {
    }
    NEST_AVX2 F8 operator()(F8 v) const { return {_mm256_permutevar8x32_ps(v.v, order)}; }
};

#else

inline bool Avx2Available() { return false; }

#endif

} // namespace nest
