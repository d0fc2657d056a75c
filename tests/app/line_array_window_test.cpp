#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/zone_data.h"
#include "editor/editor.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/mechanics/mechanical_dialog.h"
#include "editor/mechanics/rigging_marks.h"
#include "editor/objects/layers.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "editor/views/array_drawing.h"
#include "panels/array_wizard_dialog.h"
#include "panels/cluster_panel.h"
#include "panels/group_panel.h"
#include "panels/layer_list.h"
#include "panels/line_array_panel.h"
#include "panels/mechanical_form.h"
#include "panels/row_list.h"
#include "platform/core/camera.h"
#include "platform/core/debug_log.h"
#include "platform/core/file_dialog.h"
#include "platform/core/shapes3d.h"
#include "platform/core/viewport3d.h"
#include "platform/core/worker_thread.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/gl_view.h"
#include "platform/qt/qt_message_box.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWindow;

// The real window with the sample library's second line-array series: the 60 kg WA8 flown from the
// WA-Frame, at most 8 of it.
class LineArrayWindow : public ProgramWindow {
protected:
    bool startWithSeries() {
        installSamples({"Cabinets", "Riggings"}, "W");
        if (!start()) {
            return false;
        }
        // The side view, zoomed to a few metres a hundred pixels: the array's cabinets stand apart.
        QTest::keyClick(main(), Qt::Key_F2);
        editor().Views.ZoomSpinBox.SetValue(-20);
        QCoreApplication::processEvents();
        return true;
    }
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    TLineArrayKind& kind() const { return *editor().Kinds.Get<TLineArrayKind>(); }
    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void moveTo(const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, buttons, mods);
        QCoreApplication::sendEvent(gl(), &move);
    }
    void click(const TPoint3D& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint p = screenOf(at);
        moveTo(p);
        QTest::mouseClick(gl(), Qt::LeftButton, mods, p);
        QCoreApplication::processEvents();
    }
    template <typename T> T* child(QObject* in, const char* name) const {
        T* w = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::vector<TObject*> selection() const { return editor().Selection.Selected().Raw(); }
    // The middle of a cabinet in the scene.
    static TPoint3D middleOf(const TCabinet& c) {
        const TControl3D* f =
            c.DummySource() != nullptr ? static_cast<const TControl3D*>(c.DummySource()) : &c;
        return f->LocalToAbsolute3D({0, 0, 0});
    }

    // A floor of 20 m depth, From metres ahead of the origin and Length long.
    TMappingZone* addFloor(float From, float Length) {
        return editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                                   .Position = {From, 0, 0},
                                                                   .Width = Length,
                                                                   .Depth = 20,
                                                                   .Height = 0.125f,
                                                                   .Type = TSurfaceType::qzaRectangle,
                                                                   .Layer = editor().Layers.GlobalLayer});
    }

    // "Add Line Array" with the wizard driven as a user does: flown, the series ("Wide Array"), Quantity
    // of the model (the WA8), no other model.
    TCabArray* addWithWizard(int Quantity, const QString& Series = QStringLiteral("Wide Array"),
                             const QString& Model = QStringLiteral("WA8")) {
        bool driven = false;
        // The wizard may come up only after a message shown before it has been answered.
        whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& shown) {
            TArrayWizardDialog* dialog = &shown;
            dialog->FlownButton()->click();
            const int series = dialog->SeriesComboBox()->findText(Series);
            ASSERT_GE(series, 0);
            dialog->SeriesComboBox()->setCurrentIndex(series);
            dialog->NextB0()->click();
            dialog->QuantityBox()->setValue(Quantity);
            emit dialog->QuantityBox()->editingFinished();
            QListWidget* list = dialog->ArrayListView();
            QListWidgetItem* item = nullptr;
            for (int i = 0; i < list->count(); ++i) {
                // "WA8" and "WA8 (variant)", not "WA8S".
                const QString name = list->item(i)->text().section(QLatin1Char('\n'), 0, 0);
                if (name == Model || name.startsWith(Model + QStringLiteral(" ("))) {
                    item = list->item(i);
                }
            }
            ASSERT_NE(item, nullptr);
            emit list->itemClicked(item);
            dialog->NextB1()->click();
            ASSERT_EQ(dialog->Pages()->currentIndex(), 2);
            driven = true;
            dialog->NoButton()->click();
        });
        QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driven);
        return project().CabArrays().empty() ? nullptr : project().CabArrays().back().get();
    }
    // The texts of the boxes shown, in order.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> told;
        for (const RecordingMessageBox::Entry& e : boxes.shown) {
            told.push_back(e.text);
        }
        return told;
    }
    // The wizard's entry of the model list that shows Name (its first line), scrolled into view.
    static QListWidgetItem* wizardEntry(TArrayWizardDialog& Wizard, const QString& Name) {
        QListWidget* list = Wizard.ArrayListView();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == Name) {
                list->scrollToItem(list->item(i));
                return list->item(i);
            }
        }
        return nullptr;
    }
    // The wizard made the active window, flown, the series chosen (empty: none, every series) and Next.
    static void toModelPage(TArrayWizardDialog& Wizard, const QString& Series) {
        ASSERT_TRUE(testing::ActivateAsAClickDoes(&Wizard));
        QTest::mouseClick(Wizard.FlownButton(), Qt::LeftButton);
        if (!Series.isEmpty()) {
            testing::ChooseComboItem(Wizard.SeriesComboBox(), Series);
        }
        QTest::mouseClick(Wizard.NextB0(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 1);
    }
    // Types Text into the wizard's quantity box as a user does, clicking it first; Enter if asked.
    static void typeQuantity(TArrayWizardDialog& Wizard, const QString& Text, bool Enter) {
        QSpinBox* quantity = Wizard.QuantityBox();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(&Wizard));
        QTest::mouseClick(quantity, Qt::LeftButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([quantity] { return quantity->hasFocus(); }, 10000))
            << "the quantity box never took the focus";
        QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(quantity, Text);
        if (Enter) {
            QTest::keyClick(quantity, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
    // "Add Cluster" with the WA8 chosen from the models' menu.
    void addClusterByMenu() {
        QTest::mouseClick(child<QToolButton>(main(), "NewClusterB"), Qt::LeftButton);
        clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")),
                      {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"),
                       QStringLiteral("Line Array"), QStringLiteral("WA8")});
        QCoreApplication::processEvents();
    }
    QAction* command(const char* name) const {
        return main()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Types into a field and leaves it with Tab, as a user does. A window that is shown is not yet
    // active on a loaded machine, and a field of an inactive window neither takes the focus nor loses
    // it: the typing waits for the focus, and the Tab for the field to have lost it (its commit).
    static void type(QLineEdit* field, const QString& text) {
        ASSERT_TRUE(testing::GiveFocus(field));
        field->selectAll();
        if (!text.isEmpty()) {
            QTest::keyClicks(field, text);
        }
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(testing::ProcessEventsUntil([field] { return !field->hasFocus(); }, 10000));
        QCoreApplication::processEvents();
    }
    // Where each element of each array stands and how it is turned, with its class and model.
    struct TElementSeen {
        std::string what;
        TPoint3D at, x, y;
    };
    std::vector<std::vector<TElementSeen>> arraysSeen() const {
        std::vector<std::vector<TElementSeen>> seen;
        for (const auto& a : project().CabArrays()) {
            seen.emplace_back();
            for (size_t i = 1; i < a->ArrayList().size(); ++i) {
                const TControl3D* e = a->ArrayList()[i];
                std::string what = typeid(*e).name();
                if (const auto* c = dynamic_cast<const TCabinet*>(e)) {
                    what += c->Model()->ModelName();
                }
                seen.back().push_back({what, e->LocalToAbsolute3D({0, 0, 0}),
                                       e->LocalToAbsoluteDirection({1, 0, 0}),
                                       e->LocalToAbsoluteDirection({0, 1, 0})});
            }
        }
        return seen;
    }
    static void expectNear(const TPoint3D& a, const TPoint3D& b, double tolerance) {
        EXPECT_NEAR(a.X, b.X, tolerance);
        EXPECT_NEAR(a.Y, b.Y, tolerance);
        EXPECT_NEAR(a.Z, b.Z, tolerance);
    }
    // The framebuffer's pixels differing between two grabs inside the screen box of the given points
    // (grown by a few pixels).
    int changedPixels(const QImage& before, const QImage& after, const std::vector<TPoint3D>& points,
                      int grow = 4) const {
        QRect box;
        for (const TPoint3D& p : points) {
            const QPoint s = screenOf(p) * before.devicePixelRatio();
            box = box.united(QRect(s, QSize(1, 1)));
        }
        box = box.adjusted(-grow, -grow, grow, grow).intersected(before.rect());
        int changed = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
            }
        }
        return changed;
    }

    // Whether a pixel within Within of P (in the scene) has a colour like Want's.
    bool shows(const QImage& image, const TPoint3D& p, const std::function<bool(QColor)>& want,
               int Within = 3) const {
        const QPoint s = screenOf(p) * image.devicePixelRatio();
        for (int dy = -Within; dy <= Within; ++dy) {
            for (int dx = -Within; dx <= Within; ++dx) {
                const QPoint at = s + QPoint(dx, dy);
                if (image.rect().contains(at) && want(image.pixelColor(at))) {
                    return true;
                }
            }
        }
        return false;
    }
    static bool isWhite(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

    RecordingFileDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};

    static TLineArrayConfigFr* panelOf(const TCabArray& a) { return PanelOf<TLineArrayConfigFr>(a); }
    static void chooseSplay(TCabArrayFr& row, const QString& angle) {
        const int index = row.RotCabComboB->findText(angle);
        ASSERT_GE(index, 0) << angle.toStdString();
        row.RotCabComboB->setCurrentIndex(index);
        emit row.RotCabComboB->activated(index);
        QCoreApplication::processEvents();
    }
    // Every drawn element stands where the array places its element.
    static void expectDrawnAsPlaced(const TCabArray& a) {
        const TControl3D* container = a.GraphicalObject;
        ASSERT_NE(container, nullptr);
        int drawn = 0;
        for (int i = 0; i < container->ChildrenCount(); ++i) {
            const auto* m = dynamic_cast<const TArrayElementModel3D*>(container->Children(i));
            if (m == nullptr || m->MeshCount() == 0) {
                continue;
            }
            ++drawn;
            // A corner off the element's origin shows its turn as well as its place.
            const TPoint3D corner(0.3f, -0.2f, 0.1f);
            const TPoint3D at = corner * m->DrawMatrix();
            const TPoint3D want = corner * m->Followed().AbsoluteMatrix();
            EXPECT_NEAR(at.X, want.X, 1e-5);
            EXPECT_NEAR(at.Y, want.Y, 1e-5);
            EXPECT_NEAR(at.Z, want.Z, 1e-5);
        }
        EXPECT_EQ(drawn, a.NObjects());
    }
};

TEST_F(LineArrayWindow, TheWizardInsertsAnArrayWithItsTabPanelRowsAndDrawingThatFollowASplay) {
    ASSERT_TRUE(startWithSeries());
    EXPECT_FALSE(kind().ArrayAutoSplayAction.Enabled());
    TCabArray* a = addWithWizard(6);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->NCabinets(), 6);
    EXPECT_TRUE(kind().ArrayAutoSplayAction.Enabled());
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    EXPECT_FLOAT_EQ(a->Position().X, 1.0f);

    // Its tab, panel and one row per cabinet, in array order.
    TUITabs& tabs = editor().PanelSwitching.LineArrayTabControl;
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).Text, "Array 1");
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->CabinetRows().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(panel->CabinetRows()[i]->AsignedCabinet, a->CabinetList()[i]);
        EXPECT_EQ(panel->CabinetRows()[i]->NCabLabel->text(), QString::number(i + 1));
    }
    EXPECT_EQ(panel->ArraySelX->text(), QStringLiteral("1.000"));
    EXPECT_TRUE(panel->WarningLabel->text().isEmpty());
    expectDrawnAsPlaced(*a);

    // A splay chosen in row 2 turns the cabinets below it, not those above, in the model and on the
    // screen.
    std::vector<TPoint3D> before;
    for (TCabinet* c : a->CabinetList()) {
        before.push_back(middleOf(*c));
    }
    ASSERT_TRUE(gl()->IsReady());
    const QImage shownBefore = gl()->grabFramebuffer();
    chooseSplay(*panel->CabinetRows()[1], QStringLiteral("5"));
    const QImage shownAfter = gl()->grabFramebuffer();
    EXPECT_EQ(changedPixels(shownBefore, shownAfter, {before[0]}, 1), 0);
    EXPECT_GT(changedPixels(shownBefore, shownAfter, {before[2], before[5], middleOf(*a->CabinetList()[5])}),
              0);
    EXPECT_FLOAT_EQ(a->CabinetList()[1]->RotationAngle().Z, 5.0f);
    for (size_t i = 0; i < 6; ++i) {
        const TPoint3D now = middleOf(*a->CabinetList()[i]);
        const double moved = std::hypot(now.X - before[i].X, now.Y - before[i].Y, now.Z - before[i].Z);
        if (i < 1) {
            EXPECT_LT(moved, 1e-5) << i;
        } else if (i >= 2) {
            EXPECT_GT(moved, 1e-3) << i;
        }
    }
    expectDrawnAsPlaced(*a);
    // The row shows the choice and the absolute angle again after a refill.
    panel->UpdateValues();
    EXPECT_EQ(panel->CabinetRows()[1]->RotCabComboB->currentText(), QStringLiteral("5"));
    EXPECT_FLOAT_EQ(a->CabinetList()[1]->RotationAngle().Z, 5.0f);

    // One more cabinet, then the last one taken away again: rows and drawing follow.
    QTest::mouseClick(panel->EditArrayCabB, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(a->NCabinets(), 7);
    EXPECT_EQ(panel->CabinetRows().size(), 7u);
    expectDrawnAsPlaced(*a);
    QTest::mouseClick(panel->RemoveArrayCabB, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->NCabinets(), 6);
    EXPECT_EQ(panel->CabinetRows().size(), 6u);
    expectDrawnAsPlaced(*a);

    // One more cabinet over a zone, the memory free beyond the maps not yet computed (they take theirs
    // when rendered) checked for its maps: with room for them the maps keep their resolution; short of
    // it they get coarser, and the render-resolution menu ticks the quality they now have.
    editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    const TRenderQuality quality = project().RenderQuality();
    ASSERT_NE(quality, TRenderQuality::qzaVeryLow);
    const double oneCabinet =
        project().CalcMemoryInMapsNCabinets(project().PhysicalSpace()->PixelToMeters(), 1);
    const auto addWithFreeMemory = [&](double FreeMB) {
        const double notComputedMB = static_cast<double>(MapBlocksNotInMemoryBytes(true)) / 1048576.0;
        const TScopedMemoryFiguresSource free([=](double& installed, double& available, double& used) {
            installed = 16384;
            available = notComputedMB + FreeMB;
            used = installed - available;
            return true;
        });
        boxes.shown.clear();
        QTest::mouseClick(panel->EditArrayCabB, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    addWithFreeMemory(oneCabinet * 3);
    ASSERT_EQ(a->NCabinets(), 7);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(project().RenderQuality(), quality);
    addWithFreeMemory(oneCabinet * 0.6);
    ASSERT_EQ(a->NCabinets(), 8);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Not enough memory available. Render resolution will be decreased.");
    ASSERT_NE(project().RenderQuality(), quality);
    QMenu* resolutions = nullptr;
    for (QMenu* m : main()->findChild<QMenu*>(QStringLiteral("OptionsMenu"))->findChildren<QMenu*>()) {
        resolutions = m->title() == QStringLiteral("Render Resolution") ? m : resolutions;
    }
    ASSERT_NE(resolutions, nullptr);
    QStringList ticked;
    for (QAction* item : resolutions->actions()) {
        if (item->isChecked()) {
            ticked << item->text();
        }
    }
    const QStringList names = {"Lowest", "Low", "Mid", "High", "Highest"};
    EXPECT_EQ(ticked, QStringList{names.at(static_cast<int>(project().RenderQuality()))});
}

// The rows of a drawn text area that show text, in bands of touching rows: each band's ink from its
// leftmost to its rightmost pixel that stands out from the area's background (its top right pixel).
std::vector<QRect> WizardTextBands(const QImage& Image, const QRect& Area) {
    const int background = qGray(Image.pixel(Area.topRight()));
    std::vector<QRect> bands;
    bool inBand = false;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        QRect ink;
        for (int x = Area.left(); x <= Area.right(); ++x) {
            if (std::abs(qGray(Image.pixel(x, y)) - background) > 80) {
                ink |= QRect(x, y, 1, 1);
            }
        }
        if (ink.isNull()) {
            inBand = false;
        } else if (inBand) {
            bands.back() |= ink;
        } else {
            bands.push_back(ink);
            inBand = true;
        }
    }
    return bands;
}

// Choosing the mounting again empties the series box: no series is chosen and Next lists the models of
// every series. Each model shows its name in 14 points above its details in 10.
TEST_F(LineArrayWindow, ChoosingTheMountingEmptiesTheSeriesBoxAndModelsShowTheirNameAboveTheirDetails) {
    installSamples({"Cabinets", "Riggings"});
    ASSERT_TRUE(start());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        QComboBox* series = Wizard.SeriesComboBox();
        const auto listed = [&Wizard] {
            std::vector<std::string> names;
            for (int i = 0; i < Wizard.ArrayListView()->count(); ++i) {
                names.push_back(
                    Wizard.ArrayListView()->item(i)->text().section(QLatin1Char('\n'), 0, 0).toStdString());
            }
            return names;
        };
        QTest::mouseClick(Wizard.FlownButton(), Qt::LeftButton);
        for (QToolButton* mounting : {Wizard.StackedButton(), Wizard.FlownButton()}) {
            SCOPED_TRACE(mounting->text().toStdString());
            testing::ChooseComboItem(series, QStringLiteral("Wide Array"));
            ASSERT_EQ(series->currentText().toStdString(), "Wide Array");
            QTest::mouseClick(mounting, Qt::LeftButton);
            EXPECT_EQ(series->currentText().toStdString(), "");
            QTest::mouseClick(Wizard.NextB0(), Qt::LeftButton);
            const std::vector<std::string> names = listed();
            EXPECT_NE(std::find(names.begin(), names.end(), "LA10 (90)"), names.end());
            EXPECT_NE(std::find(names.begin(), names.end(), "WA8"), names.end());
            QTest::mouseClick(Wizard.BackButton(), Qt::LeftButton);
        }
        // A chosen series alone.
        testing::ChooseComboItem(series, QStringLiteral("Wide Array"));
        QTest::mouseClick(Wizard.NextB0(), Qt::LeftButton);
        const std::vector<std::string> names = listed();
        EXPECT_EQ(std::find(names.begin(), names.end(), "LA10 (90)"), names.end());

        // The first entry as drawn: beside the picture, the name's line, then the details' lines, each
        // as wide as its text in its size.
        QListWidget* list = Wizard.ArrayListView();
        ASSERT_GT(list->count(), 0);
        QCoreApplication::processEvents();
        const QImage shown = list->viewport()->grab().toImage();
        const QRect entry = list->visualItemRect(list->item(0));
        const qreal ratio = shown.devicePixelRatio();
        const QRect text(
            QPoint(static_cast<int>((entry.left() + 206) * ratio), static_cast<int>(entry.top() * ratio)),
            QPoint(static_cast<int>(entry.right() * ratio), static_cast<int>(entry.bottom() * ratio)));
        const std::vector<QRect> bands = WizardTextBands(shown, text.intersected(shown.rect()));
        ASSERT_GE(bands.size(), 2u);
        const QString all = list->item(0)->text();
        const std::pair<QString, int> lines[] = {{all.section(QLatin1Char('\n'), 0, 0), 14},
                                                 {all.section(QLatin1Char('\n'), 1, 1).trimmed(), 10}};
        for (size_t i = 0; i < 2; ++i) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSize(lines[i].second);
            const double wide =
                QFontMetricsF(font, list->viewport()).tightBoundingRect(lines[i].first).width();
            EXPECT_NEAR(bands[i].width() / ratio, wide, 0.06 * wide + 2) << lines[i].first.toStdString();
        }
        EXPECT_LT(bands[0].bottom(), bands[1].top());
        driven = true;
        Wizard.reject();
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(project().CabArrays().empty());
}

