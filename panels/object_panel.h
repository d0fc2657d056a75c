#pragma once
// The shared base of the object panels: it carries the panel rules once, so that a panel is a list of
// field declarations and a few handlers.
//
// - Numeric fields (TFieldDescriptor) commit by the exit rule when the user leaves them or presses
//   Enter, and only after the user typed into them: a field the program filled, or left without a
//   change, commits nothing. Enter followed by the loss of the focus commits once.
// - Text fields (TTextField) hand the whole text on when the user leaves a field they typed into.
// - Choice lists (TChoiceField) and check boxes (TCheckField) commit on the user's own choice only
//   (activated, clicked): the program sets them under a signal blocker (TFillScope), so refilling a
//   list never commits an item.
// - No field commits while the window's DisableOnChange is set (the program itself is changing
//   objects) nor while its own guard holds.
// - Every key typed into a field marks the project modified; '.' and ',' type the user's decimal
//   separator; Up and Down add the position step (lengths), the rotation step (angles) or 1 (counts)
//   to the number shown and commit at once; a text that is no number is refused as leaving the field
//   refuses it (the field shows the value it keeps and says why), and nothing is stepped. Enter
//   commits a numeric field and takes the keyboard focus from it (and from a text field that asks for
//   it), so the next key reaches the window, not the field. Esc gives a field typed into back what its
//   object holds, commits nothing, and goes on to the window. A user's change of a numeric field's text
//   puts the Render button into its needs-calculation state.
// - Filling reads only: ShowFields shows every declared field from the object's getters.
// - A position or the turns are one field per scene axis on shared conventions (TAxisConventions): the
//   order X, depth ("Y"), height ("Z"), the height negated where up is positive, turns wrapped.
// - The lock overlay and button show the lock state of the object and of its layer.

#include "editor/base/object_panels.h"
#include "editor/base/panel_host.h"
#include "panels/field_rules.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QColor;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vendrel {

class TQzControl3D;
class TWrapLayout;
struct TPoint3D;

// A point's coordinate along, or its turn about, a scene axis: 0 X, 1 Y (the height, pointing down), 2 Z
// (the depth).
float AxisOf(const TPoint3D& P, int Axis);
float& AxisOf(TPoint3D& P, int Axis);

// How a panel shows a position or the turns of its object: what its axis fields share (unit, format,
// limits, negation, wrapping) and the object's value and setter per scene axis.
struct TAxisConventions {
    TUnitKind Unit = TUnitKind::Length;
    std::string Format = "0.000";
    double Limit = 2000.0;               // the shown value lies within -Limit .. Limit (metres or degrees)
    double Step = 0.0;                   // what Up and Down add (0: the unit kind's step)
    bool HeightNegated = false;          // the height (the scene's Y) is shown negated: up is positive
    bool Negated = false;                // every value is shown negated (the turns of cabinets and groups)
    bool Wrapped = false;                // values are shown wrapped into (-180, 180]
    bool ReadAsAngle = false;            // a typed value is wrapped into (-180, 180] before it is limited
    std::function<double(int Axis)> Get; // the object's value, in model units
    std::function<void(int Axis, double Value)> Set; // to the object, in model units
    std::function<void()> FollowUps;
    std::function<bool()> Guard;
    bool MarksRender = true; // typing into a field asks for a new calculation
    // The fields show the object's place: where a drag, a paste or an Alt-drag holds it while one does
    // (IPanelHost::HeldPlace), Get's value otherwise.
    bool Place = false;
};
// Turns as the sources' panels show them (cabinets, clusters, steered columns): degrees in "0.00"
// within -180 .. 180, negated and wrapped, a typed angle read as one.
TAxisConventions SourceTurns();
// Turns as the venue objects' panels show them (zones, ornaments): degrees in "0.00" within -360 .. 360,
// as stored.
TAxisConventions VenueTurns();

// One axis field: the scene axis it edits, its name, its row's caption in a box, its hint, and where it
// differs from the conventions.
struct TAxisField {
    TAxisField(int Axis, QString Name, QString Caption = {}, QString Hint = {}, double Limit = 0.0,
               bool Wrapped = false)
        : Axis(Axis), Name(std::move(Name)), Caption(std::move(Caption)), Hint(std::move(Hint)), Limit(Limit),
          Wrapped(Wrapped) {}
    int Axis;
    QString Name;
    QString Caption;
    QString Hint;
    double Limit; // 0: the conventions' limit
    bool Wrapped; // shown wrapped even where the conventions do not wrap
};

