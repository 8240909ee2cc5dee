#pragma once

#include "files/layout_file_content.h"
#include "model/ticket_layout.h"

#include <QString>

#include <optional>
#include <string>

namespace ombrel::editor {

// The layout file the window's layout belongs to, and whether the layout has changes the
// file does not hold. Only what a layout file holds counts: its 175 records, and for a
// layout that numbers, its serial, increments and copies (files/layout_numbering.h). The
// address and the USB box are not saved, nor are the copies and increments of a layout that
// numbers nothing, so editing them leaves nothing unsaved.
class LayoutDocument
{
public:
    // The window's title: the file's name with "*" while there are unsaved changes, before
    // the program's name; the program's name alone for a new, unchanged layout.
    static constexpr const char* kProgramTitle = "Ombrel viewer 005";

    // The layout now holds what `path` holds (it was saved there or restored from there).
    void markSaved(const model::TicketLayout& layout, const QString& path);
    // The layout as it stands is the starting point: nothing unsaved, no file.
    void markUnchanged(const model::TicketLayout& layout);

    bool hasUnsavedChanges(const model::TicketLayout& layout) const;
    // The layout's file, empty when it has none yet.
    const QString& path() const { return path_; }
    QString title(const model::TicketLayout& layout) const;

private:
    // What the layout's file holds of it.
    struct Saved
    {
        files::LayoutFileContent content;
        std::string numbering;

        static Saved of(const model::TicketLayout& layout);
        bool operator==(const Saved&) const = default;
    };

    QString path_;
    std::optional<Saved> saved_;
};

} // namespace ombrel::editor
