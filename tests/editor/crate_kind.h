#pragma once
// A kind the editor does not know, registered by a test alone: boxes, sound sources of a class of their
// own. It goes through the documents, the commands and the window by its declaration and its hooks, as
// the built-in kinds do.

#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/objects/kind_records.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "platform/core/mesh.h"
#include "platform/core/node3d.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vendrel::testing {

// A sound source of a class of its own: a name, a place and a switch.
class TCrate : public TQzControl3D {
public:
    std::string Label;
    bool Active = true;
};

// Boxes store themselves in lists of the files that no built-in kind reads: sub-arrangements in
// projects, zones in sound systems. A venue file has no list for them: a box that travels in venues
// takes its layer along and its hook is called, and writes nothing.
class TCrateKind : public TKindOf<TCrate> {
public:
    TCrateKind(TEditor& Editor, bool InVenues) : TKindOf<TCrate>(Editor.KindServices(), "TCrate", " Boxes") {
        Placement.ShownOnSelection = false;
        Family = TKindFamily::Source;
        Travels.SoundSystem = !InVenues;
        Travels.Venue = InVenues;
        Ranks.Open = 45;
        Ranks.Insert = 45;
        Ranks.Clear = 45;
    }

    // A box at P in Layer: a holder carrying the position, a 1 m cube that takes the mouse.
    TCrate& Add(const std::string& Name, const TPoint3D& P, TQzLayer* Layer) {
        TCrate& box = *boxes.emplace_back(std::make_unique<TCrate>());
        box.Label = Name;
        box.SetPosition(P);
        TViewport3D& viewport = *svc_.Scene.Viewport3D1;
        auto* holder = new TDummy(&viewport);
        holder->SetParent(&viewport);
        holder->SetPosition(P);
        auto* cube = new TModel3D(holder);
        cube->SetParent(holder);
        cube->AddMesh(UnitCubeMesh());
        cube->HitTest = true;
        cube->TagObject = &box;
        box.GraphicalObject = holder;
        svc_.ObjectMouse.Bind(*cube, *this);
        box.SetMyLayer(Layer);
        if (Layer != nullptr) {
            Layer->ObjListInLayer.push_back(&box);
        }
        // Its panel, where a window has a page for the kind.
        svc_.Objects.AttachPanel(*this, box, "CrateFrame" + std::to_string(boxes.size()), -1);
        return box;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& box : boxes) {
            names.push_back(box->Label);
        }
        return names;
    }

    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override {
        for (const auto& box : boxes) {
            Visit(*box);
        }
    }
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override {
        const auto* c = dynamic_cast<const TComponent*>(Drawn);
        return c != nullptr ? Cast(c->TagObject) : nullptr;
    }
    bool SwitchSource(TQzControl3D& Obj, bool On) override {
        static_cast<TCrate&>(Obj).Active = On;
        return true;
    }
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override {
        const auto& source = static_cast<const TCrate&>(Obj);
        const TPoint3D at = How.InPlace ? source.Position() : source.Position() + How.Offset;
        return &Add(source.Label + " copy", at, svc_.Layers.SelectedLayer);
    }
    void Remove(TQzControl3D& Obj) override {
        svc_.Removal.ForgetObject(&Obj);
        svc_.Objects.FreePanel(Obj);
        if (TQzLayer* layer = Obj.MyLayer()) {
            std::erase(layer->ObjListInLayer, &Obj);
        }
        delete Obj.GraphicalObject;
        std::erase_if(boxes, [&Obj](const auto& box) { return box.get() == &Obj; });
    }

    void SaveToProject(TProjectOut& Out) const override {
        for (const auto& box : boxes) {
            rPRJSubArrangement& r = Out.File.SubArrangements.emplace_back();
            r.Name = box->Label;
            r.Position = box->Position();
            r.Active = box->Active;
            r.LayerID = box->LayerNumber();
        }
        Out.File.GlobalStaticData.NSubArrangements = static_cast<int32_t>(Out.File.SubArrangements.size());
    }
    void OpenFromProject(TProjectIn& In) override {
        for (const rPRJSubArrangement& r : In.File.SubArrangements) {
            Add(r.Name, r.Position, In.LayerAt(r.LayerID)).Active = r.Active;
        }
    }
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override {
        const auto& box = static_cast<const TCrate&>(Obj);
        rPRJMappingZone& r = Out.File.MappingZones.emplace_back();
        r.ZoneName = box.Label;
        r.Position = box.Position();
        r.Active = box.Active;
        Out.File.GlobalStaticData.NMappingZones = static_cast<int32_t>(Out.File.MappingZones.size());
    }
    void InsertFromSystem(TSystemIn& In) override {
        for (const rPRJMappingZone& r : In.File.MappingZones) {
            TCrate& box = Add(r.ZoneName, r.Position + In.Offset, In.Layer);
            box.Active = r.Active;
            In.Added.push_back(&box);
            In.Select(box);
        }
    }
    void SaveToVenue(TVenueOut&) const override { ++venueSaves; }
    void ImportFromVenue(TVenueIn&) override { ++venueImports; }

    std::vector<std::unique_ptr<TCrate>> boxes;
    mutable int venueSaves = 0;
    int venueImports = 0;
};

} // namespace vendrel::testing
