// Zones in the documents: their records (with the pictures copied beside the document) written and
// read back, side by side.

#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/kinds/record_steps.h"
#include "editor/kinds/zone_kind.h"
#include "editor/library/zone_pictures.h"
#include "editor/objects/kind_records.h"
#include "editor/objects/locking.h"
#include "editor/objects/scene_objects.h"
#include "files/project_file.h"
#include "files/scene_records.h"
#include "files/venue_file.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "scene/color_helpers.h"

#include <functional>
#include <optional>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// The pointers stay owned by the project, so the list is meant for use at once, before any zone is
// removed. It keeps the project's order, which becomes the order of the records.
std::vector<const TMappingZone*> projectZones(const TAcousticProject& Project) {
    std::vector<const TMappingZone*> zones;
    for (const auto& zone : Project.MappingZones()) {
        zones.push_back(zone.get());
    }
    return zones;
}

// The records of every zone, their pictures planned in a texture folder beside FileName.
void zonesToRecords(const TAcousticProject& Project, const fs::path& FileName,
                    std::vector<rPRJMappingZone>& Records, std::unique_ptr<TTextureCopies>& Copies,
                    const std::function<bool(const TMappingZone*)>& Writes = nullptr) {
    std::vector<const TMappingZone*> zones = projectZones(Project);
    if (Writes) {
        // Filtering comes before the copies are planned, so a zone that is left out gets neither a
        // record nor a place in the texture folder's plan.
        std::erase_if(zones, [&Writes](const TMappingZone* z) { return !Writes(z); });
    }
    // The plan must exist before the loop, because each record asks it for its picture's file
    // name. It is built from the same filtered list as the records and handed to the caller
    // through Copies.
    Copies = std::make_unique<TTextureCopies>(TextureFolderOf(FileName), zones);
    for (const TMappingZone* zone : zones) {
        // Records are appended and Records is not emptied first, so the caller passes an empty
        // list when it wants these zones alone.
        MappingZoneToRecord(Records.emplace_back(), *zone, *Copies);
    }
}

} // namespace

