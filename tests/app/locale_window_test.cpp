// The real program under a locale whose decimal separator is a comma, as a user in Germany runs it:
// the decimal settings typed there are kept across a restart, whichever locale reads them again. Under a
// Turkish locale, whose small 'I' is no ASCII letter, names in capitals (a settings file's sections and
// keys, library models copied from another system) are the program's names all the same.

#include <QAbstractSlider>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "acoustics/physical_space.h"
#include "app/options_form.h"
#include "editor/base/main_pages.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/preferences/preferences.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "tests/platform/core/kept_locale.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

// The user's locale for the C library (which the toolkit sets from the environment at start) and for
// the window, put back as it was when the scope ends.
class ScopedUserLocale {
public:
    ScopedUserLocale(const char* Name, const QLocale& Locale) : previousQt_(QLocale()) {
        active_ = keptC_.Use(Name);
        QLocale::setDefault(Locale);
    }
    ~ScopedUserLocale() { QLocale::setDefault(previousQt_); }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;
    bool Active() const { return active_; }

private:
    testing::KeptLocale keptC_;
    QLocale previousQt_;
    bool active_ = false;
};

class LocaleWindow : public testing::ProgramWindow {
protected:
    void TearDown() override {
        ProgramWindow::TearDown();
        locale.reset();
    }
    // The program's locale from the next start on.
    bool runIn(const char* Name, const QLocale& Locale) {
        locale.reset();
        locale.emplace(Name, Locale);
        return locale->Active();
    }
    template <typename T> T* child(QWidget* Within, const char* Name) const {
        T* w = Within->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    TOptionsForm* form() const { return main()->OptionsForm(); }
    // A number typed into a number box over what it showed, then Enter.
    static void typeNumber(QDoubleSpinBox* Box, const QString& Number) {
        ASSERT_TRUE(testing::GiveFocus(Box));
        QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Box, Number);
        QTest::keyClick(Box, Qt::Key_Return);
    }
    std::string settingsText() const {
        std::ifstream in(appData() / "Pref.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void showResponsePage() {
        QTabWidget* pages = main()->MainTabControl();
        const int page = static_cast<int>(TMainPage::FreqRespTabItem);
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(page).center());
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return pages->currentIndex() == page; }, 5000));
    }

    std::optional<ScopedUserLocale> locale;
};

