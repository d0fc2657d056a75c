#pragma once
// The preferences dialog ("Preferences"): one modeless, stay-on-top window with the tabs "Preferences",
// "Project Info", "Mapping Configuration" and "Library" (two more tabs exist and stay hidden). Its
// controls mirror the editor's preferences (editor/preferences/preferences.h) and forward the user's changes;
// controls the program keeps hidden are built hidden and behave as shown ones would.

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;

namespace vendrel {

class TDecimalSpinBox;
class TPreferences;
class TModelLibrary;
enum class TOptionsTab : uint8_t;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // The preferences are not owned and outlive the dialog; Library may be null (no rows).
    TOptionsForm(TPreferences& Preferences, QWidget* Parent = nullptr);
    ~TOptionsForm() override;

    // Selects the tab and shows the dialog (not modal), raised.
    void ShowOnTab(TOptionsTab Tab);
    // The library's rows, as its last reading left them.
    void ShowLibrary(const TModelLibrary* Library);

    // ---- Widgets (read by tests) ----
    QTabWidget* OptionsTabControl() const { return tabs_; }
    QWidget* Tab(TOptionsTab Tab) const;
    QTableWidget* LibraryStringGrid() const { return grid_; }
    QPushButton* CheckLibButton() const { return checkLib_; }
    QPushButton* SceneBackgroundColorB() const { return sceneColor_; }
    QPushButton* SurfaceColorB() const { return surfaceColor_; }
    QLabel* MemAvailableLabel() const { return memAvailable_; }
    QLabel* LabelLib() const { return labelLib_; }

    // Column of the library grid's remove buttons.
    static constexpr int kRemoveColumn = 7;

protected:
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* buildPreferencesTab();
    // The preferences tab's boxes: colours, measurement points, memory, views, environment, grid limits
    // and units.
    QGroupBox* colorsBox(QWidget* Tab);
    QGroupBox* micsBox(QWidget* Tab);
    QGroupBox* memoryBox(QWidget* Tab);
    QGroupBox* viewsBox(QWidget* Tab);
    QGroupBox* environmentBox(QWidget* Tab);
    QGroupBox* gridLimitsBox(QWidget* Tab);
    QGroupBox* unitsBox(QWidget* Tab);
    QWidget* buildProjectInfoTab();
    QWidget* buildMappingTab();
    QWidget* buildLibraryTab();
    QLineEdit* numberEdit(QWidget* Parent, const char* Name);
    TDecimalSpinBox* numberBox(QWidget* Parent, const char* Name, int Decimals);
    // What the user changes in the field marks the project modified.
    void markWhenEdited(QWidget* Field);
    void showColors();
    // The library table's model names' column as wide as its names, where the other columns leave the
    // room (the state's column takes what the names leave over).
    void fitLibraryColumns();

    TPreferences& prefs_;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* checkLib_ = nullptr;
    QPushButton* sceneColor_ = nullptr;
    QPushButton* surfaceColor_ = nullptr;
    QLabel* memAvailable_ = nullptr;
    QLabel* labelLib_ = nullptr;
    QGroupBox* gridLimits_ = nullptr;
    QList<QObject*> numberEdits_; // the fields of whole numbers
    bool active_ = false;
};

} // namespace vendrel
