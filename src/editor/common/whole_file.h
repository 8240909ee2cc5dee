#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::editor {

// A whole file's content, or why it could not be had.
struct WholeFile
{
    std::string bytes;
    QString failure; // empty when the file was read

    bool read() const { return failure.isEmpty(); }
};

// Reads the file at path as bytes, unchanged. A file of more than sizeBound bytes is
// refused before it is read, and so is anything that is not a plain file (a folder, a
// device, a pipe): reading those could exhaust memory or wait for ever.
WholeFile readWholeFile(const QString& path, std::uintmax_t sizeBound);

// Creates or replaces the file at path with bytes in one step: the new content is written
// beside it and put in its place only when complete and on the disk, so a failed or
// interrupted save leaves the previous file whole. A symbolic link is followed; a folder, a
// pipe or a device is refused. Returns the reason in plain words ("the disk is full") when
// it fails, else an empty text. Once the file is in place, what earlier saves that were
// killed left beside it is removed (see removeLeftoverSavesBeside).
QString replaceFile(const QString& path, std::string_view bytes);

// Removes the temporary files that saves or outputs killed before their end left in the
// folder of the file at path (files::removeLeftoverTemporaries): only the writer's own
// names, of programs no longer running.
void removeLeftoverSavesBeside(const QString& path);

// "12.5 MiB" and the like, for messages.
QString dataSizeText(std::uintmax_t bytes);

} // namespace ombrel::editor