// Coverage lines of 1,5 m, a grid opacity of 0,72, a marker size of 0,3 and 70 degrees Fahrenheit, set
// under German number notation, are all there at the next start: in German again, and in C.
TEST_F(LocaleWindow, DecimalSettingsTypedUnderACommaLocaleAreKeptAcrossRestarts) {
    if (!runIn("de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany))) {
        GTEST_SKIP() << "German locale not installed";
    }
    ASSERT_TRUE(start());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form(), testing::WaitMs(5000)));
    auto* coverage = child<QDoubleSpinBox>(form(), "CoverageLinesLengthNB");
    typeNumber(coverage, QStringLiteral("1,5"));
    ASSERT_EQ(coverage->value(), 1.5);
    auto* opacity = child<QAbstractSlider>(form(), "OpacityBar");
    ASSERT_TRUE(testing::GiveFocus(opacity));
    QTest::keyClick(opacity, Qt::Key_Home);
    for (int i = 0; i < 72; ++i) {
        QTest::keyClick(opacity, Qt::Key_Right);
    }
    ASSERT_EQ(opacity->value(), 72);
    QRadioButton* imperial = child<QRadioButton>(form(), "ImperialRadioButton");
    QTest::mouseClick(imperial, Qt::LeftButton, {}, QPoint(6, imperial->height() / 2));
    ASSERT_TRUE(imperial->isChecked());
    typeInto(child<QLineEdit>(form(), "TempBox"), QStringLiteral("70"));
    const double celsius = main()->PhysicalSpace()->TempCelsius();
    ASSERT_NEAR(celsius, (70 - 32) * 5.0 / 9.0, 1e-9);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    showResponsePage();
    typeNumber(child<QDoubleSpinBox>(main(), "MicSizeNB"), QStringLiteral("0,3"));
    ASSERT_EQ(main()->Editor()->Points.MicSize(), 0.3);

    boxes.answers = {TModalResult::mrNo};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
    program.reset();
    // The file keeps the user's notation.
    const std::string text = settingsText();
    for (const char* line : {"\nCoverageLinesLength=1,5\n", "\nOpacityGrid=0,72\n", "\nMicSize=0,3\n",
                             "\nTemperature=21,11111111111111"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }

    const struct {
        const char* name;
        QLocale locale;
    } rounds[] = {{"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)}, {"C", QLocale::c()}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(runIn(r.name, r.locale));
        ASSERT_TRUE(start());
        EXPECT_EQ(child<QDoubleSpinBox>(form(), "CoverageLinesLengthNB")->value(), 1.5);
        EXPECT_EQ(child<QAbstractSlider>(form(), "OpacityBar")->value(), 72);
        EXPECT_EQ(main()->Preferences()->OpacityBar.Value(), 0.72);
        EXPECT_EQ(main()->Editor()->Points.MicSize(), 0.3);
        EXPECT_EQ(child<QDoubleSpinBox>(main(), "MicSizeNB")->value(), 0.3);
        EXPECT_EQ(main()->PhysicalSpace()->TempCelsius(), celsius);
        EXPECT_EQ(child<QLineEdit>(form(), "TempBox")->text().toStdString(), "70");
        EXPECT_TRUE(child<QRadioButton>(form(), "ImperialRadioButton")->isChecked());
        // Shown in the notation of the locale the program runs in.
        const std::string separator = r.locale.decimalPoint().toStdString();
        EXPECT_EQ(child<QDoubleSpinBox>(form(), "CoverageLinesLengthNB")->text().toStdString(),
                  "1" + separator + "5 meters");
        EXPECT_EQ(child<QDoubleSpinBox>(main(), "MicSizeNB")->text().toStdString(), "0" + separator + "3");
        stop();
    }
}

// A settings file written by hand or copied from another system, its sections and keys in capitals and
// its lines ended as Windows ends them, under Turkish rules: the program starts in feet with the grid's
// opacity of the file, and the file it writes back at the end keeps one section of each name.
TEST_F(LocaleWindow, ASettingsFileInCapitalsIsReadAndWrittenBackUnderATurkishLocale) {
    if (!runIn("tr_TR.UTF-8", QLocale(QLocale::Turkish, QLocale::Turkey))) {
        GTEST_SKIP() << "Turkish locale not installed";
    }
    std::filesystem::create_directories(appData());
    {
        std::ofstream out(appData() / "Pref.ini", std::ios::binary);
        out << "[MAINFORM]\r\nWIDTH=1000\r\nHEIGHT=700\r\n\r\n[OPTIONS]\r\nMETRICSYSTEM=0\r\nOPACITYGRID=0."
               "5\r\n";
    }
    ASSERT_TRUE(start());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form(), testing::WaitMs(5000)));
    EXPECT_TRUE(child<QRadioButton>(form(), "ImperialRadioButton")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(form(), "MetricRadioButton")->isChecked());
    EXPECT_EQ(child<QAbstractSlider>(form(), "OpacityBar")->value(), 50);
    form()->close();

    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
    program.reset();
    const std::string text = settingsText();
    const auto count = [&text](const std::string& Line) {
        size_t n = 0;
        for (size_t at = text.find(Line); at != std::string::npos; at = text.find(Line, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const char* section : {"[OPTIONS]\n", "[MAINFORM]\n"}) {
        EXPECT_EQ(count(section), 1u) << section << " in\n" << text;
    }
    EXPECT_EQ(count("[Options]"), 0u) << text;
    EXPECT_EQ(count("[MainForm]"), 0u) << text;
    EXPECT_EQ(count("\nMETRICSYSTEM=0\n"), 1u) << text;
    EXPECT_EQ(count("MetricSystem="), 0u) << text;
}

// Models copied from another system keep their endings in capitals. Under Turkish rules, File > Import
// To Library offers them in its dialog, files each in its folder and lists it as available, and its
// row's Remove deletes it again.
TEST_F(LocaleWindow, ImportToLibraryTakesModelsNamedInCapitalsUnderATurkishLocale) {
    if (!runIn("tr_TR.UTF-8", QLocale(QLocale::Turkish, QLocale::Turkey))) {
        GTEST_SKIP() << "Turkish locale not installed";
    }
    namespace fs = std::filesystem;
    ASSERT_TRUE(start());
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    // In the folder the dialog opens on.
    const fs::path offered = main()->Documents()->ActualFolder;
    fs::create_directories(offered);
    const struct {
        const char* sample;
        const char* named;
        const char* folder;
    } models[] = {{"Cabinets/SP12.cabinet", "SP12.CABINET", "Cabinets"},
                  {"Riggings/LA10-Frame.rigging", "FRAME.RIGGING", "Riggings"},
                  {"Ornaments/Truss Block.ornament", "TRUSS.ORNAMENT", "Ornaments"}};
    QStringList names;
    for (const auto& m : models) {
        fs::copy_file(sampleLibrary() / m.sample, offered / m.named);
        names << QString::fromLatin1(m.named);
    }
    names.sort();

    // The three are listed under the dialog's first filter ("All Types"); each is clicked, the later
    // ones with Ctrl, and Open pressed.
    QStringList listed;
    whenShownModally<QFileDialog>([&](QFileDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::WaitMs(5000)));
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(buttons, nullptr);
        std::vector<QModelIndex> shown;
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] {
                listed.clear();
                shown.clear();
                const QModelIndex folder = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(folder); ++r) {
                    shown.push_back(list->model()->index(r, 0, folder));
                    listed << shown.back().data().toString();
                }
                return std::all_of(names.begin(), names.end(),
                                   [&](const QString& n) { return listed.contains(n); });
            },
            10000))
            << listed.join(QStringLiteral(", ")).toStdString();
        Qt::KeyboardModifiers with = Qt::NoModifier;
        for (const QModelIndex& item : shown) {
            if (names.contains(item.data().toString())) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, with, list->visualRect(item).center());
                with = Qt::ControlModifier;
            }
        }
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    boxes.answers = {TModalResult::mrOk};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Import To Library")});
    listed.sort();
    EXPECT_EQ(listed, names);

    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return form()->isVisible(); }, 10000));
    QTableWidget* grid = form()->LibraryStringGrid();
    const auto rowOf = [grid](const char* File) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 3)->text() == QString::fromLatin1(File)) {
                return r;
            }
        }
        return -1;
    };
    for (const auto& m : models) {
        EXPECT_TRUE(fs::exists(appData() / m.folder / m.named)) << m.named;
        const int row = rowOf(m.named);
        ASSERT_GE(row, 0) << m.named;
        EXPECT_EQ(grid->item(row, 5)->text().toStdString(), "Available") << m.named;
    }

    boxes.answers = {TModalResult::mrYes};
    const QRect remove =
        grid->visualRect(grid->model()->index(rowOf("SP12.CABINET"), TOptionsForm::kRemoveColumn));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, remove.center());
    EXPECT_EQ(boxes.shown.back().text, "Do you want to remove \"SP12.CABINET\" from Library?");
    EXPECT_FALSE(fs::exists(appData() / "Cabinets" / "SP12.CABINET"));
    EXPECT_EQ(rowOf("SP12.CABINET"), -1);
    EXPECT_GE(rowOf("FRAME.RIGGING"), 0);
}

} // namespace
} // namespace vendrel