// "Add Line Array" while the active layer is hidden asks to show it first: No leaves it hidden with
// the new array in it, Yes shows it, its box ticked and its arrays drawn. No is the question's default:
// Enter on the box of the zones' "Add" leaves the layer hidden.
TEST_F(LineArrayWindow, TheWizardOffersAHiddenActiveLayerVisible) {
    ASSERT_TRUE(startWithSeries());
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(editor().Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = editor().Layers.LayerList[1];
    QCheckBox* view = main()->LayerListWidget()->TopFrame()->ViewCheckBox;
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    const std::string question = "Active Layer is not visible.\r\n\r\nDo you want to do it visible?";

    {
        QtMessageBox asked(main());
        const TScopedMessageBoxService service(&asked);
        QString text;
        whenShownModally<QMessageBox>([&text](QMessageBox& box) {
            text = box.text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                          Qt::LeftButton);
        EXPECT_EQ(text.toStdString(), question);
        ASSERT_EQ(project().NMappingZones(), 1);
        EXPECT_EQ(project().MappingZones()[0]->MyLayer(), layer);
        EXPECT_FALSE(layer->Visible());
        EXPECT_FALSE(view->isChecked());
    }

    boxes.answers = {TModalResult::mrNo};
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, question);
    EXPECT_EQ(a->MyLayer(), layer);
    EXPECT_FALSE(layer->Visible());
    EXPECT_FALSE(view->isChecked());

    ASSERT_TRUE(gl()->IsReady());
    const QImage hidden = gl()->grabFramebuffer();
    boxes.answers = {TModalResult::mrYes};
    TCabArray* b = addWithWizard(4);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, question);
    EXPECT_TRUE(layer->Visible());
    QTRY_VERIFY(view->isChecked());
    // Both arrays now show where nothing was drawn before.
    for (const TCabArray* arr : {a, b}) {
        std::vector<TPoint3D> middles;
        for (const TCabinet* c : arr->CabinetList()) {
            middles.push_back(middleOf(*c));
        }
        QTRY_VERIFY(changedPixels(hidden, gl()->grabFramebuffer(), middles) > 20);
    }
}

// Moved into another layer by the Layers menu, an array's panel shows that layer's name, its fields and its
// cabinets' rows locked where the layer is locked and free again back in an unlocked one; the rows keep
// their cabinets' values all along.
TEST_F(LineArrayWindow, AnArrayMovedToAnotherLayerShowsTheLayerAndItsLockOnThePanelAndRows) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(6);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    const auto rowTexts = [&] {
        std::vector<QString> texts;
        for (TCabArrayFr* row : panel->findChildren<TCabArrayFr*>()) {
            texts.push_back(row->NCabLabel->text() + QLatin1Char(' ') + row->RotCabComboB->currentText());
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto rowsEnabled = [&](bool Enabled) {
        const auto rows = panel->findChildren<TCabArrayFr*>();
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [Enabled](const TCabArrayFr* row) {
            return row->RotCabComboB->isEnabled() == Enabled;
        });
    };
    const std::vector<QString> before = rowTexts();
    ASSERT_EQ(before.size(), 6u);
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(editor().Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = editor().Layers.LayerList[1];
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->LockButton, Qt::LeftButton);
    QTRY_VERIFY(layer->IsLocked());
    ASSERT_TRUE(panel->ArrayNameEdit->isEnabled());

    const auto moveTo = [&](size_t Index) {
        QTest::keyClick(main(), Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(a->IsObjectSelected());
        clickMainMenu(QStringLiteral("&Layers"),
                      {QStringLiteral("Change Selection to Layer"),
                       QString::fromStdString(editor().Layers.LayerItems.at(Index).Text)});
        QTRY_COMPARE(a->MyLayer(), editor().Layers.LayerList[Index]);
    };
    moveTo(1);
    EXPECT_EQ(panel->LayerNameLabel()->text(), QString::fromStdString(layer->Name()));
    EXPECT_FALSE(panel->ArrayNameEdit->isEnabled());
    EXPECT_TRUE(rowsEnabled(false));
    EXPECT_EQ(rowTexts(), before);

    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->LockButton, Qt::LeftButton);
    QTRY_VERIFY(!layer->IsLocked());
    moveTo(0);
    EXPECT_EQ(panel->LayerNameLabel()->text(), QStringLiteral("Layer 0 (Global)"));
    EXPECT_TRUE(panel->ArrayNameEdit->isEnabled());
    EXPECT_TRUE(rowsEnabled(true));
    EXPECT_EQ(rowTexts(), before);
}

// The wizard's preview stands the array on a floor: the ground grid's rectangle is filled, the view
// around it is not. How the wizard closed is the project's last step in the debug log, and so in the
// diagnostic log when an error follows.
TEST_F(LineArrayWindow, TheWizardsFloorIsFilledAndHowItClosedIsLogged) {
    ASSERT_TRUE(startWithSeries());
    std::mutex linesMutex;
    std::vector<std::string> lines;
    const TScopedDebugLogSink sink([&](const std::string& line) {
        const std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    const auto logged = [&](const std::string& line) {
        const std::lock_guard lock(linesMutex);
        return std::count(lines.begin(), lines.end(), line);
    };

    int inside = 0, outside = 0, filled = 0, clear = 0;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        TGLView* view = Wizard.Preview();
        ASSERT_TRUE(testing::ProcessEventsUntil([view] { return view->IsReady(); }, 10000));
        const QImage shown = view->grabFramebuffer();
        const TViewport3D& scene = *view->Viewport();
        TGrid3D* grid = nullptr;
        for (TControl3D* c : scene.ChildList()) {
            grid = grid != nullptr ? grid : dynamic_cast<TGrid3D*>(c);
        }
        ASSERT_NE(grid, nullptr);
        const QColor background(0xD0, 0xD0, 0xD0);
        // Cell middles of the grid's plane, within its 20 x 20 m and beyond it.
        for (int i = -14; i < 14; ++i) {
            for (int k = -14; k < 14; ++k) {
                const TPoint3D local(i + 0.5f, k + 0.5f, 0.0f);
                TPoint3D s;
                if (!scene.Camera()->WorldToScreen(grid->LocalToAbsolute3D(local), view->width(),
                                                   view->height(), s)) {
                    continue;
                }
                const QPoint p =
                    QPoint(static_cast<int>(s.X), static_cast<int>(s.Y)) * shown.devicePixelRatio();
                if (!shown.rect().adjusted(2, 2, -2, -2).contains(p)) {
                    continue;
                }
                const QColor c = shown.pixelColor(p);
                const int darker = background.red() - c.red() + background.green() - c.green() +
                                   background.blue() - c.blue();
                if (std::abs(local.X) < 10 && std::abs(local.Y) < 10) {
                    ++inside;
                    filled += darker > 45 ? 1 : 0;
                } else {
                    ++outside;
                    clear += c == background ? 1 : 0;
                }
            }
        }
        Wizard.reject();
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_GT(inside, 10);
    EXPECT_EQ(filled, inside);
    EXPECT_GT(outside, 10);
    EXPECT_EQ(clear, outside);
    EXPECT_TRUE(project().CabArrays().empty());
    EXPECT_EQ(logged("opening Array Setup Wizard"), 1);
    EXPECT_EQ(logged("Closing Array Setup Wizard with Cancel"), 1);
    EXPECT_EQ(logged("Closing Array Setup Wizard with OK"), 0);

    ASSERT_NE(addWithWizard(4), nullptr);
    EXPECT_EQ(logged("Closing Array Setup Wizard with OK"), 1);
    // An error now names the wizard's close as the last step in dump.log.
    int ended = 0;
    program->CrashHandler().Terminate = [&] { ++ended; };
    struct Raising : QObject {
        using QObject::QObject;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                throw std::runtime_error("after the wizard");
            }
            return QObject::event(e);
        }
    } raising(main());
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&raising, &event);
    EXPECT_EQ(ended, 1);
    std::ifstream in(appData() / "dump.log", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("\r\n Last function entry -> Closing Array Setup Wizard with OK\r\n"),
              std::string::npos)
        << log;
}

TEST_F(LineArrayWindow, AClickOnAnElementSelectsTheArrayAndShiftDragMovesIt) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->NCabinets(), 4);
    const TPoint3D far(a->Position().X + 12, a->Position().Y, a->Position().Z);
    click(far);
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(a->IsObjectSelected());

    const TPoint3D third = middleOf(*a->CabinetList()[2]);
    click(third);
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    EXPECT_EQ(kind().ArrayInEdition(), a);
    EXPECT_TRUE(panelOf(*a)->isVisible());
    click(third, Qt::ControlModifier);
    EXPECT_TRUE(selection().empty());
    click(third);
    ASSERT_EQ(selection(), std::vector<TObject*>{a});

    // Shift-drag: once the pointer has gone the platform's drag distance the drag begins, and back at the
    // press point the array's rotation point is under the mouse; a move of one metre along X carries it
    // that far, and the release writes the place into the array and its position fields.
    const QPoint from = screenOf(third);
    const QPoint to = screenOf({third.X + 1.0f, third.Y, third.Z});
    moveTo(from);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    moveTo(from + QPoint(0, QGuiApplication::styleHints()->startDragDistance()), Qt::LeftButton,
           Qt::ShiftModifier);
    moveTo(from, Qt::LeftButton, Qt::ShiftModifier);
    const TPoint3D pressed = a->GraphicalObject->Position();
    moveTo(to, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
    EXPECT_NEAR(a->Position().X - pressed.X, 1.0, 0.05);
    EXPECT_NEAR(a->Position().Y, pressed.Y, 0.05);
    EXPECT_NEAR(a->Position().Z, pressed.Z, 0.05);
    EXPECT_EQ(panelOf(*a)->ArraySelX->text(), QString::number(static_cast<double>(a->Position().X), 'f', 3));
    expectDrawnAsPlaced(*a);

    // The panel's remove button asks, then takes array, tab and panel away.
    QTest::mouseClick(panelOf(*a)->RemoveButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Remove Line Array 1?");
    EXPECT_TRUE(project().CabArrays().empty());
    EXPECT_EQ(editor().PanelSwitching.LineArrayTabControl.Count(), 0);
    EXPECT_FALSE(kind().ArrayAutoSplayAction.Enabled());
}

// Two arrays selected, the one in front removed by its panel's "Remove Array": the other's tab comes to
// the front of the line-array page with its panel, and the status line and the edit commands follow the
// one array left selected. A picture surface whose picture is not given goes and leaves nothing
// selected: the status line empty, Delete, Duplicate, Copy, Move / Rotate and Lock off.
TEST_F(LineArrayWindow, ARemovalOrAnAddGivenUpLeavesThePageStatusAndCommandsAsTheSelectionIs) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* first = addWithWizard(4);
    TCabArray* second = addWithWizard(4);
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);
    click(middleOf(*first->CabinetList()[1]));
    click(middleOf(*second->CabinetList()[1]), Qt::ControlModifier);
    ASSERT_EQ(selection(), (std::vector<TObject*>{first, second}));
    auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
    auto* status = child<QLabel>(main(), "StatusLabel");
    QToolButton* del = child<QToolButton>(main(), "DelCB");
    QToolButton* dup = child<QToolButton>(main(), "DupCB");
    ASSERT_EQ(strip->tabText(strip->currentIndex()).toStdString(), "Array 2");
    ASSERT_EQ(status->text().toStdString(), "2 Objects Selected, 2 Arrays");

    boxes.answers.push_back(TModalResult::mrYes);
    QTest::mouseClick(panelOf(*second)->RemoveButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxTexts().back(), "Remove Line Array 2?");
    ASSERT_EQ(project().CabArrays().size(), 1u);
    ASSERT_EQ(selection(), std::vector<TObject*>{first});
    ASSERT_GE(strip->currentIndex(), 0);
    EXPECT_EQ(strip->tabText(strip->currentIndex()).toStdString(), "Array 1");
    ASSERT_NE(panelOf(*first), nullptr);
    EXPECT_TRUE(panelOf(*first)->isVisible());
    EXPECT_EQ(status->text().toStdString(), "1 Objects Selected, 1 Arrays");
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(dup->isEnabled());

    // The venue page's picture surface, its file not chosen.
    QTabBar* pages = main()->MainTabControl()->tabBar();
    const int venue = main()->MainTabControl()->indexOf(child<QWidget>(main(), "VenueAndZonesTabItem"));
    ASSERT_GE(venue, 0);
    QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, pages->tabRect(venue).center());
    auto* picture = child<QToolButton>(main(), "AddPictureSurfaceButton");
    ASSERT_TRUE(testing::ProcessEventsUntil([picture] { return picture->isVisible(); }, 10000));
    dialogs.answers.clear();
    QTest::mouseClick(picture, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(project().NMappingZones(), 0);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(status->text().toStdString(), "");
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(dup->isEnabled());
    for (const char* name : {"CopyMenuItem", "ApplyOfssetAction", "LockSelAction"}) {
        EXPECT_FALSE(child<QAction>(main(), name)->isEnabled()) << name;
    }
}

