#pragma once
// The project's PDF report: an A4 document with the project information, the four standard views,
// the single sources by model, every line array with its mechanics, every cluster, the DSP processes,
// the zones and the measurement points, with a header, a footer and a page number on every page.
//
// The sections read each kind from the model, take their pictures from IReportPictures and draw
// through IReportWriter. One run of the report (TReport) keeps the write position and the table
// columns that every section reads and moves on; positions are points from the page's top-left
// corner. Sections start a new page where their table row, picture or block would not fit above
// the page's write area bottom.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/geometry3d.h"
#include "platform/core/report_writer.h"

namespace vendrel {

class TAcousticProject;
class TCabArray;
class TCabinet;
class TCabModel;
class IReportPictures;
class IProgressBar;
class IStatusLabel;

// What the report reads beside the project: the preferences' texts, the window's caption, file name,
// units and number format, and the window's progress bar and status label.
struct TReportContext {
    TAcousticProject* Project = nullptr; // not owned
    // The project information as the preferences show it.
    std::string InstallName;
    std::string CreatedBy;
    std::string Description;
    std::string Coordinates;
    std::string Temperature;
    std::string Humidity;
    std::string TempUnitText = "\u00BAC";
    std::string HumidityUnitText = "%";
    // The window caption formed at start-up (application caption and version).
    std::string PreCaption;
    // The project file's path; empty for a project never saved.
    std::string ActiveProjectFileName;
    // Where the file dialog opens: the project's folder (the projects folder for a project never saved).
    std::string ReportFolder;
    // Shown units: metres x LengthUnits in LengthUnitText, kilograms x MassUnits in MassUnitText.
    double LengthUnits = 1.0;
    std::string LengthUnitText = "m";
    double MassUnits = 1.0;
    std::string MassUnitText = "kg";
    TFormatSettings Format;
    // Not owned; may be null.
    IProgressBar* ProgressBar = nullptr;
    IStatusLabel* StatusLabel = nullptr;
    // What the status line shows again once the report has ended, however it ends (what it showed
    // before the report).
    std::string RestoredStatus;
};

// The Save Report command: asks for the file (proposing "Report " and the installation name), applies
// the extension rule (the name with ".pdf" as its extension), asks before it replaces another file
// than the one the dialog asked about, writes the document through Writer, and saves the file so that
// a failure leaves any older file as it was. Progress and status show each step; on every path the bar
// is emptied and the status line shows Context.RestoredStatus again, before a failure tells the user
// which step failed and why. True when the file was written.
bool GeneratePdfReport(const TReportContext& Context, IReportPictures& Pictures, IReportWriter& Writer);

// The file the report is written to for the name chosen in the dialog: no extension gives the name
// followed by ".pdf", ".pdf" stays, any other extension (".PDF" too) is replaced by ".pdf".
std::string ReportFileNameFor(const std::string& Chosen);

// One run of the report on one writer.
class TReport {
public:
    // The smallest font a table cell's text prints in: a text that would need a smaller one to stay on
    // one line goes onto several lines at this size.
    static constexpr float kLeastCellFontSize = 6.0f;

    TReport(const TReportContext& Context, IReportPictures& Pictures, IReportWriter& Writer);

    // Every section in its order, from the document's set-up to the measurement points; Title is the
    // document's title. The document is then ready for the writer's EndDocument.
    void Write(const std::string& Title);
    // The name of the step running (or that failed), as the status line shows it.
    const std::string& CurrentStep() const { return FCurrentStep; }

    void SetupReportDocument(const std::string& Title);
    void NewReportPage();

    void SetTitleStyle();
    void SetSubtitleStyle();
    void SetTableHeaderStyle();
    void SetSmallTableHeaderStyle();
    void SetSmallBodyStyle();
    void SetBodyStyle();
    void SetZoneRowStyle();
    void SetWarningStyle();

    void WriteProjectInformation();
    void WriteViewPages();
    void WriteSingleSources();
    void WriteLineArrays();
    void WriteClusters();
    void WriteDspProcesses();
    void WriteZonesList();
    void WriteMeasurePoints();

    void WriteSourceTableHeader();
    void WriteArrayTableHeader();
    void WriteClusterTableHeader();
    void WritePeqTableHeader();
    void WriteZoneTableHeader();
    void WriteMicTableHeader();
    void WriteArrayMechanicsColumn(const TCabArray& Array);

    // The write position and the write area, points.
    float WriteX() const { return FWriteX; }
    float WriteY() const { return FWriteY; }
    float PageLeft() const { return FPageLeft; }
    float PageRight() const { return FPageRight; }
    float PageTop() const { return FPageTop; }
    float PageBottom() const { return FPageBottom; }

private:
    // One table cell: text, a link, or a number on a rectangle filled with a colour.
    struct TCell {
        std::string Text;
        TReportLinkRun Link;
        bool IsLink = false;
        bool Filled = false;
        TAlphaColor Fill = TAlphaColors::White;
    };
    // Whether a table's top and bottom rules end with its last column or at the write area's right.
    enum class TRuleEnd : uint8_t { LastColumn, PageRight };

    void ProgressStep(const std::string& Name);
    void AddProgressMax(int Count);
    void AdvanceProgress();
    // The window paints its progress again while a section of many pages or pictures goes on: at each
    // page, and before and after each picture is taken and placed (a picture drawn off screen and
    // stored takes a good part of the pace at which the window paints).
    void KeepProgressShown();

