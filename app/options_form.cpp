/*
 * Builds the preferences dialog in code and ties its widgets to the values and commands of one
 * TPreferences, which the form refers to but does not own. The constructor builds the tabs, whose
 * builders bind the fields so that input reaches the preferences and their changes come back to
 * the widgets. Keys typed in the line edits for numbers pass through eventFilter(), and a changed
 * number is reported by FieldEdited(). ShowOnTab() brings the form up, changeEvent() turns gaining
 * and losing activation into FormActivate() and FormDeactivate(), and ShowLibrary() fills the
 * library table, whose name column fitLibraryColumns() sizes.
 */
#include "app/options_form.h"

#include "editor/preferences/preferences.h"
#include "editor/qt/ui_bindings.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "platform/qt/decimal_spin_box.h"
#include "platform/qt/edit_helpers.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/input_rules.h"
#include "platform/qt/shown_tabs.h"
#include "platform/qt/stored_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* label(QWidget* parent, const char* text, const char* name = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name != nullptr) {
        l->setObjectName(QString::fromLatin1(name));
    }
    return l;
}

// An edit of free text mirrored both ways as the user types (the project information, which the project
// takes as it is typed). It takes no more characters than the project file
// keeps, and shows them as the file keeps them, so what it shows is what a save and an open give back.
void bindFreeText(QLineEdit* edit, TUIText& text, size_t Capacity) {
    edit->setMaxLength(static_cast<int>(Capacity));
    ShowAsStored(edit);
    // The mirror stays installed in the text after the edit is destroyed. The QPointer is null by
    // then, and the mirror does nothing.
    QPointer<QLineEdit> w(edit);
    text.OnMirror = [w, &text] {
        // Setting an equal text would still move the cursor to the end, so an edit that already
        // shows the text is left alone. This matters when the text comes from the user's own
        // typing in the middle of the line.
        if (w && w->text() != qs(text.Text())) {
            const QSignalBlocker block(w);
            w->setText(qs(text.Text()));
        }
    };
    // Run once by hand to fill the edit with the text as it stands now.
    text.OnMirror();
    // textEdited comes from the user's input and not from setText(), so a mirrored text is not
    // sent back to where it came from.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&text](const QString& s) { text.SetText(s.toStdString()); });
}

// A text edit has no length of its own: what is typed or pasted past the capacity is cut where it
// went in, as a line edit of limited length cuts it.
void bindFreeText(QPlainTextEdit* edit, TUIText& text, size_t Capacity) {
    ShowAsStored(edit);
    // Connected before the slot below that stores the text. Qt runs slots in the order they were
    // connected, so the text is cut first and what gets stored is within the capacity.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, Capacity] {
        const qsizetype over = edit->toPlainText().size() - static_cast<qsizetype>(Capacity);
        if (over <= 0) {
            return;
        }
        QTextCursor cursor = edit->textCursor();
        // The cursor stands just after what went in, so the surplus is taken from the end of the
        // insertion and the text behind it survives. With a capacity of 10, 8 characters present
        // and 5 pasted, the size is 13 and over is 3: the last 3 pasted characters are removed.
        // The removal emits textChanged again, this time with nothing over.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, static_cast<int>(over));
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
    QPointer<QPlainTextEdit> w(edit);
    text.OnMirror = [w, &text] {
        if (w && w->toPlainText() != qs(text.Text())) {
            // Unlike a line edit's textEdited, textChanged also follows setPlainText(). Without
            // the blocker, a text set by the program would run the connected slots as if the user
            // had typed it.
            const QSignalBlocker block(w);
            w->setPlainText(qs(text.Text()));
        }
    };
    text.OnMirror();
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                     [w, &text] { text.SetText(w->toPlainText().toStdString()); });
}

QRadioButton* radio(QWidget* parent, TUIAction& action, const char* name) {
    auto* r = new QRadioButton(qs(action.Caption()), parent);
    r->setObjectName(QString::fromLatin1(name));
    // The preferences keep each pair exclusive.
    r->setAutoExclusive(false);
    BindAction(r, action);
    return r;
}

