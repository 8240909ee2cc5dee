/*
 * Applies random changes to byte strings from a seeded Mersenne Twister. The same engine chooses
 * the place, the change and every number the change needs. Each Change is a closure that is handed
 * the Mutator back, so it draws its numbers from the same sequence. The static factories build
 * these closures, capturing any length limits or pieces they need.
 */
#include "mutator.h"

#include <stdexcept>
#include <utility>

namespace ombrel::testsupport {

Mutator::Mutator(std::uint32_t seed, std::vector<Change> changes)
    : engine_(seed), changes_(std::move(changes))
{}

std::size_t Mutator::below(std::size_t n)
{
    // The engine's output taken modulo n, so a given seed always gives the same numbers.
    return n == 0 ? 0 : engine_() % n;
}

std::uint32_t Mutator::any()
{
    return static_cast<std::uint32_t>(engine_());
}

void Mutator::mutate(std::string& bytes)
{
    if (changes_.empty())
        throw std::logic_error("this Mutator was given no changes to make");
    // The place can equal the size, so a change can act at the very end. It is drawn before the
    // change, and swapping the two draws would change every input a seed gives.
    const std::size_t at = below(bytes.size() + 1);
    changes_[below(changes_.size())](*this, bytes, at);
}

Mutator::Change Mutator::flipByte()
{
    return [](Mutator& random, std::string& bytes, std::size_t at) {
        // At the end there is no byte to change, so nothing happens.
        if (at < bytes.size())
            bytes[at] = static_cast<char>(random.any());
    };
}

Mutator::Change Mutator::loseStretch(std::size_t longest)
{
    return [longest](Mutator& random, std::string& bytes, std::size_t at) {
        // erase keeps the count within what follows at; the count runs from 0 to longest - 1.
        bytes.erase(at, random.below(longest));
    };
}

Mutator::Change Mutator::cutShort()
{
    return [](Mutator&, std::string& bytes, std::size_t at) { bytes.resize(at); };
}

Mutator::Change Mutator::repeatStretch(std::size_t longest)
{
    return [longest](Mutator& random, std::string& bytes, std::size_t at) {
        // The copied stretch starts anywhere and is cut short at the end of the bytes; empty bytes
        // give an empty stretch.
        bytes.insert(at, bytes.substr(random.below(bytes.size()), random.below(longest)));
    };
}

Mutator::Change Mutator::insertAnyBytes(std::size_t most)
{
    return [most](Mutator& random, std::string& bytes, std::size_t at) {
        // Every byte is inserted at the same place, so the later ones end up before the earlier
        // ones.
        for (std::size_t i = random.below(most); i > 0; --i)
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<char>(random.any()));
    };
}

Mutator::Change Mutator::insertOneOf(std::vector<std::string> pieces)
{
    return [pieces = std::move(pieces)](Mutator& random, std::string& bytes, std::size_t at) {
        bytes.insert(at, pieces[random.below(pieces.size())]);
    };
}

} // namespace ombrel::testsupport