// A field holding a text (an object's name).
struct TTextField {
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;
    std::function<void()> FollowUps;
    std::function<bool()> Guard; // true: the field commits nothing now
    // Enter also takes the keyboard focus from the field, as it does from a numeric field.
    bool GivesUpFocusOnReturn = false;
};

// A choice list: its items and chosen index read from the object; the user's choice committed.
struct TChoiceField {
    std::function<std::vector<std::string>()> Items; // empty: the list keeps the items it was given
    std::function<int()> Get;
    std::function<void(int)> Set;
    std::function<void()> FollowUps;
    std::function<bool()> Guard;
};

// A check box.
struct TCheckField {
    std::function<bool()> Get;
    std::function<void(bool)> Set;
    std::function<void()> FollowUps;
    std::function<bool()> Guard;
};

class TObjectPanel : public QFrame, public IObjectPanel {
    Q_OBJECT
public:
    TObjectPanel(IPanelHost& Host, QWidget* Parent);
    ~TObjectPanel() override;

    IPanelHost& Host() const { return host_; }

    // ---- Field declarations ----
    // A line edit bound to a numeric field.
    QLineEdit* NumericField(const QString& Name, const QString& Hint, TFieldDescriptor Field,
                            QWidget* Parent);
    QLineEdit* TextField(const QString& Name, const QString& Hint, TTextField Field, QWidget* Parent);
    QComboBox* Choice(const QString& Name, const QString& Hint, TChoiceField Field, QWidget* Parent);
    QCheckBox* CheckBox(const QString& Name, const QString& Text, TCheckField Field, QWidget* Parent);
    // The shown object's position as the panels show one: "0.000" in the length unit within -2000 ..
    // 2000, the height negated; a field sets its coordinate and keeps the others. The fields show the
    // object's place (TAxisConventions::Place).
    TAxisConventions ShownPosition();
    // A numeric field per axis field, in their order, on the conventions.
    std::vector<QLineEdit*> AxisFields(const TAxisConventions& Conventions,
                                       const std::vector<TAxisField>& Fields, QWidget* Parent);
    // The same fields in a group box named Name and titled Title, each on a row under its caption.
    QGroupBox* AxisBox(const QString& Name, const QString& Title, const TAxisConventions& Conventions,
                       const std::vector<TAxisField>& Fields, QWidget* Parent,
                       std::vector<QLineEdit*>& Edits);
    // A choice or check box whose commit is one call (no getter: the panel sets it when it fills).
    QComboBox* Choice(const QString& Name, const QString& Hint, std::function<void(int)> OnChosen,
                      QWidget* Parent);
    QCheckBox* CheckBox(const QString& Name, const QString& Text, std::function<void(bool)> OnClicked,
                        QWidget* Parent);

    // Shows the object's value in one field or in every declared field (under signal blockers).
    void ShowField(QLineEdit* Edit);
    void ShowFields();
    const TFieldDescriptor* FieldOf(const QLineEdit* Edit) const;
    // One of the panel's numeric fields said words about a number typed into it, which a fill may take
    // back (FieldShowsAnew).
    bool FieldsSpoke() const;
    // True when a commit may run now: the window is not changing objects and the guard does not hold.
    bool MayCommit(const std::function<bool()>& Guard) const;

    // Holds the signals of every control of the panel while the program fills it.
    class TFillScope {
    public:
        explicit TFillScope(TObjectPanel& Panel);

    private:
        std::vector<std::unique_ptr<QSignalBlocker>> blockers_;
    };

    // The lock overlay over the panel, the button's look and hint, the working area disabled.
    void ShowLockState(bool Locked, const QString& LockedHint, QWidget* WorkArea);
    QToolButton* LockButton() const { return lockButton_; }
    QWidget* LockOverlay() const { return lockOverlay_; }

    // Commits made by the panel's fields since it was created.
    int Commits() const { return commits_; }

    // The object's layer: name and swatch; a click on either opens the layer menu for the object.
    void ShowLayer(const TQzControl3D& Obj);
    QLabel* LayerColorRect() const { return layerColorRect_; }
    QLabel* LayerNameLabel() const { return layerNameLabel_; }
    // The object the panel shows (null: none); the layer menu acts on it.
    virtual TQzControl3D* ShownObject() const = 0;
    // The panel shows an object and may fill and commit (panels of objects that are not placed in the
    // scene, such as DSP processes and their EQ sections, answer here).
    virtual bool ShowsObject() const { return ShownObject() != nullptr; }

    // IObjectPanel
    void ShowListChoices() override;
    std::string FocusedField() const override;
    void ShowFieldText(const std::string& Field, const std::string& Text, double Offset = 0.0) override;
    void ShowPlace() override;

