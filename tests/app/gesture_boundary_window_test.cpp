// Every control of every window while copies are being placed: a paste whose copies follow the pointer,
// an Alt-drag whose copies follow it while the button is held. The copies stand at their sources' places
// in the model until they are dropped, so a click, Enter, space, a right click or the wheel on any control
// of the main window (every page, panel and heading), of a floating window (preferences, the process
// editor, the detached distribution and response windows, the library picker) or of the offsets dialog
// left open beside them (Duplicate with Offset, Move / Rotate) leaves the program holding what it held:
// a control that waits says why in the window that holds it, one that goes on changes only what is shown,
// and one that ends the gesture first takes the copies back.
//
// The walk takes the widgets the windows hold when the test runs: a control added later is clicked too.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/objects/object_kind.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/ui_bindings.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "panels/dsp_process_panel.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/input_rules.h"
#include "tests/editor/every_kind_project.h"
#include "window_fixture.h"

// A namespace of the file's own: the test files of a folder are compiled a few at a time as one unit.
namespace vendrel::gesture_boundary_test {

namespace fs = std::filesystem;
using testing::ProgramWindow;

enum class Placing : uint8_t { Paste, AltDrag };

// The windows a walk goes through.
enum class Surface : uint8_t {
    MainWindow,      // every page, panel, the layer heading and its rows, the tools and the status bar
    FloatingWindows, // preferences, the process editor, the detached pages, the library picker
    Duplication,     // the offsets dialog of Duplicate with Offset, left open
    MoveRotate,      // the offsets dialog of Move / Rotate, left open
};

struct WalkCase {
    Placing How;
    Surface Where;
};

const char* nameOf(Surface Where) {
    switch (Where) {
    case Surface::MainWindow:
        return "TheMainWindow";
    case Surface::FloatingWindows:
        return "TheFloatingWindows";
    case Surface::Duplication:
        return "TheDuplicationDialog";
    case Surface::MoveRotate:
        return "TheMoveRotateDialog";
    }
    return "";
}

std::string caseName(const WalkCase& c) {
    return std::string(nameOf(c.Where)) + (c.How == Placing::Paste ? "DuringAPaste" : "DuringAnAltDrag");
}

// Printed by name, never byte by byte.
[[maybe_unused]] void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << caseName(c);
}

// Modifiers: Shift and Ctrl pressed and let go alone, which pass everywhere and change nothing.
enum class Input : uint8_t { Click, RightClick, Enter, Space, Wheel, Modifiers };

const char* nameOf(Input I) {
    switch (I) {
    case Input::Click:
        return "a click";
    case Input::RightClick:
        return "a right click";
    case Input::Enter:
        return "Enter";
    case Input::Space:
        return "space";
    case Input::Wheel:
        return "the wheel";
    case Input::Modifiers:
        return "Shift and Ctrl alone";
    }
    return "";
}

