/*
 * Builds the editing panel of one ornament and refreshes it from the object. The constructor makes
 * the widgets once and binds them to lambdas that read AsignedOrna when they run, so the same
 * fields serve whichever ornament is assigned later. Edits go through those setters into the
 * ornament, and the host is then told of a new name or placement. UpdateValues carries data the
 * other way, filling the fields and ending with the lock state. The field lambdas use AsignedOrna
 * without a null test, so it must be set before they run.
 */
#include "panels/ornament_panel.h"

#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/base/units.h"
#include "files/record_elements.h"
#include "panels/wrap_layout.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendrel {

TOrnamentFr::TOrnamentFr(IPanelHost& Host, QWidget* Parent) : TObjectPanel(Host, Parent) {
    setObjectName(QStringLiteral("OrnamentFrame"));
    StepFormat = "0.00";
    // Header: lock, layer, removal, type and name.
    const THeaderColumn frame = BuildHeaderColumn(QStringLiteral("Remove Ornament"));
    Panel1 = frame.WorkArea;
    RemoveButton = frame.Remove;
    TWrapLayout* row = frame.Row;
    QWidget* header = frame.Header;
    QVBoxLayout* column = frame.Column;
    TypeLabel = new QLabel(QStringLiteral("Ornament"), header);
    TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
    column->addWidget(TypeLabel);
    auto* form = new QFormLayout();
    TTextField name;
    name.Get = [this] { return AsignedOrna->Name(); };
    name.Set = [this](const std::string& text) { AsignedOrna->SetName(text); };
    // The constructor's parameter Host hides the method Host(), so the lambdas have to reach the
    // method through this->.
    name.FollowUps = [this] { this->Host().NameChanged(*AsignedOrna); };
    ZoneNameEdit = TextField(QStringLiteral("ZoneNameEdit"), QString(), name, header);
    // No more than the files keep of an ornament's name.
    ZoneNameEdit->setMaxLength(static_cast<int>(kElementNameCapacity));
    form->addRow(QStringLiteral("Name"), ZoneNameEdit);
    column->addLayout(form);

    // True while the host has its events switched off; the position, turn, depth and height fields
    // share this guard, and the length field has a wider one.
    const auto guard = [this] { return !this->Host().EventsEnabled(); };
    const auto placed = [this] { this->Host().PlacementChanged(*AsignedOrna); };
    // An ornament is scenery: no edit of it changes the maps, and none marks the Render button.
    TAxisConventions position = ShownPosition();
    position.Limit = 5000;
    position.Guard = guard;
    position.FollowUps = placed;
    position.MarksRender = false;
    std::vector<QLineEdit*> at;
    PositionGroupBox =
        AxisBox(QStringLiteral("PositionGroupBox"), {}, position,
                {{0, QStringLiteral("PosX"), QStringLiteral("X"), QStringLiteral("Position X")},
                 {2, QStringLiteral("PosZ"), QStringLiteral("Y"), QStringLiteral("Position Y")},
                 {1, QStringLiteral("PosY"), QStringLiteral("Z"), QStringLiteral("Position Z")}},
                Panel1, at);
    // The fields come back in the order of the rows listed above, not by axis number: at[1] is the
    // row for axis 2, which is PosZ under the caption "Y".
    PosX = at[0];
    PosZ = at[1];
    PosY = at[2];
    row->addWidget(PositionGroupBox);

    TAxisConventions turns = VenueTurns();
    // With wrapping, a stored turn of 270 is shown as -90.
    turns.Wrapped = true;
    turns.Guard = guard;
    turns.FollowUps = placed;
    turns.MarksRender = false;
    turns.Get = [this](int axis) { return static_cast<double>(AxisOf(AsignedOrna->RotationAngle(), axis)); };
    turns.Set = [this](int axis, double v) {
        // The setter takes the whole rotation, replaces one component and stores it back, so the
        // other two turns survive: (10, 20, 30) with 45 entered for axis 2 becomes (10, 20, 45).
        TPoint3D r = AsignedOrna->RotationAngle();
        AxisOf(r, axis) = static_cast<float>(v);
        AsignedOrna->SetRotationAngle(r);
    };
    // The "Y axis" turn is limited to a quarter turn either way; it commits only what the user typed,
    // so leaving it never cuts a steeper ornament to 90 degrees.
    RotGroupBox = AxisBox(QStringLiteral("RotGroupBox"), QStringLiteral("Rotation [ deg ]"), turns,
                          {{0, QStringLiteral("RotAngleXEdit"), QStringLiteral("X axis")},
                           {2, QStringLiteral("RotAngleZEdit"), QStringLiteral("Y axis"), {}, 90},
                           {1, QStringLiteral("RotAngleYEdit"), QStringLiteral("Z axis")}},
                          Panel1, at);
    RotAngleXEdit = at[0];
    RotAngleZEdit = at[1];
    RotAngleYEdit = at[2];
    row->addWidget(RotGroupBox);

    DimmenGroupBox = new QGroupBox(Panel1);
    DimmenGroupBox->setObjectName(QStringLiteral("DimmenGroupBox"));
    auto* dims = new QFormLayout(DimmenGroupBox);
    // A template that the three size fields copy; a change here reaches them all unless a copy
    // overrides it below.
    TFieldDescriptor size;
    size.Format = "0.00";
    size.Min = 0.1;
    size.Max = 2000;
    size.Guard = guard;
    size.FollowUps = placed;
    size.MarksRender = false;
    TFieldDescriptor length = size;
    // Replaces the shared guard, so it has to repeat the events test. The project is tested for
    // null before it is asked about its memory check.
    length.Guard = [this] {
        return !this->Host().EventsEnabled() || AsignedOrna->MyAcousticProject() == nullptr ||
               AsignedOrna->MyAcousticProject()->IsCheckingMemory();
    };
    // The captions and the stored names differ: this first row edits the ornament's Width, and the
    // row captioned "Width" edits its Depth.
    length.Get = [this] { return AsignedOrna->Width(); };
    length.Set = [this](double v) { AsignedOrna->SetWidth(static_cast<float>(v)); };
    LengthEdit = NumericField(QStringLiteral("LengthEdit"), QString(), length, DimmenGroupBox);
    dims->addRow(QStringLiteral("Lenght"), LengthEdit);
    TFieldDescriptor depth = size;
    depth.Get = [this] { return AsignedOrna->Depth(); };
    depth.Set = [this](double v) { AsignedOrna->SetDepth(static_cast<float>(v)); };
    DepthEdit = NumericField(QStringLiteral("DepthEdit"), QString(), depth, DimmenGroupBox);
    dims->addRow(QStringLiteral("Width"), DepthEdit);
    TFieldDescriptor height = size;
    // Height may go lower than the other two sizes: 0.05 is within its range but below their
    // minimum of 0.1.
    height.Min = 0.01;
    height.Get = [this] { return AsignedOrna->Height(); };
    height.Set = [this](double v) { AsignedOrna->SetHeight(static_cast<float>(v)); };
    HeightEdit = NumericField(QStringLiteral("HeightEdit"), QString(), height, DimmenGroupBox);
    dims->addRow(QStringLiteral("Height"), HeightEdit);
    row->addWidget(DimmenGroupBox);
}

