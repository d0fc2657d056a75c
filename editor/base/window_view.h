#pragma once
// What the editor asks of the main window as a whole. Without a window the program is not starting
// and counts as the active window.

namespace vendrel {

class IWindowView {
public:
    virtual ~IWindowView() = default;
    // True while the start window is still starting the system.
    virtual bool InitiatingSystem() const { return false; }
    // The window is the active window (new cabinets and zones are switched on only then).
    virtual bool IsActive() const { return true; }
};

} // namespace vendrel
