// The URLs --data and --serial-from take: what reaches libpq, and what is refused, a
// password above all, without the URL repeated in the message.

#include "database/database_error.h"
#include "database/database_url.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace ombrel::database;

std::map<std::string, std::string> keywordsOf(const DatabaseUrl& url)
{
    return {url.keywords.begin(), url.keywords.end()};
}

TEST(DatabaseUrl, ReadsWhatLibpqNeeds)
{
    const struct
    {
        const char* url;
        std::map<std::string, std::string> keywords;
    } cases[] = {
        {"postgresql://127.0.0.1/tickets", {{"host", "127.0.0.1"}, {"dbname", "tickets"}}},
        {"postgres://box@127.0.0.1:6543/gate%201",
         {{"user", "box"}, {"host", "127.0.0.1"}, {"port", "6543"}, {"dbname", "gate 1"}}},
        // A folder of Unix sockets, written with %2F.
        {"postgresql://%2Frun%2Fpostgresql:5433/t",
         {{"host", "/run/postgresql"}, {"port", "5433"}, {"dbname", "t"}}},
        {"postgresql://[::1]:5432/t", {{"host", "::1"}, {"port", "5432"}, {"dbname", "t"}}},
        {"postgresql://h/t?sslmode=disable&connect_timeout=3",
         {{"host", "h"}, {"dbname", "t"}, {"sslmode", "disable"}, {"connect_timeout", "3"}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DatabaseUrl url = parseDatabaseUrl(cases[i].url);
        EXPECT_EQ(url.engine, DatabaseUrl::Engine::Postgres) << "case " << i;
        EXPECT_EQ(keywordsOf(url), cases[i].keywords) << "case " << i;
    }
    const DatabaseUrl file = parseDatabaseUrl("sqlite:/srv/box office.db");
    EXPECT_EQ(file.engine, DatabaseUrl::Engine::Sqlite);
    EXPECT_EQ(file.path, "/srv/box office.db");
}

TEST(DatabaseUrl, RefusesWhatItCannotUseWithoutRepeatingIt)
{
    const struct
    {
        const char* url;
        const char* says;
    } cases[] = {
        {"postgresql://box:s3cret@127.0.0.1/t", "~/.pgpass"},
        {"postgresql://box:@127.0.0.1/t", "PGPASSWORD"},
        {"postgresql://127.0.0.1/t?password=s3cret", "~/.pgpass"},
        {"postgresql://127.0.0.1", "names no database"},
        {"postgresql://127.0.0.1/", "names no database"},
        {"postgresql:///t", "names no host"},
        {"postgresql://127.0.0.1:54x/t", "port"},
        {"postgresql://[::1/t", "]"},
        {"postgresql://h/t%2", "%"},
        {"sqlite:", "names no file"},
        {"mysql://h/t", "sqlite: or postgresql://"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        try {
            parseDatabaseUrl(cases[i].url);
            ADD_FAILURE() << "case " << i << ": " << cases[i].url << " was taken";
        } catch (const DatabaseError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(cases[i].says), std::string::npos)
                << "case " << i << ": " << message;
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << "case " << i;
            EXPECT_EQ(message.find("127.0.0.1"), std::string::npos) << "case " << i;
        }
    }
}

} // namespace
