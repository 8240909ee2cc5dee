#include "model/link_colours.h"

#include <gtest/gtest.h>

namespace {

using namespace ombrel::model;

// The address field shows the link as connected only while it is up and has a peer.
TEST(LinkColours, AddressColourFollowsTheLink)
{
    EXPECT_EQ(addressColour(true, "127.0.0.1"), 0x00AAAAu);
    EXPECT_EQ(addressColour(true, ""), 0xFF0000u);
    EXPECT_EQ(addressColour(false, "127.0.0.1"), 0xFF0000u);
}

} // namespace
