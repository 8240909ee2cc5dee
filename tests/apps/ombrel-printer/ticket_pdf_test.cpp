// PDF tickets as a person gets them from ombrel-cli render and ombrel-printer --render: read
// back with poppler's tools, each page must be the simulator's PNG ticket, dot for dot.

#include "decoded_codes.h"
#include "field_rows.h"
#include "files/layout_file.h"
#include "generator/generation_pass.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ombrel;
using simulator::testing::decodeCodes;
using simulator::testing::DecodedCode;

constexpr int kTimeoutMs = 120000;

QByteArray run(const QString& program, const QStringList& arguments, int* exit_code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(kTimeoutMs);
    if (exit_code != nullptr)
        *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every ticket's codes carry the record's seat: a Code 128 barcode from dot 100 of the
// ticket's length and a QR code from dot 700.
model::TicketLayout seatLayout(const char* dpi)
{
    model::TicketLayout layout;
    layout.dpi = dpi;
    layout.twidth = "3.25";
    layout.tlength = "6.0";
    layout.rows[0] = generator::testing::field(100, 100, "code128", "10", "2", "0", "${seat}");
    layout.rows[1] = generator::testing::field(100, 700, "QR4", "1", "4", "0", "${seat}");
    return layout;
}

// The images pdfimages takes out of the document, in page order, as PNG files.
std::vector<QImage> pageImages(const QString& pdf, const QString& folder)
{
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, folder + "/page"});
    std::vector<QImage> images;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        images.push_back(QImage(folder + "/" + name));
    return images;
}

// How many image objects the pages show, as pdfimages -list names them.
int imageObjects(const QString& pdf)
{
    const QString list = QString::fromUtf8(run(QStringLiteral("pdfimages"), {"-list", pdf}));
    QSet<QString> objects;
    const QRegularExpression row(
        QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s+(?:\\S+\\s+){7}(\\d+)"),
        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(list); it.hasNext();)
        objects.insert(it.next().captured(1));
    return static_cast<int>(objects.size());
}

// "Page    1 size: 432 x 234.089 pts" for every page, and the title.
struct PdfInfo
{
    QString title;
    std::vector<QSizeF> page_sizes;
};

PdfInfo pdfInfo(const QString& pdf)
{
    const QString info =
        QString::fromUtf8(run(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "100000", pdf}));
    PdfInfo result;
    const QRegularExpression title(QStringLiteral("^Title:\\s+(.*)$"),
                                   QRegularExpression::MultilineOption);
    result.title = title.match(info).captured(1).trimmed();
    const QRegularExpression size(
        QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        result.page_sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return result;
}

QImage asRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

struct PdfCase
{
    const char* why;
    bool from_printer; // ombrel-printer --render JOB, else ombrel-cli render LAYOUT
    const char* dpi;
    QStringList extra; // the options the tickets come from
    int pages;
    std::vector<std::string> seats; // decoded from each page; empty: no codes checked
    int image_objects;              // the images the pages show, a ticket drawn again sharing one

    friend void PrintTo(const PdfCase& row, std::ostream* os) { *os << row.why; }
};

class TicketPdf : public ::testing::TestWithParam<PdfCase>
{};

