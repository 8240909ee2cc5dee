#include "editor_window_fixture.h"
#include "repeated_copies.h"

#include "editor/command_pane/command_pane.h"
#include "generator/generation_pass.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace ombrel::editor::test {
namespace {

// The pane shows copies and long runs on lines of their own, but what a user copies from
// it, and what assistive technology reads, is the command text itself.
TEST_F(EditorWindowTest, CopyingThePaneGivesTheCommandText)
{
    struct Case
    {
        const char* name;
        const char* copies;
        QString text; // of row 3
    };
    const Case cases[] = {
        {"two copies", "2", "TWO COPIES"},
        {"a text over 2 KB", "1", QString(3000, QLatin1Char('W'))},
        {"both, with characters outside ASCII", "3", QString(2500, QChar(0x00E9)) + "€🎫"},
    };
    auto* pane = find<CommandPane>("hcode");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        find<QLineEdit>("copies")->setText(c.copies);
        find<QLineEdit>("msg3")->setText(c.text);
        const QString hcode =
            QString::fromStdString(generator::runGenerationPass(window->layout()).hcode);
        ASSERT_TRUE(pane->shownText().contains('\n')) << "the pane breaks its lines";

        focus(pane);
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QApplication::clipboard()->text() == hcode);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
        ASSERT_NE(accessible, nullptr);
        QAccessibleTextInterface* text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), hcode.size());
        EXPECT_TRUE(text->text(0, text->characterCount()) == hcode);
        EXPECT_TRUE(accessible->text(QAccessible::Value) == hcode);
        // A part of it: the same characters as the command text at the same offsets.
        const int from = static_cast<int>(hcode.size() / 3);
        EXPECT_TRUE(text->text(from, from + 100) == hcode.mid(from, 100));
        text->setSelection(0, from, from + 100);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        EXPECT_EQ(start, from);
        EXPECT_EQ(end, from + 100);
    }
}

// At many copies the pass hands the pane the copies that repeat as a count; the pane shows
// the whole command text all the same, every copy on a line of its own, whether the copies
// grow or shrink from one pass to the next.
TEST_F(EditorWindowTest, ThePaneShowsEveryCopyOfManyCopies)
{
    auto* pane = find<CommandPane>("hcode");
    find<QLineEdit>("msg3")->setText("SEAT");
    const char* const counts[] = {"1000", "2", "50000", "1", "3000"};
    for (std::size_t c = 0; c < std::size(counts); ++c) {
        find<QLineEdit>("copies")->setText(counts[c]);
        find<QLineEdit>("msg3")->setText(c % 2 == 0 ? "SEATS" : "SEAT");
        const generator::PassResult pass = generator::runGenerationPass(window->layout(), {});
        EXPECT_TRUE(pane->text() == pass.hcode) << counts[c] << " copies";
        if (pass.copies_generated > 3000)
            continue; // the lines of so many copies are shown as the others are
        const QStringList lines = pane->shownText().split('\n');
        ASSERT_EQ(lines.size(), pass.copies_generated) << counts[c] << " copies";
        EXPECT_TRUE(lines.join(QString()) == QString::fromStdString(pass.hcode))
            << counts[c] << " copies";
        EXPECT_TRUE(lines.back() == lines.front()) << counts[c] << " copies: the last copy";
    }
}

// A pane given a pass's repeats as a count shows, copies, selects and reads the same text,
// byte for byte and pixel for pixel, as a pane given that text written out, wherever it is
// scrolled to.
TEST(CommandPaneRepeats, RepeatsGivenAsACountShowTheTextWrittenOut)
{
    struct Case
    {
        const char* name;
        std::string first;
        std::string copy;
        std::size_t repeats;
    };
    std::string long_copy;
    while (long_copy.size() < 5000)
        long_copy += "<RC10,10><SD1>TEST MESSAGE FOR FONT F2 ";
    const Case cases[] = {
        {"short copies", "<RC0,0><F2>FIRST", "<RC20,30><F3>SEAT 12 é€🎫", 300},
        {"copies longer than a paragraph", "<RC0,0>A", long_copy, 12},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.name);
        const test::RepeatedCopies copies(c.first, c.copy, c.repeats);
        const auto& [held, whole, copy_starts] = copies;
        CommandPane folded;
        CommandPane written;
        for (CommandPane* pane : {&folded, &written}) {
            pane->resize(321, 374);
            pane->show();
        }
        folded.showCommandText(held, c.first.size(), c.repeats, copy_starts);
        written.showCommandText(whole, copy_starts);
        const auto samePixels = [&](const char* where) {
            QApplication::processEvents();
            EXPECT_EQ(folded.grab().toImage(), written.grab().toImage()) << where;
        };
        samePixels("at the start");
        for (int step = 0; step < 40; ++step) {
            for (CommandPane* pane : {&folded, &written}) {
                QWheelEvent wheel(QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)), {},
                                  {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(pane->viewport(), &wheel);
            }
        }
        samePixels("scrolled down into the repeats");
        for (CommandPane* pane : {&folded, &written})
            QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
        samePixels("at the end");

        EXPECT_TRUE(folded.text() == whole);
        EXPECT_TRUE(folded.shownText() == written.shownText());
        EXPECT_EQ(folded.characterCount(), written.characterCount());
        for (CommandPane* pane : {&folded, &written}) {
            QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
            EXPECT_TRUE(QApplication::clipboard()->text() == QString::fromStdString(whole));
        }
        const qsizetype third = written.characterCount() / 3;
        EXPECT_TRUE(folded.commandText(third, third + 500) ==
                    written.commandText(third, third + 500));
    }
}

// A line break the user types into the pane is the user's own and is copied.
TEST_F(EditorWindowTest, ABreakTypedIntoThePaneIsCopied)
{
    auto* pane = find<CommandPane>("hcode");
    const QString before = pane->commandText();
    focus(pane);
    QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Right);
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), before.left(1) + "\n" + before.mid(1));
}

} // namespace
} // namespace ombrel::editor::test
