#pragma once

#include "generator/generation_pass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel::editor {

// Passes the drawing calls of a generation pass on to the preview and notes where in the
// visible command text each copy after the first begins, so that the pane can show every
// copy as a paragraph of its own.
class CopyStartRecorder : public generator::PassSink
{
public:
    explicit CopyStartRecorder(generator::PassSink* preview) : preview_(preview) {}

    void beginPass() override;
    void drawField(const generator::FieldDrawing& field) override;
    void drawOutline() override;
    bool leaveOutRepeats(std::int64_t copies) override;

    // Offsets into the command text, ascending.
    const std::vector<std::size_t>& copyStarts() const { return copyStarts_; }

private:
    generator::PassSink* preview_;
    std::vector<std::size_t> copyStarts_;
    std::size_t offset_ = 0;
    std::int64_t copy_ = 0;
};

} // namespace ombrel::editor
