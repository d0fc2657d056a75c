/*
 * Manages steered loudspeaker columns in the editor: choosing a model, inserting a column,
 * changing its cabinets and beams, removing it and drawing its beams. The project owns the columns
 * and each column owns its beams; this code keeps their numbers, drawn objects, panel and
 * selection in step. A change that would leave a beam with delays its filters cannot give is
 * refused with a message, found either by a check beforehand or by catching the steering error.
 * Accepted edits mark the maps out of date and repaint the scene.
 */
#include "editor/kinds/beam_steering_kind.h"

#include "acoustics/beam_design.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "files/library_scan.h"
#include "platform/core/context3d.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vendrel {

namespace {

constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr TAlphaColor kBeamEdgeGreen = 0xFF55FF55;

} // namespace

// The smallest number of cabinets that gives four sources, by division rounded up: with 3 sources
// each, (4 + 3 - 1) / 3 is 2 cabinets, and with 4 or more it is 1. A model without sources also
// gives 1, which avoids a division by zero.
int32_t MinColumnCabinets(int32_t Sources) {
    return Sources <= 0 ? 1 : std::max<int32_t>(1, (4 + Sources - 1) / Sources);
}

namespace {

// The sources the column's beams would get from TotalSources shared among Beams (in order), checked
// against each beam's steering: false, with a message naming the first beam that could not be
// delayed, when one would come out broader than its geometry.
bool sharesFit(const std::vector<TSingleBeam*>& Beams, int32_t TotalSources, const TFormatSettings& Format) {
    const std::vector<int32_t> counts = BeamSourceCounts(TotalSources, static_cast<int32_t>(Beams.size()));
    // The message counts beams from one, while their own numbers start at zero.
    for (size_t k = 0; k < Beams.size() && k < counts.size(); ++k) {
        if (!Beams[k]->DelaysFitWith(counts[k])) {
            const auto degrees = [&](float v) { return FixedNumberText(v, 1, Format); };
            MessageBoxService().MessageDlg(
                "Beam " + std::to_string(k + 1) + " is steered to " + degrees(Beams[k]->Angle()) +
                    " deg with a spread of " + degrees(Beams[k]->CurvatureAngle()) + " deg: with " +
                    std::to_string(counts[k]) +
                    " sources its filters could not give the delays, and it would come out broader than "
                    "its column. Steer it less first.",
                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
            return false;
        }
    }
    return true;
}

// The first Count beams, or all of them if there are fewer. The pointers do not own the beams and
// are good only until one is removed from the column.
std::vector<TSingleBeam*> beamsOf(const TBeamContainer& Column, size_t Count) {
    std::vector<TSingleBeam*> beams;
    for (size_t k = 0; k < Column.SingleBeams().size() && k < Count; ++k) {
        beams.push_back(Column.SingleBeams()[k].get());
    }
    return beams;
}

} // namespace

TBeamSteeringKind::TBeamSteeringKind(const TKindServices& Services, TLocking& Locking, const TExtras& Extras)
    : TGroupKind(Services, Locking, Extras.Grid, typeid(TBeamContainer), "TBeamContainer", " Beam Steerings"),
      x_(Extras) {
    Placement.Page = TMainPage::BeamSteeringTabItem;
    Placement.Tabs = &BeamStTabControl;
    Ranks = {5, 5, 5, 5, 5};
    Ranks.Open = 30;
    Ranks.Insert = 50;
    Ranks.Clear = 60;
    AddBeamSteeringAction.Hint = "Add Beam Steering Columns";
    AddBeamSteeringAction.OnExecute = [this] { AddBeamSteeringActionExecute(); };
}

void TBeamSteeringKind::AddBeamSteeringActionExecute() {
    TLibraryPicker& picker = x_.Picker;
    // Cleared first so that a dialog confirmed without a choice is told apart from a chosen model,
    // whose number is zero or more.
    picker.SelectedBeamStModelID = -1;
    if (!picker.ShowModal(TLibraryPickerMode::BeamSteering) || picker.SelectedBeamStModelID < 0) {
        return;
    }
    // As every other add: a hidden active layer is offered visible before the column goes into it.
    svc_.Adding.CheckIfAddingOnInvisibleLayer();
    svc_.Views.DefaultMouseActionExecute();
    // The maps no longer hold every source: the button says so, as for any other new source.
    svc_.Events.MapsOutOfDate.Raise();
    AddNewBeamSteering(picker.SelectedBeamStModelID);
}

// True means that the picker's mode belongs to this kind, not that there is something to choose:
// without detected models it is still true and no item is added.
bool TBeamSteeringKind::FillPicker(TLibraryPicker& Picker) {
    if (Picker.Mode != TLibraryPickerMode::BeamSteering) {
        return false;
    }
    Picker.Caption = "Select a Model to apply Beam Steering";
    Picker.ButtonText = "Insert";
    Picker.OkButtonEnabled = true;
    Picker.SelectedBeamStModelID = -1;
    Picker.ViewportVisible = false;
    Picker.PicturesBorrowed = true;
    const TModelsDetected* models = svc_.Project.ModelsDetected();
    if (models == nullptr) {
        return true;
    }
    const TModelLibrary* library = svc_.Links.Library;
    for (const auto& m : models->CabModel()) {
        if (m == nullptr || !m->AllowsBeamSteering()) {
            continue;
        }
        TLibraryPickerItem item;
        item.Text = m->ModelName();
        // The tag comes back as the selected model and is then used as an index into the project's
        // list of models.
        item.Tag = m->ModelID();
        item.Height = 120;
        item.Detail = SizesDetail(m->Width(), m->Height(), m->Depth(), svc_.State.FormatSettings);
        // A negative number turns into a huge unsigned one, so the single comparison with the size
        // rejects it as well and the item simply has no picture.
        const auto id = static_cast<size_t>(m->ModelID());
        if (m->HasModelPicture() && library != nullptr && id < library->FCabImagesImported.size()) {
            item.Picture = library->FCabImagesImported[id];
        }
        Picker.Items.push_back(std::move(item));
    }
    return true;
}

bool TBeamSteeringKind::PickerItemClicked(TLibraryPicker& Picker, const TLibraryPickerItem& Item) {
    if (Picker.Mode != TLibraryPickerMode::BeamSteering) {
        return false;
    }
    // A pending insertion would otherwise go on beside the choice made here.
    if (svc_.Adding.IsInsertigInViewPort3D()) {
        svc_.Adding.EndInsertionInViewPort3D();
    }
    if (svc_.Links.Library != nullptr) {
        for (const auto& preview : svc_.Links.Library->FModels3DImported) {
            if (preview != nullptr) {
                preview->SetVisible(false);
            }
        }
    }
    x_.HitTests.SetInputAxisAcordingViews();
    Picker.SelectedBeamStModelID = Item.Tag;
    return true;
}

// Needs detected models and a tag that names one of them, since the model is used without a test.
// The project gets the column first, then the column gets its first beam, and only then are the
// drawn objects, the selection and the notices made. Returns null when the first beam is refused.
TBeamContainer* TBeamSteeringKind::AddNewBeamSteering(int32_t ModelTag) {
    TAcousticProject& p = svc_.Project;
    TCabModel* m = At(p.ModelsDetected()->CabModel(), ModelTag).get();
    p.AddBeamSteering(std::make_unique<TBeamContainer>(&svc_.PhysicalSpace, &p, m, m->DefaultPlacement()));
    // The project has taken ownership, so the column is reached through its list from here on.
    TBeamContainer* column = p.Beams().back().get();
    // A column starts tall enough for the four sources of its one beam.
    column->SetQuantityV(MinColumnCabinets(m->NSourcePoints()));
    try {
        column->AddSingleBeam();
    } catch (const EBeamSteeringError& e) {
        // Nothing of the interface exists yet at this point, so taking the column out of the
        // project undoes the whole insertion.
        p.RemoveBeamSteering(column);
        MessageBoxService().MessageDlg(e.Text(svc_.State.FormatSettings), TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbOK});
        return nullptr;
    }
    // The new column is already counted, so the third one gets number 3. The number must be set
    // before the interface is inserted, because the frame's name is built from it.
    column->SetNumberID(p.NBeamSteerings());
    State.Current = column;
    column->SetPosition(DefaultClusterInsertPosition());
    InsertNewBeamSteeringInterface(column, svc_.Layers.SelectedLayer, true);
    svc_.Selection.UnSelectAllObjects();
    SetSelected(*column, true);
    svc_.Selection.Select(column);
    svc_.Selection.UpdateLastSelection();
    svc_.Events.MemoryChanged.Raise();
    // Raised last, when the column is placed, drawn and selected, so that listeners find it
    // complete.
    svc_.Events.ObjectsAdded.Raise(*this, {column});
    return column;
}

