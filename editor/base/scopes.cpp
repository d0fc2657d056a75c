/*
 * Switches the project's hit-point calculation off for a scope's lifetime, then restores the
 * setting it found.
 */
#include "editor/base/scopes.h"

#include "acoustics/project.h"

namespace vendrel {

THitPointsHeld::THitPointsHeld(TAcousticProject& Project)
    : project_(Project), saved_(Project.CalcHitPointEnabled()) {
    project_.SetCalcHitPointEnabled(false);
}

THitPointsHeld::~THitPointsHeld() {
    project_.SetCalcHitPointEnabled(saved_);
}

} // namespace vendrel
