/*
 * Drives a MainWindow end to end against a LoopbackPrinter on 127.0.0.1. Each test presses buttons
 * by object name and compares the bytes the printer received with the window's own flattened
 * printJob(). ScriptedDialogs stands in for every modal dialog: answers, print confirmations and
 * chosen files are set before the press, and each question and message is recorded for later
 * checks. PrintButtonTest owns the dialogs, the printer and the window, collects every
 * statusChanged text in order, and waits through QTest::qWaitFor so socket traffic keeps flowing
 * on the event loop. UsbRouteTest ticks the usb box so PRINT goes through the print dialog to a
 * PDF rather than the socket.
 */
#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "loopback_printer.h"
#include "printer/socket_error_message.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace ombrel::editor::test {
namespace {

using printer::test_support::closedLoopbackPort;
using printer::test_support::LoopbackPrinter;

// Upper bound for every wait in this file; a wait that runs out returns false and fails its
// assertion rather than hanging.
constexpr int kTimeoutMs = 30000;
// Compared only against colours with the alpha byte masked off (see addressColour), so opaque red
// matches.
constexpr QRgb kRed = 0xFF0000;

// Answers the print dialog with a PDF file, or cancels it; answers the open-file dialog
// with a prepared file.
class ScriptedDialogs : public Dialogs
{
public:
    // Returns whatever the test put in open_file; an empty optional plays a user who picked no
    // file.
    std::optional<QString> openFileName(QWidget*, const QString&) override { return open_file; }
    std::optional<QString> saveFileName(QWidget*, const QString&) override { return {}; }
    // Counts each call. Without pdf_file it acts as a cancelled dialog; with one it sends the
    // printer's output to that PDF file so the page can be read back.
    bool confirmPrint(QPrinter& printer) override
    {
        ++print_dialogs;
        if (!pdf_file)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pdf_file);
        return true;
    }
    void showError(QWidget*, const QString&, const QString&) override {}
    // Each question is stored as one string, the title, question and answers on separate lines
    // with the answers joined by '|', so a test can compare the whole dialog at once.
    // before_answer runs before the window receives the answer.
    std::optional<int> askQuestion(QWidget*, const QString& title, const QString& question,
                                   const QStringList& answers) override
    {
        questions << title + "\n" + question + "\n" + answers.join('|');
        if (before_answer)
            before_answer();
        return answer;
    }
    void showMessage(QWidget*, const QString&, const QString& message) override
    {
        messages << message;
    }

    std::optional<QString> open_file;
    // The answer to every question, and what happens while the question is open.
    std::optional<int> answer;
    std::function<void()> before_answer;
    // Questions accumulate across window reopenings until a test clears them.
    QStringList questions;
    QStringList messages;
    std::optional<QString> pdf_file;
    int print_dialogs = 0;
};

