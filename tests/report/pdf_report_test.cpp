// Reports of the every-kind project written by the PDF writer and read back with poppler's tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "../editor/documents_fixture.h"
#include "../editor/every_kind_project.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/user_preset.h"
#include "editor/base/units.h"
#include "platform/qt/pdf_writer.h"
#include "report_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::DocumentsFixture;
using testing::FakePictures;

// The standard output (or the error output) of a command line; the test fails when it cannot run.
std::string Output(const std::string& command, bool errors = false) {
    std::string out;
    FILE* pipe = ::popen((command + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null")).c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    ::pclose(pipe);
    return out;
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// A writer that passes everything on and counts the pages it was asked for.
struct CountingWriter : IReportWriter {
    explicit CountingWriter(IReportWriter& w) : inner(w) {}
    void BeginDocument(const TReportDocumentInfo& i) override { inner.BeginDocument(i); }
    void NewPage() override {
        ++pages;
        inner.NewPage();
    }
    std::vector<uint8_t> EndDocument() override { return inner.EndDocument(); }
    void SetFont(const TReportFont& f) override { inner.SetFont(f); }
    void SetFill(TAlphaColor c) override { inner.SetFill(c); }
    void SetAlignment(TReportAlignment a) override { inner.SetAlignment(a); }
    TReportRect DrawText(const std::string& t, TReportPoint p) override { return inner.DrawText(t, p); }
    TReportRect DrawTextInRect(const std::string& t, const TReportRect& r) override {
        return inner.DrawTextInRect(t, r);
    }
    TReportRect MeasureText(const std::string& t) override { return inner.MeasureText(t); }
    void DrawLine(TReportPoint a, TReportPoint b) override { inner.DrawLine(a, b); }
    void DrawRectangle(const TReportRect& r) override { inner.DrawRectangle(r); }
    TReportRect DrawLinkRun(const TReportLinkRun& l, TReportPoint p) override {
        return inner.DrawLinkRun(l, p);
    }
    TReportRect DrawLinkRun(const TReportLinkRun& l, const TReportRect& r) override {
        return inner.DrawLinkRun(l, r);
    }
    TReportRect DrawPicture(const TBitmap& b, TAlphaColor c, const TReportRect& r) override {
        pictures.push_back(inner.DrawPicture(b, c, r));
        pictureSizes.push_back({b.Width(), b.Height()});
        pictureRects.push_back(r);
        picturePages.push_back(pages);
        return pictures.back();
    }
    IReportWriter& inner;
    int pages = 0;
    std::vector<TReportRect> pictures, pictureRects;
    std::vector<std::pair<int, int>> pictureSizes;
    std::vector<int> picturePages;
};

// The every-kind project with the figures the report is checked on.
rProjectFile ReportProject() {
    rProjectFile p = testing::EveryKind();
    rPRJStaticDataFile& s = p.GlobalStaticData;
    s.InstallationName = "Hall 2.5";
    s.PRJCreatedBy = "Jos\u00E9";
    p.Cabinets[0].Position = {3, -1.5f, 5};
    p.MappingZones[0].ZoneName = "Stalls";
    p.CabArrays[0].ItemList[1].Rotation = {0, 0, -5};
    p.DSPProcess[0] = testing::ProcessBlob("Front fill", -3.5, 60,
                                           {{true, testing::Ord<TPeqType>(2), 1000, -6.0, 1.41},
                                            {false, testing::Ord<TPeqType>(0), 2000, 2.0, 2.0}});
    return p;
}

struct PdfReportFixture : DocumentsFixture {
    void SetUp() override {
        const fs::path file = path("Show/Hall.V3DPrj");
        fs::create_directories(file.parent_path());
        testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
        SaveProjectRecord(file, ReportProject());
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        f.boxes.shown.clear();
        context.Project = f.project.get();
        context.InstallName = f.project->InstallationName();
        context.CreatedBy = f.project->PRJCreatedBy();
        context.Description = f.project->PRJDescription();
        context.Coordinates = f.project->GPSCoordinates();
        context.Temperature = "20.0";
        context.Humidity = "50";
        context.PreCaption = "Vendrel 3.1.0";
        context.ActiveProjectFileName = docs->ActiveProjectFileName;
        context.ProgressBar = &progress;
        context.StatusLabel = &status;
        pictures.modelSizes["SP12"] = {300, 200};
    }

    TReportContext context;
    FakePictures pictures;
    testing::RecordingProgress progress;
    testing::RecordingStatus status;
};

// A word of `pdftotext -bbox`, with its page (from 1).
struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};

std::string Unescaped(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
            s.replace(at, std::strlen(from), to);
        }
    }
    return s;
}

