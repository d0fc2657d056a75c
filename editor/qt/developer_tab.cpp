/*
 * Builds a row of group boxes whose sliders, number boxes, check boxes and buttons are bound to
 * values and actions belonging to other editor objects, so the tab keeps no setting of its own.
 * The constructor makes the camera, light and axis label groups, takes the render group from
 * buildRenderKnobs and closes the row with a stretch. AddTools relies on that stretch being the
 * last item when it puts its own group in. The label written by ShowInputHitTest is not bound: it
 * changes only when that method is called.
 */
#include "editor/qt/developer_tab.h"

#include "editor/prediction/color_mapping.h"
#include "editor/prediction/render_control.h"
#include "editor/preferences/developer_tools.h"
#include "editor/qt/ui_bindings.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/views_cameras.h"
#include "platform/qt/decimal_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendrel {

// buildRenderKnobs is called from this body and reads ed_, which works because the initialiser
// list fills it first. The lambdas that capture v by reference reach the TViewsCameras object
// itself, not the local name, so they still hold after the constructor returns.
TDeveloperTab::TDeveloperTab(const TDeveloperTabDeps& Deps, QWidget* Parent) : QWidget(Parent), ed_(Deps) {
    const TDeveloperTabDeps& ed = ed_;
    TViewsCameras& v = ed.Views;
    QWidget* tab = this;
    auto* line = new QHBoxLayout(tab);

    auto* camera = new QGroupBox(QStringLiteral("CAMERA"), tab);
    auto* cameraForm = new QFormLayout(camera);
    // Serves both the camera and the light group. units goes straight to BindRange: 10 for the
    // camera rows, 1 for the rotations. The Qt parent owns the slider.
    const auto slider = [&](QWidget* parent, TUIRange& range, double units) {
        auto* s = new QSlider(Qt::Horizontal, parent);
        BindRange(s, range, units);
        return s;
    };
    cameraForm->addRow(QStringLiteral("X"), slider(camera, v.CamXTrackBar, 10));
    cameraForm->addRow(QStringLiteral("Y"), slider(camera, v.CamYTrackBar, 10));
    cameraForm->addRow(QStringLiteral("Z"), slider(camera, v.CamZTrackBar, 10));
    cameraForm->addRow(QStringLiteral("Angle OF View"), slider(camera, v.TrackBar4, 10));
    auto* memo = new QPlainTextEdit(camera);
    memo->setReadOnly(true);
    BindText(memo, v.Memo1);
    cameraForm->addRow(memo);
    line->addWidget(camera);

    auto* lights = new QGroupBox(QStringLiteral("LIGHTS"), tab);
    auto* lightForm = new QFormLayout(lights);
    lightForm->addRow(QStringLiteral("Rotation X"), slider(lights, v.TrackX, 1));
    lightForm->addRow(QStringLiteral("Rotation Y"), slider(lights, v.TrackY, 1));
    lightForm->addRow(QStringLiteral("Rotation Z"), slider(lights, v.TrackZ, 1));
    auto* type = new QComboBox(lights);
    type->addItems({QStringLiteral("Directional"), QStringLiteral("Point"), QStringLiteral("Spot")});
    // The index is the stored value: 0 is Directional, 1 Point, 2 Spot, so reordering the items
    // would change what a stored number means. activated is sent for a user's pick only, so
    // showing the stored type here does not write it back.
    type->setCurrentIndex(static_cast<int>(v.LightTypeCB.Value()));
    QObject::connect(type, &QComboBox::activated, this, [&v](int index) { v.LightTypeCB.SetValue(index); });
    lightForm->addRow(QStringLiteral("Type"), type);
    auto* color = new QLineEdit(lights);
    // The colour's binding also gets a callback to UpdateLightsNBChange; the sliders and number
    // boxes of this group are bound without one.
    BindText(color, v.LightColorEdit, [&v] { v.UpdateLightsNBChange(); });
    lightForm->addRow(QStringLiteral("Colour"), color);
    const auto number = [&](QWidget* parent, TUIRange& range) {
        auto* n = new TDecimalSpinBox(parent);
        BindRange(n, range, 0);
        return n;
    };
    lightForm->addRow(QStringLiteral("Distance"), number(lights, v.LightDistanceNB));
    lightForm->addRow(QStringLiteral("Spot Cutoff"), number(lights, v.SpotCutoffNB));
    lightForm->addRow(QStringLiteral("Focus"), number(lights, v.LightFocusNB));
    lightForm->addRow(QStringLiteral("Shininess"), number(lights, v.ShininessNB));
    line->addWidget(lights);

    auto* labels = new QGroupBox(QStringLiteral("AXIS LABELS"), tab);
    auto* labelForm = new QFormLayout(labels);
    labelForm->addRow(QStringLiteral("Elevation"), number(labels, ed.Grid.ElevDegreeNB));
    labelForm->addRow(QStringLiteral("Azimuth"), number(labels, ed.Grid.AzimDegreeNB));
    labelForm->addRow(QStringLiteral("Radius (m)"), number(labels, ed.Grid.RadiusNB));
    // Added without a row title, so it spans both columns of the form; it stays empty until
    // ShowInputHitTest writes to it.
    label_ = new QLabel(labels);
    labelForm->addRow(label_);
    line->addWidget(labels);
    line->addWidget(buildRenderKnobs(tab));
    line->addStretch(1);
}