// A selected flown array shows where it hangs: the white cube on each pick point it flies from and
// the flying line in the layer's colour 2 m up from it. Unselected, neither is drawn.
TEST_F(LineArrayWindow, ASelectedFlownArrayShowsItsPickPointsAndFlyingLines) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    const TPoint3D far(a->Position().X + 12, a->Position().Y, a->Position().Z);
    click(far);
    ASSERT_FALSE(a->IsObjectSelected());
    const TRiggingMarks marks = RiggingMarks(*a);
    ASSERT_FALSE(marks.Lines.empty());
    const TControl3D& frame = *a->ArrayList()[1];
    const TAlphaColor layer = editor().Layers.SelectedLayer->Color;
    const QColor line = QColor::fromRgba(layer);
    const auto layerColour = [&](QColor c) {
        return std::abs(c.red() - line.red()) < 70 && std::abs(c.green() - line.green()) < 70 &&
               std::abs(c.blue() - line.blue()) < 70;
    };

    ASSERT_TRUE(gl()->IsReady());
    const QImage unselected = gl()->grabFramebuffer();
    click(middleOf(*a->CabinetList()[1]));
    ASSERT_TRUE(a->IsObjectSelected());
    const QImage selected = gl()->grabFramebuffer();
    for (const TRiggingMarks::TLine& l : marks.Lines) {
        const TPoint3D from = frame.LocalToAbsolute3D(l.From);
        const TPoint3D to = frame.LocalToAbsolute3D(l.To);
        // The line stands straight up, 2 m long, and its upper half is clear of the array.
        EXPECT_NEAR(to.Y - from.Y, -2.0, 1e-4);
        EXPECT_NEAR(to.X, from.X, 1e-4);
        const TPoint3D upper = from + (to - from) * 0.75f;
        EXPECT_TRUE(shows(selected, upper, layerColour));
        EXPECT_FALSE(shows(unselected, upper, layerColour));
    }
    for (const TPoint3D& cube : marks.Cubes) {
        EXPECT_TRUE(shows(selected, frame.LocalToAbsolute3D(cube), isWhite));
    }
}

// The cabinets of a flown array over a floor draw their white throw lines while View > Show Throw Lines
// is ticked, and none while it is not.
TEST_F(LineArrayWindow, AnArraysCabinetsDrawTheirThrowLinesWhileTheViewMenuAsksForThem) {
    ASSERT_TRUE(startWithSeries());
    ASSERT_NE(addFloor(2, 30), nullptr);
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    type(panelOf(*a)->RotZNumberBox, QStringLiteral("-20"));
    // Unselected, the array draws no white marks of its own.
    click({a->Position().X - 12, a->Position().Y, a->Position().Z});
    ASSERT_FALSE(a->IsObjectSelected());
    // The coverage lines fall on the throw lines seen from the side: off first.
    clickMainMenu(QStringLiteral("&View"), {command("ShowCoverageItem")->text()});
    ASSERT_FALSE(editor().Grid.ShowCoverageItem.Checked());
    ASSERT_TRUE(editor().Grid.ShowThrowItem.Checked());
    // Two points on each cabinet's throw line, 3 and 6 m from its acoustic centre.
    std::vector<TPoint3D> along;
    for (const TCabinet* cab : a->CabinetList()) {
        const TCabModel& m = *cab->Model();
        const TPoint3D from = cab->LocalToAbsolute3D({static_cast<float>(m.AcousticCenterXm()),
                                                      static_cast<float>(-m.AcousticCenterYm()),
                                                      static_cast<float>(m.AcousticCenterZm())});
        ASSERT_NE(cab->HitPointZoneThrow(), nullptr);
        const TPoint3D axis = (cab->HitPointAbsThrow().ToPoint3D() - from).Normalize();
        along.push_back(from + axis * 3.0f);
        along.push_back(from + axis * 6.0f);
    }
    // The line's white at its opacity over the dark background: a light grey.
    const auto lineWhite = [](QColor c) {
        return c.red() > 150 && std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16;
    };
    const auto whiteAlong = [&] {
        const QImage frame = gl()->grabFramebuffer();
        return static_cast<size_t>(std::count_if(
            along.begin(), along.end(), [&](const TPoint3D& p) { return shows(frame, p, lineWhite, 2); }));
    };
    ASSERT_TRUE(gl()->IsReady());
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return whiteAlong() == along.size(); }, 10000))
        << whiteAlong() << " of " << along.size();
    clickMainMenu(QStringLiteral("&View"), {command("ShowThrowItem")->text()});
    ASSERT_FALSE(editor().Grid.ShowThrowItem.Checked());
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return whiteAlong() == 0; }, 10000)) << whiteAlong();
    clickMainMenu(QStringLiteral("&View"), {command("ShowThrowItem")->text()});
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return whiteAlong() == along.size(); }, 10000))
        << whiteAlong() << " of " << along.size();
}

// Cabinets added below an array flown from one point and tilted down swing its centre of gravity
// back past the frame's pick points: after each click the array hangs from the pick point its white
// cube marks (the cube stays on the hanging point), and the warning box comes once, when the centre
// first leaves the frame. Taken away again, the array hangs at once from the points it had.
TEST_F(LineArrayWindow, CabinetsAddedAndRemovedHangTheArrayFromItsMarkedPickPoint) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(2);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    type(panel->RotZNumberBox, QStringLiteral("-15"));
    ASSERT_DOUBLE_EQ(a->Tilt(), -15.0);
    ASSERT_TRUE(a->IsObjectSelected());
    const TControl3D& frame = *a->ArrayList()[1];
    // The pick point marked after each click (0 for none).
    std::vector<int> marked;
    const auto hangsFromTheMark = [&] {
        SCOPED_TRACE(a->NCabinets());
        expectDrawnAsPlaced(*a);
        const TRiggingMarks marks = RiggingMarks(*a);
        marked.push_back(marks.Cubes.empty() ? 0 : a->MechanicalData().FlyingPoint);
        if (marks.Cubes.empty()) {
            return;
        }
        // The cube marks the point the array hangs from.
        expectNear(frame.LocalToAbsolute3D(marks.Cubes[0]), a->Position(), 1e-4);
        // Nor does the next splay change move it: a splay chosen on the last row and chosen back
        // leaves the frame and the top cabinet where they were drawn.
        ASSERT_TRUE(gl()->IsReady());
        const QImage drawn = gl()->grabFramebuffer();
        TCabArrayFr& last = *panel->CabinetRows().back();
        chooseSplay(last, QStringLiteral("1"));
        chooseSplay(last, QStringLiteral("0"));
        EXPECT_EQ(changedPixels(drawn, gl()->grabFramebuffer(),
                                {frame.LocalToAbsolute3D({0, 0, 0}), middleOf(*a->CabinetList()[0])}),
                  0);
    };
    const std::string warning = "Gravity Center is out of range! ";
    boxes.shown.clear();
    for (int n = 3; n <= 8; ++n) {
        QTest::mouseClick(panel->EditArrayCabB, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(a->NCabinets(), n);
        hangsFromTheMark();
        const bool out = a->MechanicalData().GravityCenterOutOfRange;
        EXPECT_EQ(panel->WarningLabel->text().toStdString(), out ? warning : std::string());
    }
    EXPECT_EQ(marked, (std::vector<int>{2, 2, 1, 1, 0, 0}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, warning);
    EXPECT_EQ(boxes.shown[0].type, TMsgDlgType::mtWarning);

    marked.clear();
    for (int n = 7; n >= 2; --n) {
        QTest::mouseClick(panel->RemoveArrayCabB, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(a->NCabinets(), n);
        hangsFromTheMark();
    }
    EXPECT_EQ(marked, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    EXPECT_TRUE(panel->WarningLabel->text().isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// AutoSplay from the Project menu aims the array whose tab is in front, none when a cluster's is.
// Array 2 hangs higher than array 1 over the same two floors: its new splays swing its centre of
// gravity behind the frame, and the warning box says so. Array 1 gets the same splays and tilt every
// time, whatever pick point the splays and the tilt it had hung it from.
TEST_F(LineArrayWindow, AutoSplayAimsTheArrayInFrontTheSameWayEveryTime) {
    ASSERT_TRUE(startWithSeries());
    for (const auto& [from, length] : {std::pair{11.0f, 10.0f}, {31.0f, 20.0f}}) {
        ASSERT_NE(addFloor(from, length), nullptr);
    }
    TCabArray* a = addWithWizard(8);
    ASSERT_NE(a, nullptr);
    type(panelOf(*a)->ArraySelY, QStringLiteral("8"));
    TCabArray* b = addWithWizard(8);
    ASSERT_NE(b, nullptr);
    type(panelOf(*b)->ArraySelY, QStringLiteral("10"));
    // What a panel shows of the aim: the splay of every row, then the tilt.
    const auto aimShown = [](const TCabArray& x) {
        QStringList shown;
        for (const TCabArrayFr* row : panelOf(x)->CabinetRows()) {
            shown << row->RotCabComboB->currentText();
        }
        return (shown << panelOf(x)->RotZNumberBox->text()).join(QLatin1Char(' ')).toStdString();
    };
    const std::string unaimed = aimShown(*a);
    ASSERT_EQ(aimShown(*b), unaimed);
    const auto boxesShown = [this] {
        std::vector<std::string> texts;
        for (const RecordingMessageBox::Entry& e : boxes.shown) {
            texts.push_back(e.text + (e.type == TMsgDlgType::mtWarning ? " (warning)" : ""));
        }
        return texts;
    };
    const auto autoSplay = [this] {
        clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("AutoSplay Array in Selection")});
    };
    const std::vector<QString> selectArrays{QStringLiteral("Select Sound Sources"),
                                            QStringLiteral("Select Line Arrays")};

    // Array 1 pressed on its tab, then both arrays selected: array 2's tab comes to the front.
    auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
    clickMainMenu(QStringLiteral("&Edit"), selectArrays);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
    ASSERT_TRUE(panelOf(*a)->isVisible());
    clickMainMenu(QStringLiteral("&Edit"), selectArrays);
    ASSERT_TRUE(panelOf(*b)->isVisible());
    boxes.shown.clear();
    autoSplay();
    EXPECT_EQ(aimShown(*a), unaimed);
    EXPECT_NE(aimShown(*b), unaimed);
    const std::string warning = "Gravity Center is out of range! ";
    EXPECT_EQ(boxesShown(), std::vector<std::string>{warning + " (warning)"});
    EXPECT_EQ(panelOf(*b)->WarningLabel->text().toStdString(), warning);

    // Array 1 in front: aimed from the wizard's splays, aimed again from the new ones by its panel's
    // button, and again after another tilt and no splays: hung from another pick point each time it
    // starts, aimed the same each time.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_TRUE(panel->isVisible());
    const std::string second = aimShown(*b);
    std::vector<TPoint3D> hungFrom{a->OriginPoint()};
    boxes.shown.clear();
    autoSplay();
    const std::string aimed = aimShown(*a);
    EXPECT_NE(aimed, unaimed);
    EXPECT_EQ(aimShown(*b), second);
    EXPECT_EQ(boxesShown(), std::vector<std::string>{});
    hungFrom.push_back(a->OriginPoint());
    QTest::mouseClick(panel->AutoSplayArrayB, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(aimShown(*a), aimed);
    type(panel->RotZNumberBox, QStringLiteral("5"));
    for (TCabArrayFr* row : panel->CabinetRows()) {
        if (row->RotCabComboB->currentText() != QLatin1String("0")) {
            chooseSplay(*row, QStringLiteral("0"));
        }
    }
    hungFrom.push_back(a->OriginPoint());
    QTest::mouseClick(panel->AutoSplayArrayB, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(aimShown(*a), aimed);
    EXPECT_NE(hungFrom[1], hungFrom[0]);
    EXPECT_NE(hungFrom[2], hungFrom[0]);
    EXPECT_NE(hungFrom[2], hungFrom[1]);
    expectDrawnAsPlaced(*a);

    // A new cluster's tab in front: nothing is aimed, and a box says why.
    chooseSplay(*panel->CabinetRows().back(), QStringLiteral("10"));
    const std::string chosen = aimShown(*a);
    addClusterByMenu();
    ASSERT_EQ(project().NClusters(), 1);
    ASSERT_FALSE(panel->isVisible());
    boxes.shown.clear();
    autoSplay();
    EXPECT_EQ(boxesShown(),
              std::vector<std::string>{"AutoSplay: no line array is selected. Select the array to aim."});
    click(middleOf(*a->CabinetList()[2]));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(aimShown(*a), chosen);
    EXPECT_EQ(aimShown(*b), second);
}

// Two arrays selected show two tabs; a click on a tab puts its array in edition. The tilt and the
// direction fields take what the user typed (the tilt within 90 degrees, the direction with its
// decimals, also when the field is left again untouched). Saved and opened again, both arrays stand
// as they stood, with their tabs, rows and drawing, and take clicks.
TEST_F(LineArrayWindow, TabsFieldsAndAReopenedProject) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(6);
    TCabArray* b = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);
    click(middleOf(*a->CabinetList()[2]), Qt::ControlModifier);
    ASSERT_EQ(selection().size(), 2u);
    auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
    ASSERT_EQ(strip->count(), 2);
    EXPECT_EQ(strip->tabText(0), QStringLiteral("Array 1"));
    EXPECT_EQ(strip->tabText(1), QStringLiteral("Array 2"));
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(1).center());
    EXPECT_EQ(kind().ArrayInEdition(), b);
    EXPECT_TRUE(panelOf(*b)->isVisible());
    EXPECT_FALSE(panelOf(*a)->isVisible());
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
    EXPECT_EQ(kind().ArrayInEdition(), a);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_TRUE(panel->isVisible());

    const TPoint3D lowest = middleOf(*a->CabinetList()[5]);
    type(panel->RotZNumberBox, QStringLiteral("95"));
    EXPECT_EQ(panel->RotZNumberBox->text(), QStringLiteral("90.00"));
    EXPECT_DOUBLE_EQ(a->Tilt(), 90.0);
    type(panel->RotZNumberBox, QStringLiteral("-2"));
    EXPECT_DOUBLE_EQ(a->Tilt(), -2.0);
    const TPoint3D tilted = middleOf(*a->CabinetList()[5]);
    EXPECT_GT(std::hypot(tilted.X - lowest.X, tilted.Y - lowest.Y, tilted.Z - lowest.Z), 1e-2);
    expectDrawnAsPlaced(*a);
    // The position box names the length unit; its captions are in the colours of their axes.
    auto* position = panel->findChild<QGroupBox*>(QStringLiteral("GroupBox7"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->title(), QStringLiteral("Position [ m ]"));
    const QList<QLabel*> captions = position->findChildren<QLabel*>();
    for (const auto& [axis, colour] : {std::pair{"X", 0xFF6060}, {"Y", 0x50BB50}, {"Z", 0x6999FF}}) {
        const char* caption = axis; // a name of its own: the lambda below takes it
        const auto it = std::find_if(captions.begin(), captions.end(),
                                     [&](const QLabel* l) { return l->text() == QLatin1String(caption); });
        ASSERT_NE(it, captions.end()) << caption;
        EXPECT_TRUE(testing::ShowsColour(**it, QColor(QRgb(colour)))) << caption;
    }
    // The direction shows hundredths after an edit and whole degrees after a fill (the reopened
    // project's below).
    type(panel->RotYNumberBox, QStringLiteral("45.3"));
    EXPECT_FLOAT_EQ(a->RotationAngle().Y, -45.3f);
    EXPECT_EQ(panel->RotYNumberBox->text(), QStringLiteral("45.30"));
    type(panel->RotYNumberBox, QString());
    EXPECT_FLOAT_EQ(a->RotationAngle().Y, -45.3f);
    expectDrawnAsPlaced(*a);
    chooseSplay(*panel->CabinetRows()[3], QStringLiteral("8"));

    const auto seen = arraysSeen();
    dialogs.answers = {(root / "arrays").string()};
    command("SaveAsAction")->trigger();
    const fs::path file = root / "arrays.V3DPrj";
    ASSERT_TRUE(fs::exists(file));
    command("NewAction")->trigger();
    ASSERT_TRUE(project().CabArrays().empty());
    EXPECT_EQ(editor().PanelSwitching.LineArrayTabControl.Count(), 0);
    const size_t messages = boxes.shown.size();
    dialogs.answers = {file.string()};
    command("OpenAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown.size(), messages);

    ASSERT_EQ(project().CabArrays().size(), 2u);
    const auto reopened = arraysSeen();
    ASSERT_EQ(reopened.size(), seen.size());
    for (size_t k = 0; k < seen.size(); ++k) {
        ASSERT_EQ(reopened[k].size(), seen[k].size()) << k;
        for (size_t i = 0; i < seen[k].size(); ++i) {
            EXPECT_EQ(reopened[k][i].what, seen[k][i].what);
            expectNear(reopened[k][i].at, seen[k][i].at, 1e-4);
            expectNear(reopened[k][i].x, seen[k][i].x, 1e-4);
            expectNear(reopened[k][i].y, seen[k][i].y, 1e-4);
        }
    }
    TUITabs& tabs = editor().PanelSwitching.LineArrayTabControl;
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Items(1).Text, "Array 2");
    TCabArray* again = project().CabArrays()[0].get();
    EXPECT_DOUBLE_EQ(again->Tilt(), -2.0);
    ASSERT_NE(panelOf(*again), nullptr);
    expectDrawnAsPlaced(*again);
    expectDrawnAsPlaced(*project().CabArrays()[1]);
    // A click on it shows its panel, as it was saved.
    click(middleOf(*again->CabinetList()[1]));
    EXPECT_EQ(selection(), std::vector<TObject*>{again});
    ASSERT_TRUE(panelOf(*again)->isVisible());
    EXPECT_EQ(panelOf(*again)->RotYNumberBox->text(), QStringLiteral("45"));
    EXPECT_EQ(panelOf(*again)->CabinetRows().size(), 6u);
    EXPECT_EQ(panelOf(*again)->CabinetRows()[3]->RotCabComboB->currentText(), QStringLiteral("8"));
    EXPECT_EQ(kind().ArrayInEdition(), again);
}

// The strip and the page under it show the same object however a tab is chosen: clicked, the wheel
// turned over the strip or the arrow keys. The fields are those of the chosen array or cluster, the
// selection stays as it was, and AutoSplay from the Project menu aims the array the strip shows.
TEST_F(LineArrayWindow, ThePageShowsTheObjectOfTheTabChosenInTheStrip) {
    ASSERT_TRUE(startWithSeries());
    ASSERT_NE(addFloor(11, 10), nullptr);
    TCabArray* a = addWithWizard(8);
    ASSERT_NE(a, nullptr);
    type(panelOf(*a)->ArrayNameEdit, QStringLiteral("Left"));
    type(panelOf(*a)->ArraySelY, QStringLiteral("8"));
    TCabArray* b = addWithWizard(8);
    ASSERT_NE(b, nullptr);
    type(panelOf(*b)->ArrayNameEdit, QStringLiteral("Right"));
    type(panelOf(*b)->ArraySelY, QStringLiteral("8"));
    addClusterByMenu();
    ASSERT_EQ(project().NClusters(), 1);
    auto* clusterPanel = PanelOf<TClusterFr>(*project().Clusters()[0]);
    ASSERT_NE(clusterPanel, nullptr);
    type(clusterPanel->ArrayNameEdit, QStringLiteral("Centre"));
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    const std::vector<TObject*> all = selection();
    auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
    ASSERT_EQ(strip->count(), 3);

    // The tab the strip marks, then the name field of each panel shown under it.
    const auto seen = [this, strip] {
        std::string text = strip->tabText(strip->currentIndex()).toStdString() + ":";
        for (const TGroupPanel* p : main()->findChildren<TGroupPanel*>()) {
            if (p->isVisible()) {
                text += " " + p->ArrayNameEdit->text().toStdString();
            }
        }
        return text;
    };
    const auto clickTab = [strip](int i) {
        return [strip, i] {
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(i).center());
        };
    };
    const auto wheel = [strip](int notch) {
        return [strip, notch] {
            const QPoint at = strip->rect().center();
            QWheelEvent e(at, strip->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(strip, &e);
        };
    };
    const auto key = [strip](Qt::Key k) {
        return [strip, k] {
            ASSERT_TRUE(testing::GiveFocus(strip));
            QTest::keyClick(strip, k);
        };
    };
    const struct {
        const char* how;
        std::function<void()> choose;
        std::string shown;
    } steps[] = {
        {"click on Array 1", clickTab(0), "Array 1: Left"},
        {"click on Cluster 1", clickTab(2), "Cluster 1: Centre"},
        {"click on Array 2", clickTab(1), "Array 2: Right"},
        {"Right key", key(Qt::Key_Right), "Cluster 1: Centre"},
        {"Left key", key(Qt::Key_Left), "Array 2: Right"},
        {"wheel towards the next tab", wheel(-120), "Cluster 1: Centre"},
        {"wheel towards the previous tab", wheel(120), "Array 2: Right"},
        {"wheel towards the previous tab again", wheel(120), "Array 1: Left"},
    };
    for (const auto& step : steps) {
        step.choose();
        QCoreApplication::processEvents();
        EXPECT_EQ(seen(), step.shown) << step.how;
    }
    EXPECT_EQ(selection(), all);

    // Array 1 shown after the wheel: it is the one aimed.
    const auto splays = [](const TCabArray& x) {
        QStringList shown;
        for (const TCabArrayFr* row : panelOf(x)->CabinetRows()) {
            shown << row->RotCabComboB->currentText();
        }
        return shown.join(QLatin1Char(' ')).toStdString();
    };
    const std::string before = splays(*a);
    ASSERT_EQ(splays(*b), before);
    clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("AutoSplay Array in Selection")});
    EXPECT_NE(splays(*a), before);
    EXPECT_EQ(splays(*b), before);

    // Array 2's tab at the front, then the floor alone selected: the line-array page shows no array, and
    // its button and the menu aim none (array 2 stays as it was) and say why.
    clickTab(1)();
    ASSERT_EQ(seen(), "Array 2: Right");
    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Venue Objects"), QStringLiteral("Select Surfaces")});
    ASSERT_EQ(selection().size(), 1u);
    QTabBar* pages = main()->MainTabControl()->tabBar();
    const int arrays = main()->MainTabControl()->indexOf(child<QWidget>(main(), "LineArrayTabItem"));
    ASSERT_GE(arrays, 0);
    QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier, pages->tabRect(arrays).center());
    auto* button = child<QAbstractButton>(main(), "ArrayAutoSplayB");
    ASSERT_TRUE(testing::ProcessEventsUntil([button] { return button->isVisible(); }, 10000));
    EXPECT_FALSE(panelOf(*a)->isVisible());
    EXPECT_FALSE(panelOf(*b)->isVisible());
    const std::string unaimed = "AutoSplay: no line array is selected. Select the array to aim.";
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"the page's button", [button] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"the Project menu",
         [this] {
             clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("AutoSplay Array in Selection")});
         }},
    };
    for (const auto& [how, command] : commands) {
        boxes.shown.clear();
        command();
        QCoreApplication::processEvents();
        EXPECT_EQ(splays(*b), before) << how;
        ASSERT_EQ(boxes.shown.size(), 1u) << how;
        EXPECT_EQ(boxes.shown[0].text, unaimed) << how;
    }
}