QCheckBox* check(QWidget* parent, TUIAction& action, const char* name) {
    auto* c = new QCheckBox(qs(action.Caption()), parent);
    c->setObjectName(QString::fromLatin1(name));
    BindAction(c, action);
    return c;
}

QComboBox* combo(QWidget* parent, TUIChoice& choice, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    BindChoice(c, choice);
    return c;
}

} // namespace

TOptionsForm::TOptionsForm(TPreferences& Preferences, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      prefs_(Preferences) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(false);
    setFixedSize(914, 538);
    auto* column = new QVBoxLayout(this);
    // Its hidden tabs (visual options, metric units) stay hidden whatever the user does.
    tabs_ = new TShownTabWidget(this);
    tabs_->setObjectName(QStringLiteral("OptionsTabControl"));
    // A tab only shows its page.
    SetInputRule(tabs_->tabBar(), TInputRule::OnlyShows);
    column->addWidget(tabs_);
    // The order of the addTab() calls is part of the contract: Tab(), ShowOnTab() and the
    // setTabVisible() calls below cast a TOptionsTab straight to a page index. A page added or
    // moved here needs the same change in that enumeration.
    tabs_->addTab(buildPreferencesTab(), QStringLiteral("Preferences"));
    tabs_->addTab(buildProjectInfoTab(), QStringLiteral("Project Info"));
    // This page and the next are empty and hold indexes 2 and 3, which puts the mapping page at 4
    // and the library page at 5.
    auto* visual = new QWidget(tabs_);
    visual->setObjectName(QStringLiteral("TabItem2"));
    tabs_->addTab(visual, QStringLiteral("Visual Options"));
    auto* metric = new QWidget(tabs_);
    metric->setObjectName(QStringLiteral("TabItem3"));
    tabs_->addTab(metric, QStringLiteral("Metric Units"));
    tabs_->addTab(buildMappingTab(), QStringLiteral("Mapping Configuration"));
    tabs_->addTab(buildLibraryTab(), QStringLiteral("Library"));
    // A hidden tab keeps its index, so hiding these two does not shift the pages behind them.
    tabs_->setTabVisible(static_cast<int>(TOptionsTab::VisualOptions), false);
    tabs_->setTabVisible(static_cast<int>(TOptionsTab::MetricUnits), false);
    // Enter commits the field it is typed in; it never presses one of the dialog's buttons.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Needs the two colour buttons, which colorsBox() has made by now.
    showColors();
}

TOptionsForm::~TOptionsForm() = default;

QWidget* TOptionsForm::Tab(TOptionsTab Which) const {
    return tabs_->widget(static_cast<int>(Which));
}

QLineEdit* TOptionsForm::numberEdit(QWidget* Parent, const char* Name) {
    auto* e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setMaximumWidth(90);
    // A key that can still lead to a number is typed (the number is read, or refused with its reason,
    // when it is entered); another is not, and the field says so.
    e->installEventFilter(this);
    // The form also filters the library table's viewport. This list is how eventFilter() tells the
    // number fields, whose keys it judges, from other watched objects.
    numberEdits_.push_back(e);
    markWhenEdited(e);
    return e;
}