    // A mouse press with the left button alone and no modifier key (what opens a model menu).
    static bool IsPlainLeftPress(const QEvent* Event);

protected:
    // The frame of a panel laid out in group boxes: a working area across the panel holding one row,
    // whose first column is the header (lock button, layer swatch and name, and the removal button,
    // which asks for the object's removal through the host: nothing of the panel is touched after).
    struct THeaderColumn {
        QWidget* WorkArea = nullptr; // the lock overlay covers it
        TWrapLayout* Row = nullptr;  // the header column, then the panel's group boxes
        QWidget* Header = nullptr;
        QVBoxLayout* Column = nullptr; // below the lock and layer line
        QToolButton* Remove = nullptr;
    };
    THeaderColumn BuildHeaderColumn(const QString& RemoveHint);
    // Lays one of the panel's own parts (LockButton, LayerColorRect or LayerNameLabel) into Line and
    // shows it. The parts stay hidden in a panel that does not place them: unplaced, they would lie in
    // the panel's corner, over its controls, taking presses and a stop of Tab.
    void PlacePart(QBoxLayout& Line, QWidget* Part);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

    // Format of the text that Up and Down write before the field commits.
    std::string StepFormat = "0.000";

private:
    struct Binding {
        QLineEdit* Edit = nullptr;
        TFieldDescriptor Field;
        bool Edited = false; // the user typed into it since it was last filled or committed
        // The editor wrote its text (ShowFieldText) since it was last filled, in the quantity of the stored
        // value less WrittenOffset (model units). Both go together with the text: a fill drops them, and
        // a text kept through a commit (another field's, or an exit that commits nothing) keeps them.
        bool Written = false;
        double WrittenOffset = 0.0;
        bool Place = false; // one of the object's place fields
    };
    struct TextBinding {
        QLineEdit* Edit = nullptr;
        TTextField Field;
        bool Edited = false;
        int LeastWidth = -1; // the field's own minimum width, before a text widened it (-1: not read yet)
    };
    struct ChoiceBinding {
        QComboBox* Box = nullptr;
        TChoiceField Field;
    };
    struct CheckBinding {
        QCheckBox* Box = nullptr;
        TCheckField Field;
    };
    // The choice shows its items (filled again where they changed) and the object's choice.
    void showChoice(ChoiceBinding& B);
    // One axis field on the conventions.
    QLineEdit* axisField(const TAxisConventions& Conventions, const TAxisField& Axis, QWidget* Parent);
    Binding* bindingOf(const QObject* Edit);
    // A user's edit may be made now (IPanelHost::AdmitEdit): false while copies are being placed, the
    // status line then saying why.
    bool admitsEdit();
    TextBinding* textBindingOf(const QObject* Edit);
    void exitField(Binding& B);
    void runExit(Binding& B, const std::string& Text);
    void exitText(TextBinding& B);
    // The field Edit, typed into and not yet committed, shows what its object holds again (Esc).
    void giveBack(const QObject* Edit);
    // A text field as wide as the text it shows, at least: a long name reads whole once it is shown or
    // handed on (while the user types, the field scrolls as usual); a shorter one gives the width back,
    // down to the field's own minimum.
    static void fitToText(TextBinding& B);
    double stepOf(const Binding& B) const;
    // After a choice, a check or a text is committed, every numeric field shows what its object holds
    // (a section's type may set its gain, a mounting a count), but one typed into and not yet entered
    // or one whose text the editor wrote.
    void showNumbersAgain();
    // The value the field's object holds (none: no object shown, or a field without a getter).
    std::optional<double> valueShown(const Binding& B) const;

    IPanelHost& host_;
    std::vector<Binding> fields_;
    std::vector<TextBinding> texts_;
    std::vector<ChoiceBinding> choices_;
    std::vector<CheckBinding> checks_;
    QToolButton* lockButton_ = nullptr;
    QWidget* lockOverlay_ = nullptr;
    QLabel* layerColorRect_ = nullptr;
    QLabel* layerNameLabel_ = nullptr;
    int commits_ = 0;
};

// The colour of the caption of a shown axis: 0 X, 1 Y (the depth), 2 Z (the height).
QColor ShownAxisColor(int ShownAxis);

// The width a line edit takes to show Text whole, in its font and style.
int FieldWidthFor(const QLineEdit& Edit, const QString& Text);
// A line edit at least as wide as Text takes (the widest value it may show), never narrower.
void KeepFieldWidthFor(QLineEdit& Edit, const QString& Text);

// Qt text and our UTF-8 text.
QString QStr(const std::string& Text);
std::string StdStr(const QString& Text);

} // namespace vendrel
