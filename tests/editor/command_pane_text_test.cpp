/*
 * Tests commandPaneText, which turns a command text and its copy start offsets into the text the
 * pane shows: it breaks lines at each copy start, and breaks a run longer than kMaxParagraphBytes
 * into shorter lines. Removing every added line break must give back the input, and no line may
 * exceed the byte bound.
 */
#include "editor/command_pane_text.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ombrel::editor::commandPaneText;
using ombrel::editor::kMaxParagraphBytes;

TEST(CommandPaneText, ShortCopiesAreOneParagraphEach)
{
    const std::string hcode = "<RC0,0><F2>A<RC0,0><F2>B";
    EXPECT_EQ(commandPaneText(hcode, {}), QString::fromStdString(hcode));
    // The copy start 12 is the byte just past "<RC0,0><F2>A", so the only break falls between the
    // two copies.
    EXPECT_EQ(commandPaneText(hcode, {12}), "<RC0,0><F2>A\n<RC0,0><F2>B");
}

TEST(CommandPaneText, LongRunsBreakIntoShortParagraphsWithoutLosingText)
{
    struct Case
    {
        const char* name;
        std::string hcode;
        std::vector<std::size_t> copyStarts;
    };
    std::string commands;
    while (commands.size() < 3 * kMaxParagraphBytes)
        commands += "<RC10,10><SD1>TEST MESSAGE FOR FONT F2";
    std::string accents;
    while (accents.size() < 5 * kMaxParagraphBytes)
        accents += "é€";
    const Case cases[] = {
        {"a megabyte in one field", "<RC0,0><QR4>{" + std::string(1 << 20, 'A') + "}", {}},
        {"many commands", commands, {}},
        {"many commands in two copies", commands + commands, {commands.size()}},
        {"multi-byte characters and no command", accents, {}},
    };
    for (const auto& c : cases) {
        const QString pane = commandPaneText(c.hcode, c.copyStarts);
        QString joined = pane;
        // Removing every '\n' restores the input only because none of these inputs holds a line
        // break of its own.
        joined.remove('\n');
        EXPECT_EQ(joined, QString::fromStdString(c.hcode)) << c.name;
        // toUtf8 measures bytes, so the accented case checks that the bound counts bytes and not
        // characters.
        for (const QString& paragraph : pane.split('\n'))
            EXPECT_LE(paragraph.toUtf8().size(), qsizetype(kMaxParagraphBytes)) << c.name;
    }
}

} // namespace
