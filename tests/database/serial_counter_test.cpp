// Shared serial counters on both engines: blocks follow one another, a block goes back
// only while it is the last one taken, and nothing leaves the range of 64-bit numbers.

#include "database/database_error.h"
#include "database/database_url.h"
#include "database/serial_counter.h"

#include "postgres_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {

using namespace ombrel::database;
using ombrel::test_support::PostgresServer;

enum class Engine
{
    Postgres,
    Sqlite,
};

class SerialCounterTest : public ::testing::TestWithParam<Engine>
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<PostgresServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (GetParam() == Engine::Postgres) {
            ASSERT_TRUE(server->running()) << server->problem();
            url = parseDatabaseUrl(server->socketUrl());
        } else {
            folder = std::filesystem::temp_directory_path() /
                     ("ombrel-serials-" + std::to_string(getpid()));
            std::filesystem::create_directories(folder);
            url = parseDatabaseUrl("sqlite:" + (folder / "serials.db").string());
        }
    }
    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // A name no other test used.
    std::string counter(const char* name) const
    {
        return std::string(name) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    static std::unique_ptr<PostgresServer> server;
    DatabaseUrl url;
    std::filesystem::path folder;
};

std::unique_ptr<PostgresServer> SerialCounterTest::server;

TEST_P(SerialCounterTest, BlocksFollowOneAnotherAndGoBackOnlyWhileLast)
{
    const std::string gate = counter("gate");
    // A new counter starts where the run asks; later runs follow its last block.
    const SerialBlock first = reserveSerials(url, gate, 1000, 5, 1);
    EXPECT_EQ(first.first, 1000);
    EXPECT_EQ(first.end, 1005);
    const SerialBlock second = reserveSerials(url, gate, 1, 3, 10);
    EXPECT_EQ(second.first, 1005);
    EXPECT_EQ(second.end, 1035);

    // The first block is not the last: it cannot go back, and the counter stays.
    EXPECT_FALSE(giveBackSerials(url, gate, first));
    EXPECT_EQ(reserveSerials(url, gate, 1, 0, 1).first, 1035);
    // The last one can, once.
    EXPECT_TRUE(giveBackSerials(url, gate, second));
    EXPECT_FALSE(giveBackSerials(url, gate, second));
    EXPECT_EQ(reserveSerials(url, gate, 1, 1, 1).first, 1005);

    // Another name is another counter.
    EXPECT_EQ(reserveSerials(url, counter("door"), 7, 2, 1).first, 7);
}

TEST_P(SerialCounterTest, ABlockBeyondTheRangeOf64BitNumbersIsRefused)
{
    const std::string gate = counter("gate");
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    EXPECT_THROW(reserveSerials(url, gate, 1, top, 2), DatabaseError);
    reserveSerials(url, gate, top - 10, 5, 1);
    EXPECT_THROW(reserveSerials(url, gate, 1, 20, 1), DatabaseError);
    // The failed run took nothing.
    EXPECT_EQ(reserveSerials(url, gate, 1, 1, 1).first, top - 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, SerialCounterTest,
                         ::testing::Values(Engine::Postgres, Engine::Sqlite), [](const auto& info) {
                             return info.param == Engine::Postgres ? "Postgres" : "Sqlite";
                         });

} // namespace
