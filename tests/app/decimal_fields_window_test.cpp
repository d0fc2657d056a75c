// Decimal fields of every kind typed into as a user types, under a decimal-comma locale and under C:
// '.' and ',' both stand for the decimal separator, neither is ever a thousands separator, and the field
// shows the locale's separator once the number is entered.

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "acoustics/beam_steering.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/editor.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "panels/beam_steering_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

// The program started under the locale named by the test's parameter, as the user's settings give it.
class DecimalFieldsWindow : public testing::ProgramWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        ProgramWindow::TearDown();
        QLocale::setDefault(userLocale_);
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    template <typename T> T* named(QWidget* Root, const char* Name) const {
        T* w = Root->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    void showPage(TMainPage Page) {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(Page));
        QCoreApplication::processEvents();
    }
    // The text as the locale writes it: every '.' of Text becomes the locale's decimal separator.
    static QString inLocale(QString Text) { return Text.replace(QLatin1Char('.'), QLocale().decimalPoint()); }

    // The program started with a process and a zone, wide enough for the process editor's bands.
    void startWithAProcessAndAZone() {
        ASSERT_TRUE(start());
        main()->resize(1600, 1000);
        QTest::mouseClick(named<QToolButton>(main(), "AddProcessB"), Qt::LeftButton);
        ASSERT_EQ(project().DSPProcessList().size(), 1u);
        showPage(TMainPage::VenueAndZonesTabItem);
        QTest::mouseClick(named<QToolButton>(main(), "AddSurfaceButton"), Qt::LeftButton);
        ASSERT_EQ(project().NMappingZones(), 1);
    }
    // The zone alone selected and Move / Rotate opened by its keys in the view.
    void openMoveAndRotate(TMappingZone& Zone, TOffsetsWindow& Offsets) {
        showPage(TMainPage::VenueAndZonesTabItem);
        editor().Selection.UnSelectAllObjects();
        editor().Selection.Select(&Zone);
        editor().Selection.UpdateAllSelection();
        EXPECT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return Offsets.isVisible(); }, 5000));
    }
    // The field's old number selected and replaced by Typed, key by key (an empty Typed deletes it);
    // characters beyond ASCII (the no-break spaces) come as the keyboard sends them, a key with its text.
    // Enter is left to the caller.
    static void typeOver(QWidget* Field, const QString& Text) {
        ASSERT_TRUE(testing::GiveFocus(Field));
        if (auto* edit = qobject_cast<QLineEdit*>(Field)) {
            edit->selectAll();
        } else {
            QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        }
        if (Text.isEmpty()) {
            QTest::keyClick(Field, Qt::Key_Backspace);
        }
        for (const QChar c : Text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(Field, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, Field, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, Field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // The field's number replaced by Typed, then Enter.
    static void enter(QWidget* Field, const QString& Typed) {
        typeOver(Field, Typed);
        QTest::keyClick(Field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // What the note laid over Window says; empty when none shows.
    static std::string noteOver(QWidget* Window) {
        auto* note = Window->findChild<QLabel*>(QStringLiteral("FieldNote"));
        return note != nullptr && note->isVisible() ? note->text().toStdString() : std::string();
    }
    static QString shown(QWidget* Field) {
        if (auto* box = qobject_cast<QAbstractSpinBox*>(Field)) {
            return box->text();
        }
        return qobject_cast<QLineEdit*>(Field)->text();
    }
    // The number a field shows, without a spin box's unit.
    static QString shownNumber(QWidget* Field) {
        if (auto* box = qobject_cast<QDoubleSpinBox*>(Field)) {
            return box->cleanText();
        }
        if (auto* box = qobject_cast<QSpinBox*>(Field)) {
            return box->cleanText();
        }
        return shown(Field);
    }

private:
    QLocale userLocale_;
};

// The same under the locales of the rounding words, and with a project saved and opened again.
class RoundedFieldsWindow : public DecimalFieldsWindow {
protected:
    RecordingFileDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};
};

// One field of each kind: how the user reaches it, what the program then holds, a number typed with '.'
// (and again with ',') and what the program holds and the field shows once it is entered ('.' standing
// for the locale's separator).
struct DecimalField {
    const char* Name;
    std::function<QWidget*()> Reach;
    std::function<double()> Held;
    QString Typed;
    double Value;
    QString Shown;
};

TEST_P(DecimalFieldsWindow, EveryKindOfDecimalFieldTakesThePointAndTheCommaAsTheDecimalSeparator) {
    ASSERT_NO_FATAL_FAILURE(startWithAProcessAndAZone());
    TGenericDSPProcess& process = *project().DSPProcessList()[0];
    TMappingZone& zone = *project().MappingZones()[0];
    auto* offsets = named<TOffsetsWindow>(main(), "DuplicationForm");
    float zoneX = 0;

    const std::vector<DecimalField> fields = {
        {"preferences: Coverage Lines Length",
         [&]() -> QWidget* {
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
             return named<QDoubleSpinBox>(main()->OptionsForm(), "CoverageLinesLengthNB");
         },
         [&] { return main()->Preferences()->CoverageLinesLengthNB.Value(); }, "2.5", 2.5, "2.5 meters"},
        // Whole degrees: the typed tenths round as a panel's whole-number field rounds them.
        {"tool controls: Insert Offset Rot Z",
         [&]() -> QWidget* {
             testing::CloseByTheWindowSystem(main()->OptionsForm());
             EXPECT_TRUE(
                 testing::ProcessEventsUntil([&] { return !main()->OptionsForm()->isVisible(); }, 5000));
             return named<QDoubleSpinBox>(main(), "RotZNB");
         },
         [&] { return editor().Adding.RotZNB.Value(); }, "12.5", 13, "13"},
        {"mic page: Mic Size",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return named<QDoubleSpinBox>(main(), "MicSizeNB");
         },
         [&] { return editor().Points.MicSize(); }, "0.3", 0.3, "0.3"},
        {"panel: a process row's gain",
         [&]() -> QWidget* {
             showPage(TMainPage::DSPTabItem);
             return process.GraphicalInterface().ViewAs<TDSPFr>()->GainNB;
         },
         [&] { return process.Gain()->dB(); }, "2.5", 2.5, "2.5"},
        {"dialog: Move and Rotate's X offset",
         [&]() -> QWidget* {
             zoneX = zone.XYZBegin().X;
             openMoveAndRotate(zone, *offsets);
             return offsets->Field(TOffsetField::XCabOffset);
         },
         [&] { return static_cast<double>(zone.XYZBegin().X - zoneX); }, "2.5", 2.5, "2.500"},
        {"process editor: a band's Q",
         [&]() -> QWidget* {
             showPage(TMainPage::DSPTabItem);
             QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
             auto* editorWindow = named<TDSPProcessForm>(main(), "DSPProcessForm");
             EXPECT_TRUE(QTest::qWaitForWindowExposed(editorWindow, testing::WaitMs(5000)));
             return editorWindow->BandRows().at(3)->QNB;
         },
         [&] { return process.PEQS()->Peqs[3]->Q(); }, "2.5", 2.5, "2.5"},
    };

    for (const DecimalField& f : fields) {
        for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
            SCOPED_TRACE(::testing::Message() << f.Name << ", typed with '" << separator.toLatin1() << "'");
            QWidget* field = f.Reach();
            ASSERT_NE(field, nullptr);
            QString typed = f.Typed;
            typeOver(field, typed.replace(QLatin1Char('.'), separator));
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_NEAR(f.Held(), f.Value, 1e-5);
            EXPECT_EQ(shown(field).toStdString(), inLocale(f.Shown).toStdString());
        }
    }
    stop();
}

// Select all in Mic Size and type 0.3: nothing is taken while the number is typed (not the 0, which the
// marker's least size would replace), and Enter takes the whole number, shown in the locale's notation.
TEST_P(DecimalFieldsWindow, MicSizeTakesNothingBeforeTheTypedNumberIsEntered) {
    ASSERT_TRUE(start());
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    auto* size = named<QDoubleSpinBox>(main(), "MicSizeNB");
    const double before = editor().Points.MicSize();
    ASSERT_NE(before, 0.3);
    typeOver(size, QStringLiteral("0"));
    EXPECT_EQ(size->text().toStdString(), "0");
    // The keys show as typed: a separator made the locale's while typing would turn "1.000,5" into a
    // text with two commas.
    QTest::keyClicks(size, QStringLiteral(".3"));
    EXPECT_EQ(size->text().toStdString(), "0.3");
    EXPECT_EQ(editor().Points.MicSize(), before);
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(editor().Points.MicSize(), 0.3);
    EXPECT_EQ(size->text().toStdString(), inLocale(QStringLiteral("0.3")).toStdString());
    stop();
}

// Whole-number fields: a number typed with '.' or ',' is rounded to the whole number, never read with
// its separator dropped (20.5 as 205), and the status line says so.
TEST_P(DecimalFieldsWindow, WholeNumberFieldsRoundADecimalTypedWithEitherSeparator) {
    ASSERT_TRUE(start());
    main()->resize(1600, 1000);
    QTest::mouseClick(named<QToolButton>(main(), "AddProcessB"), Qt::LeftButton);
    ASSERT_EQ(project().DSPProcessList().size(), 1u);
    TGenericDSPProcess& process = *project().DSPProcessList()[0];
    showPage(TMainPage::DSPTabItem);
    QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
    auto* editorWindow = named<TDSPProcessForm>(main(), "DSPProcessForm");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editorWindow, testing::WaitMs(5000)));
    const TPhysicalSpace& air = *main()->PhysicalSpace();
    const auto preference = [&](const char* Name) -> QWidget* {
        if (!main()->OptionsForm()->isVisible()) {
            clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main()->OptionsForm(), testing::WaitMs(5000)));
        }
        return named<QLineEdit>(main()->OptionsForm(), Name);
    };

    const struct {
        const char* name;
        std::function<QWidget*()> reach;
        std::function<double()> held;
        QString typed;
        double value;
    } cases[] = {
        {"a band's frequency", [&]() -> QWidget* { return editorWindow->BandRows().at(3)->FreqNB; },
         [&] { return double(process.PEQS()->Peqs[3]->Frequency()); }, "1250.5", 1251},
        {"temperature", [&] { return preference("TempBox"); }, [&] { return air.TempCelsius(); }, "20.5", 21},
        {"humidity", [&] { return preference("HumidityBox"); }, [&] { return double(air.RelHumid()); },
         "40.4", 40},
        {"venue length", [&] { return preference("MaxLengthEdit"); },
         [&] { return double(air.VenueLength()); }, "50.6", 51},
    };
    for (const auto& c : cases) {
        QWidget* field = c.reach();
        ASSERT_NE(field, nullptr);
        for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", typed with '" << separator.toLatin1() << "'");
            QString typed = c.typed;
            typeOver(field, typed.replace(QLatin1Char('.'), separator));
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(c.held(), c.value);
            EXPECT_EQ(shown(field).toStdString(), QString::number(c.value).toStdString());
            EXPECT_EQ(main()->StatusLabel()->text(),
                      QLatin1Char('"') + typed +
                          QStringLiteral("\" has more decimals than the field keeps: ") +
                          QString::number(c.value) + QStringLiteral(" was taken."));
        }
    }
    stop();
}

