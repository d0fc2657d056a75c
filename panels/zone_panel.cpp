/*
 * Edits one mapping zone through a panel of header, position, size, rotation, texture and corner
 * groups that wraps onto further lines. The constructor builds the controls once, with callbacks
 * that look up AsignedZone when they run, so the same controls serve whichever zone Assign last
 * set. Assign settles which groups are visible, and UpdateValues fills them from the zone inside a
 * fill scope. Edits go the other way: a field's Set calls the zone commands, or for corner radii
 * the zone itself, after which cornerTypeChange writes all four corners and reports them once.
 * Guards built on eventsEnabled keep fields from committing while the host has events switched
 * off.
 */
#include "panels/zone_panel.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/base/units.h"
#include "editor/kinds/zone_editing.h"
#include "editor/kinds/zone_kind.h"
#include "files/record_elements.h"
#include "panels/row_list.h"
#include "panels/wrap_layout.h"
#include "scene/zone_shapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace vendrel {

namespace {

// The switch has no default and the empty string stands after it, so a value outside the four
// listed types leaves the type label blank.
QString surfaceTypeName(TSurfaceType t) {
    switch (t) {
    case TSurfaceType::qzaRectangle:
        return QStringLiteral("Rect with corners");
    case TSurfaceType::qzaTrapezium:
        return QStringLiteral("Trapezium");
    case TSurfaceType::qzaPolygon:
        return QStringLiteral("Drawn Polygon");
    case TSurfaceType::qzaPicture:
        return QStringLiteral("Picture");
    }
    return {};
}

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// A corner of a rectangle zone by its group: 0 top left, 1 bottom left, 2 bottom right, 3 top right.
struct TCornerAccess {
    // Pointers to the zone's getters and setters let one loop or lambda serve all four corners.
    // They are called on a zone as (Zone.*a.X)(), and each table row must fill them in this order.
    bool (TMappingZone::*Flag)() const;
    void (TMappingZone::*SetFlag)(bool);
    double (TMappingZone::*X)() const;
    void (TMappingZone::*SetX)(double);
    double (TMappingZone::*Y)() const;
    void (TMappingZone::*SetY)(double);
    TCornerType (TMappingZone::*Type)() const;
    void (TMappingZone::*SetType)(TCornerType);
};
// The row number is the corner number used throughout: by Corners, by the names in buildCorners
// and by both partner tables. Reordering the rows means reordering all of these.
const TCornerAccess kCorners[4] = {
    {&TMappingZone::CornerTopLeft, &TMappingZone::SetCornerTopLeft, &TMappingZone::TLXRadius,
     &TMappingZone::SetTLXRadius, &TMappingZone::TLYRadius, &TMappingZone::SetTLYRadius,
     &TMappingZone::TLCornerType, &TMappingZone::SetTLCornerType},
    {&TMappingZone::CornerBotLeft, &TMappingZone::SetCornerBotLeft, &TMappingZone::BLXRadius,
     &TMappingZone::SetBLXRadius, &TMappingZone::BLYRadius, &TMappingZone::SetBLYRadius,
     &TMappingZone::BLCornerType, &TMappingZone::SetBLCornerType},
    {&TMappingZone::CornerBotRight, &TMappingZone::SetCornerBotRight, &TMappingZone::BRXRadius,
     &TMappingZone::SetBRXRadius, &TMappingZone::BRYRadius, &TMappingZone::SetBRYRadius,
     &TMappingZone::BRCornerType, &TMappingZone::SetBRCornerType},
    {&TMappingZone::CornerTopRight, &TMappingZone::SetCornerTopRight, &TMappingZone::TRXRadius,
     &TMappingZone::SetTRXRadius, &TMappingZone::TRYRadius, &TMappingZone::SetTRYRadius,
     &TMappingZone::TRCornerType, &TMappingZone::SetTRCornerType},
};
// The corner sharing an edge: along the length (X radii) top left with top right and bottom left with
// bottom right; along the width (Y radii) top left with bottom left and top right with bottom right.
constexpr int kXPartner[4] = {3, 2, 1, 0};
// Both partner tables are symmetric, the partner of a partner being the corner itself. For example
// kYPartner[2] is 3 and kYPartner[3] is 2, the two ends of the right edge.
constexpr int kYPartner[4] = {1, 0, 3, 2};

// A corner's X (along the length) or Y radius as its box holds it: the zone's radius, or the side where
// the side was cut below it.
double heldRadius(const TMappingZone& Zone, int Corner, bool X) {
    // With a stored X radius of 3 on a zone 2 long this gives 2, and the stored 3 is left alone.
    // The zone takes over the smaller value only when cornerTypeChange writes it back.
    const TCornerAccess& a = kCorners[Corner];
    return std::min((Zone.*(X ? a.X : a.Y))(), static_cast<double>(X ? Zone.Width() : Zone.Depth()));
}

} // namespace