std::vector<Word> Words(const fs::path& file) {
    std::vector<Word> words;
    std::istringstream in(Output("pdftotext -bbox " + Quoted(file) + " -"));
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    std::string line;
    int page = 0;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) {
            ++page;
        }
        std::smatch m;
        if (std::regex_search(line, m, word)) {
            words.push_back(
                {Unescaped(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), page});
        }
    }
    return words;
}

const Word* FindWord(const std::vector<Word>& words, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < words.size(); ++i) {
        if (words[i].text == text) {
            return &words[i];
        }
    }
    return nullptr;
}

// One page rendered at 72 pixels per inch: one pixel per point.
struct PageImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    TAlphaColor at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return MakeColor(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

PageImage Render(const fs::path& file, int page) {
    const fs::path out = file.parent_path() / "page";
    Output("pdftoppm -r 72 -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
           Quoted(file) + " " + Quoted(out));
    const std::vector<uint8_t> bytes = testing::FileBytes(out.string() + ".ppm");
    const std::string ppm(bytes.begin(), bytes.end());
    PageImage image;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();
    image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    EXPECT_EQ(magic, "P6");
    return image;
}

bool IsRuleGrey(TAlphaColor c) {
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    return r < 250 && r > 150 && std::abs(r - g) < 8 && std::abs(r - b) < 8;
}

bool Near(TAlphaColor c, TAlphaColor expected) {
    return std::abs(int(RedOf(c)) - RedOf(expected)) < 12 &&
           std::abs(int(GreenOf(c)) - GreenOf(expected)) < 12 &&
           std::abs(int(BlueOf(c)) - BlueOf(expected)) < 12;
}

// The x of the vertical rules through the table header row that Label stands in: the pixel columns
// grey over the middle half of the label's height (the labels' blanks keep their navy text off the
// rules).
std::vector<double> RulesThroughHeader(const PageImage& Image, const Word& Label) {
    const double quarter = (Label.yMax - Label.yMin) * 0.25;
    const int top = static_cast<int>(Label.yMin + quarter);
    const int bottom = static_cast<int>(Label.yMax - quarter);
    std::vector<double> rules;
    int runStart = -1;
    for (int x = 0; x <= Image.width; ++x) {
        bool grey = x < Image.width;
        for (int y = top; grey && y <= bottom; ++y) {
            grey = IsRuleGrey(Image.at(x, y));
        }
        if (grey && runStart < 0) {
            runStart = x;
        } else if (!grey && runStart >= 0) {
            rules.push_back((runStart + x) / 2.0);
            runStart = -1;
        }
    }
    return rules;
}

// The cells under each table header whose label reads Label (its words in a row): every word below the
// label between the column's two rules must lie wholly between them; the texts of each such column,
// read row by row, are returned one per table. Pages holds the pages rendered so far.
std::vector<std::string> ColumnTextsUnder(const fs::path& File, const std::vector<Word>& Words,
                                          const std::vector<std::string>& Label,
                                          std::map<int, PageImage>& Pages) {
    std::vector<std::string> texts;
    for (size_t i = 0; i + Label.size() <= Words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < Label.size() && match; ++k) {
            match = Words[i + k].text == Label[k] && Words[i + k].page == Words[i].page;
        }
        if (!match) {
            continue;
        }
        const Word& label = Words[i];
        if (Pages.count(label.page) == 0) {
            Pages[label.page] = Render(File, label.page);
        }
        const double centre = (label.xMin + Words[i + Label.size() - 1].xMax) / 2;
        double left = -1, right = -1;
        for (double rule : RulesThroughHeader(Pages[label.page], label)) {
            if (rule < centre) {
                left = rule;
            } else if (right < 0) {
                right = rule;
            }
        }
        if (left < 0 || right < 0) {
            continue; // the same words outside a table (a section title)
        }
        std::vector<const Word*> cells;
        for (const Word& w : Words) {
            const double middle = (w.xMin + w.xMax) / 2;
            if (w.page == label.page && w.yMin > label.yMax - 0.5 && w.yMax <= 800 && middle > left &&
                middle < right) {
                cells.push_back(&w);
                EXPECT_GE(w.xMin, left)
                    << "\"" << w.text << "\" runs over its column's left rule, page " << w.page;
                EXPECT_LE(w.xMax, right)
                    << "\"" << w.text << "\" runs over its column's right rule, page " << w.page;
            }
        }
        std::sort(cells.begin(), cells.end(), [](const Word* a, const Word* b) {
            return std::make_pair(std::lround(a->yMin), a->xMin) <
                   std::make_pair(std::lround(b->yMin), b->xMin);
        });
        std::string text;
        for (const Word* w : cells) {
            text += (text.empty() ? "" : " ") + w->text;
        }
        texts.push_back(text);
    }
    EXPECT_FALSE(texts.empty()) << "no table column under " << Label[0];
    return texts;
}

