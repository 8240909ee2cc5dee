#include "editor/command_pane/command_pane_text.h"
#include "repeated_copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ombrel::editor::kMaxParagraphBytes;
using ombrel::editor::PaneParagraphs;

// Every paragraph from the first to the last, as the pane walks them.
std::vector<PaneParagraphs::Paragraph> walk(const std::string& text,
                                            const std::vector<std::size_t>& copy_starts)
{
    const PaneParagraphs paragraphs(text, copy_starts);
    std::vector<PaneParagraphs::Paragraph> all{paragraphs.containing(0)};
    while (paragraphs.hasParagraphAt(all.back()))
        all.push_back(paragraphs.containing(all.back().next));
    return all;
}

TEST(PaneParagraphs, ShortCopiesAreOneParagraphEach)
{
    const std::string text = "<RC0,0><F2>A<RC0,0><F2>B";
    using P = PaneParagraphs::Paragraph;
    EXPECT_EQ(walk(text, {}), (std::vector<P>{{0, 24, 24}}));
    EXPECT_EQ(walk(text, {12}), (std::vector<P>{{0, 12, 12}, {12, 24, 24}}));
    // A line break the text holds (the user typed it) ends a paragraph and belongs to it.
    EXPECT_EQ(walk("ab\ncd\n", {}), (std::vector<P>{{0, 2, 3}, {3, 5, 6}, {6, 6, 6}}));
    EXPECT_EQ(walk("", {}), (std::vector<P>{{0, 0, 0}}));
}

// Long runs break into short paragraphs, before a command where there is one; read from
// any offset, forwards or backwards, they are the same paragraphs, and together they hold
// the text exactly.
TEST(PaneParagraphs, LongRunsBreakIntoShortParagraphsWithoutLosingText)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::size_t> copy_starts;
    };
    std::string commands;
    while (commands.size() < 3 * kMaxParagraphBytes)
        commands += "<RC10,10><SD1>TEST MESSAGE FOR FONT F2";
    std::string accents;
    while (accents.size() < 5 * kMaxParagraphBytes)
        accents += "é€";
    const Case cases[] = {
        // Forty paragraphs and a part: every paragraph of a long field is walked and read
        // back, from both sides, at a fraction of a megabyte's time.
        {"forty paragraphs in one field",
         "<RC0,0><QR4>{" + std::string(40 * kMaxParagraphBytes + 1000, 'A') + "}",
         {}},
        {"many commands", commands, {}},
        {"many commands in two copies", commands + commands, {commands.size()}},
        {"multi-byte characters and no command", accents, {}},
        {"typed line breaks among commands", commands + "\n\n" + commands, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto all = walk(c.text, c.copy_starts);
        const PaneParagraphs paragraphs(c.text, c.copy_starts);
        std::string joined;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& p = all[i];
            ASSERT_LE(p.end - p.start, kMaxParagraphBytes);
            joined.append(c.text, p.start, p.next - p.start);
            EXPECT_NE(c.text[p.start] & 0xC0, 0x80) << "a paragraph starts inside a character";
            if (i > 0) {
                EXPECT_EQ(paragraphs.previousStart(p.start), all[i - 1].start);
            }
            EXPECT_EQ(paragraphs.containing((p.start + p.end) / 2), p);
        }
        EXPECT_TRUE(joined == c.text);
        for (const std::size_t start : c.copy_starts)
            EXPECT_EQ(paragraphs.containing(start).start, start) << "a copy starts a paragraph";
    }
}

// A text held folded (its last copy standing for more copies after it) has the paragraphs of
// the text written out, at every offset, and it is walked the same both ways.
TEST(PaneParagraphs, AFoldedTextHasTheParagraphsOfTheTextWrittenOut)
{
    struct Case
    {
        const char* name;
        std::string first; // the first copy
        std::string copy;  // the copy that repeats
        std::size_t repeats;
    };
    std::string long_copy;
    while (long_copy.size() < 2 * kMaxParagraphBytes + 500)
        long_copy += "<RC10,10><SD1>TEST MESSAGE FOR FONT F2";
    const Case cases[] = {
        {"short copies", "<RC0,0><F2>FIRST", "<RC0,0><F2>SEAT", 6},
        {"one repeat", "<RC0,0><F2>FIRST", "<RC0,0><F2>SEAT", 1},
        {"copies longer than a paragraph", long_copy, long_copy + "<RC5,5>END", 3},
        {"characters outside ASCII", "<RC0,0>é€", "<RC0,0><F2>é€🎫 seat", 4},
        {"a line break within the copy", "<RC0,0>A", "<RC0,0>B\n<RC1,1>C", 3},
        {"a copy that begins and ends with a line break", "A", "\nB\n", 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.name);
        const ombrel::editor::test::RepeatedCopies copies(c.first, c.copy, c.repeats);
        const auto& [held, whole, copy_starts] = copies;
        const PaneParagraphs folded(held, copy_starts, {c.first.size(), c.repeats});
        const PaneParagraphs written(whole, copy_starts);
        ASSERT_EQ(folded.size(), whole.size());
        for (std::size_t offset = 0; offset <= whole.size(); ++offset) {
            const PaneParagraphs::Paragraph p = folded.containing(offset);
            ASSERT_EQ(p, written.containing(offset)) << "offset " << offset;
            ASSERT_EQ(folded.hasParagraphAt(p), written.hasParagraphAt(p)) << "offset " << offset;
            ASSERT_EQ(folded.previousStart(p.start), written.previousStart(p.start))
                << "offset " << offset;
            ASSERT_EQ(whole.compare(p.start, p.end - p.start, held, folded.heldOffset(p.start),
                                    p.end - p.start),
                      0)
                << "offset " << offset << ": the bytes held for the paragraph";
        }
        std::vector<PaneParagraphs::Paragraph> walked{folded.containing(0)};
        while (folded.hasParagraphAt(walked.back()))
            walked.push_back(folded.containing(walked.back().next));
        EXPECT_EQ(walked, walk(whole, copy_starts));
    }
}

} // namespace
