#pragma once
// Scene objects and their panels: the two faces every placed object has in the main window, the 3D
// objects that draw it in the view and take its mouse events, and the panel that edits it. Each kind
// builds its own drawn objects (editor/kinds/); this class holds what they share: the window's
// materials, the link between an object and its panel, and what follows an edit made outside the
// panel (the drawings and the panel take the object's state again).
//
// The drawn objects are owned by the viewport; the panels by the window.

#include "editor/base/object_panels.h"
#include "editor/base/view_connection.h"
#include "platform/core/material.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vendrel {

class TAcousticProject;
class IProgressBar;
class IStatusLabel;
class TKindRegistry;
class TObjectKind;
class TQzControl3D;
class TControl3D;
class TModel3D;

// The first child of a drawn object, or null.
TControl3D* FirstChild(const TControl3D* Node);
// A lit material of the window's (no emission).
std::unique_ptr<TLightMaterialSource> MakeLightMaterial(TAlphaColor diffuse, TAlphaColor ambient,
                                                        TAlphaColor specular, int shininess);
// The colour of the object's layer; white for an object without one.
TAlphaColor LayerColor(const TQzControl3D& Obj);

class TSceneObjects {
public:
    explicit TSceneObjects(TKindRegistry& Kinds);

    // The window's panels (none connected: objects get no panels).
    TViewSlot<IObjectPanels> Panels;

    // The running number that names the rows built for the cabinets of clusters and arrays; never reset.
    int32_t NextRowNumber() { return nameID_++; }
    ~TSceneObjects();
    TSceneObjects(const TSceneObjects&) = delete;
    TSceneObjects& operator=(const TSceneObjects&) = delete;

    // Materials of the window (owned).
    std::unique_ptr<TLightMaterialSource> BoxMaterial;       // active cabinets
    std::unique_ptr<TLightMaterialSource> UnactiveMaterial;  // switched-off cabinets
    std::unique_ptr<TLightMaterialSource> HighLightMaterial; // drawn over highlighted objects

    // ---- An object and its panel ----
    // The window builds the object's panel in its kind's page (named Name, on the page's tab TabIndex
    // for tabbed kinds); the object's model rules are applied, the panel filled and its lock shown,
    // and the drawn objects placed. Fill false: only the rules and the link (the caller fills later).
    // Returns the panel, null when the window has none for the kind.
    IObjectPanel* AttachPanel(TObjectKind& Kind, TQzControl3D& Obj, const std::string& Name, int TabIndex,
                              bool Fill = true);
    // The object forgets its panel and the window frees it.
    void FreePanel(TQzControl3D& Obj);
    // The kind's rows stand in the order of the project's list (under a hold: once the hold ends).
    void SortRows(TObjectKind& Kind);
    // Holds the rows' re-stacking while a command adds or removes objects by the hundred: each kind
    // asked for meanwhile is re-stacked once, when the outermost hold ends, not once per object. With
    // the project and the count of objects the command adds or removes, each panel made or freed
    // meanwhile moves the project's progress bar on (the bar draws itself while the command lasts
    // long), and nothing else sets the bar or the project's status words meanwhile; at the hold's end
    // the bar counts the project's cabinets again, at the value it had, for the calculation's workers
    // count on it.
    class THold {
    public:
        explicit THold(TSceneObjects& Objects, TAcousticProject* Project = nullptr, size_t Count = 0);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TSceneObjects& objects_;
    };
    // Whether a hold is on now.
    bool Held() const { return held_ > 0; }
    // What follows a removal or an addition and reads every object left (numbers given again, rows
    // shown again): runs now, or under a hold once, when the outermost hold ends, however many
    // objects asked for it meanwhile under the same Key.
    void AfterHold(const void* Key, std::function<void()> Step);
    // The panel shows the object again (it only reads).
    void RefreshPanel(TQzControl3D& Obj);
    // After an edit made outside the panel: the drawings take the object's placement and look, the
    // panel its values.
    void ObjectChanged(TQzControl3D& Obj);

    // Replaces the destination's meshes with copies of the source's (sizes and materials are the
    // caller's).
    static void CopyMeshCollection(const TModel3D& SourceModel3D, TModel3D& DestinationModel3D);

private:
    TKindRegistry& kinds_;
    int32_t nameID_ = 0;
    int held_ = 0;
    std::vector<TObjectKind*> unsorted_; // kinds whose rows wait for the hold's end
    std::vector<std::pair<const void*, std::function<void()>>> afterHold_; // steps waiting for it
    TAcousticProject* progressOf_ = nullptr; // the outermost hold's project, whose bar shows its progress
    IProgressBar* bar_ = nullptr;            // that bar and the project's status line, taken from the
    IStatusLabel* label_ = nullptr;          // project while the hold lasts
    double valueBefore_ = 0;                 // the bar's value before the hold
    size_t count_ = 0;                       // the panels the hold expects made or freed, and those done
    size_t done_ = 0;
    // A panel made or freed under a hold.
    void stepDone();
};

} // namespace vendrel