struct SavedReport {
    fs::path file;
    int pages = 0;
    std::vector<TReportRect> pictures;
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> pictureFirstPage;
};

struct PdfReportTest : PdfReportFixture {
    // No text of a page's write area runs past the right margin, where the header's rule ends (545),
    // nor starts left of the left one (50): tables, the mechanical column and its coordinates alike.
    // Only the footer's page number stands further right, 40 points from the page's edge.
    static void expectWithinMargins(const fs::path& File) {
        for (const Word& w : Words(File)) {
            if (w.yMax <= 800) {
                EXPECT_LE(w.xMax, 545.5) << w.text << " on page " << w.page;
                EXPECT_GE(w.xMin, 49.5) << w.text << " on page " << w.page;
            }
        }
    }

    SavedReport save(const std::string& typed, const std::string& written) {
        fs::create_directories(path("out"));
        dialogs.answers.push_back(path("out/" + typed).string());
        TPdfWriter pdf;
        CountingWriter counting(pdf);
        EXPECT_TRUE(GeneratePdfReport(context, pictures, counting))
            << (f.boxes.shown.empty() ? "" : f.boxes.shown[0].text);
        SavedReport r;
        r.file = path("out/" + written);
        expectWithinMargins(r.file);
        r.pages = counting.pages;
        r.pictures = counting.pictures;
        r.sizes = counting.pictureSizes;
        r.pictureFirstPage = counting.picturePages;
        return r;
    }
};

