// What a field says and shows after the number typed into it was taken, through every later change, under
// the locales of the user's notation and C: a step, the wheel, another control or a move of the object
// takes back the words a field said about the number it took, and the status line shows the selection
// again as it did before the words; Esc gives a field being typed in back the value its object holds and
// nothing is taken; Save Sound System saves at once the version its words name; a copy's fields show
// the decimals its kind shows, before and after a commit.

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "app/input_query_form.h"
#include "app/options_form.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/base/main_pages.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/objects/object_kind.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "panels/cabinet_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/line_array_panel.h"
#include "panels/mechanical_form.h"
#include "panels/mic_panel.h"
#include "panels/object_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/chart_view.h"
#include "tests/editor/every_kind_project.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// The save dialog answered from a queue, the status line read as it shows while the dialog asks.
class StatusReadingFileDialog : public RecordingFileDialog {
public:
    std::function<std::string()> Status;
    std::vector<std::string> statusWhileAsked;
    std::optional<std::string> Execute(const TFileDialogRequest& Request) override {
        if (Status) {
            statusWhileAsked.push_back(Status());
        }
        return RecordingFileDialog::Execute(Request);
    }
};

// The program under the locale named by the test's parameter with a project of every kind of object,
// no layer locked.
class FieldWordsWindow : public testing::ProgramWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }
    void TearDown() override {
        ProgramWindow::TearDown();
        QLocale::setDefault(userLocale_);
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    std::string status() const { return main()->StatusLabel()->text().toStdString(); }
    template <typename T> T* named(QWidget* Root, const char* Name) const {
        T* w = Root->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // The text as the locale writes it: every '.' of Text becomes the locale's decimal separator.
    static QString inLocale(QString Text) { return Text.replace(QLatin1Char('.'), QLocale().decimalPoint()); }

    // Started with the hall (Adjust changes it first) opened, in the top view.
    bool startWithHall(const std::function<void(rProjectFile&)>& Adjust = {}) {
        if (!start()) {
            return false;
        }
        rProjectFile hall = testing::EveryKind();
        hall.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        for (rPRJLayer& layer : hall.Layers) {
            layer.IsLocked = false;
        }
        if (Adjust) {
            Adjust(hall);
        }
        SaveProjectRecord(root / "Hall.V3DPrj", hall);
        return openHall();
    }
    bool openHall() {
        if (!main()->Documents()->LoadProjectFile((root / "Hall.V3DPrj").string())) {
            return false;
        }
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-20);
        QCoreApplication::processEvents();
        return true;
    }
    void showPage(TMainPage Page) {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(Page));
        QCoreApplication::processEvents();
    }
    // Obj made the selection, its panel shown.
    void selectAlone(TObject* Obj) {
        editor().Selection.UnSelectAllObjects();
        editor().Selection.Select(Obj);
        editor().Selection.UpdateAllSelection();
        QCoreApplication::processEvents();
    }
    template <typename P> P* panelOf(TQzControl3D& Obj) const {
        return dynamic_cast<P*>(PanelOf<IObjectPanel>(Obj));
    }

    // The field's text selected and replaced by Text, key by key; Enter is left to the caller.
    static void typeOver(QWidget* Field, const QString& Text) {
        ASSERT_TRUE(testing::GiveFocus(Field));
        if (auto* edit = qobject_cast<QLineEdit*>(Field)) {
            edit->selectAll();
        } else {
            QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClicks(Field, Text);
    }
    static void enter(QWidget* Field, const QString& Text) {
        typeOver(Field, Text);
        QTest::keyClick(Field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static QString shown(const QWidget* Field) {
        if (const auto* box = qobject_cast<const QAbstractSpinBox*>(Field)) {
            return box->text();
        }
        return qobject_cast<const QLineEdit*>(Field)->text();
    }
    // What the note laid over Window says; empty when none shows.
    static std::string noteOver(QWidget* Window) {
        auto* note = Window->findChild<QLabel*>(QStringLiteral("FieldNote"));
        return note != nullptr && note->isVisible() ? note->text().toStdString() : std::string();
    }
    // The centre of a spin box's arrow.
    static QPoint arrowOf(QAbstractSpinBox* Box, QStyle::SubControl Which) {
        QStyleOptionSpinBox option;
        option.initFrom(Box);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                             QStyle::SC_SpinBoxEditField;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = true;
        return Box->style()->subControlRect(QStyle::CC_SpinBox, &option, Which, Box).center();
    }
    // The preferences shown, on the tab holding Field.
    QWidget* preference(const char* Field) {
        TOptionsForm* options = main()->OptionsForm();
        if (!options->isVisible()) {
            QTest::mouseClick(main()->OptionsButton(), Qt::LeftButton);
            EXPECT_TRUE(testing::ProcessEventsUntil([options] { return options->isVisible(); }, 10000));
        }
        auto* w = options->findChild<QWidget*>(QString::fromLatin1(Field));
        EXPECT_NE(w, nullptr) << Field;
        QTabBar* tabs = options->OptionsTabControl()->tabBar();
        for (int k = 0; w != nullptr && k < tabs->count() && !w->isVisible(); ++k) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(k).center());
        }
        return w;
    }
    void closePreferences() {
        TOptionsForm* options = main()->OptionsForm();
        if (options->isVisible()) {
            testing::CloseByTheWindowSystem(options);
            EXPECT_TRUE(testing::ProcessEventsUntil([options] { return !options->isVisible(); }, 10000));
        }
        EXPECT_TRUE(testing::ActivateAsAClickDoes(main()));
    }
    TCabArray& array() const { return *project().CabArrays()[0]; }
    TMechanicalForm& mechanical() const { return *main()->MechanicalForm(); }
    // The mechanical data of the hall's array opened by its panel's button; While runs while it shows,
    // then it closes as its title bar's close does (unless While closed it).
    void whileMechanicalShows(const std::function<void(TMechanicalForm&)>& While) {
        showPage(TMainPage::LineArrayTabItem);
        selectAlone(&array());
        auto* panel = panelOf<TLineArrayConfigFr>(array());
        ASSERT_NE(panel, nullptr);
        bool shown = false;
        whenShownModally<TMechanicalForm>([&](TMechanicalForm& Form) {
            shown = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form, testing::WaitMs(5000)));
            While(Form);
            if (Form.isVisible()) {
                Form.close();
            }
        });
        QTest::mouseClick(panel->MechanicalViewB, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown);
        ASSERT_FALSE(mechanical().isVisible());
    }

