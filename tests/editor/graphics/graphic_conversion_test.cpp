// A graphic row takes only what the printer prints: a BMP or PCX as it is, a picture in
// another format converted into a 1-bit BMP, and anything else refused with its reason.

#include "editor/common/dialogs.h"
#include "editor/window/main_window.h"
#include "files/layout_file.h"
#include "simulator/ticket_printer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "window_test_support.h"

namespace ombrel::editor::test {
namespace {

// A logo with what a logo has: solid black, a ring, a colour on each side of the threshold,
// transparent parts and a half-transparent one.
QImage logo()
{
    // Transparent fill matters here: blackAt composites over white, so the pixels left untouched
    // must print white.
    QImage image(40, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 10, 20, Qt::black);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(16, 3, 16, 16);
    painter.fillRect(34, 2, 4, 8, QColor(0, 0, 200));    // dark blue: black
    painter.fillRect(34, 12, 4, 8, QColor(255, 230, 0)); // yellow: white
    painter.fillRect(20, 20, 6, 3, QColor(0, 0, 0, 40)); // faint over white: white
    painter.end();
    return image;
}

// What the printer should print of a picture: black where the picture over white is
// darker than the threshold.
bool blackAt(const QImage& picture, int x, int y, int threshold = 128)
{
    // The picture is painted onto an opaque white canvas first, so transparent pixels count as
    // white. The alpha-40 black in logo() blends to about 255 × (1 − 40/255) = 215 grey, above
    // 128, so it stays white.
    QImage over(picture.size(), QImage::Format_RGB32);
    over.fill(Qt::white);
    QPainter painter(&over);
    painter.drawImage(0, 0, picture);
    painter.end();
    // qGray weighs red, green and blue as 11, 16 and 5 of 32. Dark blue (0,0,200) gives 5·200/32 =
    // 31, black. Yellow (255,230,0) gives (2805+3680)/32 = 202, white.
    return qGray(over.pixel(x, y)) < threshold;
}

// Every fixture helper addresses this row, index 5. The window's messages number rows from 1, so
// they speak of it as row 6.
constexpr int kRow = 5;

class GraphicConversionTest : public ::testing::Test
{
protected:
    // The temporary directory must exist because write and writeImage put every test file in it.
    // Setting the font to BMP makes the row a graphic row before any pick.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
        // Only the latest status message is kept; each one overwrites the last, so tests see the
        // outcome of their last action.
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { said = message; });
        window->runOpeningStep();
        find<QPushButton>("BevelButton3")->click(); // clear fields: only the graphic prints
        setFont("BMP");
    }

    // Reports a missing control with ADD_FAILURE and returns null, since gtest's ASSERT macros
    // work only in functions that return void.
    template <typename T> T* find(const QString& name) const
    {
        T* widget = window->findChild<T*>(name);
        if (!widget)
            ADD_FAILURE() << "no control named " << name.toStdString();
        return widget;
    }
    void setFont(const char* font)
    {
        find<QComboBox>(QStringLiteral("font%1").arg(kRow))->setCurrentText(font);
    }
    // Writes raw bytes for files that are not pictures or are broken. It returns the path even
    // when writing fails, so the refusal cases can be built inline.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    QString writeImage(const QString& name, const QImage& image, const char* format) const
    {
        const QString path = dir.filePath(name);
        if (!image.save(path, format))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    // The next file chooser answers with dialogs.file. The click starts the import, which also
    // reads dialogs.choice and records into dialogs.offers and dialogs.errors.
    void pick(const QString& path)
    {
        dialogs.file = path;
        find<QPushButton>(QStringLiteral("get_file%1").arg(kRow))->click();
    }
    // Reads the window's current layout on each call, so it reflects the latest import.
    const std::string& graphic() const { return window->layout().graphics[kRow].bytes(); }
    // The BMP file within the row's graphic data.
    std::string bmp() const { return graphic().substr(graphic().find('>', 6) + 1); }

    QTemporaryDir dir;
    PictureDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QString said;
};

TEST_F(GraphicConversionTest, APngLogoPrintsAsTheSameBlackAndWhitePixels)
{
    const QImage picture = logo();
    const QString path = writeImage("logo.png", picture, "PNG");
    // Row 20 and column 30 place the graphic; the job's <SP20,30> and the pixel check at (30 + x,
    // 20 + y) both depend on these values.
    find<QSlider>(QStringLiteral("row%1").arg(kRow))->setValue(20);
    find<QSlider>(QStringLiteral("column%1").arg(kRow))->setValue(30);
    pick(path);

    ASSERT_EQ(dialogs.offers.size(), 1u);
    EXPECT_EQ(dialogs.offers[0].format, "png");
    EXPECT_EQ(dialogs.offers[0].proposed_size, picture.size());
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(said.contains("converted into a 1-bit BMP of 40 by 24 dots")) << said.toStdString();
    EXPECT_EQ(window->layout().rows[kRow].msg, QDir::toNativeSeparators(path).toStdString());
    ASSERT_TRUE(bmp().starts_with("BM"));
    // Offset 28 of a BMP file is the bits-per-pixel field of its info header.
    EXPECT_EQ(bmp()[28], 1) << "one bit a pixel";
    EXPECT_EQ(window->layout().gwidth, 40);
    EXPECT_EQ(window->layout().gheight, 24);

    // What the layout saves and the job sends is the converted BMP.
    const std::string job = window->printJob().flatten();
    EXPECT_NE(job.find("<SP20,30><bmp><G" + std::to_string(bmp().size()) + ">" + bmp()),
              std::string::npos);
    EXPECT_NE(files::fileFromLayout(window->layout()).find(bmp()), std::string::npos);

    // The simulator renders the job as the printer would. Every printed pixel must match blackAt,
    // which checks compositing over white and the 128 threshold together.
    const std::vector<simulator::RenderedTicket> tickets = simulator::printJob(job);
    ASSERT_EQ(tickets.size(), 1u);
    const QImage& ticket = tickets[0].image;
    int black = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool printed = qGray(ticket.pixel(30 + x, 20 + y)) < 128;
            ASSERT_EQ(printed, blackAt(picture, x, y)) << "at " << x << "," << y;
            black += printed;
        }
    }
    // The margins of 200 dots on each side keep the pixel match from passing on an all-white or
    // all-black conversion.
    EXPECT_GT(black, 200);
    EXPECT_LT(black, picture.width() * picture.height() - 200);
}