TDecimalSpinBox* TOptionsForm::numberBox(QWidget* Parent, const char* Name, int Decimals) {
    auto* b = new TDecimalSpinBox(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // QDoubleSpinBox rounds its range and value to its decimals, so they are set here, before the
    // caller binds the range.
    b->setDecimals(Decimals);
    markWhenEdited(b);
    return b;
}

// Only a change of the field's text marks the project: a key that changes nothing (a modifier, a key
// that moves the cursor or selects, a character the field refuses) leaves it as it was, and a text
// pasted or cut with the mouse marks it as a typed one does. The program fills the fields with their
// signals blocked.
void TOptionsForm::markWhenEdited(QWidget* Field) {
    const auto edited = [this] { prefs_.FieldEdited(); };
    if (auto* edit = qobject_cast<QLineEdit*>(Field)) {
        // textEdited is not emitted by setText(), so it already tells the user's changes from the
        // program's.
        connect(edit, &QLineEdit::textEdited, this, edited);
    } else if (auto* box = qobject_cast<QDoubleSpinBox*>(Field)) {
        // A spin box has no textEdited. Its textChanged also covers steps by the arrows, the wheel
        // or the keys, which mark the project as typing does, but it follows setValue() as well,
        // so a fill by the program depends on blocked signals to go unmarked.
        connect(box, &QDoubleSpinBox::textChanged, this, edited);
    }
}

QWidget* TOptionsForm::buildPreferencesTab() {
    auto* tab = new QWidget(tabs_);
    tab->setObjectName(QStringLiteral("PreferencesTabItem"));
    auto* grid = new QGridLayout(tab);
    grid->addWidget(colorsBox(tab), 0, 0);
    grid->addWidget(micsBox(tab), 1, 0);
    // Spans the two rows beside the colours and the microphones, since this box is the tallest of
    // the three.
    grid->addWidget(memoryBox(tab), 0, 1, 2, 1);
    grid->addWidget(viewsBox(tab), 2, 0);
    grid->addWidget(environmentBox(tab), 2, 1);
    grid->addWidget(gridLimitsBox(tab), 0, 2);
    grid->addWidget(unitsBox(tab), 1, 2);
    // Row 3 holds nothing; it takes the spare height so that the boxes above stay together at the
    // top.
    grid->setRowStretch(3, 1);
    return tab;
}

QGroupBox* TOptionsForm::colorsBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* colors = new QGroupBox(QStringLiteral("Colors"), Tab);
    auto* colorForm = new QFormLayout(colors);
    sceneColor_ = new QPushButton(colors);
    sceneColor_->setObjectName(QStringLiteral("SceneBackgroundColorB"));
    sceneColor_->setFixedSize(60, 22);
    // The button shows the colour as its own background and no mirror repaints it, so the click
    // paints both buttons again once the preferences have handled it.
    connect(sceneColor_, &QPushButton::clicked, this, [this] {
        prefs_.SceneBackgroundColorBClick();
        showColors();
    });
    surfaceColor_ = new QPushButton(colors);
    surfaceColor_->setObjectName(QStringLiteral("SurfaceColorB"));
    surfaceColor_->setFixedSize(60, 22);
    connect(surfaceColor_, &QPushButton::clicked, this, [this] {
        prefs_.SurfaceColorBClick();
        showColors();
    });
    auto* opacity = new QSlider(Qt::Horizontal, colors);
    opacity->setObjectName(QStringLiteral("OpacityBar"));
    BindRange(opacity, p.OpacityBar, 100);
    colorForm->addRow(QStringLiteral("3D Scene Color"), sceneColor_);
    colorForm->addRow(QStringLiteral("Surface Color"), surfaceColor_);
    colorForm->addRow(QStringLiteral("Grid Opacity"), opacity);
    return colors;
}

QGroupBox* TOptionsForm::micsBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* mics = new QGroupBox(QStringLiteral("Measurements (Mics)"), Tab);
    auto* micForm = new QGridLayout(mics);
    micForm->addWidget(check(mics, p.HidePhaseCheckBox, "HidePhaseCheckBox"), 0, 0);
    TDecimalSpinBox* threshold = numberBox(mics, "PhaseThresholdNB", 0);
    threshold->setSuffix(QStringLiteral(" dB"));
    threshold->setToolTip(
        QStringLiteral("Set the magnitude Threshold. If it falls below this amount it will hide the phase"));
    BindRange(threshold, p.PhaseThresholdNB, 0);
    micForm->addWidget(threshold, 0, 1);
    QLabel* resoLabel = label(mics, "Magnitude Resolution:");
    QComboBox* reso = combo(mics, p.MagResoComboBox, "MagResoComboBox");
    // The label is not bound to the choice, so its visibility is read from it once, while the tab
    // is built.
    resoLabel->setVisible(p.MagResoComboBox.Visible());
    micForm->addWidget(resoLabel, 1, 0);
    micForm->addWidget(reso, 1, 1);
    micForm->addWidget(check(mics, p.CalcMicOnMouseMoveCB, "CalcMicOnMouseMoveCB"), 2, 0, 1, 2);
    return mics;
}

