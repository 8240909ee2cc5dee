#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ombrel::model {

// How the printer turns what a row draws, about the row's position.
enum class Rotation
{
    None,
    Right,      // a quarter turn clockwise
    Left,       // a quarter turn anticlockwise
    UpsideDown, // half a turn
};

// The rotation a row's rotation text names: "0", "+90" (Right), "-90" (Left) or "180";
// none for any other text, which keeps the rotation in force. The one reader of these
// texts: the generator, the preview and the printer's command names all go through here.
std::optional<Rotation> rotationOfText(std::string_view rot);

// The rotation texts a row's rotation box offers, in its order: "0", "-90", "+90", "180".
std::array<std::string_view, 4> rotationTexts();

// The command that sets a rotation: "<NR>", "<RR>", "<RL>", "<RU>".
std::string_view rotationCommand(Rotation rotation);

// The rotation a command sets, read from the text between "<" and ">" ("NR", ...); none
// for any other command.
std::optional<Rotation> rotationOfCommand(std::string_view body);

// The orientation letter of a barcode's start command: "P" for a barcode upright or upside
// down, "L" for one on its side.
std::string_view orientationLetter(Rotation rotation);

} // namespace ombrel::model
