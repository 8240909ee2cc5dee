// A value from the data that holds a serial number's placeholder would be numbered like the
// layout's own ${serial}: it is refused as a value that changes the job, unless commands are
// allowed, and a value that only looks like one prints as it stands.
#include "record_problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombrel::merge {
namespace {

// The problems of one record whose name is `value`.
std::vector<std::string> problemsOf(const std::string& value, bool allow_commands)
{
    return test::problemsOf("name\n\"" + value + "\"\n", allow_commands);
}

TEST(SerialInValue, IsRefusedUnlessCommandsAreAllowed)
{
    const struct
    {
        const char* value;
        bool refused;
    } cases[] = {
        {"${serial}", true},    {"A${serial:6}B", true},
        {"${serial:x}", false}, // not a placeholder: prints as it stands
        {"${date}", false},     // the moment is put in before the values
        {"${seat}", false},     {"12", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<std::string> said = problemsOf(c.value, false);
        if (c.refused) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("serial number's placeholder"), std::string::npos) << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << said.front();
        }
        EXPECT_TRUE(problemsOf(c.value, true).empty());
    }
}

} // namespace
} // namespace ombrel::merge
