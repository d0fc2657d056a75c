#pragma once
// Render control and calculation requests: the Render button and its three looks, the render
// request, the all-maps handler that hands summed maps to the colouring, the render-quality,
// continuous-render, air-absorption and listening-plane items, the "Bandwidth" and "Center Freq"
// lists, the progress-bar looks and the developer's calculation knobs.
//
// The button's picture doubles as the state of the maps on screen: 42 needs calculation, 41
// calculated, -1 (none) while a calculation runs with the activity indicator shown.
//
// The render request and the all-maps handler let pending queued calls run (user input waits). A
// second request or a result arriving while one of them runs does not nest: a request is ignored, a
// result is taken up once the running handler is done. A run that gives up (its passes exhausted or
// failed) reaches the handler with the abort flag set: unlike a run the user aborted, it resets the
// button and says so in the status line. A request while copies are being placed (a paste, an
// Alt-drag: rendering is held until they are dropped) starts nothing and says why in the status line.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/base/window_view.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/render_view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vendrel {

class TAcousticProject;
class TViewCursor;
class TPhysicalSpace;
struct TEditorLinks;
struct TEditorState;

// What the render control uses: the project and the medium it calculates, the settings file, the
// events it follows and raises, the guard it releases, the colouring it hands the maps to, and the 3D
// view's cursor (the mouse's place).
struct TRenderControlDeps {
    TAcousticProject& Project;
    TPhysicalSpace& PhysicalSpace;
    const TEditorLinks& Links;
    TEditorEvents& Events;
    TEditorState& State;
    TColorMapping& Colors;
    TViewCursor& Cursor;                  // the 3D view replays the mouse after the hit-test rule changed
    const TViewSlot<IWindowView>& Window; // whether the program is still starting
};

// The Render button: picture, style, and the activity indicator with its label.
class TRenderButton {
public:
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    const std::string& StyleLookup() const { return FStyleLookup; }
    void SetStyleLookup(const std::string& Value);
    bool IndicatorEnabled() const { return FIndicatorEnabled; }
    void SetIndicatorEnabled(bool Value);
    // Hiding the indicator hides its label.
    bool IndicatorVisible() const { return FIndicatorVisible; }
    void SetIndicatorVisible(bool Value);
    const std::string& Label() const { return FLabel; }
    void SetLabel(const std::string& Value);

    std::string Hint = "Render SPL Map";
    std::function<void()> OnMirror;

private:
    void mirror() const;

    int FImageIndex = 42;
    std::string FStyleLookup = "CornerButtonRenderStyle";
    bool FIndicatorEnabled = false;
    bool FIndicatorVisible = false;
    std::string FLabel = "Rendering";
};

class TRenderControl : public IRenderButtonUpdate {
public:
    explicit TRenderControl(const TRenderControlDeps& Deps);

    // The window's memory figures and mapping preferences (editor/prediction/render_view.h).
    TViewSlot<IRenderView> View;

    // ---- Controls ----
    TRenderButton RenderB;
    // The render request as a command: the key R.
    TUIAction RenderAction{"Render"};
    TUIAction RenderConfigItem{"Mapping Config"};
    TUIAction ContinuousRenderItem{"Continuous Render"};
    // "Render Resolution": Tag = the render quality 0..4.
    TUIAction VeryLowItem{"Lowest"};
    TUIAction LowItem{"Low"};
    TUIAction MidItem{"Mid"};
    TUIAction HighItem{"High"};
    TUIAction VeryHighItem{"Highest"};
    TUIAction AirAbsoptionItem{"Show Air Absorption"};
    TUIAction UseListeningPlaneFoRaysMenuItem{"Objects intersect with Listening surfaces", "L"};
    TUIAction IntersectListeningCB{"Intersect"}; // its stay-pressed tool button
    TUIChoice FreqBandsCombo{{"FullBand", "2 Octave", "1 Octave", "2/3 Octave", "1/3 Octave"}, 0};
    TUIChoice FreqsCombo{{"20-20Khz"}, 0};
    // ---- Developer tab ----
    TUIRange FrecEdit{5, 24000, 1000, 1};
    TUIAction UseAxisPhaseCheckBox{"Use Always Axis Phase"};
    TUIAction ZeroPhaseCheckBox{"Start with Phase 0"};
    TUIAction PistonCBox{"Activate Piston"};
    TUIRange RefreshMsBox{10, 1000, 100, 0.001};
    TUIRange AllMapsWaitingMsecNB{1, 1000, 100, 1};
    TUIRange NumberBox2{0.1, 20, 0.1, 0.1};
    TUIRange NumberBox1{-5000, 5000, 0, 1};