// ---------------------------------------------------------------------------------------------------
// The panel's edits

bool TBeamSteeringKind::SetColumnQuantity(TBeamContainer& Column, int32_t Count) {
    // An unchanged count succeeds without a rebuild and leaves the maps alone. Further down, each
    // refusal returns before the first change, so false means that the column still has its old
    // cabinets and beams.
    if (Count == Column.QuantityV()) {
        return true;
    }
    const TCabModel* m = Column.Model();
    // A column without a model counts as having no sources, which makes the least number of
    // cabinets 1.
    const int32_t sources = m != nullptr ? m->NSourcePoints() : 0;
    const int32_t least = MinColumnCabinets(sources);
    if (Count < least) {
        MessageBoxService().MessageDlg(
            "A steered column needs at least 4 sources for its beam: " + std::to_string(Count) +
                " cabinets of this model give " + std::to_string(static_cast<int64_t>(Count) * sources) +
                ". The column keeps its " + std::to_string(Column.QuantityV()) +
                " cabinets; choose at least " + std::to_string(least) + ".",
            TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    // The beams the new count cannot feed go, last first, as their rows' remove commands do; the
    // others share the sources anew, and none may be steered beyond what its filters can delay then.
    const int32_t most = static_cast<int32_t>(static_cast<int64_t>(Count) * sources / 4);
    // Each beam needs four sources: 5 cabinets of 2 sources give 10, enough for 2 beams, so a
    // third would go. One beam is kept in any case.
    const auto kept = static_cast<size_t>(std::max(most, 1));
    // Only the beams that will remain are checked, with the sources of the new count, and while
    // all of them still exist.
    if (!sharesFit(beamsOf(Column, kept), Count * sources, svc_.State.FormatSettings)) {
        return false;
    }
    TAcousticProject& p = svc_.Project;
    const int32_t added = Count - Column.NCabinets();
    if (added > 0 && p.CheckMemoryForNCabinets(svc_.PhysicalSpace.PixelToMeters(), added)) {
        svc_.Events.MemoryChanged.Raise();
    }
    // The drawn objects go before the cabinets they show are changed, and are built again only
    // when beams, count and layers are final.
    FreeObj3D(Column);
    // Surplus beams leave before the count changes, so that the new sources are shared only among
    // the beams that passed the check.
    while (Column.NSingleBeams() > std::max(most, 1)) {
        p.RemoveSingleBeam(Column.SingleBeams().back().get());
    }
    Column.SetQuantityV(Count);
    // Changing the count can bring in new cabinets, so the column's layer is handed to each of
    // them before they are drawn.
    for (TCabinet* cab : Column.CabinetList()) {
        cab->SetMyLayer(Column.MyLayer());
    }
    BuildObj3D(Column);
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetMax(p.TotalCabinets());
    }
    // The maps were calculated with the former cabinets and beams.
    p.ClearAllMaps();
    svc_.Events.MapsOutOfDate.Raise();
    svc_.Objects.RefreshPanel(Column);
    svc_.Events.MemoryChanged.Raise();
    svc_.Scene.Repaint();
    return true;
}

void TBeamSteeringKind::AddBeam(TBeamContainer& Column) {
    try {
        // A null result means that no beam was added, and then the maps stay valid.
        if (Column.AddSingleBeam() != nullptr) {
            svc_.Events.MapsOutOfDate.Raise();
        }
    } catch (const EBeamSteeringError& e) {
        MessageBoxService().MessageDlg(e.Text(svc_.State.FormatSettings), TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbOK});
    }
    // Done after a refusal as well, so that the panel shows the beams the column really has.
    svc_.Objects.RefreshPanel(Column);
    svc_.Scene.Repaint();
}

