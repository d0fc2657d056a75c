#include "acoustics/vector_math.h"
#include "acoustics/vector_math_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vector_unit_guard.h"

using namespace vendrel;

// Every unit against double-precision cos/sin/exp/atan2 of the same single inputs, on lengths that
// leave tails of every size. SLEEF u10 promises 1 ULP; the products and sums add a few more.
TEST(VectorMath, EveryUnitMatchesDoublePrecisionReference) {
    for (const char* unit : {"avx512f", "avx2", "sse4", "scalar"}) {
        const vendrel::testing::ScopedVectorMathUnit forced(unit);
        for (const int32_t n : {1, 3, 7, 8, 15, 16, 17, 33, 250}) {
            std::vector<float> amp(n), ph(n), re(n, 0.25f), im(n, -0.5f), y(n), x(n), e(n);
            for (int32_t i = 0; i < n; ++i) {
                amp[i] = 0.01f + 0.37f * static_cast<float>(i % 11);
                ph[i] = -40.0f + 1.37f * static_cast<float>(i);
                y[i] = std::sin(0.3f * static_cast<float>(i)) - 0.2f;
                x[i] = std::cos(0.7f * static_cast<float>(i)) * (i % 2 ? -1.0f : 1.0f);
                e[i] = -3.0f + 0.05f * static_cast<float>(i);
            }
            std::vector<float> ex = e, at(n);
            SinCosAccumulate(amp.data(), ph.data(), re.data(), im.data(), n);
            ExpInPlace(ex.data(), n);
            Atan2Array(y.data(), x.data(), at.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                const double a = amp[i], p = ph[i];
                EXPECT_NEAR(re[i], 0.25 + a * std::cos(p), 4e-7 * (1 + a))
                    << unit << " n=" << n << " i=" << i;
                EXPECT_NEAR(im[i], -0.5 + a * std::sin(p), 4e-7 * (1 + a))
                    << unit << " n=" << n << " i=" << i;
                EXPECT_NEAR(ex[i], std::exp(static_cast<double>(e[i])), 2.5e-7 * std::exp(e[i])) << unit;
                EXPECT_NEAR(at[i], std::atan2(static_cast<double>(y[i]), x[i]), 1e-6) << unit;
            }
        }
    }
    const vendrel::testing::ScopedVectorMathUnit automatic(nullptr);
    EXPECT_NE(std::string(VectorMathUnit()), "");
}