// Ten asked of a model flown eight at most: the wizard says so and builds eight, which hang within
// the frame's rating without a warning; the panel adds none beyond the maximum either.
TEST_F(LineArrayWindow, TheWizardAndThePanelKeepTheModelsMaximum) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->NCabinets(), 8);
    const std::string maximum = "The maximum quantity allowed for this Model is 8";
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.front().text, maximum);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->WarningLabel->text().isEmpty());
    EXPECT_FALSE(a->MechanicalData().WeightExceded);

    boxes.shown.clear();
    QTest::mouseClick(panel->EditArrayCabB, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, maximum);
    EXPECT_EQ(a->NCabinets(), 8);
    EXPECT_EQ(panel->CabinetRows().size(), 8u);
    expectDrawnAsPlaced(*a);
}

// The wizard's Flown and Stacked buttons stay pressed: the one chosen is drawn unlike the other, and
// choosing the other gives each the other's look.
TEST_F(LineArrayWindow, TheWizardShowsTheChosenMountingPressed) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Wizard, testing::WaitMs(5000)));
        // The button's mean colour as drawn, with the mouse away from it.
        const auto look = [&Wizard](QToolButton* Button) {
            QTest::mouseMove(Wizard.Pages(), QPoint(5, Wizard.Pages()->height() - 5));
            QCoreApplication::processEvents();
            const QImage shown = Button->grab().toImage();
            double r = 0, g = 0, b = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    r += c.red();
                    g += c.green();
                    b += c.blue();
                }
            }
            const double n = shown.width() * shown.height();
            return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
        };
        QToolButton* flown = Wizard.FlownButton();
        QToolButton* stacked = Wizard.StackedButton();
        const QColor released = look(flown);
        EXPECT_LE(testing::ColourDistance(look(stacked), released), 4);
        QTest::mouseClick(flown, Qt::LeftButton);
        const QColor pressed = look(flown);
        EXPECT_GT(testing::ColourDistance(pressed, released), 40);
        EXPECT_LE(testing::ColourDistance(look(stacked), released), 4);
        QTest::mouseClick(stacked, Qt::LeftButton);
        EXPECT_LE(testing::ColourDistance(look(stacked), pressed), 4);
        EXPECT_LE(testing::ColourDistance(look(flown), released), 4);
        // A second click on the chosen one leaves it pressed.
        QTest::mouseClick(stacked, Qt::LeftButton);
        EXPECT_LE(testing::ColourDistance(look(stacked), pressed), 4);
        driven = true;
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driven);
}

// Tab from the panel's direction field goes on to the tilt field and the panel stays where it stood:
// the tilt field is where it was on the screen, and what is typed next is the tilt.
TEST_F(LineArrayWindow, TabFromTheDirectionGoesToTheTiltWithoutMovingThePanel) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_TRUE(panel->isVisible());
    QScrollArea* area = nullptr;
    for (QWidget* w = panel; w != nullptr; w = w->parentWidget()) {
        area = area != nullptr ? area : qobject_cast<QScrollArea*>(w);
    }
    ASSERT_NE(area, nullptr);
    // Scrolled as a user scrolls to see both fields.
    area->ensureWidgetVisible(panel->RotZNumberBox);
    area->ensureWidgetVisible(panel->RotYNumberBox);
    QCoreApplication::processEvents();
    QLineEdit* direction = panel->RotYNumberBox;
    QLineEdit* tilt = panel->RotZNumberBox;
    const QPoint tiltAt = tilt->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::mouseClick(main()->windowHandle(), Qt::LeftButton, {},
                      direction->mapTo(main(), direction->rect().center()));
    ASSERT_TRUE(testing::ProcessEventsUntil([direction] { return direction->hasFocus(); }, 10000));
    QTest::keyClick(main()->windowHandle(), Qt::Key_End);
    QTest::keyClick(main()->windowHandle(), Qt::Key_5);
    QTest::keyClick(main()->windowHandle(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(direction->text(), QStringLiteral("5.00"));
    EXPECT_FLOAT_EQ(a->RotationAngle().Y, -5.0f);
    EXPECT_EQ(tilt->mapToGlobal(QPoint(0, 0)), tiltAt);
    QTest::keyClick(main()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(main()->windowHandle(), Qt::Key_3);
    QTest::keyClick(main()->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(tilt->text(), QStringLiteral("3.00"));
    EXPECT_DOUBLE_EQ(a->Tilt(), 3.0);
}

// A click on a cabinet's On / Off box ends the typing of a tilt that swings the array's centre of
// gravity out of its pick points: the panel's warning comes up and takes the click's release, as the
// window system gives the release to the window pressed while the box is up, and the On / Off box still
// takes its click: the cabinet is off.
TEST_F(LineArrayWindow, AClickThatLeavesAPanelFieldStillSwitchesTheCabinetClicked) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(8);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->WarningLabel->text().isEmpty());
    QScrollArea* area = nullptr;
    for (QWidget* w = panel; w != nullptr; w = w->parentWidget()) {
        area = area != nullptr ? area : qobject_cast<QScrollArea*>(w);
    }
    ASSERT_NE(area, nullptr);
    QLineEdit* tilt = panel->RotZNumberBox;
    QCheckBox* first = panel->CabinetRows().front()->ActiveCabCheckBox;
    ASSERT_TRUE(first->isChecked());
    // Each in view when the user reaches for it, the page scrolled as the wheel scrolls it.
    const auto inView = [&](QWidget* w) {
        return testing::ProcessEventsUntil(
            [&] {
                area->ensureWidgetVisible(w);
                return main()->childAt(w->mapTo(main(), w->rect().center())) == w;
            },
            10000);
    };
    ASSERT_TRUE(inView(tilt)) << "the tilt field is never in view";
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::mouseClick(main()->windowHandle(), Qt::LeftButton, {}, tilt->mapTo(main(), tilt->rect().center()));
    ASSERT_TRUE(testing::ProcessEventsUntil([tilt] { return tilt->hasFocus(); }, 10000))
        << "the tilt field never took the focus";
    QTest::keyClick(main()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tilt, QStringLiteral("60"));
    ASSERT_TRUE(inView(first)) << "the first cabinet's On / Off box is never in view";
    ASSERT_TRUE(tilt->hasFocus());
    const QPoint at = first->mapTo(main(), first->rect().center());
    boxes.shown.clear();
    boxes.whileShown = [&](QMessageBox&) {
        QTest::mouseRelease(main()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    };
    QTest::mousePress(main()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    boxes.whileShown = nullptr;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Gravity Center is out of range! ");
    EXPECT_DOUBLE_EQ(a->Tilt(), 60.0);
    ASSERT_TRUE(testing::ProcessEventsUntil([first] { return !first->isChecked(); }, 10000))
        << "the click on the cabinet's On / Off box was lost";
    EXPECT_FALSE(a->CabinetList().front()->Active());
    for (size_t i = 1; i < a->CabinetList().size(); ++i) {
        EXPECT_TRUE(a->CabinetList()[i]->Active()) << i;
    }
}

// More cabinets typed into the wizard's quantity box than the model is flown with: Enter brings the
// message once, in the program's real message box (which takes the focus from the quantity box), the
// box then shows the model's maximum, the model page stays, and the array is built with the maximum.
TEST_F(LineArrayWindow, AQuantityTypedAboveTheModelsMaximumIsRefusedOnceWithARealMessageBox) {
    ASSERT_TRUE(startWithSeries());
    QtMessageBox real(main());
    const TScopedMessageBoxService service(&real);
    // Every box shown takes the focus, as a desktop gives it to a new window (there is no window
    // manager here), and is answered with Enter.
    QStringList told;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&told] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) {
            return;
        }
        if (QApplication::activeWindow() != box) {
            // Out of this handler: what the focus change brings may show a box of its own.
            QTimer::singleShot(0, box, [box] { QApplication::setActiveWindow(box); });
            return;
        }
        box->setProperty("answered", true);
        told << box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answering.start(5);

    bool driven = false;
    QString shownAfterEnter;
    int pageAfterEnter = -1;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Wizard, testing::WaitMs(5000)));
        QTest::mouseClick(Wizard.FlownButton(), Qt::LeftButton);
        testing::ChooseComboItem(Wizard.SeriesComboBox(), QStringLiteral("Wide Array"));
        QTest::mouseClick(Wizard.NextB0(), Qt::LeftButton);
        QListWidget* list = Wizard.ArrayListView();
        QListWidgetItem* wa8 = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == QStringLiteral("WA8")) {
                wa8 = list->item(i);
            }
        }
        ASSERT_NE(wa8, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(wa8).center());
        ASSERT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" | ")).toStdString();

        QSpinBox* quantity = Wizard.QuantityBox();
        // Without a window manager the wizard never becomes the active window: it is made active as a
        // desktop makes it, and the box is clicked.
        QApplication::setActiveWindow(&Wizard);
        QTest::mouseClick(quantity, Qt::LeftButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([quantity] { return quantity->hasFocus(); }, 10000));
        QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(quantity, QStringLiteral("99"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QCoreApplication::processEvents();
        shownAfterEnter = quantity->text();
        pageAfterEnter = Wizard.Pages()->currentIndex();
        QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        driven = true;
        QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    EXPECT_EQ(told, QStringList{QStringLiteral("The maximum quantity allowed for this Model is 8")});
    EXPECT_EQ(shownAfterEnter, QStringLiteral("8"));
    EXPECT_EQ(pageAfterEnter, 1);
    ASSERT_EQ(project().CabArrays().size(), 1u);
    EXPECT_EQ(project().CabArrays()[0]->NCabinets(), 8);
}

// The wizard's preview repaints under the messages that refuse a quantity, and what it draws then is
// what stays of the array: a model whose maximum is below the quantity chosen, then a quantity whose
// weight is more than the frame carries, each told once in the real box.
TEST_F(LineArrayWindow, TheWizardsPreviewDrawsWhatStaysWhileAQuantityIsRefused) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        QListWidget* list = Wizard.ArrayListView();
        const auto clickModel = [list](const QString& Name) {
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == Name) {
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(i)).center());
                    return true;
                }
            }
            return false;
        };
        QSpinBox* quantity = Wizard.QuantityBox();
        const auto typeQuantity = [&Wizard, quantity](const QString& Text) {
            QApplication::setActiveWindow(&Wizard);
            QTest::mouseClick(quantity, Qt::LeftButton);
            ASSERT_TRUE(testing::ProcessEventsUntil([quantity] { return quantity->hasFocus(); }, 10000));
            QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(quantity, Text);
            QTest::keyClick(quantity, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        typeQuantity(QStringLiteral("8"));
        ASSERT_TRUE(clickModel(QStringLiteral("WA8")));
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return project().CabArrays().size() == 1; }, 10000));
        ASSERT_EQ(project().CabArrays()[0]->NCabinets(), 8);
        // The WA8S flies six at most, and its frame carries four: the eight WA8 go, and four WA8S
        // come after the two messages.
        ASSERT_TRUE(clickModel(QStringLiteral("WA8S")));
        EXPECT_EQ(quantity->text(), QStringLiteral("4"));
        EXPECT_EQ(project().CabArrays()[0]->NCabinets(), 4);
        // Five are refused again: the box shows the four the array keeps, and the words name them.
        typeQuantity(QStringLiteral("5"));
        EXPECT_EQ(quantity->text(), QStringLiteral("4"));
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(),
                  "Not changed: \"5\" cannot be held here: 4 was kept.");
        QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        driven = true;
        QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    const std::vector<std::string> told = boxTexts();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], "The maximum quantity allowed for this Model is 6");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(told[i].rfind("The maximum Weight supported by: ", 0), 0u) << told[i];
        EXPECT_NE(told[i].find("Only 4 cabinets will be added"), std::string::npos) << told[i];
    }
    ASSERT_EQ(project().CabArrays().size(), 1u);
    EXPECT_EQ(project().CabArrays()[0]->NCabinets(), 4);
}