// One reading of a typed number in every kind of field, typed by keys into the real widgets: a lone '.'
// or ',' is the decimal separator, but in a whole-number field the one the locale groups thousands with,
// before exactly three digits, separates thousands; a text that reads alike as thousands and as
// decimals in the locale is refused, the words naming both readings; blanks of three kinds and an apostrophe
// separate thousands, and where '.' and ',' both stand the last is the decimal one. A number beyond the
// field's range is limited, one with more decimals than the field keeps is rounded to them, and a text that
// is no number leaves the field as it was; each time the status line says why, and a note over the field's
// window where that is another window than the main one.
struct TypedField {
    const char* Name;
    bool FiltersKeys; // a key that stands in no number is not typed (and the field says so)
    bool Whole;
    int Decimals;
    double Min, Max;
    QString Before; // typed and entered first: the value the field holds before each text
    std::function<QWidget*()> Reach;
    std::function<double()> Held;
    // What the object holds of a number the field took, where another value limits it (none: the number).
    std::function<double(double)> Limit = {};
    // What a text that is no number gives (none: the field keeps its value).
    std::optional<double> Fallback = std::nullopt;
};

struct TypedText {
    QString Typed;
    std::optional<double> Decimal; // what a decimal field reads; none: no number
    std::optional<double> Whole;   // what a whole-number field reads
};

