#include "csv/csv_reader.h"
#include "merge/data_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace ombrel;

// Changes bytes the way damaged or foreign tables differ from well-formed ones. The engine's
// output is the same everywhere, so every run reads the same inputs.
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : engine_(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }

    void mutate(std::string& bytes)
    {
        static const std::string_view kPieces[] = {
            "\"", "\"\"",         ",",    "\r\n",         "\r",
            "\n", "\xEF\xBB\xBF", "\xC3", "\xE2\x82\xAC", {"\0", 1}};
        const std::size_t at = below(bytes.size() + 1);
        switch (below(5)) {
        case 0:
            bytes.insert(at, kPieces[below(std::size(kPieces))]);
            break;
        case 1:
            bytes.erase(at, below(8));
            break;
        case 2:
            if (at < bytes.size())
                bytes[at] = static_cast<char>(engine_());
            break;
        case 3:
            bytes.resize(at);
            break;
        default:
            bytes.insert(at, bytes.substr(below(bytes.size()), below(40)));
            break;
        }
    }

private:
    std::mt19937 engine_;
};

// Whatever the bytes, the reader ends: with records whose every value belongs to its column,
// or with an error on a line the input has.
TEST(CsvReaderFuzz, AnyBytesGiveRecordsOrAnErrorOnALineTheyHave)
{
    const std::string seed = "\xEF\xBB\xBF"
                             "name,seat,note\r\n"
                             "\"Smith, Jo\",A1,\"say \"\"hi\"\"\"\r\n"
                             "Zoë,\"B\r\n2\",\r\n"
                             "Lee,C3,plain\r\n";
    Mutator mutator(12345);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seed;
        for (std::size_t n = 1 + mutator.below(4); n > 0; --n)
            mutator.mutate(bytes);
        const auto lineCount =
            static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                      std::count(bytes.begin(), bytes.end(), '\r') + 1);
        std::istringstream in(bytes);
        try {
            csv::CsvReader reader(in);
            merge::Record record;
            std::int64_t previous = 0;
            while (reader.next(record)) {
                ASSERT_EQ(record.values.size(), reader.columns().size()) << "round " << round;
                ASSERT_GT(record.line, previous) << "round " << round;
                ASSERT_LE(record.line, lineCount) << "round " << round;
                previous = record.line;
            }
        } catch (const merge::DataError& error) {
            ++errors;
            ASSERT_GE(error.line(), 1) << "round " << round;
            ASSERT_LE(error.line(), lineCount) << "round " << round;
            ASSERT_NE(std::string(error.what()), "") << "round " << round;
        }
    }
    // The mutations damage most tables: the loop reaches the error paths.
    EXPECT_GT(errors, 300);
}

} // namespace