// The order of the steps matters: Panel1 has to exist before the groups that take it as parent,
// the order of adding to the row is the order on screen, and the event filters go on last, when
// the fields exist.
TZoneFr::TZoneFr(IPanelHost& Host, IZoneCommands& Commands, QWidget* Parent)
    : TObjectPanel(Host, Parent), commands_(Commands) {
    setObjectName(QStringLiteral("ZoneFrame"));
    StepFormat = "0.00";
    // Header: lock, layer, removal, surface type, name, mapping and listening height.
    const THeaderColumn frame = BuildHeaderColumn(QStringLiteral("Remove Surface"));
    // The header builder makes the work area, the removal button and the wrapping row; the panel
    // keeps pointers to them and hangs its own groups into the same row.
    Panel1 = frame.WorkArea;
    RemoveButton = frame.Remove;
    TWrapLayout* row = frame.Row;
    buildHeader(*frame.Header, *frame.Column);
    // The geometry: each commit is one call of the zone's kind.
    buildPosition(*row);
    buildDimensions(*row);
    buildRotation(*row);
    buildTexture();
    // buildTexture and buildCorners only create their group, unlike the three builders above,
    // which also add theirs to the row. Here the constructor adds it.
    row->addWidget(ImageGroupBox);
    buildCorners();
    row->addWidget(LayoutCorners);
    // The point rows stay off screen for every surface type.
    PointList =
        new TRowList({QString(), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}, Panel1);
    PointList->setObjectName(QStringLiteral("PointList"));
    PointList->hide();

    // findChildren descends through all levels, so this reaches every line edit and combo box made
    // so far. Point rows are made later, on demand, and addVertexRow installs the filter on their
    // boxes itself.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr) {
            w->installEventFilter(this);
        }
    }
}

// Fills the column the base panel made: surface type, then name, then a form with mapping and
// listening height. The form is added to the column last, so the name row stands above it although
// the form object is made first.
void TZoneFr::buildHeader(QWidget& Header, QVBoxLayout& Column) {
    QWidget* header = &Header;
    auto* type = new QHBoxLayout();
    type->addWidget(label(QStringLiteral("Surface:"), header));
    TypeLabel = label(QString(), header);
    TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
    type->addWidget(TypeLabel, 1);
    Column.addLayout(type);
    auto* form = new QFormLayout();
    // The lambdas capture the panel, not a zone, and read AsignedZone at each call. A later Assign
    // therefore needs no rewiring of the fields.
    TTextField name;
    name.Get = [this] { return AsignedZone->Name(); };
    name.Set = [this](const std::string& text) { AsignedZone->SetName(text); };
    name.FollowUps = [this] { this->Host().NameChanged(*AsignedZone); };
    ZoneNameEdit = TextField(QStringLiteral("ZoneNameEdit"), QString(), name, header);
    // No more than the files keep of a zone's name.
    ZoneNameEdit->setMaxLength(static_cast<int>(kElementNameCapacity));
    // The name has a row of its own, its caption as narrow as "Name": under the form's wide captions
    // ("Audience Listening Height") a long name would push the panel past the page's width.
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(label(QStringLiteral("Name"), header));
    nameRow->addWidget(ZoneNameEdit, 1);
    Column.addLayout(nameRow);
    Label16 = label(QStringLiteral("Mapping"), header);
    TChoiceField mapping;
    // The list has two items, so a value of 2 or more is shown as index 1, "Enabled". Choosing an
    // item writes just 0 or 1.
    mapping.Get = [this] { return std::min(static_cast<int>(AsignedZone->MappingSides()), 1); };
    mapping.Set = [this](int index) {
        commands_.SetMappingSidesOnSelection(*AsignedZone, static_cast<TMappingSides>(index));
    };
    mapping.Guard = [this] { return !eventsEnabled(); };
    MappingSidesCB = Choice(QStringLiteral("MappingSidesCB"), QString(), mapping, header);
    // The chosen index is cast straight to TMappingSides, so the order of these items is part of
    // the meaning and must follow the enum's values.
    MappingSidesCB->addItems({QStringLiteral("Disabled"), QStringLiteral("Enabled")});
    form->addRow(Label16, MappingSidesCB);
    Label13 = label(QStringLiteral("Audience Listening Height"), header);
    TFieldDescriptor listen;
    listen.Format = kListenLevelPattern;
    listen.Min = 0;
    listen.Max = 9;
    listen.AlwaysCommit = true;
    listen.Guard = [this] { return !eventsEnabled(); };
    listen.Get = [this] { return AsignedZone->ListenLevel(); };
    listen.Set = [this](double v) {
        // The command takes text, not a number, so the value is first brought to the unit on
        // display. With a factor of 3.28 a level of 1.5 becomes 4.92 before it is formatted.
        const double shown = v * this->Host().Units().LengthUnits;
        commands_.SetListenLevelOnSelection(
            *AsignedZone, FormatFloatPattern(kListenLevelPattern, shown, this->Host().FormatSettings()));
    };
    AudienceLevelNB = NumericField(QStringLiteral("AudienceLevelNB"), QString(), listen, header);
    // The "m" stands only until the first fill: UpdateValues replaces it with the host's unit
    // text.
    Label32 = label(QStringLiteral("m"), header);
    auto* level = new QHBoxLayout();
    level->addWidget(AudienceLevelNB);
    level->addWidget(Label32);
    form->addRow(Label13, level);
    Column.addLayout(form);
}

