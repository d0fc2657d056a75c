/*
 * Links placed objects to their window panels and gathers the follow-up work of large commands so
 * that it runs once. AttachPanel and FreePanel each report a step, which moves the project's
 * progress bar when an open THold has taken it over. While a hold is open, SortRows and AfterHold
 * queue what they are asked for. The end of the outermost hold gives the bar and label back, runs
 * the queued steps and then stacks the rows. ObjectChanged serves edits made elsewhere: the
 * object's kind updates the drawings first, then the panel reads the object again.
 */
#include "editor/objects/scene_objects.h"

#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/objects/kind_registry.h"
#include "platform/core/mesh.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vendrel {

std::unique_ptr<TLightMaterialSource> MakeLightMaterial(TAlphaColor diffuse, TAlphaColor ambient,
                                                        TAlphaColor specular, int shininess) {
    auto m = std::make_unique<TLightMaterialSource>();
    m->SetDiffuse(diffuse);
    m->SetAmbient(ambient);
    m->SetEmissive(TAlphaColors::Null);
    m->SetSpecular(specular);
    m->SetShininess(shininess);
    return m;
}

TControl3D* FirstChild(const TControl3D* Node) {
    return Node != nullptr && Node->ChildrenCount() > 0 ? Node->Children(0) : nullptr;
}

TAlphaColor LayerColor(const TQzControl3D& Obj) {
    return Obj.MyLayer() != nullptr ? Obj.MyLayer()->Color : TAlphaColors::White;
}

TSceneObjects::TSceneObjects(TKindRegistry& Kinds)
    : BoxMaterial(MakeLightMaterial(0xFF404040, 0xFF202020, 0xFFA0A0A0, 11)),
      UnactiveMaterial(MakeLightMaterial(0xFF202020, 0xFF101010, 0xFF404040, 11)),
      HighLightMaterial(MakeLightMaterial(0xFFFFFFFF, 0xFF202020, 0xFF606060, 20)), kinds_(Kinds) {}

TSceneObjects::~TSceneObjects() = default;

void TSceneObjects::CopyMeshCollection(const TModel3D& SourceModel3D, TModel3D& DestinationModel3D) {
    DestinationModel3D.AssignMeshes(SourceModel3D);
}

IObjectPanel* TSceneObjects::AttachPanel(TObjectKind& Kind, TQzControl3D& Obj, const std::string& Name,
                                         int TabIndex, bool Fill) {
    IObjectPanel* panel = Panels->NewPanel(Obj, {&Kind, Kind.ClassName(), Name, TabIndex});
    // The qualified name is needed: inside the class, the bare name would find this method instead
    // of the free function that makes the link.
    vendrel::AttachPanel(Obj, panel);
    // A step is counted even when the window gave no panel, so the bar follows objects handled,
    // not panels made.
    stepDone();
    Kind.ApplyModelRules(Obj);
    if (!Fill) {
        return panel;
    }
    Kind.Place(Obj);
    Kind.Appearance(Obj);
    // The panel is filled after the model rules have run, so it shows the values they leave in the
    // object.
    if (panel != nullptr) {
        panel->UpdateValues();
        panel->UpdateLockUnlock();
    }
    return panel;
}

void TSceneObjects::FreePanel(TQzControl3D& Obj) {
    IObjectPanel* panel = DetachPanel(Obj);
    if (panel != nullptr) {
        Panels->FreePanel(panel);
    }
    stepDone();
}

TSceneObjects::THold::THold(TSceneObjects& Objects, TAcousticProject* Project, size_t Count)
    : objects_(Objects) {
    // Only the outermost hold can take the bar, and only for two objects or more. A nested hold
    // just raises the counter, even when it passes a project and the outer one did not.
    if (objects_.held_++ > 0 || Project == nullptr || Project->ProgressBar() == nullptr || Count < 2) {
        return;
    }
    IProgressBar* bar = Project->ProgressBar();
    objects_.progressOf_ = Project;
    objects_.bar_ = bar;
    objects_.label_ = Project->StatusLabel();
    objects_.valueBefore_ = bar->Value();
    objects_.count_ = Count;
    objects_.done_ = 0;
    // The bar and the status line are the command's while the hold lasts: what else reports on them
    // meanwhile (a kind counting the project's cabinets as it adds or removes one, a clear, the
    // colouring of no zone as an open takes its settings and its end of words) would show instead of
    // the command's progress and its words.
    Project->SetProgressBar(nullptr);
    Project->SetStatusLabel(nullptr);
    bar->SetMax(static_cast<double>(Count));
    bar->SetValue(0);
}

void TSceneObjects::stepDone() {
    // Without a borrowed bar this does nothing. With a count of 3, three calls set the bar to 1, 2
    // and 3.
    if (bar_ != nullptr) {
        bar_->SetValue(static_cast<double>(++done_));
    }
}

TSceneObjects::THold::~THold() {
    if (--objects_.held_ > 0) {
        return;
    }
    if (TAcousticProject* project = std::exchange(objects_.progressOf_, nullptr)) {
        IProgressBar* bar = std::exchange(objects_.bar_, nullptr);
        project->SetProgressBar(bar);
        project->SetStatusLabel(std::exchange(objects_.label_, nullptr));
        bar->SetMax(project->TotalCabinets());
        bar->SetValue(objects_.valueBefore_);
    }
    // Both queues are moved out before anything runs. The hold counter is already 0 here, so a
    // step that asks for a sort gets it at once, and a step that opens a new hold fills fresh
    // queues instead of the one being walked.
    const std::vector<TObjectKind*> kinds = std::move(objects_.unsorted_);
    objects_.unsorted_.clear();
    const auto steps = std::move(objects_.afterHold_);
    objects_.afterHold_.clear();
    for (const auto& [key, step] : steps) {
        step();
    }
    for (TObjectKind* kind : kinds) {
        objects_.SortRows(*kind);
    }
}

void TSceneObjects::AfterHold(const void* Key, std::function<void()> Step) {
    if (held_ == 0) {
        Step();
        return;
    }
    // The first step given for a key is kept and later ones are dropped, so steps under one key
    // must be interchangeable. They run in the order their keys first came.
    if (std::none_of(afterHold_.begin(), afterHold_.end(), [Key](const auto& s) { return s.first == Key; })) {
        afterHold_.emplace_back(Key, std::move(Step));
    }
}

void TSceneObjects::SortRows(TObjectKind& Kind) {
    if (!Panels.Connected()) {
        return;
    }
    if (held_ > 0) {
        if (std::find(unsorted_.begin(), unsorted_.end(), &Kind) == unsorted_.end()) {
            unsorted_.push_back(&Kind);
        }
        return;
    }
    std::vector<IObjectPanel*> rows;
    // Objects without a panel are passed over, so the list handed to the window holds no null
    // rows.
    Kind.ForEachObject([&rows](TQzControl3D& obj) {
        if (auto* panel = PanelOf<IObjectPanel>(obj)) {
            rows.push_back(panel);
        }
    });
    Panels->SortRows(Kind, rows);
}

void TSceneObjects::RefreshPanel(TQzControl3D& Obj) {
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->UpdateValues();
    }
}

void TSceneObjects::ObjectChanged(TQzControl3D& Obj) {
    // An object of no registered kind has no drawings updated here, but its panel is still
    // refreshed.
    if (TObjectKind* kind = kinds_.KindOf(&Obj)) {
        kind->Place(Obj);
        kind->Appearance(Obj);
    }
    RefreshPanel(Obj);
}

} // namespace vendrel
