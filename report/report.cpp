// The report's entry, its document and page frame, its text styles, tables and picture placement.

#include "report/report.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "acoustics/cab_model.h"
#include "acoustics/project.h"
#include "platform/core/atomic_file.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "report/report_pictures.h"

namespace vendrel {

namespace {

constexpr const char* kGenerating = "Generating PDF Report...";
constexpr TAlphaColor kSteelBlue = 0xFF4682B4;
constexpr TAlphaColor kNavy = 0xFF000080;

// An empty path gives an empty name, so the footer of a project without a file name ends after
// "Report of: ".
std::string fileNamePart(const std::string& Path) {
    return std::filesystem::path(Path).filename().string();
}

// Takes off trailing blanks alone; leading blanks and tabs stay, and a text of nothing but blanks
// becomes empty.
std::string trimmed(const std::string& s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

TReportFont font(const char* Name, float Size, TAlphaColor Color, bool Bold, bool Underline) {
    TReportFont f;
    f.Name = Name;
    f.Size = Size;
    f.Color = Color;
    f.Bold = Bold;
    f.Underline = Underline;
    return f;
}

// The window's progress bar and status line during one run: on every way out the bar is emptied and
// the status line shows again what it showed before.
class TProgressScope {
public:
    // Keeps a reference, so the context must outlive this object.
    explicit TProgressScope(const TReportContext& Context) : FContext(Context) {}
    ~TProgressScope() { Clear(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    // May run twice in one run, before the failure message and again from the destructor; both set
    // the same values. It must not throw, because an exception leaving the destructor would end
    // the program.
    void Clear() noexcept {
        try {
            if (FContext.StatusLabel != nullptr) {
                FContext.StatusLabel->SetText(FContext.RestoredStatus);
            }
            if (FContext.ProgressBar != nullptr) {
                FContext.ProgressBar->SetValue(0);
            }
        } catch (...) {
            // A status line that cannot be given back must not hide the report's own outcome.
        }
    }

private:
    const TReportContext& FContext;
};

} // namespace

// The extension is looked for in the file name, not in the whole path, so a dot in a folder name
// is left alone: "v1.2/hall" becomes "v1.2/hall.pdf". What follows the last dot counts as the
// extension, so "hall 1.2" becomes "hall 1.pdf" and "hall." becomes "hall.pdf".
std::string ReportFileNameFor(const std::string& Chosen) {
    const std::filesystem::path path(Chosen);
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return Chosen + ".pdf";
    }
    if (name.compare(dot, std::string::npos, ".pdf") == 0) {
        return Chosen;
    }
    // The extension's length is cut from the end of the whole path, which keeps the folder as it
    // was given. With "jobs/hall.PDF" the path has 13 characters and the extension 4, so the first
    // 9, "jobs/hall", stay.
    return Chosen.substr(0, Chosen.size() - (name.size() - dot)) + ".pdf";
}

// False stands for a cancelled dialog as well as for a failure; the failure alone shows a message.
// The document is built completely in memory before the file is written.
bool GeneratePdfReport(const TReportContext& Context, IReportPictures& Pictures, IReportWriter& Writer) {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = "PDF |*.pdf";
    request.InitialDir = Context.ReportFolder;
    request.FileName = Context.InstallName.empty() ? std::string("Report") : "Report " + Context.InstallName;
    std::string chosen;
    // The naming rule goes into the dialog call, so the path that comes back is the one to write.
    // The document's title is taken from the separate text in chosen.
    const std::optional<std::string> file = AskSaveFileName(request, ReportFileNameFor, &chosen);
    if (!file) {
        return false;
    }
    const std::string& reportFileName = *file;

    // Created after the dialog, so a cancelled dialog leaves the bar and the status line
    // untouched.
    TProgressScope progress(Context);
    TReport report(Context, Pictures, Writer);
    // Stays empty while the sections are written. The handler then asks the report for its step;
    // once this is set, the failure belongs to finishing or saving the document. The report is
    // declared outside the try block so that the handler can still read it.
    std::string step;
    try {
        report.Write(fileNamePart(chosen));
        step = "Writing the file";
        // The bar and the status line painted again while the file's bytes are made.
        const std::vector<uint8_t> bytes = Writer.EndDocumentShowing([&Context] {
            if (Context.ProgressBar != nullptr) {
                Context.ProgressBar->ShowAgain();
            }
        });
        // All bytes exist by now, so an error while the document is made cannot touch a file
        // already at this path.
        WriteFileAtomically(reportFileName, bytes);
    } catch (const std::exception& e) {
        if (step.empty()) {
            step = trimmed(report.CurrentStep());
        }
        // Cleared here and not left to the destructor, which runs after the message is closed;
        // until then the window would still show a report in progress.
        progress.Clear();
        MessageBoxService().MessageDlg("The PDF report could not be written.\nFailed at: " + step + "\n" +
                                           e.what(),
                                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

// The project pointer is dereferenced here and must not be null. Context, pictures and writer are
// kept as references and must outlive the report.
TReport::TReport(const TReportContext& Context, IReportPictures& Pictures, IReportWriter& Writer)
    : FContext(Context), FProject(*Context.Project), FPictures(Pictures), FWriter(Writer) {}

// The order matters: the set-up fixes the margins and begins the document, the first page puts the
// write position inside them, and the sections go on from there, each from where the one before
// stopped.
void TReport::Write(const std::string& Title) {
    // Names the step for a failure that comes before the first section reports its own.
    FCurrentStep = "Document";
    FProgressMax = 10;
    FProgressValue = 0;
    if (FContext.StatusLabel != nullptr) {
        FContext.StatusLabel->SetText(kGenerating);
    }
    if (FContext.ProgressBar != nullptr) {
        FContext.ProgressBar->SetMax(FProgressMax);
        FContext.ProgressBar->SetValue(0);
    }
    SetupReportDocument(Title);
    NewReportPage();
    WriteProjectInformation();
    WriteViewPages();
    WriteSingleSources();
    WriteLineArrays();
    WriteClusters();
    WriteDspProcesses();
    WriteZonesList();
    WriteMeasurePoints();
}

// ---- Progress ----

void TReport::ProgressStep(const std::string& Name) {
    // Recorded before the bar and the label are touched, so a failure from here on is reported
    // under this step.
    FCurrentStep = Name;
    AdvanceProgress();
    if (FContext.StatusLabel != nullptr) {
        FContext.StatusLabel->SetText(kGenerating + Name);
    }
}

// Raises the maximum and leaves the value, so the bar's filled share drops: 4 of 10 becomes 4 of
// 14 after 4 more steps are added.
void TReport::AddProgressMax(int Count) {
    FProgressMax += Count;
    if (FContext.ProgressBar != nullptr) {
        FContext.ProgressBar->SetMax(FProgressMax);
    }
}

void TReport::AdvanceProgress() {
    // A bar already at its maximum stays full.
    FProgressValue = std::min(FProgressValue + 1, FProgressMax);
    if (FContext.ProgressBar != nullptr) {
        FContext.ProgressBar->SetValue(FProgressValue);
    }
}

void TReport::KeepProgressShown() {
    if (FContext.ProgressBar != nullptr) {
        FContext.ProgressBar->ShowAgain();
    }
}

// ---- Document and pages ----

void TReport::SetupReportDocument(const std::string& Title) {
    TReportDocumentInfo info;
    info.Author = FContext.CreatedBy;
    info.Creator = FContext.PreCaption;
    info.Title = Title;
    info.Subject = FContext.InstallName + " Report";
    info.PageNumberRightMargin = 40.0f;
    info.PageWidth = 595.0f;
    info.PageHeight = 842.0f;
    info.HeaderSize = 50.0f;
    info.FooterSize = 42.0f;
    info.HeaderFont = font("Tahoma", 10, TAlphaColors::Black, false, false);
    info.FooterFont = font("Arial", 10, TAlphaColors::Black, false, false);
    info.MarginLeft = 50.0f;
    info.MarginRight = 50.0f;
    info.Header = FContext.PreCaption + " Report";
    info.Footer = "Report of: " + fileNamePart(FContext.ActiveProjectFileName);

    // The sections lay out against these copies, which must match what the writer was given. The
    // write area runs from 50 to 595 - 50 = 545 across, 495 wide, and from 50 + 5 = 55 to 842 - 42
    // = 800 down, 745 high.
    FPageWidth = info.PageWidth;
    FPageHeight = info.PageHeight;
    FHeaderSize = info.HeaderSize;
    FFooterSize = info.FooterSize;
    FPageLeft = info.MarginLeft;
    FPageRight = FPageWidth - info.MarginRight;
    FPageTop = FHeaderSize + 5.0f;
    FPageBottom = FPageHeight - FFooterSize;
    FWriter.BeginDocument(info);
}

// Moves the write position to the top left of the write area, so a caller must read its position
// again after the call. The two rules lie outside that area, at 40 and 805, where they cannot meet
// the text.
void TReport::NewReportPage() {
    KeepProgressShown();
    FWriter.NewPage();
    ++FPages;
    FWriter.DrawLine({FPageLeft, FHeaderSize - 10.0f}, {FPageRight, FHeaderSize - 10.0f});
    FWriter.DrawLine({FPageLeft, FPageBottom + 5.0f}, {FPageRight, FPageBottom + 5.0f});
    FWriteX = FPageLeft;
    FWriteY = FPageTop;
}

// ---- Text styles ----

void TReport::setFont(const TReportFont& Font) {
    // The font in force and the writer's font change together here. Cell layout sets smaller fonts
    // on the writer directly and goes back to FFont afterwards.
    FFont = Font;
    FWriter.SetFont(Font);
}

// Returns to the left margin but does not move down; the space above a title is the caller's to
// make.
void TReport::SetTitleStyle() {
    setFont(font("Tahoma", 14, kSteelBlue, true, true));
    FWriteX = FPageLeft;
}

void TReport::SetSubtitleStyle() {
    setFont(font("Tahoma", 9, TAlphaColors::Black, true, true));
}

// Besides the font, this moves the position 20 down to set the table off from what is above it, so
// a second call for the same header would double the gap.
void TReport::SetTableHeaderStyle() {
    setFont(font("Tahoma", 9, kNavy, true, false));
    FWriteX = FPageLeft;
    FWriteY += 20.0f;
}

void TReport::SetSmallTableHeaderStyle() {
    setFont(font("Tahoma", 8, kNavy, true, false));
    FWriteX = FPageLeft;
    FWriteY += 20.0f;
}

void TReport::SetSmallBodyStyle() {
    setFont(font("Arial", 8, TAlphaColors::Black, false, false));
}

void TReport::SetBodyStyle() {
    setFont(font("Arial", 9, TAlphaColors::Black, false, false));
}

void TReport::SetZoneRowStyle() {
    setFont(font("Arial", 8, TAlphaColors::Black, false, false));
}

void TReport::SetWarningStyle() {
    setFont(font("Arial", 9, TAlphaColors::Red, true, false));
}

// ---- Tables ----

void TReport::VerticalRule(float X) {
    // FRowHeight is the height of the last header's line, so this form suits single-line rows and
    // the header itself.
    VerticalRule(X, FRowHeight);
}

void TReport::VerticalRule(float X, float Height) {
    FWriter.DrawLine({X, FWriteY}, {X, FWriteY + Height});
}

// Must come before the table's rows: it sets FColumnRects and FRowHeight, from which they take
// their columns and least height. The labels are measured in the font in force, so the header
// style is set first.
void TReport::WriteTableHeaderRow(const std::vector<std::string>& Labels, TRuleEnd RuleEnd,
                                  bool TopRuleFirst) {
    // The labels' blanks set the columns' widths; a table they would make wider than the write area has
    // its header in a font small enough to end at the right margin (and its rows as high as that line).
    float wide = 0.0f;
    for (const std::string& label : Labels) {
        wide += FWriter.MeasureText(label).Width();
    }
    if (const float room = FPageRight - FPageLeft; wide > room) {
        TReportFont smaller = FFont;
        // Labels 550 wide at size 9 in a room of 495 get 9 * 495 / 550 = 8.1. The smaller font
        // stays in force after the header, so the rows need their own style set.
        smaller.Size *= room / wide;
        setFont(smaller);
    }
    FWriteX = FPageLeft;
    // Measured after any shrinking, so that it matches the font the labels are drawn in.
    FRowHeight = FWriter.MeasureText("   ").Height();
    if (FWriteY + FRowHeight + 20.0f > FPageBottom) {
        NewReportPage();
    }
    const float top = FWriteY;
    // Drawn before the labels, this rule runs to the right margin whatever RuleEnd says, since the
    // end of the last column is not known yet. The other order waits for the labels and can stop
    // at the last column.
    if (TopRuleFirst) {
        FWriter.DrawLine({FPageLeft, top}, {FPageRight, top});
    }
    VerticalRule(FWriteX);
    FColumnRects.clear();
    for (const std::string& label : Labels) {
        FLastRect = FWriter.DrawText(label, {FWriteX, FWriteY});
        FColumnRects.push_back(FLastRect);
        FWriteX += FLastRect.Width();
        VerticalRule(FWriteX);
    }
    const float end = RuleEnd == TRuleEnd::PageRight ? FPageRight : FWriteX;
    if (!TopRuleFirst) {
        FWriter.DrawLine({FPageLeft, top}, {end, top});
    }
    // Without labels both rules fall on the same line and the position does not move down.
    const float bottom = FColumnRects.empty() ? top : FColumnRects.back().Bottom;
    FWriter.DrawLine({FPageLeft, bottom}, {end, bottom});
    FWriteY = bottom;
}

// Needed before each row, since it puts the position back at the left, where the first column
// starts. It tests for one header line's height; WriteTableRow tests again with the real height.
// After a page break the font in force is whatever the header left, so the row's style is set
// after this call.
void TReport::BeginTableRow(const std::function<void()>& RepeatHeader) {
    FRepeatHeader = RepeatHeader;
    FWriteX = FPageLeft;
    if (FWriteY + FRowHeight > FPageBottom) {
        NewReportPage();
        RepeatHeader();
        FWriteX = FPageLeft;
    }
}

// Works in two passes: all cells are fitted first, because the tallest decides the row's height
// and with it the page break, the rules and the centring; then they are drawn.
void TReport::WriteTableRow(const std::vector<TCell>& Cells, TRuleEnd RuleEnd) {
    // Repeating the header changes the font in force, so the row's font is kept to be restored.
    const TReportFont rowFont = FFont;
    // Cells beyond the last column are dropped. The count is taken before a page break, so a
    // repeated header must give at least as many columns.
    const size_t n = std::min(Cells.size(), FColumnRects.size());
    std::vector<TCellText> texts;
    float height = 0.0f;
    const auto layOut = [&] {
        texts.clear();
        height = 0.0f;
        for (size_t k = 0; k < n; ++k) {
            const TCell& c = Cells[k];
            texts.push_back(FitCellText(c.IsLink ? c.Link.Text : c.Text, FColumnRects[k].Width()));
            height = std::max({height, FColumnRects[k].Height(), texts.back().Height()});
        }
    };
    layOut();
    if (FWriteY + height > FPageBottom && FRepeatHeader) {
        NewReportPage();
        FRepeatHeader();
        setFont(rowFont);
        FWriteX = FPageLeft;
        // The repeated header has measured the columns anew, so the texts are fitted to them
        // again.
        layOut();
    }

    FWriter.SetAlignment(TReportAlignment::gtaCenter);
    VerticalRule(FWriteX, height);
    for (size_t k = 0; k < n; ++k) {
        const TReportRect cell{FWriteX, FWriteY, FWriteX + FColumnRects[k].Width(), FWriteY + height};
        FLastRect = cell;
        const TCell& c = Cells[k];
        // The fill comes before the text, which it would otherwise cover.
        if (c.Filled) {
            FWriter.SetFill(c.Fill);
            FWriter.DrawRectangle(cell);
        }
        const TCellText& text = texts[k];
        FWriter.SetFont(text.Font);
        float top = cell.Top + (cell.Height() - text.Height()) * 0.5f;
        for (const std::string& line : text.Lines) {
            const TReportRect place{cell.Left, top, cell.Right, top + text.LineHeight};
            if (c.IsLink) {
                // Each line of a broken link text carries the full address, so all of them lead to
                // the same place.
                FWriter.DrawLinkRun({line, c.Link.Url}, place);
                // Set again after the link, so that the texts that follow are centred whatever
                // alignment the link run leaves.
                FWriter.SetAlignment(TReportAlignment::gtaCenter);
            } else {
                FWriter.DrawTextInRect(line, place);
            }
            top += text.LineHeight;
        }
        FWriter.SetFont(FFont);
        FWriteX += cell.Width();
        VerticalRule(FWriteX, height);
    }
    const float end = RuleEnd == TRuleEnd::PageRight ? FPageRight : FWriteX;
    FWriter.DrawLine({FPageLeft, FWriteY + height}, {end, FWriteY + height});
    FWriteY += height;
}

// Shrinks first and breaks into lines second. With room for 40, a text 50 wide at size 9 gets 9 *
// 40 / 50 = 7.2 and stays on one line. One 90 wide would need size 4, so it is set at 6 and broken
// if it is still too wide.
TReport::TCellText TReport::FitCellText(const std::string& Text, float Width) {
    // A point clear of each rule.
    constexpr float kInset = 1.0f;
    const float room = Width - 2.0f * kInset;
    TCellText cell;
    cell.Font = FFont;
    FWriter.SetFont(FFont);
    TReportRect measured = FWriter.MeasureText(Text);
    if (measured.Width() > room && room > 0.0f) {
        // As large as keeps the text on one line, but readable.
        const float least = std::min(kLeastCellFontSize, FFont.Size);
        cell.Font.Size = std::max(least, FFont.Size * room / measured.Width());
        FWriter.SetFont(cell.Font);
        // Widths grow with the size but are rounded: a hair smaller where the first guess still passes.
        measured = FWriter.MeasureText(Text);
        // Ends because the size drops by 1 % a turn until the text fits or the least size is
        // reached.
        while (measured.Width() > room && cell.Font.Size > least) {
            cell.Font.Size = std::max(least, cell.Font.Size * 0.99f);
            FWriter.SetFont(cell.Font);
            measured = FWriter.MeasureText(Text);
        }
    }
    cell.LineHeight = measured.Height();
    // The breaking measures with the writer's font, so it must happen while the cell's font is
    // still set there. A column with no room at all keeps its text whole.
    cell.Lines =
        measured.Width() <= room || room <= 0.0f ? std::vector<std::string>{Text} : LinesWithin(Text, room);
    FWriter.SetFont(FFont);
    return cell;
}

// ---- Pictures ----

float TReport::TitleLineHeight() {
    return FWriter.MeasureText("   ").Height();
}

// The picture must not be empty, since its width is a divisor. One of 1980 by 1200 pixels on a
// text width of 495 has the scale 0.25 and stands 300 high.
void TReport::PlaceFullWidthPicture(const TBitmap& Picture, TAlphaColor Background) {
    const float width = FPageRight - FPageLeft;
    FImageScale = width / static_cast<float>(Picture.Width());
    float height = static_cast<float>(Picture.Height()) * FImageScale;
    // A picture taller than a page is placed as tall as the page's write area.
    height = std::min(height, FPageBottom - FPageTop);
    if (FWriteY + height > FPageBottom) {
        NewReportPage();
    }
    FImageRect = {FPageLeft, FWriteY, FPageRight, FWriteY + height};
    KeepProgressShown();
    FLastRect = FWriter.DrawPicture(Picture, Background, FImageRect);
    KeepProgressShown();
    FWriteY = FImageRect.Bottom + 10.0f;
}

// The write position does not move; the caller places the rest of the block from the rectangle
// returned.
TReportRect TReport::PlaceModelPicture(const TCabModel* Model, bool& Drawn) {
    Drawn = false;
    const TReportRect none{FPageLeft, FWriteY - 5.0f, FPageLeft, FWriteY - 5.0f};
    if (Model == nullptr || !Model->HasModelPicture()) {
        return none;
    }
    const TBitmap picture = FPictures.ModelPicture(*Model);
    // A model that reports a picture may still yield an empty one, whose width could not serve as
    // the divisor below.
    if (picture.IsEmpty()) {
        return none;
    }
    // A picture of 600 by 900 starts at 120 by 180 and takes six steps of 5 % to about 88 by 132.
    // Both sides shrink by the same factor, so the proportions stay; FImageScale keeps the
    // starting 0.2.
    FImageScale = 120.0f / static_cast<float>(picture.Width());
    FImageRect = {FPageLeft + 2.0f, FWriteY, FPageLeft + 122.0f,
                  FWriteY + static_cast<float>(picture.Height()) * FImageScale};
    // The block is 145 points high; the picture keeps 4 points clear above and below.
    while (FImageRect.Height() > 145.0f - 8.0f) {
        const float w = FImageRect.Width() * 0.95f;
        const float h = FImageRect.Height() * 0.95f;
        FImageRect.Right = FImageRect.Left + w;
        FImageRect.Bottom = FImageRect.Top + h;
    }
    Drawn = true;
    return FWriter.DrawPicture(picture, TAlphaColors::White, FImageRect);
}

// FWriteY stays where it is, and the caller moves down to the bottom returned. An address that is
// not a web address is passed on as empty, while its word is still printed.
float TReport::WriteModelLinks(const TCabModel& Model) {
    const auto run = [](const char* Text, const std::string& Address) {
        return TReportLinkRun{Text, IsWebAddress(Address) ? Address : std::string()};
    };
    float bottom = FWriteY;
    // Set before the first link, so that "Manual" starts at the value column when there is no data
    // sheet.
    FWriteX = FValueX;
    if (!Model.LinkToDataSheet().empty()) {
        FLastRect =
            FWriter.DrawLinkRun(run("Datasheet", Model.LinkToDataSheet()), TReportPoint{FValueX, FWriteY});
        FWriteX = FValueX + FLastRect.Width() + 15.0f;
        bottom = std::max(bottom, FLastRect.Bottom);
    }
    if (!Model.LinkToManual().empty()) {
        FLastRect = FWriter.DrawLinkRun(run("Manual", Model.LinkToManual()), TReportPoint{FWriteX, FWriteY});
        bottom = std::max(bottom, FLastRect.Bottom);
    }
    return bottom;
}

// ---- Numbers and lines ----

std::string TReport::OneParagraph(std::string Text) {
    // Characters are replaced one for one, so a carriage return with a line feed becomes two
    // blanks.
    for (char& c : Text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return Text;
}

std::string TReport::Fmt(const char* Pattern, double Value) const {
    return FormatFloatPattern(Pattern, Value, FContext.Format);
}

std::string TReport::Len(const char* Pattern, double Metres) const {
    return Fmt(Pattern, Metres * FContext.LengthUnits) + " " + FContext.LengthUnitText;
}

std::string TReport::Mass(const char* Pattern, double Kilograms) const {
    return Fmt(Pattern, Kilograms * FContext.MassUnits) + " " + FContext.MassUnitText;
}

// The section must have set FLabelX and FValueX. The label is drawn on one line and not broken,
// and the value alone decides how far down the next line starts.
void TReport::WriteLine(const std::string& Label, const std::string& Value, float LabelIndent) {
    FWriter.DrawText(Label, {FLabelX + LabelIndent, FWriteY});
    FLastRect = DrawToMargin(Value, FValueX);
    FWriteY = FLastRect.Bottom;
}

std::vector<std::string> TReport::LinesToMargin(const std::string& Text, float X) {
    const float room = FPageRight - X;
    if (room <= 0.0f || FWriter.MeasureText(Text).Width() <= room) {
        return {Text};
    }
    return LinesWithin(Text, room);
}

// Starts from an empty rectangle at the write position; each line is drawn at the bottom of the
// one before, and the right edge ends at the widest.
TReportRect TReport::DrawToMargin(const std::string& Text, float X) {
    TReportRect all{X, FWriteY, X, FWriteY};
    for (const std::string& line : LinesToMargin(Text, X)) {
        const TReportRect drawn = FWriter.DrawText(line, {X, all.Bottom});
        all.Right = std::max(all.Right, drawn.Right);
        all.Bottom = drawn.Bottom;
    }
    return all;
}

std::vector<std::string> TReport::LinesWithin(const std::string& Text, float Room) {
    return TextLinesWithin(Text, Room,
                           [this](const std::string& Line) { return FWriter.MeasureText(Line).Width(); });
}

// Measures all lines first, so that one common start can be chosen, then draws them.
void TReport::WriteCoordinates(const std::vector<std::pair<std::string, TPoint3D>>& Lines,
                               float LabelIndent) {
    constexpr float kGap = 10.0f;
    // The least room between a label and the first coordinate moved towards it.
    constexpr float kAfterLabel = 5.0f;
    const auto textsOf = [this](const TPoint3D& Point) {
        // The shown axes differ from the stored ones: Y is the point's Z, and Z is its Y with the
        // sign turned. The point (1, 2, 3) prints as X 1, Y 3, Z -2.
        return std::array<std::string, 3>{"X: " + Len("0.00", Point.X), "Y: " + Len("0.00", Point.Z),
                                          "Z: " + Len("0.00", -Point.Y)};
    };
    // The value column leaves the three too little room before the margin (in metres too): they keep
    // to one line where the room after the labels holds them, the widest ending at the margin.
    float widest = 0.0f;
    float labels = 0.0f;
    for (const auto& [label, point] : Lines) {
        // Starts one gap below zero because each text adds a gap and the last needs none: three
        // texts 60 wide give -10 + 3 * 70 = 200.
        float line = -kGap;
        for (const std::string& text : textsOf(point)) {
            line += FWriter.MeasureText(text).Width() + kGap;
        }
        widest = std::max(widest, line);
        labels = std::max(labels, FLabelX + LabelIndent + FWriter.MeasureText(label).Width());
    }
    float start = FValueX;
    // With the margin at 545, the value column at 400 and a widest line of 200, the end would be
    // 600. The start moves to 345 if the longest label ends at 340 or before; otherwise it stays
    // at 400 and the texts wrap.
    if (start + widest > FPageRight && FPageRight - widest >= labels + kAfterLabel) {
        start = FPageRight - widest;
    }
    for (const auto& [label, point] : Lines) {
        FWriter.DrawText(label, {FLabelX + LabelIndent, FWriteY});
        // Each text 10 after the one before; one that would pass the right margin starts the next line.
        float x = start;
        for (const std::string& text : textsOf(point)) {
            // The first text on a line is drawn even when it is too wide, since a new line would
            // give it no more room. Past the start a text has been drawn already, so FLastRect
            // holds that line's height.
            if (x > start && x + FWriter.MeasureText(text).Width() > FPageRight) {
                FWriteY += FLastRect.Height();
                x = start;
            }
            FLastRect = FWriter.DrawText(text, {x, FWriteY});
            x = FLastRect.Right + kGap;
        }
        FWriteY += FLastRect.Height();
    }
}

} // namespace vendrel
