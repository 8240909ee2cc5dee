/*
 * Holds a layout file open under an exclusive flock for the whole run, keeps its bytes, and later
 * writes the serial's next number back. The constructor opens and locks the file, waiting with a
 * single notice while another run holds it. It then checks that the name still leads to the locked
 * file and reads the file whole. save() rewrites the numbering records into the kept bytes and
 * replaces the file. Closing the descriptor in the destructor ends the lock. keptLayoutFile
 * refuses standard input, and keptLayout parses the kept bytes.
 */
#include "kept_serial.h"

#include "command_line.h"
#include "layout_input.h"
#include "restored_layout.h"

#include "files/file_size_bounds.h"
#include "files/layout_numbering.h"
#include "files/output_file.h"

#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::cli {

namespace {

// Every failure to open, lock or read the layout is a kBadInput error that names the file.
CliError failed(const QString& path, const QString& reason)
{
    return {kBadInput, QStringLiteral("%1: %2").arg(path, reason)};
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Compares device and inode, so a file replaced under the same name does not match. A failed stat
// also counts as a different file.
bool sameFile(int fd, const std::string& path)
{
    struct stat held
    {};
    struct stat named
    {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

KeptSerial::KeptSerial(const QString& path) : path_(path)
{
    const std::string name = path.toStdString();
    bool said_waiting = false;
    // Loops because the run that held the lock may have replaced the file when it saved. The lock
    // then guards the old inode, so the descriptor is closed and the new file is opened and
    // locked.
    for (;;) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw failed(path, errno == ENOENT ? QStringLiteral("there is no such file")
                                               : errorText(errno));
        struct stat info
        {};
        // A directory, pipe or device is refused before it is locked or read.
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            throw failed(path, QStringLiteral("--save-serial needs a layout file, and this is "
                                              "not a file"));
        }
        // A non-blocking attempt comes first, so the waiting notice is printed only when there is
        // really a wait.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                const int error = errno;
                ::close(fd_);
                throw failed(path, QStringLiteral("cannot be locked: %1").arg(errorText(error)));
            }
            // The notice is printed once, even when the loop comes back to wait on a replaced
            // file.
            if (!said_waiting)
                std::fprintf(stderr,
                             "ombrel-cli: %s: waiting for another run of this layout "
                             "to save its serial number\n",
                             qPrintable(path));
            said_waiting = true;
            int locked = 0;
            // A signal that interrupts the blocking wait restarts it; any other error ends the
            // run.
            while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (locked != 0) {
                const int error = errno;
                ::close(fd_);
                throw failed(path, QStringLiteral("cannot be locked: %1").arg(errorText(error)));
            }
        }
        // The run before may have put a new file in the place of the one locked.
        if (sameFile(fd_, name))
            break;
        ::close(fd_);
    }
    try {
        // A failed read closes the descriptor here, because no destructor runs for an object whose
        // constructor threw.
        readLocked();
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

void KeptSerial::readLocked()
{
    // Reads in 64 KiB blocks until end of file, and retries a read that a signal interrupted.
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw failed(path_, errorText(errno));
        if (got == 0)
            break;
        bytes_.append(block, static_cast<std::size_t>(got));
        // The size bound is checked after each block, so at most one block past
        // files::kMaxLayoutFileSize is held before the file is refused.
        if (bytes_.size() > files::kMaxLayoutFileSize)
            throw failed(path_, QStringLiteral("it holds more than the %1 read at most")
                                    .arg(QLocale::c().formattedDataSize(
                                        static_cast<qint64>(files::kMaxLayoutFileSize))));
    }
}

KeptSerial::~KeptSerial()
{
    if (fd_ >= 0)
        ::close(fd_); // ends the lock
}

// `layout` is taken by value, so only this copy gets the new number.
void KeptSerial::save(model::TicketLayout layout, std::int64_t next)
{
    layout.serial.next = next;
    // The new records go into the bytes read under the lock, not into a fresh save of the layout.
    const std::string bytes = files::withNumberingRecords(bytes_, layout);
    try {
        // OutputFile writes beside the layout and replaces it only on commit, so after a failure
        // the old file, with its old number, stays in place.
        files::OutputFile file(path_.toStdString());
        file.write(bytes);
        file.commit();
    } catch (const files::OutputError& error) {
        throw CliError{kOutputFailed,
                       QStringLiteral("%1: the serial's next number, %2, was not saved: %3; the "
                                      "next run would print the same numbers again unless it "
                                      "is given --serial-start %2")
                           .arg(path_)
                           .arg(next)
                           .arg(QString::fromStdString(error.reason()))};
    }
    // bytes_ now matches the file that was put in place.
    bytes_ = bytes;
}

} // namespace ombrel::cli

namespace ombrel::cli {

QString keptLayoutFile(const CommandLine& commandLine, const QString& path)
{
    // Standard input cannot be written back, so "-" is a wrong command line here.
    if (path == QStringLiteral("-"))
        throw commandLine.usageError(
            QStringLiteral("--save-serial writes the layout file back: name a file, not standard "
                           "input"));
    return path;
}

model::TicketLayout keptLayout(const KeptSerial& kept, const QString& path)
{
    // The layout comes from the bytes read under the lock, not from a second read of the file, so
    // the layout printed is the one whose serial is saved.
    try {
        return restoredLayout(kept.bytes());
    } catch (const std::exception&) {
        throw CliError{kBadInput,
                       QStringLiteral("%1: there is not enough memory to read it").arg(path)};
    }
}

} // namespace ombrel::cli