// The zone's axis 2 is captioned Y and its axis 1 is captioned Z. The boxes are listed in the
// order of the captions, while Get and Set receive the zone's own axis number.
void TZoneFr::buildPosition(QLayout& Row) {
    // The begin corner as the zone stores it (the height not negated).
    TAxisConventions position;
    position.Limit = 5000;
    position.Place = true;
    position.Guard = [this] { return !eventsEnabled(); };
    position.Get = [this](int axis) {
        return axis == 0 ? AsignedZone->XBegin() : axis == 1 ? AsignedZone->YBegin() : AsignedZone->ZBegin();
    };
    position.Set = [this](int axis, double v) { commands_.SetZoneBegin(*AsignedZone, axis, v); };
    std::vector<QLineEdit*> at;
    PositionGroupBox =
        AxisBox(QStringLiteral("PositionGroupBox"), {}, position,
                {{0, QStringLiteral("PosXBegin"), QStringLiteral("X"), QStringLiteral("Position X")},
                 {2, QStringLiteral("PosZBegin"), QStringLiteral("Y"), QStringLiteral("Position Y")},
                 {1, QStringLiteral("PosYBegin"), QStringLiteral("Z"), QStringLiteral("Position Z")}},
                Panel1, at);
    // The boxes come back in the order listed above, not by axis number, so at[1] is the box of
    // axis 2. Changing the list means changing these three lines with it.
    PosXBegin = at[0];
    PosZBegin = at[1];
    PosYBegin = at[2];
    Row.addWidget(PositionGroupBox);
}

// Uses the same crossed captions as the position box: axis 2 reads "Y axis" and axis 1 reads "Z
// axis".
void TZoneFr::buildRotation(QLayout& Row) {
    TAxisConventions turns = VenueTurns();
    turns.Guard = [this] { return !eventsEnabled(); };
    turns.Get = [this](int axis) { return static_cast<double>(AxisOf(AsignedZone->RotationAngle(), axis)); };
    turns.Set = [this](int axis, double v) {
        // The command takes the whole rotation, so the current one is copied and a single axis
        // replaced. Typing 30 for axis 0 of (10, 20, 5) sends (30, 20, 5).
        TPoint3D r = AsignedZone->RotationAngle();
        AxisOf(r, axis) = static_cast<float>(v);
        commands_.SetZoneRotation(*AsignedZone, r);
    };
    std::vector<QLineEdit*> turned;
    // The turn about Z is shown wrapped and limited to a quarter turn either way; it commits only what
    // the user typed, so leaving it never cuts a steeper zone to 90 degrees.
    RotGroupBox = AxisBox(QStringLiteral("RotGroupBox"), QStringLiteral("Rotation [ deg ]"), turns,
                          {{0, QStringLiteral("RotAngleXEdit"), QStringLiteral("X axis")},
                           {2, QStringLiteral("RotAngleZEdit"), QStringLiteral("Y axis"), {}, 90, true},
                           {1, QStringLiteral("RotAngleYEdit"), QStringLiteral("Z axis")}},
                          Panel1, turned);
    RotAngleXEdit = turned[0];
    RotAngleZEdit = turned[1];
    RotAngleYEdit = turned[2];
    Row.addWidget(RotGroupBox);
}

