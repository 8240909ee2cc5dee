/*
 * Wraps files::OutputFile for a job's stream of bytes and turns its OutputErrors into CliErrors in
 * the command line's words. The constructor refuses an output that is one of the run's inputs,
 * clears leftover temporaries in the target folder, and opens either standard output or the file.
 * write() and commit() pass straight through, and every failure message says whether part of the
 * output may remain, depending on whether the file replaces its target whole.
 */
#include "job_output.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace ombrel::cli {

bool isStandardOutput(const QString& path)
{
    // An unset -o gives an empty value, so an empty path counts as standard output too.
    return path.isEmpty() || path == QStringLiteral("-");
}

CliError outputFailure(const QString& path, const QString& reason, bool replacesWhole)
{
    return {kOutputFailed, QStringLiteral("%1: cannot be written: %2; %3")
                               .arg(path, reason,
                                    replacesWhole ? QStringLiteral("nothing was written")
                                                  : QStringLiteral("part of it may have gone "
                                                                   "out"))};
}

CliError outputFailure(const QString& path, const files::OutputError& error, bool replacesWhole)
{
    CliError failure = outputFailure(path, QString::fromLocal8Bit(error.what()), replacesWhole);
    // A foreign link is refused before a byte goes out, so it is a wrong command line: exit 2, not
    // 3.
    if (error.cause() == files::OutputError::Cause::ForeignLink)
        failure.code = kBadInput;
    return failure;
}

JobOutput::JobOutput(const QString& path, const OutputGuard& guard) : path_(path)
{
    if (!isStandardOutput(path))
        guard.check(path);
    try {
        if (isStandardOutput(path)) {
            // From here on, errors name "standard output" rather than "-" or an empty path.
            path_ = QStringLiteral("standard output");
            std::fflush(stdout);
            file_ = std::make_unique<files::OutputFile>(files::OutputFile::StandardOutput{});
        } else {
            files::removeLeftoverTemporaries(
                QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
            file_ = std::make_unique<files::OutputFile>(QFile::encodeName(path).toStdString());
        }
    } catch (const files::OutputError& error) {
        // Nothing was written yet, so the message always says that nothing was written.
        throw outputFailure(path_, error, true);
    }
}

void JobOutput::write(std::string_view bytes)
{
    try {
        file_->write(bytes);
    } catch (const files::OutputError& error) {
        throw failure(error);
    }
}

void JobOutput::commit()
{
    try {
        file_->commit();
    } catch (const files::OutputError& error) {
        throw failure(error);
    }
}

CliError JobOutput::failure(const files::OutputError& error) const
{
    return outputFailure(path_, error, file_->replacesWhole());
}

} // namespace ombrel::cli