std::string fmt(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

std::string fmt(const TPoint3D& p) {
    return fmt(p.X) + " " + fmt(p.Y) + " " + fmt(p.Z);
}

// The lines of A missing from B ("- ") and of B missing from A ("+ "), one a line.
std::string differences(const std::vector<std::string>& A, const std::vector<std::string>& B) {
    std::multiset<std::string> a(A.begin(), A.end());
    std::multiset<std::string> b(B.begin(), B.end());
    std::string out;
    for (const std::string& line : A) {
        if (auto it = b.find(line); it != b.end()) {
            b.erase(it);
        } else {
            out += "\n- " + line;
        }
    }
    for (const std::string& line : B) {
        if (auto it = a.find(line); it != a.end()) {
            a.erase(it);
        } else {
            out += "\n+ " + line;
        }
    }
    return out;
}

class GestureBoundary : public ProgramWindow, public ::testing::WithParamInterface<WalkCase> {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }

    // The hall of every kind, opened and rendered, in the top view.
    bool openHall() {
        const fs::path file = root / "Hall.V3DPrj";
        SaveProjectRecord(file, testing::EveryKind());
        if (!main()->Documents()->LoadProjectFile(file.string())) {
            return false;
        }
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-20);
        editor().Render.VeryLowItem.Click();
        renderOnDemand();
        if (project().Cabinets().empty()) {
            return false;
        }
        loose_ = project().Cabinets().front().get();
        return renderAndWait();
    }

    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void moveOver(const QPoint& p, Qt::MouseButtons held = Qt::NoButton,
                  Qt::KeyboardModifiers keys = Qt::NoModifier) const {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, held, keys);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    // The loose cabinet, where an Alt-drag takes the selection.
    TCabinet& looseCabinet() const { return *loose_; }

    // Everything selected and copied (the paste and the Alt-drag then take every kind).
    void selectAllAndCopy() {
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_GT(editor().Selection.Selected().Raw().size(), 5u);
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    }

    // The copies made and drawn under the pointer, away from their sources.
    void begin(Placing how) {
        const QPoint from = screenOf(looseCabinet().Position());
        const QPoint to = from + QPoint(60, 40);
        const size_t objects = held().size();
        if (how == Placing::Paste) {
            moveOver(from);
            QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
            moveOver(to);
            ASSERT_TRUE(editor().State.IsPasting);
        } else {
            QTestPrivate::qtestMouseButtons = Qt::NoButton;
            QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
            moveOver(from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton,
                     Qt::AltModifier);
            moveOver(to, Qt::LeftButton, Qt::AltModifier);
            ASSERT_TRUE(editor().Duplication.AltDragUnderWay());
        }
        ASSERT_GT(held().size(), objects) << "no copies made";
        reason_ = how == Placing::Paste ? ": click drops the pasted objects, Esc takes them back."
                                        : ": release the mouse button to drop the copies first.";
        // Over another window, whose Esc closes it, the note names where a paste ends.
        reasonElsewhere_ =
            how == Placing::Paste
                ? ": a click in the view drops the pasted objects, Esc in the main window takes them back."
                : reason_;
    }
    bool placing() const { return editor().State.IsPasting || editor().Duplication.AltDragUnderWay(); }

    // What the program holds, line by line: every object's kind, place and turns, locks and selection,
    // the cabinets each holds; the layers' flags; the processes and their responses; the maps; the
    // Render button's look; the modified flag and the caption.
    // Without the selection: what a command that ended the gesture first may have selected.
    std::vector<std::string> held(bool WithSelection = true) const {
        std::vector<std::string> lines;
        for (TObjectKind* kind : editor().Kinds.All()) {
            kind->ForEachObject([&](TQzControl3D& o) {
                lines.push_back(std::string(typeid(o).name()) + " at " + fmt(o.Position()) + " turned " +
                                fmt(o.RotationAngle()) + (o.IsLocked() ? " locked" : "") +
                                (WithSelection && o.IsObjectSelected() ? " selected" : "") + " in " +
                                o.LayerName());
                kind->ForEachCabinet(o, [&](TCabinet& c) {
                    lines.push_back("  cabinet at " + fmt(c.AbsolutePosition()) + (c.Active() ? "" : " off"));
                });
            });
        }
        for (const TQzLayer* layer : editor().Layers.LayerList) {
            lines.push_back("layer " + layer->Name() + (layer->Visible() ? " shown" : " hidden") +
                            (layer->IsLocked() ? " locked" : "") + (layer->Active ? " on" : " off") +
                            (layer == editor().Layers.SelectedLayer ? " active" : ""));
        }
        for (const auto& process : project().DSPProcessList()) {
            std::vector<double> mg;
            std::vector<double> ph;
            process->ResponseInto(mg, ph);
            double sum = 0;
            for (size_t i = 0; i < mg.size(); ++i) {
                sum += mg[i] * (1.0 + static_cast<double>(i)) + ph[i];
            }
            lines.push_back("process " + process->Name() + (process->Active() ? " on " : " off ") + fmt(sum) +
                            " on " + std::to_string(process->AppliedOn().size()) + " cabinets");
        }
        for (const auto& zone : project().MappingZones()) {
            std::string map = "map state " + std::to_string(static_cast<int>(zone->MapState()));
            if (const TZoneData* sum = zone->MapSum()) {
                double cells = 0;
                const float* level = sum->MapRealFreq().data();
                const size_t n = static_cast<size_t>(sum->NFreqs()) *
                                 static_cast<size_t>(sum->WidthPixels()) *
                                 static_cast<size_t>(sum->DepthPixels());
                for (size_t i = 0; level != nullptr && i < n; ++i) {
                    cells += level[i];
                }
                map += " levels " + fmt(cells);
            }
            lines.push_back(map);
        }
        const QToolButton* render = main()->MapBar()->RenderB();
        lines.push_back("Render button " + render->property("styleLookup").toString().toStdString());
        lines.push_back(std::string(project().IsProjectModified() ? "modified " : "unmodified ") +
                        main()->windowTitle().toStdString());
        return lines;
    }

    // What the user reads as the reason in the window that holds Control (a note found there is
    // remembered, to be hidden before the next input).
    bool reasonShownFor(QWidget* Control) {
        QWidget* window = Control->window();
        while (window->windowType() == Qt::Popup && window->parentWidget() != nullptr) {
            window = window->parentWidget()->window();
        }
        const auto endsWith = [](const QString& text, const std::string& reason) {
            return text.size() > static_cast<int>(reason.size()) &&
                   text.endsWith(QString::fromStdString(reason));
        };
        if (window == main()) {
            return endsWith(main()->StatusLabel()->text(), reason_);
        }
        for (QLabel* note : window->findChildren<QLabel*>()) {
            if (note->isVisible() && endsWith(note->text(), reasonElsewhere_) &&
                QRect(QPoint(0, 0), window->size())
                    .contains(QRect(note->mapTo(window, QPoint(0, 0)), note->size()))) {
                return true;
            }
        }
        return false;
    }
    void clearReasons() {
        editor().PanelSwitching.StatusLabel.SetText("");
        for (const QPointer<QLabel>& note : notes_) {
            if (!note.isNull()) {
                note->hide();
            }
        }
    }
    // Whether the place that made the control says it goes on beside the gesture: it changes only what is
    // shown, or it is a command whose own rule lets it run beside it.
    static bool saidToGoOn(QWidget* Control) {
        if (InputRuleOf(Control) != TInputRule::Acts) {
            return true;
        }
        const TGatedCommand* command = GatedCommandOf(Control);
        return command != nullptr && command->Action.DuringGesture == TDuringGesture::GoesOn;
    }

    // Brings the control into view where it is kept out of it only by a page not in front (a main page, a
    // kind's tab, a process's section): the pages a user turns to. False when it stays hidden.
    static bool bringIntoView(QWidget* Control) {
        for (QWidget* w = Control; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            if (stack == nullptr || stack->currentWidget() == w) {
                continue;
            }
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
                tabs != nullptr && tabs->indexOf(w) >= 0) {
                if (!tabs->isTabVisible(tabs->indexOf(w))) {
                    return false;
                }
                tabs->setCurrentWidget(w);
            } else {
                stack->setCurrentWidget(w);
            }
        }
        QCoreApplication::processEvents();
        return Control->isVisible();
    }

    // Puts back what a control that goes on changed of what is shown and what the walk needs in view: the
    // menus it opened closed, the pages shown again.
    void putBackWhatIsShown() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            QCoreApplication::processEvents();
        }
        if (!main()->PanelControls()->isVisible()) {
            auto* hide = main()->findChild<QAbstractButton*>(QStringLiteral("ShowHideControlsCB"));
            QTest::mouseClick(hide, Qt::LeftButton);
        }
    }

    void give(QWidget* Control, Input What) {
        const QPoint middle = Control->rect().center();
        switch (What) {
        case Input::Click:
            QTest::mouseClick(Control, Qt::LeftButton, Qt::NoModifier, middle);
            break;
        case Input::RightClick:
            QTest::mouseClick(Control, Qt::RightButton, Qt::NoModifier, middle);
            break;
        case Input::Enter:
            QTest::keyClick(Control, Qt::Key_Return);
            break;
        case Input::Space:
            QTest::keyClick(Control, Qt::Key_Space);
            break;
        case Input::Wheel:
            if (Control->window()->windowHandle() != nullptr) {
                testing::TurnWheel(Control, middle, -1);
            }
            break;
        case Input::Modifiers:
            QTest::keyClick(Control, Qt::Key_Shift);
            QTest::keyClick(Control, Qt::Key_Control);
            break;
        }
        QCoreApplication::processEvents();
    }

    std::string described(QWidget* Control) const {
        std::string name = Control->metaObject()->className();
        name += " '" + Control->objectName().toStdString() + "'";
        if (const auto* button = qobject_cast<const QAbstractButton*>(Control)) {
            name += " \"" + button->text().toStdString() + "\"";
        }
        for (const QWidget* p = Control->parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
                name += " in " + p->objectName().toStdString();
                break;
            }
        }
        return name;
    }

    // Every input to one control, and what it leaves.
    void press(QWidget* Control, Placing How, const std::string& Where) {
        for (const Input what :
             {Input::Click, Input::RightClick, Input::Enter, Input::Space, Input::Wheel, Input::Modifiers}) {
            QPointer<QWidget> control(Control);
            if (control.isNull() || !control->isVisible() || !control->isEnabled()) {
                return;
            }
            // Keys reach only a control that can hold the keyboard focus.
            if ((what == Input::Enter || what == Input::Space || what == Input::Modifiers) &&
                control->focusPolicy() == Qt::NoFocus && control->focusProxy() == nullptr) {
                continue;
            }
            const std::string given = Where + ": " + nameOf(what) + " on " + described(control);
            const bool goesOn = saidToGoOn(control);
            clearReasons();
            const size_t boxesBefore = boxes.shown.size();
            const size_t filesBefore = files_.requests.size();
            const int dialogsBefore = dialogs_;
            give(control, what);
            EXPECT_EQ(boxes.shown.size(), boxesBefore) << given << " showed a message";
            EXPECT_EQ(files_.requests.size(), filesBefore) << given << " asked for a file";
            EXPECT_EQ(dialogs_, dialogsBefore) << given << " opened a dialog";
            if (How == Placing::AltDrag) {
                // The button the Alt-drag holds stays held for the next input.
                QTestPrivate::qtestMouseButtons = Qt::LeftButton;
            }
            if (!placing()) {
                // Ended first, as Esc ends it: the copies taken back and everything as before the gesture.
                const std::vector<std::string> after = held(false);
                EXPECT_TRUE(after == before_)
                    << given
                    << " ended the gesture and left something changed:" << differences(before_, after);
                ++ended_;
                putBackWhatIsShown();
                ASSERT_NO_FATAL_FAILURE(begin(How));
                during_ = held();
                continue;
            }
            const std::vector<std::string> now = held();
            EXPECT_TRUE(now == during_)
                << given << " changed what the program holds:" << differences(during_, now);
            if (now != during_) {
                // One fault is told once: what it changed is taken as the state from here on.
                during_ = now;
            }
            if (what != Input::Wheel && what != Input::Modifiers && !control.isNull()) {
                if (goesOn) {
                    ++wentOn_;
                } else {
                    EXPECT_TRUE(reasonShownFor(control))
                        << given << " waited without saying why in its window";
                    ++waited_;
                }
            }
            putBackWhatIsShown();
        }
    }

    // Every control shown in Top, each in its page; controls a step shows (a dropped-down list, another
    // page's panel) are taken in the next round.
    void walk(QWidget* Top, Placing How, const std::string& Where) {
        std::set<const QWidget*> done;
        for (int round = 0; round < 4; ++round) {
            std::vector<QPointer<QWidget>> controls;
            for (QWidget* w : Top->findChildren<QWidget*>()) {
                if (!done.count(w) && !w->isWindow() && w != gl() && qobject_cast<QMenuBar*>(w) == nullptr) {
                    controls.emplace_back(w);
                }
            }
            bool any = false;
            for (const QPointer<QWidget>& w : controls) {
                if (w.isNull() || done.count(w) || !w->isEnabled() || !w->window()->isVisible() ||
                    !bringIntoView(w)) {
                    continue;
                }
                done.insert(w);
                any = true;
                ASSERT_NO_FATAL_FAILURE(press(w, How, Where));
                ASSERT_TRUE(placing());
            }
            if (!any) {
                break;
            }
        }
        EXPECT_FALSE(done.empty()) << Where;
    }

    void openFloatingWindows() {
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("OptionsButton")), Qt::LeftButton);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([this] { return main()->OptionsForm()->isVisible(); }, 10000));
        // The process editor, by a process row's number.
        main()->MainTabControl()->setCurrentWidget(main()->findChild<QWidget*>(QStringLiteral("DSPTabItem")));
        const TDSPFr* row = project().DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
        auto* processEditor = main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return processEditor->isVisible(); }, 10000));
        // The response and distribution pages detached into windows of their own.
        for (const char* page : {"FreqRespTabItem", "DistributionTabItem"}) {
            main()->MainTabControl()->setCurrentWidget(
                main()->findChild<QWidget*>(QString::fromLatin1(page)));
            QCoreApplication::processEvents();
            QToolButton* detach = nullptr;
            for (QToolButton* b : main()->findChildren<QToolButton*>(QStringLiteral("ExpandPath"))) {
                detach = b->isVisible() ? b : detach;
            }
            ASSERT_NE(detach, nullptr) << page;
            QTest::mouseClick(detach, Qt::LeftButton);
        }
        ASSERT_TRUE(main()->ResponseWindow()->isVisible());
        ASSERT_TRUE(main()->DistributionWindow()->isVisible());
        // The library picker of the ornaments.
        main()->MainTabControl()->setCurrentWidget(
            main()->findChild<QWidget*>(QStringLiteral("VenueAndZonesTabItem")));
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddOrnamentButton")),
                          Qt::LeftButton);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([this] { return main()->LibraryPickerForm()->isVisible(); }, 10000));
        editor().Gesture.EndAsEsc(); // the picker is shown; nothing is armed
        // A window that asks for the keys as it opens gets them once the window system has mapped it,
        // which may be after the test gave them back to the main window: the keys typed there (Ctrl+V)
        // would then reach the picker. So every window is awaited on the screen, and the picker, the last
        // to ask, holding the keys.
        const std::vector<QWidget*> opened = {main()->OptionsForm(), processEditor, main()->ResponseWindow(),
                                              main()->DistributionWindow(), main()->LibraryPickerForm()};
        for (QWidget* window : opened) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testing::WaitMs(5000)))
                << testing::NameOf(window);
        }
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()->LibraryPickerForm()));
    }

    // A dialog a control opens modally is counted and closed, and a menu it opens closed, so that a walk
    // never waits on them; a file dialog is answered Cancel.
    void watchDialogs() {
        auto* watch = new QTimer(main());
        watch->setInterval(10);
        QObject::connect(watch, &QTimer::timeout, watch, [this] {
            // A menu opened in a loop of its own is closed as a menu left open is.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && qobject_cast<QMessageBox*>(dialog) == nullptr && dialog->isVisible()) {
                ++dialogs_;
                dialog->reject();
            }
        });
        watch->start();
    }

    RecordingFileDialog files_;
    TScopedFileDialogService filesService_{&files_};
    int dialogs_ = 0;
    TCabinet* loose_ = nullptr;
    std::vector<QPointer<QLabel>> notes_;
    std::string reason_;
    std::string reasonElsewhere_;
    std::vector<std::string> before_;
    std::vector<std::string> during_;
    int waited_ = 0;
    int wentOn_ = 0;
    int ended_ = 0;
};

