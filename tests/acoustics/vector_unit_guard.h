#pragma once
// The map kernel's vector unit forced for a scope, for tests that run the same sums on every unit.

#include "acoustics/vector_math.h"

namespace vendrel::testing {

// Forces Unit ("avx512f", "avx2", "sse4", "scalar"; nullptr: the automatic choice) for the guard's life
// and puts the unit in use before back on every exit path. Forcing a unit by the name of the one in use
// chooses that same unit, so the previous choice comes back exactly.
class ScopedVectorMathUnit {
public:
    explicit ScopedVectorMathUnit(const char* Unit) : previous_(VectorMathUnit()) { SetVectorMathUnit(Unit); }
    ~ScopedVectorMathUnit() { SetVectorMathUnit(previous_); }
    ScopedVectorMathUnit(const ScopedVectorMathUnit&) = delete;
    ScopedVectorMathUnit& operator=(const ScopedVectorMathUnit&) = delete;

private:
    const char* previous_; // a unit's own name, which lives as long as the program
};

} // namespace vendrel::testing