// The summation's rows on every unit against the C library's single-precision hypot, sums and
// differences, bit for bit (whatever the lanes, the result must not depend on the processor), and its
// levels against the library's log10 within one unit in the last place. The values span the map's
// range: the floor value, tiny and huge pressures, exact zeros.
TEST(VectorMath, SummationRowsEqualTheLibraryOnEveryUnit) {
    std::mt19937 random(7);
    const auto value = [&random](int i) {
        if (i % 13 == 0) {
            return std::numeric_limits<float>::denorm_min();
        }
        if (i % 17 == 0) {
            return 0.0f;
        }
        const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
        return std::ldexp(mantissa, std::uniform_int_distribution<int>(-140, 60)(random));
    };
    for (const char* unit : {"avx512f", "avx2", "sse4", "scalar"}) {
        const vendrel::testing::ScopedVectorMathUnit forced(unit);
        for (const int32_t n : {1, 5, 8, 15, 16, 17, 31, 250}) {
            std::vector<float> re(n), im(n), cr(n), ci(n), acc(n), mag(n);
            for (int32_t i = 0; i < n; ++i) {
                re[i] = value(i);
                im[i] = value(i + 1);
                cr[i] = value(i + 2);
                ci[i] = value(i + 3);
                acc[i] = std::fabs(value(i + 4));
                mag[i] = std::fabs(value(i + 5)) + std::numeric_limits<float>::denorm_min();
            }
            std::vector<float> sum1 = re, sum2 = im, hyp = acc, weighted = re, level(n), shifted = re;
            ComplexAddInto(sum1.data(), sum2.data(), cr.data(), ci.data(), n);
            HypotAccumulate(cr.data(), ci.data(), hyp.data(), n);
            WeightedHypotAccumulate(cr.data(), ci.data(), 0.71, weighted.data(), n);
            LevelsFromMagnitudes(mag.data(), 14.0f, level.data(), n);
            SubtractInDouble(shifted.data(), 3.25e-3, n);
            float largest = 0;
            for (int32_t i = 0; i < n; ++i) {
                const std::string at =
                    std::string(unit) + " n=" + std::to_string(n) + " i=" + std::to_string(i);
                EXPECT_EQ(sum1[i], re[i] + cr[i]) << at;
                EXPECT_EQ(sum2[i], im[i] + ci[i]) << at;
                EXPECT_EQ(hyp[i], acc[i] + std::hypot(cr[i], ci[i])) << at;
                EXPECT_EQ(weighted[i], static_cast<float>(re[i] + 0.71 * std::hypot(cr[i], ci[i]))) << at;
                EXPECT_EQ(shifted[i], static_cast<float>(static_cast<double>(re[i]) - 3.25e-3)) << at;
                // Each logarithm lies within 1 ULP of the exact one, so the two within 2, times 20,
                // plus the rounding of each product. A quotient that underflows to 0 gives minus
                // infinity in both.
                const float want = static_cast<float>(20.0 * static_cast<double>(std::log10(mag[i] / 14.0f)));
                const float logUlp = std::fabs(std::nextafter(want / 20, 0.0f) - want / 20);
                if (std::isinf(want)) {
                    EXPECT_EQ(level[i], want) << at;
                } else {
                    EXPECT_LE(std::fabs(level[i] - want),
                              40 * logUlp + std::fabs(std::nextafter(want, 0.0f) - want))
                        << at;
                }
                largest = std::max(largest, re[i]);
            }
            EXPECT_EQ(MaxFromZero(re.data(), n), largest) << unit;
            // A value that is not a number is passed over, as std::max passes it over.
            re[n / 2] = std::numeric_limits<float>::quiet_NaN();
            float withoutNaN = 0;
            for (int32_t i = 0; i < n; ++i) {
                withoutNaN = std::max(withoutNaN, re[i]);
            }
            EXPECT_EQ(MaxFromZero(re.data(), n), withoutNaN) << unit;
        }
    }
}

