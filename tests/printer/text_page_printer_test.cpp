/*
 * Tests printing a job's raw text onto a QPrinter page, and the route that asks a dialog before
 * doing so. The fixture points its QPrinter at a PDF in a fresh temporary directory, so each test
 * can inspect what printJobAsText or TextPageRoute wrote. The text is read back through the
 * external pdftotext tool when it is on the path. In the route test, a lambda stands in for the
 * dialog: it aims the page at the same PDF and returns whether the user confirmed.
 */
#include "printer/text_page_printer.h"
#include "printer/text_page_route.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ombrel::printer {
namespace {

class TextPagePrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test before its body runs, so no test writes to a path in
        // a directory that does not exist.
        ASSERT_TRUE(dir_.isValid());
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(pdfPath());
    }

    QString pdfPath() const { return dir_.filePath(QStringLiteral("ticket.pdf")); }

    // The text of the PDF as a PDF reader extracts it.
    QString extractedText() const
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // An empty result when the tool is absent; PageHoldsTheJobText skips first, so it never
        // searches this empty text.
        if (tool.isEmpty())
            return {};
        QProcess process;
        // The "-" argument makes pdftotext write the text to standard output, which is then read
        // back whole.
        process.start(tool, {pdfPath(), QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir dir_;
    QPrinter printer_;
};

TEST_F(TextPagePrinterTest, PageHoldsTheJobText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing; scripts/install-deps installs it";
    model::PrintJob job;
    job.appendText("<RC10,20><F2>Ticket 42<p>");
    // The markup must come back verbatim, so the page shows the job's bytes as text instead of
    // acting on its commands.
    ASSERT_TRUE(printJobAsText(job, printer_));
    EXPECT_TRUE(extractedText().contains(QStringLiteral("<RC10,20><F2>Ticket 42<p>")))
        << extractedText().toStdString();
}

TEST_F(TextPagePrinterTest, EmptyJobStillPrintsOnePage)
{
    ASSERT_TRUE(printJobAsText(model::PrintJob(), printer_));
    QFile pdf(pdfPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // The trailing newline keeps "/Type /Pages" from matching, so the count is the number of page
    // objects: exactly one, even with no text.
    EXPECT_EQ(content.count("/Type /Page\n"), 1) << content.left(2000).toStdString();
}

// The route around the page: a cancelled dialog prints nothing, a confirmed one the job.
TEST_F(TextPagePrinterTest, RouteAsksTheDialogThenPrintsThePage)
{
    model::PrintJob job;
    job.appendText("<RC10,20><F2>Ticket 42");
    job.endTicket();
    // Cancelled runs first because the fixture's directory is new for each test: the PDF cannot
    // exist yet, so the cancelled check proves that nothing was written. In the other order, the
    // confirmed run's file would still be there.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        std::vector<JobOutcome> outcomes;
        TextPageRoute route([&](QPrinter& page) {
            page.setOutputFormat(QPrinter::PdfFormat);
            page.setOutputFileName(pdfPath());
            return confirmed;
        });
        QObject::connect(&route, &PrintRoute::finished,
                         [&](const JobOutcome& outcome) { outcomes.push_back(outcome); });
        // The outcome is checked right after send returns, so finished must be emitted once,
        // before send returns.
        route.send(job);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result,
                  confirmed ? JobOutcome::Result::Delivered : JobOutcome::Result::Cancelled);
        // endTicket closes the job's single ticket, so a delivered job reports 1 ticket sent and a
        // cancelled one reports 0.
        EXPECT_EQ(outcomes[0].tickets_sent, confirmed ? 1 : 0);
        EXPECT_EQ(QFile::exists(pdfPath()), confirmed);
    }
}

} // namespace
} // namespace ombrel::printer
