#include "output_file.h"

#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::files {

namespace {

// Small writes (a job's text pieces) are gathered to this size before they go out.
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr int kMostLinks = 40;
// A temporary name holds the final name's start, so that a person sees what it was for.
constexpr std::size_t kNameStartInTemporary = 120;
constexpr std::string_view kTemporaryTag = ".ombrel-";

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Refuses the link at `link` (whose status is given) where the kernel's protected_symlinks
// would: in a sticky, world-writable folder, a link owned by neither the user nor the folder's
// owner.
void refuseForeignLink(const std::string& path, const std::string& link, const struct stat& status)
{
    const std::string folder = folderOf(link);
    struct stat folder_status = {};
    if (stat(folder.c_str(), &folder_status) != 0)
        return; // the link's own folder cannot be looked at: the open that follows says why
    const bool shared =
        (folder_status.st_mode & S_ISVTX) != 0 && (folder_status.st_mode & S_IWOTH) != 0;
    if (!shared || status.st_uid == geteuid() || status.st_uid == folder_status.st_uid)
        return;
    throw OutputError(path,
                      "it is a symbolic link of another user in " + folder +
                          ", a folder that anybody may write into; such a link is not followed",
                      OutputError::Cause::ForeignLink);
}

// The file a path ends at, symbolic links followed; the last one may point at nothing yet.
std::string followLinks(const std::string& path)
{
    std::string current = path;
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat status = {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        refuseForeignLink(path, current, status);
        std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 256,
                           '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0)
            return current;
        target.resize(static_cast<std::size_t>(length));
        if (target.empty() || target.front() != '/') {
            const std::size_t slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                     target;
        }
        current = target;
    }
    throw OutputError(path, systemErrorText(ELOOP));
}

mode_t newFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

bool isRunning(long pid)
{
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// .NAME.ombrel-PID-XXXXXX, as OutputFile names its temporary files, of a program that is no
// longer running.
bool isLeftoverTemporaryName(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.')
        return false;
    const std::size_t tag = name.rfind(kTemporaryTag);
    if (tag == std::string_view::npos || tag == 0)
        return false;
    const std::string_view rest = name.substr(tag + kTemporaryTag.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || rest.size() - dash - 1 != 6)
        return false;
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return error == std::errc() && end == rest.data() + dash && !isRunning(pid);
}

bool changedAfter(const timespec& changed, const timespec& moment)
{
    return changed.tv_sec != moment.tv_sec ? changed.tv_sec > moment.tv_sec
                                           : changed.tv_nsec > moment.tv_nsec;
}

} // namespace

OutputError::OutputError(std::string path, const std::string& reason, Cause cause)
    : std::runtime_error(reason), path_(std::move(path)), cause_(cause)
{}

OutputFile::OutputFile(const std::string& path) : path_(path)
{
    target_ = followLinks(path);
    struct stat status = {};
    if (stat(target_.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            throw OutputError(path_, systemErrorText(EISDIR));
        if (!S_ISREG(status.st_mode)) {
            // A pipe opens once something reads it, as with any other tool.
            fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0)
                fail(errno);
            return;
        }
        // An existing file keeps its permissions; one the user may not write is not
        // replaced behind their back.
        if (access(target_.c_str(), W_OK) != 0)
            fail(errno);
        mode_ = status.st_mode & 07777;
    } else {
        mode_ = newFileMode();
    }
    std::string name = nameOf(target_);
    name.resize(std::min(name.size(), kNameStartInTemporary));
    temporary_ = folderOf(target_) + "/." + name + std::string(kTemporaryTag) +
                 std::to_string(getpid()) + "-XXXXXX";
    fd_ = InterruptCleanup::createListed(temporary_, O_CLOEXEC, listed_);
    if (fd_ < 0) {
        temporary_.clear();
        fail(errno);
    }
    replaces_whole_ = true;
}

OutputFile::OutputFile(StandardOutput) : path_("standard output"), fd_(STDOUT_FILENO)
{
    own_fd_ = false;
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard()
{
    if (fd_ >= 0 && own_fd_)
        close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
    InterruptCleanup::remove(listed_);
    listed_ = nullptr;
}

void OutputFile::fail(int error_number)
{
    const std::string reason = systemErrorText(error_number);
    discard();
    throw OutputError(path_, reason);
}

void OutputFile::write(std::string_view bytes)
{
    if (fd_ < 0)
        throw OutputError(path_, "it is closed");
    if (buffer_.size() + bytes.size() <= kBufferBytes) {
        buffer_.append(bytes);
        return;
    }
    flushBuffer();
    if (bytes.size() < kBufferBytes) {
        buffer_.append(bytes);
        return;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::flushBuffer()
{
    std::string_view rest = buffer_;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
}

void OutputFile::finish(bool sync)
{
    if (fd_ < 0)
        throw OutputError(path_, "it is closed");
    flushBuffer();
    if (!replacesWhole()) {
        // Pipes and terminals have no disk to reach; a device may or may not.
        if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
            errno != EBADF)
            fail(errno);
        if (own_fd_ && close(fd_) != 0 && errno != EINTR) {
            fd_ = -1;
            fail(errno);
        }
        fd_ = -1;
        return;
    }
    if (fchmod(fd_, mode_) != 0 || (sync && fsync(fd_) != 0))
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void OutputFile::place()
{
    if (!replacesWhole())
        return;
    if (fd_ >= 0 || temporary_.empty())
        throw OutputError(path_, "it is not finished");
    // rename() replaces an existing file in one step.
    if (rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(errno);
    temporary_.clear();
    InterruptCleanup::remove(listed_);
    listed_ = nullptr;
}

void OutputFile::commit()
{
    finish();
    place();
}

void syncFileSystemOf(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw OutputError(path, systemErrorText(errno));
    // syncfs reports the file system's write errors since the last call, as fsync does a
    // file's.
    const bool synced = syncfs(fd) == 0;
    const int error = errno;
    close(fd);
    if (!synced)
        throw OutputError(path, systemErrorText(error));
}

void removeLeftoverTemporaries(const std::string& folder)
{
    // A file changed after the cleanup began is some run's work in progress, whatever its
    // name says.
    timespec began = {};
    clock_gettime(CLOCK_REALTIME, &began);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!isLeftoverTemporaryName(entry->d_name))
            continue;
        struct stat status = {};
        if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || changedAfter(status.st_mtim, began))
            continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

} // namespace ombrel::files
