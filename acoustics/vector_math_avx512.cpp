// Compiled with -mavx512f -mfma (acoustics/CMakeLists.txt); reached only when the processor has them.
#include "acoustics/vector_math_units.h"

#include <immintrin.h>
#include <sleef.h>

#include <cstddef>

#define VM_WIDTH 16
#define VM_T __m512
#define VM_LOAD _mm512_loadu_ps
#define VM_STORE _mm512_storeu_ps
#define VM_ADD _mm512_add_ps
#define VM_MUL _mm512_mul_ps
#define VM_SINCOS Sleef_sincosf16_u10avx512f
#define VM_EXP Sleef_expf16_u10avx512f
#define VM_ATAN2 Sleef_atan2f16_u10avx512f
#define VM_LOG10 Sleef_log10f16_u10avx512f
#define VM_SET1 _mm512_set1_ps
#define VM_DIV _mm512_div_ps
#define VM_MAX _mm512_max_ps
#define VM_HMAX hmax16
#define VMD_WIDTH 8
#define VMD_T __m512d
#define VMD_LOADF(p) _mm512_cvtps_pd(_mm256_loadu_ps(p))
#define VMD_STOREF(p, v) _mm256_storeu_ps((p), _mm512_cvtpd_ps(v))
#define VMD_ADD _mm512_add_pd
#define VMD_SUB _mm512_sub_pd
#define VMD_MUL _mm512_mul_pd
#define VMD_SQRT _mm512_sqrt_pd
#define VMD_SET1 _mm512_set1_pd
#define VM_UNIT "avx512f"
#define VM_PREFIX kAvx512

// The largest of the sixteen lanes (none of them a NaN).
static inline float hmax16(__m512 v) {
    alignas(64) float lanes[16];
    _mm512_store_ps(lanes, v);
    float m = lanes[0];
    for (int i = 1; i < 16; ++i) {
        m = lanes[i] > m ? lanes[i] : m;
    }
    return m;
}

namespace vendrel::vecmath {

// Phase differences taken the shorter way round (pi and 2 pi as singles, as the polar lookup has them).
static inline __m512 shorter(__m512 d) {
    const __m512 pi = _mm512_set1_ps(3.1415927410125732f), twoPi = _mm512_set1_ps(6.2831854820251465f);
    const __mmask16 below = _mm512_cmp_ps_mask(d, _mm512_sub_ps(_mm512_setzero_ps(), pi), _CMP_LT_OQ);
    const __mmask16 above = _mm512_cmp_ps_mask(d, pi, _CMP_GT_OQ);
    d = _mm512_mask_add_ps(d, below, d, twoPi);
    return _mm512_mask_sub_ps(d, above, d, twoPi);
}

// Into [0, 2 pi) from within one turn of it.
static inline __m512 wrapOnce(__m512 x) {
    const __m512 twoPi = _mm512_set1_ps(6.28318530717959f);
    x = _mm512_mask_add_ps(x, _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OQ), x, twoPi);
    return _mm512_mask_sub_ps(x, _mm512_cmp_ps_mask(x, twoPi, _CMP_GE_OQ), x, twoPi);
}

// Gathers the two 8-byte halves (value, step) of 16 row entries and separates them: the entries
// are four singles, (magnitude, step) at pair index 2 e and (phase, step) at 2 e + 1.
static inline void gatherPairs(const float* base, __m512i pairIndex, __m512& value, __m512& step) {
    const __m256i lo = _mm512_castsi512_si256(pairIndex);
    const __m256i hi = _mm512_extracti64x4_epi64(pairIndex, 1);
    const __m512d a = _mm512_i32gather_pd(lo, base, 8);
    const __m512d b = _mm512_i32gather_pd(hi, base, 8);
    const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odd = _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    value = _mm512_permutex2var_ps(_mm512_castpd_ps(a), even, _mm512_castpd_ps(b));
    step = _mm512_permutex2var_ps(_mm512_castpd_ps(a), odd, _mm512_castpd_ps(b));
}

// The row entries that the corners of a group of 16 pixels read: pixels side by side mostly share
// their polar cells, so a group reads a handful of entries, which are loaded whole at each frequency
// and handed to the lanes by permutes rather than gathered lane by lane.
struct GroupEntries {
    static constexpr int kMax = 8;
    size_t offset[kMax]; // singles from the table's start to the entry's first frequency
    int n;
    __m512i slot1, slot2; // 4 x the entry's place in `offset`, per lane, for rows 1 and 2
};