// Fills the record from the zone's state without touching any file. Copies must have been built
// from a list that holds Zone, as zonesToRecords does, since the picture's name is looked up
// there. A field added here needs its counterpart in LoadZone, readZoneShape or readZonePicture,
// or it is lost on reopening.
void MappingZoneToRecord(rPRJMappingZone& Record, const TMappingZone& Zone, const TTextureCopies& Copies) {
    // Starting from a fresh record keeps values of an earlier use out of any field that is not set
    // below.
    Record = rPRJMappingZone{};
    Record.ZoneName = Zone.Name();
    Record.Position = {static_cast<float>(Zone.XBegin()), static_cast<float>(Zone.YBegin()),
                       static_cast<float>(Zone.ZBegin())};
    Record.Rotation = Zone.RotationAngle();
    Record.RotCenter = Zone.RotationCenter();
    Record.Width = Zone.Width();
    Record.Depth = Zone.Depth();
    Record.Height = Zone.Height();
    Record.Active = Zone.Active();
    Record.IsSelected = Zone.IsObjectSelected();
    Record.IsLocked = Zone.IsLocked();
    Record.ZoneType = Zone.SurfaceType();
    Record.MappingSides = Zone.MappingSides();
    Record.CornerTopLeft = Zone.CornerTopLeft();
    Record.TLXRadius = Zone.TLXRadius();
    Record.TLYRadius = Zone.TLYRadius();
    Record.TLCornerType = Zone.TLCornerType();
    Record.CornerTopRight = Zone.CornerTopRight();
    Record.TRXRadius = Zone.TRXRadius();
    Record.TRYRadius = Zone.TRYRadius();
    Record.TRCornerType = Zone.TRCornerType();
    Record.CornerBotLeft = Zone.CornerBotLeft();
    Record.BLXRadius = Zone.BLXRadius();
    Record.BLYRadius = Zone.BLYRadius();
    Record.BLCornerType = Zone.BLCornerType();
    Record.CornerBotRight = Zone.CornerBotRight();
    Record.BRXRadius = Zone.BRXRadius();
    Record.BRYRadius = Zone.BRYRadius();
    Record.BRCornerType = Zone.BRCornerType();
    Record.ListenLevel = Zone.ListenLevel();
    Record.TrapezWidth1 = Zone.TrapezWidth1();
    Record.TrapezWidth2 = Zone.TrapezWidth2();
    Record.TrapezHeight = Zone.TrapezHeight();
    Record.ImageTextureType = Zone.ImageTextureType();
    Record.ImgTextureOpacity = Zone.ImgTextureOpacity();
    Record.ImgTextureRot = Zone.ImgTextureRot();
    Record.ImgTextureColor = Zone.ImgTextureColor();
    Record.ImageTextureHasTransparecy = Zone.ImageTextureHasTransparecy();
    Record.ImgTransparentColor = Zone.ImgTransparentColor();
    Record.ImgTranspTolerance = Zone.ImgTranspTolerance();
    Record.ImageTextureLibName = Zone.ImageTextureLibName();
    // Only the planned file name is stored, not the zone's full path. The reader joins it to the
    // texture folder of the document being opened, so document and folder can move together.
    Record.ImageFileName = Copies.NameOf(Zone);
    // The layer goes out as a number, since a pointer means nothing in a file. OpenFromProject and
    // ImportFromVenue turn it back into a layer with LayerAt.
    Record.LayerID = LayerNumberOf(Zone);
    Record.AcousticMaterialName = Zone.AcousticMaterialName();
    Record.PolygonPoints = Zone.PolygonPoints();
    Record.IsTextureSideFront = Zone.TextureSides().Front;
    Record.IsTextureSideShaft = Zone.TextureSides().Shaft;
    Record.IsTextureSideBack = Zone.TextureSides().Back;
    // The reference points are positions in the picture, in pixels, while RefLength is the real
    // length between them. Readers use these five fields only from file major version 4 on.
    Record.RefBeginPointX = static_cast<float>(Zone.RefBeginX());
    Record.RefBeginPointY = static_cast<float>(Zone.RefBeginY());
    Record.RefEndPointX = static_cast<float>(Zone.RefEndX());
    Record.RefEndPointY = static_cast<float>(Zone.RefEndY());
    Record.RefLength = Zone.RefLength();
}

// ---------------------------------------------------------------------------------------------------
// A zone from its record

TMappingZone* TZoneKind::LoadZone(const rPRJMappingZone& Record, const TZoneSource& Source, TQzLayer* Layer) {
    const auto cursor = TSmartCursor::HourGlass();
    // Creation takes the geometry, type, layer and polygon points. Corners, sides, level and
    // picture follow through the two readers, neither of which sets the polygon points, so those
    // have to go in here.
    TMappingZone* zone = AddNewMappingZone({.Name = Record.ZoneName,
                                            .Position = Record.Position,
                                            .Rotation = Record.Rotation,
                                            .Width = static_cast<float>(Record.Width),
                                            .Depth = static_cast<float>(Record.Depth),
                                            .Height = static_cast<float>(Record.Height),
                                            .Selected = Record.IsSelected,
                                            .Type = Record.ZoneType,
                                            .Active = Record.Active,
                                            .Layer = Layer,
                                            .SurfacePnts = Record.PolygonPoints});
    readZoneShape(*zone, Record, Source.FileMajorVer);
    // This also sets the zone's own lock flag, so the test of IsLocked has to come after it.
    readZonePicture(*zone, Record, Source);
    // A zone read with its own lock is listed with the locked objects, as a locked layer's are.
    if (zone->IsLocked()) {
        x_.Locking.Lock(zone);
    }
    // The loader set the zone's mapping and texture: their rules apply, then drawing and panel follow.
    ApplyModelRules(*zone);
    svc_.Objects.ObjectChanged(*zone);
    // The lock flag was set after the zone was added, so a panel that exists is brought up to date
    // here; a zone without one skips the step.
    if (auto* panel = PanelOf<IObjectPanel>(*zone)) {
        panel->UpdateLockUnlock();
    }
    return zone;
}