QGroupBox* TOptionsForm::memoryBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* memory = new QGroupBox(QStringLiteral("Memory Resources"), Tab);
    auto* memForm = new QGridLayout(memory);
    QLabel* maxMemLabel = label(memory, "Max System RAM to use:");
    TDecimalSpinBox* maxMem = numberBox(memory, "MaxMemPercntNB", 0);
    maxMem->setSuffix(QStringLiteral(" %"));
    maxMem->setToolTip(QStringLiteral("Percentage of the system memory that can be used by the application. "
                                      "High values may produce instability"));
    BindRange(maxMem, p.MaxMemPercntNB, 0);
    // The limit's row is bound like the others but kept out of sight together with its caption.
    // The hidden widgets take no room in the grid.
    maxMemLabel->hide();
    maxMem->hide();
    memForm->addWidget(maxMemLabel, 0, 0);
    memForm->addWidget(maxMem, 0, 1);
    // Adds one row of caption and bound value, and returns the value's label for a caller that
    // needs to do more with it, as the next but one row does.
    const auto memLine = [&](int row, const char* caption, TUIText& text, const char* name) {
        memForm->addWidget(label(memory, caption), row, 0);
        QLabel* value = label(memory, "", name);
        BindText(value, text);
        memForm->addWidget(value, row, 1);
        return value;
    };
    memLine(1, "Installed:", p.MemInstalledLabel, "MemInstalledLabel");
    memAvailable_ = memLine(2, "Available to use:", p.MemAvailableLabel, "MemAvailableLabel");
    // Assigned after memLine() has bound the label, so that this is the mirror in force: it sets
    // the colour along with the text. The colour is read at the moment the text is mirrored, so
    // MemAvailableColor has to be set before the text for both to change together.
    p.MemAvailableLabel.OnMirror = [w = QPointer<QLabel>(memAvailable_), &p] {
        if (w) {
            w->setText(qs(p.MemAvailableLabel.Text()));
            w->setStyleSheet(QStringLiteral("color: %1").arg(QColor::fromRgba(p.MemAvailableColor).name()));
        }
    };
    memLine(3, "Total mem used:", p.MemUsedLabel, "MemUsedLabel");
    memLine(4, "Allocated to mapping:", p.MemMapsLabel, "MemMapsLabel");
    memLine(5, "Mem used by Vendrel:", p.MemUsedAppLabel, "MemUsedAppLabel");
    QLabel* realMaps = label(memory, "", "RealMapsMemLabel");
    BindText(realMaps, p.RealMapsMemLabel);
    // Has no caption of its own, so it spans both columns.
    memForm->addWidget(realMaps, 6, 0, 1, 2);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), memory);
    refresh->setObjectName(QStringLiteral("MemRefreshB"));
    connect(refresh, &QPushButton::clicked, this, [this] { prefs_.MemRefreshBClick(); });
    memForm->addWidget(refresh, 7, 1);
    return memory;
}

QGroupBox* TOptionsForm::viewsBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* views = new QGroupBox(QStringLiteral("Views"), Tab);
    auto* viewForm = new QFormLayout(views);
    TDecimalSpinBox* coverage = numberBox(views, "CoverageLinesLengthNB", 1);
    coverage->setSuffix(QStringLiteral(" meters"));
    BindRange(coverage, p.CoverageLinesLengthNB, 1);
    viewForm->addRow(QStringLiteral("Coverage Lines Length:"), coverage);
    return views;
}

QGroupBox* TOptionsForm::environmentBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* environment = new QGroupBox(QStringLiteral("Environment Data"), Tab);
    auto* envForm = new QGridLayout(environment);
    envForm->addWidget(check(environment, p.AirCompBox, "AirCompBox"), 0, 0, 1, 3);
    QLineEdit* humidity = numberEdit(environment, "HumidityBox");
    // Typing here marks the project through numberEdit(); the callback hands the entered text to
    // the preferences, which take the value. The temperature and the three grid limits are wired
    // the same way.
    BindText(humidity, p.HumidityBox, [this] { prefs_.HumidityBoxExit(); });
    envForm->addWidget(label(environment, "Rel. Humidity"), 1, 0);
    envForm->addWidget(humidity, 1, 1);
    envForm->addWidget(label(environment, "%"), 1, 2);
    QLineEdit* temp = numberEdit(environment, "TempBox");
    BindText(temp, p.TempBox, [this] { prefs_.TempBoxExit(); });
    QLabel* tempUnit = label(environment, "", "TempUnitLabel");
    // Bound, unlike the fixed percent sign above, so that the preferences can change the unit's
    // text while the form exists.
    BindText(tempUnit, p.TempUnitLabel);
    envForm->addWidget(label(environment, "Temperature"), 2, 0);
    envForm->addWidget(temp, 2, 1);
    envForm->addWidget(tempUnit, 2, 2);
    return environment;
}

