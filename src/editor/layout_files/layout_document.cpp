/*
 * Keeps the layout's file and a snapshot of what that file holds: the file content plus the
 * numbering text. A change counts as unsaved only when either part differs from the snapshot, and
 * the title is built from the same comparison.
 */
#include "editor/layout_files/layout_document.h"

#include "files/layout_numbering.h"

#include <QFileInfo>

namespace ombrel::editor {

LayoutDocument::Saved LayoutDocument::Saved::of(const model::TicketLayout& layout)
{
    // The numbering text is compared along with the content, so a numbered layout whose serial or
    // increments change counts as unsaved.
    return {files::layoutFileContentOf(layout), files::numberingRecords(layout)};
}

void LayoutDocument::markSaved(const model::TicketLayout& layout, const QString& path)
{
    saved_ = Saved::of(layout);
    path_ = path;
}

void LayoutDocument::markUnchanged(const model::TicketLayout& layout)
{
    saved_ = Saved::of(layout);
}

bool LayoutDocument::hasUnsavedChanges(const model::TicketLayout& layout) const
{
    // Rebuilds the current layout's snapshot on each call, which the title also does.
    return saved_.has_value() && !(Saved::of(layout) == *saved_);
}

QString LayoutDocument::title(const model::TicketLayout& layout) const
{
    const QString program = QString::fromLatin1(kProgramTitle);
    const bool unsaved = hasUnsavedChanges(layout);
    if (path_.isEmpty() && !unsaved)
        return program;
    const QString name = path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
    return QStringLiteral("%1%2 - %3")
        .arg(name, unsaved ? QStringLiteral("*") : QString(), program);
}

} // namespace ombrel::editor