class PrintButtonTest : public ::testing::Test
{
protected:
    // The statuses are cleared before the new window connects, so they hold only this window's
    // texts. stall_time_ms is lowered to 300 here; the stall tests rely on whatever the window
    // does with it.
    void openWindowOn(quint16 port)
    {
        EditorOptions options;
        options.printer_address = QStringLiteral("127.0.0.1");
        options.printer_port = port;
        options.stall_time_ms = 300;
        window = std::make_unique<MainWindow>(dialogs, options);
        statuses.clear();
        // Connected before runOpeningStep so status texts sent during the opening step are
        // captured too.
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { statuses << message; });
        window->runOpeningStep();
    }

    // ASSERT_TRUE inside a void helper only returns from the helper; the calling test goes on
    // after such a failure, with the fatal failure already recorded.
    void openWindowOnPrinter(LoopbackPrinter::Behaviour behaviour = {})
    {
        printer = std::make_unique<LoopbackPrinter>(behaviour);
        ASSERT_TRUE(printer->listening());
        openWindowOn(printer->port());
        ASSERT_TRUE(waitUntilConnected());
    }

    // The window goes first, while the printer and the ScriptedDialogs it was given still exist.
    void TearDown() override { window.reset(); }

    // On a missing name this records a non-fatal failure and returns null, so the failure message
    // names the control.
    template <typename T> T* find(const QString& name) const
    {
        T* widget = window->findChild<T*>(name);
        if (!widget)
            ADD_FAILURE() << "no control named " << name.toStdString();
        return widget;
    }

    QTcpSocket* socket() const { return find<QTcpSocket>(QStringLiteral("TCPSocket1")); }
    // Looks the socket up again on each poll, by object name.
    bool waitUntilConnected() const
    {
        return QTest::qWaitFor(
            [this] { return socket()->state() == QAbstractSocket::ConnectedState; }, kTimeoutMs);
    }
    // True once at least size bytes have arrived; tests compare the contents separately, so extra
    // bytes fail there rather than here.
    bool waitUntilReceived(qsizetype size) const
    {
        return QTest::qWaitFor([&] { return printer->received().size() >= size; }, kTimeoutMs);
    }

    void press(const char* button) const
    {
        find<QPushButton>(QString::fromLatin1(button))->click();
    }
    // Flattens the window's current layout, so it reflects any widget change made before the call;
    // tests call it after the press to get the job that press sent.
    QByteArray job() const
    {
        const std::string bytes = window->printJob().flatten();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QLineEdit* address() const { return find<QLineEdit>(QStringLiteral("ip_address")); }
    QRgb addressColour() const
    {
        // Masks off the alpha byte so the result compares with kRed.
        return address()->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
    }
    // isHidden reports only an explicit hide, so this works whatever the visibility of the window
    // around the label.
    bool errorLabelShown() const { return !find<QLabel>(QStringLiteral("error"))->isHidden(); }

    // A job of some 20 MB: a long text in the last generated row, a thousand copies.
    void makeLargeJob() const
    {
        find<QLineEdit>(QStringLiteral("msg17"))->setText(QString(20000, QLatin1Char('A')));
        find<QLineEdit>(QStringLiteral("copies"))->setText(QStringLiteral("1000"));
    }

    // Waits until the status line has said something that starts with `start`.
    bool waitUntilSaid(const QString& start) const
    {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(statuses.begin(), statuses.end(),
                                   [&](const QString& said) { return said.startsWith(start); });
            },
            kTimeoutMs);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<MainWindow> window;
    QStringList statuses; // everything the status line said, in order
};

// The bytes and tickets a cut job's message says reached the printer at most.
struct SaidCounts
{
    // -1 in every field marks a message the pattern did not match; checks against real counts then
    // fail.
    qint64 bytes = -1, bytes_total = -1, tickets = -1;
};
// Commas are removed before toLongLong. For example, "at most 1,048,576 of 20,000,000 bytes … at
// most 52 of" gives 1048576, 20000000 and 52. The greedy ".*" makes the third capture the last "at
// most" in the message.
SaidCounts countsIn(const QString& message)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression pattern(
        QStringLiteral("at most ([\\d,]+) of ([\\d,]+) bytes .* at most ([\\d,]+) of"));
    const QRegularExpressionMatch match = pattern.match(message);
    if (!match.hasMatch())
        return {};
    const auto number = [&](int i) { return match.captured(i).remove(',').toLongLong(); };
    return {number(1), number(2), number(3)};
}

TEST_F(PrintButtonTest, PrintSendsTheDemonstrationTicketExactly)
{
    openWindowOnPrinter();
    press("BevelButton1");
    // The job is rebuilt from the same layout after the press. The contains check keeps an empty
    // job from passing the equality below trivially.
    const QByteArray expected = job();
    ASSERT_TRUE(expected.contains("TEST MESSAGE FOR FONT F2"));
    // Waiting on size alone is enough to know the job is in; the equality then catches wrong or
    // extra bytes.
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
    EXPECT_FALSE(errorLabelShown());
}

