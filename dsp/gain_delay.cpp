/*
 * Turns a gain setting in dB into a linear multiplier, and a delay held as whole samples into
 * readings of time and distance. The gain is limited when it is set, and mute and polarity are
 * applied when the multiplier is read. For the delay the sample count is the one source of truth:
 * each unit setter converts to samples, rounds, and has all the readings derived again from the
 * count, the sample period and the speed of sound. Both blocks print their values through one
 * formatter that rounds on decimal digits.
 */
#include "dsp/gain_delay.h"

#include "dsp/complex.h"
#include "platform/core/numeric.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vendrel {

// Works on decimal text: 12.345 with 2 decimals has digits 12345 and exponent 1, so keep is 4; the
// kept 1234 is followed by a 5, becomes 1235 and prints as 12.35.
std::string FormatFixedDecimals(double value, int decimals, const TFormatSettings& Settings) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    // 15 significant digits as d.dddddddddddddde+XX (std::to_chars: '.' whatever the C locale).
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    *(ec == std::errc() ? end : buf) = '\0';
    // The text has a fixed layout: the first digit at 0, the point at 1, fourteen digits from 2,
    // the e at 16 and the signed exponent from 17.
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    // The value is 0.<digits> * 10^(exponent + 1); keep the digits down to the last decimal.
    const int keep = exponent + 1 + decimals;
    std::string kept;
    // A negative keep means the value lies below half of the last decimal: 0.0004 with 2 decimals
    // gives -1, kept stays empty and the padding makes it 0.00.
    if (keep >= 0) {
        if (keep < static_cast<int>(digits.size())) {
            kept = digits.substr(0, static_cast<size_t>(keep));
            if (digits[static_cast<size_t>(keep)] >= '5') {
                int i = keep - 1;
                for (; i >= 0; --i) {
                    if (kept[static_cast<size_t>(i)] == '9') {
                        kept[static_cast<size_t>(i)] = '0';
                    } else {
                        ++kept[static_cast<size_t>(i)];
                        break;
                    }
                }
                // The carry ran off the front: 9.996 with 2 decimals goes from 999 to 000 and then
                // 1000, printed as 10.00. It also serves keep = 0, where 0.006 becomes a lone 1
                // and then 0.01.
                if (i < 0) {
                    kept.insert(kept.begin(), '1');
                }
            }
        } else {
            kept = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
        }
    }
    // Left-pad so that there is at least one integer digit.
    if (static_cast<int>(kept.size()) < decimals + 1) {
        kept.insert(kept.begin(), static_cast<size_t>(decimals + 1) - kept.size(), '0');
    }
    // A small negative that rounds to zero prints without a sign: -0.04 with one decimal is 0.0.
    const bool allZero = kept.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !allZero) {
        out += '-';
    }
    const size_t intDigits = kept.size() - static_cast<size_t>(decimals);
    out += kept.substr(0, intDigits);
    if (decimals > 0) {
        out += Settings.DecimalSeparator;
        out += kept.substr(intDigits);
    }
    return out;
}

TGain::TGain() {
    MaxGain = 12.0;
    MinGain = -40.0;
    Reset();
}

// Writes 0 dB directly, without the limits of SetdB, and leaves MaxGain and MinGain as they are.
void TGain::Reset() {
    FGain = 0.0;
    Mute = TGainMute::qzgmtDisabled;
    Polarity = TGainPolarity::qzgmtNormal;
}

void TGain::InvertPolarity() {
    Polarity =
        Polarity == TGainPolarity::qzgmtNormal ? TGainPolarity::qzgmtInverted : TGainPolarity::qzgmtNormal;
}

void TGain::SetdB(double value) {
    if (value == FGain) {
        return;
    }
    if (value > MaxGain) {
        value = MaxGain;
    }
    if (value < MinGain) {
        value = MinGain;
    }
    FGain = value;
}

// The numeric value of Mute is the factor, so the order of TGainMute matters: qzgmtEnabled is 0
// and silences, qzgmtDisabled is 1. At -20 dB with inverted polarity the result is -0.1.
double TGain::Lineal() const {
    double v = Pow10(FGain / 20.0) * static_cast<double>(static_cast<int>(Mute));
    if (Polarity == TGainPolarity::qzgmtInverted) {
        v = -v;
    }
    return v;
}

std::string TGain::dBToStr(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FGain, 1, Settings);
}

