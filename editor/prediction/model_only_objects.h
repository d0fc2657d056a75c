#pragma once
// The window side of removing a measurement point whose panel row has already gone: the point leaves
// every editor reference, its marker is freed before the project frees the point, and the remaining
// points are numbered again.

namespace vendrel {

class TEditor;
class TQzControl3D;
class TMicPoint;

class TModelOnlyObjects {
public:
    explicit TModelOnlyObjects(TEditor& Editor);
    TModelOnlyObjects(const TModelOnlyObjects&) = delete;
    TModelOnlyObjects& operator=(const TModelOnlyObjects&) = delete;

    // The point's marker freed, then the project removes it; the remaining points are numbered again.
    void RemoveMic(TMicPoint* theMic);

private:
    void freeDrawing(TQzControl3D& object);

    TEditor& ed_;
};

} // namespace vendrel
