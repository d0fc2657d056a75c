/*
 * Reads the program's data files into a TStartData, then builds from it the borderless window that
 * drives the start. ReadStartData runs first; the constructor takes its strings over and decodes
 * the two splash pictures. While InitiatingSystem is set, FormActivate leads through the settings,
 * the units, ActualizaSoftware and StartConfiguration, which reads the library, shows the main
 * window and closes this one. Later the same window serves as the About box and as the progress
 * display of a download.
 */
#include "app/about_form.h"

#include "editor/library/library_updates.h"
#include "editor/preferences/preferences.h"
#include "platform/core/base64.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// Reading goes on after a missing file, so several missing files give several boxes, and the
// caller finds the names in Missing.
void reportMissing(TStartData& d, const std::string& name) {
    d.Missing.push_back(name);
    MessageBoxService().MessageDlg("Cannot find file: " + name + "  Re-Install the application to fix this.",
                                   TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

QPixmap pictureOf(const std::vector<uint8_t>& bytes) {
    QImage image;
    // An empty buffer, as a missing file leaves it, fails here too, so the form must not be built
    // from a TStartData whose splash files were missing.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) {
        throw std::runtime_error("Invalid Image format");
    }
    return QPixmap::fromImage(image);
}

} // namespace

TStartData ReadStartData(const std::string& ProgramFolder, const std::vector<std::string>& Arguments,
                         const std::string& VersionText) {
    TStartData d;
    d.InitialLogString = "AboutForm.FormCreate";
    d.ArchivoAsociado = Arguments.empty() ? std::string() : Arguments.front();
    d.Version = SplitAppVersion(VersionText);
    // Joining with an empty name adds the trailing separator only where it is lacking: "/opt/app"
    // and "/opt/app/" both give "/opt/app/", so file names can simply be appended.
    d.AppPath = (fs::path(ProgramFolder) / "").string();
    d.AppInfoFilePath = d.AppPath + "app.dat";
    if (fs::exists(d.AppInfoFilePath)) {
        const auto bytes = DecodeDataFile(d.AppInfoFilePath);
        TMemIniFile ini;
        ini.SetText(std::string(bytes.begin(), bytes.end()));
        d.InitialLogString = "AboutForm.ReadApplicationInfo";
        ReadApplicationInfo(ini, d.AppInfo);
    } else {
        // Without the file AppInfo keeps its defaults and the project filters stay empty, since
        // ReadApplicationInfo, which builds them, did not run.
        reportMissing(d, "app.dat");
    }
    const auto load = [&](const char* name, std::vector<uint8_t>& into) {
        const std::string path = d.AppPath + name;
        if (fs::exists(path)) {
            into = DecodeDataFile(path);
        } else {
            reportMissing(d, name);
        }
    };
    load("LgSplsh.dat", d.SplashLogo);
    load("Splsh.dat", d.SplashPicture);
    load("LgMn.dat", d.MainLogo);
    return d;
}

