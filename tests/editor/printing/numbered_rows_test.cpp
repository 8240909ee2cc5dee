// Numbered rows (a text with an increment) in a window that prints to a loopback printer:
// repaints never move the numbers, a job that went out does.

#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "loopback_printer.h"
#include "window_test_support.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::editor::test {
namespace {

using printer::test_support::closedLoopbackPort;
using printer::test_support::LoopbackPrinter;

constexpr int kTimeoutMs = 30000;

class NumberedRowsTest : public ::testing::Test
{
protected:
    void openWindowOn(quint16 port)
    {
        EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        options.printer_port = port;
        window = std::make_unique<MainWindow>(dialogs, options);
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
        // Row 12 counts up from 500 by 1, three copies a job.
        field("msg12")->setText("500");
        field("inc12")->setText("1");
        field("copies")->setText("3");
        window->requestRepaint(); // the copy count takes effect at the next pass
    }

    void openWindowOnPrinter(LoopbackPrinter::Behaviour behaviour = {})
    {
        printer = std::make_unique<LoopbackPrinter>(behaviour);
        ASSERT_TRUE(printer->listening());
        openWindowOn(printer->port());
        auto* socket = window->findChild<QTcpSocket*>(QStringLiteral("TCPSocket1"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return socket->state() == QAbstractSocket::ConnectedState; }, kTimeoutMs));
    }

    QLineEdit* field(const char* name) const
    {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void print() const { window->findChild<QPushButton*>(QStringLiteral("BevelButton1"))->click(); }
    bool waitUntilSaid(const QString& start) const
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString& said : statuses) {
                    if (said.startsWith(start))
                        return true;
                }
                return false;
            },
            kTimeoutMs);
    }
    // The numbers row 12 prints in the job PRINT would send now, copy by copy.
    QStringList numbersInJob() const
    {
        static const QRegularExpression number(
            QStringLiteral("<RC0,\\d+><HW1,1><SD1>(\\d+)<RC0,0>"));
        QStringList numbers;
        const QString job = QString::fromStdString(window->printJob().flatten());
        for (const QString& ticket : job.split(QStringLiteral("<p>"), Qt::SkipEmptyParts)) {
            const auto match = number.match(ticket);
            numbers << (match.hasMatch() ? match.captured(1) : QString());
        }
        return numbers;
    }

    CancellingDialogs dialogs;
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<MainWindow> window;
    QStringList statuses;
};

TEST_F(NumberedRowsTest, EditsWithoutPrintingLeaveTheNumberWhereItIs)
{
    openWindowOn(closedLoopbackPort());
    const QStringList shown = {"500", "501", "502"};
    EXPECT_EQ(numbersInJob(), shown);
    // Edits elsewhere, each a pass of its own; PRINT without a connection sends nothing.
    window->findChild<QSlider*>(QStringLiteral("row3"))->setValue(20);
    field("msg0")->setText("OTHER TEXT");
    window->findChild<QSlider*>(QStringLiteral("column12"))->setValue(5);
    print();
    for (int pass = 0; pass < 3; ++pass)
        window->requestRepaint();
    EXPECT_EQ(field("msg12")->text(), "500");
    EXPECT_EQ(window->layout().rows[12].msg, "500");
    EXPECT_EQ(numbersInJob().size(), 3);
    EXPECT_EQ(numbersInJob().front(), "500") << "the job still starts where the row reads";
}