// Returns the group without placing it; the constructor adds it to the row. The local number
// differs from the constructor's in taking the count of decimals, since these ranges need
// different ones: 0 for the frequency and the sum wait, 1 for the pixel, 3 for the refresh.
QWidget* TDeveloperTab::buildRenderKnobs(QWidget* Parent) {
    const TDeveloperTabDeps& ed = ed_;
    TRenderControl& r = ed.Render;
    auto* group = new QGroupBox(QStringLiteral("RENDER"), Parent);
    auto* form = new QFormLayout(group);
    const auto number = [&](TUIRange& range, int decimals) {
        auto* n = new TDecimalSpinBox(group);
        BindRange(n, range, decimals);
        return n;
    };
    const auto check = [&](TUIAction& action) {
        auto* box = new QCheckBox(QString::fromStdString(action.Caption()), group);
        BindAction(box, action);
        return box;
    };
    form->addRow(QStringLiteral("Max Freq for Real Phase (Hz)"), number(r.FrecEdit, 0));
    form->addRow(check(r.UseAxisPhaseCheckBox));
    form->addRow(check(r.ZeroPhaseCheckBox));
    form->addRow(check(r.PistonCBox));
    form->addRow(QStringLiteral("Refresh (msec)"), number(r.RefreshMsBox, 3));
    TDecimalSpinBox* waiting = number(r.AllMapsWaitingMsecNB, 0);
    waiting->setToolTip(
        QStringLiteral("tiempo de espera en miliseg antes de hacer la suma de todos los mapas"));
    form->addRow(QStringLiteral("Sum wait (msec)"), waiting);
    form->addRow(QStringLiteral("Pixel (m)"), number(r.NumberBox2, 1));
    auto* show = new QWidget(group);
    auto* showRow = new QHBoxLayout(show);
    showRow->setContentsMargins(0, 0, 0, 0);
    // No button group is made here, so which of the two is on is for the bound actions to settle,
    // not for the buttons.
    for (TUIAction* option : {&ed.Colors.ShowMagnitudeRB, &ed.Colors.ShowPhaseRB}) {
        auto* radio = new QToolButton(show);
        radio->setText(QString::fromStdString(option->Caption()));
        BindAction(radio, *option);
        showRow->addWidget(radio);
    }
    form->addRow(QStringLiteral("Show"), show);
    return group;
}

// The buttons' lambdas keep a reference to d, so it has to live as long as they can be clicked.
// Each call adds another group, so it is meant to run once per tab.
void TDeveloperTab::AddTools(TDeveloperTools& d, std::function<void()> CalcMemUsed) {
    auto* group = new QGroupBox(QStringLiteral("TOOLS"), this);
    group->setObjectName(QStringLiteral("DeveloperTools"));
    auto* column = new QVBoxLayout(group);
    // The tab is the connection's context object, so the connection ends with it. run is taken by
    // value and moved into the connection, which then owns the callable; clicked's bool is dropped
    // because run takes no argument.
    const auto button = [&](const char* text, const char* name, std::function<void()> run) {
        auto* b = new QPushButton(QString::fromLatin1(text), group);
        b->setObjectName(QString::fromLatin1(name));
        QObject::connect(b, &QPushButton::clicked, this, std::move(run));
        column->addWidget(b);
    };
    button("Remove", "RemoveDevButton", [&d] { d.RemoveButtonClick(); });
    button("Optimizar memoria", "TrimMemoryButton", [&d] { d.TrimMemoryButtonClick(); });
    button("ExecuteAllMapsThread", "ExecuteAllMapsThreadButton",
           [&d] { d.ExecuteAllMapsThreadButtonClick(); });
    button("Get Mapping Flags", "GetMappingFlagsButton", [&d] { d.GetMappingFlagsButtonClick(); });
    button("Calc Mem Used", "CalcMemUsedButton", std::move(CalcMemUsed));
    button("Read", "ReadCameraButton", [&d] { d.ReadButtonClick(); });
    button("Show Ligth Pos", "SetLightPosButton", [] {});
    auto* memo = new QPlainTextEdit(group);
    memo->setObjectName(QStringLiteral("DeveloperMemo"));
    memo->setReadOnly(true);
    BindText(memo, d.Memo);
    column->addWidget(memo);
    auto* language = new QComboBox(group);
    language->setObjectName(QStringLiteral("LanguageCombo"));
    BindChoice(language, d.LanguageCombo);
    column->addWidget(language);
    // The language window has no content of its own: its button stays hidden.
    auto* languageButton = new QPushButton(QStringLiteral("Language"), group);
    languageButton->setObjectName(QStringLiteral("LanguageB"));
    languageButton->hide();
    column->addWidget(languageButton);
    // The cast holds because the constructor gives the tab a QHBoxLayout. Its last item is the
    // stretch, so the group goes in just before it: with four groups and the stretch, count() is 5
    // and the tools land at index 4, right of the render knobs.
    auto* line = static_cast<QHBoxLayout*>(layout());
    line->insertWidget(line->count() - 1, group);
}

// Takes a snapshot of HitTest at the moment of the call, so it has to be called again after the
// flag changes.
void TDeveloperTab::ShowInputHitTest() {
    label_->setText(QStringLiteral("InputTop.HitTest = ") +
                    (ed_.Scene.InputTop->HitTest ? QStringLiteral("True") : QStringLiteral("False")));
}

} // namespace vendrel