// Eight WA8 leave their frame 20 kg, and the WB12 weighs 80: choosing it tells once that no more
// cabinets can be added, and the quantity box then shows the none the wizard holds. Enter in the box,
// leaving it with Tab and its minus button tell nothing more; a number typed, or plus, is refused once
// each, in the real box. Next waits while the array holds no WB12; Back and No insert the eight WA8.
TEST_F(LineArrayWindow, AModelTheFrameCannotCarryIsToldOnceAndTheQuantityBoxShowsNone) {
    ASSERT_TRUE(startWithSeries());
    const std::string none =
        "The maximum Weight supported by: WA-Frame is 500 kg. No more cabinets can be added.";
    struct Seen {
        const char* step;
        std::vector<std::string> told;
        std::string box;
        bool next;
    };
    std::vector<Seen> seen;
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        QListWidget* list = Wizard.ArrayListView();
        QSpinBox* quantity = Wizard.QuantityBox();
        const auto clickEntry = [&](const char* Name) {
            QListWidgetItem* item = wizardEntry(Wizard, QString::fromLatin1(Name));
            ASSERT_NE(item, nullptr) << Name;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(item).center());
            QCoreApplication::processEvents();
        };
        const auto note = [&](const char* Step) {
            QCoreApplication::processEvents();
            seen.push_back({Step, boxTexts(), quantity->text().toStdString(), Wizard.NextB1()->isEnabled()});
            boxes.shown.clear();
        };
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("8"), true));
        ASSERT_NO_FATAL_FAILURE(clickEntry("WA8"));
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        QTest::mouseClick(Wizard.YesButton(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 1);

        ASSERT_NO_FATAL_FAILURE(clickEntry("WB12"));
        note("the WB12 chosen");
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QString(), false));
        QTest::keyClick(quantity, Qt::Key_Return);
        note("Enter in the box");
        QTest::keyClick(quantity, Qt::Key_Tab);
        ASSERT_TRUE(testing::ProcessEventsUntil([quantity] { return !quantity->hasFocus(); }, 10000));
        note("Tab out of the box");
        QTest::mouseClick(Wizard.DecB(), Qt::LeftButton);
        note("minus");
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("2"), true));
        note("two typed and Enter");
        QTest::mouseClick(Wizard.IncB(), Qt::LeftButton);
        note("plus");

        QTest::mouseClick(Wizard.BackButton(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        EXPECT_EQ(quantity->text(), QStringLiteral("8"));
        driven = true;
        QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    const std::vector<std::string> once{none};
    const std::vector<std::string> nothing;
    const std::vector<std::pair<const char*, const std::vector<std::string>*>> want = {
        {"the WB12 chosen", &once}, {"Enter in the box", &nothing}, {"Tab out of the box", &nothing},
        {"minus", &nothing},        {"two typed and Enter", &once}, {"plus", &once}};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].step);
        EXPECT_STREQ(seen[i].step, want[i].first);
        EXPECT_EQ(seen[i].told, *want[i].second);
        EXPECT_EQ(seen[i].box, "0");
        EXPECT_FALSE(seen[i].next);
    }
    ASSERT_EQ(project().CabArrays().size(), 1u);
    const TCabArray& inserted = *project().CabArrays()[0];
    ASSERT_EQ(inserted.NCabinets(), 8);
    for (const TCabinet* cab : inserted.CabinetList()) {
        EXPECT_EQ(cab->Model()->ModelName(), "WA8");
    }
}

// A click on another control ends the typing in the wizard's quantity box: twelve typed for the WA8,
// which flies eight at most, then a press on the LA10's entry or on Next. The message on the quantity
// comes up over a wizard that shows one count (the box, the total weight and the preview show eight
// WA8) and takes the click's release, as the window system gives the release to the window pressed
// while the box is up; the clicked control then still does what it shows: the list chooses the LA10
// for the eight cabinets, Next goes on with the eight WA8.
TEST_F(LineArrayWindow, AClickThatLeavesTheQuantityBoxDoesWhatTheClickedControlShows) {
    installSample("Cabinets/LA10.cabinet");
    installSample("Riggings/LA10-Frame.rigging");
    ASSERT_TRUE(startWithSeries());
    const struct {
        const char* clicked;  // the entry of the model list pressed; null: Next
        const char* inserted; // the model of the array inserted
    } cases[] = {{"LA10 (90)", "LA10"}, {nullptr, "WA8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked != nullptr ? c.clicked : "Next");
        boxes.shown.clear();
        QString quantityUnder, weightUnder;
        QImage previewUnder, eightWA8;
        bool driven = false;
        whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
            ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QString())); // every series
            QListWidget* list = Wizard.ArrayListView();
            QLabel* weight = Wizard.TotalWeightLabel();
            // Eight WA8 as the preview draws them, then four.
            typeQuantity(Wizard, QStringLiteral("8"), true);
            QListWidgetItem* wa8 = wizardEntry(Wizard, QStringLiteral("WA8"));
            ASSERT_NE(wa8, nullptr);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(wa8).center());
            ASSERT_EQ(weight->text(), QStringLiteral("Total Weight = 530.0 kg"));
            eightWA8 = Wizard.Preview()->grabFramebuffer();
            typeQuantity(Wizard, QStringLiteral("4"), true);
            ASSERT_EQ(weight->text(), QStringLiteral("Total Weight = 290.0 kg"));

            typeQuantity(Wizard, QStringLiteral("12"), false);
            QWidget* target = Wizard.NextB1();
            QPoint at = target->rect().center();
            if (c.clicked != nullptr) {
                QListWidgetItem* item = wizardEntry(Wizard, QString::fromLatin1(c.clicked));
                ASSERT_NE(item, nullptr);
                target = list->viewport();
                at = list->visualItemRect(item).center();
            }
            const QPoint inWindow = target->mapTo(&Wizard, at);
            boxes.whileShown = [&](QMessageBox&) {
                quantityUnder = Wizard.QuantityBox()->text();
                weightUnder = weight->text();
                previewUnder = Wizard.Preview()->grabFramebuffer();
                // The button comes up over the box: the release goes to the window pressed, which the
                // box blocks.
                QTest::mouseRelease(Wizard.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
            };
            QTest::mousePress(Wizard.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
            boxes.whileShown = nullptr;
            if (c.clicked != nullptr) {
                // Eight LA10 under their 28 kg frame.
                ASSERT_TRUE(testing::ProcessEventsUntil(
                    [weight] { return weight->text() == QStringLiteral("Total Weight = 284.0 kg"); }, 10000))
                    << "the wizard never took the LA10 clicked: " << weight->text().toStdString();
                ASSERT_NE(list->currentItem(), nullptr);
                EXPECT_TRUE(list->currentItem()->isSelected());
                EXPECT_EQ(list->currentItem()->text().section(QLatin1Char('\n'), 0, 0).toStdString(),
                          c.clicked);
                QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
            }
            ASSERT_TRUE(
                testing::ProcessEventsUntil([&Wizard] { return Wizard.Pages()->currentIndex() == 2; }, 10000))
                << "Next never went on to the another-model page";
            driven = true;
            QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(driven);
        const std::vector<std::string> told = boxTexts();
        EXPECT_EQ(told, std::vector<std::string>{"The maximum quantity allowed for this Model is 8"});
        EXPECT_EQ(quantityUnder.toStdString(), "8");
        EXPECT_EQ(weightUnder.toStdString(), "Total Weight = 530.0 kg");
        EXPECT_TRUE(previewUnder == eightWA8) << "under the box the preview draws another array";
        ASSERT_FALSE(project().CabArrays().empty());
        const TCabArray& inserted = *project().CabArrays().back();
        ASSERT_EQ(inserted.NCabinets(), 8);
        for (const TCabinet* cab : inserted.CabinetList()) {
            EXPECT_EQ(cab->Model()->ModelName(), c.inserted);
        }
    }
}

// The quantity box's own arrows apply the number they show, and + and - step from the number the box
// shows, one typed and not yet entered too; the model list's arrow keys choose the entry they highlight:
// the array and its total weight follow what the box and the list show. A number typed and not entered
// goes nowhere when the wizard is closed with Escape, and tells nothing.
TEST_F(LineArrayWindow, TheQuantityBoxsArrowsStepButtonsAndListKeysApplyWhatTheyShow) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        QListWidget* list = Wizard.ArrayListView();
        QListWidgetItem* wa8 = wizardEntry(Wizard, QStringLiteral("WA8"));
        ASSERT_NE(wa8, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(wa8).center());
        QSpinBox* quantity = Wizard.QuantityBox();
        // N WA8 of 60 kg under their 50 kg frame.
        const auto expectHolds = [&](int N) {
            EXPECT_EQ(quantity->text().toStdString(), std::to_string(N));
            EXPECT_EQ(Wizard.TotalWeightLabel()->text().toStdString(),
                      "Total Weight = " + std::to_string(50 + 60 * N) + ".0 kg");
            ASSERT_EQ(project().CabArrays().size(), 1u);
            EXPECT_EQ(project().CabArrays()[0]->NCabinets(), N);
        };
        expectHolds(4);

        QStyleOptionSpinBox option;
        option.initFrom(quantity);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                             QStyle::SC_SpinBoxEditField;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = true;
        const QRect up =
            quantity->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, quantity);
        ASSERT_FALSE(up.isEmpty());
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(quantity, Qt::LeftButton, Qt::NoModifier, up.center());
        }
        QCoreApplication::processEvents();
        {
            SCOPED_TRACE("two clicks on the box's up arrow");
            expectHolds(6);
        }
        // The arrow keys in the list choose the entry they highlight, away and back to the WA8.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(wa8).center());
        ASSERT_TRUE(testing::ProcessEventsUntil([list] { return list->hasFocus(); }, 10000))
            << "the model list never took the focus";
        const bool last = list->row(wa8) == list->count() - 1;
        QTest::keyClick(list, last ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_NE(list->currentItem(), wa8);
        const std::string other = list->currentItem()->text().section(QLatin1Char('\n'), 0, 0).toStdString();
        // As many of it as the quantity box shows (its frame may carry fewer than six).
        const TCabArray& built = *project().CabArrays()[0];
        EXPECT_EQ(std::to_string(built.NCabinets()), quantity->text().toStdString());
        for (const TCabinet* cab : built.CabinetList()) {
            EXPECT_EQ(cab->Model()->ModelName(), other);
        }
        QTest::keyClick(list, last ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list->currentItem(), wa8);
        {
            SCOPED_TRACE("the WA8 chosen again with the arrow keys");
            expectHolds(quantity->value());
        }
        boxes.shown.clear();
        const struct {
            const char* typed;
            QToolButton* button;
            int holds;
        } steps[] = {{"3", Wizard.DecB(), 2}, {"7", Wizard.IncB(), 8}};
        for (const auto& s : steps) {
            SCOPED_TRACE(std::string(s.typed) + " typed, then " + s.button->text().toStdString());
            typeQuantity(Wizard, QString::fromLatin1(s.typed), false);
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCoreApplication::processEvents();
            expectHolds(s.holds);
        }
        EXPECT_TRUE(boxes.shown.empty());

        typeQuantity(Wizard, QStringLiteral("12"), false);
        driven = true;
        QTest::keyClick(quantity, Qt::Key_Escape);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_TRUE(project().CabArrays().empty());
}

