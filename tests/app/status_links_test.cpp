#include "app/status_links.h"

#include "editor/base/ui_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vendrel {
namespace {

// The status line through the project's link while a field's words stand (or not): a render's progress
// passes over them and its blank end gives them back, unless a message was written over the progress,
// another writer took the line (the end clears it, giving nothing back), or the words were withdrawn
// meanwhile.
TEST(StatusLabelLink, TheProgressGivesBackTheWordsAFieldStandsBy) {
    const std::string words = "\"18.123\" has more decimals than the field keeps: 18.12 was taken.";
    // What the line shows at rest, where no words come back.
    const std::string selected = "1 Objects Selected, 1 Zones";
    struct Step {
        enum { Progress, Line, Other, Withdraw } Kind;
        std::string Text;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::string shown;
    } cases[] = {
        {"progress, then its end",
         {{Step::Progress, "Processed Cabinet : 1"}, {Step::Progress, "Z"}, {Step::Line, ""}},
         words},
        {"a blank of spaces ends it too",
         {{Step::Progress, "Processed Cabinet : 1"}, {Step::Line, " "}},
         words},
        {"a message over the progress stays",
         {{Step::Progress, "Processed Cabinet : 1"},
          {Step::Line, "The maximum was raised."},
          {Step::Line, ""}},
         selected},
        {"another writer took the line",
         {{Step::Progress, "Processed Cabinet : 1"}, {Step::Other, "Saved."}, {Step::Line, ""}},
         selected},
        {"the words withdrawn meanwhile",
         {{Step::Progress, "Processed Cabinet : 1"}, {Step::Withdraw, ""}, {Step::Line, ""}},
         selected},
        {"a second render after the words came back",
         {{Step::Progress, "A"}, {Step::Line, ""}, {Step::Progress, "B"}, {Step::Line, ""}},
         words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TUIText status;
        std::string standing = words;
        status.SetText(words);
        TStatusLabelLink link(
            status, [&] { return standing; }, [&] { return selected; });
        for (const Step& s : c.steps) {
            switch (s.Kind) {
            case Step::Progress:
                link.SetProgressText(s.Text);
                break;
            case Step::Line:
                link.SetText(s.Text);
                break;
            case Step::Other:
                status.SetText(s.Text);
                break;
            case Step::Withdraw:
                standing.clear();
                break;
            }
        }
        EXPECT_EQ(status.Text() == " " ? std::string() : status.Text(), c.shown);
    }
    // With no words standing, the progress's end leaves the line showing the selection, blank without
    // one.
    for (const std::string& rest : {selected, std::string()}) {
        TUIText status;
        TStatusLabelLink link(
            status, [] { return std::string(); }, [&] { return rest; });
        link.SetProgressText("Processed Cabinet : 1");
        link.SetText("");
        EXPECT_EQ(status.Text(), rest);
    }
}

} // namespace
} // namespace vendrel
