#include "file_batch.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace ombrel::cli {

namespace {

// A new file's permissions, as the process's umask makes them for any file it creates; a
// temporary file is made readable by its owner only.
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto& [bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ReadUser;
    if (permissions & QFileDevice::WriteOwner)
        permissions |= QFileDevice::WriteUser;
    return permissions;
}

} // namespace

FileBatch::FileBatch() = default;

FileBatch::~FileBatch()
{
    current_.reset();
    for (const Pending& file : files_)
        QFile::remove(file.temporary);
}

QIODevice& FileBatch::begin(const QString& path)
{
    closeCurrent();
    current_path_ = path;
    const QFileInfo info(path);
    if (info.isDir())
        throw failure(QStringLiteral("it is a folder"));
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw failure(
            QStringLiteral("there is no folder %1").arg(QDir::toNativeSeparators(folder)));
    current_ = std::make_unique<QTemporaryFile>(folder + "/." + info.fileName() + ".XXXXXX");
    current_->setAutoRemove(false);
    if (!current_->open())
        throw failure(current_->errorString());
    files_.push_back({current_->fileName(), info.absoluteFilePath()});
    return *current_;
}

void FileBatch::closeCurrent()
{
    if (!current_)
        return;
    current_->close();
    const bool failed = current_->error() != QFileDevice::NoError;
    const QString reason = current_->errorString();
    current_.reset();
    if (failed)
        throw failure(reason);
}

void FileBatch::commit()
{
    closeCurrent();
    const QFileDevice::Permissions permissions = newFilePermissions();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Pending& file = files_[i];
        QFile::setPermissions(file.temporary, permissions);
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(file.temporary).constData(),
                        QFile::encodeName(file.final).constData()) != 0) {
            current_path_ = file.final;
            const CliError error = failure(QString::fromLocal8Bit(std::strerror(errno)));
            files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
            throw error;
        }
    }
    files_.clear();
}

CliError FileBatch::failure(const QString& reason) const
{
    return {kOutputFailed, QStringLiteral("%1: cannot be written: %2; nothing was written")
                               .arg(current_path_, reason)};
}

} // namespace ombrel::cli
