#pragma once
// What the render control asks of the window beside the Render button: the status bar's memory
// figures read again, and the preferences opened on their mapping page. A window without them
// (and the tests) leaves the slot unconnected, and the calls do nothing.

namespace vendrel {

class IRenderView {
public:
    virtual ~IRenderView() = default;
    // The status bar's memory figures are read again.
    virtual void ShowMemoryInfo() {}
    // The preferences open on their mapping page.
    virtual void ShowMappingConfig() {}
};

} // namespace vendrel