// Data is taken by value, so its strings can be moved out while the picture bytes stay for the
// body to decode. An exception from pictureOf leaves the constructor, and no form exists.
TAboutForm::TAboutForm(TStartData Data)
    : QWidget(nullptr, Qt::FramelessWindowHint), InitialLogString(std::move(Data.InitialLogString)),
      AppPath(std::move(Data.AppPath)), AppInfoFilePath(std::move(Data.AppInfoFilePath)),
      ArchivoAsociado(std::move(Data.ArchivoAsociado)), Version(std::move(Data.Version)),
      AppInfo(std::move(Data.AppInfo)) {
    setObjectName(QStringLiteral("AboutForm"));
    setFixedSize(549, 344);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFF303030));
    pal.setColor(QPalette::WindowText, QColor(230, 232, 236));
    setPalette(pal);

    splash_ = new QLabel(this);
    splash_->setObjectName(QStringLiteral("Splash"));
    splash_->setGeometry(1, 1, 546, 249);
    splash_->setAlignment(Qt::AlignCenter);
    splash_->setPixmap(pictureOf(Data.SplashPicture));
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("LogoImage"));
    // Bottom right corner with a margin of 8: x is 549 - 160 - 8 = 381 and y is 344 - 61 - 8 =
    // 275.
    logo_->setGeometry(549 - 160 - 8, 344 - 61 - 8, 160, 61);
    logo_->setPixmap(pictureOf(Data.SplashLogo));

    auto* texts = new QWidget(this);
    texts->setGeometry(12, 256, 360, 82);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const auto label = [&](const char* name) {
        auto* l = new QLabel(texts);
        l->setObjectName(QString::fromLatin1(name));
        column->addWidget(l);
        return l;
    };
    softName_ = label("SoftNameLabel");
    QFont big = softName_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    softName_->setFont(big);
    version_ = label("VersionLabel");
    copyright_ = label("CopyRightLabel");
    status_ = label("StatusLabel");

    updateProgress_ = new QProgressBar(this);
    updateProgress_->setObjectName(QStringLiteral("UpdateProgress"));
    updateProgress_->setGeometry(8, 236, 537, 20);
    updateProgress_->setTextVisible(false);
    updateLabel_ = new QLabel(QStringLiteral("Downloading..."), updateProgress_);
    updateLabel_->setObjectName(QStringLiteral("UpdateLabel"));
    updateLabel_->setGeometry(6, 0, 300, 8);
    // A child of the first bar, so hiding that bar hides this one and both labels with it.
    updateProgress2_ = new QProgressBar(updateProgress_);
    updateProgress2_->setObjectName(QStringLiteral("UpdateProgress2"));
    updateProgress2_->setTextVisible(false);
    updateProgress2_->setGeometry(0, 8, 537, 12);
    updateLabel2_ = new QLabel(updateProgress2_);
    updateLabel2_->setObjectName(QStringLiteral("UpdateLabel2"));
    updateLabel2_->setGeometry(6, 0, 300, 12);

    updateProgress_->hide();
    softName_->hide();
    version_->hide();
    status_->hide();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (274, 171), so the
        // window's corner goes to (685, 368).
        move(screen->geometry().center() - rect().center());
    }
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::ShowAbout(const QScreen* MainScreen) {
    if (MainScreen != nullptr) {
        move(MainScreen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    FormActivate();
}

void TAboutForm::FormActivate() {
    // The settings come before the units because they hold the unit system that ApplyStartUnits
    // shows.
    if (InitiatingSystem && MainWindow.Connected()) {
        MainWindow->ReadStartSettings();
        status_->show();
        softName_->show();
        version_->show();
        MainWindow->ApplyStartUnits();
    }
    softName_->setText(QString::fromStdString(AppInfo.AppCaption + " (64 bit)"));
    version_->setText(QString::fromStdString("Version " + Version.AppMajorVersion + "." +
                                             Version.AppMinorVersion + "." + Version.AppReleaseVersion +
                                             " Build " + Version.AppBuildVersion));
    if (!AppInfo.Copyright.empty()) {
        copyright_->setText(QString::fromUtf8("\u00A9 ") + QString::fromStdString(AppInfo.Copyright));
    }
    // The library is read inside this call, before control returns to the event loop, so a merely
    // scheduled update would not be painted in time; repaint draws at once.
    if (InitiatingSystem) {
        // The version shows while the library is read.
        repaint();
        // The check answers later: the start goes on meanwhile.
        StartConfiguration(ActualizaSoftware());
    }
}

bool TAboutForm::ActualizaSoftware() {
    InitialLogString = "AboutForm.ActualizaSoftware";
    TempDir = (fs::temp_directory_path() / "").string();
    // The check runs beside the start: its answer comes when the service gives it.
    return MainWindow->StartUpdateCheck();
}

// The answer of the check is not used: the library is read and the main window shown either way.
// The main window must be shown before close, because closeEvent ends the program while it is not.
void TAboutForm::StartConfiguration(bool) {
    InitialLogString = "AboutForm.StartConfiguration";
    // The update list, when it comes, is compared with what this reading found.
    MainWindow->ReadLibrary();
    status_->clear();
    MainWindow->ShowMainWindow();
    close();
}

void TAboutForm::ShowDownload(uint64_t Bytes, uint64_t Total) {
    // A child bar counts as not visible while its window is hidden, so this set-up runs on the
    // first report of a download and again on the next report after the window was closed.
    if (!updateProgress_->isVisible()) {
        updateLabel_->setText(QStringLiteral("Downloading..."));
        updateProgress2_->hide();
        updateProgress_->show();
        show();
        raise();
    }
    // In thousandths of the file (an installer's bytes overflow the bar's int); busy while unknown.
    updateProgress_->setMaximum(Total > 0 ? 1000 : 0);
    // Multiplying before dividing keeps the thousandths: 5,000,000 of 20,000,000 bytes gives 250.
    // Clamping to Total holds the value at 1000 when more bytes are reported than announced.
    updateProgress_->setValue(Total > 0 ? static_cast<int>(std::min<uint64_t>(Bytes, Total) * 1000 / Total)
                                        : 0);
}

// Hides the whole window, not just the bar.
void TAboutForm::HideDownload() {
    updateProgress_->hide();
    hide();
}

void TAboutForm::SplashClick() {
    close();
}

void TAboutForm::mousePressEvent(QMouseEvent*) {
    SplashClick();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window as a click on it does.
    if (event->key() == Qt::Key_Escape) {
        SplashClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TAboutForm::closeEvent(QCloseEvent* event) {
    // Closing the start window before the main window is shown ends the program.
    if (InitiatingSystem && !MainWindow->MainWindowShown()) {
        QCoreApplication::exit(0);
    }
    // Accepting hides the window; nothing here deletes it, so ShowAbout can show the same object
    // again.
    event->accept();
}

} // namespace vendrel
