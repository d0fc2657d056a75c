/*
 * Shows a DSP process in three places: a row of the process list, the line of process fields in
 * the editor window, and the narrow band row of one filter section. The first two get their fields
 * from one builder and differ in their commits: the list's row writes through TDSPProcesses, while
 * the editor window's fields write most values through its Editor. A band row holds its section
 * only to read it and sends changes to the editor under its own index, Tag. Fields read through
 * small callables at the moment they are shown, so a panel can be built before it has an object;
 * the object must be assigned before the fields are filled. Event filters turn clicks, focus and
 * hovering on the controls into loading a process, opening the editor or changing the current
 * section.
 */
#include "panels/dsp_process_panel.h"

#include "acoustics/dsp_process.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/dsp/dsp_processes.h"
#include "panels/row_list.h"
#include "platform/qt/edit_helpers.h"
#include "platform/qt/field_notes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

namespace {

// The band rows offer the first nine section types of the editor's list.
constexpr int kOfferedTypes = 9;
// QLineEdit counts this limit in UTF-16 units, so a character outside the basic plane uses up two
// of the 22.
constexpr int kNameLength = 22;

// Gain and delay of a process, as the row and the editor window show them.
TFieldDescriptor gainField(const std::function<TGenericDSPProcess*()>& Process,
                           const std::function<void(TGenericDSPProcess&, double)>& Set) {
    // Process is a callable and not a pointer, so one descriptor serves whichever process the
    // panel holds when the field is read or written. Get and Set dereference its result without a
    // test: they need a process to be there.
    TFieldDescriptor f;
    f.Unit = TUnitKind::Count;
    f.Format = "0.0";
    f.Min = -18.0;
    f.Max = 18.0;
    f.Get = [Process] { return Process()->Gain()->dB(); };
    f.Set = [Process, Set](double v) { Set(*Process(), v); };
    return f;
}

TFieldDescriptor delayField(const std::function<TGenericDSPProcess*()>& Process,
                            const std::function<void(TGenericDSPProcess&, double)>& Set) {
    TFieldDescriptor f;
    f.Unit = TUnitKind::Count;
    f.Format = "0.00";
    f.Min = 0.0;
    f.Max = 9000.0;
    // The delay line holds at most its samples: a longer delay is limited here, with its reason, not
    // by the line unsaid.
    f.Limits = [Process, Max = f.Max] {
        // The limits can be asked for while no process is held; the whole range stands in then, as
        // there is no delay line to measure.
        const TGenericDSPProcess* p = Process();
        if (p == nullptr) {
            return std::pair<double, double>(0.0, Max);
        }
        const TDelay* d = p->Delay();
        // Samples become milliseconds: a line of 96000 samples at 48000 Hz holds 1000 * 96000 /
        // 48000 = 2000 ms, so the field stops at 2000 and not at 9000. The leading 1000.0 makes
        // the whole sum floating point, which keeps the fraction of a millisecond.
        const double held = 1000.0 * d->MaxSamples() / d->DSPSpace()->iSampleRate();
        return std::pair<double, double>(0.0, std::min(Max, held));
    };
    f.Get = [Process] { return Process()->Delay()->ms(); };
    f.Set = [Process, Set](double v) { Set(*Process(), v); };
    return f;
}

QLabel* unitLabel(const QString& Text, QWidget* Parent) {
    auto* l = new QLabel(Text, Parent);
    l->setStyleSheet(QStringLiteral("color: #DDDDDD;"));
    return l;
}

// The fields both views of a process show: the list's row and the editor window build them alike and
// differ in their layout and in how a change is committed.
struct TProcessWidgets {
    // The widgets are created with the panel as their parent, so these pointers own nothing and
    // are good as long as the panel lives.
    QCheckBox* Active = nullptr;
    QLabel* Number = nullptr;
    QLineEdit* Name = nullptr;
    QCheckBox* Polarity = nullptr;
    QLineEdit* Gain = nullptr;
    QLineEdit* Delay = nullptr;
};

// What each view does with a changed value. The two switches get just the new state and their view
// finds the process itself; the other commits are handed the process too.
struct TProcessCommits {
    std::function<void(bool)> Active;
    std::function<void(TGenericDSPProcess&, const std::string&)> Name;
    std::function<void(bool)> Polarity;
    std::function<void(TGenericDSPProcess&, double)> Gain;
    std::function<void(TGenericDSPProcess&, double)> Delay;
    // Typing into the gain or the delay asks for a new calculation (the list's rows; the editor
    // window's fields leave the Render button to what their commits change).
    bool TypingMarksRender = true;
};

// Creates the widgets and wires them but places none: the caller puts them into its own layout and
// sets their widths. Process is called again at each read, so it must return the process held at
// that moment.
TProcessWidgets processWidgets(TObjectPanel& Panel, const std::function<TGenericDSPProcess*()>& Process,
                               const TProcessCommits& Commit) {
    TProcessWidgets w;
    TCheckField active;
    active.Get = [Process] { return Process()->Active(); };
    active.Set = Commit.Active;
    w.Active = Panel.CheckBox(QStringLiteral("ActiveProcessCheckBox"), {}, active, &Panel);

    w.Number = new QLabel(&Panel);
    w.Number->setObjectName(QStringLiteral("NProcessLabel"));

    TTextField name;
    name.Get = [Process] { return Process()->Name(); };
    // The commit is copied into the lambda because the caller's TProcessCommits is a local of its
    // constructor and is gone by the time the user types.
    name.Set = [Process, set = Commit.Name](const std::string& text) { set(*Process(), text); };
    name.GivesUpFocusOnReturn = true;
    w.Name = Panel.TextField(QStringLiteral("NameProcessEdit"), {}, name, &Panel);
    w.Name->setMaxLength(kNameLength);

    TCheckField polarity;
    // The polarity belongs to the gain stage of the process; a ticked box means inverted.
    polarity.Get = [Process] { return Process()->Gain()->Polarity == TGainPolarity::qzgmtInverted; };
    polarity.Set = Commit.Polarity;
    w.Polarity = Panel.CheckBox(QStringLiteral("PolarityCheckBox"), QStringLiteral("Pol"), polarity, &Panel);
    w.Polarity->setToolTip(QStringLiteral("Polarity Inversion"));

    TFieldDescriptor gain = gainField(Process, Commit.Gain);
    TFieldDescriptor delay = delayField(Process, Commit.Delay);
    // Read once, while the fields are built: changing the flag in the commits afterwards has no
    // effect on them.
    gain.MarksRender = delay.MarksRender = Commit.TypingMarksRender;
    w.Gain = Panel.NumericField(QStringLiteral("GainNB"), {}, gain, &Panel);
    w.Delay = Panel.NumericField(QStringLiteral("DelayNB"), {}, delay, &Panel);
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A process's row

TDSPFr::TDSPFr(IPanelHost& Host, TDSPProcesses& Processes, QWidget* Parent)
    : TObjectPanel(Host, Parent), processes_(Processes) {
    // Builds the row once, with no process needed yet; UpdateValues fills it after AsignedProcess
    // is set.
    setObjectName(QStringLiteral("DSPFrame"));
    setFixedHeight(27);
    setMinimumWidth(815);
    setAutoFillBackground(true);
    StepFormat = "0.00";
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    TProcessCommits commit;
    commit.Active = [this](bool on) {
        // The constructor's parameter Host hides the method of the same name, hence the explicit
        // this-> in these lambdas.
        this->Host().MarkProjectModified();
        processes_.SetProcessActive(*AsignedProcess, on);
    };
    commit.Name = [this](TGenericDSPProcess& p, const std::string& text) {
        processes_.SetProcessName(p, text);
    };
    commit.Polarity = [this](bool inverted) {
        this->Host().MarkProjectModified();
        processes_.SetProcessPolarity(*AsignedProcess, inverted);
    };
    commit.Gain = [this](TGenericDSPProcess& p, double v) { processes_.SetProcessGain(p, v); };
    commit.Delay = [this](TGenericDSPProcess& p, double v) { processes_.SetProcessDelayMs(p, v); };
    // The getter captures the row and not the process, so assigning another process to the row
    // needs no new wiring.
    const TProcessWidgets w = processWidgets(
        *this, [this] { return AsignedProcess; }, commit);

    ActiveProcessCheckBox = w.Active;
    ActiveProcessCheckBox->setToolTip(QStringLiteral("On / Off Process"));
    row->addWidget(ActiveProcessCheckBox);

    NProcessLabel = w.Number;
    NProcessLabel->setToolTip(QStringLiteral("Edit Process"));
    NProcessLabel->setCursor(Qt::PointingHandCursor);
    NProcessLabel->setFixedWidth(24);
    NProcessLabel->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal; the filter hands its mouse presses to eventFilter, which
    // opens the editor.
    NProcessLabel->installEventFilter(this);
    row->addWidget(NProcessLabel);

    NameProcessEdit = w.Name;
    NameProcessEdit->setMinimumWidth(200);
    row->addWidget(NameProcessEdit, 1);

    PolarityCheckBox = w.Polarity;
    row->addWidget(PolarityCheckBox);

    GainNB = w.Gain;
    GainNB->setFixedWidth(50);
    GainNB->setAlignment(Qt::AlignCenter);
    row->addWidget(GainNB);
    row->addWidget(unitLabel(QStringLiteral("dB"), this));
    DelayNB = w.Delay;
    DelayNB->setFixedWidth(60);
    DelayNB->setAlignment(Qt::AlignCenter);
    row->addWidget(DelayNB);
    row->addWidget(unitLabel(QStringLiteral("msec"), this));

    PEQImage = new QLabel(this);
    PEQImage->setObjectName(QStringLiteral("PEQImage"));
    PEQImage->setFixedSize(65, 24);
    // A picture of another size than 65 x 24 is stretched to the label instead of being cut.
    PEQImage->setScaledContents(true);
    PEQImage->setCursor(Qt::PointingHandCursor);
    PEQImage->installEventFilter(this);
    thumbnail_ = QImage(65, 24, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled with a dark grey that shows until
    // SetThumbnail brings a picture.
    thumbnail_.fill(QColor(0x20, 0x20, 0x20));
    PEQImage->setPixmap(QPixmap::fromImage(thumbnail_));
    row->addWidget(PEQImage);

    SelCheckBox = CheckBox(
        QStringLiteral("SelCheckBox"), {},
        [this](bool ticked) {
            // A tick without a process has nothing to select and is dropped.
            if (AsignedProcess != nullptr) {
                processes_.SetProcessTicked(*AsignedProcess, ticked);
                // The row's colour follows the selection, so it is painted again right after the
                // selection changes.
                paintBackground();
            }
        },
        this);
    row->addWidget(SelCheckBox);

    // Entering a value field loads the process into the editor without showing it.
    for (QWidget* w : std::initializer_list<QWidget*>{NameProcessEdit, PolarityCheckBox, GainNB, DelayNB}) {
        // The On/Off and Sel boxes are left out: giving them the focus loads nothing into the
        // editor.
        w->installEventFilter(this);
    }
    paintBackground();
}

// Listed from left to right as the row lays them out; the check boxes are not among them.
std::vector<QWidget*> TDSPFr::TitledFields() const {
    return {NProcessLabel, NameProcessEdit, GainNB, DelayNB, PEQImage};
}

void TDSPFr::paintBackground() {
    // A row without a process takes the colour of an unselected one.
    PaintRowBackground(*this, AsignedProcess != nullptr && AsignedProcess->IsSelected());
}

void TDSPFr::paintEvent(QPaintEvent* Event) {
    // The base paints first, so that the line drawn below lies on top of its picture.
    TObjectPanel::paintEvent(Event);
    // The row's bottom edge: a dark line that parts it from the next row.
    QPainter p(this);
    p.setPen(QColor(0x30, 0x30, 0x30));
    // Pixels count from 0: in a row 27 high the last line is y = 26, which is height() - 1.
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// Fills the row from its process; without one the widgets keep what they last showed.
void TDSPFr::UpdateValues() {
    if (AsignedProcess == nullptr) {
        return;
    }
    // The scope lasts until the method returns, so the selection tick set by hand below falls
    // within the filling just as the fields of ShowFields do.
    const TFillScope fill(*this);
    ShowFields();
    // The number and the selection tick have no field descriptor, so ShowFields does not reach
    // them and they are set here.
    NProcessLabel->setText(QString::number(AsignedProcess->NumberID()));
    SelCheckBox->setChecked(AsignedProcess->IsSelected());
    paintBackground();
}

void TDSPFr::ObjectDetached() {
    // The pointer is not owned and must be dropped before the process goes. From here on
    // UpdateValues and eventFilter pass over the row until another process is assigned.
    AsignedProcess = nullptr;
}

void TDSPFr::SetThumbnail(const QImage& Picture) {
    thumbnail_ = Picture;
    PEQImage->setPixmap(QPixmap::fromImage(Picture));
}

bool TDSPFr::eventFilter(QObject* Watched, QEvent* Event) {
    if (AsignedProcess != nullptr) {
        // A left press opens the editor; other buttons go on to the list (a right press: its menu).
        if ((Watched == NProcessLabel || Watched == PEQImage) && Event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            processes_.ShowProcessEditor(*AsignedProcess);
            // The press is used up here, so neither the label nor the list behind it acts on it as
            // well.
            return true;
        }
        if (Event->type() == QEvent::FocusIn && (Watched == NameProcessEdit || Watched == PolarityCheckBox ||
                                                 Watched == GainNB || Watched == DelayNB)) {
            // The process has to be in the editor before the recalculation, which would otherwise
            // work on the one loaded earlier. The focus event is not used up, so the field still
            // receives it.
            processes_.CreateProcessForm(*AsignedProcess);
            processes_.Editor.RecalAllPEQS();
        }
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------------
// The editor window's process fields

TDSPProcessFields::TDSPProcessFields(IPanelHost& Host, TDSPProcesses& Processes, QWidget* Parent)
    : TObjectPanel(Host, Parent), processes_(Processes) {
    // These fields show the process the editor holds: the getter below asks the editor at each
    // read, so they follow it from one process to the next.
    setObjectName(QStringLiteral("GroupBox1"));
    StepFormat = "0.00";
    TProcessCommits commit;
    commit.Active = [this](bool on) {
        this->Host().MarkProjectModified();
        this->Host().RenderButtonNeedsCalc();
        processes_.Editor.SetActive(on);
    };
    commit.Name = [this](TGenericDSPProcess& p, const std::string& text) {
        processes_.SetProcessName(p, text);
    };
    commit.Polarity = [this](bool inverted) {
        this->Host().MarkProjectModified();
        // While the host has its events switched off, the editor's polarity stays as it is and no
        // new calculation is asked for.
        if (!this->Host().EventsEnabled()) {
            return;
        }
        this->Host().RenderButtonNeedsCalc();
        processes_.Editor.SetPolarityInverted(inverted);
    };
    // The process handed in goes unused: it comes from the getter below, which returns the
    // editor's own process, and that is the one the editor changes.
    commit.Gain = [this](TGenericDSPProcess&, double v) { processes_.Editor.SetGain(v); };
    commit.Delay = [this](TGenericDSPProcess&, double v) { processes_.Editor.SetDelayMs(v); };
    commit.TypingMarksRender = false;
    const TProcessWidgets w = processWidgets(
        *this, [this] { return processes_.Editor.AsignedProcess(); }, commit);
    ActiveProcessCheckBox = w.Active;
    NProcessLabel = w.Number;
    NameProcessEdit = w.Name;
    PolarityCheckBox = w.Polarity;
    GainNB = w.Gain;
    DelayNB = w.Delay;

    // One line over the bands, which take the window's whole width under it: a name as long as a name
    // holds reads whole without taking room from the bands.
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(4, 2, 4, 2);
    line->addWidget(unitLabel(QStringLiteral("Process"), this));
    line->addWidget(ActiveProcessCheckBox);
    line->addWidget(NProcessLabel);
    line->addSpacing(12);
    line->addWidget(unitLabel(QStringLiteral("Name"), this));
    line->addWidget(NameProcessEdit);
    line->addSpacing(12);
    line->addWidget(unitLabel(QStringLiteral("Gain"), this));
    line->addWidget(GainNB);
    line->addWidget(unitLabel(QStringLiteral("dB"), this));
    line->addWidget(PolarityCheckBox);
    line->addSpacing(12);
    line->addWidget(unitLabel(QStringLiteral("Delay"), this));
    line->addWidget(DelayNB);
    line->addWidget(unitLabel(QStringLiteral("msec"), this));
    // Takes the width left over, so that the fields stay together on the left in a wide window.
    line->addStretch(1);
}

bool TDSPProcessFields::ShowsObject() const {
    return processes_.Editor.AsignedProcess() != nullptr;
}

void TDSPProcessFields::UpdateValues() {
    // The editor may hold no process; the getters would then dereference null, so nothing is read.
    if (!ShowsObject()) {
        return;
    }
    const TFillScope fill(*this);
    ShowFields();
    NProcessLabel->setText(QString::number(processes_.Editor.AsignedProcess()->NumberID()));
}

// ---------------------------------------------------------------------------------------------------
// A section's band row

TOnePeqFr::TOnePeqFr(IPanelHost& Host, TDSPProcessEditor& Editor, int Index, QWidget* Parent)
    : TObjectPanel(Host, Parent), Tag(Index), editor_(Editor) {
    // The object name counts from 0 and the label from 1: Index 0 gives "OnePeqFrame0", shown to
    // the user as band 1.
    setObjectName(QStringLiteral("OnePeqFrame%1").arg(Index));
    // The width is a starting value: UpdatePEQControls widens the row when its fields need more
    // than 94.
    setFixedSize(94, 255);
    setFrameShape(QFrame::Box);
    StepFormat = "0.00";
    // Ten rows stand side by side in a window as wide as a screen of 1000 pixels: the row keeps little
    // room around its controls and between a field and its captions.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 4);
    auto* top = new QHBoxLayout;
    TCheckField active;
    // This getter and the ones below dereference the section without a test, which is why the
    // update methods return early when there is none.
    active.Get = [this] { return AsignedPEQ->Active; };
    active.Set = [this](bool on) {
        this->Host().MarkProjectModified();
        editor_.SetSectionActive(Tag, on);
    };
    ActiveProcessCheckBox = CheckBox(QStringLiteral("ActiveProcessCheckBox"), {}, active, this);
    top->addWidget(ActiveProcessCheckBox);
    NPeqLabel = new QLabel(QString::number(Index + 1), this);
    NPeqLabel->setObjectName(QStringLiteral("NPeqLabel"));
    top->addWidget(NPeqLabel);
    top->addStretch(1);
    IconPath = new QLabel(this);
    IconPath->setObjectName(QStringLiteral("IconPath"));
    IconPath->setFixedSize(25, 25);
    top->addWidget(IconPath);
    column->addLayout(top);

    TChoiceField type;
    type.Get = [this] {
        // The item number is the type's place in the editor's list, not the value of the enum.
        // Get, Set and the filling of the combo all rely on that same order.
        const auto& types = TDSPProcessEditor::PeqFilterTypes();
        for (int i = 0; i < kOfferedTypes; ++i) {
            if (types[static_cast<size_t>(i)] == AsignedPEQ->FilterType) {
                return i;
            }
        }
        // The section has a type outside the nine offered; no item stands for it, and -1 avoids
        // naming a wrong one.
        return -1;
    };
    type.Set = [this](int item) {
        const auto& types = TDSPProcessEditor::PeqFilterTypes();
        // The type the section has already, or none chosen: nothing changes, not even the project.
        if (item < 0 || item >= static_cast<int>(types.size()) ||
            types[static_cast<size_t>(item)] == AsignedPEQ->FilterType) {
            return;
        }
        this->Host().MarkProjectModified();
        // Another type asks for a new calculation, as typing into the band's fields does.
        this->Host().RenderButtonNeedsCalc();
        // The icon is drawn again only when the editor reports that it took the type, so it keeps
        // matching the section.
        if (editor_.SetSectionType(Tag, item)) {
            UpdateIcon();
        }
    };
    FiltertypeCombo = Choice(QStringLiteral("FiltertypeCombo"), {}, type, this);
    for (int i = 0; i < kOfferedTypes; ++i) {
        // Two steps from item to name: the item picks a type from the editor's list, and that
        // type's enum value picks the text in PeqTypeNames.
        const auto t = static_cast<size_t>(TDSPProcessEditor::PeqFilterTypes()[static_cast<size_t>(i)]);
        FiltertypeCombo->addItem(QString::fromLatin1(PeqTypeNames[t]));
    }
    // 81 wide, or as wide as its longest type name needs.
    FiltertypeCombo->setFixedWidth(std::max(81, FiltertypeCombo->sizeHint().width()));
    column->addWidget(FiltertypeCombo);

    TFieldDescriptor freq;
    freq.Unit = TUnitKind::Count;
    freq.Format = "0";
    freq.Min = 1.0;
    freq.Max = 20000.0;
    // What the section keeps, within the frequency range of its DSP space.
    freq.Limits = [this] {
        const TDSPSpace* space = AsignedPEQ->DSPSpace();
        // The narrower bound wins at each end: a space of 20 to 24000 Hz gives 20 to 20000. The
        // casts are needed because std::max and std::min take two values of one type.
        return std::pair<double, double>(std::max(1.0, double(space->FrequencyMinValue())),
                                         std::min(20000.0, double(space->FrequencyMaxValue())));
    };
    freq.Step = 100.0;
    freq.Get = [this] { return static_cast<double>(AsignedPEQ->Frequency()); };
    // The editor takes whole hertz; the cast drops the fraction, so 1000.7 is passed on as 1000.
    freq.Set = [this](double v) { editor_.SetSectionFrequency(Tag, static_cast<int32_t>(v)); };
    TFieldDescriptor q;
    q.Unit = TUnitKind::Count;
    q.Format = "0.0";
    q.Min = 0.1;
    q.Max = 20.0;
    q.Step = 0.1;
    q.Get = [this] { return AsignedPEQ->Q(); };
    q.Set = [this](double v) { editor_.SetSectionQ(Tag, v); };
    TFieldDescriptor gain;
    gain.Unit = TUnitKind::Count;
    gain.Format = "0.0";
    gain.Min = -18.0;
    gain.Max = 18.0;
    // What the section keeps: its gain is limited to its own range, which may be narrower.
    gain.Limits = [this, Min = gain.Min, Max = gain.Max] {
        return std::pair<double, double>(std::max(Min, AsignedPEQ->MinGain),
                                         std::min(Max, AsignedPEQ->MaxGain));
    };
    gain.Get = [this] { return AsignedPEQ->Gain(); };
    gain.Set = [this](double v) { editor_.SetSectionGain(Tag, v); };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->addWidget(unitLabel(QStringLiteral("Freq"), this), 0, 0);
    FreqNB = NumericField(QStringLiteral("FreqNB"), {}, freq, this);
    grid->addWidget(FreqNB, 0, 1);
    grid->addWidget(unitLabel(QStringLiteral("Hz"), this), 0, 2);
    grid->addWidget(unitLabel(QStringLiteral("Q"), this), 1, 0);
    QNB = NumericField(QStringLiteral("QNB"), {}, q, this);
    grid->addWidget(QNB, 1, 1);
    grid->addWidget(unitLabel(QStringLiteral("Gain"), this), 2, 0);
    GainNB = NumericField(QStringLiteral("GainNB"), {}, gain, this);
    grid->addWidget(GainNB, 2, 1);
    grid->addWidget(unitLabel(QStringLiteral("dB"), this), 2, 2);
    column->addLayout(grid);
    column->addStretch(1);

    // The element type is spelled out because the pointers are of different classes, from which no
    // common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{FiltertypeCombo, NPeqLabel, ActiveProcessCheckBox,
                                                      FreqNB, QNB, GainNB}) {
        w->installEventFilter(this);
        // Makes Qt send hover events to the control; eventFilter waits for HoverLeave to hide the
        // single curves.
        w->setAttribute(Qt::WA_Hover);
    }
    icon_ = QImage(25, 25, QImage::Format_ARGB32);
    // Clears the undefined pixels of the new image; the icon has no background of its own.
    icon_.fill(Qt::transparent);
}

void TOnePeqFr::ObjectDetached() {
    AsignedPEQ = nullptr;
    AsignedProcess = nullptr;
}

// The full refresh of the band: number, fields, width and icon. Needed after another section is
// assigned or when anything but its three numbers may have changed.
void TOnePeqFr::UpdatePEQControls() {
    if (AsignedPEQ == nullptr) {
        return;
    }
    const TFillScope fill(*this);
    NPeqLabel->setText(QString::number(Tag + 1));
    ShowFields();
    // 94 wide, or as wide as the fields need for their widest values.
    setFixedWidth(std::max(94, layout()->minimumSize().width()));
    UpdateIcon();
}

// The light refresh: frequency, Q and gain only. The type, the On/Off tick, the width and the icon
// stay as they are.
void TOnePeqFr::UpdatePEQControlsFromGraph() {
    if (AsignedPEQ == nullptr) {
        return;
    }
    for (QLineEdit* e : {FreqNB, QNB, GainNB}) {
        ShowField(e);
    }
}

void TOnePeqFr::SetIconColor(uint32_t Argb) {
    iconColor_ = Argb;
    UpdateIcon();
}

void TOnePeqFr::UpdateIcon() {
    // Wiped first, so that a missing section or a type without an outline leaves an empty icon and
    // not the previous one.
    icon_.fill(Qt::transparent);
    if (AsignedPEQ != nullptr) {
        // Outlines in a 64 x 64 square, the level axis pointing down.
        QPainterPath path;
        switch (AsignedPEQ->FilterType) {
        case TPeqType::FPARAMETRICOQA:
        case TPeqType::FPARAMETRICOQC:
            // The middle line y = 32 stands for no change. One bell rises to y = 4 and its mirror
            // falls to y = 60, so boost and cut are both drawn whatever the section's gain is.
            path.moveTo(0, 32);
            path.cubicTo(20, 32, 24, 4, 32, 4);
            path.cubicTo(40, 4, 44, 32, 64, 32);
            path.moveTo(0, 32);
            path.cubicTo(20, 32, 24, 60, 32, 60);
            path.cubicTo(40, 60, 44, 32, 64, 32);
            break;
        case TPeqType::FSHELVINGPB6:
        case TPeqType::FSHELVINGPB12:
        case TPeqType::FSHELVINGPB12Q:
            // The right half stays on the middle line and the left end splits to y = 8 and y = 56:
            // this shelf lifts or lowers the low end.
            path.moveTo(64, 32);
            path.lineTo(36, 32);
            path.cubicTo(24, 32, 20, 8, 0, 8);
            path.moveTo(36, 32);
            path.cubicTo(24, 32, 20, 56, 0, 56);
            break;
        case TPeqType::FSHELVINGPA6:
        case TPeqType::FSHELVINGPA12:
        case TPeqType::FSHELVINGPA12Q:
            // The shelf above mirrored by x -> 64 - x, so that its bend at 36 comes to 28 and the
            // high end splits.
            path.moveTo(0, 32);
            path.lineTo(28, 32);
            path.cubicTo(40, 32, 44, 8, 64, 8);
            path.moveTo(28, 32);
            path.cubicTo(40, 32, 44, 56, 64, 56);
            break;
        case TPeqType::FPASOBAJO:
        case TPeqType::FPASOBAJOQ:
            // Flat up to the middle, then falling to the bottom at the right: the lows pass. The
            // next case is its mirror image.
            path.moveTo(0, 16);
            path.lineTo(32, 16);
            path.cubicTo(48, 16, 52, 40, 64, 64);
            break;
        case TPeqType::FPASOALTO:
        case TPeqType::FPASOALTOQ:
            path.moveTo(64, 16);
            path.lineTo(32, 16);
            path.cubicTo(16, 16, 12, 40, 0, 64);
            break;
        case TPeqType::FPASOBANDA:
            // A single bell like the parametric one, but starting from the bottom edge, since what
            // lies outside the band is taken away.
            path.moveTo(0, 64);
            path.cubicTo(20, 64, 24, 4, 32, 4);
            path.cubicTo(40, 4, 44, 64, 64, 64);
            break;
        case TPeqType::FELIMINABANDA:
            // The reverse of the band above: level near the top at both sides, with a narrow dip
            // to the bottom in the middle.
            path.moveTo(0, 8);
            path.cubicTo(24, 8, 28, 64, 32, 64);
            path.cubicTo(36, 64, 40, 8, 64, 8);
            break;
        case TPeqType::FBYPASS180:
        case TPeqType::FBYPASS360: {
            // The braces of this case enclose the font: a jump to the default label may not cross
            // its initialisation.
            QFont font;
            font.setPixelSize(26);
            path.addText(10, 26, font, QStringLiteral("All"));
            path.moveTo(0, 44);
            path.lineTo(64, 44);
            break;
        }
        default:
            break;
        }
        if (!path.isEmpty()) {
            // The painter lives in this block alone, so it has finished with the image before the
            // pixmap is made from it.
            QPainter p(&icon_);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(25.0 / 64.0, 25.0 / 64.0);
            // The pen is scaled along with the path: 2 * 64 / 25 = 5.12 units wide here comes out
            // as 2 pixels on the icon.
            p.setPen(QPen(QColor::fromRgba(iconColor_), 2.0 * 64.0 / 25.0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    // Outside the condition, so that an icon left empty reaches the label too.
    IconPath->setPixmap(QPixmap::fromImage(icon_));
}

bool TOnePeqFr::eventFilter(QObject* Watched, QEvent* Event) {
    // The frequency takes every key that can still lead to a number (a sign or a separator it then reads
    // or refuses with the reason); a key that stands in no number is not typed, and the field says so.
    if (Watched == FreqNB && Event->type() == QEvent::KeyPress) {
        if (const std::string refusal = TypedKeyRefusal(*static_cast<QKeyEvent*>(Event)); !refusal.empty()) {
            SayAboutField(FreqNB, refusal);
            // The key stops here and never reaches the field, so its text stays as it was.
            return true;
        }
    }
    if (AsignedPEQ != nullptr && Watched != this) {
        // A click gives the focus too: its press is the one entry.
        const bool entered = Event->type() == QEvent::MouseButtonPress ||
                             (Event->type() == QEvent::FocusIn &&
                              static_cast<QFocusEvent*>(Event)->reason() != Qt::MouseFocusReason);
        if (entered) {
            // Entering any control of the row makes its section current and shows every section's
            // curve again (the current one's too, which leaving a control had hidden).
            if (editor_.AsignedProcess() != nullptr) {
                editor_.MakeCurrent(Tag);
            }
        } else if (Event->type() == QEvent::HoverLeave) {
            if (editor_.AsignedProcess() != nullptr) {
                // The current section stays the current one; only the single curves are switched
                // off. The view is told afterwards, so that it works with the new state.
                editor_.ShowSinglePeqs(false, editor_.AsignedProcess()->CurrentPeqNumber());
                editor_.View->Changed();
            }
        }
    }
    // Presses, focus and hover events are observed but not used up: the control still handles them
    // itself.
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
