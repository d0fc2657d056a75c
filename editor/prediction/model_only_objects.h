#pragma once
// The window side of removing a measurement point whose panel row has already gone: the point leaves
// every editor reference, its marker is freed before the project frees the point, and the remaining
// points are numbered again.

namespace vendrel {

class TAcousticProject;
class TEditorScene;
class TMicPoint;
class TQzControl3D;
class TRemoval;

// What a point's removal uses: the project that frees it, the removal that makes the editor forget
// it, and the scene drawn again.
struct TModelOnlyObjectsDeps {
    TAcousticProject& Project;
    TRemoval& Removal;
    TEditorScene& Scene;
};

class TModelOnlyObjects {
public:
    explicit TModelOnlyObjects(const TModelOnlyObjectsDeps& Deps);
    TModelOnlyObjects(const TModelOnlyObjects&) = delete;
    TModelOnlyObjects& operator=(const TModelOnlyObjects&) = delete;

    // The point's marker freed, then the project removes it; the remaining points are numbered again.
    void RemoveMic(TMicPoint* theMic);

private:
    void freeDrawing(TQzControl3D& object);

    TModelOnlyObjectsDeps deps_;
};

} // namespace vendrel
