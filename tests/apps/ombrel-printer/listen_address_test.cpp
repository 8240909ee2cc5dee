#include "listen_address.h"

#include <gtest/gtest.h>

namespace ombrel::printer_app {
namespace {

// What --listen takes: an IP address of this machine's and a port, 0 for any free one.
TEST(ListenAddress, TakesAnIpAddressWithOrWithoutItsPort)
{
    const struct
    {
        const char* text;
        const char* host; // empty: refused
        quint16 port;
        const char* error; // all that is said of a refused text
    } cases[] = {
        {"127.0.0.1:9100", "127.0.0.1", 9100, ""},
        {"127.0.0.1", "127.0.0.1", 9100, ""},
        {"127.0.0.2:0", "127.0.0.2", 0, ""}, // any free port
        {"127.0.0.1:65535", "127.0.0.1", 65535, ""},
        {":9200", "127.0.0.1", 9200, ""},
        {"localhost:9300", "127.0.0.1", 9300, ""},
        {"localhost", "127.0.0.1", 9100, ""},
        {"", "127.0.0.1", 9100, ""},
        {"::1", "::1", 9100, ""}, // many colons, no brackets: IPv6 on the default port
        {"[::1]:9400", "::1", 9400, ""},
        {"[::1]", "::1", 9100, ""},
        {"127.0.0.1: 81", "127.0.0.1", 81, ""}, // blanks around a port are let by
        {"127.0.0.1:+82", "127.0.0.1", 82, ""},
        {"127.0.0.1:083", "127.0.0.1", 83, ""},
        {"127.0.0.1:", "127.0.0.1", 9100, ""}, // a colon and no port: the default
        {"[::1]:", "::1", 9100, ""},
        {"127.0.0.1:65536", "", 0, "'65536' is not a port number (0 to 65535)"},
        {"127.0.0.1:-1", "", 0, "'-1' is not a port number (0 to 65535)"},
        {"127.0.0.1:91OO", "", 0, "'91OO' is not a port number (0 to 65535)"},
        {"127.0.0.1:99999999999", "", 0, "'99999999999' is not a port number (0 to 65535)"},
        {"[::1", "", 0, "'[::1' opens an IPv6 address with '[' and never closes it"},
        {"[::1]x", "", 0, "'[::1]x' has something other than ':PORT' after ']'"},
        {"printer.local:9100", "", 0, "'printer.local' is not an IP address"},
        {"[]:9100", "127.0.0.1", 9100, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.text);
        ListenAddress address;
        QString error;
        const bool taken = parseListenAddress(QString::fromLatin1(c.text), address, error);
        if (*c.host == '\0') {
            EXPECT_FALSE(taken);
            EXPECT_EQ(error.toStdString(), c.error);
            continue;
        }
        ASSERT_TRUE(taken) << error.toStdString();
        EXPECT_EQ(address.host, QHostAddress(QString::fromLatin1(c.host)));
        EXPECT_EQ(address.port, c.port);
    }
}

TEST(ListenAddress, TheDefaultIsThisMachineOnThePrinterPort)
{
    ListenAddress address;
    QString error;
    ASSERT_TRUE(parseListenAddress(defaultListenAddress(), address, error));
    EXPECT_EQ(address.host, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(address.port, 9100);
}

} // namespace
} // namespace ombrel::printer_app