// Nine cabinets of the first series: the array's On / Off button heads the column of the cabinets'
// boxes and switches them all; a cabinet's preset list names its preset in its hint; the header's
// spacer stands beside nine rows and stays when "Remove Last Cabinet" leaves eight.
TEST_F(LineArrayWindow, TheTableHeadsItsOnOffColumnWithTheArraysButtonAndKeepsItsSpacerAfterARemoval) {
    installSample("Cabinets/LA10.cabinet");
    installSample("Riggings/LA10-Frame.rigging");
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(9, QStringLiteral("Line Array"), QStringLiteral("LA10"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->NCabinets(), 9);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    const std::vector<TCabArrayFr*> rows = panel->CabinetRows();
    ASSERT_EQ(rows.size(), 9u);

    // Over the cabinets' boxes, clear of the array's commands: beside them, or under them where the
    // panel is too narrow for the table beside its columns.
    QToolButton* onOff = panel->Button4;
    ASSERT_TRUE(onOff->isVisible());
    const QRect button(onOff->mapTo(panel, QPoint(0, 0)), onOff->size());
    const QCheckBox* first = rows[0]->ActiveCabCheckBox;
    const QPoint box = first->mapTo(panel, first->rect().center());
    EXPECT_LE(button.left(), box.x());
    EXPECT_GE(button.right(), box.x());
    EXPECT_LT(button.bottom(), first->mapTo(panel, QPoint(0, 0)).y());
    QToolButton* add = panel->EditArrayCabB;
    const QPoint addEnd = add->mapTo(panel, QPoint(add->width(), add->height()));
    EXPECT_TRUE(button.left() > addEnd.x() || button.top() > addEnd.y())
        << "the On / Off button at " << button.left() << ", " << button.top() << ", the commands end at "
        << addEnd.x() << ", " << addEnd.y();
    QTest::mouseClick(onOff, Qt::LeftButton);
    for (const TCabArrayFr* row : panel->CabinetRows()) {
        EXPECT_FALSE(row->ActiveCabCheckBox->isChecked());
    }
    QTest::mouseClick(onOff, Qt::LeftButton);
    for (const TCabArrayFr* row : panel->CabinetRows()) {
        EXPECT_TRUE(row->ActiveCabCheckBox->isChecked());
    }

    // The hint a preset list shows when the pointer rests on it is the preset's name.
    QComboBox* preset = panel->CabinetRows()[0]->IntProcessComboBox;
    ASSERT_TRUE(preset->isVisible());
    const QString chosen = preset->currentText().section(QStringLiteral(" : "), 1);
    ASSERT_FALSE(chosen.isEmpty());
    const QPoint middle = preset->rect().center();
    QHelpEvent rest(QEvent::ToolTip, middle, preset->mapToGlobal(middle));
    QCoreApplication::sendEvent(preset, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), chosen);
    QToolTip::hideText();

    EXPECT_TRUE(panel->LayoutScroll->isVisible());
    QTest::mouseClick(panel->RemoveArrayCabB, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(a->NCabinets(), 8);
    EXPECT_EQ(panel->CabinetRows().size(), 8u);
    EXPECT_TRUE(panel->LayoutScroll->isVisible());
}

// The mechanical data window as a rigger meets it: "Mechanical Data" is enabled with an array selected
// and opens on the array of the active tab, the panel's button on its own array. The memo and the
// motors show the array's record; the view shows the plumb line above the centre of gravity, the pick
// points and a motor line where each motor hangs. The cable settings typed there change the totals and
// are there again next time; the main view is as it was after closing.
class MechanicalWindow : public LineArrayWindow {
protected:
    TMechanicalDialog& dialog() const { return editor().Mechanical; }
    TMechanicalForm& form() const { return *main()->MechanicalForm(); }
    // Opens the window with Open and runs Inspect while it is shown, then closes it as the title bar
    // does. The modal loop starts after Open returns: the check waits for the window in its loop.
    void whileOpen(const std::function<void()>& Open, const std::function<void()>& Inspect) {
        bool inspected = false;
        int tries = 0;
        std::function<void()> poll = [&] {
            if (!form().isVisible() || !form().View()->IsReady()) {
                if (++tries < 2000) {
                    QTimer::singleShot(10, main(), poll);
                }
                return;
            }
            struct Closer {
                TMechanicalForm& f;
                ~Closer() { f.close(); }
            } closer{form()};
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), testing::WaitMs(5000)));
            Inspect();
            inspected = true;
        };
        QTimer::singleShot(0, main(), poll);
        Open();
        QCoreApplication::processEvents();
        EXPECT_TRUE(inspected);
        EXPECT_FALSE(form().isVisible());
    }
    // A point of the dialog's scene on the dialog's view, in the grabbed image's pixels.
    QPoint viewPixel(const TPoint3D& p, const QImage& image) const {
        const TControl3D* marks = dialog().ViewContainer()->Parent();
        TPoint3D s;
        EXPECT_TRUE(dialog().Camera()->WorldToScreen(marks->LocalToAbsolute3D(p), form().View()->width(),
                                                     form().View()->height(), s));
        return QPoint(static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))) *
               image.devicePixelRatio();
    }
    // Pixels of a colour class in the strip of ±2 pixels from 15 to 80 pixels above a point.
    template <typename Is> static int above(const QImage& image, QPoint p, Is is) {
        int n = 0;
        for (int y = std::max(0, p.y() - 80); y <= p.y() - 15; ++y) {
            for (int x = std::max(0, p.x() - 2); x <= std::min(image.width() - 1, p.x() + 2); ++x) {
                n += is(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    static bool isBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
    static bool isBlue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; }
    static bool isMagenta(QRgb c) { return qRed(c) > 180 && qBlue(c) > 180 && qGreen(c) < 80; }
    static int count(const QImage& image, bool (*is)(QRgb)) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += is(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    // The memo's line that starts with Key.
    QString memoLine(const QString& Key) const {
        for (const QString& line : form().Memo()->toPlainText().split('\n')) {
            if (line.startsWith(Key)) {
                return line;
            }
        }
        return QStringLiteral("<none: ") + Key + QStringLiteral(">");
    }
    static QString kg(double Value) { return QString::number(Value, 'f', 1) + QStringLiteral(" kg"); }
    // The line of a memo's text that starts with Key.
    static QString lineOf(const QString& Memo, const QString& Key) {
        for (const QString& line : Memo.split('\n')) {
            if (line.startsWith(Key)) {
                return line;
            }
        }
        return QStringLiteral("<none: ") + Key + QStringLiteral(">");
    }
};

TEST_F(MechanicalWindow, OpenedFromTheMenuAndThePanelItShowsTheArraysRecordAndMarks) {
    ASSERT_TRUE(startWithSeries());
    QAction* menu = command("ShowMechanicalItem");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    TCabArray* a = addWithWizard(6);
    TCabArray* b = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);
    click(middleOf(*a->CabinetList()[2]), Qt::ControlModifier);
    ASSERT_EQ(selection().size(), 2u);
    EXPECT_TRUE(menu->isEnabled());

    // The menu on the second tab: array B, flown from one point.
    auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(1).center());
    ASSERT_EQ(b->OriginType(), TOriginType::qzaFlyOnePoint);
    whileOpen([&] { menu->trigger(); },
              [&] {
                  EXPECT_EQ(dialog().Array(), b);
                  EXPECT_EQ(memoLine(QStringLiteral("  Total Weight")),
                            QStringLiteral("  Total Weight\t\t= ") + kg(b->MechanicalData().TotalWeight));
                  EXPECT_TRUE(form().OneMotorButton()->isChecked());
                  EXPECT_TRUE(form().FlyingMotors()->isVisible());
                  EXPECT_EQ(form().WarningLabel()->text(), panelOf(*b)->WarningLabel->text());
                  const QImage shown = form().View()->grabFramebuffer();
                  const TMechanicalMarks& m = dialog().Marks();
                  ASSERT_EQ(m.NMotors, 1);
                  EXPECT_GT(above(shown, viewPixel(m.Gravity, shown), isBlue), 0);
                  EXPECT_GT(above(shown, viewPixel(m.Motors[0], shown), isBlack), 0);
                  EXPECT_GT(count(shown, isMagenta), 0);
              });
    EXPECT_EQ(project().CabArrays().size(), 2u);
    EXPECT_FALSE(editor().State.MechanicalView);

    // The panel's button on array A, switched to two points: a motor line at each end, none between.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_TRUE(panel->isVisible());
    panel->FlownFromCB->setCurrentIndex(0);
    emit panel->FlownFromCB->activated(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(a->OriginType(), TOriginType::qzaFlyTwoPoints);
    ASSERT_TRUE(panel->MechanicalViewB->isVisible());
    ASSERT_TRUE(gl()->IsReady());
    const QImage mainBefore = gl()->grabFramebuffer();
    double total = 0;
    whileOpen([&] { QTest::mouseClick(panel->MechanicalViewB, Qt::LeftButton); },
              [&] {
                  EXPECT_EQ(dialog().Array(), a);
                  EXPECT_TRUE(form().TwoMotorsButton()->isChecked());
                  total = a->MechanicalData().TotalWeight;
                  EXPECT_EQ(memoLine(QStringLiteral("  Total Weight")),
                            QStringLiteral("  Total Weight\t\t= ") + kg(total));
                  const QImage shown = form().View()->grabFramebuffer();
                  const TMechanicalMarks& m = dialog().Marks();
                  ASSERT_EQ(m.NMotors, 2);
                  const QPoint front = viewPixel(m.Motors[0], shown), rear = viewPixel(m.Motors[1], shown);
                  ASSERT_GT(std::abs(front.x() - rear.x()), 12);
                  EXPECT_GT(above(shown, front, isBlack), 0);
                  EXPECT_GT(above(shown, rear, isBlack), 0);
                  EXPECT_EQ(above(shown, (front + rear) / 2, isBlack), 0);
                  EXPECT_GT(above(shown, viewPixel(m.Gravity, shown), isBlue), 0);

                  // 2.5 kg of cable a metre, included.
                  QTest::mouseClick(form().CableCheckBox(), Qt::LeftButton);
                  type(form().CableWeight(), QStringLiteral("2.5"));
                  EXPECT_EQ(form().CableUnitLabel()->text(), QStringLiteral("kg (5.51 lbs)"));
                  const TMechanicalData& d = a->MechanicalData();
                  EXPECT_TRUE(d.IncludeCableInCalculation);
                  EXPECT_DOUBLE_EQ(d.CableWeightPerMeter, 2.5);
                  EXPECT_GT(d.CableWeight, 0.0);
                  EXPECT_NEAR(d.TotalWeight, total + d.CableWeight, 1e-9);
                  EXPECT_EQ(memoLine(QStringLiteral("  Total Weight")),
                            QStringLiteral("  Total Weight\t\t= ") + kg(d.TotalWeight));
              });
    EXPECT_EQ(a->MechanicalData().CableWeightPerMeter, 2.5);
    EXPECT_EQ(project().CabArrays().size(), 2u);

    // Opened again: the cable settings are there.
    whileOpen([&] { menu->trigger(); },
              [&] {
                  EXPECT_EQ(dialog().Array(), a);
                  EXPECT_TRUE(form().CableCheckBox()->isChecked());
                  EXPECT_EQ(form().CableWeight()->text(), QStringLiteral("2.50"));
                  EXPECT_EQ(form().CableUnitLabel()->text(), QStringLiteral("kg (5.51 lbs)"));
              });
    const QImage mainAfter = gl()->grabFramebuffer();
    EXPECT_EQ(changedPixels(mainBefore, mainAfter, {a->Position(), b->Position()}, 200), 0);
}

// At the first start's window size of 1000 x 700 the dialog's view draws the array, as its GL
// framebuffer holds it and as the X server shows it in the dialog's window (what `xwd -id` reads): the
// light ground, the cabinets' grey and the plumb line's blue, never a black area.
TEST_F(MechanicalWindow, ItsViewDrawsTheArrayAtTheFirstStartsWindowSize) {
    ASSERT_TRUE(startWithSeries());
    main()->showNormal();
    main()->resize(1000, 700);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return main()->size() == QSize(1000, 700); }, 5000));
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->MechanicalViewB->isVisible());
    const auto isGround = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
    const auto isCabinet = [](QRgb c) {
        return qRed(c) > 120 && qRed(c) < 200 && std::abs(qRed(c) - qBlue(c)) < 12 &&
               std::abs(qRed(c) - qGreen(c)) < 12;
    };
    // Whether an image shows the drawing: mostly ground, a cabinet's share, the plumb line, little black.
    const auto drawn = [&](const QImage& Image) {
        int ground = 0, cabinet = 0, blue = 0, black = 0;
        for (int y = 0; y < Image.height(); ++y) {
            for (int x = 0; x < Image.width(); ++x) {
                const QRgb c = Image.pixel(x, y);
                ground += isGround(c) ? 1 : 0;
                cabinet += isCabinet(c) ? 1 : 0;
                blue += isBlue(c) ? 1 : 0;
                black += isBlack(c) ? 1 : 0;
            }
        }
        const int all = std::max(1, Image.width() * Image.height());
        return ground > all / 4 && cabinet > all / 20 && blue > 0 && black < all / 10;
    };
    whileOpen([&] { QTest::mouseClick(panel->MechanicalViewB, Qt::LeftButton); },
              [&] {
                  TGLView* view = form().View();
                  ASSERT_GT(view->width(), 200);
                  ASSERT_GT(view->height(), 200);
                  const QImage frame = view->grabFramebuffer();
                  EXPECT_TRUE(drawn(frame)) << "the view's framebuffer";
                  const QRect area(view->mapTo(&form(), QPoint(0, 0)), view->size());
                  QImage shown;
                  EXPECT_TRUE(testing::ProcessEventsUntil(
                      [&] {
                          shown = testing::ShownInWindow(form(), area);
                          return drawn(shown);
                      },
                      5000))
                      << "the X server shows the view " << shown.width() << "x" << shown.height();
              });
}

// One array, one set of rigging figures. An array of 8 from the wizard hung at 10 m and aimed by
// AutoSplay shows the same mechanical data once saved and opened again, the report prints those
// figures, and AutoSplay run again leaves its splays, its tilt and its figures as they were.
TEST_F(MechanicalWindow, AnAimedArrayShowsTheSameFiguresOnceSavedAndOpenedAgain) {
    ASSERT_TRUE(startWithSeries());
    for (const auto& [from, length] : {std::pair{11.0f, 10.0f}, {31.0f, 20.0f}}) {
        ASSERT_NE(addFloor(from, length), nullptr);
    }
    ASSERT_NE(addWithWizard(8), nullptr);
    const auto array = [this] { return project().CabArrays().front().get(); };
    type(panelOf(*array())->ArraySelY, QStringLiteral("10"));
    const auto autoSplay = [&] {
        QTest::mouseClick(panelOf(*array())->AutoSplayArrayB, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    // The splay of every row and the tilt, as the panel shows them.
    const auto aimShown = [&] {
        QStringList shown;
        for (const TCabArrayFr* row : panelOf(*array())->CabinetRows()) {
            shown << row->RotCabComboB->currentText();
        }
        return (shown << panelOf(*array())->RotZNumberBox->text()).join(QLatin1Char(' ')).toStdString();
    };
    const auto memoShown = [&] {
        QString memo;
        whileOpen([&] { QTest::mouseClick(panelOf(*array())->MechanicalViewB, Qt::LeftButton); },
                  [&] { memo = form().Memo()->toPlainText(); });
        return memo.toStdString();
    };
    autoSplay();
    const std::string aimed = aimShown();
    const std::string figures = memoShown();
    ASSERT_EQ(lineOf(QString::fromStdString(figures), QStringLiteral("  Cluster Top Origin")),
              QStringLiteral("  Cluster Top Origin\t= 10.00 m"));

    const fs::path folder = root / "home" / "Documents" / "Vendrel Projects";
    fs::create_directories(folder);
    dialogs.answers = {(folder / "Aimed").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save as")});
    const fs::path saved = folder / "Aimed.V3DPrj";
    ASSERT_TRUE(fs::exists(saved));
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_TRUE(project().CabArrays().empty());
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(saved.string())});
    ASSERT_EQ(project().CabArrays().size(), 1u);
    EXPECT_EQ(aimShown(), aimed);
    EXPECT_EQ(memoShown(), figures);

    // The report prints the extent the window shows.
    dialogs.answers = {(folder / "Aimed report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    const fs::path report = folder / "Aimed report.pdf";
    ASSERT_TRUE(fs::exists(report));
    const QString printed =
        QString::fromStdString(testing::CommandOutput("pdftotext -layout '" + report.string() + "' -"))
            .simplified();
    for (const QString& key : {QStringLiteral("Most Top Point"), QStringLiteral("Most Bottom Point")}) {
        const QString value = lineOf(QString::fromStdString(figures), QStringLiteral("     ") + key)
                                  .section(QLatin1Char('='), 1)
                                  .trimmed();
        ASSERT_FALSE(value.isEmpty()) << key.toStdString();
        EXPECT_TRUE(printed.contains(key + QStringLiteral(": ") + value))
            << key.toStdString() << " " << value.toStdString();
    }

    // The warning the aim brought up was there before: no box.
    boxes.shown.clear();
    autoSplay();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_EQ(aimShown(), aimed);
    EXPECT_EQ(memoShown(), figures);
}

// The memo is the user's to write in: a drag over the view and the scroll bars pan the camera and leave
// the notes; only a new report (here after a cable weight) writes it again. The cable weight box takes
// numbers only and shows the weight the report uses, within 0 to 1000; Enter in it commits and leaves it.
TEST_F(MechanicalWindow, NotesInTheMemoStayWhileTheViewPansAndTheCableBoxShowsTheWeightUsed) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    whileOpen(
        [&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
        [&] {
            QPlainTextEdit* memo = form().Memo();
            ASSERT_TRUE(testing::GiveFocus(memo));
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("Rigger: two shackles more"));
            const QString notes = memo->toPlainText();
            ASSERT_TRUE(notes.endsWith(QStringLiteral("\nRigger: two shackles more")));

            TGLView* view = form().View();
            const QPoint from = view->rect().center();
            const QPoint to = from + QPoint(-60, 40);
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
            QMouseEvent drag(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(view, &drag);
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
            QScrollBar* vertical = form().CamYScrollBar();
            const int dragged = vertical->value();
            EXPECT_NE(form().CamXScrollBar()->value(), 0);
            EXPECT_NE(dragged, 0);
            QTest::mouseClick(vertical, Qt::LeftButton, Qt::NoModifier,
                              QPoint(vertical->width() / 2, vertical->height() - 30));
            EXPECT_NE(vertical->value(), dragged);
            QCoreApplication::processEvents();
            EXPECT_EQ(memo->toPlainText().toStdString(), notes.toStdString());

            // Typed, left with Tab: what the box shows then and the weight the report uses.
            const double top = a->MechanicalData().MostTopPoint;
            ASSERT_GT(top, 0.0);
            const struct {
                const char* typed;
                const char* shown;
                double used;
                const char* said;
            } cases[] = {{"2,5", "2.50", 2.5, ""},
                         {"abc", "2.50", 2.5, "Not changed: \"abc\" is not a number."},
                         {"5000", "1000.00", 1000.0,
                          "\"5000\" lies above the largest value, 1000.00: 1000.00 was taken."}};
            for (const auto& c : cases) {
                SCOPED_TRACE(c.typed);
                type(form().CableWeight(), QString::fromLatin1(c.typed));
                EXPECT_EQ(form().CableWeight()->text().toStdString(), c.shown);
                if (*c.said != '\0') {
                    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), c.said);
                }
                EXPECT_EQ(
                    memoLine(QStringLiteral("  Aproximated Cable Weight")).toStdString(),
                    (QStringLiteral("  Aproximated Cable Weight\t= ") + kg(c.used * top)).toStdString());
                EXPECT_EQ(form().CableUnitLabel()->text().toStdString(),
                          "kg (" + QString::number(c.used * 2.2046226218487757, 'f', 2).toStdString() +
                              " lbs)");
            }
            EXPECT_FALSE(memo->toPlainText().contains(QStringLiteral("Rigger")));

            // Enter commits as Tab does, and the box gives up the focus: a key pressed next is not one
            // more digit of the weight.
            QLineEdit* box = form().CableWeight();
            ASSERT_TRUE(testing::GiveFocus(box));
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("3"));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(box->text(), QStringLiteral("3.00"));
            EXPECT_EQ(memoLine(QStringLiteral("  Aproximated Cable Weight")).toStdString(),
                      (QStringLiteral("  Aproximated Cable Weight\t= ") + kg(3 * top)).toStdString());
            QTest::keyClick(form().windowHandle(), Qt::Key_7);
            QCoreApplication::processEvents();
            EXPECT_EQ(box->text(), QStringLiteral("3.00"));
        });
    EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, 3.0);
}