QGroupBox* TOptionsForm::gridLimitsBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    gridLimits_ = new QGroupBox(qs(p.GridLimitsTitle.Text()), Tab);
    gridLimits_->setObjectName(QStringLiteral("GridLimitsGroup"));
    // A group box has a title rather than a text, so the mirror is written out here. The QPointer
    // covers a mirror that runs after the box is gone.
    p.GridLimitsTitle.OnMirror = [w = QPointer<QGroupBox>(gridLimits_), &p] {
        if (w) {
            w->setTitle(qs(p.GridLimitsTitle.Text()));
        }
    };
    auto* limitForm = new QFormLayout(gridLimits_);
    QLineEdit* length = numberEdit(gridLimits_, "MaxLengthEdit");
    BindText(length, p.MaxLengthEdit, [this] { prefs_.MaxLengthEditExit(); });
    QLineEdit* width = numberEdit(gridLimits_, "MaxWidthHEdit");
    BindText(width, p.MaxWidthHEdit, [this] { prefs_.MaxWidthHEditExit(); });
    QLineEdit* height = numberEdit(gridLimits_, "MaxHeightVEdit");
    BindText(height, p.MaxHeightVEdit, [this] { prefs_.MaxHeightVEditExit(); });
    limitForm->addRow(QStringLiteral("Lenght (x)"), length);
    limitForm->addRow(QStringLiteral("Width (y)"), width);
    limitForm->addRow(QStringLiteral("Height (z)"), height);
    return gridLimits_;
}

QGroupBox* TOptionsForm::unitsBox(QWidget* Tab) {
    TPreferences& p = prefs_;
    auto* units = new QGroupBox(QStringLiteral("Units"), Tab);
    auto* unitColumn = new QVBoxLayout(units);
    unitColumn->addWidget(radio(units, p.MetricRadioButton, "MetricRadioButton"));
    unitColumn->addWidget(radio(units, p.ImperialRadioButton, "ImperialRadioButton"));
    return units;
}

QWidget* TOptionsForm::buildProjectInfoTab() {
    TPreferences& p = prefs_;
    auto* tab = new QWidget(tabs_);
    tab->setObjectName(QStringLiteral("ProjectInfoTabItem"));
    auto* form = new QFormLayout(tab);
    const auto edit = [&](const char* caption, const char* name, TUIText& text) {
        auto* e = new QLineEdit(tab);
        e->setObjectName(QString::fromLatin1(name));
        bindFreeText(e, text, kProjectInfoCapacity);
        // Connected after bindFreeText(), whose slot on the same signal therefore runs first: when
        // ProjectInfoEdited() is called, the text already holds what was typed. Swapping the two
        // lines would announce the edit before it is stored.
        connect(e, &QLineEdit::textEdited, this, [this] { prefs_.ProjectInfoEdited(); });
        form->addRow(QString::fromUtf8(caption), e);
    };
    edit("Project Name:", "InstallNameEdit", p.InstallNameEdit);
    edit("Location Coordinates:", "CoordinatesEdit", p.CoordinatesEdit);
    edit("Created by:", "CreatedEdit", p.CreatedEdit);
    auto* memo = new QPlainTextEdit(tab);
    memo->setObjectName(QStringLiteral("DescriptionMemo"));
    // Tab leaves the description for the next field, as it leaves the other fields; it types nothing.
    memo->setTabChangesFocus(true);
    bindFreeText(memo, p.DescriptionMemo, kProjectDescriptionCapacity);
    // Third in the order of slots on this signal: cut to capacity, store, then announce. When a
    // paste is too long, the cut emits the signal once more from inside the first slot, so the
    // announcement comes twice, both times after the shortened text is stored.
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { prefs_.ProjectInfoEdited(); });
    form->addRow(QStringLiteral("Description:"), memo);
    return tab;
}

