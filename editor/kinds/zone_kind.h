#pragma once
// Mapping zones and drawn surfaces. A zone hangs in the zones' frame (the scene turned -90 degrees
// about X, so a scene displacement (dx, dy, dz) is (dx, -dz, dy) there): an outer holder (position,
// turn about the frame's Z) holding a rotation holder holding the extruded solid (turns about X and Z);
// its panel fills a tab of the venue page and the zone is listed in the venue object list. Zones are
// added by the kind's commands (default rectangles, trapezia and picture surfaces beside the last
// object, and surfaces drawn point by point with its placer), by copies and by documents, all through
// AddNewMappingZone.
//
// The zone's rules that its panel's fields start (a polygon following its begin corner, the slope of
// a trapezium, the thickness the mapping choice restores, the listening height of the selection) are
// named calls here (IZoneCommands), so the panel only declares fields.

#include "editor/base/ui_values.h"
#include "editor/kinds/surface_placer.h"
#include "editor/objects/object_kind.h"
#include "platform/core/material.h"
#include "platform/core/planar.h"
#include "scene/extruded_shape.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TMappingZone;
class TColorMapping;
class TGridAxes;
class TLocking;
class TMeasurePoints;
class TLibraryPicker;
class TZoneAppearance;
class TZoneEditing;
class TZonePictureFlow;
class TDummy;
class TQzExtrudedShape3D;
class TQzLayer;
class TTextureCopies;
class TBitmap;
struct rPRJMappingZone;
enum class TMappingSides : uint8_t;
enum class TSurfaceType : uint8_t;

// A new zone: its name, its begin corner (zones' axes), its turns (degrees), its size (metres: Width
// its length, Depth its width, Height its thickness), its surface type and, for a polygon, its outline
// in its own plane.
struct TNewZone {
    std::string Name{};
    TPoint3D Position{};
    TPoint3D Rotation{};
    float Width = 0;
    float Depth = 0;
    float Height = 0;
    bool Selected = false;
    TSurfaceType Type{}; // a rectangle
    bool Active = true;
    TQzLayer* Layer = nullptr; // not owned; null: no layer
    std::vector<TPoint3D> SurfacePnts{};
};

// The kinds of default zone, told apart by the Tag of the command that adds them.
enum class TNewZoneKind : int32_t { Rectangle = 0, Trapezium = 1, Picture = 3 };

// Outline points turned into a zone's plane: its begin corner, the bounding rectangle of the outline
// in that plane and whether the winding was reversed.
struct TPolygonPos {
    TPoint3D Begin;
    TRectF Rect;
    bool Reversed = false;
};

// Turns a list of outline points into plane points (rewritten in place, first point first, the winding
// made positive) for a zone of rotation Rotation (degrees); with Creation the points are scene points
// as picked (X, -Z, Y) and are first turned into the plane of the rotation.
TPolygonPos GetPolygonPos(std::vector<TPoint3D>& Points, const TPoint3D& Rotation, bool Creation);

// A zone's record; its picture's stored name comes from Copies (planned for the same document).
void MappingZoneToRecord(rPRJMappingZone& Record, const TMappingZone& Zone, const TTextureCopies& Copies);

// Where a zone's record comes from: the document, the folder of its pictures beside it, the folder of
// the library's textures, and the version of the document's format.
struct TZoneSource {
    std::string FileName;
    std::filesystem::path TextureFolder;
    std::string AppDataPath;
    int32_t FileMajorVer = 0;
};

// How a zone's row shows its listening height and its texture opacity (percent). A value handed to the
// zones leaves alone each zone whose row shows it already: the text a row shows, retyped, changes
// nothing it keeps.
inline constexpr const char* kListenLevelPattern = "0.0";
inline constexpr const char* kTextureOpacityPattern = "0";

