#include "editor/window/copy_start_recorder.h"

namespace ombrel::editor {

void CopyStartRecorder::beginPass()
{
    if (preview_)
        preview_->beginPass();
}

void CopyStartRecorder::drawField(const generator::FieldDrawing& field)
{
    if (field.copy != copy_) {
        copy_ = field.copy;
        copyStarts_.push_back(offset_);
    }
    // Graphic lines go only into the print job, never into the command text.
    if (field.kind != model::FieldKind::Graphics)
        offset_ += field.line.size();
    if (preview_)
        preview_->drawField(field);
}

bool CopyStartRecorder::leaveOutRepeats(std::int64_t copies)
{
    return preview_ != nullptr && preview_->leaveOutRepeats(copies);
}

void CopyStartRecorder::drawOutline()
{
    if (preview_)
        preview_->drawOutline();
}

} // namespace ombrel::editor
