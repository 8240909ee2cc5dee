// Pictures from outside that must neither freeze the window, nor make it take memory
// without bound, nor open anything they name: each is read off the window thread while a
// timer of the window's thread keeps firing, and the message says what is wrong with it.

#include "editor/window/main_window.h"
#include "model/slider_limits.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>

#include "window_test_support.h"

namespace ombrel::editor::test {
namespace {

constexpr int kRow = 5;

// The peak of this process's resident memory, in megabytes.
long peakMemoryMb()
{
    // Reads the kernel's status file for this process; the VmHWM line gives the high-water mark of
    // resident memory in kilobytes. For example, "VmHWM:  204800 kB" parses to 204800 (stol skips
    // the leading blanks and stops at the space), which gives 200 MB. If no such line is found,
    // the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6)) / 1024;
    }
    return 0;
}

void bigEndian32(std::string& out, std::uint32_t value)
{
    // Writes the most significant byte first. For example, 0x01020304 is appended as the bytes 01
    // 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// Builds a PNG chunk: a big-endian length of the data alone, then the four type letters and the
// data, then a zlib CRC-32 taken over the type and data but not over the length.
void pngChunk(std::string& out, const char* type, const std::string& data)
{
    bigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    bigEndian32(out, static_cast<std::uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

enum class Pixels
{
    Colour, // 8 bits of red, green and blue
    OneBit  // 1 bit of grey
};

// An all-white PNG, compressed a row at a time: a few hundred kilobytes even for
// 30000 by 30000 pixels, and never the whole picture in memory.
std::string whitePng(int width, int height, Pixels pixels)
{
    std::string header;
    bigEndian32(header, static_cast<std::uint32_t>(width));
    bigEndian32(header, static_cast<std::uint32_t>(height));
    header += pixels == Pixels::Colour ? std::string("\x08\x02\x00\x00\x00", 5)
                                       : std::string("\x01\x00\x00\x00\x00", 5);
    // Each row holds three bytes per pixel in colour, or one bit per pixel rounded up to whole
    // bytes. For width 11000 that is 33000 bytes in colour, or (11000+7)/8 = 1375 bytes of one
    // bit.
    const std::size_t rowBytes =
        pixels == Pixels::Colour ? std::size_t(width) * 3 : (std::size_t(width) + 7) / 8;
    // Every row of a white picture is identical, so one buffer is fed to deflate height times.
    // Only the compressed output accumulates.
    std::string row(1 + rowBytes, '\xFF');
    row[0] = '\0'; // no filter
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    std::string data;
    std::string out(1 << 16, '\0');
    // The loop runs one extra time after the last row. On that pass no input is given and Z_FINISH
    // flushes what deflate still holds.
    for (int y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        // A completely filled output buffer means deflate may have more to give, so the loop keeps
        // draining until some room is left over.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            data.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", data);
    pngChunk(png, "IEND", "");
    return png;
}

// A picture of many colours, which compresses poorly: its file has data to damage.
QImage noise()
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (x ^ y) % 256));
    return image;
}

// Encodes the image into memory through a QBuffer. Nothing touches the disk.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// What a row's picture may use: a folder for its files, a named pipe nobody writes to, and
// the port of a listener on this machine that counts who connects.
struct Surroundings
{
    QDir dir;
    QString pipe;
    quint16 port = 0;

    // A failed write is recorded as a non-fatal test failure. The path is still returned, so the
    // row goes on and fails on its own expectations.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            ADD_FAILURE() << "cannot write " << name.toStdString();
        return file.fileName();
    }
    // The reference string is put verbatim inside the image element's attributes. Each row
    // therefore chooses its own attribute form (xlink:href or href) and its target.
    QString svgShowing(const QString& name, const QString& reference) const
    {
        return write(name, QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                                          "xmlns:xlink='http://www.w3.org/1999/xlink' "
                                          "width='96' height='96'><rect width='20' height='20'/>"
                                          "<image x='0' y='0' width='96' height='96' %1/></svg>")
                               .arg(reference)
                               .toUtf8());
    }
};

struct HostilePicture
{
    const char* name;
    std::function<QString(const Surroundings&)> make; // writes the file; its path
    QString said; // in the status line; <dir> is the file's folder, <port> the listener's
    // Decides which branch of the test checks the row. If true, exactly one conversion offer is
    // expected; if false, exactly one error and an unchanged row.
    bool taken;   // converted, or refused
};

// Lets gtest print a parameter by its name instead of its raw bytes in failure messages.
void PrintTo(const HostilePicture& picture, std::ostream* out)
{
    *out << picture.name;
}