// False when the group reads more than GroupEntries::kMax entries.
static inline bool groupEntries(const uint32_t* row1, const uint32_t* row2, __mmask16 m, int32_t nK,
                                GroupEntries& g) {
    const __m512i r1 = _mm512_maskz_loadu_epi32(m, row1), r2 = _mm512_maskz_loadu_epi32(m, row2);
    __mmask16 left1 = m, left2 = m;
    g.slot1 = _mm512_setzero_si512();
    g.slot2 = _mm512_setzero_si512();
    g.n = 0;
    while ((left1 | left2) != 0) {
        if (g.n == GroupEntries::kMax) {
            return false;
        }
        const uint32_t entry = left1 != 0 ? row1[__builtin_ctz(left1)] : row2[__builtin_ctz(left2)];
        const __m512i e = _mm512_set1_epi32(static_cast<int32_t>(entry));
        const __mmask16 in1 = _mm512_mask_cmpeq_epi32_mask(left1, r1, e);
        const __mmask16 in2 = _mm512_mask_cmpeq_epi32_mask(left2, r2, e);
        const __m512i slot = _mm512_set1_epi32(4 * g.n);
        g.slot1 = _mm512_mask_mov_epi32(g.slot1, in1, slot);
        g.slot2 = _mm512_mask_mov_epi32(g.slot2, in2, slot);
        g.offset[g.n++] = static_cast<size_t>(entry) * static_cast<size_t>(nK) * 4;
        left1 = static_cast<__mmask16>(left1 & ~in1);
        left2 = static_cast<__mmask16>(left2 & ~in2);
    }
    // Places past the group's entries repeat its first: every load reads an entry of the table.
    for (int j = g.n; j < GroupEntries::kMax; ++j) {
        g.offset[j] = g.offset[0];
    }
    return true;
}

// Four entries of the group at one frequency (`at`: the table advanced to it; `offset`: the entries'
// places) in the four 128-bit lanes of a register.
static inline __m512 fourEntries(const float* at, const size_t* offset) {
    __m512 v = _mm512_broadcast_f32x4(_mm_loadu_ps(at + offset[0]));
    v = _mm512_mask_broadcast_f32x4(v, 0x00F0, _mm_loadu_ps(at + offset[1]));
    v = _mm512_mask_broadcast_f32x4(v, 0x0F00, _mm_loadu_ps(at + offset[2]));
    return _mm512_mask_broadcast_f32x4(v, 0xF000, _mm_loadu_ps(at + offset[3]));
}

