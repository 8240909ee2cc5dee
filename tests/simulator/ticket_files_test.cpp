/*
 * Tests the ticket writer by writing rendered tickets into a temporary folder with the together
 * sync mode, then syncing and reading the files back. The first test checks that every file
 * decodes to its own ticket's picture, that an image written twice gives the same bytes, and that
 * a changed copy gives different ones. The second test deletes the folder between the write and
 * the sync, and expects the sync to fail with a message that names the folder.
 */
#include "simulator/ticket_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombrel::simulator {
namespace {

// Colour index 0 is white and 1 is black, so fill(0) clears the picture. The box includes its
// right and bottom edges: QRect(2, 2, 10, 5) blackens x from 2 to 11 and y from 2 to 6.
RenderedTicket ticketWithBox(QRect box)
{
    RenderedTicket ticket;
    ticket.image = QImage(64, 32, QImage::Format_Mono);
    ticket.image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    ticket.image.fill(0);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ticket.image.setPixel(x, y, 1);
    return ticket;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same image (shared) is written with the last PNG's bytes; a changed copy of it, or
// another image, with its own.
TEST(TicketFiles, EachFileHoldsItsOwnTicketWhenPngBytesAreReused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TicketFiles files(QDir(dir.path()), TicketFiles::Sync::Together);
    QString error;
    ASSERT_TRUE(files.prepare(error));
    const RenderedTicket first = ticketWithBox(QRect(2, 2, 10, 5));
    // Qt shares the image data on copy and detaches it on setPixel, so first keeps its pixels
    // while changed gets its own.
    RenderedTicket changed = first;
    changed.image.setPixel(40, 20, 1); // a copy changed in place
    // Entries 0, 1 and 3 hold the same shared image, entry 2 holds the detached copy, and entry 4
    // holds another picture.
    const RenderedTicket tickets[] = {first, first, changed, first,
                                      ticketWithBox(QRect(30, 3, 4, 20))};
    std::vector<QString> paths;
    for (const RenderedTicket& ticket : tickets) {
        const std::optional<QString> path = files.write(ticket, error);
        ASSERT_TRUE(path) << error.toStdString();
        paths.push_back(*path);
    }
    ASSERT_TRUE(files.sync(error)) << error.toStdString();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QImage read(paths[i]);
        // Both sides are converted to RGB32, so only the pixel colours are compared, not the pixel
        // format the file is read back in.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  tickets[i].image.convertToFormat(QImage::Format_RGB32))
            << i;
    }
    EXPECT_EQ(bytesOf(paths[0]), bytesOf(paths[1]));
    EXPECT_NE(bytesOf(paths[1]), bytesOf(paths[2]));
}

TEST(TicketFiles, SyncSaysWhenTheTicketsCannotBePutOnTheDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("tickets"));
    TicketFiles files(QDir(folder), TicketFiles::Sync::Together);
    QString error;
    ASSERT_TRUE(files.prepare(error));
    ASSERT_TRUE(files.write(ticketWithBox(QRect(1, 1, 3, 3)), error)) << error.toStdString();
    // The folder disappears after the write but before the sync.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(files.sync(error));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("cannot put the tickets written to %1 on the disk: ").arg(folder)))
        << error.toStdString();
}

} // namespace
} // namespace ombrel::simulator
