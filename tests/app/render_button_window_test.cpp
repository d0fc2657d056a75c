// The Render button as drawn, with continuous rendering off: every edit that clears or invalidates the
// maps on screen turns it from green to red, by whatever command, panel, row or window it is made; the
// edits that change nothing the maps depend on (an ornament, a measurement point, their copies) leave it
// green, and so does "Delete Cabinets", which paints the sum of the maps the other sources have.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/layer_list.h"
#include "panels/mic_panel.h"
#include "panels/ornament_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/bitmap.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

// The Render button's fill, which the style shades: green (#2E7D3E) when the maps are current, red
// (#8C2E2E) when a calculation is needed.
enum class TButtonFill { Green, Red, Other };

void PrintTo(TButtonFill Fill, std::ostream* Out) {
    *Out << (Fill == TButtonFill::Green ? "green" : Fill == TButtonFill::Red ? "red" : "another colour");
}

TButtonFill buttonFillOf(QColor c) {
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 20) {
        return TButtonFill::Green;
    }
    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40) {
        return TButtonFill::Red;
    }
    return TButtonFill::Other;
}

class RenderButtonWindow : public ProgramWindow {
protected:
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <typename T, typename O> T* panelOf(const O& Obj) const {
        return dynamic_cast<T*>(PanelOf<IObjectPanel>(Obj));
    }
    void showPage(const char* Name) {
        main()->MainTabControl()->setCurrentWidget(child<QWidget>(Name));
        QCoreApplication::processEvents();
    }
    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void clickView(const TPoint3D& at) {
        const QPoint p = screenOf(at);
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    // The colour the 3D view shows at a point of the scene.
    QColor viewPixel(const TPoint3D& at) {
        gl()->update();
        QCoreApplication::processEvents();
        const QImage frame = gl()->grabFramebuffer();
        return frame.pixelColor(screenOf(at) * frame.devicePixelRatio());
    }
    // Whether a colour is one of the level palette's (within 3 per channel): a painted map, not a zone
    // without one.
    bool isPaletteColour(QColor c) const {
        const std::vector<TAlphaColor>& palette = project().MappingColors();
        return std::any_of(palette.begin(), palette.end(), [&c](TAlphaColor p) {
            return std::max({std::abs(c.red() - RedOf(p)), std::abs(c.green() - GreenOf(p)),
                             std::abs(c.blue() - BlueOf(p))}) <= 3;
        });
    }
    // The button's fill beside its caption, as the window draws it now.
    QColor renderButtonFill() {
        QCoreApplication::processEvents();
        QToolButton* b = main()->MapBar()->RenderB();
        const QImage picture = b->grab().toImage();
        return picture.pixelColor(picture.width() / 12, picture.height() / 2);
    }
    // A control of the preferences dialog, opened on its first tab when it is not shown.
    template <typename T> T* preference(const char* Name) {
        TOptionsForm* form = main()->OptionsForm();
        if (!form->isVisible()) {
            clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form, testing::WaitMs(5000)));
        }
        T* w = form->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    static void stepUp(QLineEdit* Edit) {
        ASSERT_TRUE(testing::GiveFocus(Edit));
        QTest::keyClick(Edit, Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    // Ctrl+D on the selection: the offsets dialog it opens takes X and a depth, then OK.
    void duplicateWithOffset(const QString& X, const QString& Depth) {
        activateMain();
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = child<TOffsetsWindow>("DuplicationForm");
        ASSERT_NE(dialog, nullptr);
        QTRY_VERIFY(dialog->isVisible());
        dialog->Field(TOffsetField::XCabOffset)->setText(X);
        dialog->Field(TOffsetField::ZCabOffset)->setText(Depth);
        dialog->Field(TOffsetField::YCabOffset)->setText(QStringLiteral("0.000"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isVisible());
    }
    // The main window takes the keys again: the process editor opened above, which holds them while it
    // is the active window, is closed.
    void activateMain() {
        if (auto* form = main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
            form != nullptr && form->isVisible()) {
            form->close();
        }
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    }
    // A left drag with Alt held from a point of the scene, by a few steps.
    void altDrag(const TPoint3D& From, const QPoint& By) {
        const QPoint from = screenOf(From);
        QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
        for (const QPoint& p : {from + QPoint(3, 2), from + By}) {
            QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::AltModifier);
            QCoreApplication::sendEvent(gl(), &move);
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, from + By);
        QCoreApplication::processEvents();
    }
    // Ctrl+C on an object clicked at a point, Ctrl+V, the copy moved a little, then Esc: the paste is
    // cancelled and its copy gone. Count counts the objects of the kind.
    void pasteAndCancel(TObject& Object, const TPoint3D& At, const std::function<int()>& Count) {
        paste(Object, At, Count, QPoint(30, 20), false);
    }
    // The same paste ended by a click where the copy was moved to, By pixels away: the copy stays.
    void pasteAndDrop(TObject& Object, const TPoint3D& At, const QPoint& By,
                      const std::function<int()>& Count) {
        paste(Object, At, Count, By, true);
    }
    void paste(TObject& Object, const TPoint3D& At, const std::function<int()>& Count, const QPoint& By,
               bool Drop) {
        clickView(At);
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{&Object});
        const int before = Count();
        activateMain();
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(editor().State.IsPasting);
        ASSERT_EQ(Count(), before + 1);
        const QPoint to = screenOf(At) + By;
        QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        if (Drop) {
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
        } else {
            QTest::keyClick(gl(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        ASSERT_EQ(Count(), Drop ? before + 1 : before);
    }
    // A point of a zone's face clear of the objects the tests place.
    static TPoint3D spotOn(TMappingZone& Zone) {
        return TZoneKind::ZoneSolid(Zone)->LocalToAbsolute3D({0, 0, 0}) + TPoint3D(-2, 0, 5);
    }
    // A loose SP12 over the zone, and an ornament beside it.
    TCabinet* addCabinet() {
        return editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "SP12", .Position = {1, 0, 2}, .Layer = editor().Layers.SelectedLayer});
    }
    TOrnament* addOrnament() {
        return editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                                    .ModelName = "Truss Block",
                                                                    .Position = {-4, 0, -3},
                                                                    .Layer = editor().Layers.SelectedLayer,
                                                                    .Width = 1,
                                                                    .Depth = 1,
                                                                    .Height = 2});
    }
    static std::vector<QString> modelPath(const char* Group, const char* Model) {
        return {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"), QString::fromLatin1(Group),
                QString::fromLatin1(Model)};
    }
};

