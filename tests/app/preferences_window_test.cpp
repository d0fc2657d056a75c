// The preferences dialog in the real program: opened from the menus on its tabs, fields typed and left
// as a user does, units switched, a project saved and opened again, the library's rows removed, the
// memory figures and the developer tools.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "panels/cabinet_panel.h"
#include "platform/core/mem_ini_file.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

class PreferencesWindow : public testing::ProgramWindow {
protected:
    bool startWithLibrary(const std::string& settings = "") {
        installSample("Cabinets/SP12.cabinet");
        installSample("Textures/Checker.png");
        if (!settings.empty()) {
            std::ofstream(appData() / "Pref.ini") << settings;
        }
        return start();
    }
    TOptionsForm* form() const { return main()->OptionsForm(); }
    TPreferences& prefs() const { return *main()->Preferences(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TPhysicalSpace& medium() const { return *main()->PhysicalSpace(); }
    template <typename T> T* field(const char* name) const {
        T* w = form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void trigger(const char* name) {
        QAction* a = main()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        QCoreApplication::processEvents();
        if (form()->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form(), testing::WaitMs(5000)));
        }
    }
    // Characters typed one by one, also those no key of the keyboard names.
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // A user's edit: the old text cleared, the new one typed, Enter.
    void enter(const char* name, const QString& text) {
        QLineEdit* e = field<QLineEdit>(name);
        ASSERT_TRUE(testing::GiveFocus(e));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A click on the button's mark (a radio button takes no click beside its text).
    void clickRadio(const char* name) {
        QRadioButton* r = field<QRadioButton>(name);
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    }
    QString text(const char* name) const { return field<QLineEdit>(name)->text(); }
    // A number typed into a number box over what it showed, then Enter.
    void typeNumber(const char* name, const QString& number) {
        QDoubleSpinBox* box = field<QDoubleSpinBox>(name);
        ASSERT_TRUE(testing::GiveFocus(box));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, number);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A check box clicked until it shows Checked.
    void tickTo(const char* name, bool Checked) {
        QCheckBox* box = field<QCheckBox>(name);
        if (box->isChecked() != Checked) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        EXPECT_EQ(box->isChecked(), Checked) << name;
    }
    // The arrow keys on a list box until it shows the item.
    void chooseByKeys(QComboBox* Box, int Index) {
        ASSERT_TRUE(testing::GiveFocus(Box));
        for (int n = 0; n < 4 && Box->currentIndex() != Index; ++n) {
            QTest::keyClick(Box, Box->currentIndex() < Index ? Qt::Key_Down : Qt::Key_Up);
        }
        EXPECT_EQ(Box->currentIndex(), Index);
    }
};

TEST_F(PreferencesWindow, TheDialogOpensOnItsTabsAndReadsFieldsInTheUnitsShown) {
    ASSERT_TRUE(startWithLibrary());
    for (const auto& [item, tab] :
         std::vector<std::pair<const char*, TOptionsTab>>{{"ProjectInfoItem", TOptionsTab::ProjectInfo},
                                                          {"RenderConfigItem", TOptionsTab::MapConfig},
                                                          {"LibraryReportItem", TOptionsTab::Library},
                                                          {"EnvironmentItem", TOptionsTab::Preferences},
                                                          {"PreferMenuItem", TOptionsTab::Preferences}}) {
        trigger(item);
        EXPECT_TRUE(form()->isVisible()) << item;
        EXPECT_FALSE(form()->isModal());
        EXPECT_TRUE(form()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(form()->OptionsTabControl()->currentIndex(), static_cast<int>(tab)) << item;
    }
    EXPECT_FALSE(form()->OptionsTabControl()->isTabVisible(static_cast<int>(TOptionsTab::VisualOptions)));
    EXPECT_FALSE(field<QWidget>("MagResoComboBox")->isVisible());
    EXPECT_FALSE(field<QWidget>("FreqsCombo")->isVisible());

    // The temperature box takes a sign and holds -50 ... 400.
    for (const auto& [typed, shown] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("-12"), QStringLiteral("-12")},
                                                  {QStringLiteral("1000"), QStringLiteral("400")},
                                                  {QStringLiteral("-60"), QStringLiteral("-50")}}) {
        enter("TempBox", typed);
        EXPECT_EQ(text("TempBox"), shown) << typed.toStdString();
        EXPECT_EQ(medium().TempCelsius(), shown.toDouble()) << typed.toStdString();
    }
    enter("TempBox", "21");
    EXPECT_EQ(medium().TempCelsius(), 21.0);
    enter("MaxLengthEdit", "50");
    EXPECT_EQ(medium().VenueLength(), 50);
    clickRadio("ImperialRadioButton");
    EXPECT_FALSE(prefs().IsMetric());
    EXPECT_EQ(text("MaxLengthEdit"), QStringLiteral("164"));
    EXPECT_EQ(text("TempBox"), QStringLiteral("70"));
    EXPECT_EQ(field<QLabel>("TempUnitLabel")->text(), QString::fromUtf8("\u00BAF"));
    enter("MaxLengthEdit", "abc");
    EXPECT_EQ(text("MaxLengthEdit"), QStringLiteral("164"));
    EXPECT_EQ(medium().VenueLength(), 50);
    enter("MaxLengthEdit", "100");
    EXPECT_EQ(medium().VenueLength(), 30);
    EXPECT_EQ(text("MaxLengthEdit"), QStringLiteral("98"));
    // Below the least the venue holds (2 m, 7 ft): the least is taken, and the status line says why, as
    // does a note over the dialog.
    enter("MaxLengthEdit", "0");
    EXPECT_EQ(medium().VenueLength(), 2);
    EXPECT_EQ(text("MaxLengthEdit"), QStringLiteral("7"));
    const std::string why = "\"0\" lies below the smallest value, 7: 7 was taken.";
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), why);
    const auto* note = form()->findChild<QLabel*>(QStringLiteral("FieldNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), why);
    enter("MaxLengthEdit", "100");
    EXPECT_EQ(medium().VenueLength(), 30);

    // Saved and opened again in imperial: the fields show feet, and leaving each one changes nothing.
    const fs::path saved = root / "units.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(saved.string()));
    medium().SetVenueLength(300);
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(saved.string()));
    EXPECT_EQ(medium().VenueLength(), 30);
    EXPECT_EQ(text("MaxLengthEdit"), QStringLiteral("98"));
    const int width = medium().VenueWidthHor();
    const int height = medium().VenueHeightVer();
    for (const char* name : {"MaxLengthEdit", "MaxWidthHEdit", "MaxHeightVEdit", "TempBox", "HumidityBox"}) {
        QLineEdit* e = field<QLineEdit>(name);
        ASSERT_TRUE(testing::GiveFocus(e));
        QTest::keyClick(e, Qt::Key_Return);
    }
    EXPECT_EQ(medium().TempCelsius(), 21.0);
    EXPECT_EQ(medium().VenueLength(), 30);
    EXPECT_EQ(medium().VenueWidthHor(), width);
    EXPECT_EQ(medium().VenueHeightVer(), height);

    // Energy summation, kept when the program closes.
    trigger("RenderConfigItem");
    clickRadio("EnergyRB");
    EXPECT_EQ(project().PressureSumType(), TPressureSumType::qzaEnergySum);
    EXPECT_TRUE(field<QRadioButton>("EnergyRB")->isChecked());
    EXPECT_FALSE(field<QRadioButton>("ComplexSumRB")->isChecked());

    // Project information reaches the project as it is typed, as much of it as the file keeps.
    trigger("ProjectInfoItem");
    QLineEdit* name = field<QLineEdit>("InstallNameEdit");
    ASSERT_TRUE(testing::GiveFocus(name));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("A thirty character long name!"));
    QLineEdit* place = field<QLineEdit>("CoordinatesEdit");
    ASSERT_TRUE(testing::GiveFocus(place));
    typeText(place, QString::fromUtf8("Jos\u00E9"));
    QLineEdit* author = field<QLineEdit>("CreatedEdit");
    ASSERT_TRUE(testing::GiveFocus(author));
    typeText(author, QString::fromUtf8("\u65E5\u672C"));
    EXPECT_TRUE(project().IsProjectModified()); // a key in a field marks the project
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main())) << "the preferences left";
    EXPECT_EQ(project().InstallationName(), "A thirty character long n");
    EXPECT_EQ(project().GPSCoordinates(), "Jos\u00E9");
    EXPECT_EQ(project().PRJCreatedBy(), "??");

    main()->Documents()->KeepAsSaved();
    stop();
    TMemIniFile ini((appData() / "Pref.ini").string());
    EXPECT_EQ(ini.ReadInteger("Options", "SPLSummationType", -1), 1);
    EXPECT_FALSE(ini.ReadBool("Options", "MetricSystem", true));
}