TQzControl3D* TOrnamentFr::ShownObject() const {
    return AsignedOrna;
}

// Only drops the pointer, as the panel does not own the ornament. From then on UpdateValues and
// UpdateLockUnlock return at once.
void TOrnamentFr::ObjectDetached() {
    AsignedOrna = nullptr;
}

void TOrnamentFr::UpdateValues() {
    TOrnament* ornament = AsignedOrna;
    if (ornament == nullptr) {
        return;
    }
    // Lives until the function returns, so it spans ShowFields and the lock update as well.
    const TFillScope fill(*this);
    const QString unit = QStr(Host().Units().LengthUnitText);
    ShowLayer(*ornament);
    ShowFields();
    // The titles are rebuilt on each refresh because the unit text comes from the host's current
    // units.
    PositionGroupBox->setTitle(QStringLiteral("Position [ ") + unit + QStringLiteral(" ]"));
    DimmenGroupBox->setTitle(QStringLiteral("Dimensions [ ") + unit + QStringLiteral(" ]"));
    RotGroupBox->setTitle(QStringLiteral("Rotation [ deg ]"));
    // An ornament without a model counts as not sizeable, so its dimensions are disabled.
    DimmenGroupBox->setEnabled(ornament->Model() != nullptr && ornament->Model()->IsSizeable());
    UpdateLockUnlock();
}

void TOrnamentFr::UpdateLockUnlock() {
    if (AsignedOrna == nullptr) {
        return;
    }
    // A locked layer locks its ornaments too: an ornament that is itself unlocked still shows as
    // locked there. Having no layer adds no lock.
    const bool locked =
        AsignedOrna->IsLocked() || (AsignedOrna->MyLayer() != nullptr && AsignedOrna->MyLayer()->IsLocked());
    ShowLockState(locked, QStringLiteral("Ornament Locked - Press to Unlock"), Panel1);
}

} // namespace vendrel