void TBeamSteeringKind::RemoveBeam(TSingleBeam& Beam) {
    TBeamContainer* column = Beam.MyBeamContainer();
    // Beam 0 cannot be removed, which keeps at least one beam in the column.
    if (column == nullptr || Beam.NumberID() == 0) {
        return;
    }
    std::vector<TSingleBeam*> rest = beamsOf(*column, column->SingleBeams().size());
    std::erase(rest, &Beam);
    // The number of sources stays the same, so the remaining beams share more of them. Their
    // delays must fit the larger shares before anything is removed.
    if (!sharesFit(rest, column->TotalSources(), svc_.State.FormatSettings)) {
        return;
    }
    svc_.Project.RemoveSingleBeam(&Beam);
    // Beam has gone: only the column is touched from here on.
    for (size_t k = 0; k < column->SingleBeams().size(); ++k) {
        // Numbers follow the position, from zero: with beam 1 of 0, 1 and 2 gone, the former 2
        // becomes 1. Without this the test for beam 0 and the numbers in messages would no longer
        // match the list.
        column->SingleBeams()[k]->SetNumberID(static_cast<int32_t>(k));
    }
    svc_.Events.MapsOutOfDate.Raise();
    svc_.Objects.RefreshPanel(*column);
    svc_.Scene.Repaint();
}