TEST_F(RenderButtonWindow, EveryEditThatClearsOrInvalidatesTheMapsTurnsTheButtonRedAndNoOtherDoes) {
    installSample("Cabinets/SP12.cabinet");
    installSample("Cabinets/CL8.cabinet");
    installSamples({"Ornaments"});
    ASSERT_TRUE(startOnDemandWithAZone());
    TMappingZone& zone = *project().MappingZones()[0];
    // A point of the zone's face clear of the objects the cases place.
    const TPoint3D zoneSpot = spotOn(zone);
    TCabinet* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    showPage("LineArrayTabItem");
    QTest::mouseClick(child<QToolButton>("NewClusterB"), Qt::LeftButton);
    clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")),
                  modelPath("Single Cabinet", "SP12"));
    QTRY_COMPARE(project().NClusters(), 1);
    TOrnament* ornament = addOrnament();
    ASSERT_NE(ornament, nullptr);
    QTest::mouseClick(child<QToolButton>("AddMicButton"), Qt::LeftButton);
    clickView({2, 0, -2});
    QTest::keyClick(gl(), Qt::Key_Escape);
    ASSERT_EQ(project().NMics(), 1);
    TMicPoint& point = *project().Mics()[0];

    const auto process = [this]() -> TGenericDSPProcess& { return *project().DSPProcessList().back(); };
    const auto processEditor = [this, &process]() -> TDSPProcessForm* {
        showPage("DSPTabItem");
        QTest::mouseClick(process().GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
        auto* form = child<TDSPProcessForm>("DSPProcessForm");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form, testing::WaitMs(5000)));
        return form;
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        bool marks;
        // The edit marks the button, but no map changed (a process no cabinet uses): a view change
        // shows the maps as calculated again.
        bool mapsKept = false;
    };
    const std::vector<Case> cases = {
        {"Project > Add New DSP Process and Assign to Selection",
         [&] {
             clickView(cabinet->Position());
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
             clickMainMenu(QStringLiteral("&Project"),
                           {QStringLiteral("Add New DSP Process and Assign to Selection")});
             ASSERT_EQ(cabinet->ExternalDSPProcess(), &process());
         },
         true},
        {"the process editor's gain typed",
         [&] {
             TDSPProcessForm* form = processEditor();
             typeInto(form->Fields->GainNB, QStringLiteral("-6"));
             ASSERT_EQ(process().Gain()->dB(), -6.0);
         },
         true},
        {"the process editor's gain and delay typed as they stand",
         [&] {
             TDSPProcessForm* form = processEditor();
             for (QLineEdit* e : {form->Fields->GainNB, form->Fields->DelayNB}) {
                 typeInto(e, e->text());
             }
             ASSERT_EQ(process().Gain()->dB(), -6.0);
         },
         false},
        {"Up in a band's frequency in the process editor",
         [&] {
             TDSPProcessForm* form = processEditor();
             ASSERT_FALSE(form->BandRows().empty());
             stepUp(form->BandRows()[0]->FreqNB);
         },
         true},
        {"a letter typed into a band's frequency in the process editor, which stands in no number",
         [&] {
             TDSPProcessForm* form = processEditor();
             QLineEdit* freq = form->BandRows().at(0)->FreqNB;
             const QString shown = freq->text();
             ASSERT_TRUE(testing::GiveFocus(freq));
             QTest::keyClick(freq, Qt::Key_End);
             QTest::keyClick(freq, 'x');
             QCoreApplication::processEvents();
             ASSERT_EQ(freq->text(), shown);
         },
         false},
        {"the cabinet row's process choice set back to the bypass",
         [&] {
             showPage("CabinetsTabItem");
             QComboBox* choice = panelOf<TCabinetsFr>(*cabinet)->ExtProcessComboBox;
             ASSERT_TRUE(testing::GiveFocus(choice));
             QTest::keyClick(choice, Qt::Key_Home);
             ASSERT_EQ(cabinet->ExternalDSPProcess(), project().BypassProcess());
         },
         true},
        {"Up in the cabinet row's X",
         [&] {
             showPage("CabinetsTabItem");
             stepUp(panelOf<TCabinetsFr>(*cabinet)->XCabBox);
         },
         true},
        {"the cabinet row's model chosen from its menu",
         [&] {
             showPage("CabinetsTabItem");
             QTest::mousePress(panelOf<TCabinetsFr>(*cabinet)->ModelCabEdit, Qt::LeftButton);
             clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")),
                           modelPath("Column", "CL8"));
             ASSERT_EQ(cabinet->Model()->ModelName(), "CL8");
         },
         true},
        {"Up in the cluster panel's X",
         [&] {
             showPage("LineArrayTabItem");
             auto* panel = panelOf<TClusterFr>(*project().Clusters()[0]);
             stepUp(panel->findChild<QLineEdit*>(QStringLiteral("ArraySelX")));
         },
         true},
        {"Up in the zone panel's X",
         [&] {
             showPage("VenueAndZonesTabItem");
             stepUp(panelOf<TZoneFr>(zone)->PosXBegin);
         },
         true},
        {"the zone's listening height retyped as it stands",
         [&] {
             clickView(zoneSpot); // the height is handed to the zones selected
             showPage("VenueAndZonesTabItem");
             QLineEdit* height = panelOf<TZoneFr>(zone)->AudienceLevelNB;
             const float before = zone.ListenLevel();
             typeInto(height, height->text());
             ASSERT_EQ(zone.ListenLevel(), before);
         },
         false},
        {"the zone's listening height typed",
         [&] {
             clickView(zoneSpot);
             showPage("VenueAndZonesTabItem");
             const float before = zone.ListenLevel();
             typeInto(panelOf<TZoneFr>(zone)->AudienceLevelNB, QStringLiteral("2.4"));
             ASSERT_NE(zone.ListenLevel(), before);
         },
         true},
        {"the ornament panel's position, turn and size",
         [&] {
             showPage("VenueAndZonesTabItem");
             auto* panel = panelOf<TOrnamentFr>(*ornament);
             typeInto(panel->PosX, QStringLiteral("-5"));
             stepUp(panel->PosY);
             typeInto(panel->RotAngleYEdit, QStringLiteral("30"));
             stepUp(panel->RotAngleXEdit);
             ASSERT_FLOAT_EQ(ornament->Position().X, -5);
             ASSERT_FLOAT_EQ(ornament->RotationAngle().Y, 30);
         },
         false},
        {"the measurement point row's position and delay",
         [&] {
             showPage("FreqRespTabItem");
             auto* row = panelOf<TSingleMicFr>(point);
             typeInto(row->MicXBox, QStringLiteral("3"));
             stepUp(row->MicZBox);
             typeInto(row->MicDistanceBox, QStringLiteral("2"));
             ASSERT_NEAR(point.Position().X, 3, 1e-4);
             ASSERT_FLOAT_EQ(point.MicDelay_ms(), 2);
         },
         false},
        {"Ctrl+D on the ornament",
         [&] {
             clickView(ornament->Position() + ornament->Model()->OriginCenter());
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{ornament});
             duplicateWithOffset(QStringLiteral("0.000"), QStringLiteral("-3.000"));
             ASSERT_EQ(project().NOrnaments(), 2);
         },
         false},
        {"the measurement point mirrored by Ctrl+Alt+X",
         [&] {
             clickView(point.Position());
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{&point});
             activateMain();
             QTest::keyClick(gl(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
             ASSERT_EQ(project().NMics(), 2);
         },
         false},
        {"Ctrl+C, Ctrl+V and Esc on the ornament",
         [&] {
             pasteAndCancel(*ornament, ornament->Position() + ornament->Model()->OriginCenter(),
                            [&] { return project().NOrnaments(); });
         },
         false},
        {"Ctrl+C, Ctrl+V and Esc on the measurement point",
         [&] { pasteAndCancel(point, point.Position(), [&] { return project().NMics(); }); }, false},
        {"an Alt-drag of the ornament",
         [&] {
             altDrag(ornament->Position() + ornament->Model()->OriginCenter(), QPoint(-50, 40));
             ASSERT_EQ(project().NOrnaments(), 3);
         },
         false},
        {"the ornament panel's Remove",
         [&] {
             showPage("VenueAndZonesTabItem");
             clickView(ornament->Position() + ornament->Model()->OriginCenter());
             auto* panel = panelOf<TOrnamentFr>(*ornament);
             ASSERT_NE(panel, nullptr);
             QTRY_VERIFY(panel->isVisible());
             EXPECT_EQ(main()->StatusLabel()->text(), QStringLiteral("1 Objects Selected, 1 Ornaments"));
             QTest::mouseClick(panel->RemoveButton, Qt::LeftButton);
             ASSERT_EQ(project().NOrnaments(), 2);
             // Nothing is selected any more, and the status line says so.
             EXPECT_TRUE(main()->StatusLabel()->text().trimmed().isEmpty())
                 << main()->StatusLabel()->text().toStdString();
         },
         false},
        // A paste and an Alt-drag that end with their copy placed: the copy's map is not calculated yet.
        {"Ctrl+C, Ctrl+V and a click on the loose cabinet",
         [&] {
             pasteAndDrop(*cabinet, cabinet->Position(), QPoint(-40, 70),
                          [&] { return project().NCabinets(); });
         },
         true},
        {"an Alt-drag of the loose cabinet",
         [&] {
             clickView(cabinet->Position());
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
             altDrag(cabinet->Position(), QPoint(40, 70));
             ASSERT_EQ(project().NCabinets(), 3);
         },
         true},
        // A copy taken back changes nothing: the maps it cleared are summed again from the cabinets'.
        {"Ctrl+C, Ctrl+V and Esc on the loose cabinet",
         [&] { pasteAndCancel(*cabinet, cabinet->Position(), [&] { return project().NCabinets(); }); },
         false},
        {"Ctrl+D on the loose cabinet",
         [&] {
             clickView(cabinet->Position());
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
             duplicateWithOffset(QStringLiteral("-3.000"), QStringLiteral("0.000"));
             ASSERT_EQ(project().NCabinets(), 4);
         },
         true},
        {"Delete Cabinets on the loose cabinet's ticked row",
         [&] {
             // Ahead of the cabinet, where it is louder than the cluster beside it, the map in the 3D
             // view shows the cluster's level alone once the maps are summed again, without a render.
             for (QToolButton* b : main()->findChildren<QToolButton*>()) {
                 if (b->isVisible() && b->defaultAction() != nullptr &&
                     b->defaultAction()->objectName() == QStringLiteral("ThreeDviewAction")) {
                     QTest::mouseClick(b, Qt::LeftButton);
                 }
             }
             ASSERT_EQ(project().ViewType(), TViewType::qzaThreeDView);
             const TPoint3D ahead = cabinet->Position() + TPoint3D(3, -zone.ListenLevel(), 1);
             const QColor before = viewPixel(ahead);
             ASSERT_TRUE(isPaletteColour(before)) << before.name().toStdString();
             // Every loose cabinet selected: the list shows their rows ticked.
             clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Sound Sources"),
                                                     QStringLiteral("Select Single Cabinets")});
             for (const auto& c : project().Cabinets()) {
                 auto* row = panelOf<TCabinetsFr>(*c);
                 ASSERT_TRUE(row->isVisible());
                 ASSERT_TRUE(row->SelCheckBox->isChecked());
             }
             boxes.answers.push_back(TModalResult::mrYes);
             QTest::mouseClick(child<QToolButton>("RemoveCabsB"), Qt::LeftButton);
             ASSERT_EQ(project().NCabinets(), 0);
             ASSERT_EQ(project().NClusters(), 1);
             EXPECT_TRUE(testing::ProcessEventsUntil(
                 [&] {
                     const QColor now = viewPixel(ahead);
                     return now != before && isPaletteColour(now);
                 },
                 10000))
                 << before.name().toStdString() << " " << viewPixel(ahead).name().toStdString();
         },
         false},
        // The removed cabinet took the process's last user with it.
        {"a band's type chosen in the editor of a process no cabinet uses",
         [&] {
             TDSPProcessForm* form = processEditor();
             ASSERT_FALSE(form->BandRows().empty());
             QComboBox* type = form->BandRows()[0]->FiltertypeCombo;
             ASSERT_TRUE(testing::GiveFocus(type));
             QTest::keyClick(type, Qt::Key_End);
             ASSERT_EQ(process().PEQS()->Peqs[0]->FilterType, TPeqType::FBYPASS360);
         },
         true, true},
        {"Ctrl+C, Ctrl+V and a click on the zone",
         [&] { pasteAndDrop(zone, zoneSpot, QPoint(60, -50), [&] { return project().NMappingZones(); }); },
         true},
        {"an Alt-drag of the zone",
         [&] {
             // The zone pasted just before lies on the first one, as a drag of it there puts it: the
             // click selects whichever of the two it meets on top.
             clickView(zoneSpot);
             const std::vector<TObject*> pressed = editor().Selection.Selected().Raw();
             ASSERT_EQ(pressed.size(), 1u);
             ASSERT_NE(dynamic_cast<TMappingZone*>(pressed[0]), nullptr);
             altDrag(zoneSpot, QPoint(-60, -50));
             ASSERT_EQ(project().NMappingZones(), 3);
         },
         true},
        // The air the maps are computed in, by every control that changes it.
        {"the preferences' temperature typed",
         [&] {
             typeInto(preference<QLineEdit>("TempBox"), QStringLiteral("20"));
             ASSERT_EQ(main()->PhysicalSpace()->TempCelsius(), 20.0);
         },
         true},
        {"the preferences' humidity typed",
         [&] {
             typeInto(preference<QLineEdit>("HumidityBox"), QStringLiteral("100"));
             ASSERT_EQ(main()->PhysicalSpace()->RelHumid(), 100);
         },
         true},
        {"the preferences' temperature and humidity typed as they stand, and past the humidity's top",
         [&] {
             typeInto(preference<QLineEdit>("TempBox"), QStringLiteral("20"));
             typeInto(preference<QLineEdit>("HumidityBox"), QStringLiteral("150"));
             ASSERT_EQ(preference<QLineEdit>("HumidityBox")->text(), QStringLiteral("100"));
         },
         false},
        {"the preferences' air absorption box",
         [&] {
             auto* box = preference<QCheckBox>("AirCompBox");
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             ASSERT_FALSE(main()->PhysicalSpace()->AirLoss());
         },
         true},
        {"Options > Show Air Absorption",
         [&] {
             ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Show Air Absorption")});
             ASSERT_TRUE(main()->PhysicalSpace()->AirLoss());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(renderAndWait());
        ASSERT_EQ(buttonFillOf(renderButtonFill()), TButtonFill::Green)
            << renderButtonFill().name().toStdString();
        c.edit();
        const TButtonFill expected = c.marks ? TButtonFill::Red : TButtonFill::Green;
        EXPECT_EQ(buttonFillOf(renderButtonFill()), expected) << renderButtonFill().name().toStdString();
        // A view change shows the state of the maps again: it never turns a cleared map green. The keys
        // reach the main window once it is active again, as a click on it makes it; F2 then F3 comes
        // back to the top view as it was (F3 alone would turn it to the floor's underside).
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(main(), Qt::Key_F2);
        ASSERT_EQ(editor().Scene.Viewport3D1->Camera(), editor().Scene.CameraSide);
        QTest::keyClick(main(), Qt::Key_F3);
        ASSERT_EQ(editor().Scene.Viewport3D1->Camera(), editor().Scene.CameraTop);
        const TButtonFill shown = c.marks && !c.mapsKept ? TButtonFill::Red : TButtonFill::Green;
        EXPECT_EQ(buttonFillOf(renderButtonFill()), shown) << renderButtonFill().name().toStdString();
    }
}

