#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ombrel::editor::test {

// A command text of a first copy followed by `repeats` copies of `copy`, both as the pass
// hands it to a pane that folds repeats (`held`: the first copy and one repeat) and written
// out whole, with where each copy starts in the whole text.
struct RepeatedCopies
{
    std::string held;
    std::string whole;
    std::vector<std::size_t> copy_starts;

    RepeatedCopies(const std::string& first, const std::string& copy, std::size_t repeats)
        : held(first + copy), whole(held), copy_starts{first.size()}
    {
        for (std::size_t n = 0; n < repeats; ++n) {
            copy_starts.push_back(whole.size());
            whole += copy;
        }
    }
};

} // namespace ombrel::editor::test
