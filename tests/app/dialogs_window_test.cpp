#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/project.h"
#include "app/input_query_form.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/objects/layers.h"
#include "editor/objects/selection.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/picture_reference_window.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/viewport_panel.h"
#include "panels/array_wizard_dialog.h"
#include "panels/dsp_process_panel.h"
#include "panels/mechanical_form.h"
#include "panels/mic_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/color_pick_form.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "window_fixture.h"
#include "window_manager.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessEventsUntil;
using testing::ProgramWindow;

// The atom of Name on the program's X connection.
xcb_atom_t atomOf(xcb_connection_t* C, const char* Name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the X server holds Window's request to stay above the others (the state a window manager
// obeys). Without a window manager stacking shows nothing of it, so it is read where the window system
// keeps it, on the window's current native window (a change of style makes a new one).
bool heldAbove(QWidget* Window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t state = atomOf(c, "_NET_WM_STATE");
    const xcb_atom_t above = atomOf(c, "_NET_WM_STATE_ABOVE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(Window->windowHandle()->winId()), state,
                         XCB_ATOM_ATOM, 0, 32),
        nullptr);
    bool found = false;
    if (reply != nullptr) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < n; ++i) {
            found = found || atoms[i] == above;
        }
    }
    std::free(reply);
    return found;
}

// The share of Window's pixels that the screen shows as the window draws them: 1 when nothing covers it.
double shownShare(QWidget* Window) {
    const QImage own = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at(Window->mapToGlobal(QPoint(0, 0)), Window->size());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size()) {
        return 0.0;
    }
    int same = 0;
    for (int y = 0; y < own.height(); y += 2) {
        for (int x = 0; x < own.width(); x += 2) {
            same += own.pixel(x, y) == screen.pixel(x, y) ? 1 : 0;
        }
    }
    return same / (((own.width() + 1) / 2) * ((own.height() + 1) / 2) * 1.0);
}

bool inside(const QRect& Area, const QRect& R) {
    return Area.contains(R);
}

// The program at 1280 x 800 with its two floating windows open: the DSP process editor and the
// detached response window.
class DialogWindows : public ProgramWindow {
protected:
    bool startWithFloatingWindows() {
        if (!start()) {
            return false;
        }
        main()->setGeometry(QRect(QPoint(0, 0), QSize(1280, 800)));
        // Two processes, the first in the editor.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
        }
        QTest::mouseClick(rowOf(0)->NProcessLabel, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(processForm(), testing::WaitMs(5000)));
        auto* chart = main()->findChild<TResponseChartWidget*>();
        EXPECT_NE(chart, nullptr);
        QTest::mouseClick(chart->ExpandPath(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(responseWindow(), testing::WaitMs(5000)));
        for (QWidget* w : floating()) {
            EXPECT_TRUE(heldAbove(w)) << w->objectName().toStdString();
        }
        return true;
    }
    template <typename T> T* child(const char* Name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    TDSPFr* rowOf(size_t Process) const {
        return main()->AcousticProject()->DSPProcessList().at(Process)->GraphicalInterface().ViewAs<TDSPFr>();
    }
    QWidget* processForm() const { return child<TDSPProcessForm>("DSPProcessForm"); }
    QWidget* responseWindow() const { return main()->ResponseWindow(); }
    std::vector<QWidget*> floating() const { return {processForm(), responseWindow()}; }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // A measurement point placed with the insertion tool in the middle of the top view, the only one:
    // its row of the response window (null when none was placed).
    TSingleMicFr* placePoint() {
        QTest::keyClick(main(), Qt::Key_F3);
        QTest::mouseClick(child<QToolButton>("AddMicButton"), Qt::LeftButton);
        TEditorGLView* gl = main()->ViewportPanel()->GLView();
        const QPoint middle = gl->rect().center();
        QMouseEvent move(QEvent::MouseMove, middle, gl->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl, &move);
        QTest::mouseClick(gl, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::keyClick(gl, Qt::Key_Escape);
        const auto& points = main()->AcousticProject()->Mics();
        return points.size() == 1 ? dynamic_cast<TSingleMicFr*>(PanelOf<IObjectPanel>(*points[0])) : nullptr;
    }

    // Chooses the main window's menu command of the action named Name by clicks.
    void clickCommand(const char* Name) {
        auto* action = child<QAction>(Name);
        ASSERT_NE(action, nullptr);
        for (QAction* title : main()->menuBar()->actions()) {
            if (title->menu() != nullptr && title->menu()->actions().contains(action)) {
                clickMainMenu(title->text(), {action->text()});
                return;
            }
        }
        FAIL() << Name << " is in no menu";
    }

    // While the dialog of class W shows: the floating windows no longer stay on top, the dialog is
    // not covered and lies on the screen; then Close ends it. Afterwards the floating windows still
    // shown (all unless Closes says which the dialog's command closes) stay on top again.
    template <typename W>
    void checkWhileShown(std::function<void()> Open, std::function<void(W&)> Close,
                         QWidget* Closes = nullptr) {
        bool seen = false;
        whenShownModally<W>([&](W& dialog) {
            seen = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::WaitMs(5000)));
            for (QWidget* w : floating()) {
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
                EXPECT_FALSE(heldAbove(w)) << w->objectName().toStdString();
            }
            // Once drawn, the screen shows all of it.
            EXPECT_TRUE(ProcessEventsUntil([&dialog] { return shownShare(&dialog) > 0.98; }, 5000))
                << shownShare(&dialog);
            EXPECT_TRUE(inside(screenArea(), dialog.frameGeometry()));
            Close(dialog);
        });
        Open();
        ASSERT_TRUE(seen);
        for (QWidget* w : floating()) {
            EXPECT_EQ(w->isVisible(), w != Closes) << w->objectName().toStdString();
            EXPECT_TRUE(w == Closes || heldAbove(w)) << w->objectName().toStdString();
        }
    }
};