TEST_F(PrintButtonTest, ThreeCopiesGoOutAsOneJobOfThreeTickets)
{
    openWindowOnPrinter();
    // The edit comes right before the press, so the test shows the press takes in the latest text.
    find<QLineEdit>(QStringLiteral("msg0"))->setText(QStringLiteral("EDITED JUST BEFORE"));
    // The copy count has no handler of its own: only the button's pass takes it in.
    find<QLineEdit>(QStringLiteral("copies"))->setText(QStringLiteral("3"));
    press("BevelButton1");

    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    const QByteArray received = printer->received();
    EXPECT_TRUE(received == expected);
    QByteArray marked = received;
    // QByteArray::split takes a single character, so each "<p>" is first replaced by a \x01
    // marker. Three tickets ending in "<p>" then split into four pieces, the last empty.
    const QList<QByteArray> tickets = marked.replace("<p>", "\x01").split('\x01');
    ASSERT_EQ(tickets.size(), 4) << "three copies, each ending in <p>";
    EXPECT_TRUE(tickets[3].isEmpty());
    EXPECT_EQ(tickets[0], tickets[1]);
    EXPECT_EQ(tickets[1], tickets[2]);
    EXPECT_TRUE(tickets[0].contains("EDITED JUST BEFORE"));
}

// A small 24-bit BMP of 2 by 2 pixels whose pixel bytes hold NUL, 0xFF and brackets.
QByteArray smallBmp()
{
    QByteArray bmp("BM");
    // Appends the value least significant byte first, as the BMP header expects.
    auto le32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&bmp](quint16 v) {
        bmp.append(static_cast<char>(v & 0xFF));
        bmp.append(static_cast<char>(v >> 8));
    };
    // 70 is the 14-byte file header plus the 40-byte info header plus 16 pixel bytes. The offset
    // 54 is 14 + 40. The 16 pixel bytes are two rows of 2 pixels × 3 bytes = 6, each padded to 8.
    le32(70); // file size
    le32(0);  // reserved
    le32(54); // pixel data offset
    le32(40); // info header size
    le32(2);  // width
    le32(2);  // height
    le16(1);  // planes
    le16(24); // bits per pixel
    le32(0);  // no compression
    le32(16); // pixel data size
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    // The length is passed explicitly because the literal holds NUL bytes, where a plain C-string
    // copy would stop.
    bmp.append(QByteArray("\x00\xFF<p>\x00\x00\x00\x0D\x0A\xFE>\x00\x00\x80\x7F", 16));
    return bmp;
}

// A text that names a column no data fills: PRINT asks first. "Print as they stand" sends the
// names as typed, "Print with data…" opens the merge instead, Cancel and no answer send
// nothing.
TEST_F(PrintButtonTest, UnfilledPlaceholdersAreAskedAboutBeforePrinting)
{
    // Each row gives the scripted answer and what must follow from it. The indices follow the
    // answer order in the question: 0 as they stand, 1 with data, 2 Cancel.
    const struct
    {
        const char* name;
        std::optional<int> answer;
        bool sent;
        bool merge_opened;
    } rows[] = {
        {"as they stand", 0, true, false},
        {"with data", 1, false, true},
        {"cancel", 2, false, false},
        {"no answer", std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.questions.clear();
        dialogs.answer = row.answer;
        // Each row opens a fresh printer and window; the window is reset at the end of the row.
        openWindowOnPrinter();
        find<QLineEdit>(QStringLiteral("msg0"))->setText(QStringLiteral("Seat ${seat} ${serial}"));
        press("BevelButton1");
        ASSERT_EQ(dialogs.questions.size(), 1);
        // Only ${seat} is listed: ${serial} is filled by the window, which the "as they stand" row
        // sees as "Seat ${seat} 1".
        EXPECT_EQ(dialogs.questions[0],
                  "Print\nThe layout holds a placeholder that no data fills: ${seat}. Print "
                  "them as they stand, or print with the values of a data file?\n"
                  "Print as they stand|Print with data\u2026|Cancel");
        if (row.sent) {
            ASSERT_TRUE(waitUntilReceived(job().size()));
            EXPECT_TRUE(printer->received().contains("Seat ${seat} 1")) << "the serial is filled";
        } else {
            // Nothing marks that no send happened, so a fixed wait gives stray bytes time to
            // arrive before the check.
            QTest::qWait(200);
            EXPECT_TRUE(printer->received().isEmpty());
        }
        auto* merge = window->findChild<QDialog*>(QStringLiteral("DataMergeDialog"));
        EXPECT_EQ(merge != nullptr && merge->isVisible(), row.merge_opened);
        window.reset();
    }
    // After the loop, an untouched layout must print without any question.
    dialogs.questions.clear();
    dialogs.answer.reset();
    openWindowOnPrinter();
    press("BevelButton1");
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "the demonstration ticket names no column";
}

TEST_F(PrintButtonTest, GraphicRowBytesGoOutUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    const QByteArray bmp = smallBmp();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bmp);
    }
    openWindowOnPrinter();
    dialogs.open_file = path;
    // The BMP choice in font12 comes before get_file12, so the picked file is imported for row 12,
    // which the graphics check confirms.
    find<QComboBox>(QStringLiteral("font12"))->setCurrentText(QStringLiteral("BMP"));
    press("get_file12");
    ASSERT_FALSE(window->layout().graphics[12].empty()) << "the graphic was not imported";

    press("BevelButton1");
    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
    // The file's bytes follow "<bmp><G70>" exactly as written, with no escaping of the NUL, 0xFF
    // or bracket bytes inside.
    EXPECT_TRUE(printer->received().contains("<bmp><G70>" + bmp));
}