// The vector unit's polar lookup reads the table entries a group of 16 pixels shares once per frequency
// (up to eight of them) and gathers lane by lane beyond that. Whichever way, a pixel's pressure must not
// depend on the pixels beside it: each pixel of a column is compared with a column of 16 copies of it
// (one entry for the group), bit for bit, for groups that read one, six and all different entries. The
// pixels lie far enough for every phase to take the same argument reduction of the sine and cosine, so
// that neighbours cannot change a lane's result through it either.
TEST(VectorMath, APixelsPolarLookupDoesNotDependOnItsNeighbours) {
    const vendrel::testing::ScopedVectorMathUnit automatic(nullptr);
    if (!PolarColumnAvailable()) {
        GTEST_SKIP() << "no vector polar lookup on " << VectorMathUnit();
    }
    constexpr int32_t nK = 3, entries = 2 * 4 * 8, n = 37; // a tail of 5 after two full groups
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit01(0.0f, 1.0f);
    std::vector<float> packed(static_cast<size_t>(entries) * nK * 4);
    for (size_t i = 0; i < packed.size(); i += 4) {
        packed[i] = 0.5f + 1.5f * unit01(random);     // magnitude
        packed[i + 1] = 0.2f * unit01(random) - 0.1f; // its step
        packed[i + 2] = 6.2831f * unit01(random);     // phase
        packed[i + 3] = 0.4f * unit01(random) - 0.2f; // its step
    }
    const float procMag[nK] = {1.0f, 0.7f, 2.0f}, procPhase[nK] = {0.1f, -0.4f, 1.3f};
    const float axisPhase[nK] = {0.5f, 1.5f, 2.5f}, loss[nK] = {-0.001f, -0.01f, -0.05f};
    const float krHi[nK] = {11.0f, 37.5f, 180.25f}, krLo[nK] = {1e-7f, -3e-7f, 2e-6f};
    const uint8_t realPhase[nK] = {1, 0, 1};
    struct Group {
        const char* name;
        uint32_t (*row1)(int32_t), (*row2)(int32_t);
    };
    const Group groups[] = {
        {"one entry", [](int32_t) { return 9u; }, [](int32_t) { return 9u; }},
        {"six entries", [](int32_t i) { return uint32_t(3 + 7 * (i % 3)); },
         [](int32_t i) { return uint32_t(40 + 5 * (i % 3)); }},
        {"all different", [](int32_t i) { return uint32_t(i * 7 % entries); },
         [](int32_t i) { return uint32_t((i * 13 + 5) % entries); }},
    };
    for (const Group& g : groups) {
        std::vector<uint32_t> row1(n), row2(n);
        std::vector<int32_t> dAz(n), dEl(n);
        std::vector<float> dist(n), invSpread(n);
        for (int32_t i = 0; i < n; ++i) {
            row1[i] = g.row1(i);
            row2[i] = g.row2(i);
            dAz[i] = i * 3 % 50;
            dEl[i] = i * 7 % 50;
            dist[i] = 60.0f + 0.37f * static_cast<float>(i);
            invSpread[i] = 1.0f / dist[i];
        }
        const auto run = [&](int32_t count, int32_t from, bool copies, std::vector<float>& re,
                             std::vector<float>& im) {
            std::vector<uint32_t> r1(count), r2(count);
            std::vector<int32_t> a(count), e(count);
            std::vector<float> d(count), s(count);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t at = copies ? from : i;
                r1[i] = row1[at];
                r2[i] = row2[at];
                a[i] = dAz[at];
                e[i] = dEl[at];
                d[i] = dist[at];
                s[i] = invSpread[at];
            }
            re.assign(static_cast<size_t>(count) * nK, std::numeric_limits<float>::quiet_NaN());
            im = re;
            vecmath::TPolarColumn c{};
            c.n = count;
            c.nK = nK;
            c.packed = packed.data();
            c.row1 = r1.data();
            c.row2 = r2.data();
            c.dAz = a.data();
            c.dEl = e.data();
            c.dist = d.data();
            c.invSpread = s.data();
            c.tenths = 50.0f;
            c.polarPhaseFactor = 1.0f;
            c.procMag = procMag;
            c.procPhase = procPhase;
            c.axisPhase = axisPhase;
            c.realPhase = realPhase;
            c.krHi = krHi;
            c.krLo = krLo;
            c.lossPerMeter = loss;
            c.re = re.data();
            c.im = im.data();
            c.layerStride = static_cast<size_t>(count);
            c.first = true;
            ASSERT_TRUE(PolarColumn(c));
        };
        std::vector<float> re, im, oneRe, oneIm;
        run(n, 0, false, re, im);
        for (int32_t i = 0; i < n; ++i) {
            run(16, i, true, oneRe, oneIm);
            for (int32_t k = 0; k < nK; ++k) {
                const size_t at = static_cast<size_t>(k) * n + static_cast<size_t>(i);
                const size_t alone = static_cast<size_t>(k) * 16;
                EXPECT_EQ(std::memcmp(&re[at], &oneRe[alone], sizeof(float)), 0)
                    << g.name << ", pixel " << i << ", frequency " << k << ": " << re[at] << " "
                    << oneRe[alone];
                EXPECT_EQ(std::memcmp(&im[at], &oneIm[alone], sizeof(float)), 0)
                    << g.name << ", pixel " << i << ", frequency " << k;
            }
        }
    }
}