// The note over the dialog that says why a typed number was refused or limited goes when the user has
// gone on: a number taken as typed in any of its fields, or another tab chosen. It never stands beside
// a value taken since, nor over a tab it does not speak of.
TEST_F(PreferencesWindow, ANoteOverTheDialogGoesWithANumberTakenOrItsTabLeft) {
    ASSERT_TRUE(startWithLibrary());
    trigger("PreferMenuItem");
    const auto note = [this] {
        const auto* n = form()->findChild<QLabel*>(QStringLiteral("FieldNote"));
        return n != nullptr && n->isVisible() ? n->text().toStdString() : std::string();
    };
    const std::string belowLeast = "\"0\" lies below the smallest value, 2: 2 was taken.";
    enter("MaxLengthEdit", "0");
    EXPECT_EQ(note(), belowLeast);
    enter("TempBox", "21");
    EXPECT_EQ(medium().TempCelsius(), 21.0);
    EXPECT_EQ(note(), "");
    enter("TempBox", "80.5,3");
    EXPECT_EQ(note(), "Not changed: \"80.5,3\" is not a number.");
    enter("MaxLengthEdit", "0");
    EXPECT_EQ(note(), belowLeast);
    QTabBar* bar = form()->OptionsTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(static_cast<int>(TOptionsTab::ProjectInfo)).center());
    ASSERT_EQ(form()->OptionsTabControl()->currentIndex(), static_cast<int>(TOptionsTab::ProjectInfo));
    EXPECT_EQ(note(), "");
}