TEST_F(PdfReportTest, TheEveryKindReportReadsBackWithItsPropertiesFrameAndCells) {
    const SavedReport r = save("Report Hall 2.5", "Report Hall 2.pdf");
    ASSERT_TRUE(fs::exists(r.file));
    EXPECT_TRUE(f.boxes.shown.empty());

    // The fonts' maps back to Unicode read without complaint.
    EXPECT_EQ(Output("pdftotext " + Quoted(r.file) + " /dev/null", true), "");
    const std::string info = Output("pdfinfo " + Quoted(r.file));
    EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(r.pages) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Report Hall 2.5\n"), std::string::npos);
    EXPECT_NE(info.find("Author:          Jos\u00E9\n"), std::string::npos);
    EXPECT_NE(info.find("Subject:         Hall 2.5 Report\n"), std::string::npos);
    EXPECT_NE(info.find("Creator:         Vendrel 3.1.0\n"), std::string::npos);

    // Each page has the header, the footer and its number.
    const std::string text = Output("pdftotext -layout " + Quoted(r.file) + " -");
    std::vector<std::string> pages;
    std::istringstream in(text);
    for (std::string page; std::getline(in, page, '\f');) {
        pages.push_back(page);
    }
    ASSERT_EQ(static_cast<int>(pages.size()), r.pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NE(pages[i].find("Vendrel 3.1.0 Report"), std::string::npos) << "page " << i + 1;
        EXPECT_NE(pages[i].find("Report of: Hall.V3DPrj"), std::string::npos) << "page " << i + 1;
        EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1)), std::string::npos) << "page " << i + 1;
    }
    size_t at = 0;
    for (const char* title : {"Project Information", "3D view", "Top view", "Side view", "Front view",
                              "Single Sound Sources", "Line Array 1 : Main L", "Cluster 1 : Subs",
                              "External DSP Process 1 : Front fill", "Zones List", "Measure Points"}) {
        at = text.find(title, at);
        EXPECT_NE(at, std::string::npos) << title;
    }
    for (const char* cell : {"1:Stalls", "Cabinet 1", "5.0\u00BA", "20.0\u00BAC", "Jos\u00E9"}) {
        EXPECT_NE(text.find(cell), std::string::npos) << cell;
    }

    const std::vector<Word> words = Words(r.file);
    // The cabinet 1.5 m above the floor, under "Pos Z [m]".
    const Word* z = nullptr;
    for (size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i].text == "Pos" && words[i + 1].text == "Z" && words[i + 2].text == "[m]") {
            z = &words[i];
        }
    }
    ASSERT_NE(z, nullptr);
    const Word* height = FindWord(words, "1.50");
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->page, z->page);
    EXPECT_GT(height->yMin, z->yMax - 1);
    EXPECT_GT((height->xMin + height->xMax) / 2, z->xMin);
    EXPECT_LT((height->xMin + height->xMax) / 2, (z + 2)->xMax);

    // "Gain: -3.50 dB", 11 blanks, "Polarity: Negative", 12 blanks, "Delay: 1.25 msec" (a blank of
    // Arial 9 is 2.5 points wide).
    const Word* gain = FindWord(words, "-3.50");
    ASSERT_NE(gain, nullptr);
    const size_t g = static_cast<size_t>(gain - words.data());
    ASSERT_LT(g + 7, words.size());
    EXPECT_EQ(words[g - 1].text, "Gain:");
    const std::vector<std::string> rest{"dB", "Polarity:", "Negative", "Delay:", "1.25", "msec"};
    for (size_t i = 0; i < rest.size(); ++i) {
        const Word* w = FindWord(words, rest[i], g);
        ASSERT_NE(w, nullptr) << rest[i];
        EXPECT_NEAR(w->yMin, gain->yMin, 0.5) << rest[i];
    }
    const double blank = 9 * 569.0 / 2048.0;
    EXPECT_NEAR(FindWord(words, "Polarity:", g)->xMin - FindWord(words, "dB", g)->xMax, 11 * blank, 0.5);
    EXPECT_NEAR(FindWord(words, "Delay:", g)->xMin - FindWord(words, "Negative", g)->xMax, 12 * blank, 0.5);

    // No body text below the write area: only the footer's line.
    for (const Word& w : words) {
        if (w.yMax > 800) {
            EXPECT_GT(w.yMin, 805) << w.text << " on page " << w.page;
        }
    }
}