static void kAvx512PolarColumn(const TPolarColumn& c) {
    const __m512 invL = _mm512_set1_ps(1.0f / c.tenths);
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 polarPhaseFactor = _mm512_set1_ps(c.polarPhaseFactor);
    const __m512i oneI = _mm512_set1_epi32(1), twoI = _mm512_set1_epi32(2), threeI = _mm512_set1_epi32(3);
    // Pair index of an entry's (magnitude, step) is 2 (entry nK + k); of its (phase, step) one more.
    const __m512i pairsPerEntry = _mm512_set1_epi32(2 * c.nK);
    for (int32_t i = 0; i < c.n; i += 16) {
        const int32_t left = c.n - i;
        const __mmask16 m =
            left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
        // What the pixels' place in the table gives, the same at every frequency.
        GroupEntries g;
        const bool grouped = groupEntries(c.row1 + i, c.row2 + i, m, c.nK, g);
        const __m512i e1 = _mm512_mullo_epi32(_mm512_maskz_loadu_epi32(m, c.row1 + i), pairsPerEntry);
        const __m512i e2 = _mm512_mullo_epi32(_mm512_maskz_loadu_epi32(m, c.row2 + i), pairsPerEntry);
        const __m512 fa = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_maskz_loadu_epi32(m, c.dAz + i)), invL);
        const __m512 fe = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_maskz_loadu_epi32(m, c.dEl + i)), invL);
        const __m512 d = _mm512_mask_loadu_ps(one, m, c.dist + i);
        const __m512 dc = _mm512_max_ps(d, one);
        const __m512 dm1 = _mm512_sub_ps(d, one);
        const __m512 invSpread = _mm512_maskz_loadu_ps(m, c.invSpread + i);
        const __m512i slot1Step = _mm512_add_epi32(g.slot1, oneI),
                      slot2Step = _mm512_add_epi32(g.slot2, oneI);
        for (int32_t k = 0; k < c.nK; ++k) {
            const bool realPhase = c.realPhase[k] != 0;
            // Each corner's entry: magnitude and its step, phase and its step.
            __m512 v1, s1, v2, s2, p1, t1, p2, t2;
            if (grouped) {
                const float* at = c.packed + static_cast<size_t>(k) * 4;
                const __m512 lo = fourEntries(at, g.offset);
                const __m512 hi = g.n > 4 ? fourEntries(at, g.offset + 4) : lo;
                v1 = _mm512_permutex2var_ps(lo, g.slot1, hi);
                s1 = _mm512_permutex2var_ps(lo, slot1Step, hi);
                v2 = _mm512_permutex2var_ps(lo, g.slot2, hi);
                s2 = _mm512_permutex2var_ps(lo, slot2Step, hi);
                if (realPhase) {
                    p1 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(g.slot1, twoI), hi);
                    t1 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(g.slot1, threeI), hi);
                    p2 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(g.slot2, twoI), hi);
                    t2 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(g.slot2, threeI), hi);
                }
            } else {
                const __m512i pk = _mm512_set1_epi32(2 * k);
                const __m512i r1 = _mm512_add_epi32(e1, pk), r2 = _mm512_add_epi32(e2, pk);
                gatherPairs(c.packed, r1, v1, s1);
                gatherPairs(c.packed, r2, v2, s2);
                if (realPhase) {
                    gatherPairs(c.packed, _mm512_add_epi32(r1, oneI), p1, t1);
                    gatherPairs(c.packed, _mm512_add_epi32(r2, oneI), p2, t2);
                }
            }
            const __m512 m1 = _mm512_fmadd_ps(fa, s1, v1);
            const __m512 m2 = _mm512_fmadd_ps(fa, s2, v2);
            const __m512 mag = _mm512_fmadd_ps(fe, _mm512_sub_ps(m2, m1), m1);
            __m512 phase = _mm512_set1_ps(c.axisPhase[k]);
            if (realPhase) {
                const __m512 q1 = wrapOnce(_mm512_fmadd_ps(fa, t1, p1));
                const __m512 q2 = wrapOnce(_mm512_fmadd_ps(fa, t2, p2));
                phase = wrapOnce(_mm512_fmadd_ps(fe, shorter(_mm512_sub_ps(q2, q1)), q1));
            }
            __m512 amp = _mm512_mul_ps(_mm512_mul_ps(mag, _mm512_set1_ps(c.procMag[k])), invSpread);
            amp = _mm512_mul_ps(
                amp, Sleef_expf16_u10avx512f(_mm512_mul_ps(_mm512_set1_ps(c.lossPerMeter[k]), dc)));
            // phase * z + processing phase - (d - 1) k, the product kept exact by the split wavenumber.
            __m512 phi = _mm512_fmadd_ps(phase, polarPhaseFactor, _mm512_set1_ps(c.procPhase[k]));
            phi = _mm512_fnmadd_ps(dm1, _mm512_set1_ps(c.krHi[k]), phi);
            phi = _mm512_fnmadd_ps(dm1, _mm512_set1_ps(c.krLo[k]), phi);
            const Sleef___m512_2 sc = Sleef_sincosf16_u10avx512f(phi);
            float* reRow = c.re + static_cast<size_t>(k) * c.layerStride + i;
            float* imRow = c.im + static_cast<size_t>(k) * c.layerStride + i;
            // A first source adds to +0, as it would to a cleared row.
            const __m512 re = c.first ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(m, reRow);
            const __m512 im = c.first ? _mm512_setzero_ps() : _mm512_maskz_loadu_ps(m, imRow);
            _mm512_mask_storeu_ps(reRow, m, _mm512_fmadd_ps(amp, sc.y, re));
            _mm512_mask_storeu_ps(imRow, m, _mm512_fmadd_ps(amp, sc.x, im));
        }
    }
}

