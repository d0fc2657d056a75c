#pragma once
// What the mouse may hit in the 3D view: the input plane of the current view (none in ruler mode; all
// three while an insertion, a paste or a ruler end follows the mouse) and the drawings of the placed
// objects, which each kind switches for its own objects (the kinds' registry carries the switch to them).

namespace vendrel {

class TEditorScene;
class TInputPlanes;

// Whether the left mouse button measures (TViewsCameras answers: the ruler is its tool).
class IRulerTool {
public:
    virtual ~IRulerTool() = default;
    virtual bool RulerActive() const = 0;
};

// The placed objects' side of the hit test, switched for every kind at once.
class IObjectHitTests {
public:
    virtual ~IObjectHitTests() = default;
    virtual void SetObjectsHitTest(bool Value) = 0;
    virtual void SetObjectsAutoCapture(bool Value) = 0;
};

class THitTests {
public:
    THitTests(const IRulerTool& Views, const TEditorScene& Scene, const TInputPlanes& Planes,
              IObjectHitTests& Objects)
        : views_(Views), scene_(Scene), planes_(Planes), objects_(Objects) {}

    // Only the plane of the current view is hit-testable (none in ruler mode).
    void SetInputAxisAcordingViews();
    void SetInputPlanesHitTest(bool Value);
    // Every kind's drawn objects take the mouse (Value true) or let it through to the input planes.
    void SetObjectsHitTest(bool Value) { objects_.SetObjectsHitTest(Value); }
    // Every kind's drawn objects keep the mouse from a press to its release (Value true) or not.
    void SetObjectsAutoCapture(bool Value) { objects_.SetObjectsAutoCapture(Value); }

private:
    const IRulerTool& views_;
    const TEditorScene& scene_;
    const TInputPlanes& planes_;
    IObjectHitTests& objects_;
};

} // namespace vendrel