TEST_F(PrintButtonTest, WithoutConnectionTheLabelShowsAndTheNextPressSends)
{
    // Nothing listens on this port, so the opening step's attempt is refused and the field turns
    // red.
    const quint16 port = closedLoopbackPort();
    openWindowOn(port);
    // The attempt of the opening step is refused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !address()->toolTip().isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(addressColour(), kRed);

    // The printer starts on that same port only after the refusal; the assertion reports if
    // something else took the port first.
    printer = std::make_unique<LoopbackPrinter>(LoopbackPrinter::Behaviour{}, port);
    ASSERT_TRUE(printer->listening()) << "port " << port << " was taken in the meantime";
    // The first press finds no connection: it shows the error label and starts a new attempt but
    // sends nothing; the second press sends.
    press("BevelButton1");
    EXPECT_TRUE(errorLabelShown());
    ASSERT_TRUE(waitUntilConnected()) << "the press starts a new attempt";
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer->connections() == 1; }, kTimeoutMs));
    // A short wait lets any queued bytes arrive before the check for an empty buffer.
    QTest::qWait(50);
    EXPECT_TRUE(printer->received().isEmpty()) << "nothing is sent or queued without a connection";

    press("BevelButton1");
    EXPECT_FALSE(errorLabelShown());
    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
}

// A printer that ends the window's idle connection (to serve another client) and then
// accepts again: one PRINT press delivers the whole job, and the status line says why the
// job waited.
TEST_F(PrintButtonTest, OnePressPrintsAfterThePrinterEndedTheIdleConnection)
{
    openWindowOnPrinter();
    // The printer ends the connection but keeps listening, so the press can reconnect;
    // connections() then counts the first link and the reconnection, 2.
    printer->hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return addressColour() == kRed; }, kTimeoutMs));

    press("BevelButton1");
    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
    EXPECT_EQ(printer->connections(), 2);
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("The printer took the whole job")))
        << statuses.join('\n').toStdString();
    // Where the status line first said something that starts with `start`; -1 never.
    const auto said = [&](const QString& start) -> qsizetype {
        const auto line = std::find_if(statuses.begin(), statuses.end(),
                                       [&](const QString& text) { return text.startsWith(start); });
        return line == statuses.end() ? -1 : line - statuses.begin();
    };
    // The reconnect message must come before the success message, and no "Nothing was sent" may
    // appear at all.
    const qsizetype waited = said(QStringLiteral("The printer had ended the connection; "
                                                 "connecting to 127.0.0.1 again to send the job."));
    EXPECT_GE(waited, 0) << statuses.join('\n').toStdString();
    EXPECT_LT(waited, said(QStringLiteral("The printer took the whole job")));
    EXPECT_EQ(said(QStringLiteral("Nothing was sent")), -1);
    EXPECT_FALSE(errorLabelShown());
    EXPECT_NE(addressColour(), kRed);
}