// A colour picker from the preferences (a dialog that stays on top itself), a file dialog, a question
// and the About window: each covers the floating windows while it shows, cancelled or confirmed, and
// they stay on top again after it.
TEST_F(DialogWindows, TheFloatingWindowsStepBackWhileADialogShowsWhicheverButtonClosesIt) {
    // A line-array series for the array wizard and a sound system for the library's picker.
    installSamples({"Cabinets", "Riggings"}, "W");
    installSample("SoundSystems/Sample Stage.system");
    ASSERT_TRUE(startWithFloatingWindows());
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    QtMessageBox questions(main());
    const TScopedMessageBoxService questionService(&questions);

    // The colour picker over the preferences, cancelled and then confirmed.
    clickCommand("PreferMenuItem");
    TOptionsForm* prefs = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs, testing::WaitMs(5000)));
    const auto pickColor = [prefs] { QTest::mouseClick(prefs->SceneBackgroundColorB(), Qt::LeftButton); };
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "colour set" : "colour cancelled");
        checkWhileShown<TColorPickForm>(pickColor, [prefs, confirm](TColorPickForm& picker) {
            // Above the preferences, which stay on top themselves.
            EXPECT_TRUE(prefs->isVisible());
            EXPECT_TRUE(picker.frameGeometry().intersects(prefs->frameGeometry()));
            if (confirm) {
                QTest::mouseClick(picker.SetColorButton(), Qt::LeftButton);
            } else {
                QTest::keyClick(&picker, Qt::Key_Escape);
            }
        });
        EXPECT_TRUE(prefs->isVisible());
    }
    prefs->close();

    // Save As in the program's file dialog: cancelled, then a name typed and saved.
    // A name typed without extension in the folder the dialog opens on: the project's is appended.
    const auto savedAsHall = [this] {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path().stem() == "Hall") {
                return true;
            }
        }
        return false;
    };
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "saved" : "save cancelled");
        checkWhileShown<QFileDialog>(
            [this] { clickCommand("SaveAsAction"); },
            [confirm](QFileDialog& dialog) {
                auto* box = dialog.findChild<QDialogButtonBox*>();
                ASSERT_NE(box, nullptr);
                if (!confirm) {
                    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                    return;
                }
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                ASSERT_TRUE(testing::GiveFocus(name));
                QTest::keyClicks(name, QStringLiteral("Hall"));
                QTest::keyClick(name, Qt::Key_Return);
            });
        EXPECT_EQ(savedAsHall(), confirm);
    }

    // A point's colour from its row in the detached response window, the picker's parent.
    TSingleMicFr* row = placePoint();
    ASSERT_NE(row, nullptr);
    TMicPoint& mic = *main()->AcousticProject()->Mics()[0];
    ASSERT_EQ(row->window(), responseWindow());
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "point colour set" : "point colour cancelled");
        const TAlphaColor before = mic.Color();
        TAlphaColor picked = 0;
        checkWhileShown<TColorPickForm>([row] { QTest::mouseClick(row->ColorRect, Qt::LeftButton); },
                                        [&picked, before, confirm](TColorPickForm& picker) {
                                            if (!confirm) {
                                                QTest::keyClick(&picker, Qt::Key_Escape);
                                                return;
                                            }
                                            picker.SetColorPicked(before ^ 0x00FFFFFFu);
                                            picked = picker.ColorPicked();
                                            QTest::mouseClick(picker.SetColorButton(), Qt::LeftButton);
                                        });
        EXPECT_EQ(mic.Color(), confirm ? picked : before);
    }

    // The question before the second process is removed: No, then Yes.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "removed" : "kept");
        QCheckBox* tick = rowOf(1)->SelCheckBox;
        if (!tick->isChecked()) {
            QTest::mouseClick(tick, Qt::LeftButton);
        }
        checkWhileShown<QMessageBox>(
            [this] { QTest::mouseClick(child<QToolButton>("RemoveProcessB"), Qt::LeftButton); },
            [confirm](QMessageBox& box) {
                QTest::mouseClick(box.button(confirm ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
            },
            // A removal closes the process editor.
            confirm ? processForm() : nullptr);
        EXPECT_EQ(main()->AcousticProject()->NDSPProcess(), confirm ? 1 : 2);
    }

    // About shows the start window, no modal one, until a click on it.
    QTest::mouseClick(rowOf(0)->NProcessLabel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(processForm(), testing::WaitMs(5000)));
    clickCommand("AboutItem");
    QWidget* about = program->About();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
    for (QWidget* w : floating()) {
        EXPECT_FALSE(heldAbove(w)) << w->objectName().toStdString();
    }
    EXPECT_TRUE(ProcessEventsUntil([about] { return shownShare(about) > 0.98; }, 5000)) << shownShare(about);
    QTest::mouseClick(about, Qt::LeftButton);
    ASSERT_FALSE(about->isVisible());
    for (QWidget* w : floating()) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(heldAbove(w)) << w->objectName().toStdString();
    }

    // The array wizard and the sound systems' picker from the Project menu, with the response window
    // moved under their first button: what the screen shows there is that button.
    QWidget* responses = responseWindow();
    const auto shownAtItsPlace = [responses](QWidget* Button) {
        const QPoint middle = Button->mapToGlobal(Button->rect().center());
        responses->move(middle - responses->rect().center());
        EXPECT_TRUE(ProcessEventsUntil([&] { return responses->frameGeometry().contains(middle); }, 5000))
            << "the response window lies elsewhere";
        EXPECT_EQ(QApplication::widgetAt(middle), Button);
    };
    checkWhileShown<TArrayWizardDialog>([this] { clickCommand("AddLineArrayAction"); },
                                        [&](TArrayWizardDialog& wizard) {
                                            shownAtItsPlace(wizard.NextB0());
                                            wizard.reject();
                                        });
    checkWhileShown<TLibraryPickerWindow>([this] { clickCommand("OpenLibSoundSystemAction"); },
                                          [&](TLibraryPickerWindow& picker) {
                                              shownAtItsPlace(picker.OkButton);
                                              picker.reject();
                                          });
}