TEST_F(PdfReportTest, RulesAndPicturesSitWhereTheLayoutPutsThemAndAreStoredLosslessly) {
    const SavedReport r = save("Layout.pdf", "Layout.pdf");
    for (int page = 1; page <= r.pages; ++page) {
        const PageImage image = Render(r.file, page);
        ASSERT_EQ(image.width, 595);
        ASSERT_EQ(image.height, 842);
        for (int x = 52; x <= 543; x += 7) {
            for (int y : {40, 805}) {
                EXPECT_TRUE(IsRuleGrey(image.at(x, y - 1)) || IsRuleGrey(image.at(x, y)))
                    << "page " << page << " x " << x << " y " << y;
            }
        }
        for (int x : {30, 565}) {
            EXPECT_EQ(image.at(x, 40), TAlphaColors::White) << "page " << page;
        }
        // The array's picture (blue) only in the left half.
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (Near(image.at(x, y), 0xFF0000C0)) {
                    ASSERT_GE(x, 50) << "page " << page;
                    ASSERT_LE(x, 298) << "page " << page;
                }
            }
        }
    }
    // The scene's pictures (green) fill the rectangles of the four views.
    int views = 0;
    for (size_t i = 0; i < r.pictures.size(); ++i) {
        if (r.sizes[i].first != pictures.sceneWidth) {
            continue;
        }
        ++views;
        const PageImage image = Render(r.file, r.pictureFirstPage[i]);
        const TReportRect& p = r.pictures[i];
        for (float fx : {0.05f, 0.5f, 0.95f}) {
            for (float fy : {0.05f, 0.5f, 0.95f}) {
                const int x = static_cast<int>(p.Left + fx * p.Width());
                const int y = static_cast<int>(p.Top + fy * p.Height());
                EXPECT_TRUE(Near(image.at(x, y), 0xFF00C000)) << "view " << views << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(views, 4);

    const std::string images = Output("pdfimages -list " + Quoted(r.file));
    std::istringstream lines(images);
    std::string line;
    int stored = 0;
    while (std::getline(lines, line)) {
        if (line.find(" image ") == std::string::npos && line.find("smask") == std::string::npos) {
            continue;
        }
        ++stored;
        EXPECT_EQ(line.find("smask"), std::string::npos) << line;
        EXPECT_NE(line.find("rgb     3   8  image"), std::string::npos) << line;
    }
    EXPECT_EQ(stored, static_cast<int>(r.pictures.size()));
    // Flate-compressed, not DCT.
    const std::vector<uint8_t> bytes = testing::FileBytes(r.file);
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(raw.find("/FlateDecode"), std::string::npos);

    const std::string fonts = Output("pdffonts " + Quoted(r.file));
    std::istringstream fontLines(fonts);
    int embedded = 0;
    while (std::getline(fontLines, line)) {
        if (line.find("CID TrueType") != std::string::npos) {
            ++embedded;
            EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
        }
    }
    EXPECT_GE(embedded, 3); // Arial, Tahoma, Tahoma bold at least
}

TEST_F(PdfReportTest, OnlyStoredWebAddressesAreLinksAndLibraryTextsPrintAsTyped) {
    TCabModel* sp12 = nullptr;
    TCabModel* la10 = nullptr;
    for (const auto& m : f.project->ModelsDetected()->CabModel()) {
        if (m->ModelName() == "SP12") {
            sp12 = m.get();
        }
        if (m->ModelName() == "LA10") {
            la10 = m.get();
        }
    }
    ASSERT_NE(sp12, nullptr);
    ASSERT_NE(la10, nullptr);
    sp12->SetLinkToDataSheet("https://example.com/sp12?a=1&b=\"2\"");
    sp12->SetLinkToManual("javascript:alert(1)");
    la10->SetModelName("A<B & \"C\"");
    la10->SetLinkToDataSheet("file:///etc/passwd");
    const SavedReport r = save("Links", "Links.pdf");

    const std::string urls = Output("pdfinfo -url " + Quoted(r.file));
    std::vector<std::string> listed;
    std::istringstream in(urls);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("Annotation");
        if (at != std::string::npos) {
            listed.push_back(line.substr(line.find_first_not_of(' ', at + 10)));
        }
    }
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> expected{"https://example.com/sp12?a=1&b=\"2\"",
                                            "https://example.invalid/SB18.pdf"};
    EXPECT_EQ(listed, expected) << urls;
    const std::string text = Output("pdftotext -layout " + Quoted(r.file) + " -");
    EXPECT_NE(text.find("A<B & \"C\" (90)"), std::string::npos);
    EXPECT_NE(text.find("Manual"), std::string::npos);
}

// No text of the report is printed over another: a value too wide for the room after its label goes
// on over the next lines from where values start, the coordinates of an array or cluster far from the
// origin too, and a model block whose texts run below its frame pushes its table down. A table cell
// too long for its column prints whole between the column's rules, over further lines of its row where
// it needs them, and a long project file name in the footer stops short of the page number.
TEST_F(PdfReportTest, NoTextPrintsOverAnother) {
    context.InstallName = "Grand Auditorium of the Regional Conservatory of Music and Dramatic Arts, "
                          "Main Hall Refurbishment Phase 2";
    const std::string projectName = "Main hall refurbishment phase 2 - sound reinforcement with delay "
                                    "towers, balcony fills and front fills rev 7.V3DPrj";
    context.ActiveProjectFileName = path("Show/" + projectName).string();
    f.project->MappingZones().at(0)->SetName("Main Floor Left Side");
    f.project->MappingZones().at(1)->SetName("BalconyRearSeatingExtension");
    const TCabinet& single = *f.project->Cabinets().at(0);
    single.ExternalDSPProcess()->SetName("Front fills left delay");
    single.InternalDSPPreset()->SetName("Fill 90x40 with low cut");
    for (TControl3D* element : f.project->CabArrays().at(0)->ArrayList()) {
        if (auto* cabinet = dynamic_cast<TCabinet*>(element)) {
            cabinet->InternalDSPPreset()->SetName("Long throw array preset");
            cabinet->Model()->SetVariantName("90 Wide Dispersion Long Throw");
        }
    }
    f.project->CabArrays().at(0)->SetPosition({-12.35f, -8.5f, 15.2f});
    f.project->Clusters().at(0)->SetPosition({-123.45f, -10.0f, 150.25f});
    for (const auto& m : f.project->ModelsDetected()->CabModel()) {
        if (m->ModelName() == "SP12") {
            m->SetVariantName("Extended Throw Long Variant Name For The Report Block");
            // A description that fills its box, and a word wider than the room of a value.
            std::string comments = std::string(40, 'x');
            for (int k = 0; k < 12; ++k) {
                comments += " a long description of the model that fills its box in the report";
            }
            m->SetComments(comments);
            m->SetManufacturer("Sample" + std::string(60, 'W'));
            m->SetLinkToDataSheet("https://example.com/sp12.pdf");
        }
    }
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metres" : "feet");
        const TUnits units = UnitSystemOf(metric);
        context.LengthUnits = units.LengthUnits;
        context.LengthUnitText = units.LengthUnitText;
        context.MassUnits = units.MassUnits;
        context.MassUnitText = units.MassUnitText;
        const std::string name = metric ? "Metres" : "Feet";
        const SavedReport r = save(name, name + ".pdf");
        const std::vector<Word> words = Words(r.file);
        for (size_t i = 0; i < words.size(); ++i) {
            for (size_t k = i + 1; k < words.size(); ++k) {
                const Word& a = words[i];
                const Word& b = words[k];
                const double wide = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                const double high = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                EXPECT_FALSE(a.page == b.page && wide > 0.5 && high > 0.5)
                    << "\"" << a.text << "\" and \"" << b.text << "\" on page " << a.page;
            }
        }
        // Cells too long for their columns print whole within their rules, over further lines of their
        // rows where they need them (a word wider than its column broken between its letters).
        const std::pair<std::vector<std::string>, std::vector<std::string>> columns[] = {
            {{"ID:Name"}, {"1:Main Floor Left Side", "2:BalconyRearSeatingExtension"}},
            {{"External", "DSP"}, {"Front fills left delay"}},
            {{"Internal", "DSP"}, {"Fill 90x40 with low cut", "Long throw array preset"}},
            {{"Model", "Name"}, {"LA10 (90 Wide Dispersion Long Throw)"}}};
        std::map<int, PageImage> rendered;
        for (const auto& [label, cellTexts] : columns) {
            const std::vector<std::string> texts = ColumnTextsUnder(r.file, words, label, rendered);
            const auto unbroken = [](std::string t) {
                t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
                return t;
            };
            for (const std::string& cell : cellTexts) {
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                        [&](const std::string& t) {
                                            return unbroken(t).find(unbroken(cell)) != std::string::npos;
                                        }))
                    << cell << " under " << label[0];
            }
        }
        // The footer: "Report of: ", as much of the file name as leaves room, "…", then the page number.
        for (int page = 1; page <= r.pages; ++page) {
            std::vector<const Word*> footer;
            for (const Word& w : words) {
                if (w.page == page && w.yMin > 805) {
                    footer.push_back(&w);
                }
            }
            std::sort(footer.begin(), footer.end(),
                      [](const Word* a, const Word* b) { return a->xMin < b->xMin; });
            ASSERT_GE(footer.size(), 5u) << "page " << page;
            EXPECT_EQ(footer[0]->text, "Report");
            EXPECT_EQ(footer[1]->text, "of:");
            EXPECT_EQ(footer[footer.size() - 2]->text, "Page") << "page " << page;
            EXPECT_EQ(footer.back()->text, std::to_string(page));
            std::string name;
            for (size_t k = 2; k + 2 < footer.size(); ++k) {
                name += (k == 2 ? "" : " ") + footer[k]->text;
            }
            const std::string ellipsis = "\u2026";
            ASSERT_GT(name.size(), ellipsis.size() + 20) << name;
            EXPECT_EQ(name.substr(name.size() - ellipsis.size()), ellipsis) << name;
            EXPECT_EQ(projectName.find(name.substr(0, name.size() - ellipsis.size())), 0u) << name;
            EXPECT_LT(footer[footer.size() - 3]->xMax + 5, footer[footer.size() - 2]->xMin)
                << "page " << page;
        }
        // The values start where values start: the gravity centre's X under the position's.
        const Word* gravity = FindWord(words, "Gravity:");
        ASSERT_NE(gravity, nullptr);
        std::vector<const Word*> xs;
        for (const Word& w : words) {
            if (w.text == "X:" && w.page == gravity->page) {
                xs.push_back(&w);
            }
        }
        ASSERT_GE(xs.size(), 2u);
        EXPECT_NEAR(xs[0]->xMin, xs[1]->xMin, 0.5);
        EXPECT_GT(xs[1]->xMin, gravity->xMax);
    }
}