// The same printer gone for good: the press says that nothing was sent, as for a printer
// never reached.
TEST_F(PrintButtonTest, PrinterGoneAfterEndingTheConnectionLeavesTheJobUnsentInWords)
{
    openWindowOnPrinter();
    // Listening stops before the hang-up, so the reconnect started by the press is refused.
    printer->stopListening();
    printer->hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return addressColour() == kRed; }, kTimeoutMs));

    press("BevelButton1");
    ASSERT_TRUE(waitUntilSaid(QStringLiteral("Nothing was sent: there is no connection to the "
                                             "printer at 127.0.0.1.")))
        << statuses.join('\n').toStdString();
    EXPECT_TRUE(errorLabelShown());
    EXPECT_EQ(printer->totalReceived(), 0);
}

TEST_F(PrintButtonTest, ChattyPrinterChangesNothingInTheWindow)
{
    LoopbackPrinter::Behaviour chatty;
    // On connecting, the printer sends 4 << 20 = 4,194,304 greeting bytes, and 512 reply bytes go
    // with what it reads. The window must take these in without changing any of its state.
    chatty.greeting = QByteArray(4 << 20, '\x06');
    chatty.reply = QByteArray(512, '\x15');
    openWindowOnPrinter(chatty);
    makeLargeJob();

    bool window_ran_meanwhile = false;
    // The zero-delay timer runs only when the window's event loop runs. If it finds fewer bytes
    // received than the job, the window returned to its events before the job was fully delivered.
    QTimer::singleShot(0, window.get(),
                       [&] { window_ran_meanwhile = printer->received().size() < job().size(); });
    press("BevelButton1");
    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
    EXPECT_TRUE(window_ran_meanwhile) << "the window must keep handling events while it sends";
    // Waits until the printer has no reply bytes left to send, then checks that the link stayed up
    // and no error shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer->unsentReplyBytes() == 0; }, kTimeoutMs));
    EXPECT_EQ(socket()->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(address()->toolTip().isEmpty());
    EXPECT_FALSE(errorLabelShown());
}

TEST_F(PrintButtonTest, HangUpMidJobTurnsTheFieldRedAndConnectIpRecovers)
{
    LoopbackPrinter::Behaviour hang_up;
    // 1 << 20 = 1,048,576 bytes, well inside the 20 MB job, so the connection ends mid-job.
    hang_up.hang_up_after = 1 << 20;
    openWindowOnPrinter(hang_up);
    makeLargeJob();

    press("BevelButton1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return addressColour() == kRed; }, kTimeoutMs));
    EXPECT_EQ(address()->toolTip().toStdString(),
              printer::socketErrorMessage(printer::kConnectionLost));
    EXPECT_LT(printer->received().size(), job().size());

    // Reconnects on the same printer, giving the second connection. The job is then made small so
    // the second press finishes quickly.
    press("connect");
    ASSERT_TRUE(waitUntilConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer->connections() == 2; }, kTimeoutMs));
    find<QLineEdit>(QStringLiteral("copies"))->setText(QStringLiteral("1"));
    find<QLineEdit>(QStringLiteral("msg17"))->setText(QString());
    press("BevelButton1");
    const QByteArray expected = job();
    ASSERT_TRUE(waitUntilReceived(expected.size()));
    EXPECT_TRUE(printer->received() == expected);
    EXPECT_NE(addressColour(), kRed); // the press's pass found the link up
}

TEST_F(PrintButtonTest, RefusedConnectionTurnsTheFieldRedWithItsErrorText)
{
    openWindowOn(closedLoopbackPort());
    // A refused attempt sets the tooltip text; the colour and text are checked only after it
    // appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !address()->toolTip().isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(addressColour(), kRed);
    EXPECT_EQ(address()->toolTip(), QStringLiteral("Socket Connection Failure"));
    EXPECT_NE(socket()->state(), QAbstractSocket::ConnectedState);
}

