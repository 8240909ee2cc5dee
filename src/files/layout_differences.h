#pragma once

#include "layout_file_content.h"

#include <string>
#include <vector>

namespace ombrel::files {

// One member that two layout contents hold differently.
struct LayoutDifference
{
    const model::LayoutMember* member = nullptr; // one of model::layoutMembers()
    int row = -1; // the field row, 0 to 18; -1 for the ticket settings
    std::string was;
    std::string now;

    friend bool operator==(const LayoutDifference&, const LayoutDifference&) = default;
};

// Every member that `now` holds differently from `was`, in the order of the file's records.
// Positions come as decimal text, graphic data as its bytes.
std::vector<LayoutDifference> layoutDifferences(const LayoutFileContent& was,
                                                const LayoutFileContent& now);

} // namespace ombrel::files