const HostilePicture kPictures[] = {
    {.name = "SvgShowingANamedPipe",
     .make =
         [](const Surroundings& s) {
             return s.svgShowing("pipe.svg", QStringLiteral("xlink:href='%1'").arg(s.pipe));
         },
     .said = "the SVG picture refers to outside files, which are not opened: \"<dir>/pipe\"",
     .taken = false},
    {.name = "SvgShowingALocalPicture",
     .make =
         [](const Surroundings& s) {
             const QString logo = s.write("logo.png", encoded(noise(), "PNG"));
             return s.svgShowing("local.svg", QStringLiteral("href='file://%1'").arg(logo));
         },
     .said = "which are not opened: \"file://<dir>/logo.png\"",
     .taken = false},
    {.name = "SvgShowingAnAddress",
     .make =
         [](const Surroundings& s) {
             return s.svgShowing(
                 "remote.svg",
                 QStringLiteral("xlink:href='http://127.0.0.1:%1/logo.png'").arg(s.port));
         },
     .said = "which are not opened: \"http://127.0.0.1:<port>/logo.png\"",
     .taken = false},
    {.name = "Png11000InColour",
     .make =
         [](const Surroundings& s) {
             return s.write("wide.png",
                            QByteArray::fromStdString(whitePng(11000, 11000, Pixels::Colour)));
         },
     .said = "\"<dir>/wide.png\" (PNG, 11000 by 11000 pixels) was converted into a 1-bit BMP",
     .taken = true},
    {.name = "Png11000OfOneBit",
     .make =
         [](const Surroundings& s) {
             return s.write("wide.png",
                            QByteArray::fromStdString(whitePng(11000, 11000, Pixels::OneBit)));
         },
     .said = "the PNG picture is 11000 by 11000 pixels, more than this program reads (64 million "
             "pixels); the largest printable picture is 2436 by 2436 dots",
     .taken = false},
    {.name = "Png30000",
     .make =
         [](const Surroundings& s) {
             return s.write("huge.png",
                            QByteArray::fromStdString(whitePng(30000, 30000, Pixels::OneBit)));
         },
     .said = "the PNG picture is 30000 by 30000 pixels, more than this program reads",
     .taken = false},
    {.name = "DamagedPng",
     .make =
         [](const Surroundings& s) {
             const QByteArray png = encoded(noise(), "PNG");
             // Keeping only the first half of a PNG of noise cuts the file off in the middle of
             // its compressed data.
             return s.write("cut.png", png.left(png.size() / 2));
         },
     .said = "it is a PNG picture, but it is damaged: the file ends within its \"IDAT\" chunk",
     .taken = false},
    {.name = "DamagedJpeg",
     .make =
         [](const Surroundings& s) {
             QByteArray jpeg = encoded(noise(), "JPEG");
             // Overwrites bytes 2 through 299 of the JPEG, leaving only its first two bytes
             // intact.
             for (int i = 2; i < 300; ++i)
                 jpeg[i] = '\x55';
             return s.write("spoilt.jpg", jpeg);
         },
     .said = "it is a JPEG picture, but it is damaged: at byte 2, where a marker should "
             "begin, stands 0x55",
     .taken = false},
};