TEST_F(GraphicConversionTest, AnSvgIsDrawnAtTheTicketsResolution)
{
    // One inch by half an inch: 96 by 48 CSS pixels.
    const QString path =
        write("badge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48'>"
                           "<rect x='0' y='0' width='48' height='48' fill='black'/></svg>");
    // The 200 and 300 choices mean 203 and 305 dots per inch. One inch gives 203 or 305 dots, and
    // half an inch gives 101.5 or 152.5, which round up to 102 or 153.
    const struct
    {
        const char* dpi;
        int width, height;
    } cases[] = {{"200", 203, 102}, {"300", 305, 153}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        find<QComboBox>("dpi")->setCurrentText(c.dpi);
        // Cleared on each pass, so the size check counts only this import's offer.
        dialogs.offers.clear();
        pick(path);
        ASSERT_EQ(dialogs.offers.size(), 1u) << dialogs.errors.join('\n').toStdString();
        EXPECT_TRUE(dialogs.offers[0].scalable);
        EXPECT_EQ(dialogs.offers[0].proposed_size, QSize(c.width, c.height));
        const QImage printed = QImage::fromData(QByteArray::fromStdString(bmp()), "BMP");
        ASSERT_EQ(printed.size(), QSize(c.width, c.height));
        // The left half is black, the right half white.
        EXPECT_LT(qGray(printed.pixel(c.width / 4, c.height / 2)), 128);
        EXPECT_GT(qGray(printed.pixel(c.width * 3 / 4, c.height / 2)), 128);
        // The resolution is in the file: dots per metre.
        const QImage header = QImage::fromData(QByteArray::fromStdString(bmp()));
        EXPECT_NEAR(header.dotsPerMeterX() * 0.0254, c.width, 1);
    }
}

TEST_F(GraphicConversionTest, ThresholdDitheringAndSizeAreTheUsersChoice)
{
    QImage grey(20, 10, QImage::Format_RGB32);
    grey.fill(QColor(100, 100, 100));
    const QString path = writeImage("grey.png", grey, "PNG");
    // Grey 100 is darker than threshold 128, so all 200 dots are black; at threshold 90 none are.
    // Dithering falls in between, and doubling the size gives 800 dots.
    const struct
    {
        ConversionChoice::Method method;
        int threshold;
        QSize size;
        int least_black, most_black; // of every dot
    } cases[] = {
        {ConversionChoice::Method::Threshold, 128, {20, 10}, 200, 200},
        {ConversionChoice::Method::Threshold, 90, {20, 10}, 0, 0},
        {ConversionChoice::Method::Dither, 128, {20, 10}, 60, 160},
        {ConversionChoice::Method::Threshold, 128, {40, 20}, 800, 800},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        // Set before the pick so the conversion dialog answers with this case's method, threshold
        // and size.
        dialogs.choice = ConversionChoice{c.method, c.threshold, c.size};
        pick(path);
        const QImage printed = QImage::fromData(QByteArray::fromStdString(bmp()), "BMP");
        ASSERT_EQ(printed.size(), c.size);
        int black = 0;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                black += qGray(printed.pixel(x, y)) < 128;
        EXPECT_GE(black, c.least_black);
        EXPECT_LE(black, c.most_black);
    }
}

