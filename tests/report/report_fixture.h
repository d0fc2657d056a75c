/*
 * Sets up what a report needs and keeps what comes out of it. The context points at the project,
 * the progress bar and the status label, and run hands it to a TReport together with the fake
 * pictures and the recording writer. Tests add models, arrays and zones first, run the report,
 * then read the writer's entries, the picture calls and the progress and status histories. Models
 * and frames belong to the fixture while the project's objects are given plain pointers to them,
 * so they have to outlive the project.
 */
#pragma once
// A project built in code for the report, with models of our own (a line-array cabinet, a frame with a
// chosen number of pick points), pictures of chosen sizes, recorded dialogs and message boxes, and a
// report context over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/mic_point.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "recording_writer.h"
#include "report/report.h"
#include "report/report_pictures.h"

namespace vendrel::testing {

// Pictures of fixed sizes in plain colours; one kind of picture can be made to fail.
struct FakePictures : IReportPictures {
    // The last two are not pictures: they mark in calls where the view pages begin and end, so a
    // test can check the order. Setting failAt to one of them has no effect, as make alone looks
    // at it.
    enum Kind { Scene, Model, Array, Dsp, Response, ViewPagesBegin, ViewPagesEnd };
    int sceneWidth = 1660, sceneHeight = 1020;
    // The default sizes differ between scene, array and chart, so a test can pick out the array's
    // picture by its width of 742.
    int arrayWidth = 742, arrayHeight = 1110;
    int dspWidth = 1200, dspHeight = 500;
    int responseWidth = 1200, responseHeight = 500;
    std::map<std::string, std::pair<int, int>> modelSizes; // by model name; none: no picture
    int failAt = -1;                                       // the kind that raises
    std::vector<Kind> calls;

    // The call is noted before the failure is raised, so a failing picture still shows in calls: a
    // failed first view leaves ViewPagesBegin, Scene, ViewPagesEnd.
    TBitmap make(Kind k, int w, int h, TAlphaColor c) {
        calls.push_back(k);
        if (failAt == k) {
            throw std::runtime_error("the picture could not be drawn");
        }
        return TBitmap(w, h, c);
    }
    void BeginViewPages() override { calls.push_back(ViewPagesBegin); }
    void EndViewPages() noexcept override { calls.push_back(ViewPagesEnd); }
    // The view type is not kept; the four views appear as four equal Scene entries.
    TBitmap SceneView(TViewType) override { return make(Scene, sceneWidth, sceneHeight, 0xFF00C000); }
    TBitmap ModelPicture(const TCabModel& m) override {
        auto it = modelSizes.find(m.ModelName());
        // A model without a size gives an empty bitmap and never fails, even with failAt set to
        // Model. A test of that failure has to enter a size for the model first.
        if (it == modelSizes.end()) {
            calls.push_back(Model);
            return {};
        }
        return make(Model, it->second.first, it->second.second, 0xFFC00000);
    }
    TBitmap ArrayPicture(TCabArray&) override { return make(Array, arrayWidth, arrayHeight, 0xFF0000C0); }
    TBitmap DspProcessChart(TGenericDSPProcess&) override {
        return make(Dsp, dspWidth, dspHeight, 0xFFC0C000);
    }
    TBitmap ResponseChart() override { return make(Response, responseWidth, responseHeight, 0xFF00C0C0); }
};

struct RecordingProgress : IProgressBar {
    void SetMax(double v) override { max = v; }
    void SetValue(double v) override {
        // The last value shows where the bar was left, the list how it got there. Values are kept
        // as given, without a limit at max.
        value = v;
        values.push_back(v);
    }
    double Value() const override { return value; }
    void SetStyleLookup(const std::string&) override {}
    double max = 0, value = 0;
    std::vector<double> values;
};

struct RecordingStatus : IStatusLabel {
    void SetText(const std::string& t) override {
        // As with the bar, text is what stands there at the end and texts the whole history, so an
        // untouched label differs from one that was put back.
        text = t;
        texts.push_back(t);
    }
    std::string text;
    std::vector<std::string> texts;
};

struct ReportFixture : ::testing::Test {
    ReportFixture() {
        // The project keeps company with medium and ui by address; both are declared before it, so
        // they are built earlier and destroyed later.
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        medium.StorePixelToMeters(0.5);
        context.Project = project.get();
        context.InstallName = "Hall 2.5";
        context.CreatedBy = "Jos\u00E9";
        context.PreCaption = "Vendrel 3.1.0";
        // The footer is expected to show the last part of this path, Hall.V3DPrj, and the header
        // PreCaption followed by "Report".
        context.ActiveProjectFileName = "/shows/Hall.V3DPrj";
        context.ProgressBar = &progress;
        context.StatusLabel = &status;
    }
    ~ReportFixture() override {
        // The project goes first, because its cabinets, clusters and arrays were given pointers to
        // the models and frames cleared after it.
        project.reset();
        models.clear();
        frames.clear();
    }