// What the zone panel's fields start besides the generic follow-ups of IPanelHost. The commands named
// "OnSelection" are given the panel's zone and act on what the panel shows: every selected unlocked zone
// when the zone is one of the selection, the zone alone when it is not (TZoneAppearance::ZonesActedOn).
class IZoneCommands {
public:
    virtual ~IZoneCommands() = default;
    // The listening height as typed applies to every zone acted on.
    virtual void SetListenLevelOnSelection(TMappingZone& Zone, const std::string& Text) = 0;
    virtual void SetMappingSidesOnSelection(TMappingZone& Zone, TMappingSides Value) = 0;
    // A begin coordinate (metres, as the zone stores it: Axis 0 X, 1 Y (the height), 2 Z); a polygon's
    // points follow on the axis the current view gives the panel's row.
    virtual void SetZoneBegin(TMappingZone& Zone, int Axis, double Value) = 0;
    // Length (the zone's Width) or width (its Depth), metres.
    virtual void SetZoneLength(TMappingZone& Zone, double Value) = 0;
    virtual void SetZoneDepth(TMappingZone& Zone, double Value) = 0;
    virtual void SetZoneThickness(TMappingZone& Zone, double Value) = 0;
    // A trapezium's length, front or back width and height; its slope (the turn about Z) and its
    // height stay one: height = sin(turn) x length.
    virtual void SetTrapeziumLength(TMappingZone& Zone, double Value) = 0;
    virtual void SetTrapeziumWidth(TMappingZone& Zone, bool Front, double Value) = 0;
    virtual void SetTrapeziumHeight(TMappingZone& Zone, double Value) = 0;
    // The zone's turns (degrees, as the zone stores them).
    virtual void SetZoneRotation(TMappingZone& Zone, const TPoint3D& Value) = 0;
    // The corners the panel stored in a rectangle zone reach its drawing; the project is modified.
    virtual void CornersChanged(TMappingZone& Zone) = 0;
    // Point PointNumber (from 1) of a drawn polygon moved to (X, Y, Z), metres in the zone's plane.
    virtual void ChangePolygonPoint(TMappingZone& Zone, int32_t PointNumber, double X, double Y,
                                    double Z) = 0;

    // ---- The texture of every selected unlocked zone ----
    virtual void SetTextureSideOnSelection(TMappingZone& Zone, const TExtrudedShapeSides& Sides) = 0;
    virtual void SetZoneRotateTextureOnSelection(TMappingZone& Zone, const std::string& Text) = 0;
    virtual void SetOpacityTextureOnSelection(TMappingZone& Zone, const std::string& Text) = 0;
    virtual void SetZoneClearTextureOnSelection(TMappingZone& Zone) = 0;
    // The buttons that ask the user first: "Load", the options button, "Lib Texture", "Set Color".
    virtual void LoadPictureClick(TMappingZone& Zone) = 0;
    virtual void PictureOptionsClick(TMappingZone& Zone) = 0;
    virtual void LibTextureClick(TMappingZone& Zone) = 0;
    virtual void SetColorClick(TMappingZone& Zone) = 0;
};

class TZoneKind : public TKindOf<TMappingZone>, public IZoneCommands {
public:
    // The facets the kind reaches besides its services: the locks (Select Zones, Lock All Surfaces),
    // the library picker (the textures), the measurement points (the distribution), the colour mapping
    // (the maximum level) and the grid's menu checks (zone edges).
    struct TExtras {
        TLocking& Locking;
        TLibraryPicker& Picker;
        TMeasurePoints& Points;
        TColorMapping& Colors;
        TGridAxes& Grid;
    };
    TZoneKind(const TKindServices& Services, const TExtras& Extras);
    ~TZoneKind() override;
    const TExtras& Extras() const { return x_; }

    // The zones' own facets: their look (colours, textures, pictures), the editing of their outlines,
    // and the picture flow (load, options, library texture, colour) with the window's dialogs.
    const std::unique_ptr<TZoneAppearance> ZoneAppearance;
    const std::unique_ptr<TZoneEditing> ZoneEditing;
    const std::unique_ptr<TZonePictureFlow> PictureFlow;

    // The zones' materials besides their own maps and pictures (owned).
    const std::unique_ptr<TLightMaterialSource> NoMapMaterial;     // side walls, and faces without a map
    const std::unique_ptr<TLightMaterialSource> ZoneFloorMaterial; // back faces