TEST_P(GestureBoundary, EveryControlWaitsWithItsReasonOrChangesOnlyWhatIsShown) {
    const WalkCase c = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    // As saved: the caption without its "*", which nothing done while the copies are held may bring.
    main()->Documents()->KeepAsSaved();
    std::vector<QWidget*> windows;
    switch (c.Where) {
    case Surface::MainWindow:
        ASSERT_NO_FATAL_FAILURE(selectAllAndCopy());
        windows = {main()};
        break;
    case Surface::FloatingWindows:
        ASSERT_NO_FATAL_FAILURE(openFloatingWindows());
        ASSERT_NO_FATAL_FAILURE(selectAllAndCopy());
        windows = {main()->OptionsForm(),
                   main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm")),
                   main()->ResponseWindow(), main()->DistributionWindow(), main()->LibraryPickerForm()};
        break;
    case Surface::Duplication:
    case Surface::MoveRotate:
        ASSERT_NO_FATAL_FAILURE(selectAllAndCopy());
        moveOver(screenOf(looseCabinet().Position()));
        QTest::keyClick(gl(), c.Where == Surface::Duplication ? Qt::Key_D : Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([this] { return main()->OffsetsWindow()->isVisible(); }, 10000));
        windows = {main()->OffsetsWindow()};
        break;
    }
    watchDialogs();
    before_ = held(false);
    ASSERT_NO_FATAL_FAILURE(begin(c.How));
    during_ = held();
    // What the walk checks is what the program holds and the reason's text, not pixels. Every repaint of
    // the main window composes its whole area with the GL view's picture in software GL: the thousands of
    // inputs of its walk took six times as long with it painted. It paints again once the walk is done,
    // before the drop; the other windows are painted throughout.
    main()->setUpdatesEnabled(false);
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
        ASSERT_NO_FATAL_FAILURE(walk(window, c.How, window->objectName().toStdString()));
    }
    main()->setUpdatesEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_GT(waited_, 0);
    // Dropped, the copies lie where the pointer put them, and the program holds them there.
    if (c.How == Placing::Paste) {
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier,
                          screenOf(looseCabinet().Position()) + QPoint(60, 40));
    } else {
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier,
                            screenOf(looseCabinet().Position()) + QPoint(60, 40));
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(placing());
    std::printf("%d inputs waited, %d went on, %d ended the gesture\n", waited_, wentOn_, ended_);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, GestureBoundary,
                         ::testing::Values(WalkCase{Placing::Paste, Surface::MainWindow},
                                           WalkCase{Placing::AltDrag, Surface::MainWindow},
                                           WalkCase{Placing::Paste, Surface::FloatingWindows},
                                           WalkCase{Placing::AltDrag, Surface::FloatingWindows},
                                           WalkCase{Placing::Paste, Surface::Duplication},
                                           WalkCase{Placing::AltDrag, Surface::Duplication},
                                           WalkCase{Placing::Paste, Surface::MoveRotate},
                                           WalkCase{Placing::AltDrag, Surface::MoveRotate}),
                         [](const ::testing::TestParamInfo<WalkCase>& Info) { return caseName(Info.param); });

} // namespace vendrel::gesture_boundary_test
