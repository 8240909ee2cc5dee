#pragma once

#include "cups_fixture.h"
#include "loopback_printer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::printer::test_support {

// A test suite with one scheduler of its own (CupsFixture) for all its tests; each test
// makes queues named after itself. Without cupsd the tests are skipped with the reason; a
// scheduler that does not start fails every test with the scheduler's own words.
class CupsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CupsFixture::schedulerInstalled())
            return;
        cups = new CupsFixture;
        started = cups->start();
    }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
    }

    void SetUp() override
    {
        if (!CupsFixture::schedulerInstalled())
            GTEST_SKIP() << "cupsd is not installed; scripts/install-deps installs it";
        ASSERT_TRUE(started) << "the tests' scheduler did not start: "
                             << cups->failure().toStdString();
    }
    void TearDown() override
    {
        if (cups)
            cups->resume();
    }

public:
    // A queue named after the test (and the suffix), delivering to a new listener.
    QString addQueueWithPrinter(const char* suffix = "")
    {
        printer = std::make_unique<LoopbackPrinter>();
        EXPECT_TRUE(printer->listening());
        return addQueueTo(printer->port(), suffix);
    }
    // A queue named after the test (and the suffix), delivering to the loopback port.
    QString addQueueTo(quint16 port, const char* suffix = "")
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = QString::fromLatin1(info->name()) + QString::fromLatin1(suffix);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        EXPECT_TRUE(cups->addQueue(name, port)) << cups->failure().toStdString();
        return name;
    }

protected:
    static inline CupsFixture* cups = nullptr;
    static inline bool started = false;
    std::unique_ptr<LoopbackPrinter> printer;
};

} // namespace ombrel::printer::test_support