QWidget* TOptionsForm::buildMappingTab() {
    TPreferences& p = prefs_;
    auto* tab = new QWidget(tabs_);
    tab->setObjectName(QStringLiteral("MapConfigTabItem"));
    auto* row = new QHBoxLayout(tab);

    auto* sum = new QGroupBox(QStringLiteral("SPL Summation"), tab);
    auto* sumColumn = new QVBoxLayout(sum);
    // This button and EnergyRB below are the two alternatives of the summation. The widgets placed
    // between them belong to the complex sum.
    sumColumn->addWidget(radio(sum, p.ComplexSumRB, "ComplexSumRB"));
    QLabel* freqsLabel = label(sum, "Show Interferences up to Freq:");
    QComboBox* freqs = combo(sum, p.FreqsCombo, "FreqsCombo");
    // Read once while the tab is built, as for the magnitude resolution's label.
    freqsLabel->setVisible(p.FreqsCombo.Visible());
    sumColumn->addWidget(freqsLabel);
    sumColumn->addWidget(freqs);
    QCheckBox* alias = check(sum, p.AvoidAliasCheckBox, "AvoidAliasCheckBox");
    alias->setToolTip(QStringLiteral("If resolution is not enough to represet correctly"));
    sumColumn->addWidget(alias);
    QLabel* aliasText =
        label(sum, "(Active Recommended). Avoid complex sum for wavelengths that don't have enough "
                   "mapping resolution to represent. These frequencies will sum in energy, obtaining "
                   "a more accurate and realistic simulation.");
    aliasText->setWordWrap(true);
    sumColumn->addWidget(aliasText);
    sumColumn->addWidget(radio(sum, p.EnergyRB, "EnergyRB"));
    sumColumn->addWidget(label(sum, "(display overall pressure without interferences)"));
    sumColumn->addStretch(1);
    row->addWidget(sum);

    auto* scale = new QGroupBox(QStringLiteral("Map Scale"), tab);
    auto* scaleForm = new QFormLayout(scale);
    QCheckBox* autoScale = check(scale, p.AutoScaleCheckBox, "AutoScaleCheckBox");
    autoScale->setToolTip(QStringLiteral("Sets maximum dB SPL of the simulation as the max for the graph"));
    scaleForm->addRow(autoScale);
    QComboBox* steps = combo(scale, p.ColorStepsComboBox, "ColorStepsComboBox");
    steps->setToolTip(QStringLiteral("Color Steps: Every 3 dB, 6 dB... None = Continuous"));
    scaleForm->addRow(QStringLiteral("Color Steps:"), steps);
    QComboBox* map = combo(scale, p.ColorMapComboBox, "ColorMapComboBox");
    map->setToolTip(QStringLiteral("Color Map used to match colors with SPL"));
    scaleForm->addRow(QStringLiteral("Color Map:"), map);
    TDecimalSpinBox* range = numberBox(scale, "SPLRangeBox", 0);
    range->setSuffix(QStringLiteral(" dB"));
    range->setToolTip(QStringLiteral("Quantity of dB to represent all Mapping, from minimum to maximum"));
    BindRange(range, p.SPLRangeBox, 0);
    scaleForm->addRow(QStringLiteral("Range:"), range);
    TDecimalSpinBox* maxdB = numberBox(scale, "MaxdBuEdit", 0);
    maxdB->setSuffix(QStringLiteral(" dB"));
    maxdB->setToolTip(QStringLiteral("Set the dB value for the maximum color"));
    BindRange(maxdB, p.MaxdBuEdit, 0);
    scaleForm->addRow(QStringLiteral("Maximum (manual):"), maxdB);
    TDecimalSpinBox* minimum = numberBox(scale, "NormalizedMinNB", 0);
    minimum->setSuffix(QStringLiteral(" dB"));
    minimum->setToolTip(QStringLiteral("Sets the minimum allowable value for the highest SPL value"));
    BindRange(minimum, p.NormalizedMinNB, 0);
    scaleForm->addRow(QStringLiteral("Normalized Minimum:"), minimum);
    row->addWidget(scale);

    auto* rendering = new QGroupBox(QStringLiteral("Rendereing"), tab);
    rendering->setObjectName(QStringLiteral("RenderingGroup"));
    auto* renderColumn = new QVBoxLayout(rendering);
    renderColumn->addWidget(radio(rendering, p.ContRenderRadioButton, "ContRenderRadioButton"));
    renderColumn->addWidget(radio(rendering, p.ManualRenderRadioButton, "ManualRenderRadioButton"));
    QComboBox* quality = combo(rendering, p.RenderResComboBox, "RenderResComboBox");
    quality->setToolTip(QStringLiteral("Rendering Resolution"));
    renderColumn->addWidget(label(rendering, "Resolution"));
    renderColumn->addWidget(quality);
    // Hiding the group hides what it contains, and the row layout gives its room to the other two
    // groups. Its controls are still created and bound.
    rendering->hide();
    row->addWidget(rendering);
    return tab;
}

