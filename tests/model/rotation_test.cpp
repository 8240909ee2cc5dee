#include "model/rotation.h"

#include <gtest/gtest.h>

namespace {

using namespace ombrel::model;

// Each rotation text, the rotation it names, its command and a barcode's orientation letter;
// the command reads back as the same rotation.
TEST(Rotation, EachTextNamesItsRotationCommandAndOrientation)
{
    const struct
    {
        const char* text;
        Rotation rotation;
        const char* command;
        const char* orientation;
    } rows[] = {
        {"0", Rotation::None, "<NR>", "P"},
        {"+90", Rotation::Right, "<RR>", "L"},
        {"-90", Rotation::Left, "<RL>", "L"},
        {"180", Rotation::UpsideDown, "<RU>", "P"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(rotationOfText(row.text), row.rotation);
        EXPECT_EQ(rotationCommand(row.rotation), row.command);
        EXPECT_EQ(orientationLetter(row.rotation), row.orientation);
        const std::string_view command = row.command;
        EXPECT_EQ(rotationOfCommand(command.substr(1, command.size() - 2)), row.rotation);
    }
}

// Any other text keeps the rotation in force, and any other command sets none.
TEST(Rotation, OtherTextsAndCommandsNameNoRotation)
{
    for (const char* text : {"", "90", "-0", "+180", "270", " 0", "0 ", "180\r"})
        EXPECT_EQ(rotationOfText(text), std::nullopt) << '"' << text << '"';
    for (const char* body : {"", "nr", "NR ", "<NR>", "R", "RX", "NRR"})
        EXPECT_EQ(rotationOfCommand(body), std::nullopt) << '"' << body << '"';
}

} // namespace
