#pragma once
// Loudspeaker models for the measurement-point and beam tests: an omnidirectional model (unit
// magnitude, zero phase in every direction) with any number of sources stacked along its height, and
// a project on a medium to hold them.

#include <memory>
#include <string>
#include <vector>

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "dsp/dsp_space.h"
#include "dsp/fir.h"
#include "platform/core/dispatcher.h"

namespace vendrel::testing {

// Sources 0 .. n-1 from the top down, Spacing apart and centred on the cabinet (model Y counts up).
inline std::unique_ptr<TCabModel> OmniModel(TPhysicalSpace& medium, TAcousticProject& project, int32_t n,
                                            double Spacing, const std::string& name = "Omni") {
    auto model = std::make_unique<TCabModel>(&medium, &project);
    model->SetModelName(name);
    model->SetPolarResolutionDegrees(5);
    model->SetNPolarSets(1);
    model->SetNSourcePoints(n);
    model->SetUseRealPhase(true);
    const int32_t points = model->DSPSpace()->NRealFreqPoints();
    for (size_t e = 0; e < model->PolarData()[0].size(); ++e) {
        for (size_t a = 0; a < model->PolarData()[0][e].size(); ++a) {
            rPolarData d = model->PolarData()[0][e][a];
            for (int32_t k = 0; k < points; ++k) {
                d.MagnitudePerFreq[k] = 1.0f;
                d.PhasePerFreq[k] = 0.0f;
            }
            model->SetPolarPoint(0, e, a, std::move(d));
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        model->SourcePoint()[static_cast<size_t>(i)]->SetYmRel((n - 1) * Spacing / 2 - i * Spacing);
    }
    model->SetWidth(0.12);
    model->SetHeight(n * Spacing);
    model->SetDepth(0.14);
    model->SetWeight(18.0);
    return model;
}

// A steerable column element: n sources Spacing apart, FIR steering filters of Taps taps.
inline std::unique_ptr<TCabModel> ColumnModel(TPhysicalSpace& medium, TAcousticProject& project, int32_t n,
                                              double Spacing, int32_t Taps = 255) {
    auto model = OmniModel(medium, project, n, Spacing, "Column");
    model->SetAllowsBeamSteering(true);
    model->SetBeamProcessType(TBeamProcessType::qzaFIRProcess);
    model->SetFIRTapsPerSource(Taps);
    return model;
}

// A project whose workers stay idle unless a test starts them: events off, no continuous rendering.
struct QuietProject {
    QuietProject() {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        project->SetEventsEnabled(false);
    }
    ManualDispatcher ui;
    TPhysicalSpace medium;
    std::unique_ptr<TAcousticProject> project;
};

// Everything a beam's design leaves in its filters and sources, filter by filter: the taps in use and
// both tap tables, the targets, the windows, the drawing bins and the hertz table, the latencies, and
// the responses stored in the sources.
inline std::vector<std::vector<double>> BeamDesignTables(const TSingleBeam& beam) {
    std::vector<std::vector<double>> r;
    const auto add = [&r](const auto& v) { r.emplace_back(v.begin(), v.end()); };
    for (size_t i = 0; i < beam.FIRprocess().size(); ++i) {
        TFIR& fir = *beam.FIRprocess()[i];
        std::vector<double> taps;
        for (int32_t t = 0; t < fir.MaxTaps(); ++t) {
            taps.push_back(fir.Coef(t));
        }
        r.push_back(taps);
        for (const auto* v :
             {&fir.DesignedCoefs(), &fir.ExternalCoefs(), &fir.ReferenceMg(), &fir.ReferencePh(),
              &fir.HanningWindow(), &fir.HammingWindow(), &fir.BlackmanWindow(), &fir.BlackmanHarrisWindow(),
              &fir.KaiserBesselWindow(), &fir.HanningWindowCustomLatency(), &fir.HwdibuFIRTable()}) {
            add(*v);
        }
        add(fir.FreqDrawFIR());
        add(fir.FreqToFirRefTable());
        r.push_back({fir.SamplesLatency(), fir.ExternalLatency(), double(fir.NCoef()),
                     double(fir.NExternalCoef()), double(fir.FixedLatency()),
                     double(static_cast<int>(fir.FirType())), double(fir.Active), double(fir.RefMgBypass()),
                     double(fir.RefPhBypass()), double(fir.MinUsableFreq())});
        if (const TSourcePoint* s = beam.pSourcePoints()[i]) {
            add(s->BeamFIRResponseMg());
            add(s->BeamFIRResponsePh());
        }
    }
    r.push_back({beam.BeamFIRSampleLatency()});
    return r;
}

} // namespace vendrel::testing