QWidget* TOptionsForm::buildLibraryTab() {
    TPreferences& p = prefs_;
    auto* tab = new QWidget(tabs_);
    tab->setObjectName(QStringLiteral("LibReportTabItem"));
    auto* column = new QVBoxLayout(tab);
    // The eight columns and their order are shared with the cells array in ShowLibrary(), and the
    // numbers used below (0 for the name, 5 for the state, 6 for the file version) refer to the
    // same order. Change them together.
    grid_ = new QTableWidget(0, 8, tab);
    grid_->setObjectName(QStringLiteral("LibraryStringGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Model Name"), QStringLiteral("Model Version"),
                                      QStringLiteral("Manufacturer"), QStringLiteral("File Name"),
                                      QStringLiteral("Type"), QStringLiteral("State"),
                                      QStringLiteral("File Version"), QString()});
    // The file version is still filled in by ShowLibrary(); fitLibraryColumns() leaves a hidden
    // column out of its sum.
    grid_->setColumnHidden(6, true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    // Every column as wide as its texts, the state's taking what is left over; the model names' column
    // takes what the others leave it, as far as its names need (fitLibraryColumns).
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A section in ResizeToContents or Stretch mode cannot be resized by the program. Interactive
    // is what lets the resizeSection() call in fitLibraryColumns() take effect.
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    grid_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    // Lets eventFilter() see the viewport's resizes and fit the name column again, which the
    // header does not do for an Interactive section.
    grid_->viewport()->installEventFilter(this);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == kRemoveColumn && row >= 0) {
            // The table's row number serves as the index into the library's grid. That holds
            // because ShowLibrary() puts entry r in row r and the table is not sorted; turning
            // sorting on would make a click remove another entry.
            prefs_.LibraryRemoveClick(static_cast<size_t>(row));
        }
    });
    column->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(label(tab, "Items in Library:"));
    labelLib_ = label(tab, "", "LabelLib");
    BindText(labelLib_, p.LabelLib);
    bottom->addWidget(labelLib_, 1);
    checkLib_ = new QPushButton(qs(p.CheckLibButton.Caption()), tab);
    checkLib_->setObjectName(QStringLiteral("CheckLibButton"));
    BindAction(checkLib_, p.CheckLibButton);
    bottom->addWidget(checkLib_);
    column->addLayout(bottom);
    return tab;
}

// Paints the colours of the preferences on the two buttons. The buttons have no binding, so this
// is called wherever the colours may have changed: after a click, when the form is shown and when
// it becomes active.
void TOptionsForm::showColors() {
    const auto paint = [](QPushButton* button, TAlphaColor color) {
        button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060;")
                                  .arg(QColor::fromRgba(color).name()));
    };
    paint(sceneColor_, prefs_.SceneBackgroundColor);
    paint(surfaceColor_, prefs_.SurfaceColor);
}