// A cable weight that overloads the frame is warned of once, in the real box, whatever leaves the box:
// Tab, Enter or Up. The box already shows the weight the array uses while the warning is up, and shows
// it afterwards. The window closed with the box focused takes the weight too, but warns of nothing
// over the closing window: the array's panel shows the overload.
TEST_F(MechanicalWindow, AnOverloadingCableWeightIsWarnedOfOnceWhateverLeavesTheBoxButNotAsTheWindowCloses) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    const std::string overloaded = "The maximum weight supported by the rigging frame has been exceeded. You "
                                   "must reduce the number of cabinets.";
    QStringList underTheBox;
    boxes.whileShown = [&](QMessageBox&) { underTheBox << form().CableWeight()->text(); };
    const auto typeWeight = [this](const QString& Text) {
        QLineEdit* box = form().CableWeight();
        ASSERT_TRUE(testing::GiveFocus(box));
        box->selectAll();
        QTest::keyClicks(box, Text);
    };
    const struct {
        const char* how;
        int key; // 0: the window closed
        const char* typed;
        const char* shown;
        double used;
    } cases[] = {{"Tab", Qt::Key_Tab, "100", "100.00", 100.0},
                 {"Enter", Qt::Key_Return, "200", "200.00", 200.0},
                 {"Up", Qt::Key_Up, "300", "300.10", 300.1},
                 {"the window closed", 0, "400", "400.00", 400.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        whileOpen([&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
                  [&] {
                      if (!form().CableCheckBox()->isChecked()) {
                          QTest::mouseClick(form().CableCheckBox(), Qt::LeftButton, Qt::NoModifier,
                                            QPoint(6, form().CableCheckBox()->height() / 2));
                      }
                      ASSERT_TRUE(form().CableCheckBox()->isChecked());
                      // A light cable first: nothing to warn of.
                      typeWeight(QStringLiteral("0"));
                      QTest::keyClick(form().CableWeight(), Qt::Key_Return);
                      ASSERT_FALSE(a->MechanicalData().WeightExceded);
                      boxes.shown.clear();
                      underTheBox.clear();
                      typeWeight(QString::fromLatin1(c.typed));
                      if (c.key != 0) {
                          QTest::keyClick(form().CableWeight(), static_cast<Qt::Key>(c.key));
                          QCoreApplication::processEvents();
                          EXPECT_EQ(form().CableWeight()->text().toStdString(), c.shown);
                      }
                  });
        if (c.key != 0) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, overloaded);
            EXPECT_EQ(underTheBox, QStringList{QString::fromLatin1(c.shown)});
        } else {
            EXPECT_TRUE(boxes.shown.empty())
                << boxes.shown.size() << " boxes, the first: " << boxes.shown.front().text;
            EXPECT_TRUE(
                panelOf(*a)->WarningLabel->text().contains(QStringLiteral("Maximum weight is exceeded.")))
                << panelOf(*a)->WarningLabel->text().toStdString();
        }
        EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, c.used);
        EXPECT_TRUE(a->MechanicalData().WeightExceded);
    }
}

// A cable weight out of range says why it took the limit, whether Tab or Enter leaves the box: Enter's
// giving up the focus does not take the words back.
TEST_F(MechanicalWindow, ACableWeightOutOfRangeSaysWhyWhateverLeavesTheBox) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        whileOpen([&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
                  [&] {
                      QLineEdit* box = form().CableWeight();
                      ASSERT_TRUE(testing::GiveFocus(box));
                      box->selectAll();
                      QTest::keyClicks(box, QStringLiteral("5000"));
                      QTest::keyClick(box, key);
                      QCoreApplication::processEvents();
                      EXPECT_EQ(box->text(), QStringLiteral("1000.00"));
                      const auto* note = form().findChild<QLabel*>(QString::fromLatin1(kFieldNoteName),
                                                                   Qt::FindDirectChildrenOnly);
                      ASSERT_NE(note, nullptr) << "nothing said";
                      EXPECT_TRUE(note->isVisible()) << "the words were taken back";
                      EXPECT_EQ(note->text().toStdString(),
                                "\"5000\" lies above the largest value, 1000.00: 1000.00 was taken.");
                  });
        EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, 1000.0);
    }
}

// A click on the cable check box ends the typing of an overloading cable weight: the warning comes up
// once and takes the click's release, as the window system gives the release to the window pressed
// while the box is up; the check box still takes its click, and the cable with its overload is out of
// the calculation.
TEST_F(MechanicalWindow, AClickOnTheCableBoxThatLeavesTheWeightStillTakesTheCableOut) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    const QString overload = QStringLiteral("Maximum weight is exceeded.");
    whileOpen([&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
              [&] {
                  QCheckBox* include = form().CableCheckBox();
                  if (!include->isChecked()) {
                      QTest::mouseClick(include, Qt::LeftButton, Qt::NoModifier,
                                        QPoint(6, include->height() / 2));
                  }
                  ASSERT_TRUE(include->isChecked());
                  QLineEdit* weight = form().CableWeight();
                  ASSERT_TRUE(testing::GiveFocus(weight));
                  weight->selectAll();
                  QTest::keyClicks(weight, QStringLiteral("400"));
                  boxes.shown.clear();
                  const QPoint at = include->mapTo(&form(), QPoint(6, include->height() / 2));
                  boxes.whileShown = [&](QMessageBox&) {
                      QTest::mouseRelease(form().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                  };
                  QTest::mousePress(form().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                  boxes.whileShown = nullptr;
                  ASSERT_EQ(boxes.shown.size(), 1u);
                  EXPECT_EQ(boxes.shown[0].text, "The maximum weight supported by the rigging frame has been "
                                                 "exceeded. You must reduce the number of cabinets.");
                  ASSERT_TRUE(testing::ProcessEventsUntil([include] { return !include->isChecked(); }, 10000))
                      << "the click on the cable box was lost";
                  EXPECT_FALSE(form().WarningLabel()->text().contains(overload))
                      << form().WarningLabel()->text().toStdString();
                  EXPECT_EQ(weight->text(), QStringLiteral("400.00"));
              });
    EXPECT_FALSE(a->MechanicalData().IncludeCableInCalculation);
    EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, 400.0);
    EXPECT_FALSE(a->MechanicalData().WeightExceded);
    EXPECT_FALSE(panelOf(*a)->WarningLabel->text().contains(overload));
}

// A change that overloads the frame is warned of over the report it brings: under the real box the
// window's memo and view already show the array as the change left it, whether the cable weight was
// typed or the cable ticked into the calculation.
TEST_F(MechanicalWindow, UnderAWarningTheWindowShowsTheReportItWarnsOf) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    QString memoUnder;
    QImage viewUnder;
    boxes.whileShown = [&](QMessageBox&) {
        memoUnder = form().Memo()->toPlainText();
        viewUnder = form().View()->grabFramebuffer();
    };
    const auto tick = [this] {
        QTest::mouseClick(form().CableCheckBox(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, form().CableCheckBox()->height() / 2));
        QCoreApplication::processEvents();
    };
    const auto expectShownAsLeft = [&] {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(a->MechanicalData().WeightExceded);
        EXPECT_EQ(memoUnder.toStdString(), form().Memo()->toPlainText().toStdString());
        EXPECT_TRUE(viewUnder == form().View()->grabFramebuffer());
        boxes.shown.clear();
    };
    whileOpen([&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
              [&] {
                  if (!form().CableCheckBox()->isChecked()) {
                      tick();
                  }
                  ASSERT_TRUE(form().CableCheckBox()->isChecked());
                  ASSERT_TRUE(boxes.shown.empty());
                  {
                      SCOPED_TRACE("a cable weight typed");
                      QLineEdit* weight = form().CableWeight();
                      ASSERT_TRUE(testing::GiveFocus(weight));
                      weight->selectAll();
                      QTest::keyClicks(weight, QStringLiteral("100"));
                      QTest::keyClick(weight, Qt::Key_Return);
                      QCoreApplication::processEvents();
                      expectShownAsLeft();
                  }
                  {
                      SCOPED_TRACE("the cable ticked");
                      tick();
                      ASSERT_FALSE(a->MechanicalData().WeightExceded);
                      ASSERT_TRUE(boxes.shown.empty());
                      tick();
                      expectShownAsLeft();
                  }
              });
}

// What a cable does to the frame shows at once in the dialog's warning line and in the array's panel
// behind it: a cable that overloads the frame, by its weight or by being included, brings "Maximum weight
// is exceeded." up in both, the panel showing it when the dialog closes, and a light or excluded cable
// takes it away from both again.
TEST_F(MechanicalWindow, TheArraysPanelShowsTheOverloadACableBringsOrTakesAway) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    const QString overload = QStringLiteral("Maximum weight is exceeded.");
    ASSERT_FALSE(panelOf(*a)->WarningLabel->text().contains(overload));
    const struct {
        bool included;
        const char* weight; // null: the weight as it is
        bool exceeded;
    } cases[] = {{true, "400", true}, {false, nullptr, false}, {true, nullptr, true}, {true, "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.included ? "included, " : "excluded, ") +
                     (c.weight ? c.weight : "as it is"));
        whileOpen([&] { QTest::mouseClick(panelOf(*a)->MechanicalViewB, Qt::LeftButton); },
                  [&] {
                      QCheckBox* include = form().CableCheckBox();
                      if (include->isChecked() != c.included) {
                          QTest::mouseClick(include, Qt::LeftButton, Qt::NoModifier,
                                            QPoint(6, include->height() / 2));
                      }
                      ASSERT_EQ(include->isChecked(), c.included);
                      if (c.weight != nullptr) {
                          type(form().CableWeight(), QString::fromLatin1(c.weight));
                      }
                      EXPECT_EQ(form().WarningLabel()->text().contains(overload), c.exceeded)
                          << form().WarningLabel()->text().toStdString();
                  });
        ASSERT_EQ(a->MechanicalData().WeightExceded, c.exceeded);
        EXPECT_EQ(panelOf(*a)->WarningLabel->text().contains(overload), c.exceeded)
            << panelOf(*a)->WarningLabel->text().toStdString();
    }
}

// The window draws the array in a scene of its own: the maps rendered before opening it are there,
// untouched, after closing it (the cable settings changed meanwhile), and a render then computes the
// same levels again.
TEST_F(MechanicalWindow, MapsRenderedBeforeOpeningAreThereAndRenderAlikeAfterClosing) {
    const TScopedIdlePriority normalPriority(false);
    ASSERT_TRUE(startWithSeries());
    editor().Render.VeryLowItem.Click();
    project().SetContinuousRender(false);
    TCabArray* a = addWithWizard(4);
    ASSERT_NE(a, nullptr);
    TMappingZone* zone =
        editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                            .Position = TPoint3D(-10, 0, 0),
                                                            .Width = 20,
                                                            .Depth = 10,
                                                            .Height = 0.1f,
                                                            .Type = TSurfaceType::qzaRectangle,
                                                            .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(zone, nullptr);
    TMapBarPanel& bar = *main()->MapBar();
    const auto calculated = [&] {
        return bar.RenderB()->property("imageIndex").toInt() == 41 && !bar.RenderingIndicator()->isVisible();
    };
    const auto levels = [&] {
        const TMapLayers& m = zone->MapSum()->MapRealFreq();
        return std::vector<float>(m.data(), m.data() + m.size());
    };
    QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil(calculated, 60000));
    const std::vector<float> before = levels();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](float v) { return v != 0; }));

    click(middleOf(*a->CabinetList()[1]));
    QAction* menu = command("ShowMechanicalItem");
    ASSERT_TRUE(menu->isEnabled());
    whileOpen([&] { menu->trigger(); },
              [&] {
                  EXPECT_EQ(dialog().Array(), a);
                  QTest::mouseClick(form().CableCheckBox(), Qt::LeftButton);
                  type(form().CableWeight(), QStringLiteral("2.5"));
                  EXPECT_TRUE(a->MechanicalData().IncludeCableInCalculation);
              });
    EXPECT_EQ(project().CabArrays().size(), 1u);
    EXPECT_TRUE(calculated());
    EXPECT_EQ(levels(), before);

    QTest::mouseClick(bar.RenderB(), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil(calculated, 60000));
    EXPECT_EQ(levels(), before);
}

// Arrays copied and pasted, the copies placed by a click and then moved on by Shift-drags while the
// panels are out of sight, and locked from the Edit menu: each array's tab then shows the place its
// array stands at and its lock, the arrays whose panels were shown before as well as the copies.
TEST_F(LineArrayWindow, APanelOutOfSightShowsItsArraysPlaceAndLockWhenShown) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(6);
    ASSERT_NE(a, nullptr);
    TCabArray* b = addWithWizard(4);
    ASSERT_NE(b, nullptr);
    QTabWidget* pages = main()->MainTabControl();
    const auto showPage = [pages](const char* Name) {
        QTabBar* bar = pages->tabBar();
        const int at = pages->indexOf(pages->findChild<QWidget*>(QString::fromLatin1(Name)));
        ASSERT_GE(at, 0) << Name;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(at).center());
        QCoreApplication::processEvents();
    };
    // Everything selected, the strip shows a tab per array.
    const auto checkTabs = [&](bool Locked) {
        showPage("VenueAndZonesTabItem");
        clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
        showPage("LineArrayTabItem");
        auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
        std::set<const TCabArray*> checked;
        for (int tab = 0; tab < strip->count(); ++tab) {
            SCOPED_TRACE(strip->tabText(tab).toStdString());
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(tab).center());
            QCoreApplication::processEvents();
            TLineArrayConfigFr* panel = nullptr;
            for (TLineArrayConfigFr* p : main()->findChildren<TLineArrayConfigFr*>()) {
                panel = p->isVisible() ? p : panel;
            }
            ASSERT_NE(panel, nullptr);
            const TCabArray* array = panel->AsignedArray;
            ASSERT_NE(array, nullptr);
            checked.insert(array);
            EXPECT_EQ(panel->ArraySelX->text(),
                      QString::number(static_cast<double>(array->Position().X), 'f', 3));
            EXPECT_EQ(panel->ArraySelX->isEnabled(), !Locked);
            EXPECT_EQ(panel->findChildren<TCabArrayFr*>().size(), array->NCabinets());
        }
        EXPECT_EQ(checked.size(), static_cast<size_t>(project().NCabArrays()));
    };
    checkTabs(false);

    // A number typed into the X field with more decimals than it keeps is taken rounded, and said. The
    // arrays moved on by an arrow key with the panel out of sight, the words no longer name the place
    // its field shows: they go at once, as where the panel is shown.
    {
        TLineArrayConfigFr* shown = nullptr;
        for (TLineArrayConfigFr* p : main()->findChildren<TLineArrayConfigFr*>()) {
            shown = p->isVisible() ? p : shown;
        }
        ASSERT_NE(shown, nullptr);
        const TCabArray* array = shown->AsignedArray;
        const QString typed = QString::number(static_cast<double>(array->Position().X) + 0.5, 'f', 3) + "4";
        type(shown->ArraySelX, typed);
        const QString taken = QString::number(typed.toDouble(), 'f', 3);
        ASSERT_EQ(main()->StatusLabel()->text(),
                  "\"" + typed + "\" has more decimals than the field keeps: " + taken + " was taken.");
        showPage("VenueAndZonesTabItem");
        ASSERT_FALSE(shown->isVisible());
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(gl(), Qt::Key_Right);
        QCoreApplication::processEvents();
        ASSERT_NE(QString::number(static_cast<double>(array->Position().X), 'f', 3), taken);
        EXPECT_FALSE(main()->StatusLabel()->text().contains(QStringLiteral("was taken")))
            << main()->StatusLabel()->text().toStdString();
    }
    checkTabs(false);

    showPage("VenueAndZonesTabItem");
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    ASSERT_EQ(selection().size(), 2u);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    const QPoint at = screenOf(a->Position());
    moveTo(at);
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    ASSERT_EQ(project().NCabArrays(), 4);
    const QPoint to = at + QPoint(60, 0);
    moveTo(to);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
    QTRY_VERIFY(!editor().State.IsPasting);
    const std::vector<TObject*> copies = selection();
    ASSERT_EQ(copies.size(), 2u);
    for (TObject* copy : copies) {
        EXPECT_GT(std::abs(static_cast<TCabArray*>(copy)->Position().X - a->Position().X) +
                      std::abs(static_cast<TCabArray*>(copy)->Position().X - b->Position().X),
                  0.5f);
    }
    checkTabs(false);

    // The copies dragged on with the panels out of sight, then everything locked.
    showPage("VenueAndZonesTabItem");
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    ASSERT_EQ(selection().size(), 4u);
    const TPoint3D third = middleOf(*a->CabinetList()[2]);
    const QPoint from = screenOf(third);
    const QPoint further = screenOf({third.X + 1.0f, third.Y, third.Z});
    const float before = a->Position().X;
    moveTo(from);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    moveTo(from + QPoint(0, QGuiApplication::styleHints()->startDragDistance()), Qt::LeftButton,
           Qt::ShiftModifier);
    moveTo(from, Qt::LeftButton, Qt::ShiftModifier);
    moveTo(further, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, further);
    QCoreApplication::processEvents();
    ASSERT_NEAR(a->Position().X - before, 1.0, 0.05);
    showPage("VenueAndZonesTabItem");
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Lock")});
    checkTabs(true);
}

