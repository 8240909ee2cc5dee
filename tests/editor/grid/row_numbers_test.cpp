// The grid's rows are numbered from 1 beside their increments, in room no control used, and
// every message, tooltip and mark that names a row counts from 1 as the numbers do.

#include "editor_window_fixture.h"

#include "editor/grid/font_box.h"
#include "editor/printed_view/printed_ticket_canvas.h"
#include "editor/printed_view/printed_ticket_view.h"
#include "model/font_table.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTest>

#include <functional>

namespace ombrel::editor::test {
namespace {

// Tests that each grid row carries a number label showing its index plus one, level with the row's
// text field and overlapping no other visible control. They also check that help texts, status
// messages and printed-view texts name rows counting from 1, and that every font list entry has
// description words that fit the popup's width. The helpers and said are public so that the
// message table's lambdas, which receive the fixture by reference, can act on the window and read
// the last status message. The second test fills said through a connection to statusChanged.
class RowNumbersTest : public EditorWindowTest
{
public: // the message table calls these
    template <typename T> T* widget(const char* name) const
    {
        return find<T>(QString::fromLatin1(name));
    }
    // Unlike a lookup that reports a failure, this returns null without one when the action is
    // missing.
    QAction* item(const char* name) const
    {
        return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // An unset property gives an empty string, which then fails the prefix check.
    QString help(const QString& control) const
    {
        return find<QWidget>(control)->property("ombrelHelp").toString();
    }
    // Last status message, written by the connection made in the messages test.
    QString said;
};

TEST_F(RowNumbersTest, EveryRowIsNumberedFromOneWhereNoControlLies)
{
    // The first label's parent is taken as the surface; only its direct children are checked for
    // overlap.
    QWidget* surface = find<QLabel>("row_number0")->parentWidget();
    for (int i = 0; i < model::kFieldRowCount; ++i) {
        SCOPED_TRACE(i);
        auto* number = find<QLabel>(QStringLiteral("row_number%1").arg(i));
        // Index 0 shows "1", and index 18 shows "19".
        EXPECT_EQ(number->text(), QString::number(i + 1));
        EXPECT_TRUE(number->isVisible());
        // Level with the row's text.
        EXPECT_EQ(number->y(), find<QLineEdit>(QStringLiteral("msg%1").arg(i))->y());
        for (QObject* child : surface->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // Hidden widgets and the other number labels are skipped; every remaining child must
            // stay clear of the label.
            if (control == nullptr || control == number || !control->isVisible() ||
                control->objectName().startsWith(QStringLiteral("row_number")))
                continue;
            EXPECT_FALSE(control->geometry().intersects(number->geometry()))
                << control->objectName().toStdString();
        }
    }
}

struct Message
{
    const char* what;
    // Performs the action and returns the text to check.
    std::function<QString(RowNumbersTest&)> make;
    QString expected; // the message begins with it
};

TEST_F(RowNumbersTest, MessagesThatNameRowsCountFromOne)
{
    // Each action's message is read from said right after the action, so only the latest message
    // matters.
    QObject::connect(window.get(), &MainWindow::statusChanged,
                     [this](const QString& message) { said = message; });
    // Entries run in order on one window, so each sees the edits of those before it.
    const Message messages[] = {
        {"a row slider's help", [](RowNumbersTest& t) { return t.help("row0"); }, "Row 1: "},
        {"a text's help", [](RowNumbersTest& t) { return t.help("msg13"); }, "Row 14: "},
        {"the graphic button's help", [](RowNumbersTest& t) { return t.help("get_file18"); },
         "Row 19: "},
        {"a text cut to its limit",
         [](RowNumbersTest& t) {
             // Five characters beyond the limit make the window cut the text and say so.
             t.widget<QLineEdit>("msg3")->setText(QString(kMaxFieldTextLength + 5, 'x'));
             return t.said;
         },
         "The text of row 4 was cut"},
        {"a character the font cannot print",
         [](RowNumbersTest& t) {
             // Expects the last character to be dropped as one the row's font cannot print.
             t.widget<QLineEdit>("msg0")->setText(QStringLiteral("AB\u00e9"));
             return t.said;
         },
         "Dropped 1 character from the end of row 1's text"},
        {"a row duplicated",
         [](RowNumbersTest& t) {
             QTest::mouseClick(t.widget<QLabel>("row_number2"), Qt::LeftButton);
             t.item("EditDuplicateRow")->trigger();
             return t.said;
         },
         "row 3 duplicated into row 13."},
        {"a row moved",
         [](RowNumbersTest& t) {
             QTest::mouseClick(t.widget<QLabel>("row_number13"), Qt::LeftButton);
             t.item("EditMoveRowUp")->trigger();
             return t.said;
         },
         "row 14 moved up: it is row 13 now."},
        {"the field under the pointer",
         [](RowNumbersTest& t) {
             // Checking the view action shows the printed ticket; processing events lets it build
             // before it is read.
             t.item("ViewPrintedTicket")->setChecked(true);
             QApplication::processEvents();
             auto* view = t.widget<PrintedTicketView>("printed_ticket");
             auto* canvas = t.widget<PrintedTicketCanvas>("printed_ticket_canvas");
             // Asks the canvas for the text at the centre of index 9's field; if no field matches,
             // the empty result fails the check.
             for (const FieldArea& field : view->printedCopy().fields) {
                 if (field.row == 9)
                     return canvas->fieldText(QRectF(field.dots).center());
             }
             return QString();
         },
         "row 10: F2 at row 640, column 10"},
        {"a finding beneath the printed ticket",
         [](RowNumbersTest& t) {
             t.widget<QLineEdit>("msg11")->setText("lower case");
             auto* view = t.widget<PrintedTicketView>("printed_ticket");
             // Lower case in index 11 is expected to give a finding that mentions code 39 and
             // names row 12.
             for (const QString& line : view->printedCopy().lines) {
                 if (line.contains(QStringLiteral("code 39")))
                     return line;
             }
             // Joining every line with '|' puts them all in the failure message.
             return view->printedCopy().lines.join('|');
         },
         "row 12: "},
    };
    // Failures print the entry's index and label along with the text that was got.
    for (std::size_t k = 0; k < std::size(messages); ++k) {
        const QString got = messages[k].make(*this);
        EXPECT_TRUE(got.startsWith(messages[k].expected))
            << k << " " << messages[k].what << ": " << got.toStdString();
    }
}

TEST_F(RowNumbersTest, TheFontListSaysEachEntryInWordsAndCutsNone)
{
    const struct
    {
        const char* font;
        const char* words;
    } cases[] = {
        {"F2", "resident font, 16 dots, bold"},
        {"F13", "resident font, 28 dots"},
        {"RTF4", "scalable font, size from the height, bold"},
        {"code128", "barcode, code 128"},
        {"QR6", "2D code, QR code, level "},
        {"PCX", "graphic, PCX file"},
        {"F99", ""},
    };
    for (const auto& c : cases) {
        const QString words = fontWords(QString::fromLatin1(c.font));
        const QString expected = QString::fromLatin1(c.words);
        // An unknown code such as F99 must give no words at all; every other code must begin with
        // its expected words.
        EXPECT_TRUE(expected.isEmpty() ? words.isEmpty() : words.startsWith(expected))
            << c.font << ": " << words.toStdString();
    }
    // Every entry in the font list must have words.
    for (const model::FontEntry& entry : model::fontList())
        EXPECT_FALSE(fontEntryWords(entry).isEmpty()) << entry.name;

    auto* box = find<QComboBox>("font4");
    // The popup is shown so that its view has a real width for the fit check.
    box->showPopup();
    QAbstractItemView* list = box->view();
    for (int i = 0; i < box->count(); ++i) {
        const QString shown =
            box->itemText(i) + QStringLiteral("   ") + fontWords(box->itemText(i));
        EXPECT_LE(list->fontMetrics().horizontalAdvance(shown), list->viewport()->width())
            << box->itemText(i).toStdString();
    }
    box->hidePopup();
    // The box's text stays the code.
    box->setCurrentIndex(22);
    EXPECT_EQ(box->currentText(), "code128");
    EXPECT_EQ(window->layout().rows[4].font, "code128");
}

} // namespace
} // namespace ombrel::editor::test