// At 1280 x 800, dialogs and windows open wholly on the screen: the process editor last shown where
// the screen now ends, the preferences and their colour picker with the main window half off the
// screen, and the band choice's list.
TEST_F(DialogWindows, DialogsWindowsAndPopupsOpenWhollyOnTheScreen) {
    ASSERT_TRUE(start());
    main()->setGeometry(QRect(QPoint(0, 0), QSize(1280, 800)));
    QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    QWidget* form = processForm();
    // Left where a larger screen had room for it.
    form->move(screenArea().right() - 300, screenArea().bottom() - 200);
    QTest::mouseClick(rowOf(0)->NProcessLabel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form, testing::WaitMs(5000)));
    EXPECT_TRUE(inside(screenArea(), form->frameGeometry()));
    form->close();

    // The main window pushed half past the screen's left edge.
    main()->move(-640, 100);
    QCoreApplication::processEvents();
    clickCommand("PreferMenuItem");
    TOptionsForm* prefs = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs, testing::WaitMs(5000)));
    EXPECT_TRUE(inside(screenArea(), prefs->frameGeometry()));
    bool seen = false;
    whenShownModally<TColorPickForm>([&seen](TColorPickForm& picker) {
        seen = true;
        EXPECT_TRUE(inside(screenArea(), picker.frameGeometry()));
    });
    QTest::mouseClick(prefs->SceneBackgroundColorB(), Qt::LeftButton);
    EXPECT_TRUE(seen);
    prefs->close();

    // The band choice in the menu bar's corner, with the window at the screen's right edge.
    main()->move(screenArea().right() + 1 - main()->frameGeometry().width(), 0);
    QCoreApplication::processEvents();
    auto* bands = child<QComboBox>("FreqBandsCombo");
    QTest::mouseClick(bands, Qt::LeftButton);
    QWidget* list = bands->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list, testing::WaitMs(5000)));
    EXPECT_TRUE(inside(screenArea(), list->frameGeometry()));
    EXPECT_EQ(bands->view()->model()->index(0, 0).data().toString(), QStringLiteral("FullBand"));
    QTest::keyClick(bands->view(), Qt::Key_Escape);
}