// A decimal number typed into the wizard's quantity box, with either separator, is taken as the whole
// number nearest to it, never as its digits run together (6.5 as 65), and the status line says so; the
// array is built with what the box shows.
// The mechanical data of arrays under the locale the test names.
class CopiedArrayWindow : public MechanicalWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MechanicalWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        MechanicalWindow::TearDown();
        QLocale::setDefault(userLocale_);
    }
    QLocale userLocale_;
};

// The sample library's four WA8 under their frame hang with their centre of gravity halfway between pick
// points 3 and 4. The array and its Ctrl+D copies, 2 m aside each, shown one by one in the mechanical
// data dialog (opened by the panel's button): each memo reads as the first's line by line, flown from
// pick point 3, only the centre of gravity's X 2 m further at each copy; and each dialog draws the same
// picture, its motor line on the same pick point.
TEST_P(CopiedArrayWindow, CopiesSideBySideShowTheFirstsRiggingFiguresAndDrawing) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* first = addWithWizard(4);
    ASSERT_NE(first, nullptr);
    auto* offsets = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    for (int copy = 1; copy <= 3; ++copy) {
        SCOPED_TRACE(copy);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        if (copy == 1) {
            // Asked once; later Ctrl+D repeat the offsets on the copies they made.
            ASSERT_TRUE(testing::ProcessEventsUntil([offsets] { return offsets->isVisible(); }, 5000));
            for (const TOffsetField f : {TOffsetField::ZCabOffset, TOffsetField::YCabOffset}) {
                QLineEdit* field = offsets->Field(f);
                ASSERT_TRUE(testing::GiveFocus(field));
                field->selectAll();
                QTest::keyClick(field, Qt::Key_0);
            }
            QLineEdit* x = offsets->Field(TOffsetField::XCabOffset);
            ASSERT_TRUE(testing::GiveFocus(x));
            x->selectAll();
            QTest::keyClick(x, Qt::Key_2);
            QTest::mouseClick(offsets->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        }
        ASSERT_TRUE(
            testing::ProcessEventsUntil([this, copy] { return project().NCabArrays() == 1 + copy; }, 10000));
    }
    std::vector<TCabArray*> arrays;
    for (const auto& a : project().CabArrays()) {
        arrays.push_back(a.get());
    }
    ASSERT_EQ(arrays.front(), first);
    const QString decimal = QLocale().decimalPoint();
    std::vector<QStringList> memos;
    std::vector<QImage> drawings;
    for (TCabArray* a : arrays) {
        SCOPED_TRACE(a->NumberID());
        click(middleOf(*a->CabinetList()[1]));
        ASSERT_EQ(selection(), std::vector<TObject*>{a});
        TLineArrayConfigFr* panel = panelOf(*a);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([panel] { return panel->MechanicalViewB->isVisible(); }, 5000));
        whileOpen([&] { QTest::mouseClick(panel->MechanicalViewB, Qt::LeftButton); },
                  [&] {
                      EXPECT_EQ(dialog().Array(), a);
                      memos.push_back(form().Memo()->toPlainText().split('\n'));
                      drawings.push_back(form().View()->grabFramebuffer());
                  });
    }
    ASSERT_EQ(memos.size(), arrays.size());
    EXPECT_TRUE(memos[0].contains(QStringLiteral("     Fly from Rigging Point\t= 3")))
        << memos[0].join('\n').toStdString();
    // The centre of gravity's X, the line after its heading.
    const auto gravityX = [&decimal](const QStringList& Memo) {
        const qsizetype heading = Memo.indexOf(QStringLiteral("CENTER OF GRAVITY"));
        EXPECT_GE(heading, 0);
        const QString line = heading >= 0 ? Memo.value(heading + 1) : QString();
        EXPECT_TRUE(line.startsWith(QStringLiteral("     X\t= "))) << line.toStdString();
        EXPECT_TRUE(line.contains(decimal)) << line.toStdString();
        return line.section(QLatin1Char('='), 1)
            .trimmed()
            .section(QLatin1Char(' '), 0, 0)
            .replace(decimal, ".")
            .toDouble();
    };
    // The columns of the black motor line above the frame, in the top 5 % of the picture.
    const auto motorLineColumns = [](const QImage& Drawing) {
        std::vector<int> columns;
        for (int x = 0; x < Drawing.width(); ++x) {
            bool black = false;
            for (int y = 0; y < Drawing.height() / 20 && !black; ++y) {
                black = isBlack(Drawing.pixel(x, y));
            }
            if (black) {
                columns.push_back(x);
            }
        }
        return columns;
    };
    const std::vector<int> firstLine = motorLineColumns(drawings[0]);
    ASSERT_FALSE(firstLine.empty());
    ASSERT_LE(firstLine.back() - firstLine.front(), 4) << "one line";
    const double x0 = gravityX(memos[0]);
    for (size_t k = 1; k < memos.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(gravityX(memos[k]) - x0, 2.0 * static_cast<double>(k), 0.0051);
        ASSERT_EQ(memos[k].size(), memos[0].size());
        const qsizetype xLine = memos[0].indexOf(QStringLiteral("CENTER OF GRAVITY")) + 1;
        for (qsizetype i = 0; i < memos[0].size(); ++i) {
            if (i != xLine) {
                EXPECT_EQ(memos[k][i].toStdString(), memos[0][i].toStdString());
            }
        }
        // The motor line stands above the frame, on the pick point the array flies from (the text drawn
        // may fall a pixel apart: the view frames each array where it stands).
        const std::vector<int> line = motorLineColumns(drawings[k]);
        ASSERT_FALSE(line.empty());
        EXPECT_LE(std::abs(line.front() - firstLine.front()), 1);
        EXPECT_LE(std::abs(line.back() - firstLine.back()), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, CopiedArrayWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

TEST_F(LineArrayWindow, ADecimalTypedIntoTheWizardsQuantityIsTakenAsTheNearestWholeNumber) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        QListWidgetItem* wa8 = wizardEntry(Wizard, QStringLiteral("WA8"));
        ASSERT_NE(wa8, nullptr);
        QTest::mouseClick(Wizard.ArrayListView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Wizard.ArrayListView()->visualItemRect(wa8).center());
        const struct {
            const char* typed;
            const char* shown;
        } cases[] = {{"2.5", "3"}, {"5,4", "5"}, {"1,5", "2"}, {"6.5", "7"}};
        for (const auto& c : cases) {
            ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QString::fromLatin1(c.typed), true));
            EXPECT_EQ(Wizard.QuantityBox()->text().toStdString(), c.shown) << c.typed;
            EXPECT_EQ(main()->StatusLabel()->text().toStdString(),
                      "\"" + std::string(c.typed) + "\" has more decimals than the field keeps: " + c.shown +
                          " was taken.");
        }
        QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        driven = true;
        QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(boxTexts().empty());
    ASSERT_EQ(project().CabArrays().size(), 1u);
    EXPECT_EQ(project().CabArrays()[0]->NCabinets(), 7);
}

// What the quantity box says over the wizard stands only while it holds: a number taken later takes it
// away, and so does the page turned, so no words stand over the next page's question.
TEST_F(LineArrayWindow, TheQuantitysNoteGoesWhenANumberIsTakenOrThePageTurns) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        const auto note = [&Wizard] {
            const auto* shown = Wizard.findChild<QLabel*>(QStringLiteral("FieldNote"));
            return shown != nullptr && shown->isVisible() ? shown->text().toStdString() : std::string();
        };
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("-3"), true));
        EXPECT_EQ(note(), "\"-3\" lies below the smallest value, 1: 1 was taken.");
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("5"), true));
        EXPECT_EQ(note(), "");
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("abc"), true));
        EXPECT_EQ(note(), "Not typed: \"c\" cannot stand in a number.");
        QListWidgetItem* wa8 = wizardEntry(Wizard, QStringLiteral("WA8"));
        ASSERT_NE(wa8, nullptr);
        QTest::mouseClick(Wizard.ArrayListView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Wizard.ArrayListView()->visualItemRect(wa8).center());
        QTest::mouseClick(Wizard.NextB1(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 2);
        EXPECT_EQ(note(), "");
        driven = true;
        QTest::mouseClick(Wizard.NoButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driven);
    ASSERT_EQ(project().CabArrays().size(), 1u);
    EXPECT_EQ(project().CabArrays()[0]->NCabinets(), 5);
}

// In a window of 1280 x 800, a new array of more elements than its list shows opens its list at the
// first row, whole under the column titles, with nothing scrolled out above it.
TEST_F(LineArrayWindow, ANewArraysElementListOpensAtItsFirstRow) {
    ASSERT_TRUE(startWithSeries());
    main()->resize(1280, 800);
    QCoreApplication::processEvents();
    TCabArray* a = addWithWizard(8);
    ASSERT_NE(a, nullptr);
    TLineArrayConfigFr* panel = panelOf(*a);
    ASSERT_TRUE(testing::ProcessEventsUntil([panel] { return panel->isVisible(); }, 5000));
    TRowList* list = panel->Rows;
    QWidget* view = list->Scroll()->viewport();
    const auto rowAt = [&](size_t i) {
        QWidget* row = panel->CabinetRows().at(i);
        return QRect(row->mapTo(view, QPoint(0, 0)), row->size());
    };
    ASSERT_GT(rowAt(7).bottom(), view->height()) << "the list shows all eight rows: nothing to scroll";
    QCoreApplication::processEvents();
    EXPECT_EQ(rowAt(0).top(), 0) << "the first row stands " << -rowAt(0).top() << " px under the titles";
    EXPECT_EQ(list->Scroll()->verticalScrollBar()->value(), 0);
}

// An array's panel shows the array as it is when its tab is first chosen, whatever came meanwhile out of
// its sight: a project opened with the venue page in front, everything copied (Ctrl+D), the copies put
// on a new layer (Ctrl+K) and locked from the Edit menu. Each array's tab then shows a row per cabinet,
// numbered in order, with the splays of the array copied and the lock and the layer of its own.
TEST_F(LineArrayWindow, APanelFirstShownLateShowsItsArrayAsItIsNow) {
    ASSERT_TRUE(startWithSeries());
    TCabArray* a = addWithWizard(6);
    ASSERT_NE(a, nullptr);
    chooseSplay(*panelOf(*a)->CabinetRows()[3], QStringLiteral("8"));
    ASSERT_NE(addWithWizard(4), nullptr);
    dialogs.answers = {(root / "late").string()};
    command("SaveAsAction")->trigger();
    const fs::path file = root / "late.V3DPrj";
    ASSERT_TRUE(fs::exists(file));
    command("NewAction")->trigger();
    // The venue page in front before the open: no array's panel comes into sight until a tab is chosen.
    QTabWidget* pages = main()->MainTabControl();
    const auto showPage = [pages](const char* Name) {
        QTabBar* bar = pages->tabBar();
        const int at = pages->indexOf(pages->findChild<QWidget*>(QString::fromLatin1(Name)));
        ASSERT_GE(at, 0) << Name;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(at).center());
        QCoreApplication::processEvents();
    };
    showPage("VenueAndZonesTabItem");
    dialogs.answers = {file.string()};
    command("OpenAction")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NCabArrays(), 2);
    showPage("VenueAndZonesTabItem");

    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    ASSERT_EQ(selection().size(), 2u);
    auto* offsets = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(testing::ProcessEventsUntil([offsets] { return offsets->isVisible(); }, 5000));
    QLineEdit* x = offsets->Field(TOffsetField::XCabOffset);
    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClick(x, Qt::Key_3);
    QTest::mouseClick(offsets->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return project().NCabArrays() == 4; }, 10000));
    ASSERT_EQ(selection().size(), 2u);
    const std::vector<TObject*> copies = selection();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(gl(), Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::processEvents();
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Lock")});
    showPage("VenueAndZonesTabItem");

    // The strip shows the tabs of the arrays selected: the copies now, the firsts once all is selected.
    std::map<int, QStringList> splaysOf; // by the count of cabinets: the copies show their first's
    std::set<const TCabArray*> checked;
    const auto checkTabs = [&] {
        showPage("LineArrayTabItem");
        auto* strip = child<QTabBar>(main(), "LineArrayTabControl");
        for (int tab = 0; tab < strip->count(); ++tab) {
            SCOPED_TRACE(strip->tabText(tab).toStdString());
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(tab).center());
            QCoreApplication::processEvents();
            TLineArrayConfigFr* panel = nullptr;
            for (TLineArrayConfigFr* p : main()->findChildren<TLineArrayConfigFr*>()) {
                panel = p->isVisible() ? p : panel;
            }
            ASSERT_NE(panel, nullptr);
            const TCabArray* array = panel->AsignedArray;
            ASSERT_NE(array, nullptr);
            checked.insert(array);
            const bool copy = std::find(copies.begin(), copies.end(), array) != copies.end();
            // The rows as they stand, top to bottom.
            QList<TCabArrayFr*> rows = panel->findChildren<TCabArrayFr*>();
            std::sort(rows.begin(), rows.end(), [panel](const QWidget* l, const QWidget* r) {
                return l->mapTo(panel, QPoint()).y() < r->mapTo(panel, QPoint()).y();
            });
            ASSERT_EQ(rows.size(), array->NCabinets());
            QStringList splays;
            for (int i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i]->NCabLabel->text(), QString::number(i + 1));
                EXPECT_EQ(rows[i]->RotCabComboB->isEnabled(), !copy) << i;
                splays << rows[i]->RotCabComboB->currentText();
            }
            if (rows.size() == 6) {
                EXPECT_EQ(splays[3], QStringLiteral("8"));
            }
            const auto [seen, first] = splaysOf.emplace(static_cast<int>(rows.size()), splays);
            EXPECT_EQ(seen->second, splays) << "a copy shows other splays than its first";
            EXPECT_EQ(panel->LayerNameLabel()->text().toStdString(), array->MyLayer()->Name());
            EXPECT_EQ(panel->ArraySelX->isEnabled(), !copy);
        }
    };
    checkTabs();
    EXPECT_EQ(checked.size(), 2u);
    showPage("VenueAndZonesTabItem");
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    checkTabs();
    EXPECT_EQ(checked.size(), 4u);
    EXPECT_EQ(splaysOf.size(), 2u);
}

// A decimal number typed into the wizard's quantity box, up to the longest one its range takes, shows
// whole while it is typed: no digit scrolled out at the box's left edge or cut at its right. Entered, it
// is taken whole and said; the wizard cancelled builds nothing and takes the words along.
TEST_F(LineArrayWindow, TheWizardsQuantityBoxShowsADecimalTypedWhole) {
    ASSERT_TRUE(startWithSeries());
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_NO_FATAL_FAILURE(toModelPage(Wizard, QStringLiteral("Wide Array")));
        auto* edit = Wizard.QuantityBox()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        for (const char* typed : {"12.5", "99,5", "1.500", "99,000"}) {
            ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QString::fromLatin1(typed), false));
            ASSERT_EQ(edit->text().toStdString(), typed);
            EXPECT_EQ(edit->cursorPositionAt(QPoint(3, edit->height() / 2)), 0)
                << typed << ": its first digit is scrolled out of a box " << edit->width() << " wide";
            EXPECT_EQ(edit->cursorPositionAt(QPoint(edit->width() - 3, edit->height() / 2)),
                      edit->text().size())
                << typed << ": its last digit is cut at the box's right edge";
        }
        ASSERT_NO_FATAL_FAILURE(typeQuantity(Wizard, QStringLiteral("12.5"), true));
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(),
                  "\"12.5\" has more decimals than the field keeps: 13 was taken.");
        driven = true;
        QTest::keyClick(Wizard.QuantityBox(), Qt::Key_Escape);
    });
    QTest::mouseClick(child<QToolButton>(main(), "NewArrayB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(project().CabArrays().empty());
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), "");
}

} // namespace
} // namespace vendrel
