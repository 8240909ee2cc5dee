#pragma once

#include "generator/generation_pass.h"

#include <string>
#include <vector>

namespace ombrel::generator::testing {

// Keeps what the pass hands to its sink, so tests can look at single field lines.
struct PassRecorder : PassSink
{
    struct Field
    {
        int index;
        model::FieldKind kind;
        std::string printed;
        std::string msg_before;
        std::string height;
        std::int64_t copy;
        std::string line;
    };

    void beginPass() override { ++begins; }
    void drawField(const FieldDrawing& f) override
    {
        fields.push_back({f.index, f.kind, std::string(f.printed_text), std::string(f.msg_before),
                          f.row.height, f.copy, std::string(f.line)});
    }
    void drawOutline() override { ++outlines; }

    // The lines of one copy, rows 0 to 17.
    std::vector<std::string> lines(std::int64_t copy = 0) const
    {
        std::vector<std::string> result;
        for (const Field& f : fields) {
            if (f.copy == copy)
                result.push_back(f.line);
        }
        return result;
    }

    int begins = 0;
    int outlines = 0;
    std::vector<Field> fields;
};

} // namespace ombrel::generator::testing
