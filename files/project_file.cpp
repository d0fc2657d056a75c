/*
 * Turns a project record into the bytes of a project file and back, and saves or opens such a file
 * on disk. Writing and reading share one body template, so both follow the same order of fields
 * and sections. The static data goes first, because its counts give the length of the sections
 * after it. The file header is handled apart: a reader has to judge the software and version
 * before it touches the body. A decoded record is handed over only when it is complete, and
 * whether its values make sense is not judged here.
 */
#include "files/project_file.h"

#include "files/record_sections.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"

namespace vendrel {
namespace record_transfer {

template <class IO, RecordOf<rPRJCamera> R> constexpr void Transfer(IO& io, R& c) {
    // The marks further down are measured from this position, since a camera sits inside a larger
    // record.
    const size_t start = io.Position();
    io.Str(c.Name, 23, "camera Name");
    io.Point(c.DummyPos);
    io.Point(c.Position);
    io.Point(c.Rotation);
    io.Pad(4);
    // 24 bytes of name, three points of 12 and 4 of padding make 64. The record ends at 136.
    io.At(start, 64);
    io.F64(c.AngleOfView);
    io.F32(c.DummyRotX);
    io.F32(c.DummyRotY);
    io.Pad(56); // NewData
}

template <class IO, RecordOf<rPRJStaticDataFile> R> constexpr void Transfer(IO& io, R& s) {
    const size_t start = io.Position();
    io.Str(s.InstallationName, kProjectInfoCapacity, "InstallationName");
    io.Str(s.GPSCoordinates, kProjectInfoCapacity, "GPSCoordinates");
    io.Str(s.PRJCreatedBy, kProjectInfoCapacity, "PRJCreatedBy");
    io.Str(s.PRJDescription, kProjectDescriptionCapacity, "PRJDescription");
    io.Pad(1);
    // Marks where the four texts and their byte of padding end. A changed text capacity shifts
    // everything after it, so it has to agree with this offset.
    io.At(start, 280);
    io.I32(s.VenueLength);
    io.I32(s.VenueHeightVer);
    io.I32(s.VenueWidthHor);
    io.I32(s.MappingColorsRes);
    io.Enum8(s.MappingBandsType, "MappingBandsType");
    io.Pad(3);
    io.I32(s.FreqToEvaluate);
    io.I32(s.SelectedFreqPoint);
    io.Enum8(s.ViewType, "ViewType");
    io.Bool(s.OnlyPhase, "OnlyPhase");
    io.Bool(s.ZeroPhaseStart, "ZeroPhaseStart");
    io.Bool(s.IdealSpeaker, "IdealSpeaker");
    io.Bool(s.ContinuousRender, "ContinuousRender");
    io.Pad(3);
    io.At(start, 316);
    io.I32(s.RefreshTimeMsec);
    io.Enum8(s.RenderQuality, "RenderQuality");
    io.Bool(s.SPLNormalized, "SPLNormalized");
    io.Pad(6);
    // 316 + 4 + 1 + 1 + 6 = 328, a multiple of 8 for the doubles that follow.
    io.At(start, 328);
    io.F64(s.MaxdBSPL);
    io.F64(s.RangedBSPL);
    io.F64(s.MaxPhase);
    io.F64(s.MinPhase);
    io.Enum8(s.PressureSumType, "PressureSumType");
    io.Pad(3);
    io.I32(s.MaxFreqForComplexSum);
    io.I32(s.ColorMapStepsdB);
    io.Str(s.MappingColors, 15, "MappingColors");
    io.At(start, 388);
    io.Bool(s.MaxAuto, "MaxAuto");
    io.Enum8(s.GenNoiseType, "GenNoiseType");
    io.Pad(2);
    io.F32(s.GenGain);
    io.At(start, 396);
    // Twelve 4-byte integers and 4 of padding take offset 396 to 448. Most of them give the length
    // of a section in the body.
    io.I32(s.NCabsInProject);
    io.I32(s.NCabinets);
    io.I32(s.NCabArrays);
    io.I32(s.NMappingZones);
    io.I32(s.NMics);
    io.I32(s.NCamerasUser);
    io.I32(s.NLights);
    io.I32(s.NDSPProcess);
    io.I32(s.NSubArrangements);
    io.I32(s.NLayers);
    io.I32(s.NOrnaments);
    io.I32(s.NClusters);
    io.Pad(4);
    io.At(start, 448);
    Transfer(io, s.CameraSide);
    Transfer(io, s.CameraTop);
    Transfer(io, s.Camera3D);
    Transfer(io, s.CameraFront);
    Transfer(io, s.CameraBack);
    // Five cameras of 136 bytes: 448 + 680 = 1128.
    io.At(start, 1128);
    io.Bool(s.AvoidPhaseAliasing, "AvoidPhaseAliasing");
    io.Pad(3);
    io.I32(s.ActiveLayer);
    // Overlays and beams are counted in a single byte, so a file can hold at most 255 of each. The
    // other section counts are 4-byte integers.
    io.U8(s.NOverlays);
    io.Enum8(s.Weighting, "Weighting");
    io.U8(s.DistributionStepsdB);
    io.Bool(s.ZonasCrecenParriba, "ZonasCrecenParriba");
    io.U8(s.NBeams);
    io.U8(s.NewLayerColorID);
    io.U8(s.NewMicColorID);
    io.U8(s.NewOverlaysColorID);
    io.At(start, 1144);
    io.Pad(504); // NewData
}

// Everything after the header.
template <class IO, RecordOf<rProjectFile> R> void TransferBody(IO& io, R& f) {
    // Has to come first: `s` refers to the same object, so when reading, the counts used below are
    // the ones just read. When writing they are taken from here and not from the lists, so whoever
    // fills the record must keep the two in step.
    Transfer(io, f.GlobalStaticData);
    const auto& s = f.GlobalStaticData;
    Section(io, f.Cabinets, s.NCabinets, kPRJCabinetSize, "cabinets");
    Section(io, f.CabArrays, s.NCabArrays, kPRJCabArraySize, "line arrays");
    Section(io, f.Clusters, s.NClusters, kPRJClusterSize, "clusters");
    Section(io, f.Beams, s.NBeams, kPRJBeamSteeringSize, "beam-steering arrays");
    Section(io, f.MappingZones, s.NMappingZones, kPRJMappingZoneSize, "zones");
    Section(io, f.Lights, s.NLights, kPRJLightSize, "lights");
    Section(io, f.Measures, s.NMics, kPRJMeasureSize, "measurement points");
    ProcessSection(io, f.ProcessActive, f.DSPProcess, s.NDSPProcess);
    Section(io, f.SubArrangements, s.NSubArrangements, kPRJSubArrangementSize, "sub-arrangements");
    Section(io, f.Layers, s.NLayers, kPRJLayerSize, "layers");
    Section(io, f.Ornaments, s.NOrnaments, kPRJOrnamentSize, "ornaments");
    if constexpr (IO::kReading) {
        // Reading keeps the stored size as it is, but the overlay section goes by `NOverlays`.
        // Writing ignores the field and works the size out from the count.
        io.I32(f.OverlaysSize);
    } else {
        io.I32(static_cast<int32_t>(s.NOverlays) * kOverlaySizeCounted);
    }
    Section(io, f.Overlays, s.NOverlays, kPRJOverlaySize, "overlays");
    // The last value transferred; whatever follows it in the file is left unread here.
    io.I32(f.NewDataSize);
}

#if VENDREL_STATIC_RECORD_SIZES
// Adds up the field list at compile time, so a field added without taking its bytes from the
// padding stops the build.
static_assert(SizeOf<rPRJCamera>([](auto& io, auto& r) { Transfer(io, r); }) == kPRJCameraSize);
static_assert(SizeOf<rPRJStaticDataFile>([](auto& io, auto& r) { Transfer(io, r); }) == kPRJStaticDataSize);
#endif

} // namespace record_transfer

using namespace record_transfer;

std::vector<uint8_t> WriteProjectFile(const rProjectFile& file) {
    ByteWriter w;
    // The header goes straight to the byte writer, and the body then continues in the same buffer.
    WritePRJHeader(w, file.Header);
    RecordWriter io(w);
    TransferBody(io, file);
    return w.Take();
}

TProjectOpen ReadProjectFile(std::span<const uint8_t> bytes, const std::string& softwareName,
                             rProjectFile& file) {
    ByteReader r(bytes);
    // Decoding fills a local record. If the file is refused or reading throws halfway, the
    // caller's `file` keeps its content.
    rProjectFile read;
    ReadPRJHeader(r, read.Header);
    // The software is tested before the version, so a file of another program is never reported as
    // a newer project.
    if (!IsSoftType(read.Header.SoftType, softwareName)) {
        return TProjectOpen::OtherSoftware;
    }
    // Only the major version counts: an equal or lower one is read on, whatever the minor version
    // says.
    if (read.Header.FileMajorVer > kProjectFileMajorVer) {
        return TProjectOpen::NewerVersion;
    }
    RecordReader io(r);
    TransferBody(io, read);
    file = std::move(read);
    return TProjectOpen::Opened;
}

std::string NewerProjectMessage(const std::string& softwareName) {
    return "The project was made with higher version of " + softwareName + " and cannot be opened.\r\n\r\n" +
           "Update the application to the latest version";
}

void SaveProjectRecord(const std::filesystem::path& fileName, const rProjectFile& file, IFileSystem& fs) {
    const auto cursor = TSmartCursor::HourGlass();
    // The bytes are complete before the file is touched, so a failure while encoding leaves the
    // disk as it was.
    WriteFileAtomically(fileName, WriteProjectFile(file), fs);
}

bool OpenProjectRecord(const std::filesystem::path& fileName, rProjectFile& file,
                       const std::string& softwareName) {
    const auto cursor = TSmartCursor::HourGlass();
    // Stands outside the `try`: errors from fetching the bytes pass on as they are, and only
    // decoding errors get the file's name added.
    const std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    TProjectOpen result;
    try {
        result = ReadProjectFile(bytes, softwareName, file);
    } catch (const EReadError& e) {
        throw Named(fileName, e);
    }
    // Only a newer version is explained to the user here. A file of other software returns false
    // without a message, so reporting it is left to the caller.
    if (result == TProjectOpen::NewerVersion) {
        MessageBoxService().ShowMessage(NewerProjectMessage(softwareName));
    }
    return result == TProjectOpen::Opened;
}

} // namespace vendrel