// The button shows the maps current (green) only while the view shows every zone with its map, whatever
// command took a map from it: Delete on scenery or on one zone of two leaves the other zones' maps on
// screen (their levels do not depend on it) and the button green, where the maps went and the button
// stayed green; a layer shown, or a zone moved out of a hidden layer, brings a zone into view that the
// last render did not cover, which turns the button, where it stayed green; locks, continuous rendering
// switched on and off, an open and the removal of a source agree with what the maps show. A view change
// shows the same.
TEST_F(RenderButtonWindow, ItIsGreenOnlyWhileEveryZoneInViewShowsItsMap) {
    installSample("Cabinets/SP12.cabinet");
    installSamples({"Ornaments"});
    ASSERT_TRUE(startOnDemandWithAZone());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 2);
    // The second zone beside the first, both in sight.
    showPage("VenueAndZonesTabItem");
    typeInto(panelOf<TZoneFr>(*project().MappingZones()[1])->PosXBegin, QStringLiteral("-55"));
    editor().Views.ZoomSpinBox.SetValue(-90);
    ASSERT_NE(addCabinet(), nullptr);
    TOrnament* ornament = addOrnament();
    ASSERT_NE(ornament, nullptr);
    const auto secondZone = [this] { return project().MappingZones().back().get(); };
    // The zones the view shows without a level map on them.
    const auto unmapped = [this] {
        std::vector<int> zones;
        for (const auto& z : project().MappingZones()) {
            if (z->GraphicalObject != nullptr && z->GraphicalObject->Visible() &&
                !isPaletteColour(viewPixel(spotOn(*z)))) {
                zones.push_back(z->ZoneIndexID() + 1);
            }
        }
        return ::testing::PrintToString(zones);
    };
    const auto deleteAt = [this](const TPoint3D& At) {
        clickView(At);
        ASSERT_EQ(editor().Selection.Selected().Count(), 1);
        boxes.answers.push_back(TModalResult::mrYes);
        activateMain();
        QTest::keyClick(gl(), Qt::Key_Delete);
        QCoreApplication::processEvents();
    };
    TLayerList* layers = main()->LayerListWidget();
    RecordingFileDialog dialogs;
    const TScopedFileDialogService dialogService(&dialogs);
    const std::string file = (root / "Two zones").string();

    struct Case {
        const char* name;
        std::function<void()> prepare; // before the render
        std::function<void()> edit;
        TButtonFill shown;
    };
    const std::vector<Case> cases = {
        {"Delete on the ornament", [] {},
         [&] {
             deleteAt(ornament->Position() + ornament->Model()->OriginCenter());
             ASSERT_EQ(project().NOrnaments(), 0);
         },
         TButtonFill::Green},
        {"the layer of the second zone shown, hidden at the render",
         [&] {
             // Ctrl+K: the zone goes into a layer of its own, which becomes the active one and is hidden.
             clickView(spotOn(*secondZone()));
             activateMain();
             QTest::keyClick(gl(), Qt::Key_K, Qt::ControlModifier);
             ASSERT_EQ(secondZone()->MyLayer(), editor().Layers.SelectedLayer);
             QTest::mouseClick(layers->TopFrame()->ViewCheckBox, Qt::LeftButton);
             ASSERT_FALSE(secondZone()->MyLayer()->Visible());
         },
         [&] {
             QTest::mouseClick(layers->TopFrame()->ViewCheckBox, Qt::LeftButton);
             ASSERT_TRUE(secondZone()->GraphicalObject->Visible());
         },
         TButtonFill::Red},
        {"the second zone moved out of its hidden layer",
         [&] { QTest::mouseClick(layers->TopFrame()->ViewCheckBox, Qt::LeftButton); },
         [&] {
             clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Hidden Objects")});
             ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{secondZone()});
             clickMainMenu(QStringLiteral("&Layers"), {QStringLiteral("Change Selection to Layer"),
                                                       QStringLiteral("0: Layer 0 (Global)")});
             ASSERT_TRUE(secondZone()->GraphicalObject->Visible());
         },
         TButtonFill::Red},
        {"the active layer locked and unlocked", [] {},
         [&] {
             QTest::mouseClick(layers->TopFrame()->LockButton, Qt::LeftButton);
             QTest::mouseClick(layers->TopFrame()->LockButton, Qt::LeftButton);
         },
         TButtonFill::Green},
        {"Delete on the second zone", [] {},
         [&] {
             deleteAt(spotOn(*secondZone()));
             ASSERT_EQ(project().NMappingZones(), 1);
             // The distribution shows the levels of the zone left.
             showPage("DistributionTabItem");
             TDistributionPanel* panel = main()->DistributionPanel();
             EXPECT_TRUE(testing::ProcessEventsUntil(
                 [panel] { return !panel->NoDataLabel()->isVisibleTo(panel); }, 10000));
         },
         TButtonFill::Green},
        {"Continuous Render switched on, and off once it has rendered", [] {},
         [&] {
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Continuous Render")});
             ASSERT_TRUE(project().ContinuousRender());
             QToolButton* button = main()->MapBar()->RenderB();
             ASSERT_TRUE(testing::ProcessEventsUntil(
                 [&] {
                     return button->property("imageIndex").toInt() == 41 &&
                            !main()->MapBar()->RenderingIndicator()->isVisible();
                 },
                 30000));
             renderOnDemand();
         },
         TButtonFill::Green},
        {"the project saved and opened again", [] {},
         [&] {
             dialogs.answers = {file};
             clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save as")});
             dialogs.answers = {file + ".V3DPrj"};
             clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Open Project")});
             ASSERT_EQ(project().NMappingZones(), 1);
         },
         TButtonFill::Red},
        {"Delete on the cabinet", [] {},
         [&] {
             deleteAt(project().Cabinets()[0]->Position());
             ASSERT_EQ(project().NCabinets(), 0);
         },
         TButtonFill::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ASSERT_TRUE(renderAndWait());
        ASSERT_EQ(buttonFillOf(renderButtonFill()), TButtonFill::Green);
        ASSERT_EQ(unmapped(), "{}");
        c.edit();
        // The button agrees with what the view shows once the maps summed again have arrived.
        const auto agrees = [&] {
            const TButtonFill fill = buttonFillOf(renderButtonFill());
            return fill == TButtonFill::Red || (fill == TButtonFill::Green && unmapped() == "{}");
        };
        EXPECT_TRUE(testing::ProcessEventsUntil(agrees, 10000)) << "zones without their map: " << unmapped();
        EXPECT_EQ(buttonFillOf(renderButtonFill()), c.shown) << renderButtonFill().name().toStdString();
        // A view change shows the same.
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(main(), Qt::Key_F2);
        QTest::keyClick(main(), Qt::Key_F3);
        ASSERT_EQ(editor().Scene.Viewport3D1->Camera(), editor().Scene.CameraTop);
        EXPECT_TRUE(agrees()) << "zones without their map: " << unmapped();
        EXPECT_EQ(buttonFillOf(renderButtonFill()), c.shown) << renderButtonFill().name().toStdString();
    }
}

