#include "model/field_kind.h"
#include "model/font_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace {

using namespace ombrel::model;

std::string changedCase(std::string_view name)
{
    std::string text(name);
    for (char& c : text)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return text;
}

// Every name the font box lists resolves, in either letter case, to its own entry, and
// every entry carries what its kind needs: a symbology with its command pieces and its
// preview stand-in for barcodes and 2D codes, nothing of the kind for the others.
TEST(FontTable, EveryListedFontResolvesToACompleteEntry)
{
    std::set<std::string> names;
    std::set<std::string_view> starts;
    std::map<FieldKind, int> perKind;
    for (const FontEntry& entry : fontList()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_TRUE(names.insert(changedCase(entry.name)).second) << "listed twice";
        EXPECT_EQ(findFont(entry.name), &entry);
        EXPECT_EQ(findFont(changedCase(entry.name)), &entry);
        EXPECT_EQ(fieldKind(entry.name), entry.kind);
        ++perKind[entry.kind];

        const bool coded = entry.kind == FieldKind::Barcode || entry.kind == FieldKind::TwoD;
        ASSERT_EQ(entry.symbology != nullptr, coded);
        EXPECT_EQ(entry.resident, entry.kind == FieldKind::PlainText);
        EXPECT_TRUE(!entry.drops_non_ascii || entry.resident);
        if (!coded)
            continue;
        const Symbology& s = *entry.symbology;
        EXPECT_TRUE(s.start.starts_with("<"));
        EXPECT_FALSE(s.prefix.empty());
        EXPECT_TRUE(starts.insert(s.start).second) << "start shared with another symbology";
        EXPECT_EQ(findSymbologyByStart(s.start), &s);
        if (entry.kind == FieldKind::Barcode) {
            EXPECT_GE(s.x_step, 1u);
            EXPECT_GT(s.stretch, 0);
        } else {
            EXPECT_TRUE(s.start.ends_with(">"));
            EXPECT_GT(s.module, 0);
        }
    }
    EXPECT_EQ(fontList().size(), 28u);
    EXPECT_EQ(perKind[FieldKind::PlainText], 8);
    EXPECT_EQ(perKind[FieldKind::ScalableText], 10);
    EXPECT_EQ(perKind[FieldKind::Barcode], 5);
    EXPECT_EQ(perKind[FieldKind::TwoD], 3);
    EXPECT_EQ(perKind[FieldKind::Graphics], 2);
    EXPECT_EQ(fontList().front().name, "F2");
    EXPECT_EQ(fontList().back().name, "PCX");
}

// Each id finds its own entry, and every entry carries the facts its kind needs: text fonts
// a screen font for the preview and a face for the simulated printer (resident fonts with
// their sizes), codes a standard and the name messages give it.
TEST(FontTable, EveryIdFindsItsEntryWithTheFactsOfItsKind)
{
    for (std::size_t i = 0; i < fontList().size(); ++i) {
        const FontEntry& entry = fontList()[i];
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(static_cast<std::size_t>(entry.id), i);
        EXPECT_EQ(&fontEntry(entry.id), &entry);
        const bool text =
            entry.kind == FieldKind::PlainText || entry.kind == FieldKind::ScalableText;
        EXPECT_EQ(!entry.screen.face.empty(), text);
        EXPECT_EQ(!entry.printer.family.empty(), text);
        EXPECT_EQ(entry.screen.size > 0, entry.resident);
        EXPECT_EQ(entry.printer.dots > 0, entry.resident);
        if (entry.symbology != nullptr) {
            EXPECT_FALSE(entry.symbology->standard_name.empty());
        }
    }
}

TEST(FontTable, TextsOutsideTheListFindNothing)
{
    for (const char* text : {"", "F1", "F14", "RTF", "RTF11", "JPG", " JPEG", "QR5", "code"})
        EXPECT_EQ(findFont(text), nullptr) << '"' << text << '"';
    EXPECT_EQ(findSymbologyByStart("<x"), nullptr);
}

} // namespace
