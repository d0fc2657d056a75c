// The clusters (a page each: model, placement and distribution) and the user DSP processes (response
// chart, gain, polarity and delay, and the EQ bank).

#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/complex.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "platform/core/numeric.h"
#include "report/report.h"
#include "report/report_pictures.h"

namespace vendrel {

// Writes the cluster pages and the pages of the user DSP processes. WriteClusters starts a page
// for each cluster, sets the model picture beside its main data, and ends with a table whose rows
// depend on the distribution. WriteDspProcesses lets processes follow one another on a page as
// long as the title, chart and settings line of the next one fit, then lists its EQ sections. Both
// advance the shared FWriteY as they draw, and both pass their header writer to BeginTableRow as a
// callback. Each header writer changes the text style, so the body style has to be set again after
// it.
void TReport::WriteClusters() {
    ProgressStep("Clusters ");
    int n = 0;
    for (const auto& cluster : FProject.Clusters()) {
        ++n;
        NewReportPage();
        SetTitleStyle();
        FLastRect = DrawToMargin("Cluster " + std::to_string(n) + " : " + cluster->Name(), FWriteX);
        FWriteY += FLastRect.Height() + 10.0f;
        // Keeps the picture and the data beside it together: with fewer than 160 units left under
        // a long title, the block moves to a new page.
        if (FWriteY + 160.0f > FPageBottom) {
            NewReportPage();
        }
        const TCabModel* model = cluster->Model();
        bool drawn = false;
        const TReportRect picture = PlaceModelPicture(model, drawn);

        SetBodyStyle();
        FLabelX = FPageWidth * 0.5f + 15.0f;
        FValueX = FLabelX + FWriter.MeasureText("Aprox. Cable Weight:      ").Width() + 10.0f;
        SetSubtitleStyle();
        FLastRect = FWriter.DrawText("CLUSTER MAIN DATA", {FLabelX, FWriteY});
        FWriteY += FLastRect.Height() + 2.0f;
        SetBodyStyle();

        WriteLine("Model:", model != nullptr ? model->ModelName() : std::string(), 15.0f);
        WriteCoordinates({{"Position:", cluster->Position()}}, 15.0f);
        const TPoint3D& r = cluster->RotationAngle();
        // The printed axes differ from the scene's: printed Y is the scene's Z and printed Z is
        // the scene's Y, both with the sign reversed. A scene Z angle of -30 is printed as a Y
        // rotation of 30.00.
        WriteLine("Rotation Y:", Fmt("0.00", WrapDegrees180(-r.Z)) + " degrees", 15.0f);
        WriteLine("Rotation Z:", Fmt("0.00", WrapDegrees180(-r.Y)) + " degrees", 15.0f);
        // The enum value is the index into the names, so the table must keep the order of
        // TClusterDistribution.
        WriteLine("Type:", At(ClusterDistributionNames, static_cast<size_t>(cluster->ClusterDistribution())),
                  15.0f);
        FWriteY += 10.0f;
        if (model != nullptr) {
            WriteModelLinks(*model);
        }
        // The table clears the picture when that ends lower than the text; otherwise it follows
        // the text directly.
        if (drawn && picture.Bottom > FWriteY) {
            FWriteY = picture.Bottom + 20.0f;
        }

        WriteClusterTableHeader();
        SetBodyStyle();
        FRowHeight = FWriter.MeasureText("   ").Height();
        BeginTableRow([this] {
            WriteClusterTableHeader();
            SetBodyStyle();
        });
        FWriter.SetAlignment(TReportAlignment::gtaCenter);
        // Writes one row of label, horizontal and vertical value. FWriteX goes back to the left
        // margin first, so each row starts in the first column.
        const auto row = [this](const std::string& Label, const std::string& H, const std::string& V) {
            FWriteX = FPageLeft;
            std::vector<TCell> cells(3);
            cells[0].Text = Label;
            cells[1].Text = H;
            cells[2].Text = V;
            WriteTableRow(cells, TRuleEnd::LastColumn);
        };
        row("QTY", std::to_string(cluster->QuantityH()), std::to_string(cluster->QuantityV()));
        // Every length in the shown unit with its unit; angles in degrees.
        const std::string hSpace = Len("0.00", cluster->LinearHSpace());
        const std::string vSpace = Len("0.00", cluster->LinearVSpace());
        const std::string hAngle = Fmt("0.00", cluster->AngularHAngle());
        const std::string vAngle = Fmt("0.00", cluster->AngularVAngle());
        const std::string radius = Len("0.00", cluster->AngularRadius());
        // The quantity row above is common to all distributions; the cases add only the rows that
        // apply. There is no default, so a value not listed here leaves the table with the
        // quantities alone.
        switch (cluster->ClusterDistribution()) {
        case TClusterDistribution::qzaAngular:
            // One radius serves both directions, which is why it appears in both columns.
            row("Distribution", "Angular", "Angular");
            row("Angle", hAngle, vAngle);
            row("Radius", radius, radius);
            break;
        case TClusterDistribution::qzaLinear:
            row("Distribution", "Linear", "Linear");
            row("Separation", hSpace, vSpace);
            break;
        // In the mixed cases a dash marks the direction a value does not apply to: here the
        // horizontal side has angle and radius, the vertical side only a separation.
        case TClusterDistribution::qzaAngHLinV:
            row("Distribution", "Angular", "Linear");
            row("Separation", "-", vSpace);
            row("Angle", hAngle, "-");
            row("Radius", radius, "-");
            break;
        case TClusterDistribution::qzaAngVLinH:
            row("Distribution", "Linear", "Angular");
            row("Separation", hSpace, "-");
            row("Angle", "-", vAngle);
            row("Radius", "-", radius);
            break;
        }
    }
}

void TReport::WriteClusterTableHeader() {
    SetTableHeaderStyle();
    WriteTableHeaderRow({std::string(27, ' '), "     Horizontal     ", "      Vertical      "},
                        TRuleEnd::LastColumn, false);
}

void TReport::WriteDspProcesses() {
    ProgressStep("DSPs ");
    // Leaves before a page is started, so a project without processes gets no empty page, though
    // the progress step is still counted.
    if (FProject.NDSPProcess() == 0) {
        return;
    }
    NewReportPage();
    for (const auto& process : FProject.DSPProcessList()) {
        SetTitleStyle();
        const std::string title =
            "External DSP Process " + std::to_string(process->NumberID()) + " : " + process->Name();
        // The chart is made before anything is drawn, because its height decides whether the title
        // can stay on this page.
        const TBitmap chart = FPictures.DspProcessChart(*process);
        KeepProgressShown();
        // The title goes with its chart and the settings line: all three start a new page when they
        // would not fit below.
        const float titleHeight =
            FWriter.MeasureText(title).Height() * static_cast<float>(LinesToMargin(title, FWriteX).size());
        // The height the chart takes when stretched to the full width, plus the gap. A chart of
        // 1000 by 400 on a width of 500 gives 500 * 400 / 1000 + 10 = 210; an empty chart takes no
        // room.
        const float chartHeight =
            chart.IsEmpty()
                ? 0.0f
                : (FPageRight - FPageLeft) * static_cast<float>(chart.Height()) / chart.Width() + 10.0f;
        // The first test avoids leaving a blank page when the position is already at the top. With
        // a title of 28 and the chart above, 28 + 10 + 210 + 12 = 260 units must be free.
        if (FWriteY > FPageTop && FWriteY + titleHeight + 10.0f + chartHeight + 12.0f > FPageBottom) {
            NewReportPage();
        }
        FLastRect = DrawToMargin(title, FWriteX);
        FWriteY += FLastRect.Height() + 10.0f;
        if (!chart.IsEmpty()) {
            PlaceFullWidthPicture(chart, TAlphaColors::White);
        }

        SetBodyStyle();
        // Gain, delay and EQ bank are dereferenced directly, so a listed process must have all
        // three.
        const TGain& gain = *process->Gain();
        const std::string polarity = gain.Polarity == TGainPolarity::qzgmtInverted ? "Negative" : "Positive";
        const std::string settings = "Gain: " + Fmt("0.00", gain.dB()) + " dB           " +
                                     "Polarity: " + polarity + "            " +
                                     "Delay: " + Fmt("0.00", process->Delay()->ms()) + " msec";
        // Checked again because a title and chart too tall for one page can use up the room even
        // after the page break above.
        if (FWriteY + 12.0f > FPageBottom) {
            NewReportPage();
        }
        FLastRect = {FPageLeft, FWriteY, FPageRight, FWriteY + 12.0f};
        FWriter.DrawRectangle(FLastRect);
        FLastRect = FWriter.DrawTextInRect(settings, FLastRect);
        FWriteY += FLastRect.Height();
        FWriteX = FPageLeft;

        WritePeqTableHeader();
        SetBodyStyle();
        FRowHeight = FWriter.MeasureText("   ").Height();
        const TPeqs& bank = *process->PEQS();
        // Inactive sections are listed too and marked "No", so the number in the first column is
        // always the section's place in the bank, counted from 1.
        for (int32_t k = 0; k < bank.NPeqs(); ++k) {
            const TSOS& section = *At(bank.Peqs, static_cast<size_t>(k));
            BeginTableRow([this] {
                WritePeqTableHeader();
                SetBodyStyle();
            });
            std::vector<TCell> cells(6);
            cells[0].Text = std::to_string(k + 1);
            cells[1].Text = section.Active ? "Yes" : "No";
            // PeqTypeNames is indexed by the filter type and must keep the order of that enum.
            cells[2].Text = At(PeqTypeNames, static_cast<size_t>(section.FilterType));
            cells[3].Text = Fmt("0", section.Frequency());
            cells[4].Text = Fmt("0.00", section.Q());
            cells[5].Text = Fmt("0.00", section.Gain()) + " dB";
            WriteTableRow(cells, TRuleEnd::PageRight);
        }
        // The closing rule; at the foot of a page the page's end closes the table instead.
        FWriteY += FLastRect.Height() + 10.0f;
        if (FWriteY <= FPageBottom) {
            FWriter.DrawLine({FPageLeft, FWriteY}, {FPageRight, FWriteY});
        }
        FWriteY += FLastRect.Height() + 10.0f;
    }
}

void TReport::WritePeqTableHeader() {
    SetTableHeaderStyle();
    WriteTableHeaderRow({"      Number      ", "         Active          ", "          Filter Type          ",
                         "       Frequency         ", "             Q              ",
                         "            Gain           "},
                        TRuleEnd::PageRight, false);
}

} // namespace vendrel