    // The design's names of the kind's state.
    bool IsZoneClicked() const { return State.Clicked; }
    bool IsZoneMoved() const { return State.Moved; }
    int32_t NZonesSelected() const { return State.NSelected; }

    // The drawn holder of each zone, in the order of the project's list (not owned).
    std::vector<TDummy*> Obj3DZonesContainer;

    // The zone the project has just appended: its tab, holder, solid and panel.
    void AddInterfaceAndObjectsToZone(TMappingZone* TheZone);
    void RemoveSurface(TMappingZone* Zone);
    // Position, turns, rotation centres, size and outline of the zone's drawn objects from the zone.
    void PlaceZoneObjects(TMappingZone& Zone) const;
    // The solid's face materials from the zone's texture sides.
    void UpdateTextureSidesFloor(TMappingZone& Zone) const;
    // The zone's solid (first child of the first child of its drawn object), or null.
    static TQzExtrudedShape3D* ZoneSolid(const TMappingZone& Zone);
    // The thickness the mapping choice restores (the zone's own until a mapped zone's thickness is
    // typed).
    double OldThikness(const TMappingZone& Zone) const;
    // Draws the guide line of the rotation field that has the focus on the zone's holder.
    void ZoneContainerRender(TControl3D* Sender, TContext3D& Context);
    // A zone from its record, in Layer, with its picture; its rules, drawing and panel follow.
    TMappingZone* LoadZone(const rPRJMappingZone& Record, const TZoneSource& Source, TQzLayer* Layer);

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    void SetSelected(TQzControl3D& Obj, bool Selected) const override;
    void ApplyLayer(TQzControl3D& Obj) override;
    void LayerShown(TQzControl3D& Obj, bool Visible) override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    TPoint3D AreaPoint(const TQzControl3D& Obj) const override;
    // The distribution counts the selected zones: one drawing however many were counted.
    void MetInSelectionCount() override;
    std::string TabText(const TQzControl3D& Obj) const override;
    void ApplyModelRules(TQzControl3D& Obj) override;
    void Place(TQzControl3D& Obj) override;
    void Appearance(TQzControl3D& Obj) override;
    bool SelectionStepBlocked() const override;
    void Reselected(TQzControl3D& Obj) override;
    TPoint3D DragAnchor(const TQzControl3D& Obj) const override;
    bool MasksAnchor() const override { return false; }
    TPoint3D DragTarget(const TQzControl3D& Obj, const TPoint3D& Plane) const override;
    TPoint3D DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target,
                              const TPoint3D& Anchor) const override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    // The solid of each zone.
    void SetObjectsHitTest(bool Value) override;
    void SetObjectsAutoCapture(bool Value) override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const override;
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;
    // Rendering continuously, every source computes its map on the zone put down.
    void CopyPutDown(TQzControl3D& Obj) override;
    void Remove(TQzControl3D& Obj) override;
    // Each zone drops its picture before it goes.
    void RemoveAll() override;
    // Documents (zone_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToVenue(TVenueOut& Out) const override;
    void ImportFromVenue(TVenueIn& In) override;

    // ---- Adding zones, placing by mouse and beside the last zone (surface_placer.cpp) ----
    // The selection becomes the zones; every zone locked (enabled while there is one).
    TUIAction SelectZonesAction{"Select Surfaces"};
    TUIAction LockAllZonesAction{"Lock All Surfaces"};
    // "Clear Venue": asks "Do you want to remove all Zones?" and removes every zone, locks or not;
    // ornaments and their tabs stay.
    TUIAction DeleteVenueAction{"Clear Venue"};
    void DeleteVenueActionExecute();
    TUIAction AddSurfaceButton{"Add"};           // "Add Surface with Corners"
    TUIAction AddTrapeziumButton{"Trapezium"};   // "Add Trapezium"
    TUIAction AddPictureButton{"Pic"};           // "Add Picture Surface": asks for its picture
    TUIAction AddZoneAction{"Add Zone"};         // the scene menu's default zone
    TUIAction DrawSurfaceAction{"Draw Surface"}; // "Draw Surface  Points"
    // A new zone: the project adds it, it enters its layer (locked with a locked layer; switched off and
    // hidden with a hidden one), a polygon takes its outline, it is drawn, gets its tab and panel and,
    // when asked, is selected.
    TMappingZone* AddNewMappingZone(const TNewZone& New);
    // A default zone of the kind, beside the last selected object, selected alone; raises ObjectsAdded
    // when it stays (a picture zone whose picture was not given goes again).
    TMappingZone* AddNewZoneButtonClick(TNewZoneKind Kind);
    // Beside the last selected object (its kind's NewZoneBeside, else one metre past its rotation
    // centre), else beside the last zone, else the origin.
    TPoint3D DefaultZoneInsertPosition() const;
    // Arms the drawing of a surface point by point.
    void DrawSurfaceActionExecute();
    // Set while a default zone's command adds it.
    bool IsAddingNewZoneButtonClick = false;
    TSurfacePlacer Drawing{svc_, *this};
    TPlacer* Placer() override { return &Drawing; }
    std::optional<TPoint3D> NewZoneBeside(const TQzControl3D& Obj) const override;

    // IZoneCommands
    void SetListenLevelOnSelection(TMappingZone& Zone, const std::string& Text) override;
    void SetMappingSidesOnSelection(TMappingZone& Zone, TMappingSides Value) override;
    void SetZoneBegin(TMappingZone& Zone, int Axis, double Value) override;
    void SetZoneLength(TMappingZone& Zone, double Value) override;
    void SetZoneDepth(TMappingZone& Zone, double Value) override;
    void SetZoneThickness(TMappingZone& Zone, double Value) override;
    void SetTrapeziumLength(TMappingZone& Zone, double Value) override;
    void SetTrapeziumWidth(TMappingZone& Zone, bool Front, double Value) override;
    void SetTrapeziumHeight(TMappingZone& Zone, double Value) override;
    void SetZoneRotation(TMappingZone& Zone, const TPoint3D& Value) override;
    void CornersChanged(TMappingZone& Zone) override;
    void ChangePolygonPoint(TMappingZone& Zone, int32_t PointNumber, double X, double Y, double Z) override;
    void SetTextureSideOnSelection(TMappingZone& Zone, const TExtrudedShapeSides& Sides) override;
    void SetZoneRotateTextureOnSelection(TMappingZone& Zone, const std::string& Text) override;
    void SetOpacityTextureOnSelection(TMappingZone& Zone, const std::string& Text) override;
    void SetZoneClearTextureOnSelection(TMappingZone& Zone) override;
    void LoadPictureClick(TMappingZone& Zone) override;
    void PictureOptionsClick(TMappingZone& Zone) override;
    void LibTextureClick(TMappingZone& Zone) override;
    void SetColorClick(TMappingZone& Zone) override;