// The page and the colours are set before show(), so the form appears in its final state. If it is
// already open behind another window, show() changes nothing, and raise() and activateWindow()
// bring it forward; the activation then reaches changeEvent().
void TOptionsForm::ShowOnTab(TOptionsTab Which) {
    tabs_->setCurrentIndex(static_cast<int>(Which));
    showColors();
    show();
    raise();
    activateWindow();
}

void TOptionsForm::ShowLibrary(const TModelLibrary* Library) {
    // Drops the old rows and their items first, so a null library leaves an empty table.
    grid_->setRowCount(0);
    if (Library == nullptr) {
        return;
    }
    const std::vector<TLibraryGridRow>& rows = Library->LibraryGrid;
    // The rows have to exist before the loop, since setItem() needs a row within the table.
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const TLibraryGridRow& row = rows[r];
        // In the order of the columns set up in buildLibraryTab(), the hidden file version
        // included. The loop's 8 is the length of this array and the table's column count.
        const std::string cells[] = {row.ModelName, row.UpdateVersion, row.Manufacturer, row.FileName,
                                     row.Type,      row.State,         row.FileVersion,  row.Remove};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(qs(cells[c]));
            if (c == kRemoveColumn) {
                item->setForeground(QColor(0xE0, 0x60, 0x60));
            }
            // A name longer than its column's room is cut short; its hint names it whole.
            if (c == 0) {
                item->setToolTip(item->text());
            }
            // The table takes ownership of the item here and deletes it when the row is dropped or
            // the item replaced.
            grid_->setItem(static_cast<int>(r), c, item);
        }
    }
    // Comes after the rows are filled, because the widths are measured from the texts in the
    // cells.
    fitLibraryColumns();
}

// Gives the name column what the other visible columns leave, no wider than its names need and no
// narrower than its header. Say the others need 500, the names 300 and the header 90. A viewport
// of 700 leaves 200, which the column gets. One of 1000 leaves 500, so it gets 300 and the state
// column stretches over the rest. One of 550 leaves 50, so it gets 90 and the table scrolls
// sideways.
void TOptionsForm::fitLibraryColumns() {
    QHeaderView* header = grid_->horizontalHeader();
    // sizeHintForColumn() is protected in QTableView but public in QAbstractItemView, so it is
    // called through the base class.
    const QAbstractItemView* view = grid_;
    const auto need = [&](int Column) {
        // The wider of the cells and the header, so in an empty table the header's text decides.
        return std::max(view->sizeHintForColumn(Column), header->sectionSizeHint(Column));
    };
    int others = 0;
    for (int c = 1; c < grid_->columnCount(); ++c) {
        if (!grid_->isColumnHidden(c)) {
            // Counts what a column needs, not its present width. The state column is stretched
            // over the leftover space, and counting that width would leave the names no room to
            // grow.
            others += need(c);
        }
    }
    const int room = grid_->viewport()->width() - others;
    header->resizeSection(0, std::max(std::min(need(0), room), header->sectionSizeHint(0)));
}

void TOptionsForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) {
        return;
    }
    // active_ remembers which call was made last, so FormActivate() and FormDeactivate() alternate
    // strictly even if the event arrives again without a real change.
    if (isActiveWindow() && !active_) {
        active_ = true;
        prefs_.FormActivate();
        // The colours may have been changed while another window was active.
        showColors();
    } else if (!isActiveWindow() && active_) {
        active_ = false;
        prefs_.FormDeactivate();
    }
}

bool TOptionsForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The number fields are watched from the first tab on, before buildLibraryTab() makes the
    // table, hence the test of grid_ for null. The resize itself is passed on; the viewport
    // already has its new width when the event arrives.
    if (Event->type() == QEvent::Resize && grid_ != nullptr && Watched == grid_->viewport()) {
        fitLibraryColumns();
    }
    if (Event->type() == QEvent::KeyPress && numberEdits_.contains(Watched)) {
        // An empty refusal means that the key may be typed, and it goes on to the field.
        if (const std::string refusal = TypedKeyRefusal(*static_cast<QKeyEvent*>(Event)); !refusal.empty()) {
            SayAboutField(static_cast<QWidget*>(Watched), refusal);
            // The key is consumed, so the field's text does not change, no textEdited follows and
            // the project is not marked.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace vendrel
