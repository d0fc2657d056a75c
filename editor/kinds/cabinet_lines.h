#pragma once
// The lines a cabinet draws from its acoustic centre: its throw line (its aiming axis, to where the axis
// meets a zone, else 200 m out) and its coverage lines (the edges of its horizontal and vertical
// coverage). Loose cabinets and the cabinets of line arrays, clusters and steered columns draw them
// alike, each in the frame its mesh is drawn in.

namespace vendrel {

class TCabinet;
class TContext3D;
class TGridAxes;

// Which lines the View menu asks for, and how long the coverage lines are.
struct TCabinetLines {
    bool Throw = false;
    bool Coverage = false;
    float CoverageLength = 10.0f; // metres, the preferences' "Coverage Lines Length"
};

// The View menu's "Show Throw Lines" and "Show Coverage Lines", with the coverage lines' length.
TCabinetLines CabinetLinesShown(const TGridAxes& Grid, float CoverageLength);

// Draws Cabinet's lines into Context, whose matrix is the frame the cabinet's mesh is drawn in. A cabinet
// that is Moving draws no throw line: its hit point is still that of where it stood. A cabinet in a
// steered beam draws no throw line and only its horizontal coverage lines (its beam draws the rest).
void DrawCabinetLines(const TCabinet& Cabinet, bool Moving, const TCabinetLines& Lines, TContext3D& Context);

} // namespace vendrel