// For printers that misbehave: what the printer received and what the window says. Never
// a job cut in silence, and "connect IP" during a job stops it so that the printer gets
// nothing more of it.
TEST_F(PrintButtonTest, StatusLineSaysWhatBecameOfEveryJob)
{
    struct Case
    {
        const char* name;
        LoopbackPrinter::Behaviour printer;
        bool connect_ip_when_stalled;
        // Once the stall is said the printer reads a megabyte and stops again; once the job
        // is said to move again it reads the rest.
        bool resume_when_stalled;
        QStringList said; // in this order, among other messages
        bool whole;
    };
    LoopbackPrinter::Behaviour hangs_up, stops_reading;
    hangs_up.hang_up_after = 1 << 20;
    stops_reading.pause_after = 1 << 20;
    // With pause_ms at -1, reading stays stopped until the test calls resume, as the cases below
    // rely on.
    stops_reading.pause_ms = -1;
    const Case cases[] = {
        {"reads everything",
         {},
         false,
         false,
         {"The printer took the whole job: 1,000 tickets"},
         true},
        {"stalls, then reads again",
         stops_reading,
         false,
         true,
         {"Stalled: the printer has taken nothing for 1 second",
          "Sending: ", "The printer took the whole job: 1,000 tickets"},
         true},
        {"hangs up after a megabyte",
         hangs_up,
         false,
         false,
         {"The connection to the printer ended during the job: at most "},
         false},
        {"never reads again, connect IP pressed",
         stops_reading,
         true,
         false,
         {"Stalled: the printer has taken nothing",
          "The job was stopped on purpose and the printer gets nothing more of it: at most "},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindowOnPrinter(c.printer);
        makeLargeJob();
        press("BevelButton1");
        const model::PrintJob sent = window->printJob();
        // Each step waits for its text anywhere among the statuses, then applies the action tied
        // to it. Those actions are what let the next message occur.
        for (const QString& said : c.said) {
            ASSERT_TRUE(waitUntilSaid(said)) << said.toStdString() << "\nsaid:\n"
                                             << statuses.join('\n').toStdString();
            if (said.startsWith("Stalled") && c.connect_ip_when_stalled)
                press("connect");
            if (said.startsWith("Stalled") && c.resume_when_stalled)
                printer->resume(1 << 20);
            if (said.startsWith("Sending") && c.resume_when_stalled)
                printer->resume();
        }
        // Taken after the waits; for cut jobs this is the message whose counts are checked.
        const QString last = statuses.last();
        if (c.whole) {
            ASSERT_TRUE(waitUntilReceived(job().size()));
            // Compared with a freshly built job; the layout has not changed since the press.
            EXPECT_TRUE(printer->received() == job());
            continue;
        }
        // What went out is said as an upper bound, and nothing more arrives afterwards.
        QTest::qWait(200);
        const SaidCounts counts = countsIn(last);
        EXPECT_EQ(counts.bytes_total, static_cast<qint64>(sent.size())) << last.toStdString();
        // The said count is an upper bound, so it must be at least what the printer actually
        // received. The ticket count must then match how many whole tickets fit in that many
        // bytes.
        EXPECT_GE(counts.bytes, printer->totalReceived()) << last.toStdString();
        EXPECT_LT(counts.bytes, counts.bytes_total);
        EXPECT_EQ(counts.tickets,
                  static_cast<qint64>(sent.ticketsWithin(static_cast<std::size_t>(counts.bytes))));
    }
}

// One job at a time: a second PRINT while the first goes out is refused and says so; a
// PRINT with no ticket to print says why.
TEST_F(PrintButtonTest, PrintSaysWhyItSendsNothing)
{
    LoopbackPrinter::Behaviour stops_reading;
    stops_reading.pause_after = 1 << 20;
    stops_reading.pause_ms = -1;
    openWindowOnPrinter(stops_reading);
    makeLargeJob();
    press("BevelButton1");
    // The second press comes while the first job is stalled at 1 MB, so it must be refused.
    press("BevelButton1");
    EXPECT_TRUE(statuses.last().startsWith("Not printed: the last job is still going out."))
        << statuses.last().toStdString();
    // Stopping the job and reconnecting gives the copy-count presses an idle connection.
    press("connect");
    ASSERT_TRUE(waitUntilConnected());

    // Zero, non-numbers, a huge negative and empty text each make no ticket; the message quotes
    // the text exactly as typed.
    for (const char* copies : {"0", "nan", "inf", "-1e308", ""}) {
        SCOPED_TRACE(copies);
        const qint64 before = printer->totalReceived();
        find<QLineEdit>(QStringLiteral("copies"))->setText(QString::fromLatin1(copies));
        press("BevelButton1");
        EXPECT_EQ(statuses.last(), QStringLiteral("Nothing to print: \"copies\" reads \"%1\", "
                                                  "which makes no ticket. Type a number of "
                                                  "copies of 1 or more.")
                                       .arg(QString::fromLatin1(copies)));
        QTest::qWait(20);
        EXPECT_EQ(printer->totalReceived(), before);
    }
}

// Closing the window while a job goes out to a printer that has stopped reading asks what
// to do; what the printer then receives follows the answer. Closing by the close button,
// Ctrl+Q and File > Quit all ask.
TEST_F(PrintButtonTest, ClosingDuringAJobAsksAndThePrinterGetsWhatTheAnswerSays)
{
    // The values follow the answer order shown in the question: "Wait for the job|Stop it and
    // quit|Cancel".
    enum Answer
    {
        Wait,
        StopAndQuit,
        Cancel
    };
    struct Case
    {
        const char* name;
        std::optional<int> answer;
        std::function<void(QWidget*)> close;
        bool window_closes_at_once;
        bool job_whole; // else cut: less than the job reaches the printer
    };
    const auto close_button = [](QWidget* w) { w->close(); };
    const auto ctrl_q = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier); };
    const auto file_quit = [](QWidget* w) {
        w->findChild<QAction*>(QStringLiteral("FileQuit"))->trigger();
    };
    const Case cases[] = {
        {"wait, close button", Wait, close_button, false, true},
        {"stop and quit, close button", StopAndQuit, close_button, true, false},
        {"cancel, close button", Cancel, close_button, false, true},
        {"question closed unanswered, Ctrl+Q", std::nullopt, ctrl_q, false, true},
        {"stop and quit, Ctrl+Q", StopAndQuit, ctrl_q, true, false},
        {"wait, File > Quit", Wait, file_quit, false, true},
        {"stop and quit, File > Quit", StopAndQuit, file_quit, true, false},
    };
    LoopbackPrinter::Behaviour stops_reading;
    stops_reading.pause_after = 1 << 20;
    stops_reading.pause_ms = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new printer and window that stops reading after 1 MB, so every close
        // happens during a stalled job.
        openWindowOnPrinter(stops_reading);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())); // for the Ctrl+Q shortcut
        dialogs.questions.clear();
        dialogs.messages.clear();
        dialogs.answer = c.answer;
        makeLargeJob();
        press("BevelButton1");
        const model::PrintJob sent = window->printJob();
        const QByteArray whole = job();
        ASSERT_TRUE(waitUntilSaid("Stalled: ")) << statuses.join('\n').toStdString();
        // The question tells how far the job got, read while it is open.
        qint64 received_when_asked = -1;
        // Set only after the stall is said, so it records how much had arrived while the question
        // was open.
        dialogs.before_answer = [&] { received_when_asked = printer->totalReceived(); };

        c.close(window.get());
        ASSERT_EQ(dialogs.questions.size(), 1);
        const QString question = dialogs.questions.first();
        EXPECT_TRUE(question.startsWith("A job is going out\nA job is going out to the printer "
                                        "at 127.0.0.1: "))
            << question.toStdString();
        EXPECT_TRUE(question.contains(" of its 1,000 tickets have reached the printer so far."))
            << question.toStdString();
        EXPECT_TRUE(question.endsWith("Wait for the job|Stop it and quit|Cancel"))
            << question.toStdString();
        // The printer reads 1 << 20 bytes before stopping, so at least that much had arrived.
        EXPECT_GE(received_when_asked, 1 << 20);
        EXPECT_EQ(window->isVisible(), !c.window_closes_at_once);

        if (c.job_whole) {
            // Resuming lets the job finish, since this answer kept it going.
            printer->resume();
            ASSERT_TRUE(waitUntilReceived(whole.size()));
            EXPECT_TRUE(printer->received() == whole);
            ASSERT_TRUE(waitUntilSaid("The printer took the whole job: 1,000 tickets"));
            // Waiting closes the window once the job is out; the other answers keep it open.
            if (c.answer == Wait)
                EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kTimeoutMs));
            else
                EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        // Stopped: the connection is reset and the count of what reached the printer said.
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString said = dialogs.messages.first();
        EXPECT_TRUE(said.startsWith("The job was stopped on purpose and the printer gets "
                                    "nothing more of it: at most "))
            << said.toStdString();
        // The dialog message carries the same "at most" counts as the status line, checked against
        // the job sent.
        const SaidCounts counts = countsIn(said);
        EXPECT_EQ(counts.bytes_total, static_cast<qint64>(sent.size())) << said.toStdString();
        EXPECT_LT(counts.bytes, counts.bytes_total);
        EXPECT_EQ(counts.tickets,
                  static_cast<qint64>(sent.ticketsWithin(static_cast<std::size_t>(counts.bytes))));
        // The printer reads again and finds the connection reset.
        printer->resume();
        // Waits for the printer to see the connection end, then checks it never got beyond the
        // said count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer->connectionEnded(); }, kTimeoutMs));
        EXPECT_LE(printer->totalReceived(), counts.bytes);
        EXPECT_LT(printer->totalReceived(), whole.size());
    }
}