// Render asked while a paste places its copies (of an ornament, a cabinet, a zone), by the button or by
// the R key over the view, renders nothing and says at once why in the status line: no "Rendering..."
// shows and the button keeps its look. Esc then takes the copies back; a click drops them, and Render
// then paints the maps with them. What the status line says reads whole in the first start's window;
// either way the copies end, it no longer says that they wait.
TEST_F(RenderButtonWindow, RenderDuringAPasteSaysWhyAtOnceAndRendersOnceTheCopiesAreDropped) {
    installSample("Cabinets/SP12.cabinet");
    installSamples({"Ornaments"});
    ASSERT_TRUE(startOnDemandWithAZone());
    ASSERT_EQ(main()->size(), QSize(1000, 700)) << "the first start's size";
    TMappingZone& zone = *project().MappingZones()[0];
    const TPoint3D zoneSpot = spotOn(zone);
    TCabinet* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    TOrnament* ornament = addOrnament();
    ASSERT_NE(ornament, nullptr);
    TMapBarPanel& bar = *main()->MapBar();
    const std::string says = "Not rendered: click drops the pasted objects, Esc takes them back.";
    struct Case {
        const char* name;
        TObject& object;
        TPoint3D at;
        bool byKey; // the R key over the view, else a click on the button
        bool drop;  // a click drops the copy, else Esc takes it back
    };
    const Case cases[] = {
        {"an ornament, the button, Esc", *ornament, ornament->Position() + ornament->Model()->OriginCenter(),
         false, false},
        {"a cabinet, the R key, a click", *cabinet, cabinet->Position(), true, true},
        {"a zone, the button, a click", zone, zoneSpot, false, true},
    };
    QPoint dropped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(renderAndWait());
        const int objects = project().NMappingZones() + project().NCabinets() + project().NOrnaments();
        clickView(c.at);
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{&c.object});
        activateMain();
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        const QPoint to = screenOf(c.at) + QPoint(60, -50);
        QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        // A cabinet's copy marks the maps as it is made, an ornament's does not.
        const TButtonFill fill = buttonFillOf(renderButtonFill());
        ASSERT_NE(fill, TButtonFill::Other) << renderButtonFill().name().toStdString();

        if (c.byKey) {
            QTest::keyClick(gl(), Qt::Key_R);
        } else {
            QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(), says);
        // The status line of the first start's window shows it whole, the way out with Esc included.
        const QLabel* line = main()->StatusLabel();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
            << "at a window " << main()->width() << " wide";
        EXPECT_FALSE(bar.RenderingIndicator()->isVisible()) << "the render waits for the copies";
        EXPECT_EQ(buttonFillOf(renderButtonFill()), fill) << renderButtonFill().name().toStdString();

        if (c.drop) {
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
            dropped = to;
        } else {
            QTest::keyClick(gl(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        // Dropped or taken back, the copies no longer hold the render: the status line stops saying so.
        EXPECT_NE(main()->StatusLabel()->text().toStdString(), says);
        ASSERT_EQ(project().NMappingZones() + project().NCabinets() + project().NOrnaments(),
                  objects + (c.drop ? 1 : 0));
        EXPECT_FALSE(bar.RenderingIndicator()->isVisible());
        // Copies that take part in the maps need them; the copy taken back changes nothing.
        EXPECT_EQ(buttonFillOf(renderButtonFill()), c.drop ? TButtonFill::Red : TButtonFill::Green);
    }
    ASSERT_TRUE(renderAndWait());
    ASSERT_EQ(project().NMappingZones(), 2);
    // Where the zone's copy was dropped the view shows a level map.
    gl()->update();
    QCoreApplication::processEvents();
    const QImage frame = gl()->grabFramebuffer();
    const QColor shown = frame.pixelColor(dropped * frame.devicePixelRatio());
    EXPECT_TRUE(isPaletteColour(shown)) << shown.name().toStdString();
}

// A zoom, by the wheel over the view or the I key, with a cabinet selected, is no drag of it: the
// render after it computes the cabinets' passes on every core (the project is not left marked as an
// interactive edit, which keeps a third of the cores for the window). A Shift drag of the cabinet keeps
// them only until its release.
TEST_F(RenderButtonWindow, AZoomLeavesTheRenderAfterItEveryCoreAndADragOnlyUntilItsRelease) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(startOnDemandWithAZone());
    TCabinet* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    clickView(cabinet->Position());
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
    activateMain();
    const double zoom = editor().Views.ZoomOut();
    const QPointF over(screenOf(cabinet->Position()));
    QWheelEvent wheel(over, gl()->mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gl(), &wheel);
    ASSERT_NE(editor().Views.ZoomOut(), zoom) << "the wheel did not zoom: nothing to test";
    EXPECT_FALSE(project().InteractiveEdit()) << "after the wheel";
    const double wheeled = editor().Views.ZoomOut();
    QTest::keyClick(gl(), Qt::Key_I);
    ASSERT_NE(editor().Views.ZoomOut(), wheeled) << "I did not zoom: nothing to test";
    EXPECT_FALSE(project().InteractiveEdit()) << "after the I key";
    ASSERT_TRUE(renderAndWait());

    const QPoint from = screenOf(cabinet->Position());
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    for (const QPoint& p : {from + QPoint(4, 2), from + QPoint(30, 20)}) {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::ShiftModifier);
        QCoreApplication::sendEvent(gl(), &move);
    }
    EXPECT_TRUE(project().InteractiveEdit()) << "during the drag";
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, from + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(project().InteractiveEdit()) << "after the drag's release";
    ASSERT_TRUE(renderAndWait());
}

