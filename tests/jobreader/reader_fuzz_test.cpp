/*
 * Fuzz tests of JobReader on damaged jobs. seedJobs builds two jobs with the generator, and
 * jobMutator damages copies of them with a fixed list of edits. Each iteration reads the damaged
 * job whole and in pieces and requires the same tickets and warnings, plus bounds on offsets and
 * counts. The second test also draws the reader's limits and the piece sizes at random, so that
 * every limit gets reached.
 */
#include "files/graphic_import.h"
#include "generator/generation_pass.h"
#include "model/demonstration_ticket.h"
#include "mutator.h"
#include "ticket_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ombrel::jobreader {
namespace {

std::string readTestFile(const char* name)
{
    // The file is read in binary mode so no line-end translation alters the graphic's bytes.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Jobs of the project's own generator: the demonstration ticket in two copies, and a
// ticket with every symbology and both graphic formats.
std::vector<std::string> seedJobs()
{
    model::TicketLayout demo = model::demonstrationTicketLayout();
    demo.copies = "2";
    model::TicketLayout all = model::demonstrationTicketLayout();
    // Rows 0 to 7 each get one symbology or graphic format, with messages that contain the framing
    // marks. Their rotation alternates between -90 for odd rows and 180 for even rows.
    const char* fonts[] = {"I25", "UPC", "EAN13", "code128", "QR4", "QR8", "BMP", "PCX"};
    const char* messages[] = {"1234", "12345678901", "123456789012", "AB<>12", "{x}", "100~", "",
                              ""};
    for (int i = 0; i < 8; ++i) {
        model::FieldRow& row = all.rows[static_cast<std::size_t>(i)];
        row.font = fonts[i];
        row.msg = messages[i];
        row.rot = i % 2 ? "-90" : "180";
    }
    // The graphics go into slots 6 and 7, the rows whose font is BMP and PCX.
    all.graphics[6] = files::importGraphic("BMP", readTestFile("strip.bmp")).data;
    all.graphics[7] = files::importGraphic("PCX", readTestFile("disc.pcx")).data;
    return {generator::runGenerationPass(demo).print_info.flatten(),
            generator::runGenerationPass(all).print_info.flatten()};
}

// Damages a job the way a broken connection, a hand edit or a foreign sender would.
testsupport::Mutator jobMutator(std::uint32_t seed)
{
    using testsupport::Mutator;
    return Mutator(
        seed,
        {
            Mutator::flipByte(),
            Mutator::loseStretch(64),
            Mutator::cutShort(),
            Mutator::repeatStretch(300),
            [](Mutator& random, std::string& bytes, std::size_t at) {
                // a command piece, or a number of any size
                static const char* kPieces[] = {
                    "<", ">",    "<p>",   "<G",       "<bmp><G", "<pcx><G9>", "*",    "^",
                    ":", "{",    "}",     "J",        "K",       "L",         "<f3>", "<RC",
                    ",", "<X0>", "<SD0>", "<HW0,99>", "<QR8>",   "<uP9>"};
                // Two times in three this inserts one of the pieces; otherwise it inserts the
                // decimal text of the product of two random values, which gives numbers of many
                // lengths.
                bytes.insert(at, random.below(3)
                                     ? kPieces[random.below(std::size(kPieces))]
                                     : std::to_string(random.any() * std::uint64_t{random.any()}));
            },
            Mutator::insertAnyBytes(8),
        });
}

TEST(ReaderFuzz, DamagedJobsReadInAnyPiecesAsWholeWithinTheLimits)
{
    const std::vector<std::string> seeds = seedJobs();
    ReaderLimits limits;
    limits.instructions = 50;
    limits.warnings = 20;
    // A fixed seed makes every run damage the jobs in the same way, so a failing iteration can be
    // run again.
    testsupport::Mutator mutator = jobMutator(20250101);
    for (int iteration = 0; iteration < 8000; ++iteration) {
        std::string job = seeds[mutator.below(seeds.size())];
        // Each job gets 1 to 8 edits.
        for (std::size_t m = 1 + mutator.below(8); m > 0; --m)
            mutator.mutate(job);

        // Piece size 0 makes readJob feed the whole job in one call.
        const std::vector<Ticket> whole = testing::readJob(job, 0, limits);
        Offset previous_end = 0;
        for (const Ticket& ticket : whole) {
            // Tickets must tile the job from offset 0 with no gap. Warnings may exceed the limit
            // by one, the note on how many were left out.
            ASSERT_EQ(ticket.begin, previous_end) << "iteration " << iteration;
            ASSERT_LE(ticket.end, job.size()) << "iteration " << iteration;
            ASSERT_LE(ticket.instructions.size(), limits.instructions) << "iteration " << iteration;
            ASSERT_LE(ticket.warnings.size(), limits.warnings + 1) << "iteration " << iteration;
            for (const Warning& warning : ticket.warnings)
                ASSERT_LE(warning.offset, job.size()) << "iteration " << iteration;
            previous_end = ticket.end;
        }

        // Piece sizes run from 1 to 97 bytes.
        const std::size_t piece = 1 + mutator.below(97);
        const std::vector<Ticket> pieces = testing::readJob(job, piece, limits);
        ASSERT_EQ(pieces.size(), whole.size()) << "iteration " << iteration;
        for (std::size_t t = 0; t < whole.size(); ++t) {
            ASSERT_EQ(testing::describe(pieces[t]), testing::describe(whole[t]))
                << "iteration " << iteration << ", ticket " << t << ", pieces of " << piece;
            ASSERT_EQ(pieces[t].warnings, whole[t].warnings)
                << "iteration " << iteration << ", ticket " << t << ", pieces of " << piece;
        }
    }
}

// Every ticket of a job fed in pieces of random sizes, from one byte to several thousand.
std::vector<Ticket> readInRandomPieces(std::string_view job, testsupport::Mutator& random,
                                       const ReaderLimits& limits)
{
    std::vector<Ticket> tickets;
    JobReader reader([&](Ticket&& ticket) { tickets.push_back(std::move(ticket)); }, limits);
    while (!job.empty()) {
        // Half the time a piece is 1 to 7 bytes and otherwise 1 to 5000, never more than what is
        // left.
        const std::size_t size = std::min(job.size(), 1 + random.below(random.below(2) ? 7 : 5000));
        reader.feed(job.substr(0, size));
        job.remove_prefix(size);
    }
    // finish() hands over the last ticket, also one whose <p> never came.
    reader.finish();
    return tickets;
}

// The reader's result depends on the bytes alone, not on how they arrive: with every limit
// small enough to be reached (text, drawings, warnings, graphics), random splits of damaged
// jobs give the tickets and warnings of the job read whole.
TEST(ReaderFuzz, RandomSplitsAtEveryLimitGiveTheTicketsOfTheWholeJob)
{
    const std::vector<std::string> seeds = seedJobs();
    testsupport::Mutator random = jobMutator(20261213);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        ReaderLimits limits;
        // Ticket bytes run from 16 to 3015, graphics from 16 to 2015 bytes, instructions from 1 to
        // 40 and warnings from 1 to 20.
        limits.ticket_bytes = 16 + random.below(3000);
        limits.graphic = 16 + random.below(2000);
        limits.instructions = 1 + random.below(40);
        limits.warnings = 1 + random.below(20);
        std::string job = seeds[random.below(seeds.size())];
        // Long texts reach the ticket's byte limit within one run of text.
        job.insert(random.below(job.size() + 1), std::string(random.below(4000), 'T'));
        // Here a job gets 0 to 5 edits, so some jobs stay undamaged.
        for (std::size_t m = random.below(6); m > 0; --m)
            random.mutate(job);

        const std::vector<Ticket> whole = testing::readJob(job, 0, limits);
        // Each job is split three different ways, and each split is compared with the one whole
        // read.
        for (int split = 0; split < 3; ++split) {
            const std::vector<Ticket> pieces = readInRandomPieces(job, random, limits);
            ASSERT_EQ(pieces.size(), whole.size()) << "iteration " << iteration;
            for (std::size_t t = 0; t < whole.size(); ++t) {
                ASSERT_EQ(testing::describe(pieces[t]), testing::describe(whole[t]))
                    << "iteration " << iteration << ", ticket " << t;
                ASSERT_EQ(pieces[t].warnings, whole[t].warnings)
                    << "iteration " << iteration << ", ticket " << t;
            }
        }
    }
}

} // namespace
} // namespace ombrel::jobreader