class HostilePictureTest : public ::testing::TestWithParam<HostilePicture>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Port 0 lets the system choose a free port. It is read back with serverPort for the SVG
        // rows and for the expected message.
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        surroundings = {QDir(dir.path()), dir.filePath("pipe"), listener.serverPort()};
        // A FIFO that no test code ever writes to: anything that opened it for reading and then
        // read from it would wait.
        ASSERT_EQ(mkfifo(QFile::encodeName(surroundings.pipe).constData(), 0600), 0);
        window = std::make_unique<MainWindow>(dialogs, loopbackOptions());
        // Only the latest status message is kept, so the checks see what the window said last.
        QObject::connect(window.get(), &MainWindow::statusChanged,
                         [this](const QString& message) { said = message; });
        window->runOpeningStep();
        window->findChild<QPushButton*>("BevelButton3")->click(); // clear fields
        // Puts row kRow into the BMP kind, which the test's get_file button for that row relies
        // on.
        window->findChild<QComboBox*>(QStringLiteral("font%1").arg(kRow))->setCurrentText("BMP");
    }

    // True when something holds the pipe open to read from it; it then reads its end.
    bool pipeIsRead() const
    {
        // By POSIX, a non-blocking open of a FIFO for writing fails when no process has it open
        // for reading. Success therefore proves a reader exists.
        const int end =
            ::open(QFile::encodeName(surroundings.pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (end < 0)
            return false;
        ::close(end);
        return true;
    }

    QTemporaryDir dir;
    QTcpServer listener;
    Surroundings surroundings;
    PictureDialogs dialogs;
    // Declared after dialogs and dir, so the window is destroyed before them.
    std::unique_ptr<MainWindow> window;
    QString said;
};

TEST_P(HostilePictureTest, NeitherFreezesNorHoardsNorOpensWhatItNames)
{
    const HostilePicture& picture = GetParam();
    const QString path = picture.make(surroundings);
    // A snapshot of the row's picture taken before the click. It is compared at the end for the
    // refused rows.
    const model::SharedBytes before = window->layout().graphics[kRow];

    // The window's own timer fires all along: the longest wait between two of its firings
    // (or the start or the end) tells whether the window's thread was held.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestWait = 0;
    bool pipeOpened = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Each firing records the gap since the previous one. With 20 ms ticks, a thread held for
        // 2.5 s shows up as a gap near 2500 and fails the 2000 limit.
        longestWait = std::max(longestWait, clock.elapsed() - last);
        last = clock.elapsed();
        // The pipe is probed on every tick, so a reader that held it open only during the reading
        // is still caught.
        pipeOpened = pipeOpened || pipeIsRead();
    });
    // VmHWM only rises, so the difference from this value measures how far the peak grew during
    // the reading.
    const long memoryBefore = peakMemoryMb();
    tick.start(20);
    clock.start();
    dialogs.file = path;
    // The timer keeps firing while this click is handled. The click returns only when the reading
    // has ended.
    window->findChild<QPushButton*>(QStringLiteral("get_file%1").arg(kRow))->click();
    // Also counts the gap from the last tick to the end, in case the thread was held right at the
    // finish.
    longestWait = std::max(longestWait, clock.elapsed() - last);
    tick.stop();

    EXPECT_LT(longestWait, 2000) << "the window's thread was held";
    EXPECT_LT(peakMemoryMb() - memoryBefore, 300) << "megabytes taken to read the picture";
    EXPECT_FALSE(pipeOpened || pipeIsRead()) << "the named pipe was opened";
    // Waits up to 100 ms for a connection. A connection made earlier and still pending is reported
    // at once.
    EXPECT_FALSE(listener.waitForNewConnection(100)) << "the picture's address was dialled";
    const QString expected = QString(picture.said)
                                 .replace("<dir>", dir.path())
                                 .replace("<port>", QString::number(surroundings.port));
    EXPECT_TRUE(said.contains(expected)) << said.toStdString() << "\n  lacks\n"
                                         << expected.toStdString();
    // Row numbers in messages are one-based: kRow 5 appears as "Row 6".
    EXPECT_TRUE(said.startsWith(QStringLiteral("Row %1").arg(kRow + 1))) << said.toStdString();
    if (picture.taken) {
        ASSERT_EQ(dialogs.offers.size(), 1u);
        const ConversionOffer& offer = dialogs.offers[0];
        // The proposed size must fit within the printable width and length of the layout. The
        // layout then has to adopt exactly that size.
        EXPECT_LE(offer.proposed_size.width(), model::widthInDots(window->layout()));
        EXPECT_LE(offer.proposed_size.height(), model::lengthInDots(window->layout()));
        EXPECT_EQ(window->layout().gwidth, offer.proposed_size.width());
        EXPECT_EQ(window->layout().gheight, offer.proposed_size.height());
    } else {
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.offers.empty());
        EXPECT_EQ(window->layout().graphics[kRow], before);
    }
}

// Names each instance after its row. gtest requires these names to be unique and made only of
// letters, digits and underscores, which each name here is.
INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<HostilePicture>& info) {
                             return std::string(info.param.name);
                         });

// Cancel in the progress dialog ends the wait at once and leaves the row as it was; the
// reading goes on unseen and its picture is dropped.
TEST_F(HostilePictureTest, ACancelledReadingLeavesTheRowAsItWas)
{
    // The same 11000 by 11000 colour picture that the Png11000InColour row expects to see
    // converted.
    const QString path = surroundings.write(
        "wide.png", QByteArray::fromStdString(whitePng(11000, 11000, Pixels::Colour)));
    const model::SharedBytes before = window->layout().graphics[kRow];
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        // The timer may fire before the progress dialog appears or after it is hidden. It only
        // clicks while the dialog is visible, and then clicks the first push button found under
        // it.
        auto* progress = window->findChild<QProgressDialog*>("work_progress");
        if (progress && progress->isVisible())
            progress->findChild<QPushButton*>()->click();
    });
    cancel.start(50);
    dialogs.file = path;
    window->findChild<QPushButton*>(QStringLiteral("get_file%1").arg(kRow))->click();
    cancel.stop();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("Row %1 is unchanged: the conversion of").arg(kRow + 1)))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith("was cancelled.")) << said.toStdString();
    EXPECT_TRUE(dialogs.offers.empty());
    EXPECT_EQ(window->layout().graphics[kRow], before);
}

} // namespace
} // namespace ombrel::editor::test
