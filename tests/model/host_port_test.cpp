/*
 * Tests two steps of reading an address: splitting the text into a host and an optional port text,
 * then turning the port text into a number under one of two rule sets. The split faults only on
 * bracketed hosts. Unbracketed text with more than one colon is taken whole as a host, as "::1"
 * and "fe80::1:2" show. The two port rules differ in whether they accept zero, a leading sign and
 * leading blanks.
 */
#include "model/host_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ombrel::model {
namespace {

TEST(HostPort, SplitsAnAddressIntoItsHostAndItsPortText)
{
    const struct
    {
        const char* text;
        HostPortFault fault;
        const char* host;
        // The two empty cases differ: nullopt means the text has no port colon at all, and an
        // empty string means a colon ends the text with nothing after it.
        std::optional<std::string> port;
    } cases[] = {
        {"127.0.0.1", HostPortFault::None, "127.0.0.1", std::nullopt},
        {"127.0.0.1:9101", HostPortFault::None, "127.0.0.1", "9101"},
        {"printer.local:", HostPortFault::None, "printer.local", ""},
        {":9100", HostPortFault::None, "", "9100"},
        {"", HostPortFault::None, "", std::nullopt},
        {"::1", HostPortFault::None, "::1", std::nullopt}, // IPv6 with no port
        {"fe80::1:2", HostPortFault::None, "fe80::1:2", std::nullopt},
        {"[::1]:631", HostPortFault::None, "::1", "631"},
        {"[::1]", HostPortFault::None, "::1", std::nullopt},
        {"[::1]:", HostPortFault::None, "::1", ""},
        {"[]:9100", HostPortFault::None, "", "9100"},
        {"[::1", HostPortFault::UnclosedBracket, "", std::nullopt},
        {"[::1]x", HostPortFault::JunkAfterBracket, "", std::nullopt},
        {"[::1]9100", HostPortFault::JunkAfterBracket, "", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.text);
        const HostPortSplit split = splitHostPort(c.text);
        EXPECT_EQ(split.fault, c.fault);
        // On a fault the rows leave host and port blank, so only the fault is compared.
        if (c.fault != HostPortFault::None)
            continue;
        EXPECT_EQ(split.parts.host, c.host);
        EXPECT_EQ(split.parts.port, c.port);
    }
}

TEST(HostPort, EachProgramReadsAPortByItsOwnRule)
{
    const struct
    {
        const char* text;
        std::optional<std::uint16_t> link;     // under kPrinterLinkPorts
        std::optional<std::uint16_t> listener; // under kListenerPorts
    } cases[] = {
        {"9100", 9100, 9100},
        {"1", 1, 1},
        {"65535", 65535, 65535},
        {"080", 80, 80},
        {"0", std::nullopt, 0}, // a listener's "any free port"
        {"65536", std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"+80", std::nullopt, 80},
        {" 80", std::nullopt, 80},
        {"\t80", std::nullopt, 80},
        {"80 ", 80, 80},
        {"-1", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"8 0", std::nullopt, std::nullopt},
        {"91OO", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": \"" << c.text << "\"");
        // One text can pass one rule and fail the other. "0", "+80", " 80" and "\t80" pass only
        // the listener rule, while a trailing blank as in "80 " passes both.
        EXPECT_EQ(readPort(c.text, kPrinterLinkPorts), c.link);
        EXPECT_EQ(readPort(c.text, kListenerPorts), c.listener);
    }
}

} // namespace
} // namespace ombrel::model
