/*
 * Builds the column of view tools in the constructor and leaves its upkeep to the bindings made
 * there. Buttons show QActions from the shared TActionTable, so a command has the same state here
 * as in a menu; the offset rows and step selectors are tied to the editor through the hooks of
 * their values. All rows sit in one widget inside a scroll area, and fitWidth derives the fixed
 * width of the frame from that widget. It has to run again whenever texts, font or style change
 * the widths. The editor's objects are held by reference and must outlive the column.
 */
#include "editor/qt/view_tools.h"

#include "editor/base/units.h"
#include "editor/input/key_commands.h"
#include "editor/objects/adding.h"
#include "editor/objects/moving.h"
#include "editor/objects/selection.h"
#include "editor/prediction/render_control.h"
#include "editor/qt/tool_controls.h"
#include "editor/qt/ui_bindings.h"
#include "editor/views/views_cameras.h"
#include "panels/object_panel.h"
#include "platform/qt/edit_helpers.h"

#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

namespace {

// The column is never narrower than this, whatever its texts.
constexpr int kLeastWidth = 190;

QToolButton* toolButton(QWidget* parent, QAction* action, const char* name = nullptr) {
    auto* b = new QToolButton(parent);
    // The default action supplies text, hint, enabled state and click, so nothing else has to be
    // connected. The name belongs to the button, not to the shared action.
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (name != nullptr) {
        b->setObjectName(QString::fromLatin1(name));
    }
    return b;
}

// A button of an action with a short text of its own: it runs the action, follows its enabled state
// and shows its hint, but keeps its text.
class TEditToolButton : public QToolButton {
public:
    TEditToolButton(QWidget* Parent, QAction* Action, const char* Name, const char* Text)
        : QToolButton(Parent), text_(QString::fromLatin1(Text)) {
        setObjectName(QString::fromLatin1(Name));
        setDefaultAction(Action);
        // setDefaultAction has just put the action's text on the button, so the button's own text
        // must be set after it.
        setText(text_);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setAutoRaise(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void actionEvent(QActionEvent* Event) override {
        // The base class copies the action's text again whenever the action changes, for instance
        // when its mirror runs. Setting text_ afterwards keeps the short text, while the new hint
        // and enabled state stay.
        QToolButton::actionEvent(Event);
        setText(text_);
    }

private:
    QString text_;
};

} // namespace

TViewTools::TViewTools(const TViewToolsDeps& Deps, TActionTable& Actions, QWidget* Parent)
    : QFrame(Parent), ed_(Deps) {
    TViewsCameras& v = ed_.Views;
    setObjectName(QStringLiteral("PanelViewTools"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setObjectName(QStringLiteral("ViewToolsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Sideways scrolling can be off because fitWidth makes the frame wide enough for the widest
    // row.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column fills the visible area but isn't pressed below its minimum height; in a lower
    // window it scrolls instead.
    scroll->setWidgetResizable(true);
    frame->addWidget(scroll);
    auto* column = new QWidget(scroll);
    auto* tools = new QVBoxLayout(column);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(1);

    // The four views two by two.
    auto* views = new QGridLayout();
    views->setSpacing(1);
    int index = 0;
    for (TUIAction* a : {&v.ThreeDviewAction, &v.SideViewAction, &v.TopViewAction, &v.FrontViewAction}) {
        // The index runs through the grid row by row: 0 and 1 give the upper row, 2 and 3 the
        // lower one. So the 3D and side views stand above the top and front views.
        views->addWidget(toolButton(column, Actions.Of(*a)), index / 2, index % 2);
        ++index;
    }
    tools->addLayout(views);
    tools->addSpacing(4);
    for (TUIAction* a : {&v.DefaultMouseB, &v.CamRotB, &v.CamPanB}) {
        tools->addWidget(toolButton(column, Actions.Of(*a)));
    }
    tools->addWidget(toolButton(column, Actions.Of(v.RulerB), "RulerB"));
    tools->addSpacing(4);
    tools->addWidget(toolButton(column, Actions.Of(v.ZoomToObjectB)));
    tools->addWidget(toolButton(column, Actions.Of(v.CameraOnSelectionB)));
    tools->addWidget(toolButton(column, Actions.Of(ed_.Render.IntersectListeningCB), "IntersectListeningCB"));
    tools->addWidget(toolButton(column, Actions.Of(ed_.Moving.MagneticObjectsB), "MagneticObjectsB"));
    tools->addSpacing(4);

    // The edit tools: the selection duplicated with its offsets or mirrored, or deleted; short texts of
    // their own, the commands' hints as tips.
    auto* edit = new QGridLayout();
    edit->setSpacing(1);
    // The table is needed only while the buttons are made; afterwards each button keeps its own
    // copy of the text and the pointer to its QAction.
    const struct {
        TUIAction* Action;
        const char* Name;
        const char* Text;
    } editTools[] = {{&ed_.Selection.DuplicateOffsetAction, "DupCB", "Duplicate"},
                     {&ed_.Selection.DeleteAction, "DelCB", "Delete"},
                     {&ed_.Selection.DuplicateSymXAction, "DupXCB", "Mirror X"},
                     {&ed_.Selection.DuplicateSymYAction, "DupYCB", "Mirror Y"}};
    index = 0;
    for (const auto& tool : editTools) {
        // Two columns again, counted from 0 anew: Duplicate and Delete above, Mirror X and Mirror
        // Y below.
        edit->addWidget(new TEditToolButton(column, Actions.Of(*tool.Action), tool.Name, tool.Text),
                        index / 2, index % 2);
        ++index;
    }
    tools->addLayout(edit);
    tools->addSpacing(4);

    // One form for the offsets, so that their captions and fields line up; the view decides which of
    // the three length offsets is shown.
    auto* offsets = new QGroupBox(QStringLiteral("Insert Offset"), column);
    offsets->setObjectName(QStringLiteral("InsertOffset"));
    auto* offsetForm = new QFormLayout(offsets);
    offsetForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    offsetForm->setContentsMargins(6, 4, 6, 4);
    offsetForm->setVerticalSpacing(3);
    // Each caption in its axis' colour, as the position boxes' captions: the length along X, the depth
    // along the shown Y (the scene's Z), the height along the shown Z.
    const struct {
        TUIText* Field;
        const char* Name;
        const char* Caption;
        int ShownAxis;
    } lengths[] = {{&v.LengthOffset, "LengthOffset", "XoffLabel", 0},
                   {&v.DepthOffset, "DepthOffset", "YoffLabel", 1},
                   {&v.HeightOffset, "HeightOffset", "ZoffLabel", 2}};
    for (const auto& length : lengths) {
        // The caption is read once, here. The binding below follows visibility only, so a later
        // change of this text doesn't show in the label.
        auto* caption = new QLabel(QString::fromStdString(length.Field->Text()), offsets);
        caption->setObjectName(QString::fromLatin1(length.Caption));
        QPalette colours = caption->palette();
        // WindowText is the colour a label draws its text with. Only this label's palette is
        // changed, so the field beside it keeps its normal colour.
        colours.setColor(QPalette::WindowText, ShownAxisColor(length.ShownAxis));
        caption->setPalette(colours);
        auto* edit = new QLineEdit(
            QString::fromStdString(FormatFloatPattern("0.000", 0.0, FormatSettingsOf(locale()))), offsets);
        edit->setObjectName(QString::fromLatin1(length.Name));
        offsetForm->addRow(caption, edit);
        // Caption and field are bound in one call because the value has a single hook: binding
        // them one after the other would leave only the second following. With both hidden, the
        // row takes no room in the form.
        BindVisible({caption, edit}, *length.Field);
    }
    // The rotation rows go into the same form, after the lengths, and stay shown whichever length
    // is visible.
    AddInsertRotationOffsets(ed_.Insertion, offsetForm, offsets);
    tools->addWidget(offsets);

    auto* steps = new QGroupBox(QStringLiteral("Step Resolution:"), column);
    steps->setObjectName(QStringLiteral("StepResolution"));
    auto* stepForm = new QFormLayout(steps);
    stepForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    stepForm->setContentsMargins(6, 4, 6, 4);
    stepForm->setVerticalSpacing(3);
    posSteps_ = new QComboBox(steps);
    posSteps_->setObjectName(QStringLiteral("GlobalPosStepsCB"));
    posSteps_->setToolTip(QStringLiteral("Global Position Increment"));
    // The items must be there before BindStepSelector, which selects the current index at once; in
    // an empty box that would have no effect. The texts start out metric, and ShowPosStepTexts
    // exchanges them later.
    for (const std::string& text : PosStepTexts(true, FormatSettingsOf(locale()))) {
        posSteps_->addItem(QString::fromStdString(text));
    }
    BindStepSelector(posSteps_, ed_.Keys.GlobalPosStepsCB);
    // This selector needs no member, since its texts don't depend on the unit system and aren't
    // filled again.
    auto* rotSteps = new QComboBox(steps);
    rotSteps->setObjectName(QStringLiteral("GlobalRotStepsCB"));
    rotSteps->setToolTip(QStringLiteral("Global Rotation Increment"));
    for (const std::string& text : RotStepTexts(FormatSettingsOf(locale()))) {
        rotSteps->addItem(QString::fromStdString(text));
    }
    BindStepSelector(rotSteps, ed_.Keys.GlobalRotStepsCB);
    stepForm->addRow(QStringLiteral("Pos"), posSteps_);
    stepForm->addRow(QStringLiteral("Rot"), rotSteps);
    tools->addWidget(steps);
    // The stretch takes up spare height in a tall window, so the rows stay together at the top.
    tools->addStretch(1);
    // The widget is handed over once its layout is complete, as QScrollArea expects, and before
    // fitWidth, which does nothing without it.
    scroll->setWidget(column);
    fitWidth();
}

void TViewTools::fitWidth() {
    QWidget* column = scroll_->widget();
    if (column == nullptr) {
        return;
    }
    // Room for the vertical bar is counted even while it is hidden, so the rows aren't cut when it
    // appears.
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const int frame = 2 * scroll_->frameWidth();
    // With a bar of 16 and no frame, a column needing 210 gives 226, while one needing 150 gives
    // 166 and is raised to 190.
    setFixedWidth(std::max(kLeastWidth, column->minimumSizeHint().width() + bar + frame));
}

void TViewTools::changeEvent(QEvent* Event) {
    QFrame::changeEvent(Event);
    // Both events can change the widths of texts, and a new style also the scroll bar's, so the
    // fixed width would be out of date.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        fitWidth();
    }
}

void TViewTools::ShowPosStepTexts(bool Metric) {
    // Clearing and refilling moves the current index, first to none and then to the first item.
    // With signals blocked, nobody listening to the box takes that for a choice.
    const QSignalBlocker block(posSteps_);
    posSteps_->clear();
    for (const std::string& text : PosStepTexts(Metric, FormatSettingsOf(locale()))) {
        posSteps_->addItem(QString::fromStdString(text));
    }
    // The choice is kept by position, not by text: index 3 stays index 3 and then shows the fourth
    // text of the new list. It comes from the editor's value, since clearing the box has lost its
    // own.
    posSteps_->setCurrentIndex(static_cast<int>(ed_.Keys.GlobalPosStepsCB.Value()));
    // The texts of the other unit system may be wider or narrower than the old ones.
    fitWidth();
}

} // namespace vendrel
