/*
 * Maps each Rotation to three spellings through one table: the layout's rotation text, the job's
 * rotation command and a barcode's orientation letter. Lookups by text or by command scan the
 * table and give none when nothing matches. Lookups by rotation go through namesOf.
 */
#include "rotation.h"

#include <array>

namespace ombrel::model {

namespace {

struct RotationNames
{
    Rotation rotation;
    std::string_view text;        // in a layout's rotation field
    std::string_view command;     // in the job
    std::string_view orientation; // in a barcode's start command
};

// In the order the window's rotation box offers them.
constexpr std::array<RotationNames, 4> kRotations{{
    {Rotation::None, "0", "<NR>", "P"},
    {Rotation::Left, "-90", "<RL>", "L"},
    {Rotation::Right, "+90", "<RR>", "L"},
    {Rotation::UpsideDown, "180", "<RU>", "P"},
}};

// For a value the table lacks, this falls back to the first entry, None, so rotationCommand and
// orientationLetter still return a spelling.
const RotationNames& namesOf(Rotation rotation)
{
    for (const RotationNames& names : kRotations) {
        if (names.rotation == rotation)
            return names;
    }
    return kRotations.front();
}

} // namespace

std::optional<Rotation> rotationOfText(std::string_view rot)
{
    for (const RotationNames& names : kRotations) {
        if (names.text == rot)
            return names.rotation;
    }
    return std::nullopt;
}

std::array<std::string_view, 4> rotationTexts()
{
    std::array<std::string_view, 4> texts;
    for (std::size_t i = 0; i < kRotations.size(); ++i)
        texts[i] = kRotations[i].text;
    return texts;
}

std::string_view rotationCommand(Rotation rotation)
{
    return namesOf(rotation).command;
}

std::optional<Rotation> rotationOfCommand(std::string_view body)
{
    for (const RotationNames& names : kRotations) {
        // Drops the first and last characters, the angle brackets, so "<RL>" is compared as "RL".
        if (names.command.substr(1, names.command.size() - 2) == body)
            return names.rotation;
    }
    return std::nullopt;
}

std::string_view orientationLetter(Rotation rotation)
{
    return namesOf(rotation).orientation;
}

} // namespace ombrel::model
