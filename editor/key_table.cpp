#include "editor/key_table.h"

#include "editor/editor.h"

namespace vendrel {

std::vector<TKeyRow> PlainKeyTable(TEditor& Ed) {
    return {
        {u'R', &Ed.Render.RenderAction},
        {u'C', &Ed.Colors.ClearMappingColorsAction},
        {u'L', &Ed.Render.UseListeningPlaneFoRaysMenuItem},
        {u'M', &Ed.Moving.MagneticMenuItem},
        {u'F', &Ed.Views.ZoomToObjectB},
        {u'I', &Ed.Views.ZoomItemIn},
        {u'O', &Ed.Views.ZoomItemOut},
        {u'S', &Ed.Locking.SelectCurrentLayerAction},
        // The second keys of switching the selected sources on and off (beside Ctrl+E and Ctrl+W).
        {u'E', &Ed.Selection.OnCabinetsAction},
        {u'D', &Ed.Selection.OffCabinetsAction},
        // Mirrors the selection about the plan's Y axis (beside Ctrl+Alt+Y).
        {u'Y', &Ed.Selection.DuplicateSymYAction},
    };
}

} // namespace vendrel
