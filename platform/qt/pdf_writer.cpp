/*
 * Writes a report as a PDF document through libharu and returns its bytes. BeginDocument comes
 * first: it turns on the UTF-8 encoding the fonts need and stores the page measures from which
 * NewPage sizes a page and draws its header and footer. Drawing then goes to the latest page, with
 * the font, fill and alignment kept from the last Set call. Report coordinates run down from the
 * top of the page and are flipped on their way to the library. Library errors are recorded by a
 * callback and become exceptions in check, after the call has returned.
 */
#include "platform/qt/pdf_writer.h"

#include <hpdf.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <utility>

#include "platform/core/unicode.h"

namespace vendrel {

namespace {

// The grey of DrawLine and of the outline in DrawRectangle.
constexpr TAlphaColor kRuleColor = 0xFFC0C0C0;
constexpr TAlphaColor kLinkColor = 0xFF0000FF;
constexpr float kRuleWidth = 0.5f;

// Debian's font files for the two font names the report uses.
const char* fontFile(const std::string& Name, bool Bold) {
    // A name other than Tahoma falls back to Liberation Sans, so there is a file for whatever name
    // comes in.
    if (Name == "Tahoma") {
        return Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
                    : "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
    }
    return Bold ? "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
                : "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

// Text the UTF-8 encoder takes: well-formed, within the Basic Multilingual Plane (the font's codes are
// two bytes), control characters as blanks.
std::string printable(const std::string& Text) {
    // Text is cleaned here before it is measured or drawn, so both see the same characters. A line
    // feed becomes a blank, and U+1F600, which needs more than two bytes, becomes the replacement
    // character.
    std::string out;
    out.reserve(Text.size());
    size_t pos = 0;
    while (pos < Text.size()) {
        char32_t c = NextUtf8CodePoint(Text, pos);
        if (c < 0x20 || c == 0x7F) {
            c = ' ';
        } else if (c > 0xFFFF) {
            c = kReplacementCharacter;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The map from the font's two-byte codes (Unicode values) back to Unicode, for text extraction and
// search: the identity over the Basic Multilingual Plane without the surrogates.
std::string identityToUnicodeCMap() {
    // Builds one range per high byte, since the codes of a range may differ in their last byte
    // only. High byte 0x41 gives "<4100> <41FF> <4100>": code 4100 maps to U+4100 and so on up to
    // 41FF.
    std::string ranges;
    int count = 0;
    std::string blocks;
    const auto flush = [&] {
        if (count > 0) {
            blocks += std::to_string(count) + " beginbfrange\n" + ranges + "endbfrange\n";
        }
        ranges.clear();
        count = 0;
    };
    char line[64];
    for (int high = 0; high <= 0xFF; ++high) {
        // D8 to DF are the surrogates, which are no characters of their own.
        if (high >= 0xD8 && high <= 0xDF) {
            continue;
        }
        std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
        ranges += line;
        // A block may hold at most 100 ranges. The 248 ranges (256 less 8 surrogate rows) make
        // blocks of 100, 100 and 48, the last written by the flush after the loop.
        if (++count == 100) {
            flush();
        }
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The library takes colour parts from 0 to 1: 0xC0 is 192, and 192 / 255 is about 0.753. The alpha
// part of a colour is not passed on.
double red(TAlphaColor c) {
    return RedOf(c) / 255.0;
}
double green(TAlphaColor c) {
    return GreenOf(c) / 255.0;
}
double blue(TAlphaColor c) {
    return BlueOf(c) / 255.0;
}

} // namespace

class TPdfWriter::Impl {
public:
    // The class is named in the header, so the types of its fields stay out of the file's anonymous
    // namespace (GCC refuses such a field once several sources are compiled as one unit).
    struct LoadedFont {
        // Belongs to the document and dies with it.
        HPDF_Font Font = nullptr;
        float Ascent = 0.0f;  // per 1000 units of size
        float Descent = 0.0f; // negative
    };

    Impl() {
        // The library keeps this pointer for its error callback, so an Impl must stay at one
        // address; TPdfWriter holds it through a unique_ptr.
        pdf = HPDF_New(&Impl::onError, this);
        if (pdf == nullptr) {
            throw EPdfWriterError("The PDF library could not start a document.");
        }
    }
    ~Impl() { HPDF_Free(pdf); }

    static void onError(HPDF_STATUS Error, HPDF_STATUS Detail, void* Data) {
        // Called from inside the library: record only, the caller raises once the call is back.
        auto* self = static_cast<Impl*>(Data);
        // The first error is kept, because later ones in the same run of calls may merely follow
        // from it.
        if (self->error == 0) {
            self->error = Error;
            self->detail = Detail;
        }
    }

    // Turns a recorded error into an exception; What completes the sentence "could not ...". Call
    // it after a group of library calls and before using a handle they returned, which may be
    // null.
    void check(const char* What) {
        if (error == 0) {
            return;
        }
        char code[64];
        std::snprintf(code, sizeof code, " (PDF library error 0x%04lX, detail %lu)",
                      static_cast<unsigned long>(error), static_cast<unsigned long>(detail));
        // Both our record and the library's own error state are cleared before the throw;
        // otherwise the next check would report this error again.
        error = 0;
        detail = 0;
        HPDF_ResetError(pdf);
        throw EPdfWriterError(std::string("The PDF document could not ") + What + "." + code);
    }

    HPDF_Page currentPage() {
        if (page == nullptr) {
            throw EPdfWriterError("The PDF document has no page to draw on.");
        }
        return page;
    }

    // Loads a font at its first use and keeps it for the document. The key folds names to Tahoma
    // or Arial, so at most four fonts are loaded. The references returned stay valid while further
    // fonts are added, because a std::map does not move its elements; frameTexts relies on that.
    const LoadedFont& fontOf(const TReportFont& Font) {
        const std::pair<std::string, bool> key{Font.Name == "Tahoma" ? "Tahoma" : "Arial", Font.Bold};
        if (auto it = fonts.find(key); it != fonts.end()) {
            return it->second;
        }
        const char* file = fontFile(key.first, key.second);
        // HPDF_TRUE embeds the font in the document, so readers need not have it installed.
        const char* name = HPDF_LoadTTFontFromFile(pdf, file, HPDF_TRUE);
        // Handled here and not by check, so that the message can name the file.
        if (name == nullptr || error != 0) {
            error = 0;
            HPDF_ResetError(pdf);
            throw EPdfWriterError(std::string("The font file ") + file + " could not be read.");
        }
        LoadedFont loaded;
        loaded.Font = HPDF_GetFont(pdf, name, "UTF-8");
        check("load a font");
        loaded.Ascent = static_cast<float>(HPDF_Font_GetAscent(loaded.Font));
        loaded.Descent = static_cast<float>(HPDF_Font_GetDescent(loaded.Font));
        replaceToUnicode(loaded.Font);
        return fonts.emplace(key, loaded).first->second;
    }

    // libharu 2.3.0 gives its UTF-8 fonts a map back to Unicode that readers refuse; the codes it
    // writes are the Unicode values themselves, so the map is the identity.
    void replaceToUnicode(HPDF_Font Font) {
        auto map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(Font, "ToUnicode", HPDF_OCLASS_DICT));
        // With no map to replace, an error left by the lookup is dropped and the font is used as
        // it is, so text can still be drawn.
        if (map == nullptr || map->stream == nullptr) {
            HPDF_ResetError(pdf);
            error = 0;
            return;
        }
        // Writing to the stream appends, so the library's own map has to go first.
        HPDF_MemStream_FreeData(map->stream);
        static const std::string cmap = identityToUnicodeCMap();
        HPDF_Stream_WriteStr(map->stream, cmap.c_str());
        check("write a font's character map");
    }

    float lineHeight(const LoadedFont& f, float Size) const {
        // Descent is negative, so subtracting it adds the part below the baseline: ascent 900 and
        // descent -200 at size 10 give a height of 11.
        return (f.Ascent - f.Descent) * Size / 1000.0f;
    }

    // Measures text that has already been through printable. The library answers for a size of
    // 1000: a width of 2500 at size 12 is 30 points.
    float textWidth(const LoadedFont& f, float Size, const std::string& Text) {
        if (Text.empty()) {
            return 0.0f;
        }
        const HPDF_TextWidth w = HPDF_Font_TextWidth(f.Font, reinterpret_cast<const HPDF_BYTE*>(Text.data()),
                                                     static_cast<HPDF_UINT>(Text.size()));
        check("measure a text");
        return static_cast<float>(w.width) * Size / 1000.0f;
    }

    // The PDF's y for a report y: the page's origin is its bottom-left corner.
    float pdfY(float Y) const { return info.PageHeight - Y; }

    // Colour and line width stay set on the page until changed, so they are set anew before each
    // stroke.
    void setStroke(TAlphaColor Color, float Width) {
        HPDF_Page p = currentPage();
        HPDF_Page_SetRGBStroke(p, static_cast<HPDF_REAL>(red(Color)), static_cast<HPDF_REAL>(green(Color)),
                               static_cast<HPDF_REAL>(blue(Color)));
        HPDF_Page_SetLineWidth(p, Width);
    }

    void line(TReportPoint From, TReportPoint To, TAlphaColor Color, float Width) {
        HPDF_Page p = currentPage();
        setStroke(Color, Width);
        HPDF_Page_MoveTo(p, From.X, pdfY(From.Y));
        HPDF_Page_LineTo(p, To.X, pdfY(To.Y));
        HPDF_Page_Stroke(p);
        check("draw a line");
    }

    // One line of text with its top-left corner at (X, Y) in Font, in Color.
    TReportRect text(const std::string& Raw, float X, float Y, const TReportFont& Font, TAlphaColor Color) {
        // Measured before the empty test: an empty text draws nothing and needs no page, but still
        // returns a rectangle of zero width and full line height.
        const std::string s = printable(Raw);
        const LoadedFont& f = fontOf(Font);
        const float width = textWidth(f, Font.Size, s);
        const float height = lineHeight(f, Font.Size);
        if (!s.empty()) {
            HPDF_Page p = currentPage();
            // The PDF places text by its baseline while Y is the top of the line. With Y 100,
            // ascent 900 and size 10 the baseline is at 109.
            const float baseline = Y + f.Ascent * Font.Size / 1000.0f;
            HPDF_Page_SetRGBFill(p, static_cast<HPDF_REAL>(red(Color)), static_cast<HPDF_REAL>(green(Color)),
                                 static_cast<HPDF_REAL>(blue(Color)));
            HPDF_Page_BeginText(p);
            HPDF_Page_SetFontAndSize(p, f.Font, Font.Size);
            HPDF_Page_TextOut(p, X, pdfY(baseline), s.c_str());
            // The text object must be closed before the underline and strike-out, as paths cannot
            // be drawn inside it.
            HPDF_Page_EndText(p);
            check("draw a text");
            // The line grows with the font: 1 point at size 18, and never thinner than 0.5, which
            // is reached at size 9.
            const float stroke = std::max(0.5f, Font.Size / 18.0f);
            if (Font.Underline) {
                // Below the baseline, as report y grows downwards: 1.2 points at size 10. The
                // strike-out is 2.8 points above it.
                const float y = baseline + Font.Size * 0.12f;
                line({X, y}, {X + width, y}, Color, stroke);
            }
            if (Font.StrikeOut) {
                const float y = baseline - Font.Size * 0.28f;
                line({X, y}, {X + width, y}, Color, stroke);
            }
        }
        return {X, Y, X + width, Y + height};
    }

    // Breaks a text into lines that fit the width and draws them downwards until the next would
    // pass the bottom. The rectangle returned has the full width of Rect but ends below the last
    // line drawn, so a caller can go on from there.
    TReportRect textInRect(const std::string& Raw, const TReportRect& Rect, const TReportFont& Font,
                           TAlphaColor Color, const std::string& Url) {
        // Line feeds are blanks from here on, so lines break by width and not where Raw had a line
        // feed.
        const std::string s = printable(Raw);
        const LoadedFont& f = fontOf(Font);
        const float height = lineHeight(f, Font.Size);
        const std::vector<std::string> lines = TextLinesWithin(
            s, Rect.Width(), [&](const std::string& Line) { return textWidth(f, Font.Size, Line); });
        size_t drawn = 0;
        for (const std::string& l : lines) {
            const float top = Rect.Top + static_cast<float>(drawn) * height;
            // The first line is drawn even when Rect is too low for it. The 0.01 absorbs rounding:
            // three lines of height 10 still fill a rectangle of height 30.
            if (drawn > 0 && top + height > Rect.Bottom + 0.01f) {
                break;
            }
            const float w = textWidth(f, Font.Size, l);
            float x = Rect.Left;
            if (alignment == TReportAlignment::gtaCenter) {
                x = Rect.Left + (Rect.Width() - w) * 0.5f;
            } else if (alignment == TReportAlignment::gtaTrailing) {
                x = Rect.Right - w;
            }
            const TReportRect r = text(l, x, top, Font, Color);
            // Every line gets a link area of its own, as wide as its text, so the empty space
            // beside a short line is not clickable.
            if (!Url.empty()) {
                link(r, Url);
            }
            ++drawn;
        }
        return {Rect.Left, Rect.Top, Rect.Right, Rect.Top + static_cast<float>(drawn) * height};
    }

    void link(const TReportRect& Area, const std::string& Url) {
        // Other addresses and empty lines get no link and raise no error.
        if (!IsWebAddress(Url) || Area.Width() <= 0.0f) {
            return;
        }
        // The PDF wants the lower edge first, and flipping swaps the roles: on a page 842 high, an
        // area from 100 to 112 becomes 730 to 742.
        HPDF_Rect r{Area.Left, pdfY(Area.Bottom), Area.Right, pdfY(Area.Top)};
        HPDF_Annotation annot = HPDF_Page_CreateURILinkAnnot(currentPage(), r, Url.c_str());
        check("add a link");
        // A width of zero hides the frame that readers otherwise draw around a link.
        HPDF_LinkAnnot_SetBorderStyle(annot, 0, 0, 0);
        check("add a link");
    }

    // A copy, so the underline does not stick to the font set by SetFont. The callers pass the
    // link colour separately.
    TReportFont linkFont() const {
        TReportFont f = font;
        f.Underline = true;
        return f;
    }

    // Draws the header, the footer and the page number with the fonts from the document's
    // information; the font and alignment set for the report play no part. The page counter must
    // already include this page.
    void frameTexts() {
        // Centres the line in the header's height less 10 points: a height of 40 and a line of 12
        // give a top of 9.
        const float headerTop =
            (info.HeaderSize - 10.0f - lineHeight(fontOf(info.HeaderFont), info.HeaderFont.Size)) * 0.5f;
        text(info.Header, info.MarginLeft, headerTop, info.HeaderFont, info.HeaderFont.Color);
        const float footerHeight = lineHeight(fontOf(info.FooterFont), info.FooterFont.Size);
        const float footerTop =
            info.PageHeight - info.FooterSize + (info.FooterSize + 5.0f - footerHeight) * 0.5f;
        const std::string number = "Page " + std::to_string(pages);
        const LoadedFont& f = fontOf(info.FooterFont);
        // Worked out from the right, so the number ends at its margin however many digits it has.
        const float numberLeft =
            info.PageWidth - info.PageNumberRightMargin - textWidth(f, info.FooterFont.Size, number);
        // The footer's text stops short of the page number.
        constexpr float kFooterGap = 10.0f;
        text(elided(info.Footer, f, info.FooterFont.Size, numberLeft - kFooterGap - info.MarginLeft),
             info.MarginLeft, footerTop, info.FooterFont, info.FooterFont.Color);
        text(number, numberLeft, footerTop, info.FooterFont, info.FooterFont.Color);
    }

    // Text as it is when it fits within Width, else as many of its first characters as fit with "…"
    // after them.
    std::string elided(const std::string& Raw, const LoadedFont& f, float Size, float Width) {
        const std::string s = printable(Raw);
        if (s.empty() || textWidth(f, Size, s) <= Width) {
            return s;
        }
        static const std::string ellipsis = "\u2026";
        // Cuts are made at these positions only, so a character of several bytes is never split.
        std::vector<size_t> starts; // where each character starts
        for (size_t pos = 0; pos < s.size();) {
            starts.push_back(pos);
            NextUtf8CodePoint(s, pos);
        }
        // The most characters that fit, found by halving.
        size_t fit = 0;
        // The whole text is known not to fit, and zero characters are taken to fit without a test,
        // so a very narrow Width yields the ellipsis alone. With 5 characters of which 3 fit, the
        // loop tries 2 (fits), 3 (fits) and 4 (does not) and ends with fit at 3.
        size_t over = starts.size();
        while (over - fit > 1) {
            const size_t mid = (fit + over) / 2;
            if (textWidth(f, Size, s.substr(0, starts[mid]) + ellipsis) <= Width) {
                fit = mid;
            } else {
                over = mid;
            }
        }
        std::string head = s.substr(0, starts[fit]);
        // Removes blanks before the ellipsis. When head is empty or all blanks the search returns
        // npos, and npos + 1 is 0, so everything is erased.
        head.erase(head.find_last_not_of(' ') + 1);
        return head + ellipsis;
    }

    HPDF_Doc pdf = nullptr;
    // The latest page, owned by the document; null until NewPage.
    HPDF_Page page = nullptr;
    // Zero means no error since the last check.
    HPDF_STATUS error = 0;
    HPDF_STATUS detail = 0;
    TReportDocumentInfo info;
    std::map<std::pair<std::string, bool>, LoadedFont> fonts;
    TReportFont font;
    TAlphaColor fill = TAlphaColors::White;
    TReportAlignment alignment = TReportAlignment::gtaLeading;
    int pages = 0;
};

TPdfWriter::TPdfWriter() : d_(std::make_unique<Impl>()) {}

TPdfWriter::~TPdfWriter() = default;

void TPdfWriter::BeginDocument(const TReportDocumentInfo& Info) {
    d_->info = Info;
    HPDF_Doc pdf = d_->pdf;
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    // Must come before the encoder is chosen here and before fontOf asks for a font in "UTF-8".
    HPDF_UseUTFEncodings(pdf);
    // With the UTF-8 encoder current, the document's information is stored as Unicode text.
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    d_->check("start");
    const std::pair<HPDF_InfoType, const std::string*> entries[] = {{HPDF_INFO_AUTHOR, &Info.Author},
                                                                    {HPDF_INFO_CREATOR, &Info.Creator},
                                                                    {HPDF_INFO_TITLE, &Info.Title},
                                                                    {HPDF_INFO_SUBJECT, &Info.Subject}};
    for (const auto& [type, value] : entries) {
        HPDF_SetInfoAttr(pdf, type, printable(*value).c_str());
        d_->check("store the document's information");
    }
}

void TPdfWriter::NewPage() {
    d_->page = HPDF_AddPage(d_->pdf);
    // Checked before the page is sized, as a failed call leaves it null.
    d_->check("add a page");
    HPDF_Page_SetWidth(d_->page, d_->info.PageWidth);
    HPDF_Page_SetHeight(d_->page, d_->info.PageHeight);
    d_->check("size a page");
    // Counted before frameTexts prints the number, so the first page is 1.
    ++d_->pages;
    d_->frameTexts();
}

std::vector<uint8_t> TPdfWriter::EndDocument() {
    return EndDocumentShowing({});
}

// Saves on a second thread while Waiting, if given, runs again and again on the caller's thread.
// Waiting must not call this writer, whose document is in use. Should it throw, the future's
// destructor still waits for the save to end, so the thread does not outlive the document.
std::vector<uint8_t> TPdfWriter::EndDocumentShowing(const std::function<void()>& Waiting) {
    // Only this thread touches the document meanwhile: it waits for the writing thread, in slices
    // shorter than the pace at which Waiting paints the window's progress (a tenth of a second), so
    // that no paint due waits for the end of a slice.
    std::future<void> saved = std::async(std::launch::async, [this] { HPDF_SaveToStream(d_->pdf); });
    while (saved.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready) {
        if (Waiting) {
            Waiting();
        }
    }
    // Joins the save before the error is read: the callback ran on the writing thread, and this
    // wait makes its record visible here.
    saved.get();
    d_->check("be completed");
    HPDF_UINT32 size = HPDF_GetStreamSize(d_->pdf);
    std::vector<uint8_t> bytes(size);
    // Goes in as the number of bytes wanted and comes back as the number read.
    HPDF_UINT32 read = size;
    if (size > 0) {
        HPDF_ReadFromStream(d_->pdf, bytes.data(), &read);
    }
    // Reading to the stream's end reports its end as an error; only a short read is a failure.
    d_->error = 0;
    HPDF_ResetError(d_->pdf);
    if (read != size) {
        throw EPdfWriterError("The PDF document could not be completed (its bytes could not be read back).");
    }
    return bytes;
}

void TPdfWriter::SetFont(const TReportFont& Font) {
    // Only stored; it takes effect with the next text drawn or measured and carries over to new
    // pages.
    d_->font = Font;
}

void TPdfWriter::SetFill(TAlphaColor Color) {
    // Used by DrawRectangle alone; text is filled in its own colour.
    d_->fill = Color;
}

void TPdfWriter::SetAlignment(TReportAlignment Alignment) {
    // Applies to text drawn into a rectangle; text drawn at a point starts at that point whatever
    // the alignment.
    d_->alignment = Alignment;
}

TReportRect TPdfWriter::DrawText(const std::string& Text, TReportPoint At) {
    return d_->text(Text, At.X, At.Y, d_->font, d_->font.Color);
}

TReportRect TPdfWriter::DrawTextInRect(const std::string& Text, const TReportRect& Rect) {
    return d_->textInRect(Text, Rect, d_->font, d_->font.Color, std::string());
}

// Uses the same cleaning and font as DrawText, so the size matches what that would cover. It needs
// no page, but the document must have begun.
TReportRect TPdfWriter::MeasureText(const std::string& Text) {
    const std::string s = printable(Text);
    const Impl::LoadedFont& f = d_->fontOf(d_->font);
    return {0.0f, 0.0f, d_->textWidth(f, d_->font.Size, s), d_->lineHeight(f, d_->font.Size)};
}

void TPdfWriter::DrawLine(TReportPoint From, TReportPoint To) {
    d_->line(From, To, kRuleColor, kRuleWidth);
}

void TPdfWriter::DrawRectangle(const TReportRect& Rect) {
    HPDF_Page p = d_->currentPage();
    d_->setStroke(kRuleColor, kRuleWidth);
    // Set for each rectangle, because drawing text changes the page's fill colour.
    HPDF_Page_SetRGBFill(p, static_cast<HPDF_REAL>(red(d_->fill)), static_cast<HPDF_REAL>(green(d_->fill)),
                         static_cast<HPDF_REAL>(blue(d_->fill)));
    // A PDF rectangle starts at its lower-left corner, hence Bottom and not Top.
    HPDF_Page_Rectangle(p, Rect.Left, d_->pdfY(Rect.Bottom), Rect.Width(), Rect.Height());
    HPDF_Page_FillStroke(p);
    d_->check("draw a rectangle");
}

TReportRect TPdfWriter::DrawLinkRun(const TReportLinkRun& Run, TReportPoint At) {
    // A run without a web address is drawn as plain text in the current font and colour, so
    // nothing looks like a link that is not one.
    if (!IsWebAddress(Run.Url)) {
        return DrawText(Run.Text, At);
    }
    const TReportRect r = d_->text(Run.Text, At.X, At.Y, d_->linkFont(), kLinkColor);
    d_->link(r, Run.Url);
    return r;
}

TReportRect TPdfWriter::DrawLinkRun(const TReportLinkRun& Run, const TReportRect& Rect) {
    if (!IsWebAddress(Run.Url)) {
        return DrawTextInRect(Run.Text, Rect);
    }
    // A run that wraps gets one link per line, all to the same address.
    return d_->textInRect(Run.Text, Rect, d_->linkFont(), kLinkColor, Run.Url);
}

TReportRect TPdfWriter::DrawPicture(const TBitmap& Picture, TAlphaColor Background, const TReportRect& Rect) {
    const TReportRect place = FitPicture(Picture.Width(), Picture.Height(), Rect);
    // With no room to draw in, the empty place is returned and the page stays as it is.
    if (place.Width() <= 0.0f || place.Height() <= 0.0f) {
        return place;
    }
    // Wraps the bitmap's pixels without copying them, so Picture must live until they are painted
    // below. Its rows follow each other without padding, 4 bytes a pixel.
    QImage image(reinterpret_cast<const uchar*>(Picture.Pixels().data()), Picture.Width(), Picture.Height(),
                 Picture.Width() * 4, QImage::Format_ARGB32);
    // No more pixels than the place shows at a few pixels per point.
    const int maxWidth = std::max(1, static_cast<int>(std::ceil(place.Width() * kMaxPixelsPerPoint)));
    const int maxHeight = std::max(1, static_cast<int>(std::ceil(place.Height() * kMaxPixelsPerPoint)));
    // Pictures are scaled down, never up. At 4 pixels per point, say, a place of 100 by 50 points
    // allows 400 by 200 pixels, so one of 1600 by 800 shrinks to that. The lower limit of 1 keeps
    // a tiny place from giving an empty image.
    if (image.width() > maxWidth || image.height() > maxHeight) {
        image = image.scaled(std::min(image.width(), maxWidth), std::min(image.height(), maxHeight),
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Transparency flattened onto the background: a mask would be stored uncompressed.
    QImage flat(image.size(), QImage::Format_RGB32);
    // The background is made opaque, so no transparency is left in the flattened picture.
    flat.fill(QColor::fromRgba(Background | 0xFF000000u));
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    flat = flat.convertToFormat(QImage::Format_RGB888);
    std::vector<HPDF_BYTE> rgb(static_cast<size_t>(flat.width()) * static_cast<size_t>(flat.height()) * 3);
    // Copied row by row because QImage pads its rows to 4 bytes while the library wants them
    // packed: 5 pixels are 15 bytes in a row of 16.
    for (int y = 0; y < flat.height(); ++y) {
        std::copy_n(flat.constScanLine(y), static_cast<size_t>(flat.width()) * 3,
                    rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * flat.width() * 3));
    }
    HPDF_Image pdfImage =
        HPDF_LoadRawImageFromMem(d_->pdf, rgb.data(), static_cast<HPDF_UINT>(flat.width()),
                                 static_cast<HPDF_UINT>(flat.height()), HPDF_CS_DEVICE_RGB, 8);
    d_->check("store a picture");
    // The image is placed by its lower-left corner and stretched to the size of the place in
    // points, so its pixel count affects sharpness and not size.
    HPDF_Page_DrawImage(d_->currentPage(), pdfImage, place.Left, d_->pdfY(place.Bottom), place.Width(),
                        place.Height());
    d_->check("draw a picture");
    return place;
}

} // namespace vendrel