void TZoneKind::readZoneShape(TMappingZone& Zone, const rPRJMappingZone& Record, int32_t FileMajorVer) {
    Zone.SetMappingSides(Record.MappingSides);
    // The three side flags count from major version 3 on. For version 2 or older they are ignored
    // and the zone gets its texture on the front alone.
    if (FileMajorVer > 2) {
        // The sides go in by position: front, back, shaft. MappingZoneToRecord writes them as
        // front, shaft, back, so take care when copying lines between the two.
        Zone.SetTextureSides(
            {Record.IsTextureSideFront, Record.IsTextureSideBack, Record.IsTextureSideShaft});
    } else {
        Zone.SetTextureSides({true, false, false});
    }
    Zone.SetCornerTopLeft(Record.CornerTopLeft);
    Zone.SetTLXRadius(Record.TLXRadius);
    Zone.SetTLYRadius(Record.TLYRadius);
    Zone.SetTLCornerType(Record.TLCornerType);
    Zone.SetCornerTopRight(Record.CornerTopRight);
    Zone.SetTRXRadius(Record.TRXRadius);
    Zone.SetTRYRadius(Record.TRYRadius);
    Zone.SetTRCornerType(Record.TRCornerType);
    Zone.SetCornerBotLeft(Record.CornerBotLeft);
    Zone.SetBLXRadius(Record.BLXRadius);
    Zone.SetBLYRadius(Record.BLYRadius);
    Zone.SetBLCornerType(Record.BLCornerType);
    Zone.SetCornerBotRight(Record.CornerBotRight);
    Zone.SetBRXRadius(Record.BRXRadius);
    Zone.SetBRYRadius(Record.BRYRadius);
    Zone.SetBRCornerType(Record.BRCornerType);
    // A picture zone gets level 0 whatever its record holds; the other types take the stored
    // level.
    Zone.SetListenLevel(Record.ZoneType == TSurfaceType::qzaPicture ? 0.0f
                                                                    : static_cast<float>(Record.ListenLevel));
    // The trapezium sizes are read for that type alone; other zones keep what creation gave them,
    // even though every record carries the three fields.
    if (Record.ZoneType == TSurfaceType::qzaTrapezium) {
        Zone.SetTrapezWidth1(Record.TrapezWidth1);
        Zone.SetTrapezWidth2(Record.TrapezWidth2);
        Zone.SetTrapezHeight(Record.TrapezHeight);
    }
}

