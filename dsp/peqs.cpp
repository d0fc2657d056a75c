/*
 * Builds a series of biquad sections, spreads them over the grid's frequency range and combines
 * their responses into one curve. The bank's response methods hand its sections and grid to the
 * free Cascade functions, which accept any list of sections. Those add dB and phase, or multiply
 * complex values, so an empty list gives 0 dB, phase 0 and 1 + 0i.
 */
#include "dsp/peqs.h"

#include "dsp/complex.h"
#include "platform/core/numeric.h"

#include <cmath>

namespace vendrel {

// DSPSpace must already point to a grid, because SetNPeqs ends in Reset, which reads the frequency
// limits through it. FNPeqs starts at 0, so 10 counts as a change.
TPeqs::TPeqs(TDSPSpace* DSPSpace) : FDSPSpace(DSPSpace) {
    SetNPeqs(10);
    SetActive(true);
}

void TPeqs::SetDSPSpace(TDSPSpace* value) {
    FDSPSpace = value;
    // The sections hold their own grid pointer. The Cascade functions take the point count from
    // the bank's grid and the values from the sections, so both have to move together.
    for (const auto& section : Peqs) {
        section->SetDSPSpace(value);
    }
}

void TPeqs::SetActive(bool value) {
    if (value != FActive) {
        FActive = value;
    }
}

void TPeqs::SetNPeqs(int32_t value) {
    if (value == 0 || value == FNPeqs) {
        return;
    }
    if (value < 0) {
        throw ERangeError();
    }
    // Destroys the old sections, so pointers or references to them dangle from here on. FNPeqs
    // must be set before Reset, which divides by it; Reset also switches a bypassed bank on again.
    Peqs.clear();
    FNPeqs = value;
    Peqs.reserve(static_cast<size_t>(value));
    for (int32_t i = 0; i < value; ++i) {
        auto section = std::make_unique<TSOS>(FDSPSpace);
        section->SetParent(this);
        Peqs.push_back(std::move(section));
    }
    Reset();
}

void TPeqs::Reset() {
    SetActive(true);
    const float a = static_cast<float>(std::log10(static_cast<double>(FDSPSpace->FrequencyMinValue())));
    const float b = static_cast<float>(std::log10(static_cast<double>(FDSPSpace->FrequencyMaxValue())));
    // Sections sit at steps 2 to FNPeqs + 1 of FNPeqs + 2 equal steps in log10. For 10 sections on
    // 20 to 20000 Hz the step is 0.25: the first falls at 63.2 Hz, cut to 60, the last at 11246
    // Hz, cut to 11240.
    const double e = (static_cast<double>(b) - static_cast<double>(a)) / static_cast<double>(FNPeqs + 2);
    for (size_t i = 0; i < Peqs.size(); ++i) {
        TSOS& s = *Peqs[i];
        s.Reset();
        const double f = Pow10(static_cast<double>(a) + e * static_cast<double>(i + 2));
        s.SetFrequency(CheckedMul<int32_t>(Trunc<int32_t>(f / 10.0), 10));
    }
}

void TPeqs::CalcAllPeqs() {
    for (auto& s : Peqs) {
        s->CalcFilter();
    }
}

void TPeqs::CalcResponse(std::span<double> GrafdBin, std::span<double> GrafPhin) const {
    CascadeResponse(Peqs, *FDSPSpace, GrafdBin, GrafPhin, true);
}

void TPeqs::CalcResponseUnWrapped(std::span<double> GrafdBin, std::span<double> GrafPhin) const {
    CascadeResponseUnWrapped(Peqs, *FDSPSpace, GrafdBin, GrafPhin);
}

void TPeqs::CalcResponseComplex(std::span<Complex> Graf) const {
    CascadeResponseComplex(Peqs, *FDSPSpace, Graf);
}

void CascadeResponse(const std::vector<std::unique_ptr<TSOS>>& sections, const TDSPSpace& space,
                     std::span<double> GrafdBin, std::span<double> GrafPhin, bool replaceZeroMagnitude) {
    const size_t n = static_cast<size_t>(space.NRealFreqPoints());
    if (GrafdBin.size() < n || GrafPhin.size() < n) {
        throw ERangeError();
    }
    for (size_t i = 0; i < n; ++i) {
        GrafdBin[i] = 0.0;
        GrafPhin[i] = 0.0;
    }
    for (const auto& s : sections) {
        for (size_t i = 0; i < n; ++i) {
            const Complex H = s->ResponseAt(i);
            double m = ComplexAbs(H);
            if (replaceZeroMagnitude && m == 0.0) {
                m = 1e-11;
            }
            GrafdBin[i] += 20.0 * std::log10(m);
            // The snap acts on the running total after each section, so small parts can vanish:
            // three sections of 0.0008 dB give 0, not 0.0024.
            if (std::fabs(GrafdBin[i]) < 0.001) {
                GrafdBin[i] = 0.0;
            }
            // The sum is not wrapped again, so it can leave the range of a single principal phase.
            GrafPhin[i] += PhaseOf(H.Re, H.Im);
        }
    }
}

void CascadeResponseUnWrapped(const std::vector<std::unique_ptr<TSOS>>& sections, const TDSPSpace& space,
                              std::span<double> GrafdBin, std::span<double> GrafPhin) {
    const size_t n = static_cast<size_t>(space.NRealFreqPoints());
    if (GrafdBin.size() < n || GrafPhin.size() < n) {
        throw ERangeError();
    }
    std::vector<double> dB(n);
    std::vector<double> ph(n);
    for (size_t i = 0; i < n; ++i) {
        GrafdBin[i] = 0.0;
        GrafPhin[i] = 0.0;
    }
    for (const auto& s : sections) {
        // One pair of buffers serves every section in turn; the zero replacement and snapping of
        // CascadeResponse are not applied to the sums here.
        s->CalcResponse(dB, ph);
        for (size_t i = 0; i < n; ++i) {
            GrafdBin[i] += dB[i];
            GrafPhin[i] += ph[i];
        }
    }
}

void CascadeResponseComplex(const std::vector<std::unique_ptr<TSOS>>& sections, const TDSPSpace& space,
                            std::span<Complex> Graf) {
    const size_t n = static_cast<size_t>(space.NRealFreqPoints());
    if (Graf.size() < n) {
        throw ERangeError();
    }
    for (size_t i = 0; i < n; ++i) {
        Graf[i] = Complex{1.0, 0.0};
    }
    for (const auto& s : sections) {
        for (size_t i = 0; i < n; ++i) {
            // The running product is both input and output, so ComplexMul must read its operands
            // before it writes the result.
            ComplexMul(Graf[i], s->ResponseAt(i), Graf[i]);
        }
    }
}

} // namespace vendrel
