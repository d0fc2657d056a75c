/*
 * Turns a project record into the bytes that decide whether the project is modified, by setting
 * what does not count as an edit to fixed values and then running the ordinary project-file
 * writer. The record comes in by value, so the caller's own keeps its cameras and selection.
 */
#include "editor/documents/saved_bytes.h"

#include "files/project_file.h"

namespace vendrel {

namespace {

template <typename Records> void leaveOutSelection(Records& List) {
    for (auto& r : List) {
        r.IsSelected = false;
    }
}

} // namespace

std::vector<uint8_t> TSavedBytes::Comparable(rProjectFile Record) {
    // The header names the program that writes the file: the same for every record of a run.
    Record.Header = rPRJHeaderFile{};
    rPRJStaticDataFile& s = Record.GlobalStaticData;
    for (rPRJCamera* camera : {&s.CameraSide, &s.CameraTop, &s.Camera3D, &s.CameraFront, &s.CameraBack}) {
        *camera = rPRJCamera{};
    }
    s.ViewType = {};
    s.ActiveLayer = 0;
    s.ContinuousRender = false;
    leaveOutSelection(Record.Cabinets);
    leaveOutSelection(Record.CabArrays);
    leaveOutSelection(Record.Clusters);
    leaveOutSelection(Record.MappingZones);
    leaveOutSelection(Record.Ornaments);
    leaveOutSelection(Record.SubArrangements);
    leaveOutSelection(Record.Overlays);
    // A beam keeps its selection flag inside Main, so leaveOutSelection cannot reach it.
    for (rPRJBeamSteering& beam : Record.Beams) {
        beam.Main.IsSelected = false;
    }
    return WriteProjectFile(Record);
}

} // namespace vendrel