    // The header row procedure: labels at the write position, their rectangles as the columns.
    void WriteTableHeaderRow(const std::vector<std::string>& Labels, TRuleEnd RuleEnd, bool TopRuleFirst);
    // Rule 2 of the page breaks: a new page and the table's header again when the row does not fit.
    // RepeatHeader is kept for the rows that follow: a row that grows past the page's bottom repeats it.
    void BeginTableRow(const std::function<void()>& RepeatHeader);
    // A row is at least as high as the header's line. Each cell's text prints between its column's
    // rules in the row's font, or where that is too wide in a smaller one, never below
    // kLeastCellFontSize; what does not fit at that size goes onto further lines, and the row grows to
    // hold the cell with the most. Each cell's lines are centred in the row's height. A row that has
    // grown past the write area's bottom starts a new page under the table's header again.
    void WriteTableRow(const std::vector<TCell>& Cells, TRuleEnd RuleEnd);
    // A cell's text as it prints: its font and its lines, each one line of that font high.
    struct TCellText {
        TReportFont Font;
        std::vector<std::string> Lines;
        float LineHeight = 0.0f;
        float Height() const { return LineHeight * static_cast<float>(Lines.size()); }
    };
    // The font and the lines of Text in a column Width wide (a point clear of each rule). The writer's
    // font is the one in force again afterwards.
    TCellText FitCellText(const std::string& Text, float Width);
    void VerticalRule(float X);
    void VerticalRule(float X, float Height);

    float TitleLineHeight();
    // The picture at the full text width at the write position (on a new page when its bottom would
    // pass the write area's bottom), then the write position 10 below it.
    void PlaceFullWidthPicture(const TBitmap& Picture, TAlphaColor Background);
    // A model's picture at the left of a 145-point block whose top is the write position less 5: 120
    // points wide at most, shrunk by 5 % steps to at most 137 high. The rectangle drawn, or an empty
    // one at the block's top-left corner without a picture.
    TReportRect PlaceModelPicture(const TCabModel* Model, bool& Drawn);
    // "Datasheet" and "Manual" links of a model at (ValueX, WriteY); the bottom of the links, or the
    // write position when the model has none.
    float WriteModelLinks(const TCabModel& Model);

    void WriteSourceGroup(const std::vector<const TCabinet*>& Group);
    void WriteArray(TCabArray& Array, int Number);
    void WriteArrayElementRows(const TCabArray& Array);

    // A text with several lines as one paragraph: every line break character becomes a blank.
    static std::string OneParagraph(std::string Text);
    std::string Fmt(const char* Pattern, double Value) const;
    std::string Len(const char* Pattern, double Metres) const;
    std::string Mass(const char* Pattern, double Kilograms) const;
    // A label and its value on one line of the label/value column, then down by the value's height.
    // The value starts at ValueX; one too wide to end at the right margin goes on over the next lines,
    // each from ValueX, and the position goes down by all of them.
    void WriteLine(const std::string& Label, const std::string& Value, float LabelIndent);
    // The lines of Text from X to the right margin in the writer's font: the text itself when it fits,
    // else broken by TextLinesWithin.
    std::vector<std::string> LinesToMargin(const std::string& Text, float X);
    // Text at (X, WriteY) in the writer's font, over further lines from X where it would pass the right
    // margin (names in titles, values, a word longer than the room). The rectangle of all its lines;
    // the write position does not move.
    TReportRect DrawToMargin(const std::string& Text, float X);
    // The lines of Text within Room in the writer's font (TextLinesWithin).
    std::vector<std::string> LinesWithin(const std::string& Text, float Room);
    // Lines of a label and "X: ", "Y: " and "Z: " with a point's coordinates, side by side from ValueX
    // after the label. Where the three pass the right margin from ValueX but fit on the line after
    // each label, every line's three start as far left as keeps the widest within the margin, under
    // each other; where they fit nowhere, a text that would pass the margin starts a new line at
    // ValueX.
    void WriteCoordinates(const std::vector<std::pair<std::string, TPoint3D>>& Lines, float LabelIndent);
    // The writer's font, kept as the one in force.
    void setFont(const TReportFont& Font);

    const TReportContext& FContext;
    TAcousticProject& FProject;
    IReportPictures& FPictures;
    IReportWriter& FWriter;

    std::string FCurrentStep;
    int FProgressMax = 10;
    int FProgressValue = 0;

    float FPageWidth = 595.0f, FPageHeight = 842.0f;
    float FHeaderSize = 50.0f, FFooterSize = 42.0f;
    float FPageLeft = 0.0f, FPageRight = 0.0f, FPageTop = 0.0f, FPageBottom = 0.0f;
    float FWriteX = 0.0f, FWriteY = 0.0f;
    TReportRect FLastRect;
    TReportRect FImageRect;
    float FImageScale = 1.0f;
    float FRowHeight = 0.0f;
    std::vector<TReportRect> FColumnRects;
    // The header of the table whose rows are being written, drawn again on a new page.
    std::function<void()> FRepeatHeader;
    float FLabelX = 0.0f, FValueX = 0.0f;
    TReportFont FFont; // the font in force
    int FPages = 0;
};

} // namespace vendrel