namespace {

// Runs a change of a beam's delays; a change the filters cannot give is refused with its message.
template <typename Change> bool tryBeamChange(const TKindServices& Svc, Change&& Run) {
    try {
        Run();
    } catch (const EBeamSteeringError& e) {
        MessageBoxService().MessageDlg(e.Text(Svc.State.FormatSettings), TMsgDlgType::mtWarning,
                                       {TMsgDlgBtn::mbOK});
        return false;
    }
    // Reached only when the change went through; a refused one leaves the maps marked as they
    // were.
    Svc.Events.MapsOutOfDate.Raise();
    Svc.Scene.Repaint();
    return true;
}

} // namespace

bool TBeamSteeringKind::SteerBeam(TSingleBeam& Beam, float Angle) {
    return tryBeamChange(svc_, [&] { Beam.SetAngle(Angle); });
}

bool TBeamSteeringKind::SpreadBeam(TSingleBeam& Beam, float Curvature) {
    return tryBeamChange(svc_, [&] { Beam.SetCurvatureAngle(Curvature); });
}

void TBeamSteeringKind::SetBeamLobesOptimize(TSingleBeam& Beam, bool Optimize) {
    // The result is dropped, so the caller learns of a refusal only through the message shown to
    // the user.
    tryBeamChange(svc_, [&] { Beam.SetLobesOptimize(Optimize); });
}

void TBeamSteeringKind::SetBeamActive(TSingleBeam& Beam, bool Active) {
    Beam.SetActive(Active);
    // The emission points are worked out again for the whole column, since drawing starts each
    // active beam at its point.
    if (TBeamContainer* column = Beam.MyBeamContainer()) {
        column->CalcBeamEmisionPoints();
    }
    svc_.Events.MapsOutOfDate.Raise();
    svc_.Scene.Repaint();
}

TUITabs& TBeamSteeringKind::Tabs() const {
    return BeamStTabControl;
}

// Null when the object being edited is not of this kind; that test is what makes the cast valid.
TBeamContainer* TBeamSteeringKind::BeamInEdition() const {
    return IsKindOf(State.Current) ? static_cast<TBeamContainer*>(State.Current) : nullptr;
}

void TBeamSteeringKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& b : svc_.Project.Beams()) {
        Visit(*b);
    }
}

std::string TBeamSteeringKind::TabText(const TQzControl3D& Obj) const {
    return "Beam Steering " + std::to_string(static_cast<const TBeamContainer&>(Obj).NumberID());
}