TEST_P(TicketPdf, PagesAreTheSimulatorsTicketsDotForDot)
{
    const PdfCase& row = GetParam();
    QTemporaryDir scratch;
    const QString layout = scratch.filePath("seats.ombrel");
    writeFile(layout, QByteArray::fromStdString(files::fileFromLayout(seatLayout(row.dpi))));
    writeFile(scratch.filePath("seats.csv"), "seat\nA1\nB22\nC333\n");
    QStringList extra;
    for (const QString& option : row.extra)
        extra << QString(option).replace("DATA", scratch.filePath("seats.csv"));

    const QString pdf = scratch.filePath("seats.pdf");
    const QString pngs = scratch.filePath("png");
    int pdf_status = -1;
    int png_status = -1;
    QByteArray said;
    if (row.from_printer) {
        // The job of the layout, as the command line makes it.
        const QString job = scratch.filePath("seats.job");
        int status = -1;
        run(OMBREL_CLI, QStringList{"job", layout, "-o", job} + extra, &status);
        ASSERT_EQ(status, 0);
        const QStringList paper{"--dpi", row.dpi};
        said =
            run(PRINTER_PROGRAM,
                QStringList{"--render", job, "--format", "pdf", "--out", pdf} + paper, &pdf_status);
        run(PRINTER_PROGRAM, QStringList{"--render", job, "--out", pngs} + paper, &png_status);
    } else {
        said = run(OMBREL_CLI, QStringList{"render", layout, "--format", "pdf", "-o", pdf} + extra,
                   &pdf_status);
        run(OMBREL_CLI, QStringList{"render", layout, "-o", pngs} + extra, &png_status);
    }
    ASSERT_EQ(pdf_status, 0) << row.why << ": " << said.toStdString();
    ASSERT_EQ(png_status, 0) << row.why;

    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.title, "seats") << row.why;
    QDir png_dir(pngs);
    const QStringList tickets = png_dir.entryList({"ticket-*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(tickets.size(), row.pages) << row.why;
    ASSERT_EQ(info.page_sizes.size(), static_cast<std::size_t>(row.pages)) << row.why;
    EXPECT_EQ(imageObjects(pdf), row.image_objects) << row.why;
    const std::vector<QImage> pages = pageImages(pdf, scratch.path());
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(row.pages)) << row.why;
    const double dots_per_inch = QByteArray(row.dpi) == "300" ? 305 : 203;
    for (int i = 0; i < row.pages; ++i) {
        const QImage ticket(png_dir.filePath(tickets[i]));
        // The ticket's size: its dots at the printer's resolution, in points.
        EXPECT_NEAR(info.page_sizes[i].width(), ticket.width() * 72.0 / dots_per_inch, 0.01)
            << row.why << ", page " << i + 1;
        EXPECT_NEAR(info.page_sizes[i].height(), ticket.height() * 72.0 / dots_per_inch, 0.01)
            << row.why << ", page " << i + 1;
        EXPECT_EQ(asRgb(pages[i]), asRgb(ticket)) << row.why << ", page " << i + 1;
        if (row.seats.empty())
            continue;
        // The barcode ends before dot 650 of the length, where the QR code is yet to begin.
        const int half = 650;
        EXPECT_EQ(decodeCodes(pages[i], QRect(0, 0, half, pages[i].height())),
                  (std::vector<DecodedCode>{{"Code128", row.seats[i]}}))
            << row.why << ", page " << i + 1;
        EXPECT_EQ(decodeCodes(pages[i], QRect(half, 0, pages[i].width() - half, pages[i].height())),
                  (std::vector<DecodedCode>{{"QRCode", row.seats[i]}}))
            << row.why << ", page " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TicketPdf,
    ::testing::Values(PdfCase{.why = "a record a page, its codes carrying the record's seat",
                              .from_printer = false,
                              .dpi = "200",
                              .extra = {"--data", "DATA"},
                              .pages = 3,
                              .seats = {"A1", "B22", "C333"},
                              .image_objects = 3},
                      PdfCase{.why = "copies of one record share one image and are a page each",
                              .from_printer = false,
                              .dpi = "300",
                              .extra = {"--data", "DATA", "--records", "2", "--copies", "3"},
                              .pages = 3,
                              .seats = {"B22", "B22", "B22"},
                              .image_objects = 1},
                      PdfCase{.why = "a job's tickets from the simulated printer at 300 dpi",
                              .from_printer = true,
                              .dpi = "300",
                              .extra = {"--data", "DATA"},
                              .pages = 3,
                              .seats = {"A1", "B22", "C333"},
                              .image_objects = 3},
                      PdfCase{.why = "the printer's default paper",
                              .from_printer = true,
                              .dpi = "200",
                              .extra = {"--data", "DATA", "--records", "3"},
                              .pages = 1,
                              .seats = {"C333"},
                              .image_objects = 1}));

TEST(TicketPdfTitle, TheTitleIsTheLayoutsNameInAnyCharacters)
{
    QTemporaryDir scratch;
    const QString layout = scratch.filePath(QStringLiteral("Théâtre «été».ombrel"));
    writeFile(layout, QByteArray::fromStdString(files::fileFromLayout(seatLayout("200"))));
    int status = -1;
    writeFile(scratch.filePath("seats.csv"), "seat\nA1\n");
    run(OMBREL_CLI,
        {"render", layout, "--data", scratch.filePath("seats.csv"), "--format", "pdf", "-o",
         scratch.filePath("t.pdf")},
        &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pdfInfo(scratch.filePath("t.pdf")).title, QStringLiteral("Théâtre «été»"));
}

} // namespace