    // The render-quality items in tag order.
    std::vector<TUIAction*> RenderQualityItems();

    // ---- Requests and results ----
    void RenderBClick();
    void CabinetPosXmetersEditClick() { RenderBClick(); }
    // The handler of the project's all-maps event (queued to the user-interface thread).
    void AllMapsReceived();
    // Esc while the activity indicator runs: the calculation is aborted, the button needs calculation.
    // False when no calculation was running.
    bool AbortRendering();

    // ---- The button's looks ----
    void RenderButtonNeedsCalc();
    // The project's maps shown stopped being current (a zone's map cleared, a cabinet's maps asked for
    // again): the button needs a calculation until maps arrive, whatever edit did it. A calculation
    // under way brings the maps itself. Runs no queued calls (it is called from inside the setters).
    void MapsOutOfDate();
    // Sources were taken away and the project sums the maps the others computed: while the button
    // shows the maps current and continuous render is off, the sum is run now (without the busy look),
    // so the maps painted stay those of the project and the button stays as it is.
    void CalculatedMapsResummed();
    void UpdateRenderButton() override;
    // The button's look from the project's summed-map state, without running queued calls or ending
    // a forced calculation (the window's creation).
    void ShowProjectState();
    void RenderButtonCalculated();
    void UpdateRenderControls();
    void SetSolidProgressBar();
    void SetVendrelProgressBar();

    // ---- Menu handlers ----
    void RenderItemClick(int Tag);
    void RenderConfigItemClick();
    void ContinuousRenderItemClick();
    void AirAbsoptionItemClick();
    // FromButton: the tool button was pressed (it leads), else the menu item or its shortcut.
    void UseListeningPlaneFoRaysMenuItemClick(bool FromButton);
    void FreqBandsComboChange();
    void FreqsComboChange();

    // ---- Developer handlers ----
    void FrecEditChange();
    void UseAxisPhaseCheckBoxChange();
    void ZeroPhaseCheckBoxChange();
    void PistonCBoxChange();
    void RefreshMsBoxChange();
    void AllMapsWaitingMsecNBChange();
    void NumberBox2Change();

    // True while the user's Esc has aborted the last calculation (until the next render request).
    bool AbortedByUser() const { return FAbortedByUser; }

    // Binds the controls' events (the window's creation).
    void BindControls();

private:
    void processMessages();
    // The button's new look painted at once, unless the workers are held for an edit of the scene.
    void paintLook();
    // The needs-calculation look, without running queued calls.
    void showNeedsCalc();
    void showStatus(const std::string& Text);

    // Every zone the view shows that carries a level map shows its summed levels: the maps on screen
    // can be current only then.
    bool zonesInViewMapped() const;
    // RenderStateChanged with S, once per change of state (every arrival of the maps).
    void raise(TRenderState S);

    TRenderControlDeps deps_;
    bool FAbortedByUser = false;
    bool requestBusy_ = false;   // RenderBClick runs
    bool resultBusy_ = false;    // AllMapsReceived runs
    bool resultPending_ = false; // a result arrived while the handler ran
    bool freqsDetached_ = false; // FreqsCombo's change handler is off
    // Maps were cleared or made stale since the last maps arrived: the project's summed-map state alone
    // may still say calculated (a zone's colours cleared), and the button must not turn green on it.
    bool mapsLost_ = false;
    // The state last raised: the button starts needing calculation.
    TRenderState shown_ = TRenderState::NeedsCalc;
    // Edits elsewhere: the maps on screen out of date or summed again; the memory the project needs
    // changed.
    TSubscription mapsOutOfDate_;
    TSubscription mapsResummed_;
    TSubscription memoryChanged_;
    // Another view shown: the Render button shows the maps' state for it.
    TSubscription viewChanged_;
};

} // namespace vendrel