// Sets the texture settings first, then fetches the picture, because storedPicture starts from the
// zone's texture path and the steps after it read the rotation and transparency back from the
// zone. Size, texture and reference points come last, as they depend on the picture.
void TZoneKind::readZonePicture(TMappingZone& Zone, const rPRJMappingZone& Record,
                                const TZoneSource& Source) {
    Zone.SetImageTextureType(Record.ImageTextureType);
    Zone.SetImgTextureOpacity(Record.ImgTextureOpacity);
    Zone.SetImgTextureRot(Record.ImgTextureRot);
    Zone.SetImgTextureColor(Record.ImgTextureColor);
    Zone.SetImageTextureHasTransparecy(Record.ImageTextureHasTransparecy);
    Zone.SetImgTransparentColor(Record.ImgTransparentColor);
    Zone.SetImgTranspTolerance(Record.ImgTranspTolerance);
    Zone.SetImageTextureLibName(Record.ImageTextureLibName);
    // Set for every texture type. For a loaded image it is the first place searched, and
    // storedPicture replaces it when the file turns up beside the document.
    Zone.SetImageTexturePath((Source.TextureFolder / Record.ImageFileName).string());
    Zone.SetActive(Record.Active);
    Zone.SetIsLocked(Record.IsLocked);
    Zone.SetIsObjectSelected(Record.IsSelected);
    // The file holds the picture unturned and with its transparent colour still in place, so both
    // changes are made again on each load. Without a picture the zone still opens, with its other
    // settings.
    if (std::optional<TBitmap> picture = storedPicture(Zone, Record, Source)) {
        RotatePicture(*picture, Zone.ImgTextureRot());
        if (Zone.ImageTextureHasTransparecy()) {
            MakeColorTransparent(*picture, Zone.ImgTransparentColor(), Zone.ImgTranspTolerance());
        }
        // From here on the zone shares the bitmap as const, so turning and clearing the colour
        // must be finished before this line.
        Zone.SetImageTexture(std::make_shared<const TBitmap>(std::move(*picture)));
    }
    // The texture type decides this, not whether a picture was found. It follows SetImageTexture
    // so that a picture just read is already in the zone.
    if (Record.ImageTextureType != TTextureType::qzaColor) {
        Zone.SetTextureSize();
        Zone.ApplyTexture();
    }
    if (Source.FileMajorVer > 3) {
        Zone.SetRefBeginX(Record.RefBeginPointX);
        Zone.SetRefBeginY(Record.RefBeginPointY);
        Zone.SetRefEndX(Record.RefEndPointX);
        Zone.SetRefEndY(Record.RefEndPointY);
        Zone.SetRefLength(Record.RefLength);
    } else if (Zone.ImageTexture() != nullptr) {
        // Files up to major version 3 get default points along the picture's top edge, as long as
        // the record's width. A picture 800 pixels wide on a zone 20 m wide gets (0, 0) to (800,
        // 0) and length 20, which is 0.025 m per pixel. Without a picture the points are left
        // alone.
        Zone.SetRefBeginX(0);
        Zone.SetRefBeginY(0);
        Zone.SetRefEndX(Zone.ImageTexture()->Width());
        Zone.SetRefEndY(0);
        Zone.SetRefLength(static_cast<float>(Record.Width));
    }
}

// Returns the decoded picture, or nothing for a plain colour, a missing file or one that does not
// decode. It may also change the zone: its library name is cleared or its texture path redirected.
std::optional<TBitmap> TZoneKind::storedPicture(TMappingZone& Zone, const rPRJMappingZone& Record,
                                                const TZoneSource& Source) {
    // A library texture, or the user's picture from the texture folder or, failing that, from beside
    // the document.
    std::error_code ec;
    std::optional<TBitmap> picture;
    if (Record.ImageTextureType == TTextureType::qzaLibTexture && !Record.ImageTextureLibName.empty()) {
        const fs::path file = LibraryTextureFile(Source.AppDataPath, Record.ImageTextureLibName);
        // The error code form answers false for a path that cannot be examined, where the plain
        // form would throw and stop the loading of the document.
        if (fs::is_regular_file(file, ec)) {
            picture = ReadPicture(file);
            if (!picture) {
                // A texture that does not decode is announced; the zone keeps its name of it and opens
                // without the picture.
                MessageBoxService().ShowMessage("Invalid Image format");
            }
        } else {
            // A texture that is gone from the library loses its name in the zone without a
            // message, unlike one that is there but does not decode.
            Zone.SetImageTextureLibName("");
        }
    } else if (Record.ImageTextureType == TTextureType::qzaLoadedImage) {
        fs::path source = Zone.ImageTexturePath();
        if (!fs::is_regular_file(source, ec)) {
            const fs::path beside = fs::path(Source.FileName).parent_path() / Record.ImageFileName;
            // With an empty name the path beside the document would be just its folder, so the
            // name is tested first.
            if (!Record.ImageFileName.empty() && fs::is_regular_file(beside, ec)) {
                source = beside;
                // The zone's path follows the file actually found, so that it names the picture's
                // real source.
                Zone.SetImageTexturePath(beside.string());
            } else {
                // An empty source skips the decoding below. The zone keeps its path into the
                // texture folder, and the message takes the file name from it.
                source.clear();
                MessageBoxService().ShowMessage("User image not found : " +
                                                fs::path(Zone.ImageTexturePath()).filename().string());
            }
        }
        if (!source.empty()) {
            picture = ReadPicture(source);
            if (!picture) {
                Zone.SetImageTextureLibName("");
            }
        }
    }
    return picture;
}

