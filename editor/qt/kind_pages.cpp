#include "editor/qt/kind_pages.h"

#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/object_pages.h"

#include <memory>

namespace vendrel {

// Defined in each kind's page file.
std::unique_ptr<TKindPage> MakeCabinetPage(TObjectPages& Pages, TCabinetKind& Kind);
std::unique_ptr<TKindPage> MakeZonePage(TObjectPages& Pages, TZoneKind& Kind);
std::unique_ptr<TKindPage> MakeOrnamentPage(TObjectPages& Pages, TOrnamentKind& Kind);
std::unique_ptr<TKindPage> MakeMicPage(TObjectPages& Pages, TMicKind& Kind);
std::unique_ptr<TKindPage> MakeLineArrayPage(TObjectPages& Pages, TLineArrayKind& Kind);
std::unique_ptr<TKindPage> MakeClusterPage(TObjectPages& Pages, TClusterKind& Kind);
std::unique_ptr<TKindPage> MakeBeamSteeringPage(TObjectPages& Pages, TBeamSteeringKind& Kind);
std::unique_ptr<TKindPage> MakeDSPPage(TObjectPages& Pages);

void RegisterBuiltInPages(TObjectPages& Pages) {
    Pages.Register(MakeZonePage);
    Pages.Register(MakeOrnamentPage);
    Pages.Register(MakeCabinetPage);
    Pages.Register(MakeMicPage);
    Pages.Register(MakeLineArrayPage);
    Pages.Register(MakeClusterPage);
    Pages.Register(MakeBeamSteeringPage);
    Pages.AddPage(MakeDSPPage(Pages));
}

} // namespace vendrel
