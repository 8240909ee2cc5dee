/*
 * Keeps the file the layout belongs to and a copy of the content last marked saved. Unsaved
 * changes are found by comparing the current content with that copy.
 */
#include "layout_document.h"

#include <QFileInfo>

namespace ombrel::editor {

void LayoutDocument::markSaved(const files::LayoutFileContent& content, const QString& path)
{
    saved_ = content;
    path_ = path;
}

void LayoutDocument::markUnchanged(const files::LayoutFileContent& content)
{
    saved_ = content;
}

bool LayoutDocument::hasUnsavedChanges(const files::LayoutFileContent& content) const
{
    // Before the first markSaved or markUnchanged, nothing counts as unsaved.
    return saved_.has_value() && !(content == *saved_);
}

QString LayoutDocument::title(const files::LayoutFileContent& content) const
{
    const QString program = QString::fromLatin1(kProgramTitle);
    const bool unsaved = hasUnsavedChanges(content);
    if (path_.isEmpty() && !unsaved)
        return program;
    // With path "/tickets/a.txt" and changes, the title is "a.txt* - Ombrel viewer 005". With no
    // path and changes, it is "Untitled* - Ombrel viewer 005".
    const QString name = path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
    return QStringLiteral("%1%2 - %3")
        .arg(name, unsaved ? QStringLiteral("*") : QString(), program);
}

} // namespace ombrel::editor