// Builds two size groups, one for trapeziums and one for the other types; UpdateSurfaceType shows
// one at a time. Descriptors are copied from a common base and then altered, so a change to the
// base must come before the copies to reach them.
void TZoneFr::buildDimensions(QLayout& Row) {
    const auto guard = [this] { return !eventsEnabled(); };
    // Besides the events test, the project must not be checking memory. The events test comes
    // first, so the zone is not read at all while events are off. Length, width and the
    // trapezium's two widths use this guard; the remaining sizes use the plain one.
    const auto sizeGuard = [this] {
        return !eventsEnabled() || AsignedZone->MyAcousticProject()->IsCheckingMemory();
    };
    TFieldDescriptor size;
    size.Format = "0.00";
    size.Min = kMinZoneSize;
    size.Max = kMaxZoneSize;
    size.Guard = sizeGuard;

    DimmenGroupBox = new QGroupBox(Panel1);
    DimmenGroupBox->setObjectName(QStringLiteral("DimmenGroupBox"));
    auto* dims = new QFormLayout(DimmenGroupBox);
    TFieldDescriptor length = size;
    length.Get = [this] { return AsignedZone->Width(); };
    // The zone's Width is the panel's length and its Depth is the panel's width. Keep this
    // crossing in mind when matching captions to zone members.
    length.Set = [this](double v) { commands_.SetZoneLength(*AsignedZone, v); };
    LengthEdit = NumericField(QStringLiteral("LengthEdit"), QString(), length, DimmenGroupBox);
    dims->addRow(QStringLiteral("Lenght"), LengthEdit);
    TFieldDescriptor depth = size;
    depth.Get = [this] { return AsignedZone->Depth(); };
    depth.Set = [this](double v) { commands_.SetZoneDepth(*AsignedZone, v); };
    DepthEdit = NumericField(QStringLiteral("DepthEdit"), QString(), depth, DimmenGroupBox);
    dims->addRow(QStringLiteral("Width"), DepthEdit);
    TFieldDescriptor thickness = size;
    thickness.Min = 0.01;
    thickness.Guard = guard;
    thickness.Get = [this] { return AsignedZone->Height(); };
    thickness.Set = [this](double v) { commands_.SetZoneThickness(*AsignedZone, v); };
    // Both thickness fields show the new thickness.
    thickness.FollowUps = [this] {
        // The thickness has a field in each size group. The members are read when a commit runs,
        // so it does no harm that ThicknessNB is created further down than this lambda.
        for (QLineEdit* e : {HeightEdit, ThicknessNB}) {
            ShowField(e);
        }
    };
    HeightEdit = NumericField(QStringLiteral("HeightEdit"), QString(), thickness, DimmenGroupBox);
    dims->addRow(QStringLiteral("Thickness"), HeightEdit);
    Row.addWidget(DimmenGroupBox);

    DimmenTrapezGroupBox = new QGroupBox(Panel1);
    DimmenTrapezGroupBox->setObjectName(QStringLiteral("DimmenTrapezGroupBox"));
    auto* trapez = new QFormLayout(DimmenTrapezGroupBox);
    TFieldDescriptor trapezLength = length;
    trapezLength.Guard = guard;
    // A length below the height cuts the height to it: the words name the height the trapezium keeps.
    trapezLength.Set = [this](double v) {
        // The old height has to be read before the command, which may cut it. Sizes are compared
        // without sign because the height may be negative: -4 cut to -3 counts as a cut just as 4
        // cut to 3 does.
        const double height = AsignedZone->TrapezHeight();
        commands_.SetTrapeziumLength(*AsignedZone, v);
        // Cleared on each commit, so that words about an earlier cut are not shown for a length
        // that cut nothing.
        heightCut_.clear();
        if (std::fabs(AsignedZone->TrapezHeight()) < std::fabs(height)) {
            const double u = Host().Units().LengthUnits;
            const TFormatSettings& fs = Host().FormatSettings();
            // With a unit factor of 1 and a point as decimal sign, a height of 4 cut to 3 reads
            // "The height, 4.00, lies beyond the length: 3.00 was taken."
            heightCut_ = "The height, " + FormatFloatPattern("0.00", height * u, fs) +
                         ", lies beyond the length: " +
                         FormatFloatPattern("0.00", AsignedZone->TrapezHeight() * u, fs) + " was taken.";
        }
    };
    // Hands the words over and leaves the member empty, so each cut is reported once.
    trapezLength.LimitedBeside = [this] { return std::exchange(heightCut_, std::string()); };
    LengthTrapezEdit =
        NumericField(QStringLiteral("LengthTrapezEdit"), QString(), trapezLength, DimmenTrapezGroupBox);
    trapez->addRow(QStringLiteral("Lenght"), LengthTrapezEdit);
    TFieldDescriptor w1 = size;
    w1.Get = [this] { return AsignedZone->TrapezWidth1(); };
    // The flag picks the side: true sets the front width (TrapezWidth1), false the back width
    // (TrapezWidth2).
    w1.Set = [this](double v) { commands_.SetTrapeziumWidth(*AsignedZone, true, v); };
    TrapezWidth1Edit = NumericField(QStringLiteral("TrapezWidth1Edit"), QString(), w1, DimmenTrapezGroupBox);
    trapez->addRow(QStringLiteral("Front Width "), TrapezWidth1Edit);
    TFieldDescriptor w2 = size;
    w2.Get = [this] { return AsignedZone->TrapezWidth2(); };
    w2.Set = [this](double v) { commands_.SetTrapeziumWidth(*AsignedZone, false, v); };
    TrapezWidth2Edit = NumericField(QStringLiteral("TrapezWidth2Edit"), QString(), w2, DimmenTrapezGroupBox);
    trapez->addRow(QStringLiteral("Back Width"), TrapezWidth2Edit);
    TFieldDescriptor h = size;
    // Replaces the positive range copied from the common base: a trapezium's height may be zero or
    // negative.
    h.Min = -100;
    h.Max = 100;
    h.Guard = guard;
    h.Get = [this] { return AsignedZone->TrapezHeight(); };
    h.Set = [this](double v) { commands_.SetTrapeziumHeight(*AsignedZone, v); };
    TrapezHeightEdit = NumericField(QStringLiteral("TrapezHeightEdit"), QString(), h, DimmenTrapezGroupBox);
    trapez->addRow(QStringLiteral("Height"), TrapezHeightEdit);
    // The copy carries the follow-up along, so a commit in either thickness field refreshes both.
    TFieldDescriptor thickness2 = thickness;
    ThicknessNB = NumericField(QStringLiteral("ThicknessNB"), QString(), thickness2, DimmenTrapezGroupBox);
    trapez->addRow(QStringLiteral("Thickness"), ThicknessNB);
    Row.addWidget(DimmenTrapezGroupBox);
}

TQzControl3D* TZoneFr::ShownObject() const {
    return AsignedZone;
}

// Drops the pointer and leaves the controls as they stand. The update methods and the click
// handlers of the texture group's buttons and side boxes test for null and do nothing until the
// next Assign.
void TZoneFr::ObjectDetached() {
    AsignedZone = nullptr;
}

// Keeps the address without owning the zone, and settles only which groups are visible. The values
// on screen are still the previous zone's until UpdateValues runs.
void TZoneFr::Assign(TMappingZone& Zone) {
    AsignedZone = &Zone;
    UpdateSurfaceType();
}

bool TZoneFr::eventsEnabled() const {
    return Host().EventsEnabled();
}

// ---------------------------------------------------------------------------------------------------
// Filling

void TZoneFr::UpdateSurfaceType() {
    if (AsignedZone == nullptr) {
        return;
    }
    HeightEdit->show();
    LengthEdit->setEnabled(true);
    DepthEdit->setEnabled(true);
    const bool trapezium = AsignedZone->SurfaceType() == TSurfaceType::qzaTrapezium;
    DimmenGroupBox->setVisible(!trapezium);
    DimmenTrapezGroupBox->setVisible(trapezium);
    // Polygons and pictures share the plain size group with rectangles, but corners belong to
    // rectangles alone. cornerTypeChange makes the same test before it writes any corner.
    LayoutCorners->setVisible(AsignedZone->SurfaceType() == TSurfaceType::qzaRectangle);
    // A picture carries no map and no listening height (the zone's kind keeps them off).
    const bool picture = AsignedZone->SurfaceType() == TSurfaceType::qzaPicture;
    // The casts give the list one element type; a braced list of combo box, line edit and label
    // pointers would not compile in a range loop.
    for (QWidget* w :
         {static_cast<QWidget*>(MappingSidesCB), static_cast<QWidget*>(AudienceLevelNB),
          static_cast<QWidget*>(Label13), static_cast<QWidget*>(Label16), static_cast<QWidget*>(Label32)}) {
        w->setVisible(!picture);
    }
}