void TBeamSteeringKind::BeforeButtonStep(TQzControl3D& Obj) {
    svc_.Kinds.SetInEdition(&Obj);
    svc_.Cursor.View->FocusViewport();
}

// The column must have its number by now, because the frame's name contains it. A null column is
// ignored.
void TBeamSteeringKind::InsertNewBeamSteeringInterface(TBeamContainer* theBeamSteering, TQzLayer* theLayer,
                                                       bool EnableCalc) {
    if (theBeamSteering == nullptr) {
        return;
    }
    insertGroup(*theBeamSteering, theLayer, EnableCalc,
                "BeamSteeringFrame" + std::to_string(theBeamSteering->NumberID()));
}

// The general group rules run first, so that a vertical gap they leave or set is still removed
// here. The cabinets of a steered column stand without gaps, and a column that has none already is
// not set again.
void TBeamSteeringKind::ApplyModelRules(TQzControl3D& Obj) {
    TGroupKind::ApplyModelRules(Obj);
    auto* column = static_cast<TBeamContainer*>(groupOf(&Obj));
    if (column != nullptr && column->LinearVSpace() != 0.0f) {
        column->SetLinearVSpace(0.0f);
    }
}

void TBeamSteeringKind::RemoveBeamSteering(TBeamContainer* theBeamSteering, TMapSums Sums) {
    if (theBeamSteering == nullptr) {
        return;
    }
    removeGroup(
        *theBeamSteering,
        [this, Sums](TCluster& c) {
            TAcousticProject& p = svc_.Project;
            p.RemoveBeamSteering(static_cast<TBeamContainer*>(&c), Sums);
            // The remaining columns are numbered by position from one: when the second of three
            // goes, the third becomes 2. Since a new column takes the count as its number, this
            // keeps a later one from repeating a number in use.
            for (size_t i = 0; i < p.Beams().size(); ++i) {
                p.Beams()[i]->SetNumberID(static_cast<int32_t>(i) + 1);
            }
        },
        Sums);
}

// Tries the proposed speed on the beams in turn and stops at the first that cannot follow, naming
// its column and beam. An empty result means that no beam objects. The beam's number is raised by
// one because it starts at zero.
std::optional<TObjectKind::TAirRefusal> TBeamSteeringKind::SpeedOfSoundRefusal(double SpeedOfSound) const {
    for (const auto& column : svc_.Project.Beams()) {
        for (const auto& beam : column->SingleBeams()) {
            try {
                beam->CheckSpeedOfSound(SpeedOfSound);
            } catch (const EBeamSteeringError& e) {
                return TAirRefusal{"Beam Steering " + std::to_string(column->NumberID()) + ", beam " +
                                       std::to_string(beam->NumberID() + 1) + ": " +
                                       e.Text(svc_.State.FormatSettings),
                                   "steer the beam less first"};
            }
        }
    }
    return std::nullopt;
}

// Brings the emission points into line with the new speed. Nothing is refused here; beams that
// could not follow are found by the separate check above.
void TBeamSteeringKind::SpeedOfSoundChanged() {
    for (const auto& column : svc_.Project.Beams()) {
        column->CalcBeamEmisionPoints();
    }
}

void TBeamSteeringKind::Remove(TQzControl3D& Obj) {
    // Obj may be a part of the group, so the column is looked up first; if there is none, the null
    // is ignored by the removal.
    RemoveBeamSteering(static_cast<TBeamContainer*>(groupOf(&Obj)));
}

void TBeamSteeringKind::TakeBack(TQzControl3D& Obj) {
    // Differs from the plain removal only in asking for the map sums to be kept.
    RemoveBeamSteering(static_cast<TBeamContainer*>(groupOf(&Obj)), TMapSums::Kept);
}

TCluster* TBeamSteeringKind::copyGroup(const TCluster& Source, const TPoint3D& Offset, const TPoint3D& Turn,
                                       TDuplicationType Type) {
    return svc_.Project.DuplicateBeam(static_cast<const TBeamContainer&>(Source), Offset, Turn, Type);
}

void TBeamSteeringKind::insertCopy(TCluster& Copy, TQzLayer* Layer) {
    InsertNewBeamSteeringInterface(static_cast<TBeamContainer*>(&Copy), Layer, true);
}