// On a wide office screen, 1600 x 1000, under a window manager, with the main window away from the
// screen's corner. These tests run on an X server of that size of their own (the suite's name asks for
// it: cmake/Vendrel.cmake).
class WideScreenDialogs : public DialogWindows {
protected:
    void SetUp() override {
        DialogWindows::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1600, 1000))
            << "run on a screen of 1600 x 1000: VENDREL_XVFB_SCREEN=1600x1000 tools/with_xvfb.sh ...";
    }

    // Where the screen shows Window with the frame the window manager drew around it; none before the
    // window manager framed it.
    static std::optional<QRect> framed(QWidget* Window) {
        const std::optional<QMargins> frame = testing::FrameOf(Window);
        if (!frame) {
            return std::nullopt;
        }
        return testing::ShownOnScreen(Window).marginsAdded(*frame);
    }
    // The every-kind project opened, every object unlocked.
    void openEveryKind() {
        const fs::path every = root / "Every.V3DPrj";
        SaveProjectRecord(every, testing::EveryKind());
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(every.string()));
        main()->Editor()->Locking.UnlockAllAction.Execute();
    }
    static std::string describe(const std::optional<QRect>& R) {
        if (!R) {
            return "not framed";
        }
        return std::to_string(R->x()) + ", " + std::to_string(R->y()) + ", " + std::to_string(R->width()) +
               " x " + std::to_string(R->height());
    }

    // Where a window opens: centred on the window it belongs to, beside the main window (its frame's
    // right edge at the main window's left edge, its top at the main window's top, never left of the
    // screen), in the middle of the screen, or at the pointer; moved onto the screen as far as its frame
    // would run past an edge.
    enum class Place : uint8_t { Centred, Beside, ScreenMiddle, AtPointer };
    static std::optional<QRect> wantedFrame(QWidget* Dialog, QWidget* Owner, Place Where) {
        const std::optional<QRect> d = framed(Dialog), o = framed(Owner);
        if (!d || !o) {
            return std::nullopt;
        }
        QRect wanted = *d;
        switch (Where) {
        case Place::Centred:
            wanted.moveCenter(o->center());
            break;
        case Place::Beside:
            wanted.moveTopLeft(QPoint(std::max(0, o->left() - d->width()), o->top()));
            break;
        case Place::ScreenMiddle:
            wanted.moveCenter(screenArea().center());
            break;
        case Place::AtPointer:
            wanted.moveTopLeft(QCursor::pos());
            break;
        }
        return TDialogWindows::FitInto(wanted, screenArea(), wanted.size());
    }
    // Dialog shows framed where Where puts it with Owner where it stands (a pixel's rounding aside).
    static void expectAt(QWidget* Dialog, QWidget* Owner, Place Where = Place::Centred) {
        const auto there = [&] {
            const std::optional<QRect> d = framed(Dialog), w = wantedFrame(Dialog, Owner, Where);
            return d && w && d->size() == w->size() && std::abs(d->x() - w->x()) <= 1 &&
                   std::abs(d->y() - w->y()) <= 1;
        };
        EXPECT_TRUE(ProcessEventsUntil(there, 5000))
            << Dialog->metaObject()->className() << " framed at " << describe(framed(Dialog))
            << ", wanted at " << describe(wantedFrame(Dialog, Owner, Where)) << ", the main window at "
            << describe(framed(Owner)) << " on a screen of " << screenArea().width() << " x "
            << screenArea().height();
    }

    // A window of the program opened as the user opens it: Show runs While with it as it shows, then
    // closes it as the user does. Where says where it opens.
    struct Opening {
        const char* Name;
        std::function<void(const std::function<void(QWidget&)>& While)> Show;
        Place Where = Place::Centred;
    };
    // A modal window of class W opened by Open as the user opens it, and cancelled by Esc.
    template <typename W>
    Opening modalWindow(const char* Name, std::function<void()> Open, Place Where = Place::Centred) {
        return {Name,
                [this, Open](const std::function<void(QWidget&)>& While) {
                    whenShownModally<W>([&While](W& Dialog) {
                        While(Dialog);
                        QTest::keyClick(&Dialog, Qt::Key_Escape);
                    });
                    Open();
                },
                Where};
    }
};