class UsbRouteTest : public PrintButtonTest
{
protected:
    // A fatal failure here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        openWindowOnPrinter();
        // Ticking usb after connecting sends PRINT through confirmPrint instead of the socket.
        find<QCheckBox>(QStringLiteral("usb"))->setChecked(true);
    }

    QString pdfPath() const { return dir.filePath(QStringLiteral("page.pdf")); }

    QTemporaryDir dir;
};

TEST_F(UsbRouteTest, ConfirmedDialogPrintsTheJobTextOnAPage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF is checked through its extracted text, so the test is skipped where pdftotext is
    // absent.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is missing; scripts/install-deps installs it";
    find<QLineEdit>(QStringLiteral("msg0"))->setText(QStringLiteral("USB ROUTE"));
    dialogs.pdf_file = pdfPath();
    press("BevelButton1");
    EXPECT_EQ(dialogs.print_dialogs, 1);

    QProcess extract;
    // "-" as the output name sends the text to standard output, which is read below.
    extract.start(pdftotext, {QStringLiteral("-raw"), pdfPath(), QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(kTimeoutMs));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    // The job runs on one line far past the page's edge; its start is on the page.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(job().left(40)))) << text.toStdString();
    EXPECT_TRUE(printer->received().isEmpty()) << "the USB route leaves the socket alone";
}

TEST_F(UsbRouteTest, CancelledDialogPrintsNothing)
{
    // Shown beforehand so the check can tell that the USB route left the label alone.
    find<QLabel>(QStringLiteral("error"))->show();
    press("BevelButton1");
    EXPECT_EQ(dialogs.print_dialogs, 1);
    // The cancelled dialog had no pdf_file, so no PDF may appear at the path.
    EXPECT_FALSE(QFile::exists(pdfPath()));
    EXPECT_TRUE(errorLabelShown()) << "the USB route leaves the label as it was";
    QTest::qWait(50);
    EXPECT_TRUE(printer->received().isEmpty());
}

} // namespace
} // namespace ombrel::editor::test