TEST_P(DecimalFieldsWindow, EveryKindOfFieldReadsATypedNumberOneWayOrSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(startWithAProcessAndAZone());
    TGenericDSPProcess& process = *project().DSPProcessList()[0];
    TMappingZone& zone = *project().MappingZones()[0];
    QTest::mouseClick(named<QToolButton>(main(), "AddTrapeziumButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 2);
    TMappingZone& trapezium = *project().MappingZones()[1];
    // The trapezium alone selected, its panel shown.
    const auto trapeziumPanel = [&] {
        if (main()->OptionsForm()->isVisible()) {
            testing::CloseByTheWindowSystem(main()->OptionsForm());
        }
        showPage(TMainPage::VenueAndZonesTabItem);
        if (!trapezium.IsObjectSelected() || zone.IsObjectSelected()) {
            editor().Selection.UnSelectAllObjects();
            editor().Selection.Select(&trapezium);
            editor().Selection.UpdateAllSelection();
            QCoreApplication::processEvents();
        }
        return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(trapezium));
    };
    auto* offsets = named<TOffsetsWindow>(main(), "DuplicationForm");
    const TPhysicalSpace& air = *main()->PhysicalSpace();
    float zoneX = 0;
    TDSPProcessForm* processEditor = nullptr;
    const auto bandRow = [&]() -> TOnePeqFr* {
        if (processEditor == nullptr || !processEditor->isVisible()) {
            showPage(TMainPage::DSPTabItem);
            QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
            processEditor = named<TDSPProcessForm>(main(), "DSPProcessForm");
            EXPECT_TRUE(QTest::qWaitForWindowExposed(processEditor, testing::WaitMs(5000)));
        }
        return processEditor->BandRows().at(3);
    };
    const auto preference = [&](const char* Name) -> QWidget* {
        if (!main()->OptionsForm()->isVisible()) {
            clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main()->OptionsForm(), testing::WaitMs(5000)));
        }
        return named<QLineEdit>(main()->OptionsForm(), Name);
    };
    const auto mapMaximum = [&]() -> QWidget* {
        preference("TempBox");
        auto* tabs = named<QTabWidget>(main()->OptionsForm(), "OptionsTabControl");
        tabs->setCurrentWidget(named<QWidget>(main()->OptionsForm(), "MapConfigTabItem"));
        return named<QDoubleSpinBox>(main()->OptionsForm(), "MaxdBuEdit");
    };
    auto* chartTop = named<QSpinBox>(main(), "MaxLeftSpinBox");

    const std::vector<TypedField> fields = {
        {"panel: a process row's gain", false, false, 1, -18, 18, "7",
         [&]() -> QWidget* {
             showPage(TMainPage::DSPTabItem);
             return process.GraphicalInterface().ViewAs<TDSPFr>()->GainNB;
         },
         [&] { return process.Gain()->dB(); }},
        // A text that is no number gives a whole opacity, and the words say so.
        {"panel: a zone's opacity",
         false,
         true,
         0,
         0,
         100,
         "40",
         [&]() -> QWidget* { return trapeziumPanel()->OpacityImageNumberBox; },
         [&] { return trapezium.ImgTextureOpacity() * 100.0; },
         {},
         100.0},
        // The trapezium's length limits its height.
        {"panel: a trapezium's height", false, false, 2, -100, 100, "7",
         [&]() -> QWidget* { return trapeziumPanel()->TrapezHeightEdit; },
         [&] { return trapezium.TrapezHeight(); },
         [&](double v) { return std::clamp(v, -double(trapezium.Width()), double(trapezium.Width())); }},
        {"process editor: a band's frequency", true, true, 0, 20, 20000, "700",
         [&]() -> QWidget* { return bandRow()->FreqNB; },
         [&] { return double(process.PEQS()->Peqs[3]->Frequency()); }},
        {"decimal spin box: the zoom", true, false, 1, -20, 700, "-7",
         [&]() -> QWidget* { return main()->ViewportPanel()->ZoomSpinBox(); },
         [&] { return editor().Views.ZoomSpinBox.Value(); }},
        // Its least marker is 0.1: a smaller number takes it, and the words name it.
        {"spin box: the mic size", true, false, 1, 0, 0, "",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return named<QDoubleSpinBox>(main(), "MicSizeNB");
         },
         [&] { return editor().Points.MicSize(); }},
        // Its number recolours the maps, which clears the status line: the words come after.
        {"spin box: the map bar's maximum", true, true, 0, 0, 0, "150",
         [&]() -> QWidget* { return main()->MapBar()->MaxdBuEdit(); },
         [&] { return main()->MapBar()->MaxdBuEdit()->value(); }},
        {"whole-number spin box: the response chart's top", true, true, 0, -1000, 1000, "7",
         [&]() -> QWidget* {
             showPage(TMainPage::FreqRespTabItem);
             return chartTop;
         },
         [&] { return double(chartTop->value()); }},
        {"preferences: temperature", true, true, 0, -50, 400, "17", [&] { return preference("TempBox"); },
         [&] { return air.TempCelsius(); }},
        // The map bar lifts a maximum below the normalised minimum to it.
        {"preferences: the map's maximum", true, true, 0, 6, 200, "150", mapMaximum,
         [&] { return editor().Colors.MaxdBuEdit.Value(); },
         [&](double v) { return std::max(v, main()->Preferences()->NormalizedMinNB.Value()); }},
        // Opened afresh at zero for each text (its OK closes it); what it holds is the zone's move.
        {"dialog: Move and Rotate's X offset", false, false, 3, -2000, 2000, "",
         [&]() -> QWidget* {
             if (main()->OptionsForm()->isVisible()) {
                 testing::CloseByTheWindowSystem(main()->OptionsForm());
             }
             if (!offsets->isVisible()) {
                 openMoveAndRotate(zone, *offsets);
             }
             zoneX = zone.XYZBegin().X;
             return offsets->Field(TOffsetField::XCabOffset);
         },
         [&] { return static_cast<double>(zone.XYZBegin().X - zoneX); }},
    };
    const QString nbsp(QChar(0x00A0)), nnbsp(QChar(0x202F)), rightQuote(QChar(0x2019));
    const std::vector<TypedText> texts = {
        {"2.5", 2.5, 3},
        {"2,5", 2.5, 3},
        {"12.500", 12.5, 12500},
        {"12,500", 12.5, 12500},
        {"1 000,5", 1000.5, 1001},
        {"1" + nbsp + "000,5", 1000.5, 1001},
        {"1" + nnbsp + "000,5", 1000.5, 1001},
        {"1.000,5", 1000.5, 1001},
        {"1,000.5", 1000.5, 1001},
        {"1'000.5", 1000.5, 1001},
        {"12" + rightQuote + "500", 12500, 12500},
        {"-0,25", -0.25, 0},
        {"25 000", 25000, 25000},
        {"-25 000", -25000, -25000},
        {"2,4567", 2.4567, 2},
        {"80.5,3", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    const auto status = [this] { return main()->StatusLabel()->text(); };

    for (const TypedField& f : fields) {
        for (const TypedText& t : texts) {
            SCOPED_TRACE(::testing::Message() << f.Name << ", typed '" << t.Typed.toStdString() << "'");
            QWidget* field = f.Reach();
            ASSERT_NE(field, nullptr);
            if (!f.Before.isEmpty()) {
                enter(field, f.Before);
                field = f.Reach();
            }
            const double before = f.Held();
            const QString shownBefore = shownNumber(field);
            QWidget* window = field->window();
            editor().PanelSwitching.StatusLabel.SetText("");
            if (auto* note = window->findChild<QLabel*>(QStringLiteral("FieldNote"))) {
                note->hide();
            }

            enter(field, t.Typed);
            const std::optional<double> read = f.Whole ? t.Whole : t.Decimal;
            const auto noteOver = [&]() -> QString {
                auto* note = window->findChild<QLabel*>(QStringLiteral("FieldNote"));
                return note != nullptr && note->isVisible() ? note->text() : QString();
            };
            // Read alike as thousands and as decimals in the locale's notation: a decimal field refuses
            // it where its mark is not the locale's decimal separator, a whole-number field where it is
            // not the locale's thousands separator; the words name both readings, a whole-number
            // field's decimal one as it would take it.
            const QString mark = t.Typed.mid(2, 1);
            const bool bothWays =
                (t.Typed == QStringLiteral("12.500") || t.Typed == QStringLiteral("12,500")) &&
                (f.Whole ? mark != QLocale().groupSeparator() : mark != QLocale().decimalPoint());
            const QString decimals = f.Whole ? QStringLiteral("13") : inLocale(QStringLiteral("12.5"));
            const QString readings = QLatin1Char('"') + t.Typed + QStringLiteral("\" reads as ") + decimals +
                                     QStringLiteral(" or as 12500");
            if (bothWays && f.Fallback) {
                EXPECT_NEAR(f.Held(), *f.Fallback, 1e-3);
                const QString text = inLocale(QString::number(*f.Fallback, 'f', f.Decimals));
                EXPECT_EQ(shownNumber(field).toStdString(), text.toStdString());
                EXPECT_EQ(
                    status().toStdString(),
                    (readings + QStringLiteral(": ") + text + QStringLiteral(" was taken.")).toStdString());
            } else if (bothWays) {
                EXPECT_NEAR(f.Held(), before, 1e-3);
                EXPECT_EQ(shownNumber(field).toStdString(), shownBefore.toStdString());
                EXPECT_EQ(status().toStdString(),
                          (QStringLiteral("Not changed: ") + readings + QStringLiteral(": type ") + decimals +
                           QStringLiteral(" or 12500."))
                              .toStdString());
            } else if (!read && f.Fallback) {
                EXPECT_NEAR(f.Held(), *f.Fallback, 1e-3);
                const QString text = inLocale(QString::number(*f.Fallback, 'f', f.Decimals));
                EXPECT_EQ(shownNumber(field).toStdString(), text.toStdString());
                EXPECT_EQ(status(), (t.Typed.isEmpty() ? QStringLiteral("No number was typed")
                                                       : QLatin1Char('"') + t.Typed +
                                                             QStringLiteral("\" is not a number")) +
                                        QStringLiteral(": ") + text + QStringLiteral(" was taken."));
            } else if (!read) {
                EXPECT_NEAR(f.Held(), before, 1e-3);
                EXPECT_EQ(shownNumber(field).toStdString(), shownBefore.toStdString());
                if (t.Typed.isEmpty()) {
                    EXPECT_EQ(status().toStdString(), "Not changed: no number was typed.");
                } else if (f.FiltersKeys && t.Typed == QStringLiteral("abc")) {
                    // Its letters were never typed: the field says so for the last one.
                    EXPECT_EQ(status().toStdString(), "Not typed: \"c\" cannot stand in a number.");
                } else {
                    EXPECT_EQ(status(), QStringLiteral("Not changed: \"") + t.Typed +
                                            QStringLiteral("\" is not a number."));
                }
            } else {
                const double factor = std::pow(10.0, f.Decimals);
                const double rounded = std::round(*read * factor) / factor;
                // More decimals typed than the field keeps: a whole-number field reads them as the
                // nearest whole number (thousands read as the decimal field reads decimals are none).
                const bool hasMoreDecimals =
                    f.Whole ? *t.Decimal != std::trunc(*t.Decimal) && *read == std::round(*t.Decimal)
                            : rounded != *read;
                // A spin box's range is its own (the zoom's follows the venue).
                double min = f.Min, max = f.Max;
                if (auto* box = qobject_cast<QDoubleSpinBox*>(field)) {
                    min = box->minimum();
                    max = box->maximum();
                }
                const double taken = std::clamp(rounded, min, max);
                const double held = f.Limit ? f.Limit(taken) : taken;
                EXPECT_NEAR(f.Held(), held, 1e-3);
                const QString text = inLocale(QString::number(held, 'f', f.Decimals));
                EXPECT_EQ(shownNumber(field).toStdString(), text.toStdString());
                if (held != rounded) {
                    // Limited, by the field or by another value: the words name the text typed and the
                    // value held, also once the field's window has closed.
                    EXPECT_TRUE(status().contains(QLatin1Char('"') + t.Typed + QLatin1Char('"')) &&
                                status().endsWith(text + QStringLiteral(" was taken.")))
                        << status().toStdString();
                } else if (hasMoreDecimals) {
                    // Rounded to the field's decimals: said as a limit is.
                    EXPECT_EQ(status(), QLatin1Char('"') + t.Typed +
                                            QStringLiteral("\" has more decimals than the field keeps: ") +
                                            text + QStringLiteral(" was taken."));
                } else {
                    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
                }
            }
            // Over another window, while it shows (the Move and Rotate dialog closes once it takes a number).
            if (window != main() && window->isVisible()) {
                EXPECT_EQ(noteOver().toStdString(), status().toStdString());
            }
        }
    }

    // Duplicate (Ctrl+D) takes an offset beyond its limit as the limit once OK is pressed: the copy lies
    // there, and the words naming it stay in the status line after the dialog closes.
    {
        SCOPED_TRACE("Duplicate's X offset");
        if (offsets->isVisible()) {
            QTest::mouseClick(named<QPushButton>(offsets, "Button2"), Qt::LeftButton);
        }
        editor().Selection.UnSelectAllObjects();
        editor().Selection.Select(&zone);
        editor().Selection.UpdateAllSelection();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return offsets->isVisible(); }, 5000));
        const int zones = project().NMappingZones();
        const float x = zone.XYZBegin().X;
        editor().PanelSwitching.StatusLabel.SetText("");
        enter(offsets->Field(TOffsetField::XCabOffset), QStringLiteral("2 500"));
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !offsets->isVisible(); }, 5000));
        ASSERT_EQ(project().NMappingZones(), zones + 1);
        EXPECT_NEAR(project().MappingZones().back()->XYZBegin().X - x, 2000.0, 1e-2);
        EXPECT_EQ(status().toStdString(),
                  (QStringLiteral("\"2 500\" lies above the largest value, ") +
                   inLocale(QStringLiteral("2000.000: 2000.000")) + QStringLiteral(" was taken."))
                      .toStdString());
    }

    // A band's type chosen in its row: the section's design may set its gain (a low pass holds none),
    // and the gain field shows what the section holds after each choice.
    {
        SCOPED_TRACE("a band's type");
        TOnePeqFr* row = bandRow();
        const TSOS& section = *process.PEQS()->Peqs[3];
        ASSERT_TRUE(testing::GiveFocus(row->FiltertypeCombo));
        while (row->FiltertypeCombo->currentIndex() > 0) {
            QTest::keyClick(row->FiltertypeCombo, Qt::Key_Up);
        }
        enter(row->GainNB, QStringLiteral("6"));
        ASSERT_EQ(section.Gain(), 6.0);
        const auto gainShown = [&] {
            return inLocale(QString::number(section.Gain(), 'f', 1)).toStdString();
        };
        ASSERT_TRUE(testing::GiveFocus(row->FiltertypeCombo));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(row->FiltertypeCombo, Qt::Key_Down);
            EXPECT_EQ(row->GainNB->text().toStdString(), gainShown())
                << row->FiltertypeCombo->currentText().toStdString();
        }
        ASSERT_EQ(row->FiltertypeCombo->currentText(), QStringLiteral("LP"));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(row->FiltertypeCombo, Qt::Key_Up);
            EXPECT_EQ(row->GainNB->text().toStdString(), gainShown())
                << row->FiltertypeCombo->currentText().toStdString();
        }
    }

    // A limit another field sets: the normalised minimum raised above the map's maximum raises the
    // maximum the project holds with it, both maximum boxes show it, and the words name it.
    {
        SCOPED_TRACE("the map's maximum under a raised normalised minimum");
        auto* maximum = named<QDoubleSpinBox>(main()->OptionsForm(), "MaxdBuEdit");
        mapMaximum();
        auto* minimum = named<QDoubleSpinBox>(main()->OptionsForm(), "NormalizedMinNB");
        enter(minimum, QStringLiteral("80"));
        enter(maximum, QStringLiteral("90"));
        ASSERT_EQ(project().MaxdBSPL(), 90.0);
        editor().PanelSwitching.StatusLabel.SetText("");
        enter(minimum, QStringLiteral("95"));
        EXPECT_EQ(project().MaxdBSPL(), 95.0);
        EXPECT_EQ(shownNumber(maximum).toStdString(), "95");
        EXPECT_EQ(main()->MapBar()->MaxdBuEdit()->value(), 95.0);
        EXPECT_EQ(status().toStdString(),
                  "The maximum, 90 dB, lies below the normalized minimum: 95 dB was taken.");
        enter(minimum, QStringLiteral("80"));
    }
    // A limit another field sets: a trapezium's length typed below its height cuts the height to it,
    // the height field shows it and the words name it.
    {
        SCOPED_TRACE("a trapezium's height under a shorter length");
        TZoneFr* panel = trapeziumPanel();
        enter(panel->TrapezHeightEdit, QStringLiteral("7"));
        ASSERT_NEAR(trapezium.TrapezHeight(), 7.0, 1e-4);
        editor().PanelSwitching.StatusLabel.SetText("");
        enter(panel->LengthTrapezEdit, QStringLiteral("5"));
        EXPECT_NEAR(trapezium.TrapezHeight(), 5.0, 1e-4);
        EXPECT_EQ(shownNumber(panel->TrapezHeightEdit).toStdString(),
                  inLocale(QStringLiteral("5.00")).toStdString());
        EXPECT_EQ(status().toStdString(), (QStringLiteral("The height, ") + inLocale(QStringLiteral("7.00")) +
                                           QStringLiteral(", lies beyond the length: ") +
                                           inLocale(QStringLiteral("5.00")) + QStringLiteral(" was taken."))
                                              .toStdString());
        // A length that leaves the height whole says nothing of it.
        editor().PanelSwitching.StatusLabel.SetText("");
        enter(panel->LengthTrapezEdit, QStringLiteral("30"));
        EXPECT_NEAR(trapezium.TrapezHeight(), 5.0, 1e-4);
        EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    }
    stop();
}