private:
    QLocale userLocale_;
};

// A number typed beyond a field's range is taken as the limit, and the words say so; a later change of
// the field's value by another path than a typed number (its arrow keys, the wheel, its step buttons,
// another control, a move of its object) takes them back, from the status line and from over the
// field's window, also once that window closed.
TEST_P(FieldWordsWindow, ALaterChangeOfAFieldsValueTakesBackTheWordsItSaid) {
    ASSERT_TRUE(startWithHall());
    TMappingZone& zone = *project().MappingZones()[0];
    // The mechanical data's cable weight: Down steps from the limit; the words go with it and do not
    // come back as the window closes.
    std::string words;
    whileMechanicalShows([&](TMechanicalForm& Form) {
        enter(Form.CableWeight(), QStringLiteral("5000"));
        words = status();
        ASSERT_EQ(Form.CableWeight()->text(), inLocale(QStringLiteral("1000.00")));
        ASSERT_EQ(words, ("\"5000\" lies above the largest value, " + inLocale(QStringLiteral("1000.00")) +
                          ": " + inLocale(QStringLiteral("1000.00")) + " was taken.")
                             .toStdString());
        ASSERT_EQ(noteOver(&Form), words);
        ASSERT_TRUE(testing::GiveFocus(Form.CableWeight()));
        QTest::keyClick(Form.CableWeight(), Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(Form.CableWeight()->text(), inLocale(QStringLiteral("999.90")));
        EXPECT_NE(status(), words);
        EXPECT_EQ(noteOver(&Form), "");
    });
    EXPECT_DOUBLE_EQ(array().MechanicalData().CableWeightPerMeter, 999.9);
    EXPECT_NE(status(), words);

    const auto micSize = [this]() -> QWidget* {
        showPage(TMainPage::FreqRespTabItem);
        return named<QDoubleSpinBox>(main(), "MicSizeNB");
    };
    const auto zoneX = [&]() -> QWidget* {
        showPage(TMainPage::VenueAndZonesTabItem);
        selectAlone(&zone);
        return panelOf<TZoneFr>(zone)->PosXBegin;
    };
    struct Case {
        const char* Name;
        std::function<QWidget*()> Reach;
        QString Typed; // beyond the field's range
        std::function<void(QWidget*)> Change;
    };
    const std::vector<Case> cases = {
        {"Mic Size, then Down", micSize, "5", [](QWidget* F) { QTest::keyClick(F, Qt::Key_Down); }},
        {"Mic Size, then the wheel", micSize, "5",
         [](QWidget* F) { testing::TurnWheel(F, F->rect().center(), -1); }},
        {"Mic Size, then its down arrow", micSize, "5",
         [](QWidget* F) {
             auto* box = static_cast<QAbstractSpinBox*>(F);
             QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, QStyle::SC_SpinBoxDown));
         }},
        {"the chart's top level, then its down arrow",
         [this]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return named<QSpinBox>(main(), "MaxLeftSpinBox");
         },
         "5000",
         [](QWidget* F) {
             auto* box = static_cast<QAbstractSpinBox*>(F);
             QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrowOf(box, QStyle::SC_SpinBoxDown));
         }},
        {"the zoom, then the key I", [this]() -> QWidget* { return main()->ViewportPanel()->ZoomSpinBox(); },
         "-9000", [this](QWidget*) { QTest::keyClick(gl(), Qt::Key_I); }},
        {"a zone's X, then the zone moved by an arrow key", zoneX, "9000",
         [this](QWidget*) {
             ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
             QTest::keyClick(gl(), Qt::Key_Left);
         }},
        {"the temperature, then feet chosen", [this]() -> QWidget* { return preference("TempBox"); }, "5000",
         [this](QWidget*) {
             auto* imperial = static_cast<QRadioButton*>(preference("ImperialRadioButton"));
             QTest::mouseClick(imperial, Qt::LeftButton, Qt::NoModifier, QPoint(6, imperial->height() / 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* field = c.Reach();
        ASSERT_NE(field, nullptr);
        enter(field, c.Typed);
        const std::string words = status();
        ASSERT_EQ(words.rfind("\"" + c.Typed.toStdString() + "\" lies ", 0), 0u) << words;
        const QString limit = shown(field);
        const std::string over = field->window() != main() ? noteOver(field->window()) : std::string();
        ASSERT_TRUE(field->window() == main() || over == words) << over;
        c.Change(field);
        QCoreApplication::processEvents();
        ASSERT_NE(shown(field), limit) << "the field still shows its limit";
        EXPECT_NE(status(), words) << "the words name a value the field no longer shows";
        if (field->window() != main()) {
            EXPECT_EQ(noteOver(field->window()), "");
        }
        closePreferences();
    }

    stop();
}

// Words taken back leave the status line as it stood before them: the selection's summary. So does a
// render's end with nothing to say, as the selection was before it.
TEST_P(FieldWordsWindow, TheStatusLineShowsTheSelectionAgainOnceWordsAreTakenBackOrARenderEnds) {
    ASSERT_TRUE(startWithHall());
    TMappingZone& zone = *project().MappingZones()[0];
    showPage(TMainPage::VenueAndZonesTabItem);
    selectAlone(&zone);
    const std::string summary = status();
    ASSERT_EQ(summary, "1 Objects Selected, 1 Zones");
    auto* panel = panelOf<TZoneFr>(zone);
    enter(panel->PosXBegin, QStringLiteral("9000"));
    ASSERT_EQ(status().rfind("\"9000\" lies above", 0), 0u) << status();
    // Another field taken as typed.
    enter(panel->PosZBegin, inLocale(QStringLiteral("1.5")));
    EXPECT_EQ(status(), summary);

    // A render's end.
    editor().Render.VeryLowItem.Click();
    renderOnDemand();
    ASSERT_TRUE(renderAndWait());
    EXPECT_EQ(status(), summary);
    stop();
}

// Esc in a field being typed in gives the field back the value its object holds, and nothing is taken:
// not by the key, not by leaving the field afterwards. Where Esc closes the field's window (a dialog,
// the process editor), the window closes and nothing is taken either.
TEST_P(FieldWordsWindow, EscGivesAFieldBeingTypedInBackItsObjectsValue) {
    ASSERT_TRUE(startWithHall());
    TMappingZone& zone = *project().MappingZones()[0];
    TCabinet& cabinet = *project().Cabinets()[0];
    TMicPoint& point = *project().Mics()[0];
    TGenericDSPProcess& process = *project().DSPProcessList()[0];
    const auto zonePanel = [&] {
        showPage(TMainPage::VenueAndZonesTabItem);
        selectAlone(&zone);
        return panelOf<TZoneFr>(zone);
    };
    TDSPProcessForm* processEditor = nullptr;
    struct Case {
        const char* Name;
        std::function<QWidget*()> Reach;
        std::function<std::string()> Held; // what the object holds
        bool Closes = false;               // Esc closes the field's window
    };
    const std::vector<Case> cases = {
        {"a zone's length", [&]() -> QWidget* { return zonePanel()->LengthEdit; },
         [&] { return std::to_string(zone.Width()); }},
        {"a zone's name", [&]() -> QWidget* { return zonePanel()->ZoneNameEdit; },
         [&] { return zone.Name(); }},
        {"a cabinet row's X",
         [&]() -> QWidget* {
             showPage(TMainPage::CabinetsTabItem);
             selectAlone(&cabinet);
             return panelOf<TCabinetsFr>(cabinet)->XCabBox;
         },
         [&] { return std::to_string(cabinet.Position().X); }},
        {"a point row's X",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return panelOf<TSingleMicFr>(point)->MicXBox;
         },
         [&] { return std::to_string(point.Position().X); }},
        {"a process row's gain",
         [&]() -> QWidget* {
             showPage(TMainPage::DSPTabItem);
             return process.GraphicalInterface().ViewAs<TDSPFr>()->GainNB;
         },
         [&] { return std::to_string(process.Gain()->dB()); }},
        {"Mic Size",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return named<QDoubleSpinBox>(main(), "MicSizeNB");
         },
         [&] { return std::to_string(editor().Points.MicSize()); }},
        {"the chart's top level",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return named<QSpinBox>(main(), "MaxLeftSpinBox");
         },
         [&] {
             return std::to_string(
                 main()->findChild<TResponseChartWidget*>()->Chart()->AxisRange(TChartAxis::Left).Max);
         }},
        {"the zoom", [&]() -> QWidget* { return main()->ViewportPanel()->ZoomSpinBox(); },
         [&] { return std::to_string(editor().Views.ZoomSpinBox.Value()); }},
        {"the temperature", [&]() -> QWidget* { return preference("TempBox"); },
         [&] { return std::to_string(main()->PhysicalSpace()->TempCelsius()); }, true},
        {"a band's Q in the process editor",
         [&]() -> QWidget* {
             showPage(TMainPage::DSPTabItem);
             QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
             processEditor = named<TDSPProcessForm>(main(), "DSPProcessForm");
             EXPECT_TRUE(QTest::qWaitForWindowExposed(processEditor, testing::WaitMs(5000)));
             return processEditor->BandRows().at(1)->QNB;
         },
         [&] { return std::to_string(process.PEQS()->Peqs[1]->Q()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* field = c.Reach();
        ASSERT_NE(field, nullptr);
        QWidget* window = field->window();
        const std::string held = c.Held();
        const QString before = shown(field);
        typeOver(field, QStringLiteral("33"));
        ASSERT_NE(shown(field), before);
        QTest::keyClick(field, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (c.Closes) {
            EXPECT_TRUE(testing::ProcessEventsUntil([window] { return !window->isVisible(); }, 5000));
        } else {
            EXPECT_EQ(shown(field).toStdString(), before.toStdString()) << "Esc left the typed text";
            // Leaving the field afterwards takes nothing either.
            QTest::keyClick(field, Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(shown(field).toStdString(), before.toStdString());
        }
        EXPECT_EQ(c.Held(), held);
        closePreferences();
    }

    // The mechanical data's cable weight: Esc closes the window, and the weight typed is not taken.
    const double weight = array().MechanicalData().CableWeightPerMeter;
    whileMechanicalShows([&](TMechanicalForm& Form) {
        typeOver(Form.CableWeight(), QStringLiteral("33"));
        QTest::keyClick(Form.CableWeight(), Qt::Key_Escape);
        EXPECT_TRUE(testing::ProcessEventsUntil([&Form] { return !Form.isVisible(); }, 5000));
    });
    EXPECT_DOUBLE_EQ(array().MechanicalData().CableWeightPerMeter, weight);
    stop();
}

// Save Sound System takes a version typed with decimals as the whole number nearest to it, and one
// beyond its byte as the limit, and saves at once with it: the words naming it stand while the file is
// asked for. A version that reads both as thousands and as decimals in the locale is refused where it
// was typed, as one that is no number.
TEST_P(FieldWordsWindow, SaveSoundSystemSavesAtOnceTheVersionItsWordsName) {
    StatusReadingFileDialog files;
    const TScopedFileDialogService answered(&files);
    files.Status = [this] { return status(); };
    ASSERT_TRUE(startWithHall());
    const bool germanGroups = QLocale().groupSeparator() == QLatin1Char('.');
    const struct {
        const char* typed;
        std::optional<int> saved; // none: refused, the dialog stays
        const char* said;
    } cases[] = {
        {"20.5", 21, "\"20.5\" has more decimals than the field keeps: 21 was taken."},
        {"2,5", 3, "\"2,5\" has more decimals than the field keeps: 3 was taken."},
        {"-0,25", 0, "\"-0,25\" has more decimals than the field keeps: 0 was taken."},
        {"12.500", germanGroups ? std::optional<int>(255) : std::nullopt,
         germanGroups ? "\"12.500\" lies above the largest value, 255: 255 was taken."
                      : "Not changed: \"12.500\" reads as 13 or as 12500: type 13 or 12500."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        clickMainMenu(QStringLiteral("&Edit"),
                      {main()->findChild<QAction*>(QStringLiteral("SelectAllAction"))->text()});
        boxes.answers = {TModalResult::mrNo}; // no picture
        const fs::path file = root / ("System " + std::to_string(++n) + ".system");
        files.answers = {file.string()};
        files.statusWhileAsked.clear();
        std::vector<std::string> seen;
        whenShownModally<TQZInputQueryForm>([&](TQZInputQueryForm& w) {
            ASSERT_TRUE(testing::GiveFocus(w.Edit3));
            w.Edit3->selectAll();
            QTest::keyClicks(w.Edit3, QString::fromLatin1(c.typed));
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            QCoreApplication::processEvents();
            seen = {w.isVisible() ? "shown" : "closed", noteOver(&w)};
            if (w.isVisible()) {
                QTest::mouseClick(w.Button2, Qt::LeftButton);
            }
        });
        clickMainMenu(QStringLiteral("&File"),
                      {main()->findChild<QAction*>(QStringLiteral("SaveSoundSystemAction"))->text()});
        if (!c.saved) {
            EXPECT_EQ(seen, (std::vector<std::string>{"shown", c.said}));
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        EXPECT_EQ(seen[0], "closed") << "Save was to be pressed twice";
        EXPECT_EQ(files.statusWhileAsked, std::vector<std::string>{c.said});
        ASSERT_TRUE(fs::exists(file));
        rSystemFile stored;
        ASSERT_NO_THROW(OpenSystemRecord(file, stored));
        EXPECT_EQ(stored.Header.UpdateVersion, *c.saved);
    }
    stop();
}

// A copy made by Ctrl+D, by Ctrl+V and a click, or by an Alt-drag, of every kind: its panel's number
// fields show the decimals the source's show, the decimals of their kind, also after a commit of one of
// them.
TEST_P(FieldWordsWindow, ACopysFieldsShowTheDecimalsOfItsKind) {
    // The column beside the cluster, the floor and the point beside the sources, all in view: each is
    // pressed alone in the top view.
    ASSERT_TRUE(startWithHall([](rProjectFile& Hall) {
        Hall.Beams[0].Main.Position = {8, 0, 3};
        rPRJMappingZone& floor = Hall.MappingZones[0];
        floor.Position = {-10, 0, 9};
        Hall.Measures[0].Position = {-3, -1.5f, 7};
        floor.Width = 4;
        floor.Depth = 3;
    }));
    for (QToolButton* b : main()->findChildren<QToolButton*>()) {
        if (b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible() &&
            b->isChecked()) {
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
    renderOnDemand();
    // The decimals a number field shows.
    const auto decimals = [](const QString& Text) {
        const qsizetype mark =
            std::max(Text.lastIndexOf(QLatin1Char('.')), Text.lastIndexOf(QLatin1Char(',')));
        return mark < 0 ? 0 : static_cast<int>(Text.size() - mark - 1);
    };
    // An object's panel's number fields by name, each with its text.
    const auto numberFields = [](TQzControl3D& Obj) {
        std::map<std::string, QString> shown;
        auto* panel = dynamic_cast<TObjectPanel*>(PanelOf<IObjectPanel>(Obj));
        EXPECT_NE(panel, nullptr);
        for (QLineEdit* edit : panel != nullptr ? panel->findChildren<QLineEdit*>() : QList<QLineEdit*>()) {
            if (panel->FieldOf(edit) != nullptr) {
                shown[edit->objectName().toStdString()] = edit->text();
            }
        }
        return shown;
    };
    // The decimals each field shows.
    const auto decimalsOf = [&](const std::map<std::string, QString>& Fields) {
        std::map<std::string, int> shown;
        for (const auto& [name, text] : Fields) {
            shown[name] = decimals(text);
        }
        return shown;
    };
    const auto texts = [](const std::map<std::string, QString>& Fields) {
        std::string all;
        for (const auto& [name, text] : Fields) {
            all += name + " " + text.toStdString() + "; ";
        }
        return all;
    };
    const auto screenOf = [this](const TPoint3D& P) {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(P, gl()->width(), gl()->height(), s);
        return QPoint(static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y)));
    };
    const auto moveOver = [this](const QPoint& P, Qt::MouseButtons Held = Qt::NoButton,
                                 Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Held, Keys);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    };
    auto* offsets = named<TOffsetsWindow>(main(), "DuplicationForm");
    enum class Way : uint8_t { Duplicate, Paste, AltDrag };
    const struct {
        const char* name;
        Way way;
        TPoint3D to; // where the copy goes, from its source
    } ways[] = {{"Ctrl+D", Way::Duplicate, {2, 0, 0}},
                {"Ctrl+V", Way::Paste, {-3, 0, -2}},
                {"an Alt-drag", Way::AltDrag, {3, 0, -2}}};
    // A group is pressed on its first cabinet (its middle may lie between its cabinets), any other
    // object in its middle.
    const struct {
        const char* name;
        std::function<TQzControl3D*()> source;
        std::function<const TCabinet*()> cabinet; // a group's first
        TMainPage page;
        const char* x;
    } kinds[] = {
        {"a cabinet",
         [this] { return project().Cabinets()[0].get(); },
         {},
         TMainPage::CabinetsTabItem,
         "XCabBox"},
        {"a line array", [this] { return project().CabArrays()[0].get(); },
         [this] { return project().CabArrays()[0]->CabinetList().front(); }, TMainPage::LineArrayTabItem,
         "ArraySelX"},
        {"a cluster", [this] { return project().Clusters()[0].get(); },
         [this] { return project().Clusters()[0]->CabinetList().front(); }, TMainPage::LineArrayTabItem,
         "ArraySelX"},
        {"a steered column", [this] { return project().Beams()[0].get(); },
         [this] { return project().Beams()[0]->CabinetList().front(); }, TMainPage::BeamSteeringTabItem,
         "ArraySelX"},
        {"a zone",
         [this] { return project().MappingZones()[0].get(); },
         {},
         TMainPage::VenueAndZonesTabItem,
         "PosXBegin"},
        {"an ornament",
         [this] { return project().Ornaments()[0].get(); },
         {},
         TMainPage::VenueAndZonesTabItem,
         "PosX"},
        {"a measurement point",
         [this] { return project().Mics()[0].get(); },
         {},
         TMainPage::FreqRespTabItem,
         "MicXBox"},
    };
    for (const auto& k : kinds) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(k.name) + ", copied by " + w.name);
            ASSERT_TRUE(openHall());
            TQzControl3D* source = k.source();
            const TCabinet* first = k.cabinet ? k.cabinet() : nullptr;
            const TPoint3D at = first != nullptr ? (first->DummySource() != nullptr
                                                        ? static_cast<const TControl3D*>(first->DummySource())
                                                        : static_cast<const TControl3D*>(first))
                                                       ->LocalToAbsolute3D({0, 0, 0})
                                                 : editor().Kinds.KindOf(source)->Bounds(*source).Center();
            const QPoint from = screenOf(at);
            const QPoint to = screenOf(at + w.to);
            ASSERT_TRUE(gl()->rect().contains(from) && gl()->rect().contains(to))
                << from.x() << "," << from.y() << " to " << to.x() << "," << to.y() << " in " << gl()->width()
                << "x" << gl()->height() << " at " << at.X << "," << at.Y << "," << at.Z;
            // Selected alone by a click on it.
            ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
            moveOver(from);
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, from);
            QCoreApplication::processEvents();
            ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{source});
            showPage(k.page);
            const std::map<std::string, int> sourceShows = decimalsOf(numberFields(*source));
            ASSERT_FALSE(sourceShows.empty());
            if (w.way == Way::Duplicate) {
                QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
                ASSERT_TRUE(testing::ProcessEventsUntil([offsets] { return offsets->isVisible(); }, 5000));
                enter(offsets->Field(TOffsetField::XCabOffset), QStringLiteral("2"));
                if (offsets->isVisible()) {
                    QTest::mouseClick(named<QPushButton>(offsets, "Button1"), Qt::LeftButton);
                }
            } else if (w.way == Way::Paste) {
                QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
                moveOver(from);
                QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
                moveOver(to);
                QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
            } else {
                moveOver(from);
                QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
                moveOver(from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton,
                         Qt::AltModifier);
                moveOver(to, Qt::LeftButton, Qt::AltModifier);
                QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, to);
                QTestPrivate::qtestMouseButtons = Qt::NoButton;
            }
            QCoreApplication::processEvents();
            ASSERT_EQ(editor().Selection.Selected().Count(), 1);
            auto* copy = dynamic_cast<TQzControl3D*>(editor().Selection.Selected().Items(0));
            ASSERT_TRUE(copy != nullptr && copy != source);
            ASSERT_EQ(editor().Kinds.KindOf(copy), editor().Kinds.KindOf(source));
            showPage(k.page);
            const std::map<std::string, QString> copyShows = numberFields(*copy);
            EXPECT_EQ(decimalsOf(copyShows), sourceShows) << texts(copyShows);
            // A commit of its X.
            auto* panel = dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(*copy));
            ASSERT_NE(panel, nullptr);
            enter(named<QLineEdit>(panel, k.x), QStringLiteral("1"));
            const std::map<std::string, QString> committed = numberFields(*copy);
            EXPECT_EQ(decimalsOf(committed), sourceShows) << texts(committed);
        }
    }
    stop();
}

INSTANTIATE_TEST_SUITE_P(Locales, FieldWordsWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