// What a run changes in the preferences (every switch, box and list the user reaches, the air
// absorption switch too, which changes nothing a save writes and so marks nothing), the unit system,
// the air the maps are computed in and the window's size are there at the next start, in the window and
// in Pref.ini, whether the run ends by File > Exit or by the end of the session (SIGTERM). The second run
// starts in imperial units and keeps them. A temperature typed in Fahrenheit is a fraction of a degree
// Celsius: the medium holds the very same air after the new start, so the maps are those it gave.
TEST_F(PreferencesWindow, WhatARunChangesIsThereAtTheNextStartWhetherExitOrTheSessionEndsIt) {
    const struct {
        bool bySignal;
        bool hidePhase;
        int threshold;
        double coverage;
        int normalizedMinimum;
        int resolution;
        bool mouseMove;
        QSize size;
        int fahrenheit;
        int humidity;
        bool airAbsorption;
        bool energy;
        bool autoScale;
        int colorSteps;
        int palette;
        int opacityKey; // Home or End on the grid opacity's slider
    } rounds[] = {
        {false, false, 40, 2.5, 70, 2, true, {1100, 760}, 70, 55, false, true, false, 2, 3, Qt::Key_End},
        {true, true, 35, 1.5, 90, 0, false, {1040, 720}, 5, 100, true, false, true, 1, 1, Qt::Key_Home},
    };
    ASSERT_TRUE(start());
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.bySignal ? "ended by SIGTERM" : "ended by File > Exit");
        clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form(), testing::WaitMs(5000)));
        tickTo("HidePhaseCheckBox", r.hidePhase);
        typeNumber("PhaseThresholdNB", QString::number(r.threshold));
        tickTo("CalcMicOnMouseMoveCB", r.mouseMove);
        typeNumber("CoverageLinesLengthNB", QString::number(r.coverage));
        // The resolution's list is hidden; shown, it keeps its behaviour.
        QComboBox* resolution = field<QComboBox>("MagResoComboBox");
        resolution->show();
        chooseByKeys(resolution, r.resolution);
        if (prefs().IsMetric()) {
            clickRadio("ImperialRadioButton");
        }
        ASSERT_FALSE(prefs().IsMetric());
        enter("TempBox", QString::number(r.fahrenheit));
        enter("HumidityBox", QString::number(r.humidity));
        const double celsius = medium().TempCelsius();
        ASSERT_NEAR(celsius, (r.fahrenheit - 32.0) * 5.0 / 9.0, 1e-9);
        // The air absorption switch changes nothing a save writes: the caption stays without its mark.
        main()->Documents()->KeepAsSaved();
        tickTo("AirCompBox", r.airAbsorption);
        ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !project().ModifiedCheckPending(); }, 10000));
        EXPECT_FALSE(main()->windowTitle().endsWith(QLatin1Char('*')));
        auto* opacity = field<QSlider>("OpacityBar");
        ASSERT_TRUE(testing::GiveFocus(opacity));
        QTest::keyClick(opacity, static_cast<Qt::Key>(r.opacityKey));
        const double opacityLeft = r.opacityKey == Qt::Key_End ? 1.0 : 0.0;
        QTabWidget* tabs = form()->OptionsTabControl();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(static_cast<int>(TOptionsTab::MapConfig)).center());
        typeNumber("NormalizedMinNB", QString::number(r.normalizedMinimum));
        clickRadio(r.energy ? "EnergyRB" : "ComplexSumRB");
        tickTo("AutoScaleCheckBox", r.autoScale);
        chooseByKeys(field<QComboBox>("ColorStepsComboBox"), r.colorSteps);
        chooseByKeys(field<QComboBox>("ColorMapComboBox"), r.palette);
        ASSERT_TRUE(testing::ResizeByTheWindowSystem(main(), r.size));

        if (r.bySignal) {
            int endedWith = -1;
            program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
            ASSERT_EQ(kill(getpid(), SIGTERM), 0);
            QTRY_VERIFY(endedWith != -1);
        } else {
            boxes.answers = {TModalResult::mrNo};
            clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
            ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
        }
        program.reset();
        {
            TMemIniFile ini((appData() / "Pref.ini").string());
            EXPECT_EQ(ini.ReadBool("Options", "HidePhaseLowThreshold", !r.hidePhase), r.hidePhase);
            EXPECT_EQ(ini.ReadInteger("Options", "PhaseLowThreshold", 0), r.threshold);
            EXPECT_EQ(ini.ReadBool("Options", "CalcMicOnMouseMove", !r.mouseMove), r.mouseMove);
            EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "CoverageLinesLength", 0), r.coverage);
            EXPECT_EQ(ini.ReadInteger("Options", "MagResoPoints", -1), r.resolution);
            EXPECT_EQ(ini.ReadInteger("Options", "MinAllowedOnMaxSPL", 0), r.normalizedMinimum);
            EXPECT_FALSE(ini.ReadBool("Options", "MetricSystem", true));
            EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), r.size.width());
            EXPECT_EQ(ini.ReadInteger("MainForm", "Height", 0), r.size.height());
            EXPECT_EQ(ini.ReadFloat("Options", "Temperature", 0), celsius);
            EXPECT_EQ(ini.ReadInteger("Options", "RelHumidity", 0), r.humidity);
        }

        ASSERT_TRUE(start());
        clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form(), testing::WaitMs(5000)));
        EXPECT_EQ(field<QCheckBox>("HidePhaseCheckBox")->isChecked(), r.hidePhase);
        EXPECT_EQ(field<QDoubleSpinBox>("PhaseThresholdNB")->value(), r.threshold);
        EXPECT_EQ(field<QCheckBox>("CalcMicOnMouseMoveCB")->isChecked(), r.mouseMove);
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>("CoverageLinesLengthNB")->value(), r.coverage);
        EXPECT_EQ(field<QComboBox>("MagResoComboBox")->currentIndex(), r.resolution);
        EXPECT_EQ(field<QDoubleSpinBox>("NormalizedMinNB")->value(), r.normalizedMinimum);
        EXPECT_TRUE(field<QRadioButton>("ImperialRadioButton")->isChecked());
        EXPECT_FALSE(field<QRadioButton>("MetricRadioButton")->isChecked());
        EXPECT_EQ(main()->size(), r.size);
        EXPECT_EQ(medium().TempCelsius(), celsius);
        EXPECT_EQ(medium().RelHumid(), r.humidity);
        EXPECT_EQ(text("TempBox"), QString::number(r.fahrenheit));
        EXPECT_EQ(text("HumidityBox"), QString::number(r.humidity));
        EXPECT_EQ(field<QCheckBox>("AirCompBox")->isChecked(), r.airAbsorption);
        EXPECT_EQ(main()->findChild<QAction*>(QStringLiteral("AirAbsoptionItem"))->isChecked(),
                  r.airAbsorption);
        EXPECT_EQ(medium().AirLoss(), r.airAbsorption);
        EXPECT_EQ(field<QSlider>("OpacityBar")->value(), static_cast<int>(opacityLeft * 100));
        EXPECT_EQ(field<QRadioButton>("EnergyRB")->isChecked(), r.energy);
        EXPECT_EQ(field<QRadioButton>("ComplexSumRB")->isChecked(), !r.energy);
        EXPECT_EQ(project().PressureSumType(),
                  r.energy ? TPressureSumType::qzaEnergySum : TPressureSumType::qzaComplexSum);
        EXPECT_EQ(field<QCheckBox>("AutoScaleCheckBox")->isChecked(), r.autoScale);
        EXPECT_EQ(project().SPLNormalized(), r.autoScale);
        EXPECT_EQ(field<QComboBox>("ColorStepsComboBox")->currentIndex(), r.colorSteps);
        EXPECT_EQ(
            main()->MapBar()->findChild<QComboBox*>(QStringLiteral("ColorStepsComboBox"))->currentIndex(),
            r.colorSteps);
        EXPECT_EQ(field<QComboBox>("ColorMapComboBox")->currentIndex(), r.palette);
        // The map bar's maximum goes no lower than the normalised minimum.
        QDoubleSpinBox* maximum = main()->MapBar()->MaxdBuEdit();
        ASSERT_TRUE(testing::GiveFocus(maximum));
        QTest::keyClick(maximum, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(maximum, QString::number(r.normalizedMinimum + 1));
        QTest::keyClick(maximum, Qt::Key_Return);
        QTest::keyClick(maximum, Qt::Key_Down);
        QTest::keyClick(maximum, Qt::Key_Down);
        EXPECT_EQ(maximum->text().toStdString(), std::to_string(r.normalizedMinimum));
    }
}

