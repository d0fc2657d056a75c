#pragma once
// The start window: a borderless picture window shown while the program starts, and again by the main
// window's "About" command. It holds the application information and the program's version, which the
// rest of the program reads, and on its first activation it has the main window read the settings,
// runs the update check and has the library read, then shows the main window and closes itself.

#include "app/app_info.h"
#include "editor/base/view_connection.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QScreen;

namespace vendrel {

// What the start reads before any window exists: arguments, version, program folder and the decoded
// data files.
struct TStartData {
    std::string InitialLogString;
    std::string AppPath;         // the program folder, with a trailing separator
    std::string AppInfoFilePath; // AppPath + "app.dat"
    std::string ArchivoAsociado; // the first argument, empty without one
    TAppVersion Version;
    TApplicationInfo AppInfo;
    std::vector<uint8_t> SplashPicture; // Splsh.dat
    std::vector<uint8_t> SplashLogo;    // LgSplsh.dat
    std::vector<uint8_t> MainLogo;      // LgMn.dat
    // The data files that were missing, each already reported in its own box.
    std::vector<std::string> Missing;
};

// Reads the program's data files from ProgramFolder in the start order (app.dat, LgSplsh.dat,
// Splsh.dat, then the main window's LgMn.dat); every missing file shows "Cannot find file: <name>
// Re-Install the application to fix this." and the program must end. Arguments: the command line
// without the program itself.
TStartData ReadStartData(const std::string& ProgramFolder, const std::vector<std::string>& Arguments,
                         const std::string& VersionText);

// The main window as the start window drives it while the program starts. Without a main window
// connected nothing is done.
class IStartingWindow {
public:
    virtual ~IStartingWindow() = default;
    // The settings file read (a first start creates it first), then the pending queued calls run.
    virtual void ReadStartSettings() {}
    // The unit system the settings chose, shown everywhere.
    virtual void ApplyStartUnits() {}
    // Starts the update check; false when it cannot start (the preferences' update button is hidden).
    virtual bool StartUpdateCheck() { return false; }
    // The library read and organised.
    virtual void ReadLibrary() {}
    // The main window shown, raised and activated.
    virtual void ShowMainWindow() {}
    virtual bool MainWindowShown() const { return false; }
};

class TAboutForm : public QWidget {
    Q_OBJECT
public:
    explicit TAboutForm(TStartData Data);
    ~TAboutForm() override;

    // Set from the window's creation until the main window's first activation ends the start.
    bool InitiatingSystem = true;
    std::string InitialLogString;
    std::string AppPath;
    std::string AppInfoFilePath;
    std::string ArchivoAsociado;
    TAppVersion Version;
    TApplicationInfo AppInfo;
    std::string TempDir;

    // The main window, connected while it lives.
    TViewSlot<IStartingWindow> MainWindow;

    // First activation: settings, units, update check, library, main window; later ones refresh the
    // labels only.
    void FormActivate();
    // The About command: the window shows again in the middle of MainScreen (the screen that holds the
    // main window), and takes the keys as a window the user opens does: Esc closes it at once.
    void ShowAbout(const QScreen* MainScreen);
    // Starts the update check, which runs beside the start and never holds it; without the service's
    // address it hides the preferences' update button and answers false.
    bool ActualizaSoftware();
    // The library read and organised, the main window shown. The update list is compared with the
    // library when it arrives, whether or not it has by now.
    void StartConfiguration(bool CheckModels);
    void SplashClick();
    // A newer program's installer downloading: the window shows again with the bytes' bar under
    // "Downloading..." (Total 0 while unknown); hidden again when it ends.
    void ShowDownload(uint64_t Bytes, uint64_t Total);
    void HideDownload();

    QLabel* SoftNameLabel() const { return softName_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* CopyRightLabel() const { return copyright_; }
    QLabel* StatusLabel() const { return status_; }
    QProgressBar* UpdateProgress() const { return updateProgress_; }
    QProgressBar* UpdateProgress2() const { return updateProgress2_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* splash_;
    QLabel* logo_;
    QLabel* softName_;
    QLabel* version_;
    QLabel* copyright_;
    QLabel* status_;
    // The downloads' bars: the files' bar inside the bytes' bar, each with its label. Models download
    // after the start, with their progress in the main window; a newer program's installer shows here.
    QProgressBar* updateProgress_;
    QLabel* updateLabel_;
    QProgressBar* updateProgress2_;
    QLabel* updateLabel2_;
};

} // namespace vendrel