// A number typed with more decimals than its field keeps, as a user meets it in a panel's field of one
// decimal, a whole-number field in a window of its own, a whole-number field of the preferences and a
// spin box: entered by Enter, by Tab or after a paste, the same text again once its value is held, the
// field shows the value the program holds and the status line says it was rounded (over the field's
// window too where that is not the main one); a number that fits takes the words away. The project's
// values show the same after a save and a reopen.
struct RoundedField {
    const char* Name;
    std::function<QWidget*()> Reach;
    std::function<double()> Held;
    QString Before; // a number that fits, typed first and last
    QString Typed;  // more decimals than the field keeps ('.' standing for the locale's separator)
    QString Shown;  // what the field shows of it, and the value the program holds
    bool Saved;     // the project file keeps it
};

TEST_P(RoundedFieldsWindow, ADecimalBeyondTheFieldsOwnIsRoundedAndSaid) {
    ASSERT_NO_FATAL_FAILURE(startWithAProcessAndAZone());
    TDSPProcessForm* processEditor = nullptr;
    const auto band = [&]() -> QWidget* {
        if (processEditor == nullptr || !processEditor->isVisible()) {
            showPage(TMainPage::DSPTabItem);
            QTest::mouseClick(
                project().DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel,
                Qt::LeftButton);
            processEditor = named<TDSPProcessForm>(main(), "DSPProcessForm");
            EXPECT_TRUE(QTest::qWaitForWindowExposed(processEditor, testing::WaitMs(5000)));
        }
        return processEditor->BandRows().at(3)->FreqNB;
    };
    const auto closeOtherWindows = [&] {
        for (QWidget* w :
             {static_cast<QWidget*>(main()->OptionsForm()), static_cast<QWidget*>(processEditor)}) {
            if (w != nullptr && w->isVisible()) {
                testing::CloseByTheWindowSystem(w);
                EXPECT_TRUE(testing::ProcessEventsUntil([w] { return !w->isVisible(); }, 5000));
            }
        }
    };
    const auto zonePanel = [&] {
        closeOtherWindows();
        showPage(TMainPage::VenueAndZonesTabItem);
        return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*project().MappingZones()[0]));
    };
    const auto preference = [&](const char* Name) -> QWidget* {
        if (!main()->OptionsForm()->isVisible()) {
            clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main()->OptionsForm(), testing::WaitMs(5000)));
        }
        return named<QLineEdit>(main()->OptionsForm(), Name);
    };
    const std::vector<RoundedField> fields = {
        {"panel: a zone's listening height", [&]() -> QWidget* { return zonePanel()->AudienceLevelNB; },
         [&] { return double(project().MappingZones()[0]->ListenLevel()); }, "1.5", "1.75", "1.8", true},
        {"process editor: a band's frequency", band,
         [&] { return double(project().DSPProcessList()[0]->PEQS()->Peqs[3]->Frequency()); }, "1000",
         "1250.5", "1251", true},
        {"preferences: temperature", [&] { return preference("TempBox"); },
         [&] { return main()->PhysicalSpace()->TempCelsius(); }, "17", "18.5", "19", false},
        {"spin box: the mic size",
         [&]() -> QWidget* {
             closeOtherWindows();
             showPage(TMainPage::FreqRespTabItem);
             return named<QDoubleSpinBox>(main(), "MicSizeNB");
         },
         [&] { return editor().Points.MicSize(); }, "0.5", "0.35", "0.4", false},
    };
    const auto status = [this] { return main()->StatusLabel()->text().toStdString(); };
    // The text typed, pasted or typed again: each way the field takes and says the same.
    enum class Way { Enter, Tab, Paste };
    for (const RoundedField& f : fields) {
        SCOPED_TRACE(f.Name);
        editor().PanelSwitching.StatusLabel.SetText("");
        enter(f.Reach(), inLocale(f.Before));
        EXPECT_EQ(status(), "");
        for (const Way way : {Way::Enter, Way::Tab, Way::Paste}) {
            SCOPED_TRACE(way == Way::Enter ? "Enter" : way == Way::Tab ? "Tab" : "pasted");
            // Either separator stands for the decimal one.
            const QString typed = way == Way::Tab ? f.Typed : inLocale(f.Typed);
            QWidget* field = f.Reach();
            editor().PanelSwitching.StatusLabel.SetText("");
            if (way == Way::Paste) {
                QGuiApplication::clipboard()->setText(typed);
                ASSERT_NO_FATAL_FAILURE(typeOver(field, QString()));
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                ASSERT_EQ(shown(field).toStdString(), typed.toStdString());
            } else {
                ASSERT_NO_FATAL_FAILURE(typeOver(field, typed));
            }
            QTest::keyClick(field, way == Way::Tab ? Qt::Key_Tab : Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_NEAR(f.Held(), f.Shown.toDouble(), 1e-5);
            EXPECT_EQ(shownNumber(field).toStdString(), inLocale(f.Shown).toStdString());
            const std::string words =
                "\"" + typed.toStdString() +
                "\" has more decimals than the field keeps: " + inLocale(f.Shown).toStdString() +
                " was taken.";
            EXPECT_EQ(status(), words);
            if (field->window() != main()) {
                EXPECT_EQ(noteOver(field->window()), words);
            }
        }
        // A number that fits is taken as typed: the words go, the status line shows the selection again.
        enter(f.Reach(), inLocale(f.Before));
        EXPECT_NEAR(f.Held(), f.Before.toDouble(), 1e-5);
        EXPECT_EQ(status(), "1 Objects Selected, 1 Zones");
    }

    // Saved and opened again, the project's fields show what it holds.
    for (const RoundedField& f : fields) {
        if (f.Saved) {
            enter(f.Reach(), inLocale(f.Typed));
        }
    }
    closeOtherWindows();
    const std::filesystem::path file = root / "rounded.V3DPrj";
    dialogs.answers = {file.string()};
    clickMainMenu(QStringLiteral("&File"), {named<QAction>(main(), "SaveAsAction")->text()});
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return std::filesystem::exists(file); }, 10000));
    clickMainMenu(QStringLiteral("&File"), {named<QAction>(main(), "NewAction")->text()});
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return project().NMappingZones() == 0; }, 10000));
    dialogs.answers = {file.string()};
    clickMainMenu(QStringLiteral("&File"), {named<QAction>(main(), "OpenAction")->text()});
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return project().NMappingZones() == 1 && project().DSPProcessList().size() == 1; }, 10000));
    for (const RoundedField& f : fields) {
        if (f.Saved) {
            SCOPED_TRACE(::testing::Message() << f.Name << ", reopened");
            QWidget* field = f.Reach();
            EXPECT_NEAR(f.Held(), f.Shown.toDouble(), 1e-5);
            EXPECT_EQ(shownNumber(field).toStdString(), inLocale(f.Shown).toStdString());
        }
    }
    stop();
}