// Closes a batch of loaded zones: the memory check, the maps and the notification run once for all
// of them instead of once per zone in LoadZone.
void TZoneKind::zonesArrived() {
    TAcousticProject& p = svc_.Project;
    p.CheckMemoryOnImportZones(svc_.PhysicalSpace.PixelToMeters());
    // This covers every zone of the project, so after an import the zones that were there before
    // lose their maps too.
    for (const auto& zone : p.MappingZones()) {
        zone->SetIsMapCleared(false);
        zone->ClearMap();
    }
    // Raised last, so listeners see the state after the check and the clearing.
    svc_.Events.MemoryChanged.Raise();
}

// ---------------------------------------------------------------------------------------------------
// Projects and venues

void TZoneKind::SaveToProject(TProjectOut& Out) const {
    zonesToRecords(svc_.Project, Out.FileName, Out.File.MappingZones, Out.Copies,
                   [&Out](const TMappingZone* Zone) { return Out.Writes(Zone); });
    // Counted from the records, not from the project's zones, because Out.Writes may have left
    // some out.
    Out.File.GlobalStaticData.NMappingZones = static_cast<int32_t>(Out.File.MappingZones.size());
}

void TZoneKind::OpenFromProject(TProjectIn& In) {
    // Zones after every source.
    svc_.Project.SetEventsEnabled(false);
    // The folder comes from the same function as in zonesToRecords, so reading looks where saving
    // planned the copies.
    const TZoneSource source{In.FileName, TextureFolderOf(In.FileName), In.AppDataPath,
                             In.File.Header.FileMajorVer};
    for (const rPRJMappingZone& record : In.File.MappingZones) {
        // LayerAt needs the document's layers, so they have to be in place before the zones are
        // read.
        LoadZone(record, source, In.LayerAt(record.LayerID));
    }
    zonesArrived();
}

void TZoneKind::SaveToVenue(TVenueOut& Out) const {
    // No filter is passed, so a venue takes every zone, where a project file asks Out.Writes about
    // each.
    zonesToRecords(svc_.Project, Out.FileName, Out.File.MappingZones, Out.Copies);
    Out.File.GlobalStaticData.NMappingZones = static_cast<int32_t>(Out.File.MappingZones.size());
}

void TZoneKind::ImportFromVenue(TVenueIn& In) {
    const TZoneSource source{In.FileName, TextureFolderOf(In.FileName), In.AppDataPath,
                             In.File.Header.FileMajorVer};
    // The records are taken by reference because lock, layer and selection are adjusted in them
    // before LoadZone reads them.
    for (rPRJMappingZone& zone : In.File.MappingZones) {
        // A venue without layers has no locks: its zones come in unlocked.
        if (In.File.Layers.empty()) {
            zone.IsLocked = false;
        }
        // The venue's layer number is translated first, and LayerAt then takes the translated one.
        // If the venue's layer 1 became layer 4 here, the zone must ask for 4; asking for 1 would
        // put it in another layer.
        zone.LayerID = In.LayerNumberOf(zone.LayerID);
        // Imported zones arrive unselected, whatever the venue stored.
        zone.IsSelected = false;
        LoadZone(zone, source, In.LayerAt(zone.LayerID));
    }
    // Deferred to the actions kept in In.Finally rather than run here. The lambda holds this, so
    // the kind must still exist when they run.
    In.Finally.Add([this] { zonesArrived(); });
}

} // namespace vendrel
