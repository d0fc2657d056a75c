// The real program under a locale whose decimal separator is a comma, as a user in Germany runs it:
// the decimal settings typed there are kept across a restart, whichever locale reads them again.

#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "acoustics/physical_space.h"
#include "app/options_form.h"
#include "editor/base/main_pages.h"
#include "editor/editor.h"
#include "editor/preferences/preferences.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

// The user's locale for the C library (which the toolkit sets from the environment at start) and for
// the window, put back as it was when the scope ends.
class ScopedUserLocale {
public:
    ScopedUserLocale(const char* Name, const QLocale& Locale)
        : previousC_(std::setlocale(LC_ALL, nullptr)), previousQt_(QLocale()) {
        active_ = std::setlocale(LC_ALL, Name) != nullptr;
        QLocale::setDefault(Locale);
    }
    ~ScopedUserLocale() {
        std::setlocale(LC_ALL, previousC_.c_str());
        QLocale::setDefault(previousQt_);
    }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;
    bool Active() const { return active_; }

private:
    std::string previousC_;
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

} // namespace
} // namespace vendrel