static void kAvx512PolarGeometry(const TPolarGeometry& g) {
    const __m512 lane = _mm512_set_ps(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 radToDeg = _mm512_set1_ps(57.29577951308232f);
    const __m512 twoPi = _mm512_set1_ps(6.283185307179586f);
    const __m512 full = _mm512_set1_ps(360.0f);
    const __m512 perCell = _mm512_set1_ps(1.0f / static_cast<float>(g.r));
    const __m512 tenths = _mm512_set1_ps(10.0f * static_cast<float>(g.r));
    const __m512i nAz = _mm512_set1_epi32(g.nAz), nEl = _mm512_set1_epi32(g.nEl);
    const __m512i slice = _mm512_set1_epi32(g.nEl * g.nAz);
    const __m512i lastEl = _mm512_set1_epi32(g.nEl - 1);
    const __m512i zero = _mm512_setzero_si512();
    for (int32_t i = 0; i < g.n; i += 16) {
        const int32_t left = g.n - i;
        const __mmask16 m =
            left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
        const __m512 l = _mm512_add_ps(lane, _mm512_set1_ps(static_cast<float>(i)));
        const __m512 tx = _mm512_fmadd_ps(l, _mm512_set1_ps(g.dt[0]), _mm512_set1_ps(g.t0[0]));
        const __m512 ty = _mm512_fmadd_ps(l, _mm512_set1_ps(g.dt[1]), _mm512_set1_ps(g.t0[1]));
        const __m512 tz = _mm512_fmadd_ps(l, _mm512_set1_ps(g.dt[2]), _mm512_set1_ps(g.t0[2]));
        const __m512 yz = _mm512_fmadd_ps(tz, tz, _mm512_mul_ps(ty, ty));
        const __m512 dist = _mm512_sqrt_ps(_mm512_fmadd_ps(tx, tx, yz));
        _mm512_mask_storeu_ps(g.dist + i, m, dist);
        _mm512_mask_storeu_ps(g.invSpread + i, m, _mm512_div_ps(one, _mm512_max_ps(dist, one)));
        // Angle from the axis, 0..180 degrees; turn of the plane, [180, 540) brought into [0, 360).
        const __m512 azDeg = _mm512_mul_ps(Sleef_atan2f16_u10avx512f(_mm512_sqrt_ps(yz), tx), radToDeg);
        __m512 elDeg = _mm512_mul_ps(
            _mm512_sub_ps(twoPi, Sleef_atan2f16_u10avx512f(ty, _mm512_sub_ps(_mm512_setzero_ps(), tz))),
            radToDeg);
        elDeg = _mm512_mask_sub_ps(elDeg, _mm512_cmp_ps_mask(elDeg, full, _CMP_GE_OQ), elDeg, full);
        const __m512 azCell = _mm512_mul_ps(azDeg, perCell), elCell = _mm512_mul_ps(elDeg, perCell);
        const __m512i p1 = _mm512_cvttps_epi32(azCell);
        __m512i e1 = _mm512_cvttps_epi32(elCell);
        _mm512_mask_storeu_epi32(
            g.dAz + i, m,
            _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(azCell, _mm512_cvtepi32_ps(p1)), tenths)));
        _mm512_mask_storeu_epi32(
            g.dEl + i, m,
            _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(elCell, _mm512_cvtepi32_ps(e1)), tenths)));
        // Mirrored azimuth (nAz - p1) mod nAz.
        const __m512i mirrored =
            _mm512_mask_mov_epi32(_mm512_sub_epi32(nAz, p1), _mm512_cmpeq_epi32_mask(p1, zero), zero);
        __m512i e2 = _mm512_add_epi32(e1, _mm512_set1_epi32(1));
        const __mmask16 mir1 = _mm512_cmpgt_epi32_mask(e1, lastEl);
        e1 = _mm512_mask_sub_epi32(e1, mir1, e1, nEl);
        const __m512i b1 = _mm512_mask_mov_epi32(p1, mir1, mirrored);
        __mmask16 mir2 = _mm512_cmpgt_epi32_mask(e2, lastEl);
        e2 = _mm512_mask_sub_epi32(e2, mir2, e2, nEl);
        const __mmask16 twice = _mm512_cmpgt_epi32_mask(e2, lastEl); // exactly 360 degrees: mirrored back
        e2 = _mm512_mask_sub_epi32(e2, twice, e2, nEl);
        mir2 = static_cast<__mmask16>(mir2 & ~twice);
        const __m512i b2 = _mm512_mask_mov_epi32(p1, mir2, mirrored);
        const __m512i row1 = _mm512_add_epi32(_mm512_maskz_mov_epi32(mir1, slice),
                                              _mm512_add_epi32(_mm512_mullo_epi32(e1, nAz), b1));
        const __m512i row2 = _mm512_add_epi32(_mm512_maskz_mov_epi32(mir2, slice),
                                              _mm512_add_epi32(_mm512_mullo_epi32(e2, nAz), b2));
        _mm512_mask_storeu_epi32(g.row1 + i, m, row1);
        _mm512_mask_storeu_epi32(g.row2 + i, m, row2);
    }
}

} // namespace vendrel::vecmath

#define VM_POLAR_COLUMN &kAvx512PolarColumn
#define VM_POLAR_GEOMETRY &kAvx512PolarGeometry
#include "acoustics/vector_math_body.inc"