// Up and Down in a panel's field whose text is no number refuse the text as leaving the field refuses
// it: the field shows the value it keeps and says why, and nothing is stepped. The next Up steps from
// the value shown.
TEST_P(DecimalFieldsWindow, UpAndDownOnATextThatIsNoNumberRefuseItAndSayWhy) {
    ASSERT_NO_FATAL_FAILURE(startWithAProcessAndAZone());
    TMappingZone& zone = *project().MappingZones()[0];
    showPage(TMainPage::VenueAndZonesTabItem);
    QLineEdit* x = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(zone))->PosXBegin;
    const double before = zone.XBegin();
    const QString shownBefore = x->text();
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key == Qt::Key_Up ? "Up" : "Down");
        typeOver(x, QStringLiteral("80.5,3"));
        const QString typed = x->text();
        editor().PanelSwitching.StatusLabel.SetText("");
        QTest::keyClick(x, key);
        EXPECT_EQ(x->text().toStdString(), shownBefore.toStdString());
        EXPECT_EQ(zone.XBegin(), before);
        EXPECT_EQ(main()->StatusLabel()->text(),
                  QStringLiteral("Not changed: \"") + typed + QStringLiteral("\" is not a number."));
    }
    QTest::keyClick(x, Qt::Key_Up);
    EXPECT_GT(zone.XBegin(), before);
    EXPECT_NE(x->text(), shownBefore);
}