TEST_F(PreferencesWindow, TheLibraryTabListsTheFilesAndRemovesOneAfterItsQuestion) {
    ASSERT_TRUE(startWithLibrary());
    TEditor& ed = *main()->Editor();
    TCabinet* placed = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, 0, 0}, .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(placed, nullptr);
    trigger("LibraryReportItem");
    QTableWidget* grid = form()->LibraryStringGrid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Model Name"));
    EXPECT_TRUE(grid->isColumnHidden(6));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("SP12"));
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("Available"));
    EXPECT_EQ(grid->item(0, TOptionsForm::kRemoveColumn)->text(), QStringLiteral("Remove"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("-"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("Checker.png"));
    EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral(".png"));
    EXPECT_NE(form()->LabelLib()->text().indexOf(QStringLiteral("Cabinets Available: 1")), -1);

    const auto clickRemove = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, TOptionsForm::kRemoveColumn));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    boxes.answers = {TModalResult::mrYes};
    clickRemove(1);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Do you want to remove \"Checker.png\" from Library?");
    EXPECT_FALSE(fs::exists(appData() / "Textures" / "Checker.png"));
    EXPECT_EQ(grid->rowCount(), 1);

    // The placed cabinet's file goes: the cabinet keeps its model and is still drawn.
    boxes.answers = {TModalResult::mrYes};
    clickRemove(0);
    EXPECT_FALSE(fs::exists(appData() / "Cabinets" / "SP12.cabinet"));
    EXPECT_EQ(grid->rowCount(), 0);
    ASSERT_NE(placed->Model(), nullptr);
    EXPECT_EQ(placed->Model()->ModelName(), "SP12");
    main()->ViewportPanel()->repaint();
    QCoreApplication::processEvents();

    // A deletion the system refuses: a message, and the program goes on.
    // (the file read, then replaced by a folder that is not empty, which no removal of a file takes)
    const fs::path held = appData() / "Textures" / "Held.png";
    fs::copy_file(sampleLibrary() / "Textures" / "Checker.png", held);
    main()->ReadLibraryFiles();
    ASSERT_EQ(grid->rowCount(), 1);
    fs::remove(held);
    fs::create_directories(held / "inside");
    boxes.answers = {TModalResult::mrYes};
    const size_t before = boxes.shown.size();
    clickRemove(0);
    ASSERT_EQ(boxes.shown.size(), before + 2);
    EXPECT_EQ(boxes.shown.back().text.rfind("\"Held.png\" could not be removed from the Library: ", 0), 0u);
    EXPECT_TRUE(main()->isVisible());
}

