#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ombrel::testsupport {

// Changes bytes the way damaged or foreign input differs from well-formed input, for the
// fuzz-style loops over the readers of outside data. Each test names the changes its input
// meets; one mutation picks a place, then one of the changes. The engine's raw output is the
// same everywhere, so every run feeds the same inputs.
class Mutator
{
public:
    // One kind of change, made at `at` (from 0 to the size of the bytes).
    using Change = std::function<void(Mutator& random, std::string& bytes, std::size_t at)>;

    explicit Mutator(std::uint32_t seed, std::vector<Change> changes = {});

    // A number from 0 to n - 1; 0 when n is 0.
    std::size_t below(std::size_t n);
    // Any 32-bit number.
    std::uint32_t any();

    // Makes one of the changes at one place (throws std::logic_error when it has none).
    void mutate(std::string& bytes);

    // Changes that most inputs meet.
    static Change flipByte();                                   // a byte takes any value
    static Change loseStretch(std::size_t longest);             // fewer than `longest` bytes go
    static Change cutShort();                                   // the bytes end there
    static Change repeatStretch(std::size_t longest);           // a stretch of them, once more
    static Change insertAnyBytes(std::size_t most);             // fewer than `most`, of any value
    static Change insertOneOf(std::vector<std::string> pieces); // one of the pieces

private:
    std::mt19937 engine_;
    std::vector<Change> changes_;
};

} // namespace ombrel::testsupport