TEST_F(GraphicConversionTest, AFileThePrinterCannotPrintIsRefusedWithItsReason)
{
    const QString png = writeImage("logo.png", logo(), "PNG");
    const QString pcx = QStringLiteral(TEST_DATA_DIR "/disc.pcx");
    const QString bmp = QStringLiteral(TEST_DATA_DIR "/disc.bmp");
    const struct
    {
        const char* font;
        QString file;
        const char* reason;
    } cases[] = {
        {"BMP", write("notes.txt", "just some words"),
         "it is not a BMP file (a BMP file begins with \"BM\"); it is no picture"},
        {"BMP", write("empty.bmp", ""), "the file is empty"},
        {"BMP", write("cut.bmp", "BM\x10\x00"), "the BMP file ends within its header"},
        {"BMP", pcx, "not a BMP file"},
        {"PCX", png, "it is a PNG picture, not a PCX file"},
        {"PCX", png, "choose BMP in the row's font"},
        {"PCX", bmp, "it is a BMP picture, not a PCX file"},
    };
    // A valid BMP is loaded first so each refusal can be shown to leave an existing graphic and
    // message untouched.
    find<QComboBox>(QStringLiteral("font%1").arg(kRow))->setCurrentText("BMP");
    pick(bmp);
    const model::TicketLayout before = window->layout();
    ASSERT_FALSE(before.graphics[kRow].empty());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.file.toStdString());
        // Set on each pass because the PCX cases need the row's font to be PCX before the pick.
        setFont(c.font);
        dialogs.errors.clear();
        dialogs.offers.clear();
        pick(c.file);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(c.reason)) << dialogs.errors[0].toStdString();
        EXPECT_TRUE(dialogs.errors[0].contains(QDir::toNativeSeparators(c.file)));
        // kRow is 5, so the status must start "Row 6 is unchanged".
        EXPECT_TRUE(said.startsWith(QStringLiteral("Row %1 is unchanged").arg(kRow + 1)));
        EXPECT_TRUE(dialogs.offers.empty());
        EXPECT_EQ(window->layout().graphics[kRow], before.graphics[kRow]);
        EXPECT_EQ(window->layout().rows[kRow].msg, before.rows[kRow].msg);
    }
}

TEST_F(GraphicConversionTest, ACancelledConversionChangesNothing)
{
    pick(QStringLiteral(TEST_DATA_DIR "/disc.bmp"));
    const model::TicketLayout before = window->layout();
    // An empty choice makes the conversion dialog answer as cancelled. The one offer shows that
    // the dialog was still asked.
    dialogs.choice.reset();
    pick(writeImage("logo.png", logo(), "PNG"));
    EXPECT_EQ(dialogs.offers.size(), 1u);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(said.contains("conversion of")) << said.toStdString();
    EXPECT_EQ(window->layout().graphics[kRow], before.graphics[kRow]);
    EXPECT_EQ(window->layout().rows[kRow].msg, before.rows[kRow].msg);
}

TEST_F(GraphicConversionTest, APictureDroppedOnAGraphicRowIsImported)
{
    const QString path = writeImage("logo.png", logo(), "PNG");
    // Sends the enter and drop events straight to the widget. The drop counts only if both events
    // were accepted.
    const auto drop = [&](QWidget* target) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    auto* msg = find<QLineEdit>(QStringLiteral("msg%1").arg(kRow));
    EXPECT_TRUE(drop(msg));
    EXPECT_TRUE(bmp().starts_with("BM"));
    EXPECT_EQ(dialogs.offers.size(), 1u);

    // A text row leaves the drop to its field: no import.
    auto* text_row = find<QLineEdit>("msg2");
    // The return value of this drop is not checked. The test only checks that no conversion was
    // offered and that row 2's graphic bytes are unchanged.
    const model::SharedBytes before = window->layout().graphics[2];
    drop(text_row);
    EXPECT_EQ(dialogs.offers.size(), 1u);
    EXPECT_EQ(window->layout().graphics[2], before);
}

} // namespace
} // namespace ombrel::editor::test
