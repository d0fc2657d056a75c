#pragma once
// Measurement points as the editor places them, and what belongs to their responses: the response
// chart the window mirrors, the responses' facet (curves, overlays, row commands), the overlay files,
// the level distribution of the selected zones, and the point colours.
//
// A point is a project point drawn as an upside-down cone standing on it (its marker), with a row of
// the response page and two series of the chart. Adding one builds all three and starts its
// computation; its response reaches the chart through the point's lifetime token, so a response
// queued for a point removed meanwhile reaches nothing. Removing one takes its row and series out
// before the project frees it; the remaining points are numbered again.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/prediction/level_distribution.h"
#include "editor/prediction/measure_responses.h"
#include "editor/prediction/response_chart.h"
#include "platform/core/bitmap.h"
#include "platform/core/geometry3d.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vendrel {

class TAcousticProject;
class TControl3D;
class TEditorScene;
class TKindRegistry;
class TLocking;
class TMicPoint;
class TModelOnlyObjects;
class TMoving;
class TObjectMouse;
class TQzLayer;
class TSceneObjects;
class TSelection;
struct TEditorEvents;
struct TEditorState;

// What the measurement points use: the project's points, the events they follow, the units, the
// scene their markers stand in, and the generic object facets a point goes through like any object
// (its kind, its panel row, the press, the selection, the drag, the lock, the removal).
struct TMeasurePointsDeps {
    TAcousticProject& Project;
    TEditorEvents& Events;
    const TEditorState& State;
    TEditorScene& Scene;
    TKindRegistry& Kinds;
    TSceneObjects& Objects;
    TObjectMouse& ObjectMouse;
    TSelection& Selection;
    TMoving& Moving;
    TLocking& Locking;
    TModelOnlyObjects& ModelOnly;
};

// A new measurement point: at Position, drawn in Color, or in the next preset colour with NextColor
// (which then advances and wraps at 10); AutoColor: the point's colour follows the preset colours; a
// non-empty Name replaces the default one; its delay (ms); in Layer.
struct TNewMeasurePoint {
    TPoint3D Position{};
    TAlphaColor Color = 0xFFFFFFFF;
    bool AutoColor = false;
    std::string Name{};
    bool Visible = true;
    float Delay_ms = 0;
    bool NextColor = false;
    TQzLayer* Layer = nullptr; // not owned; null: no layer
};

class TMeasurePoints : private IMicMarkers {
public:
    explicit TMeasurePoints(const TMeasurePointsDeps& Deps);
    ~TMeasurePoints();
    TMeasurePoints(const TMeasurePoints&) = delete;
    TMeasurePoints& operator=(const TMeasurePoints&) = delete;

    // The next preset point colour (0..9) and overlay colour; the project file keeps both.
    uint8_t NewMicColorID = 0;
    uint8_t NewOverlaysColorID = 5;
    TColorArray DefaultMicColors{};

    TResponseChart Chart;
    TMeasureResponses Responses;
    TDistributionChart Distribution;
    // "Save Overlay" and "Import Overlay"; the documents' overlay files run them.
    TUIAction SaveOverlayAction{"Save Overlay"};
    TUIAction ImportOverlayAction{"Import Overlay"};

    // ---- Commands ----
    // The marker size: one decimal, 0.1 .. 1.0. Every marker follows a change, and so does the panel's
    // size box, whose changes set the size while the project's events are on.
    double MicSize() const { return micSize_; }
    void SetMicSize(double Size);
    // The box takes the least size itself, so what it shows and says is the size kept.
    TUIRange MicSizeNB{0.1, 1.0, 0.5, 0.1};

    // ---- Adding and removing ----
    // A point as New describes it, with its marker, row and series; its computation starts.
    TMicPoint* AddNewMeasurePoint(const TNewMeasurePoint& New);
    // The point's marker and row.
    void AddInterfaceAndObjectsToMic(TMicPoint& Mic);
    // Row and series out, marker freed, then the project removes the point and numbers the rest.
    void RemoveMic(TMicPoint* Mic);
    // A point made with the next preset colour and given up at once (a copy taken back), the last made:
    // its colour is the next point's again.
    void GiveBackColor(const TMicPoint& Mic);
    // The ticked rows' points (or overlays) removed.
    void RemoveTickedMics();
    void RemoveTickedOverlays();

    // ---- The marker ----
    // The marker's height for the present size.
    float MarkerHeight() const { return static_cast<float>(micSize_ * 1.2); }
    // The marker stands on the point: its base at the point, its tip above (the scene's Y is down).
    void PlaceMarker(TMicPoint& Mic);
    void ColorMarker(TMicPoint& Mic);

    // ---- Layers ----
    // How a point follows its layer, in one place: a point of a hidden layer has its curves off the
    // response chart, its marker hidden and its row's box cleared; a point of a visible layer is shown.
    // Hiding or showing the layer and moving the point into another layer call FollowLayer; a point
    // added (placed, pasted, read from a file) is shown only as ShownInLayer says.
    static bool ShownInLayer(const TQzLayer* Layer, bool Visible);
    void FollowLayer(TMicPoint& Mic, bool LayerVisible);

    // ---- Level distribution ----
    // The band width (dB) the distribution uses; the project file keeps it.
    uint8_t DistributionStepsdB = 3;
    // The distribution of the selected zones' levels drawn again.
    void ShowDistribution();
    // Maps were cleared or a zone went: the distribution drops the levels that are gone.
    void DistributionFollowsMaps();

    // "Recalculate Mic On Mouse Move": a dragged point is computed at every move; otherwise its row
    // follows the drag and its position is written without a computation until the release.
    bool RecalculateOnMouseMove = false;
    // The response panel stands in its own window on top: a press on a point leaves the tabs alone.
    bool ResponseDetached = false;
    // After each drag move of a point.
    void MicDragged(TMicPoint& Mic);

private:
    // The responses' points: a colour or a visibility changed.
    void ColorChanged(TMicPoint& Mic) override;
    void Shown(TMicPoint& Mic) override;

    TMeasurePointsDeps deps_;
    double micSize_ = 0.5;
    TViewConnection<IMicMarkers> markers_;
    // Every arrival of the maps: the distribution drawn again.
    TSubscription zonesColored_;
    TSubscription cleared_;
    TSubscription opened_;
};

} // namespace vendrel
