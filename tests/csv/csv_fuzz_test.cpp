#include "csv/csv_reader.h"
#include "merge/data_error.h"
#include "mutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace ombrel;

// Changes bytes the way damaged or foreign tables differ from well-formed ones.
testsupport::Mutator tableMutator(std::uint32_t seed)
{
    using testsupport::Mutator;
    return Mutator(seed,
                   {
                       Mutator::insertOneOf({"\"", "\"\"", ",", "\r\n", "\r", "\n", "\xEF\xBB\xBF",
                                             "\xC3", "\xE2\x82\xAC", std::string(1, '\0')}),
                       Mutator::loseStretch(8),
                       Mutator::flipByte(),
                       Mutator::cutShort(),
                       Mutator::repeatStretch(40),
                   });
}

// Whatever the bytes, the reader ends: with records whose every value belongs to its column,
// or with an error on a line the input has.
TEST(CsvReaderFuzz, AnyBytesGiveRecordsOrAnErrorOnALineTheyHave)
{
    const std::string seed = "\xEF\xBB\xBF"
                             "name,seat,note\r\n"
                             "\"Smith, Jo\",A1,\"say \"\"hi\"\"\"\r\n"
                             "Zoë,\"B\r\n2\",\r\n"
                             "Lee,C3,plain\r\n";
    testsupport::Mutator mutator = tableMutator(12345);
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