// An increment that would drop the words or the zeros of its text is marked on the grid's
// row and listed beneath the printed ticket, in the words of the layout checks; a text that
// is the whole number is not.
TEST_F(NumberedRowsTest, AnIncrementThatDropsTextIsMarkedOnTheRowAndTheTicket)
{
    openWindowOn(closedLoopbackPort());
    auto* mark = window->findChild<QLabel*>(QStringLiteral("row_mark12"));
    auto* listed = window->findChild<QListWidget*>(QStringLiteral("printed_findings"));
    ASSERT_TRUE(mark && listed);
    const auto listedText = [&] {
        QStringList lines;
        for (int i = 0; i < listed->count(); ++i)
            lines << listed->item(i)->text();
        return lines.join('\n');
    };
    EXPECT_FALSE(mark->toolTip().contains("increment")) << "500 is the whole number";

    field("msg12")->setText("No. 000101");
    window->findChild<QAction*>(QStringLiteral("ViewPrintedTicket"))->setChecked(true);
    const QString said = "row 13: the increment prints 1 for \"No. 000101\": the words before "
                         "the number and the zeros are dropped; use No. ${serial:6}";
    EXPECT_TRUE(mark->isVisibleTo(window.get()));
    EXPECT_TRUE(mark->toolTip().contains(said)) << mark->toolTip().toStdString();
    EXPECT_TRUE(listedText().contains(said)) << listedText().toStdString();
}

TEST_F(NumberedRowsTest, ADeliveredJobAdvancesByCopiesTimesIncrement)
{
    openWindowOnPrinter();
    const std::string sent = window->printJob().flatten();
    print();
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("The printer took the whole job")));
    EXPECT_EQ(printer->received().toStdString(), sent) << "the job the pane showed went out";
    EXPECT_EQ(field("msg12")->text(), "503");
    EXPECT_EQ(numbersInJob(), (QStringList{"503", "504", "505"}));

    field("inc12")->setText("10");
    window->requestRepaint();
    print();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field("msg12")->text() == "533"; }, kTimeoutMs));
}

// A cut job moves the numbers on past every ticket that may have reached the printer: the
// next job repeats no number that may have printed.
TEST_F(NumberedRowsTest, ACutJobAdvancesByTheTicketsThatWentOut)
{
    LoopbackPrinter::Behaviour hangs_up;
    hangs_up.hang_up_after = 1 << 20;
    openWindowOnPrinter(hangs_up);
    field("msg17")->setText(QString(20000, QLatin1Char('A')));
    field("copies")->setText("1000");
    print();
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("The connection to the printer ended")));
    static const QRegularExpression tickets(QStringLiteral("that is at most ([\\d,]+) of"));
    const auto match = tickets.match(statuses.filter("The connection to the printer ended").last());
    ASSERT_TRUE(match.hasMatch()) << statuses.join('\n').toStdString();
    const int out = match.captured(1).remove(',').toInt();
    EXPECT_GT(out, 0);
    EXPECT_LT(out, 1000);
    EXPECT_EQ(field("msg12")->text(), QString::number(500 + out));
}

TEST_F(NumberedRowsTest, AJobThatSentNothingLeavesTheNumber)
{
    openWindowOn(closedLoopbackPort());
    print();
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("Nothing was sent")));
    EXPECT_EQ(field("msg12")->text(), "500");
}

// ${serial} numbers the tickets from the layout's next number; a delivered job moves the
// next number past every ticket that went out, so the next job repeats none of them.
TEST_F(NumberedRowsTest, ADeliveredJobMovesTheSerialOn)
{
    openWindowOnPrinter();
    field("msg12")->setText("No. ${serial:4}");
    field("inc12")->setText("");
    window->requestRepaint();
    const std::string sent = window->printJob().flatten();
    EXPECT_NE(sent.find("No. 0001"), std::string::npos);
    EXPECT_NE(sent.find("No. 0003"), std::string::npos);
    print();
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("The printer took the whole job")));
    EXPECT_EQ(window->layout().serial.next, 4);
    EXPECT_TRUE(window->hasUnsavedChanges()) << "the file still holds the number before the job";
    EXPECT_EQ(field("msg12")->text(), "No. ${serial:4}") << "the text keeps its placeholder";
    EXPECT_NE(window->printJob().flatten().find("No. 0004"), std::string::npos);
}

} // namespace
} // namespace ombrel::editor::test