TEST_F(PdfReportTest, ADecimalCommaLocalePrintsItsSeparator) {
    context.Format.DecimalSeparator = ',';
    const SavedReport r = save("Comma", "Comma.pdf");
    const std::string text = Output("pdftotext -layout " + Quoted(r.file) + " -");
    EXPECT_NE(text.find("Y: 2,00 m"), std::string::npos);
    EXPECT_NE(text.find("0,50 m"), std::string::npos);
    EXPECT_EQ(text.find("2.00 m"), std::string::npos);
}

// A word longer than a line (a path, an address) goes on over further lines, broken between its
// letters, wherever the report draws free text: the project's description, a model's description and
// the names in the titles of a line array, a cluster and a process. It stays within the write area
// (checked for every report saved here), each line starting where the first does, and in the size of
// the text before it (never below 6 points).
TEST_F(PdfReportTest, AWordLongerThanALineBreaksBetweenItsLettersWithinTheWriteArea) {
    TCabModel* sp12 = nullptr;
    for (const auto& m : f.project->ModelsDetected()->CabModel()) {
        sp12 = m->ModelName() == "SP12" ? m.get() : sp12;
    }
    ASSERT_NE(sp12, nullptr);
    struct Place {
        std::string lead;
        char letter;
        std::function<void(const std::string&)> set;
    };
    const std::vector<Place> places{
        {"Cabling:", 'W', [&](const std::string& t) { context.Description = t + " end"; }},
        {"Rigging:", 'M', [&](const std::string& t) { sp12->SetComments(t); }},
        {"Flown:", 'H', [&](const std::string& t) { f.project->CabArrays().at(0)->SetName(t); }},
        {"Floor:", 'K', [&](const std::string& t) { f.project->Clusters().at(0)->SetName(t); }},
        {"Fills:", 'U', [&](const std::string& t) { f.project->DSPProcessList().at(0)->SetName(t); }},
    };
    for (const Place& place : places) {
        place.set(place.lead + " " + std::string(60, place.letter));
    }
    const SavedReport r = save("Long words", "Long words.pdf");
    const std::vector<Word> words = Words(r.file);
    for (const Place& place : places) {
        SCOPED_TRACE(place.lead);
        // The last time the text is printed: a process's name stands in the sources' table cells too.
        const auto last =
            std::find_if(words.rbegin(), words.rend(), [&](const Word& w) { return w.text == place.lead; });
        ASSERT_NE(last, words.rend());
        const Word* lead = &*last;
        std::string whole;
        std::vector<const Word*> pieces;
        for (const Word* w = lead + 1;
             w < words.data() + words.size() && w->text.find_first_not_of(place.letter) == std::string::npos;
             ++w) {
            whole += w->text;
            pieces.push_back(w);
        }
        EXPECT_EQ(whole, std::string(60, place.letter));
        EXPECT_GE(pieces.size(), 2u) << "the word is not broken";
        for (const Word* w : pieces) {
            EXPECT_EQ(w->page, lead->page);
            EXPECT_NEAR(w->yMax - w->yMin, lead->yMax - lead->yMin, 0.5) << w->text;
            EXPECT_NEAR(w->xMin, pieces.front()->xMin, 0.5) << w->text;
        }
    }
}

