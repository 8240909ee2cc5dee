#pragma once

#include "files/layout_file_content.h"

#include <QString>

#include <optional>

namespace ombrel::editor {

// The layout file the window's layout belongs to, and whether the layout has changes the
// file does not hold. Only what a layout file holds counts: an increment, the copy count,
// the address and the USB box are not saved, so editing them leaves nothing unsaved.
class LayoutDocument
{
public:
    // The window's title: the file's name with "*" while there are unsaved changes, before
    // the program's name; the program's name alone for a new, unchanged layout.
    static constexpr const char* kProgramTitle = "Ombrel viewer 005";

    // The layout now holds what `path` holds (it was saved there or restored from there).
    void markSaved(const files::LayoutFileContent& content, const QString& path);
    // The layout as it stands is the starting point: nothing unsaved, no file.
    void markUnchanged(const files::LayoutFileContent& content);

    bool hasUnsavedChanges(const files::LayoutFileContent& content) const;
    // The layout's file, empty when it has none yet.
    const QString& path() const { return path_; }
    QString title(const files::LayoutFileContent& content) const;

private:
    QString path_;
    std::optional<files::LayoutFileContent> saved_;
};

} // namespace ombrel::editor