// DSPSpace is stored but not read here: raising the maximum from 0 cannot cut the delay, so no
// mirror is computed and all start at zero.
TDelay::TDelay(TDSPSpace* DSPSpace) : FDSPSpace(DSPSpace) {
    SetTempCelsious(25.0);
    SetMaxSamples(10000);
    FDelaySamples = 0;
    FDelaySeg = 0.0;
    FDelayMs = 0.0;
    FDelayCm = 0.0;
    FDelayMeters = 0.0;
    FDelayInches = 0.0;
    FDelayFeet = 0.0;
}

void TDelay::Reset() {
    SetTempCelsious(25.0);
    SetSamples(0);
}

void TDelay::SetMaxSamples(int32_t value) {
    if (value == FMaxDelaySamples) {
        return;
    }
    // The new maximum must be stored before SetSamples runs, because recalcMirrors limits the
    // count to it. Raising the maximum later does not bring back a delay that was cut.
    FMaxDelaySamples = value;
    if (value < FDelaySamples) {
        SetSamples(value);
    }
}

void TDelay::SetSamples(int32_t value) {
    if (value == FDelaySamples || value < 0) {
        return;
    }
    FDelaySamples = value;
    recalcMirrors();
}

// Both SetSamples and the unit setters end here, so the upper limit is applied in one place. With
// a period of 1/48000 s at 25 degrees, 480 samples read as 10 ms, about 3.46 m and 11.37 ft.
void TDelay::recalcMirrors() {
    if (FDelaySamples > FMaxDelaySamples) {
        FDelaySamples = FMaxDelaySamples;
    }
    const double s = static_cast<double>(FDelaySamples);
    const double T = FDSPSpace->SecondsPerSample();
    const double c = FSoundSpeed;
    FDelayMeters = s * T * c;
    FDelaySeg = s * T;
    FDelayMs = s * T * 1000.0;
    FDelayFeet = FDelayMeters * 3.2808399;
    FDelayCm = s * T * 100.0 * c;
    FDelayInches = FDelayCm * 0.3937;
}

// A unit value sets the whole number of samples, from which every mirror, this unit's included, is
// derived again. Rounding raises before anything is stored when the count does not fit.
void TDelay::setFromUnit(double value, double current, double samples) {
    // Writing back the value just read changes nothing, so repeated edits do not drift through
    // rounding.
    if (value == current || value < 0.0) {
        return;
    }
    FDelaySamples = RoundHalfEven<int32_t>(samples);
    recalcMirrors();
}

void TDelay::Setseg(double value) {
    setFromUnit(value, FDelaySeg, value * FDSPSpace->iSampleRate());
}

// The reading afterwards is that of the rounded count: 1.01 ms at 48000 Hz is 48.48 samples,
// stored as 48, and ms() then returns 1.
void TDelay::Setms(double value) {
    setFromUnit(value, FDelayMs, value * (FDSPSpace->iSampleRate() / 1000.0));
}

void TDelay::Setcm(double value) {
    setFromUnit(value, FDelayCm, value / (FDSPSpace->SecondsPerSample() * FSoundSpeed * 100.0));
}

void TDelay::Setmeters(double value) {
    setFromUnit(value, FDelayMeters, value / (FDSPSpace->SecondsPerSample() * FSoundSpeed));
}

void TDelay::Setinches(double value) {
    setFromUnit(value, FDelayInches, value * 2.54 / (FDSPSpace->SecondsPerSample() * FSoundSpeed * 100.0));
}

void TDelay::Setfeet(double value) {
    setFromUnit(value, FDelayFeet, value / 3.2808399 / (FDSPSpace->SecondsPerSample() * FSoundSpeed));
}

void TDelay::SetTempCelsious(double value) {
    if (value == FTempC) {
        return;
    }
    FTempC = value;
    // Linear in the temperature, in metres per second: 25 degrees gives 346.4455955.
    FSoundSpeed = 0.6 * value + 331.4455955;
}

std::string TDelay::segToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelaySeg, 2, Settings);
}
std::string TDelay::msToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelayMs, 2, Settings);
}
std::string TDelay::cmToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelayCm, 2, Settings);
}
std::string TDelay::metersToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelayMeters, 2, Settings);
}
std::string TDelay::inchesToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelayInches, 2, Settings);
}
std::string TDelay::feetToString(const TFormatSettings& Settings) const {
    return FormatFixedDecimals(FDelayFeet, 2, Settings);
}

} // namespace vendrel
