#pragma once
// The panel of a mapping zone: its name, whether its level map is shown, its listening height, its
// begin corner, size, thickness, trapezium sizes and rotation, a rectangle's rounded or bevelled
// corners, and the texture of the selected zones.
//
// The panel shows the zone's values as the zone stores them, without negation: its "Y" row edits the
// zone's Z coordinate (ZBegin) and its "Z" row the height (YBegin); its "Y axis" row edits the zone's
// turn about Z (shown wrapped into (-180, 180]) and its "Z axis" row the turn about Y. "Lenght" is
// the zone's Width, "Width" its Depth, "Thickness" its Height. A trapezium's Z turn and its height are
// two views of one slope: height = sin(Z turn) x length.
//
// Numeric commits run only while the project's events are enabled. What a field's commit implies (a
// polygon following its begin corner, a trapezium's slope and height, the listening height and the
// mapping choice of every selected zone) is a named call of the zone's kind (IZoneCommands). What the
// panel hands to the selection reaches the zone it shows in every case: the selection holding the zone,
// or the zone alone when the selection does not hold it.
//
// Corners: an X radius lies along the length, a Y radius along the width. A radius is at most its side,
// and the partner on the same edge is cut so that both fit; a side cut below a radius shows the side in
// that radius box until the box commits or a corner's box or type changes, which stores the side. A
// unit switch or another corner's change leaves every other radius as the zone keeps it (not as its box
// rounds it). Radius edits ask for no new calculation. The texture controls act on every selected unlocked
// zone (the zone alone when it is not selected).
//
// A drawn polygon has a row per point of its outline (number, X, Y shown negated, Z read only), in a
// point list the panel keeps hidden; the rows follow every change of the points. A row's box that
// takes the focus marks its point in the drawing; a typed value moves that point.

#include "panels/object_panel.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vendrel {

class TMappingZone;
class IZoneCommands;
class TRowList;

class TZoneFr : public TObjectPanel {
    Q_OBJECT
public:
    TZoneFr(IPanelHost& Host, IZoneCommands& Commands, QWidget* Parent);

    TMappingZone* AsignedZone = nullptr; // not owned

    // Shows the zone and lays its surface type out once (the window's creation of the panel).
    void Assign(TMappingZone& Zone);

    // IObjectPanel
    void UpdateValues() override; // UpdateZoneValues
    void UpdateLockUnlock() override;
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;

    void UpdateSurfaceType();

    QToolButton* RemoveButton = nullptr;
    QLabel* TypeLabel = nullptr;
    QLineEdit* ZoneNameEdit = nullptr;
    QComboBox* MappingSidesCB = nullptr;
    QLabel* Label16 = nullptr; // "Mapping"
    QLabel* Label13 = nullptr; // "Audience Listening Height"
    QLineEdit* AudienceLevelNB = nullptr;
    QLabel* Label32 = nullptr; // the length unit
    QGroupBox* PositionGroupBox = nullptr;
    QLineEdit* PosXBegin = nullptr;
    QLineEdit* PosZBegin = nullptr; // "Y"
    QLineEdit* PosYBegin = nullptr; // "Z"
    QGroupBox* DimmenGroupBox = nullptr;
    QLineEdit* LengthEdit = nullptr;
    QLineEdit* DepthEdit = nullptr;
    QLineEdit* HeightEdit = nullptr;
    QGroupBox* DimmenTrapezGroupBox = nullptr;
    QLineEdit* LengthTrapezEdit = nullptr;
    QLineEdit* TrapezWidth1Edit = nullptr;
    QLineEdit* TrapezWidth2Edit = nullptr;
    QLineEdit* TrapezHeightEdit = nullptr;
    QLineEdit* ThicknessNB = nullptr;
    QGroupBox* RotGroupBox = nullptr;
    QLineEdit* RotAngleXEdit = nullptr;
    QLineEdit* RotAngleZEdit = nullptr; // "Y axis"
    QLineEdit* RotAngleYEdit = nullptr; // "Z axis"
    QWidget* Panel1 = nullptr;          // the editing area

    // Corners 1..4: top left, bottom left, bottom right, top right.
    struct TCornerControls {
        QGroupBox* Group = nullptr;
        QCheckBox* Enabled = nullptr;
        QLineEdit* XRadius = nullptr;
        QLineEdit* YRadius = nullptr;
        QComboBox* Type = nullptr; // "Round", "Bevel", "Inner Round"
    };
    TCornerControls Corners[4];
    QWidget* LayoutCorners = nullptr;

    QGroupBox* ImageGroupBox = nullptr;        // "Texture"
    QPushButton* AddPictureButton = nullptr;   // "Load"
    QPushButton* TransparentButton = nullptr;  // reference points and transparent colour
    QPushButton* SetTextureButton = nullptr;   // "Lib Texture"
    QPushButton* CleartextureButton = nullptr; // "Clear"
    QPushButton* SetColorButton = nullptr;     // "Set Color"
    QCheckBox* TexTopCB = nullptr;             // "Front"
    QCheckBox* TexShaftCB = nullptr;           // "Shaft"
    QCheckBox* TexBotCB = nullptr;             // "Back"
    QComboBox* RotTextureCB = nullptr;         // "0", "90", "-90", "180"
    QLineEdit* OpacityImageNumberBox = nullptr;

    // The point rows of a drawn polygon (hidden), their list, and their refill from the zone's points:
    // a row per point, rows beyond the points hidden.
    struct TVertexRow {
        QWidget* Row = nullptr;
        QLabel* NCabLabel = nullptr; // the point's number, from 1
        QLineEdit* XBox = nullptr;
        QLineEdit* YBox = nullptr; // minus the point's Y
        QLineEdit* ZBox = nullptr; // disabled
    };
    TRowList* PointList = nullptr;
    const std::vector<TVertexRow>& VertexRows() const { return vertexRows_; }
    void UpdatePolygonPoints();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool eventsEnabled() const;
    // The panel's parts from the left: the header's surface type, name, mapping and listening height;
    // the begin corner, the sizes (a trapezium's apart), the turns; the texture and the corners.
    void buildHeader(QWidget& Header, QVBoxLayout& Column);
    void buildPosition(QLayout& Row);
    void buildDimensions(QLayout& Row);
    void buildRotation(QLayout& Row);
    void buildCorners();
    void buildTexture();
    // The corners' boxes and types stored in the zone and drawn; each radius stays as the zone keeps it,
    // or becomes the side cut below it.
    void cornerTypeChange();
    // The texture-side boxes with the clicked one taken in its new state.
    void textureSideClicked(QCheckBox* Clicked);
    void showTexture();
    void addVertexRow();
    // The row (and box) a field belongs to, or -1.
    int vertexRowOf(const QObject* Box) const;

    IZoneCommands& commands_;
    std::vector<TVertexRow> vertexRows_;
    // Words about the height the last length typed cut, until they are said.
    std::string heightCut_;
};

} // namespace vendrel