// Why a text was refused stands in the status line (and over the field's own window) until a number is
// taken: then it goes, in the main window's panels and in the windows beside it alike, while a message
// said since stays.
TEST_P(DecimalFieldsWindow, ARefusalsWordsGoOnceANumberIsTaken) {
    ASSERT_NO_FATAL_FAILURE(startWithAProcessAndAZone());
    TGenericDSPProcess& process = *project().DSPProcessList()[0];
    const auto status = [this] { return main()->StatusLabel()->text().toStdString(); };
    const std::string refused = "Not changed: \"80.5,3\" is not a number.";
    // Where the status line stands when no words stand: the selection (the zone).
    const std::string selected = "1 Objects Selected, 1 Zones";
    ASSERT_EQ(status(), selected);

    showPage(TMainPage::DSPTabItem);
    QWidget* gain = process.GraphicalInterface().ViewAs<TDSPFr>()->GainNB;
    enter(gain, QStringLiteral("80.5,3"));
    EXPECT_EQ(status(), refused);
    enter(gain, QStringLiteral("2,5"));
    EXPECT_EQ(process.Gain()->dB(), 2.5);
    EXPECT_EQ(status(), selected);

    QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
    auto* processEditor = named<TDSPProcessForm>(main(), "DSPProcessForm");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(processEditor, testing::WaitMs(5000)));
    QWidget* frequency = processEditor->BandRows().at(3)->FreqNB;
    enter(frequency, QStringLiteral("80.5,3"));
    EXPECT_EQ(status(), refused);
    EXPECT_EQ(noteOver(processEditor), refused);
    // One thousand five hundred hertz as the locale groups thousands.
    enter(frequency, QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("500"));
    EXPECT_EQ(process.PEQS()->Peqs[3]->Frequency(), 1500);
    EXPECT_EQ(status(), selected);
    EXPECT_EQ(noteOver(processEditor), "");

    // Words said after the refusal are not the refusal's: they stay.
    enter(frequency, QStringLiteral("80.5,3"));
    editor().PanelSwitching.StatusLabel.SetText("Saved.");
    enter(frequency, QStringLiteral("700"));
    EXPECT_EQ(status(), "Saved.");
    testing::CloseByTheWindowSystem(processEditor);

    // Move and Rotate reads its texts at OK: a refused one keeps the dialog open and says why; the zone
    // moved by the next OK, the words go.
    TMappingZone& zone = *project().MappingZones()[0];
    auto* offsets = named<TOffsetsWindow>(main(), "DuplicationForm");
    openMoveAndRotate(zone, *offsets);
    auto* ok = named<QPushButton>(offsets, "Button1");
    typeOver(offsets->Field(TOffsetField::XCabOffset), QStringLiteral("80.5,3"));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(offsets->isVisible());
    EXPECT_EQ(status(), refused);
    const float x = zone.XYZBegin().X;
    typeOver(offsets->Field(TOffsetField::XCabOffset), QStringLiteral("2,5"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(offsets->isVisible());
    EXPECT_NEAR(zone.XYZBegin().X - x, 2.5, 1e-3);
    EXPECT_EQ(status(), selected);
    stop();
}

// The insert offsets' length fields show their zero with the locale's separator, as every other field
// beside them, in each view that shows one.
TEST_P(DecimalFieldsWindow, TheInsertOffsetLengthsShowTheLocalesSeparator) {
    ASSERT_TRUE(start());
    for (const char* name : {"LengthOffset", "DepthOffset", "HeightOffset"}) {
        EXPECT_EQ(named<QLineEdit>(main(), name)->text().toStdString(),
                  inLocale(QStringLiteral("0.000")).toStdString())
            << name;
    }
    stop();
}

// A steering or a count that would give a beam more delay than its filters hold is refused by a box
// naming the beam's angles in the locale's notation: a column of three CL8 (24 sources) cannot be
// steered to 30 degrees; of two it can, and then cannot grow to three. While the box shows the windows
// under it repaint and the keys leave the field; once it is answered the column, its beam and the
// field are as they were, and nothing asks a second time.
TEST_P(DecimalFieldsWindow, ARefusedSteeringOrCountNamesTheBeamsAnglesInTheLocalesNotation) {
    installSample("Cabinets/CL8.cabinet");
    ASSERT_TRUE(start());
    showPage(TMainPage::BeamSteeringTabItem);
    whenShownModally<TLibraryPickerWindow>([](TLibraryPickerWindow& w) {
        ASSERT_GT(w.LibListView->count(), 0);
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(w.LibListView->item(0)).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(named<QToolButton>(main(), "AddBeamSteeringB"), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return project().NBeamSteerings() == 1; }, 10000));
    TBeamContainer& column = *project().Beams()[0];
    auto* panel = dynamic_cast<TBeamSteeringFr*>(PanelOf<IObjectPanel>(column));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testing::ProcessEventsUntil([panel] { return panel->isVisible(); }, 10000));
    ASSERT_EQ(panel->BeamRows().size(), 1u);
    QLineEdit* angle = panel->BeamRows()[0]->AngleBox;
    const QString angles = QStringLiteral("30.0 deg with a spread of 0.0 deg: ");
    const struct {
        const char* name;
        int countBefore;
        float angleBefore;
        QLineEdit* field;
        QString typed;
        QString said; // how the box begins, '.' standing for the locale's separator
    } cases[] = {
        {"steered too far", 3, 0.0f, angle, QStringLiteral("30"),
         QStringLiteral("The beam cannot be steered to ") + angles + QStringLiteral("its sources")},
        {"grown too tall", 2, 30.0f, panel->VQtyNB, QStringLiteral("3"),
         QStringLiteral("Beam 1 is steered to ") + angles + QStringLiteral("with 24 sources")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter(angle, QStringLiteral("0"));
        enter(panel->VQtyNB, QString::number(c.countBefore));
        enter(angle, QString::number(double(c.angleBefore)));
        ASSERT_EQ(column.QuantityV(), c.countBefore);
        ASSERT_FLOAT_EQ(column.SingleBeams()[0]->Angle(), c.angleBefore);
        const QString shownBefore = c.field->text();

        const size_t before = boxes.shown.size();
        enter(c.field, c.typed);
        ASSERT_EQ(boxes.shown.size(), before + 1);
        const std::string said = boxes.shown.back().text;
        EXPECT_EQ(said.rfind(inLocale(c.said).toStdString(), 0), 0u) << said;
        EXPECT_EQ(column.QuantityV(), c.countBefore);
        EXPECT_EQ(column.NSingleBeams(), 1);
        EXPECT_FLOAT_EQ(column.SingleBeams()[0]->Angle(), c.angleBefore);
        EXPECT_EQ(c.field->text(), shownBefore);
        // The keys go on elsewhere; the field, left, commits nothing more.
        QTest::mouseClick(c.field == angle ? panel->VQtyNB : angle, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown.size(), before + 1);
    }
    stop();
}

// Swiss German too: '.' for decimals, a right quotation mark between thousands.
INSTANTIATE_TEST_SUITE_P(Locales, DecimalFieldsWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });
// Swiss German too: '.' for decimals, an apostrophe between thousands.
INSTANTIATE_TEST_SUITE_P(Locales, RoundedFieldsWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
