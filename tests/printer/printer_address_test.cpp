/*
 * Checks that readPrinterAddress turns typed printer addresses into a host and port, with 9100 as
 * the default port, and explains each refusal in its problem text. It also checks that
 * parsePrinterAddress agrees with it on which texts are taken. The table covers bare hosts, hosts
 * with ports, bracketed and bare IPv6 forms, and refused ports and shapes. A second test checks
 * that text() puts an IPv6 host in brackets before its port.
 */
#include "printer/printer_address.h"

#include <gtest/gtest.h>

namespace ombrel::printer {
namespace {

TEST(PrinterAddress, TakesAnAddressWithOrWithoutItsPort)
{
    // One row per typed text: a row with an empty host expects a refusal whose message holds the
    // problem words, and any other row expects exactly that host and port.
    const struct
    {
        const char* text;
        const char* host; // empty: refused
        quint16 port;
        const char* problem; // a part of what is said of a refused text
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", 9100, ""},
        {"127.0.0.1:9101", "127.0.0.1", 9101, ""},
        {"127.0.0.45:9800", "127.0.0.45", 9800, ""},
        {"printer.local", "printer.local", 9100, ""},
        {"printer.local:65535", "printer.local", 65535, ""},
        {"::1", "::1", 9100, ""}, // many colons, no brackets: IPv6 on the default port
        {"[::1]:631", "::1", 631, ""},
        {"[::1]", "::1", 9100, ""},
        {"127.0.0.1:", "", 0, "followed by no port"},
        {"127.0.0.1:0", "", 0, "\"0\" is not a number from 1 to 65535"},
        {"127.0.0.1:65536", "", 0, "\"65536\" is not a number from 1 to 65535"},
        {"127.0.0.1:+80", "", 0, "\"+80\" is not a number"},
        {"127.0.0.1: 80", "", 0, "\" 80\" is not a number"},
        {"127.0.0.1:80 ", "127.0.0.1", 80, ""}, // blanks after the port are let by
        {"127.0.0.1:080", "127.0.0.1", 80, ""},
        {"127.0.0.1:99999999999", "", 0, "\"99999999999\" is not a number from 1 to 65535"},
        {"127.0.0.1:91OO", "", 0, "\"91OO\" is not a number"},
        {":9100", "", 0, "names no host"},
        {"[::1", "", 0, "has no \"]\""},
        {"[::1]x", "", 0, "only \":\" and a port"},
        {"[::1]:", "", 0, "followed by no port"},
        {"[]:9100", "", 0, "names no host"},
        {"127.0.0 .1", "", 0, "contains a blank"},
        {"", "", 0, "empty"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.text);
        // 9100 is passed as the default port, which is why every accepted row without a written
        // port expects 9100.
        const PrinterAddressReading reading = readPrinterAddress(QString::fromLatin1(c.text), 9100);
        // parsePrinterAddress is only checked to agree on whether the text is taken, not on the
        // host or port it gives.
        EXPECT_EQ(parsePrinterAddress(QString::fromLatin1(c.text), 9100).has_value(),
                  reading.address.has_value());
        // Only the first character is tested, since an empty host string is the marker for a
        // refused row.
        if (*c.host == '\0') {
            EXPECT_FALSE(reading.address.has_value());
            // A substring match is used, so the message may say more than the table's problem
            // words.
            EXPECT_TRUE(reading.problem.contains(QString::fromLatin1(c.problem)))
                << reading.problem.toStdString();
            continue;
        }
        // ASSERT, not EXPECT, so the dereferences below never run on a refused reading; the
        // problem text is printed to show why it was refused.
        ASSERT_TRUE(reading.address.has_value()) << reading.problem.toStdString();
        EXPECT_TRUE(reading.problem.isEmpty());
        EXPECT_EQ(reading.address->host, QString::fromLatin1(c.host));
        EXPECT_EQ(reading.address->port, c.port);
    }
}

TEST(PrinterAddress, WritesAnIpv6AddressInBracketsBeforeItsPort)
{
    EXPECT_EQ((PrinterAddress{"::1", 631}).text(), QStringLiteral("[::1]:631"));
    EXPECT_EQ((PrinterAddress{"127.0.0.1", 9100}).text(), QStringLiteral("127.0.0.1:9100"));
}

} // namespace
} // namespace ombrel::printer
