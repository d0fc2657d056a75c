#pragma once
// A stadium as a whole job meets it: a venue of 120 x 80 x 30 m with a field of 100 x 60 m, opened in the
// top view; with N loose cabinets standing 1.5 m high over it in a grid of 32 across, 3 m apart both
// ways, from (-46.5, 4) on.

#include "acoustics/mapping_zone.h"
#include "files/project_file.h"
#include "files/record_enums.h"

#include <string>

namespace vendrel::testing {

// The place of the stadium's I-th cabinet (scene coordinates, the height negated).
inline TPoint3D StadiumCabinetAt(int I) {
    return {-46.5f + 3.0f * static_cast<float>(I % 32), -1.5f, 4.0f + 3.0f * static_cast<float>(I / 32)};
}

// An audience zone of Width x Depth m, its begin corner At, turned by Turn (degrees).
inline rPRJMappingZone AudienceZone(const std::string& Name, const TPoint3D& At, const TPoint3D& Turn,
                                    double Width, double Depth) {
    rPRJMappingZone zone;
    zone.ZoneName = Name;
    zone.Position = At;
    zone.Rotation = Turn;
    zone.Width = Width;
    zone.Depth = Depth;
    zone.Height = 0.1;
    zone.Active = true;
    zone.MappingSides = TMappingSides::qzaSPLOneSide;
    zone.ListenLevel = 1.2;
    zone.ImgTextureOpacity = 1;
    zone.ImageTextureType = static_cast<TTextureType>(2);
    return zone;
}

// The venue and its field, nothing placed.
inline rProjectFile EmptyStadium() {
    rProjectFile p;
    p.Header.SoftType = "Vendrel";
    p.Header.FileMajorVer = kProjectFileMajorVer;
    p.Header.MajorVersion = 3;
    p.Header.MinorVersion = 1;
    p.Header.BuildVersion = 123;
    rPRJStaticDataFile& s = p.GlobalStaticData;
    s.InstallationName = "Stadium";
    s.VenueLength = 120;
    s.VenueHeightVer = 30;
    s.VenueWidthHor = 80;
    s.MappingColorsRes = 300;
    s.MappingBandsType = static_cast<TMappingBands>(2);
    s.FreqToEvaluate = 1000;
    s.SelectedFreqPoint = 4;
    s.ViewType = static_cast<TViewType>(1);
    s.RefreshTimeMsec = 500;
    s.RenderQuality = static_cast<TRenderQuality>(1);
    s.MaxdBSPL = 110;
    s.RangedBSPL = 36;
    s.PressureSumType = static_cast<TPressureSumType>(1);
    s.ColorMapStepsdB = 3;
    s.MappingColors = "MapFire";
    s.DistributionStepsdB = 6;
    s.CameraSide = {"Side Camera", {0, 0, 0}, {2, -3, -400}, {0, 0, 0}, 1, 0, 180};
    s.CameraTop = {"Top Camera", {0, 0, 0}, {1, 4, -380}, {0, 0, 0}, 1, 270, 0};
    s.Camera3D = {"3D Camera", {-20, 30, 0}, {0, -2, -40}, {0, 0, 0}, 23, 0, 0};
    s.CameraFront = {"Front Camera", {0, 0, 0}, {0, 1, -300}, {0, 0, 0}, 1, 0, 90};
    p.Layers = {{"Layer 0 (Global)", 0, 0xFFFF00FF, false, true, true}};
    s.NLayers = 1;
    p.MappingZones = {AudienceZone("Field", {-50, 0, 0}, {}, 100, 60)};
    s.NMappingZones = 1;
    return p;
}

inline rProjectFile StadiumOfCabinets(int N) {
    rProjectFile p = EmptyStadium();
    for (int i = 0; i < N; ++i) {
        rPRJCabinet cab;
        cab.ModelName = "SP12";
        cab.BrandName = "Sample Acoustics";
        cab.Position = StadiumCabinetAt(i);
        cab.Active = true;
        p.Cabinets.push_back(cab);
    }
    p.GlobalStaticData.NCabinets = N;
    return p;
}

} // namespace vendrel::testing