private:
    // The hints and actions of the add commands.
    void bindAddCommands();
    // The zone joins the calculation with its layer shown, or leaves it hidden; shown from hidden, it
    // is calculated again, and the Render button says so while the view shows it without its levels.
    void showZone(TMappingZone& Zone, bool Visible) const;
    // The slope of a trapezium as its Z-turn field shows it: the arcsine of height / length (the ratio
    // held to -1..1), degrees, two decimals.
    double slopeAsShown(const TMappingZone& Zone) const;
    // The trapezium's height lies within its length and gives the slope its Z-turn field shows.
    bool heightGivesSlope(const TMappingZone& Zone) const;
    void followBegin(TMappingZone& Zone, int Axis, double Delta) const;
    void changed(TMappingZone& Zone);
    // The steps of LoadZone: corners, sides and trapezium; the picture and its reference.
    void readZoneShape(TMappingZone& Zone, const rPRJMappingZone& Record, int32_t FileMajorVer);
    void readZonePicture(TMappingZone& Zone, const rPRJMappingZone& Record, const TZoneSource& Source);
    std::optional<TBitmap> storedPicture(TMappingZone& Zone, const rPRJMappingZone& Record,
                                         const TZoneSource& Source);
    // Zones were read: the memory they need is checked, their maps cleared, the render controls follow.
    void zonesArrived();

    std::map<const TMappingZone*, double> oldThikness_;
    TExtras x_;
};

} // namespace vendrel