// Each field of "Project Info" takes no more characters than the project file keeps, typed or pasted:
// what the dialog shows is what a save and an open give back.
TEST_F(PreferencesWindow, TheProjectInformationTakesNoMoreThanTheFileKeeps) {
    ASSERT_TRUE(startWithLibrary());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    const QString longer = QStringLiteral("The Hall of the Twelve Fountains");
    QString description;
    for (int n = 0; description.size() < 190; ++n) {
        description += QStringLiteral("Line %1 of the rig. ").arg(n);
    }
    description.truncate(190);
    const QString pasted = QStringLiteral("Pasted from the notes of the rider.");
    for (const char* name : {"InstallNameEdit", "CoordinatesEdit", "CreatedEdit"}) {
        QLineEdit* e = field<QLineEdit>(name);
        ASSERT_TRUE(testing::GiveFocus(e));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, longer);
    }
    auto* memo = field<QPlainTextEdit>("DescriptionMemo");
    ASSERT_TRUE(testing::GiveFocus(memo));
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo, description);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("and typed"));
    const auto shown = [this, memo] {
        return QStringList{text("InstallNameEdit"), text("CoordinatesEdit"), text("CreatedEdit"),
                           memo->toPlainText()};
    };
    const QStringList typed = shown();
    EXPECT_EQ(typed, (QStringList{longer.left(25), longer.left(25), longer.left(25),
                                  description + pasted.left(10)}));

    // The dialog left (the project takes the fields), the project saved and opened again.
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    const fs::path saved = root / "info.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(saved.string()));
    boxes.answers = {TModalResult::mrNo};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_EQ(text("InstallNameEdit"), QStringLiteral("New Project"));
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(saved.string()));
    EXPECT_EQ(shown(), typed);
}

