/*
 * Writes a set of output files, each to a temporary beside its target, and places them together in
 * commit(). add() checks the path against the run's inputs, clears leftover temporaries once per
 * folder, writes and finishes the file without a sync, and records the folder where it will end
 * up. commit() then syncs each recorded folder once and places the files one after another.
 */
#include "file_batch.h"

#include "job_output.h"

#include "files/output_file.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace ombrel::cli {

FileBatch::FileBatch(const OutputGuard& guard) : guard_(guard) {}

FileBatch::~FileBatch() = default;

void FileBatch::add(const QString& path, std::string_view bytes)
{
    if (!isStandardOutput(path))
        guard_.check(path);
    std::unique_ptr<files::OutputFile> file;
    // Starts true, so a failure while opening the file reports that nothing was written.
    bool replacesWhole = true;
    try {
        if (isStandardOutput(path)) {
            // Bytes the program already buffered on stdout go out before the batch's own.
            std::fflush(stdout);
            file = std::make_unique<files::OutputFile>(files::OutputFile::StandardOutput{});
        } else {
            const std::string folder =
                QFile::encodeName(QFileInfo(path).absolutePath()).toStdString();
            // insert().second is true only the first time a folder is seen, so each folder is
            // cleaned once per batch however many files go into it.
            if (folders_cleaned_.insert(folder).second)
                files::removeLeftoverTemporaries(folder);
            file = std::make_unique<files::OutputFile>(QFile::encodeName(path).toStdString());
        }
        replacesWhole = file->replacesWhole();
        // Only outputs that replace their target whole are synced, in the folder of the target the
        // OutputFile reports rather than the folder of `path`.
        if (replacesWhole)
            sync_folders_.insert(
                QFile::encodeName(
                    QFileInfo(QFile::decodeName(file->target().c_str())).absolutePath())
                    .toStdString());
        file->write(bytes);
        // Put on the disk together in commit(): one sync for the batch, not one a file.
        file->finish(false);
    } catch (const files::OutputError& error) {
        throw outputFailure(isStandardOutput(path) ? QStringLiteral("standard output") : path,
                            error, replacesWhole);
    }
    files_.push_back(std::move(file));
}

void FileBatch::commit()
{
    for (const std::string& folder : sync_folders_) {
        try {
            files::syncFileSystemOf(folder);
        } catch (const files::OutputError& error) {
            throw outputFailure(QFile::decodeName(error.path().c_str()),
                                QString::fromLocal8Bit(error.what()), true);
        }
    }
    // When a placement fails, the earlier files stay placed, and the later ones remain in files_
    // to be removed with the batch.
    for (std::unique_ptr<files::OutputFile>& file : files_) {
        try {
            file->place();
        } catch (const files::OutputError& error) {
            throw outputFailure(QFile::decodeName(error.path().c_str()),
                                QString::fromLocal8Bit(error.what()), true);
        }
        file.reset();
    }
    files_.clear();
}

} // namespace ombrel::cli