// Every window of the program opens where it belongs, wherever the main window stands, as long as the user
// has not moved it: the preferences, the detached response and distribution pages and the process editor
// (floating windows), Save As's file dialog, New's question to save, the preferences' colour picker, a
// layer's new name, the sound system's info box, a zone's library texture picker, the mechanical data, the
// array wizard and a picture zone's reference, centred on the main window; the ornaments' and the sound
// systems' library pickers beside it; the offsets of Move / Rotate at the pointer; the About window in the
// middle of the screen. So once more after the main window moved, however they were closed (a picker placed
// beside the main window opens centred for a zone's texture after it), and next to the screen's right edge
// on the screen at the main window's height. A window moved by the user opens where the user put it, also
// after the picker stood beside the main window for another use; a point's colour picker opens centred on
// the response window it was chosen in.
TEST_F(WideScreenDialogs, EveryDialogOpensCentredOnTheWindowItBelongsTo) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    installSample("SoundSystems/Sample Stage.system");
    testing::TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    // Every kind of object: an array for its mechanical data, a zone for its texture, loose cabinets for
    // Save Sound System and Move / Rotate, a process for its editor.
    openEveryKind();
    TEditor& ed = *main()->Editor();
    TAcousticProject& project = *main()->AcousticProject();
    ASSERT_FALSE(project.CabArrays().empty());
    ASSERT_FALSE(project.Cabinets().empty());
    ASSERT_GE(project.NDSPProcess(), 1);
    // A zone more: the project modified, New asks to save it.
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    TMappingZone* zone = project.MappingZones().back().get();
    // A layer of the user's, whose name the Layers menu asks for.
    clickMainMenu(QStringLiteral("&Layers"), {child<QAction>("NewLayerAction")->text()});
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(600, 150, 900, 640)));
    ASSERT_TRUE(windowManager.Settle());
    const auto selectAlone = [&ed](TObject* Object) {
        ed.Selection.SelectAlone(Object);
        QCoreApplication::processEvents();
    };

    TOptionsForm* prefs = main()->OptionsForm();
    const auto openPreferences = [&] {
        if (!prefs->isVisible()) {
            clickCommand("PreferMenuItem");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs, testing::WaitMs(5000)));
            ASSERT_TRUE(windowManager.Settle());
        }
    };
    // A window that stays open beside the main window until the user closes it by its title bar.
    const auto floatingWindow = [&](const char* Name, std::function<QWidget*()> Window,
                                    std::function<void()> Open, Place Where = Place::Centred) {
        return Opening{Name,
                       [&windowManager, Window, Open](const std::function<void(QWidget&)>& While) {
                           Open();
                           QWidget* w = Window();
                           ASSERT_NE(w, nullptr);
                           ASSERT_TRUE(QTest::qWaitForWindowExposed(w, testing::WaitMs(5000)));
                           ASSERT_TRUE(windowManager.Settle());
                           While(*w);
                           testing::CloseByTheWindowSystem(w);
                           ASSERT_TRUE(ProcessEventsUntil([w] { return !w->isVisible(); }, 5000));
                       },
                       Where};
    };
    const Opening preferences = floatingWindow(
        "the preferences", [prefs] { return prefs; }, [this] { clickCommand("PreferMenuItem"); });
    const Opening distribution = floatingWindow(
        "the distribution window", [this] { return main()->DistributionWindow(); },
        [this] { QTest::mouseClick(main()->DistributionPanel()->ExpandPath(), Qt::LeftButton); });
    const Opening ornaments = floatingWindow(
        "the ornaments' library picker",
        [this] { return main()->findChild<TLibraryPickerWindow*>(QStringLiteral("LibPickerForm")); },
        [this, &ed] {
            ed.PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
            QTest::mouseClick(child<QToolButton>("AddOrnamentButton"), Qt::LeftButton);
        },
        Place::Beside);
    const Opening texture = modalWindow<TLibraryPickerWindow>("a zone's library texture picker", [&] {
        selectAlone(zone);
        auto* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*zone));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([panel] { return panel->SetTextureButton->isVisible(); }, 5000));
        QTest::mouseClick(panel->SetTextureButton, Qt::LeftButton);
    });
    const Opening soundSystemInfo = {
        "Save Sound System's info box", [this](const std::function<void(QWidget&)>& While) {
            clickMainMenu(QStringLiteral("&Edit"),
                          {QStringLiteral("Select Sound Sources"), QStringLiteral("Select Single Cabinets")});
            // No picture of the system.
            boxes.answers = {TModalResult::mrNo};
            whenShownModally<TQZInputQueryForm>([&While](TQZInputQueryForm& Info) {
                While(Info);
                QTest::mouseClick(Info.Button2, Qt::LeftButton);
            });
            clickCommand("SaveSoundSystemAction");
        }};
    const std::vector<Opening> floating = {
        preferences,
        floatingWindow(
            "the response window", [this] { return responseWindow(); },
            [this] {
                QTest::mouseClick(main()->findChild<TResponseChartWidget*>()->ExpandPath(), Qt::LeftButton);
            }),
        distribution,
        floatingWindow(
            "the process editor", [this] { return processForm(); },
            [this] { QTest::mouseClick(rowOf(0)->NProcessLabel, Qt::LeftButton); }),
        ornaments,
        floatingWindow(
            "the offsets of Move / Rotate",
            [this] { return main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm")); },
            [&] {
                selectAlone(project.Cabinets()[0].get());
                clickCommand("ApplyOfssetAction");
            },
            Place::AtPointer),
    };
    const std::vector<Opening> modal = {
        {"Save As's file dialog",
         [this](const std::function<void(QWidget&)>& While) {
             whenShownModally<QFileDialog>([&While](QFileDialog& Dialog) {
                 While(Dialog);
                 QTest::keyClick(&Dialog, Qt::Key_Escape);
             });
             clickCommand("SaveAsAction");
         }},
        {"New's question to save the project",
         [&](const std::function<void(QWidget&)>& While) {
             const int zones = project.NMappingZones();
             boxes.whileShown = [&While](QMessageBox& Box) { While(Box); };
             boxes.answers = {TModalResult::mrCancel};
             clickCommand("NewAction");
             boxes.whileShown = nullptr;
             EXPECT_EQ(project.NMappingZones(), zones) << "the question's Cancel cleared it";
         }},
        {"the preferences' colour picker",
         [&](const std::function<void(QWidget&)>& While) {
             openPreferences();
             whenShownModally<TColorPickForm>([&While](TColorPickForm& Picker) {
                 While(Picker);
                 QTest::keyClick(&Picker, Qt::Key_Escape);
             });
             QTest::mouseClick(prefs->SceneBackgroundColorB(), Qt::LeftButton);
             testing::CloseByTheWindowSystem(prefs);
             ASSERT_TRUE(ProcessEventsUntil([prefs] { return !prefs->isVisible(); }, 5000));
         }},
        {"the layer's new name",
         [this](const std::function<void(QWidget&)>& While) {
             whenShownModally<QInputDialog>([&While](QInputDialog& Ask) {
                 While(Ask);
                 Ask.reject();
             });
             clickMainMenu(QStringLiteral("&Layers"), {child<QAction>("MainMenuChangeLayerName")->text()});
         }},
        soundSystemInfo,
        // After the ornaments' picker stood beside the main window.
        texture,
        modalWindow<TLibraryPickerWindow>(
            "the sound systems' library picker", [this] { clickCommand("OpenLibSoundSystemAction"); },
            Place::Beside),
        modalWindow<TMechanicalForm>("the mechanical data",
                                     [&] {
                                         selectAlone(project.CabArrays()[0].get());
                                         clickCommand("ShowMechanicalItem");
                                     }),
        modalWindow<TArrayWizardDialog>("the array wizard", [this] { clickCommand("AddLineArrayAction"); }),
        {"the picture reference of a new picture zone",
         [&](const std::function<void(QWidget&)>& While) {
             RecordingFileDialog pictures;
             const TScopedFileDialogService pictureFiles(&pictures);
             QImage picture(200, 100, QImage::Format_ARGB32);
             picture.fill(Qt::gray);
             const fs::path plan = root / "plan.png";
             ASSERT_TRUE(picture.save(QString::fromStdString(plan.string())));
             pictures.answers = {plan.string()};
             whenShownModally<TPictureReferenceWindow>([&While](TPictureReferenceWindow& Reference) {
                 While(Reference);
                 QTest::mouseClick(Reference.CancelButton, Qt::LeftButton);
             });
             ed.PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
             QTest::mouseClick(child<QToolButton>("AddPictureSurfaceButton"), Qt::LeftButton);
         }},
    };
    const Opening about = {"the About window",
                           [this](const std::function<void(QWidget&)>& While) {
                               clickCommand("AboutItem");
                               QWidget* w = program->About();
                               ASSERT_TRUE(QTest::qWaitForWindowExposed(w, testing::WaitMs(5000)));
                               While(*w);
                               QTest::mouseClick(w, Qt::LeftButton);
                               ASSERT_FALSE(w->isVisible());
                           },
                           Place::ScreenMiddle};
    // Shows each of Openings, While seeing each window as it shows.
    const auto openEach = [&](const std::vector<Opening>& Openings,
                              const std::function<void(QWidget&, Place)>& While) {
        for (const Opening& o : Openings) {
            SCOPED_TRACE(o.Name);
            bool seen = false;
            o.Show([&](QWidget& Dialog) {
                seen = true;
                While(Dialog, o.Where);
            });
            EXPECT_TRUE(seen);
            // The next command is chosen in the main window.
            ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
            ASSERT_TRUE(windowManager.Settle());
        }
    };
    const auto whereItBelongs = [this](QWidget& Dialog, Place Where) { expectAt(&Dialog, main(), Where); };
    std::vector<Opening> all = floating;
    all.insert(all.end(), modal.begin(), modal.end());
    all.push_back(about);

    openEach(all, whereItBelongs);

    SCOPED_TRACE("the main window moved");
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(40, 260, 900, 640)));
    ASSERT_TRUE(windowManager.Settle());
    openEach(all, whereItBelongs);

    SCOPED_TRACE("the main window partly past the screen's right edge");
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(1300, 200, 900, 640)));
    ASSERT_TRUE(windowManager.Settle());
    openEach(modal, whereItBelongs);

    SCOPED_TRACE("moved by the user");
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(600, 150, 900, 640)));
    ASSERT_TRUE(windowManager.Settle());
    const QPoint put(80, 90);
    const std::vector<Opening> moved = {preferences, distribution, texture, soundSystemInfo};
    // Taken by its title bar once the screen shows it, framed and drawn.
    openEach(moved, [&put](QWidget& Dialog, Place) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog, testing::WaitMs(5000)));
        ASSERT_TRUE(ProcessEventsUntil([&Dialog] { return framed(&Dialog).has_value(); }, 5000));
        ASSERT_TRUE(testing::MoveByTheWindowManager(&Dialog, QRect(put, Dialog.size())));
    });
    // The picker stands beside the main window for the ornaments meanwhile.
    openEach({ornaments}, whereItBelongs);
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(40, 260, 900, 640)));
    ASSERT_TRUE(windowManager.Settle());
    openEach(moved, [&put](QWidget& Dialog, Place) {
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return testing::ShownOnScreen(&Dialog).topLeft() == put; }, 5000))
            << "shown at " << describe(testing::ShownOnScreen(&Dialog));
    });

    SCOPED_TRACE("a point's colour in the response window");
    ASSERT_FALSE(project.Mics().empty());
    auto* row = dynamic_cast<TSingleMicFr*>(PanelOf<IObjectPanel>(*project.Mics()[0]));
    ASSERT_NE(row, nullptr);
    auto* chart = main()->findChild<TResponseChartWidget*>();
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(chart->ExpandPath(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(responseWindow(), testing::WaitMs(5000)));
    ASSERT_TRUE(windowManager.Settle());
    bool seen = false;
    whenShownModally<TColorPickForm>([&](TColorPickForm& Picker) {
        seen = true;
        expectAt(&Picker, responseWindow());
        QTest::keyClick(&Picker, Qt::Key_Escape);
    });
    QTest::mouseClick(row->ColorRect, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// The offsets dialogs open with their frame's top left corner at the pointer, every time the same for
// the pointer in the same place, whichever way they were closed before (OK, Enter, Cancel, Esc, the title
// bar) and whether Move / Rotate (Ctrl+M) or the duplication (Ctrl+D) opened them; at the screen's edges
// they are moved onto it as far as their frame would run past. Enter presses OK in both: the offset
// typed is applied.
TEST_F(WideScreenDialogs, TheOffsetsDialogsOpenWithTheirFrameAtThePointerEveryTime) {
    installSamples({"Cabinets"});
    testing::TWindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    openEveryKind();
    TEditor& ed = *main()->Editor();
    TAcousticProject& project = *main()->AcousticProject();
    ASSERT_TRUE(testing::MoveByTheWindowManager(main(), QRect(300, 150, 1000, 700)));
    ASSERT_TRUE(windowManager.Settle());
    auto* dialog = child<TOffsetsWindow>("DuplicationForm");
    ASSERT_NE(dialog, nullptr);
    TCabinet* cabinet = project.Cabinets()[0].get();
    TEditorGLView* gl = main()->ViewportPanel()->GLView();

    enum class Closed : uint8_t { OkWithOffset, EnterWithOffset, Cancel, Esc, TitleBar };
    const QPoint middle(700, 500);
    const QRect screen = screenArea();
    const struct {
        Qt::Key Command; // M: Move / Rotate, D: Duplicate
        QPoint At;
        Closed How;
    } openings[] = {
        {Qt::Key_M, middle, Closed::OkWithOffset},
        {Qt::Key_M, middle, Closed::EnterWithOffset},
        {Qt::Key_M, middle, Closed::Cancel},
        {Qt::Key_M, middle, Closed::Esc},
        {Qt::Key_M, middle, Closed::TitleBar},
        {Qt::Key_D, middle, Closed::Cancel},
        {Qt::Key_D, middle, Closed::EnterWithOffset},
        {Qt::Key_D, middle, Closed::OkWithOffset},
        {Qt::Key_M, middle, Closed::Esc},
        {Qt::Key_M, QPoint(screen.right() - 10, 500), Closed::Esc},
        {Qt::Key_M, QPoint(700, screen.bottom() - 5), Closed::Esc},
        {Qt::Key_D, screen.bottomRight() - QPoint(3, 3), Closed::Cancel},
        {Qt::Key_M, screen.topLeft() + QPoint(4, 4), Closed::TitleBar},
        {Qt::Key_M, middle, Closed::Esc},
    };
    int n = 0;
    for (const auto& o : openings) {
        SCOPED_TRACE(::testing::Message()
                     << "opening " << ++n << (o.Command == Qt::Key_M ? ", Ctrl+M" : ", Ctrl+D") << " at "
                     << o.At.x() << ", " << o.At.y());
        // The cabinet alone, so that Ctrl+D asks for its offsets.
        ed.Selection.SelectAlone(cabinet);
        QCoreApplication::processEvents();
        pointerTo(o.At);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_TRUE(windowManager.Settle());
        QTest::keyClick(gl, o.Command, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, testing::WaitMs(5000)));
        ASSERT_TRUE(windowManager.Settle());
        expectAt(dialog, main(), Place::AtPointer);

        const float x = cabinet->Position().X;
        const int cabinets = project.NCabinets();
        QLineEdit* field = dialog->Field(TOffsetField::XCabOffset);
        switch (o.How) {
        case Closed::OkWithOffset:
        case Closed::EnterWithOffset:
            ASSERT_TRUE(testing::GiveFocus(field));
            field->selectAll();
            QTest::keyClick(field, Qt::Key_1);
            if (o.How == Closed::EnterWithOffset) {
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
            }
            break;
        case Closed::Cancel:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
            break;
        case Closed::Esc:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case Closed::TitleBar:
            testing::CloseByTheWindowSystem(dialog);
            break;
        }
        ASSERT_TRUE(ProcessEventsUntil([dialog] { return !dialog->isVisible(); }, 5000));
        ASSERT_TRUE(windowManager.Settle());
        const bool applied = o.How == Closed::OkWithOffset || o.How == Closed::EnterWithOffset;
        if (o.Command == Qt::Key_M) {
            EXPECT_NEAR(cabinet->Position().X - x, applied ? 1.0 : 0.0, 1e-4);
        } else {
            EXPECT_EQ(project.NCabinets() - cabinets, applied ? 1 : 0);
        }
    }

    // Ctrl+M again while the dialog stands: it comes to the pointer, onto the screen at its corner.
    ed.Selection.SelectAlone(cabinet);
    for (const QPoint& at : {middle, screen.bottomRight() - QPoint(3, 3), QPoint(400, 300)}) {
        SCOPED_TRACE(::testing::Message() << "open, Ctrl+M at " << at.x() << ", " << at.y());
        pointerTo(at);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_TRUE(windowManager.Settle());
        QTest::keyClick(gl, Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, testing::WaitMs(5000)));
        ASSERT_TRUE(windowManager.Settle());
        expectAt(dialog, main(), Place::AtPointer);
    }
    QTest::keyClick(dialog->Field(TOffsetField::XCabOffset), Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([dialog] { return !dialog->isVisible(); }, 5000));
}

} // namespace
} // namespace vendrel