// Keys that change no field (a modifier alone, the keys that move the cursor or select, Ctrl+C, Tab) leave
// the project unmodified and the caption without its "*". A key that edits the project's name or
// description marks it at once: the project holds the text as it is typed. One that edits the temperature
// or the humidity does not, nor does the value when taken: the settings keep the air.
TEST_F(PreferencesWindow, OnlyAValueTheProjectKeepsMarksItModified) {
    ASSERT_TRUE(startWithLibrary());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    const auto unmodified = [this] {
        return !project().IsProjectModified() && !main()->windowTitle().endsWith(QLatin1Char('*'));
    };
    for (const char* name : {"TempBox", "HumidityBox", "InstallNameEdit", "DescriptionMemo"}) {
        QWidget* w = field<QWidget>(name);
        auto* tabs = form()->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(w)) {
                tabs->setCurrentIndex(i);
            }
        }
        main()->Documents()->KeepAsSaved();
        QCoreApplication::processEvents();
        ASSERT_TRUE(unmodified()) << name;
        ASSERT_TRUE(testing::GiveFocus(w)) << name;
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Shift), QKeyCombination(Qt::Key_Control), QKeyCombination(Qt::Key_Alt),
              QKeyCombination(Qt::Key_Left), QKeyCombination(Qt::Key_Right), QKeyCombination(Qt::Key_Home),
              QKeyCombination(Qt::Key_End), QKeyCombination(Qt::ControlModifier, Qt::Key_A),
              QKeyCombination(Qt::ControlModifier, Qt::Key_C), QKeyCombination(Qt::Key_Tab)}) {
            QTest::keyClick(w, key.key(), key.keyboardModifiers());
            QCoreApplication::processEvents();
            EXPECT_TRUE(unmodified()) << name << " took " << QKeySequence(key).toString().toStdString();
        }
        ASSERT_TRUE(testing::GiveFocus(w)) << name;
        // A digit typed at the end edits every field (a Backspace would not edit the empty description).
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_1);
        ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !project().ModifiedCheckPending(); }, 10000));
        const bool kept = std::string(name) == "InstallNameEdit" || std::string(name) == "DescriptionMemo";
        EXPECT_EQ(unmodified(), !kept) << name << " took a digit";
        // Left, the field and the dialog, the value is taken.
        QTest::keyClick(w, Qt::Key_Tab);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !project().ModifiedCheckPending(); }, 10000));
        EXPECT_EQ(unmodified(), !kept) << name;
    }
}

