/*
 * Creates the kinds of placed objects and hands each to the editor's registry, which takes them
 * over as unique pointers. Each kind gets the common services plus the particular editor parts
 * listed beside it. Editor.Kinds must be constructed before the call. The project loader later
 * fetches the zone, line-array, cluster and beam-steering kinds by type and uses the result at
 * once, so those four must be registered before a file is opened.
 */
#include "editor/builtin_kinds.h"

#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"

#include <memory>

namespace vendrel {

void RegisterBuiltInKinds(TEditor& Editor) {
    TKindRegistry& kinds = Editor.Kinds;
    const TKindServices services = Editor.KindServices();
    TEditor& e = Editor;
    kinds.Register(
        std::make_unique<TCabinetKind>(services, TCabinetKind::TExtras{e.Locking, e.Grid, e.Moving}));
    kinds.Register(std::make_unique<TZoneKind>(
        services, TZoneKind::TExtras{e.Locking, e.Picker, e.Points, e.Colors, e.Grid}));
    kinds.Register(std::make_unique<TLineArrayKind>(
        services, TLineArrayKind::TExtras{e.Locking, e.Processes, e.Mechanical, e.Grid}));
    kinds.Register(std::make_unique<TOrnamentKind>(services, TOrnamentKind::TExtras{e.Locking, e.Picker}));
    kinds.Register(std::make_unique<TClusterKind>(services, e.Locking, e.Grid));
    kinds.Register(std::make_unique<TBeamSteeringKind>(
        services, e.Locking, TBeamSteeringKind::TExtras{e.Picker, e.Grid, e.HitTests}));
    kinds.Register(std::make_unique<TMicKind>(services, TMicKind::TExtras{e.Points}));
}

} // namespace vendrel