// Refills the whole panel from the zone, units in the group titles included. Visibility by surface
// type is not touched here, so a change of type needs UpdateSurfaceType as well.
void TZoneFr::UpdateValues() {
    TMappingZone* zone = AsignedZone;
    if (zone == nullptr) {
        return;
    }
    // Lasts to the end of the method, over all the setters below. UpdatePolygonPoints opens a
    // second scope inside this one, so scopes have to nest.
    const TFillScope fill(*this);
    const QString unit = QStr(Host().Units().LengthUnitText);
    ShowLayer(*zone);
    TypeLabel->setText(surfaceTypeName(zone->SurfaceType()));
    ShowFields();
    PositionGroupBox->setTitle(QStringLiteral("Position [ ") + unit + QStringLiteral(" ]"));
    DimmenGroupBox->setTitle(QStringLiteral("Dimensions [ ") + unit + QStringLiteral(" ]"));
    DimmenTrapezGroupBox->setTitle(QStringLiteral("Dimensions [ ") + unit + QStringLiteral(" ]"));
    RotGroupBox->setTitle(QStringLiteral("Rotation [ deg ]"));
    Label32->setText(unit);
    static const char* const captions[4] = {"Corner 1 [ ", "Corner 2  [ ", "Corner 3  [ ", "Corner 4  [ "};
    for (int i = 0; i < 4; ++i) {
        const TCornerAccess& a = kCorners[i];
        Corners[i].Group->setTitle(QString::fromLatin1(captions[i]) + unit + QStringLiteral(" ]"));
        Corners[i].Enabled->setChecked((zone->*a.Flag)());
        // The list holds three corner types, so the index is held to 2: a value of 3 or more shows
        // as "Inner Round" instead of leaving the box without a choice.
        Corners[i].Type->setCurrentIndex(std::min(static_cast<int>((zone->*a.Type)()), 2));
    }
    showTexture();
    UpdatePolygonPoints();
    HeightEdit->setEnabled(true);
    // Map and plain color exclude each other: the listening height is open only to a zone with a
    // map, the color button only to a zone without one.
    AudienceLevelNB->setEnabled(zone->MappingSides() != TMappingSides::qzaNoSPLMap);
    SetColorButton->setEnabled(zone->MappingSides() == TMappingSides::qzaNoSPLMap);
    UpdateLockUnlock();
}

void TZoneFr::UpdateLockUnlock() {
    if (AsignedZone == nullptr) {
        return;
    }
    // A zone counts as locked through its layer too. A zone may have no layer, hence the null test
    // before the layer is asked.
    const bool locked =
        AsignedZone->IsLocked() || (AsignedZone->MyLayer() != nullptr && AsignedZone->MyLayer()->IsLocked());
    ShowLockState(locked, QStringLiteral("Zone Locked - Press to Unlock"), Panel1);
}

// ---------------------------------------------------------------------------------------------------
// Point rows

void TZoneFr::addVertexRow() {
    // The row is tied to this point index for good, since the lambdas below capture it by value.
    // That holds because rows are appended and later hidden, not removed or reordered.
    const int i = static_cast<int>(vertexRows_.size());
    TVertexRow r;
    r.Row = new QWidget(PointList->Rows());
    r.Row->setObjectName(QStringLiteral("Point3DFrame%1").arg(i + 1));
    auto* line = new QHBoxLayout(r.Row);
    line->setContentsMargins(0, 0, 0, 2);
    r.NCabLabel = new QLabel(r.Row);
    r.NCabLabel->setObjectName(QStringLiteral("NCabLabel"));
    line->addWidget(r.NCabLabel);
    // The point's coordinates; a point the zone no longer has reads 0 and moves nothing.
    TAxisConventions point;
    point.Format = "0.00";
    point.Limit = 1000;
    point.HeightNegated = true;
    point.Guard = [this] { return !eventsEnabled(); };
    point.Get = [this, i](int axis) {
        // There can be more rows than points after a larger polygon was shown, and a row can
        // outlive the zone's assignment. Both are tested before the point is indexed.
        if (AsignedZone == nullptr || i >= AsignedZone->NPolygonPoints()) {
            return 0.0;
        }
        return static_cast<double>(AxisOf(AsignedZone->PolygonPoints()[static_cast<size_t>(i)], axis));
    };
    point.Set = [this, i](int axis, double v) {
        if (AsignedZone == nullptr || i >= AsignedZone->NPolygonPoints()) {
            return;
        }
        const TPoint3D p = AsignedZone->PolygonPoints()[static_cast<size_t>(i)];
        // The command counts points from 1 while PolygonPoints counts from 0. Typing 5 for X in
        // the first row sends point 1 with X 5 and the present Y and Z, so the other coordinates
        // are kept.
        commands_.ChangePolygonPoint(*AsignedZone, i + 1, axis == 0 ? v : p.X, axis == 1 ? v : p.Y,
                                     axis == 2 ? v : p.Z);
    };
    const std::vector<QLineEdit*> boxes =
        AxisFields(point,
                   {{0, QStringLiteral("XBox"), {}, QStringLiteral("Position X")},
                    {1, QStringLiteral("YBox"), {}, QStringLiteral("Position Z")},
                    {2, QStringLiteral("ZBox"), {}, QStringLiteral("Position Y")}},
                   r.Row);
    r.XBox = boxes[0];
    r.YBox = boxes[1];
    r.ZBox = boxes[2];
    // The third box shows its coordinate but takes no input, so a point can be moved only along
    // axes 0 and 1 from here.
    r.ZBox->setEnabled(false);
    for (QLineEdit* box : {r.XBox, r.YBox, r.ZBox}) {
        line->addWidget(box);
        // The constructor's walk over the fields ran before this row existed, so its boxes get the
        // filter here; without it focusing them would neither mark the point nor repaint the view.
        box->installEventFilter(this);
    }
    PointList->AddRow(r.Row, {r.NCabLabel, r.XBox, r.YBox, r.ZBox});
    vertexRows_.push_back(r);
}