    // A line-array cabinet: 0.4 m high, 50 kg, hinged at its back, splays from -10 to 10 degrees.
    TCabModel& cabinetModel(const std::string& name, const std::string& variant = "") {
        auto m = std::make_unique<TCabModel>(&medium, project.get());
        m->SetModelName(name);
        m->SetVariantName(variant);
        m->SetManufacturer("Sample Acoustics");
        m->SetWidth(0.6);
        m->SetHeight(0.4);
        m->SetDepth(1.0);
        // Tests count on this weight: three cabinets load a frame with 150 kg, which they compare
        // with ratings of 149.9, 150 and 150.1.
        m->SetWeight(50.0);
        m->SetJoinType(TJoinType::qzaBackJoin);
        m->SetBackTopRotPointXm(-0.3);
        // Half the height of 0.4 above the centre, with the lower hinge as far below it. Change
        // the height and these two have to change with it.
        m->SetBackTopRotPointYm(0.2);
        m->SetBackBotRotPointXm(-0.3);
        m->SetBackBotRotPointYm(-0.2);
        const std::vector<double> angles{-10, -5, 0, 5, 10};
        m->SetAllowedAnglesFirstCabFlown(angles);
        m->SetAllowedAnglesFlown(angles);
        m->SetAllowedAnglesFirstCabStack(angles);
        m->SetAllowedAnglesStack(angles);
        models.push_back(std::move(m));
        return *models.back();
    }

    // A frame of 20 kg rated for MaxKg with pick points every Step metres from FirstX along its depth.
    TRigFrameModel& frameModel(const std::string& name, int points, double maxKg = 500.0,
                               bool adapters = false, double firstX = -0.4, double step = 0.2) {
        auto f = std::make_unique<TRigFrameModel>(&medium, project.get());
        f->SetModelName(name);
        f->SetWidth(1.0);
        f->SetHeight(0.1);
        // Points have one gap fewer than their number: five give 0.2 times 4, a depth of 0.8.
        f->SetDepth(0.2 * (points - 1));
        f->SetWeight(20.0);
        f->SetMaxSupportWeight(maxKg);
        f->SetBackTopAnchorPointXm(-0.4);
        f->SetBackTopAnchorPointYm(0.05);
        f->SetBackBotAnchorPointXm(-0.4);
        f->SetBackBotAnchorPointYm(-0.05);
        std::vector<TPoint3D> picks;
        for (int i = 0; i < points; ++i) {
            // With the defaults, five points stand at -0.4, -0.2, 0, 0.2 and 0.4. Each is reckoned
            // from firstX in double, so rounding does not add up along the row.
            picks.push_back({static_cast<float>(firstX + step * i), 0.05f, 0.0f});
        }
        f->SetPickPointType(adapters ? TPickPointType::qzaWithAdapter : TPickPointType::qzaFixedPoint);
        f->SetNPickPoints(points);
        f->SetPickPoints(picks);
        frames.push_back(std::move(f));
        return *frames.back();
    }

    // A flown array of n cabinets below a frame (none without one), registered with the project.
    TCabArray& flownArray(const std::string& name, TCabModel& cabinet, int n, TRigFrameModel* frame) {
        auto a = std::make_unique<TCabArray>(&medium, project.get());
        if (frame != nullptr) {
            a->AddFrame(frame);
        }
        for (int i = 0; i < n; ++i) {
            a->AddCabinet(&cabinet, true);
        }
        a->SetName(name);
        a->SetPositionsInsideArray();
        // Taken before the move, which leaves a empty. The array itself stays where it is, and the
        // reference is good for as long as the project keeps the array.
        TCabArray& ref = *a;
        project->AddArray(std::move(a));
        return ref;
    }

    // Zones differ in name alone. The report numbers them from 1, so the eightieth, named "Zone
    // 79", prints as "80:Zone 79".
    TMappingZone& addZone(const std::string& name) {
        return *project->AddMappingZone(name, TPoint3D(1, 0, 2), TPoint3D(), 10, 5, 0.1, false,
                                        TSurfaceType::qzaRectangle, true);
    }

    // Runs the whole report on the recording writer, without the file dialog.
    void run() {
        // Nothing is cleared beforehand: a second run adds to the same entries and histories, so
        // tests that run in a loop assign a fresh writer each time.
        TReport report(context, pictures, writer);
        report.Write("Report Hall 2.5");
    }

    RecordingFileDialog dialogs;
    // Declared after the object it points to, so the guard is gone before that object is
    // destroyed. The same holds for the message boxes below.
    TScopedFileDialogService dialogGuard{&dialogs};
    RecordingMessageBox boxes;
    TScopedMessageBoxService boxGuard{&boxes};
    // Fixed figures, half of the installed memory in use, in place of those of the machine running
    // the tests.
    TScopedMemoryFiguresSource figures{[](double& installed, double& available, double& used) {
        installed = 16384.0;
        available = 8192.0;
        used = installed - available;
        return true;
    }};
    ManualDispatcher ui;
    TPhysicalSpace medium;
    // Declared before project, as are the frames, so they would outlive it even without the
    // destructor's explicit order.
    std::vector<std::unique_ptr<TCabModel>> models;
    std::vector<std::unique_ptr<TRigFrameModel>> frames;
    std::unique_ptr<TAcousticProject> project;
    TReportContext context;
    FakePictures pictures;
    RecordingWriter writer;
    RecordingProgress progress;
    RecordingStatus status;
};

} // namespace vendrel::testing
