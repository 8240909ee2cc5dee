#include "job_output.h"

#include <cerrno>
#include <cstring>

namespace ombrel::cli {

namespace {

bool isStandardOutput(const QString& path)
{
    return path.isEmpty() || path == QStringLiteral("-");
}

} // namespace

JobOutput::JobOutput(const QString& path) : path_(path)
{
    if (isStandardOutput(path))
        return;
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly))
        throw failure(file_->errorString());
}

void JobOutput::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (!file_) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            throw failure(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file_->write(bytes.data(), size) != size)
        throw failure(file_->errorString());
}

void JobOutput::commit()
{
    if (!file_) {
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw failure(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (!file_->commit())
        throw failure(file_->errorString());
}

CliError JobOutput::failure(const QString& reason) const
{
    const QString name = file_ ? path_ : QStringLiteral("standard output");
    return {kOutputFailed,
            QStringLiteral("%1: cannot be written: %2; nothing was written").arg(name, reason)};
}

} // namespace ombrel::cli
