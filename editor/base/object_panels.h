#pragma once
// What the editor asks of the panels that show its objects, and of the window that creates and frees
// them. The panels of panels/ implement these with widgets; editor tests use fakes.
//
// A panel shows one placed object and never owns it. The object points to its panel through its view
// link (GraphicalInterface) and the panel to its object through a typed pointer; the link keeps the two
// in step: a detached panel drops its pointer (ObjectDetached) before anything frees the object, and a
// panel that closes leaves its object pointing at nothing.
//
// A panel only reads when it fills: what an object's model and settings imply for its own values is
// applied by the editor (TObjectKind::ApplyModelRules) before the panel is filled.

#include "platform/core/view_link.h"
#include "scene/scene_object.h"

#include <string>
#include <vector>

namespace vendrel {

class IObjectPanel : public IModelView {
public:
    // Fills the panel from its object; nothing when it shows none.
    virtual void UpdateValues() = 0;
    // Shows the lock state of the object and its layer.
    virtual void UpdateLockUnlock() = 0;
    // The object went to another layer, or its layer was shown, hidden, locked or unlocked: the panel
    // shows the layer and the lock state again (panels that show more of the layer fill again).
    virtual void ShowLayerChange() { UpdateValues(); }
    // The items of the panel's lists changed (the external processes' names: one added, renamed or
    // deleted): the lists show them and the object's choices again, nothing else of the panel.
    virtual void ShowListChoices() { UpdateValues(); }
    // The object goes away or is shown elsewhere: the panel forgets it and commits nothing more.
    void ObjectDetached() override = 0;
    // The object's selected state as the panel shows it (a row's selection box); set by the program,
    // it commits nothing.
    virtual void ShowSelected(bool) {}
    // A row's selection box ticked or cleared by its list's header box: the object's selection and the
    // row's colour stay as they are. The box is set from the selection again at the next fill.
    virtual void ShowTicked(bool) {}
    // Whether the row's selection box is ticked now (what the list's commands on ticked rows read);
    // panels without one answer false.
    virtual bool IsRowTicked() const { return false; }
    // A row of a row list is shown or hidden.
    virtual void SetRowVisible(bool) {}
    // Whether the list shows the row now (the selection hides the rows of the objects it leaves out);
    // the commands on ticked rows take only the rows the list shows.
    virtual bool IsRowShown() const { return true; }
    // Scrolls the row list so that the row stands in its middle.
    virtual void ScrollIntoView() {}
    // The name of the field that has the keyboard focus ("RotAngleXEdit"), empty for none: the object
    // draws guide lines for some fields.
    virtual std::string FocusedField() const { return {}; }
    // The editor writes a field's text itself after an edit of its own (a drag's write-back, a moved
    // outline point): the field named Field ("PosYBegin") shows Text until the panel fills again.
    // Nothing is committed. Text may show another quantity than the field stores: the stored value
    // less Offset (model units, e.g. a zone's begin height less its listening level). A value the user
    // types or steps from that text is read in the same quantity, Offset added back before it commits.
    virtual void ShowFieldText(const std::string& /*Field*/, const std::string& /*Text*/,
                               double /*Offset*/ = 0.0) {}
    // A drag step moved the object's drawn object: its position fields show the place the host says it
    // is held at (IPanelHost::HeldPlace), or the object's own again. Nothing is committed.
    virtual void ShowPlace() {}
};

class TObjectKind;

// Where the window builds a new panel.
struct TPanelRequest {
    const TObjectKind* Kind = nullptr; // the object's kind, whose page builds the panel
    std::string KindName;              // the exact class of the object's kind ("TCabinet")
    std::string Name;                  // the panel's name ("CabinetFrame7")
    int TabIndex = -1;                 // the tab of the kind's page that holds it (tabbed kinds), else -1
};

// The window's side of the panels: each kind's page builds its panels in their place and frees them.
// Without a window, objects get no panels.
class IObjectPanels {
public:
    virtual ~IObjectPanels() = default;
    // A panel for the object in its kind's page; null when the window has no page for the kind.
    virtual IObjectPanel* NewPanel(TQzControl3D&, const TPanelRequest&) { return nullptr; }
    // Frees a panel whose object was detached from it. It goes once control is back in the event loop,
    // so a panel may free itself from its own handler.
    virtual void FreePanel(IObjectPanel*) {}
    // Stacks the kind's rows in the given order (the order of the project's list).
    virtual void SortRows(const TObjectKind&, const std::vector<IObjectPanel*>&) {}
};

// ---- The link between an object and its panel (both ways) ----

inline void AttachPanel(TQzControl3D& Obj, IObjectPanel* Panel) {
    Obj.GraphicalInterface.Attach(Panel);
}

template <typename T> T* PanelOf(const TQzControl3D& Obj) {
    return Obj.GraphicalInterface.ViewAs<T>();
}

// The object forgets its panel and the panel its object; returns the panel (null for none).
inline IObjectPanel* DetachPanel(TQzControl3D& Obj) {
    IObjectPanel* panel = PanelOf<IObjectPanel>(Obj);
    Obj.GraphicalInterface.Detach();
    return panel;
}

} // namespace vendrel