// Finds the row by comparing addresses with the three coordinate boxes. The result is -1 for any
// other object, which is how eventFilter tells point boxes from the panel's other fields.
int TZoneFr::vertexRowOf(const QObject* Box) const {
    for (size_t i = 0; i < vertexRows_.size(); ++i) {
        const TVertexRow& r = vertexRows_[i];
        if (Box == r.XBox || Box == r.YBox || Box == r.ZBox) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Rows are created up to the number of points and then reused. Going from a polygon of 6 points to
// one of 4 hides the last two rows; any other surface type counts as 0 points and hides them all.
void TZoneFr::UpdatePolygonPoints() {
    if (AsignedZone == nullptr) {
        return;
    }
    const int n = AsignedZone->SurfaceType() == TSurfaceType::qzaPolygon ? AsignedZone->NPolygonPoints() : 0;
    while (static_cast<int>(vertexRows_.size()) < n) {
        addVertexRow();
    }
    const TFillScope fill(*this);
    for (int i = 0; i < static_cast<int>(vertexRows_.size()); ++i) {
        const TVertexRow& r = vertexRows_[static_cast<size_t>(i)];
        r.Row->setVisible(i < n);
        if (i < n) {
            r.NCabLabel->setText(QString::number(i + 1));
            for (QLineEdit* box : {r.XBox, r.YBox, r.ZBox}) {
                ShowField(box);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Corners

void TZoneFr::buildCorners() {
    // The corners lie in a wrapping layout inside the panel's own wrapping row. That outer row
    // puts this group beside other parts only where all four corners fit on one line.
    LayoutCorners = new QWidget(Panel1);
    LayoutCorners->setObjectName(QStringLiteral("LayoutCorners"));
    // The four corners side by side, as many to a line as the panel's width holds.
    auto* corners = new TWrapLayout(LayoutCorners);
    corners->setContentsMargins(0, 0, 0, 0);
    // Same order as kCorners: index i here names the controls that read and write the corner in
    // row i there.
    static const char* const names[4] = {"TL", "BL", "BR", "TR"};
    for (int i = 0; i < 4; ++i) {
        TCornerControls& c = Corners[i];
        const QString n = QString::fromLatin1(names[i]);
        c.Group = new QGroupBox(LayoutCorners);
        c.Group->setObjectName(QStringLiteral("Corner%1GroupBox").arg(i + 1));
        // Three rows: enable and type, X radius, Y radius.
        auto* form = new QGridLayout(c.Group);
        c.Enabled = CheckBox(
            n + QStringLiteral("CheckBox"), QStringLiteral("Enabled"), [this](bool) { cornerTypeChange(); },
            c.Group);
        form->addWidget(c.Enabled, 0, 0);
        // A radius is at most its side; the partner on the same edge is cut to fit.
        const auto radius = [this, i](bool X) {
            TFieldDescriptor r;
            r.Format = "0.00";
            r.Min = 0.1;
            r.Max = 250;
            // A radius beyond its side is limited to the side where it is typed, and the field says so.
            r.Limits = [this, X, Min = r.Min, Max = r.Max] {
                // The outer maximum keeps the range from turning inside out. A side of 2 allows
                // 0.1 to 2, a side of 400 allows 0.1 to 250, and a side of 0.05 allows just 0.1.
                const double side = X ? AsignedZone->Width() : AsignedZone->Depth();
                return std::pair{Min, std::max(Min, std::min(Max, side))};
            };
            r.MarksRender = false;
            r.Guard = [this] { return !eventsEnabled(); };
            // A side cut below the radius shows the side until the box commits or a corner changes.
            r.Get = [this, i, X] { return heldRadius(*AsignedZone, i, X); };
            r.Set = [this, i, X](double v) {
                TMappingZone& z = *AsignedZone;
                const TCornerAccess& a = kCorners[i];
                // The partner is the corner at the other end of the edge this radius lies along.
                // For corner 1 (bottom left) the X radius shares its edge with corner 2, the Y
                // radius with corner 0.
                const int partner = X ? kXPartner[i] : kYPartner[i];
                const TCornerAccess& p = kCorners[partner];
                const double side = X ? z.Width() : z.Depth();
                // The typed radius is settled against both the side and the partner's stored
                // radius. The partner is written only when it had to be cut, and the outline is
                // reported later by the follow-up.
                const TCornerRadii cut = CutCornerRadius(v, side, (z.*(X ? p.X : p.Y))());
                (z.*(X ? a.SetX : a.SetY))(cut.Radius);
                if (cut.PartnerCut) {
                    (z.*(X ? p.SetX : p.SetY))(cut.Partner);
                }
            };
            r.FollowUps = [this, i, X] {
                const int partner = X ? kXPartner[i] : kYPartner[i];
                // Set may have changed two radii, so both boxes are shown again. Then
                // cornerTypeChange writes the corners and reports them, once per commit.
                ShowField(X ? Corners[i].XRadius : Corners[i].YRadius);
                ShowField(X ? Corners[partner].XRadius : Corners[partner].YRadius);
                cornerTypeChange();
            };
            return r;
        };
        c.XRadius = NumericField(QStringLiteral("X") + n + QStringLiteral("NumberBox"), QString(),
                                 radius(true), c.Group);
        form->addWidget(new QLabel(QStringLiteral("X radius"), c.Group), 1, 0);
        form->addWidget(c.XRadius, 1, 1);
        c.YRadius = NumericField(QStringLiteral("Y") + n + QStringLiteral("NumberBox"), QString(),
                                 radius(false), c.Group);
        form->addWidget(new QLabel(QStringLiteral("Y radius"), c.Group), 2, 0);
        form->addWidget(c.YRadius, 2, 1);
        c.Type = Choice(
            n + QStringLiteral("CornerTypeCB"), QString(), [this](int) { cornerTypeChange(); }, c.Group);
        // The index is cast to TCornerType when written and taken from it when shown, so the items
        // must stay in the enum's order.
        c.Type->addItems({QStringLiteral("Round"), QStringLiteral("Bevel"), QStringLiteral("Inner Round")});
        form->addWidget(c.Type, 0, 1);
        corners->addWidget(c.Group);
    }
}

// Shared by the enable boxes, the type lists and the radius follow-ups. It does not ask which
// control changed but writes all four corners from the panel, so the controls must already show
// the zone when it runs.
void TZoneFr::cornerTypeChange() {
    if (AsignedZone == nullptr || !eventsEnabled() || !MayCommit(nullptr)) {
        return;
    }
    Host().MarkProjectModified();
    TMappingZone& z = *AsignedZone;
    if (z.SurfaceType() != TSurfaceType::qzaRectangle) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Flag and type come from the controls, the radii from the zone. A type list with no
        // choice has index -1, which is raised to 0 so that the cast gets a value from the list.
        const TCornerAccess& a = kCorners[i];
        (z.*a.SetFlag)(Corners[i].Enabled->isChecked());
        (z.*a.SetType)(static_cast<TCornerType>(std::max(Corners[i].Type->currentIndex(), 0)));
        // The radii as their boxes hold them: a side cut below a radius becomes the radius. The value
        // is the zone's own, not the box's rounded text, so no unit or format takes a digit off it.
        (z.*a.SetX)(heldRadius(z, i, true));
        (z.*a.SetY)(heldRadius(z, i, false));
    }
    // Called once after the loop, when all four corners are consistent, rather than after each
    // setter.
    commands_.CornersChanged(z);
}

// ---------------------------------------------------------------------------------------------------
// Texture

void TZoneFr::buildTexture() {
    // All the controls here act on the zone through commands; most of these take the assigned zone
    // as the lead for the whole selection.
    ImageGroupBox = new QGroupBox(QStringLiteral("Texture"), Panel1);
    ImageGroupBox->setObjectName(QStringLiteral("ImageGroupBox"));
    // Three rows, as high as the panel's other groups.
    auto* grid = new QGridLayout(ImageGroupBox);
    const auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, ImageGroupBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    AddPictureButton =
        button("AddPictureButton", QStringLiteral("Load"), QStringLiteral("Load Image as Surface texture"));
    TransparentButton = button("TransparentButton", QStringLiteral("..."),
                               QStringLiteral("Options: Ref points, Transparent Color"));
    SetTextureButton = button("SetTextureButton", QStringLiteral("Lib Texture"),
                              QStringLiteral("Apply a Texture from Library"));
    CleartextureButton =
        button("CleartextureButton", QStringLiteral("Clear"), QStringLiteral("Clear Image / texture"));
    SetColorButton =
        button("SetColorButton", QStringLiteral("Set Color"), QStringLiteral("Set Color as Texture"));
    auto* load = new QHBoxLayout();
    load->addWidget(AddPictureButton, 1);
    load->addWidget(TransparentButton);
    grid->addLayout(load, 0, 0);
    grid->addWidget(SetTextureButton, 0, 1);
    grid->addWidget(CleartextureButton, 1, 0);
    grid->addWidget(SetColorButton, 1, 1);
    // The buttons ask the user first; each acts only when the program is not changing objects.
    const auto act = [this](QPushButton* b, const std::function<void(TMappingZone&)>& f) {
        // The action is captured by copy because the parameter is a reference to a temporary that
        // is gone when act returns. The zone is looked up at the click, not at the time of
        // connecting.
        connect(b, &QPushButton::clicked, this, [this, f] {
            if (AsignedZone != nullptr && MayCommit(nullptr)) {
                f(*AsignedZone);
            }
        });
    };
    act(AddPictureButton, [this](TMappingZone& z) { commands_.LoadPictureClick(z); });
    act(TransparentButton, [this](TMappingZone& z) { commands_.PictureOptionsClick(z); });
    act(SetTextureButton, [this](TMappingZone& z) { commands_.LibTextureClick(z); });
    act(CleartextureButton, [this](TMappingZone& z) { commands_.SetZoneClearTextureOnSelection(z); });
    act(SetColorButton, [this](TMappingZone& z) { commands_.SetColorClick(z); });

    auto* sides = new QHBoxLayout();
    TexTopCB = CheckBox(
        QStringLiteral("TexTopCB"), QStringLiteral("Front"), [this](bool) { textureSideClicked(TexTopCB); },
        ImageGroupBox);
    TexShaftCB = CheckBox(
        QStringLiteral("TexShaftCB"), QStringLiteral("Shaft"),
        [this](bool) { textureSideClicked(TexShaftCB); }, ImageGroupBox);
    TexBotCB = CheckBox(
        QStringLiteral("TexBotCB"), QStringLiteral("Back"), [this](bool) { textureSideClicked(TexBotCB); },
        ImageGroupBox);
    sides->addWidget(TexTopCB);
    sides->addWidget(TexShaftCB);
    sides->addWidget(TexBotCB);
    grid->addLayout(sides, 2, 0);
    auto* rotation = new QHBoxLayout();
    RotTextureCB = Choice(
        QStringLiteral("RotTextureCB"), QString(),
        [this](int index) {
            // The index is -1 when showTexture finds no item for the zone's turn; that must not
            // send a rotation. Otherwise the item's text, such as "-90", is what the command
            // receives, so the captions are data too.
            if (index >= 0) {
                commands_.SetZoneRotateTextureOnSelection(*AsignedZone,
                                                          StdStr(RotTextureCB->itemText(index)));
            }
        },
        ImageGroupBox);
    RotTextureCB->addItems(
        {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("-90"), QStringLiteral("180")});
    rotation->addWidget(new QLabel(QStringLiteral("Rotation"), ImageGroupBox));
    rotation->addWidget(RotTextureCB);
    grid->addLayout(rotation, 0, 2);
    // Opacity in percent, a number field like the lengths beside it (their keys and step): the text read
    // is handed to every selected zone, and an unreadable text is 100, not the stored opacity.
    TFieldDescriptor opacityField;
    opacityField.Unit = TUnitKind::Count;
    opacityField.PositionStep = true;
    opacityField.Format = kTextureOpacityPattern;
    opacityField.Min = 0;
    opacityField.Max = 100;
    opacityField.AlwaysCommit = true;
    opacityField.Fallback = [] { return 100.0; };
    opacityField.Guard = [this] { return !eventsEnabled(); };
    // The zone stores a fraction and the field shows percent: 0.35 reads 35. Set passes the
    // percent on as text without dividing, so the command expects percent.
    opacityField.Get = [this] { return AsignedZone->ImgTextureOpacity() * 100.0; };
    opacityField.Set = [this](double v) {
        commands_.SetOpacityTextureOnSelection(
            *AsignedZone, FormatFloatPattern(kTextureOpacityPattern, v, this->Host().FormatSettings()));
    };
    OpacityImageNumberBox =
        NumericField(QStringLiteral("OpacityImageNumberBox"), QString(), opacityField, ImageGroupBox);
    auto* opacity = new QHBoxLayout();
    opacity->addWidget(new QLabel(QStringLiteral("Opacity"), ImageGroupBox));
    opacity->addWidget(OpacityImageNumberBox);
    grid->addLayout(opacity, 1, 2);
}

void TZoneFr::textureSideClicked(QCheckBox*) {
    // A click has already turned the clicked box to its new state.
    if (AsignedZone == nullptr || !MayCommit(nullptr)) {
        return;
    }
    // All three boxes are sent together, whichever was clicked, so the boxes left alone must show
    // the zone's present sides.
    commands_.SetTextureSideOnSelection(
        *AsignedZone,
        {.Front = TexTopCB->isChecked(), .Back = TexBotCB->isChecked(), .Shaft = TexShaftCB->isChecked()});
}

// Expects an assigned zone; UpdateValues calls it after its own null test and inside its fill
// scope.
void TZoneFr::showTexture() {
    const TMappingZone& z = *AsignedZone;
    TexTopCB->setChecked(z.TextureSides().Front);
    TexShaftCB->setChecked(z.TextureSides().Shaft);
    TexBotCB->setChecked(z.TextureSides().Back);
    // The rotation's own item, or none for a turn the list does not hold.
    RotTextureCB->setCurrentIndex(
        RotTextureCB->findText(QStr(PlainNumberText(z.ImgTextureRot(), Host().FormatSettings()))));
}

// Watches without consuming: every event goes on to the base panel, whose answer is returned.
bool TZoneFr::eventFilter(QObject* Watched, QEvent* Event) {
    // Entering or leaving a field draws the zone again (its guide lines follow the focus); a point
    // row's X or Y box marks its point while it has the focus.
    if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) {
        const int vertex = vertexRowOf(Watched);
        if (vertex >= 0 && AsignedZone != nullptr) {
            // The third box is read-only, so focusing it clears the mark instead of setting one.
            const bool marks =
                Event->type() == QEvent::FocusIn && Watched != vertexRows_[static_cast<size_t>(vertex)].ZBox;
            // The id counts from 0, unlike the point number in ChangePolygonPoint, and -1 means no
            // point. Moving from X to Y in one row first clears the mark on leaving and then sets
            // the same index again on entering.
            AsignedZone->SetEditingPointID(marks ? vertex : -1);
        }
        Host().RepaintView();
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