TEST_F(PreferencesWindow, UnitsMemoryAndTheDeveloperTools) {
    const TScopedMemoryFiguresSource figures([](double& installed, double& available, double& used) {
        installed = 16384.0;
        available = 8192.0;
        used = 8192.0;
        return true;
    });
    ASSERT_TRUE(startWithLibrary("[Options]\nMode=Developer\n"));
    TEditor& ed = *main()->Editor();
    TCabinet* cabinet = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {12, 0, 0}, .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    auto* row = dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*cabinet));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->XCabBox->text(), QStringLiteral("12.000"));
    trigger("PreferMenuItem");
    clickRadio("ImperialRadioButton");
    EXPECT_EQ(row->XCabBox->text(), QStringLiteral("39.370"));
    EXPECT_EQ(field<QWidget>("GridLimitsGroup")->property("title").toString(),
              QStringLiteral("Grid Limits [ ft ]"));

    // 0.15 GB left for the maps.
    project().SetMemMinGuaranteed(8192.0 - 0.15 * 1024.0);
    main()->ShowMemoryInfo();
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [this] { return form()->MemAvailableLabel()->text() == QStringLiteral("0.150 Gb"); }, 5000))
        << form()->MemAvailableLabel()->text().toStdString();
    EXPECT_NE(form()->MemAvailableLabel()->styleSheet().indexOf(QStringLiteral("#ff6060")), -1);
    EXPECT_EQ(field<QLabel>("MemInstalledLabel")->text(), QStringLiteral("16.0 Gb"));

    ASSERT_TRUE(main()->DeveloperTabItem()->isVisibleTo(main()) ||
                main()->MainTabControl()->isTabVisible(main()->DeveloperTabIndex()));
    auto* flags = main()->findChild<QPushButton*>(QStringLiteral("GetMappingFlagsButton"));
    auto* memory = main()->findChild<QPushButton*>(QStringLiteral("CalcMemUsedButton"));
    auto* memo = main()->findChild<QPlainTextEdit*>(QStringLiteral("DeveloperMemo"));
    ASSERT_TRUE(flags && memory && memo);
    QTest::mouseClick(flags, Qt::LeftButton);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ContinuousRender: ")));
    EXPECT_EQ(lines[1], QStringLiteral("EventsEnabled: True"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("FAllMapsThread.Active: ")));
    QTest::mouseClick(memory, Qt::LeftButton);
    const QStringList mem = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(mem.size(), 8);
    EXPECT_TRUE(mem[0].startsWith(QStringLiteral("Calculo de maps: ")));
    EXPECT_TRUE(mem[0].endsWith(QStringLiteral(" MB")));
    EXPECT_EQ(mem[1], QString());
    EXPECT_TRUE(mem[3].startsWith(QStringLiteral("PixelToMeters : ")));
    EXPECT_EQ(mem[5], QStringLiteral("Memory install: 16384"));
    EXPECT_EQ(mem[6], QStringLiteral("Total Available: 8192"));
    EXPECT_EQ(mem[7], QStringLiteral("Available to Use: 153.6"));
}

} // namespace
} // namespace vendrel
