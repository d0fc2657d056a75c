#include "platform/core/ascii_case.h"

#include <gtest/gtest.h>

#include "tests/platform/core/kept_locale.h"

namespace vendrel {
namespace {

// The same answers under every locale: under Turkish rules the C library leaves 'I' and 'i' as they are
// (UTF-8) or turns them into the dotless and dotted letters of Latin-5, and a Latin-5 locale folds bytes
// of UTF-8 sequences ("\xDD" to 'i'). Here only the 26 ASCII letters fold.
TEST(AsciiCase, OnlyAsciiLettersFoldWhateverTheLocale) {
    const testing::KeptLocale kept;
    const struct {
        const char* a;
        const char* b;
        bool same;
    } pairs[] = {
        {"OPTIONS", "Options", true},
        {"METRICSYSTEM", "metricsystem", true},
        {"SP12.CABINET", "sp12.cabinet", true},
        {"HTTPS", "https", true},
        {"\xC4\xB0", "I", false},          // capital I with a dot above (UTF-8) is no ASCII letter
        {"\xC4\xB1", "i", false},          // nor is the dotless small i
        {"\xDD", "i", false},              // a byte Latin-5 takes for the dotted capital I
        {"Options", "Option", false},      // a prefix is not the name
        {"[Options]", "{options}", false}, // brackets and braces differ by the case bit, yet are no letters
    };
    for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8", "tr_TR"}) {
        if (!kept.Use(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        for (const auto& p : pairs) {
            EXPECT_EQ(SameIgnoringAsciiCase(p.a, p.b), p.same) << p.a << " / " << p.b;
        }
        EXPECT_EQ(LowerAscii("SP12.CABINET \xC4\xB0I"), "sp12.cabinet \xC4\xB0i");
        EXPECT_EQ(UpperAscii("polyline \xC4\xB1i"), "POLYLINE \xC4\xB1I");
        EXPECT_TRUE(EndsIgnoringAsciiCase("TRUSS.ORNAMENT", ".ornament"));
        EXPECT_FALSE(EndsIgnoringAsciiCase("ornament", ".ornament"));
        EXPECT_TRUE(StartsIgnoringAsciiCase("HTTPS://updates.example/", "https://"));
        EXPECT_FALSE(StartsIgnoringAsciiCase("http://updates.example/", "https://"));
        EXPECT_TRUE(IsAsciiSpace('\r') && IsAsciiSpace('\v') && !IsAsciiSpace('\xA0') && !IsAsciiSpace('\0'));
    }
}

} // namespace
} // namespace vendrel
