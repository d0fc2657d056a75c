// Measurement points in projects: their records written and read back, side by side.

#include "acoustics/mic_point.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/record_steps.h"
#include "editor/objects/kind_records.h"
#include "editor/prediction/measure_points.h"
#include "files/project_file.h"
#include "platform/core/numeric.h"

namespace vendrel {

// Starts from a default record, so a field not set here never keeps what the caller's record held
// before. The layer is stored by its number in a single byte, which is why the number passes
// through CheckedCast.
void MicToRecord(rPRJMeasure& Record, const TMicPoint& Mic) {
    Record = rPRJMeasure{};
    Record.IDnumber = Mic.IDnumber();
    Record.Name = Mic.Name();
    Record.Visible = Mic.Visible();
    Record.Position = Mic.Position();
    Record.Color = Mic.Color();
    Record.MicDelay_ms = Mic.MicDelay_ms();
    Record.LayerID = CheckedCast<uint8_t>(LayerNumberOf(Mic));
}

void TMicKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& mic : svc_.Project.Mics()) {
        if (!Out.Writes(mic.get())) {
            continue;
        }
        MicToRecord(Out.File.Measures.emplace_back(), *mic);
    }
    // Counted from the records rather than from the project's list, because points that Out does
    // not write are left out: 5 points with 2 skipped give 3.
    Out.File.GlobalStaticData.NMics = static_cast<int32_t>(Out.File.Measures.size());
}

void TMicKind::OpenFromProject(TProjectIn& In) {
    for (const rPRJMeasure& record : In.File.Measures) {
        // The delay was a distance in metres before format 4.
        float delay = record.MicDelay_ms;
        if (In.File.Header.FileMajorVer < 4) {
            // Metres over metres per second give seconds, and the factor 1000 makes them
            // milliseconds: 3.43 m at 343 m/s becomes 10 ms. The speed is the one PhysicalSpace
            // holds at this moment of the loading.
            delay = static_cast<float>(record.MicDelay_ms / svc_.PhysicalSpace.SpeedOfSound() * 1000.0);
        }
        x_.Points.AddNewMeasurePoint({.Position = record.Position,
                                      .Color = record.Color,
                                      .Name = record.Name,
                                      .Visible = record.Visible,
                                      .Delay_ms = delay,
                                      .Layer = In.LayerAt(record.LayerID)});
    }
}

} // namespace vendrel