// Serves two sorts of drawn objects: the column's own container, which draws the beams, and
// anything else, which goes to the general group drawing. The tag alone does not decide; Sender
// must also be the column's graphical object.
void TBeamSteeringKind::Render(TControl3D* Sender, TContext3D& Context) {
    auto* column = Sender != nullptr ? dynamic_cast<TBeamContainer*>(Sender->TagObject) : nullptr;
    if (column == nullptr || Sender != column->GraphicalObject) {
        // A drawn cabinet: the selection box of the group.
        TGroupKind::Render(Sender, Context);
        return;
    }
    if (!x_.Grid.ShowThrowItem.Checked()) {
        return;
    }
    // The container draws in the column's frame: each active beam from the centre of its sources.
    for (const auto& beam : column->SingleBeams()) {
        if (!beam->Active()) {
            continue;
        }
        const TPoint3D e = beam->EmisionPoint();
        // The drawing's Y runs opposite to that of the emission point, so a point at height 0.5 is
        // drawn at -0.5.
        const TPoint3D from(e.X, -e.Y, e.Z);
        const double a = beam->Angle() * std::numbers::pi / 180.0;
        // With a known hit point the line ends there. Otherwise it ends 200 from the column's
        // origin in the steered direction: at 30 degrees that is about X 173.2 and Y -100, the
        // minus again turning up into the drawing's negative Y.
        const TPoint3D to =
            beam->HitPointZoneThrow() != nullptr
                ? beam->HitPointLocalThrow().ToPoint3D()
                : TPoint3D(static_cast<float>(200 * std::cos(a)), static_cast<float>(-200 * std::sin(a)), 0);
        Context.DrawLine(from, to, 0.9f, kYellow);
        // The first cabinet stands for the whole beam, as its model gives the coverage. A beam
        // without cabinets or model keeps just its yellow line.
        const TCabinet* first = beam->CabinetList().empty() ? nullptr : beam->CabinetList().front();
        const TCabModel* m = first != nullptr ? first->Model() : nullptr;
        if (m == nullptr) {
            continue;
        }
        // The coverage of the beam: the model's vertical coverage widened by the spread, turned by the
        // steering.
        const float c = static_cast<float>(m->AcousticCenterXm());
        const float half = 0.5f * beam->SourceSeparation();
        // The two edges start half a source separation to either side of the emission point, not
        // at the point itself.
        const TPoint3D A(c, half - e.Y, 0);
        const TPoint3D B(c, -half - e.Y, 0);
        // Half the opening angle in radians, hence 360 instead of 180: a coverage of 10 degrees
        // with a spread of 20 makes 30, so ev is 15 degrees, about 0.262.
        const double ev = (m->CoverageV() + beam->CurvatureAngle()) * std::numbers::pi / 360.0;
        // Negated because a positive steering angle points up, which is negative Y in the drawing.
        const double g = -a;
        const double z = m->AcousticRotationRadZ();
        const double y = m->AcousticRotationRadY();
        // Dividing by the cosine makes both edges reach a depth of 5 along the beam's axis however
        // wide it opens; at 15 degrees the length is about 5.18.
        const double l = 5.0 / std::cos(ev);
        // A vector of length l at the vertical angle t, whose horizontal part is divided between X
        // and Z by the model's turn y.
        const auto dir = [&](double t) {
            return TPoint3D(static_cast<float>(l * std::cos(t) * std::cos(y)),
                            static_cast<float>(l * std::sin(t)),
                            static_cast<float>(l * std::cos(t) * std::sin(y)));
        };
        // A has the larger Y and opens by plus ev, B by minus ev, so the edges spread apart. With
        // no turn and no steering, at 15 degrees, A's line gains about 1.34 in Y and B's loses as
        // much.
        Context.DrawLine(A, A + dir(ev - z + g), 0.5f, kBeamEdgeGreen);
        Context.DrawLine(B, B + dir(-z - ev + g), 0.5f, kBeamEdgeGreen);
    }
}

} // namespace vendrel