// A press whose pointer moves less than the platform's drag distance is a click, with Shift or Alt held
// too: no copy is made and nothing moves, the maps stay on screen as they were (the button green, the
// zone painted), and the view stays as it was: an Alt-click leaves a tracking camera where the user
// scrolled it (a Shift-click, as any click on a cabinet, centres it on the cabinet). A gesture of the
// drag distance is a drag: the Alt-drag's copy is made under the pointer, and the button turns red.
TEST_F(RenderButtonWindow, AGestureShorterThanTheDragDistanceIsAClickThatLeavesTheMapsAndTheView) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(startOnDemandWithAZone());
    ASSERT_TRUE(editor().Views.CameraOnSelectionB.Checked());
    // A cabinet over the zone, and a point of the zone's face clear of it.
    const TPoint3D zoneCentre =
        TZoneKind::ZoneSolid(*project().MappingZones()[0])->LocalToAbsolute3D({0, 0, 0});
    TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12",
         .Position = {zoneCentre.X + 2, 0, zoneCentre.Z - 2},
         .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    const TPoint3D at = cabinet->Position();
    const TPoint3D zoneSpot = zoneCentre + TPoint3D(-2, 0, 1);
    clickView(at);
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
    ASSERT_TRUE(renderAndWait());
    ASSERT_EQ(buttonFillOf(renderButtonFill()), TButtonFill::Green)
        << renderButtonFill().name().toStdString();
    const QColor painted = viewPixel(zoneSpot);
    ASSERT_TRUE(isPaletteColour(painted)) << painted.name().toStdString();

    const int distance = QGuiApplication::styleHints()->startDragDistance();
    ASSERT_GE(distance, 3);
    const TPoint3D drawnAt = cabinet->GraphicalObject->AbsolutePosition();
    const auto eye = [this] { return editor().Scene.Viewport3D1->Camera()->AbsolutePosition(); };
    const QPoint from = screenOf(at);
    // A press on the cabinet and two moves by By, the button held.
    const auto gesture = [&](Qt::KeyboardModifiers Keys, const QPoint& By) {
        QTest::mousePress(gl(), Qt::LeftButton, Keys, from);
        for (const QPoint& p : {from + By / 2, from + By}) {
            QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Keys);
            QCoreApplication::sendEvent(gl(), &move);
            QCoreApplication::processEvents();
        }
    };
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Keys;
        QPoint By;
    } clicks[] = {
        {"a Shift-click that moves 2 pixels", Qt::ShiftModifier, QPoint(0, 2)},
        {"a Shift-click that moves just short of the drag distance", Qt::ShiftModifier,
         QPoint(1, distance - 2)},
        {"an Alt-click that moves 2 pixels", Qt::AltModifier, QPoint(2, 0)},
        {"an Alt-click that moves just short of the drag distance", Qt::AltModifier, QPoint(distance - 2, 1)},
    };
    for (const auto& [name, keys, by] : clicks) {
        SCOPED_TRACE(name);
        if (keys == Qt::AltModifier) {
            // The view scrolled a step aside by the arrow of the camera's scroll bar.
            QScrollBar* scroll = main()->ViewportPanel()->CamXScrollBar();
            const TPoint3D centred = eye();
            QTest::mouseClick(scroll, Qt::LeftButton, Qt::NoModifier,
                              QPoint(scroll->width() - scroll->height() / 2, scroll->height() / 2));
            ASSERT_NE(eye(), centred);
        }
        const TPoint3D seenFrom = eye();
        gesture(keys, by);
        QTest::mouseRelease(gl(), Qt::LeftButton, keys, from + by);
        QCoreApplication::processEvents();
        EXPECT_EQ(project().NCabinets(), 1);
        EXPECT_EQ(cabinet->Position(), at);
        EXPECT_EQ(cabinet->GraphicalObject->AbsolutePosition(), drawnAt);
        EXPECT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
        EXPECT_EQ(main()->StatusLabel()->text().indexOf(QStringLiteral("taken back")), -1)
            << main()->StatusLabel()->text().toStdString();
        EXPECT_EQ(buttonFillOf(renderButtonFill()), TButtonFill::Green)
            << renderButtonFill().name().toStdString();
        EXPECT_EQ(viewPixel(zoneSpot), painted);
        EXPECT_EQ(eye(), seenFrom) << "the camera moved";
    }

    // The drag distance to the right: the copy is made, its model's origin point under the pointer.
    const QPoint to = from + QPoint(distance, 0);
    gesture(Qt::AltModifier, to - from);
    ASSERT_EQ(project().NCabinets(), 2);
    const TCabModel& model = *cabinet->Model();
    const auto& origin = model.OriginCenters().at(static_cast<size_t>(model.DefaultOriginPoint()));
    const TPoint3D copyOrigin =
        project().Cabinets().back()->GraphicalObject->AbsolutePosition() +
        TPoint3D(static_cast<float>(origin.X), static_cast<float>(origin.Y), static_cast<float>(origin.Z));
    EXPECT_LE((screenOf(copyOrigin) - to).manhattanLength(), 2);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(project().NCabinets(), 2);
    EXPECT_EQ(cabinet->Position(), at);
    EXPECT_EQ(buttonFillOf(renderButtonFill()), TButtonFill::Red) << renderButtonFill().name().toStdString();
}

} // namespace
} // namespace vendrel