// The single sources table prints each cabinet's turns as its panel shows them: the X turn the cabinet
// keeps on its source pivot, and the Y and Z turns of its rotation angle, negated, in whole degrees.
TEST_F(PdfReportTest, TheSourcesTablePrintsTheTurnsThePanelShows) {
    TCabinet& cabinet = *f.project->Cabinets().at(0);
    // The panel shows 12.50 about X (13 in whole degrees), 20.00 about Y (the scene's Z) and -30.00
    // about Z (the scene's Y).
    cabinet.SetRotX(-12.5);
    cabinet.SetRotationAngle({0.0f, 30.0f, -20.0f});
    const SavedReport r = save("Turns", "Turns.pdf");
    const std::vector<Word> words = Words(r.file);
    std::map<int, PageImage> rendered;
    const std::pair<std::vector<std::string>, std::string> columns[] = {
        {{"Rot", "X"}, "13"}, {{"Rot", "Y"}, "20"}, {{"Rot", "Z"}, "-30"}};
    for (const auto& [label, shown] : columns) {
        // The first table under the label is the first model's, whose first row is the first cabinet.
        const std::vector<std::string> texts = ColumnTextsUnder(r.file, words, label, rendered);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].substr(0, texts[0].find(' ')), shown) << label[0] << " " << label[1];
    }
}

} // namespace
} // namespace vendrel
