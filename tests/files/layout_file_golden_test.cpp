/*
 * Checks the saved demonstration ticket against a stored reference file in both directions.
 * Writing must reproduce the file's bytes, and reading the file must give the ticket's file
 * content. Setting OMBREL_UPDATE_GOLDEN rewrites the reference instead and skips the comparison.
 */
#include "files/layout_file.h"
#include "files/layout_file_reader.h"
#include "files/layout_file_writer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace ombrel;

constexpr const char* kGoldenFile = "demonstration_ticket.layout";

// See README.md in this directory for how to regenerate the file and review the change.
TEST(LayoutFileGolden, DemonstrationTicketBytesMatchTheReferenceFile)
{
    const std::string bytes = files::fileFromLayout(files::testing::demonstrationLayout());
    if (std::getenv("OMBREL_UPDATE_GOLDEN") != nullptr) {
        files::testing::writeTestFile(kGoldenFile, bytes);
        GTEST_SKIP() << "rewrote " << kGoldenFile;
    }
    EXPECT_EQ(bytes, files::testing::readTestFile(kGoldenFile));
}

TEST(LayoutFileGolden, ReferenceFileReadsAsTheDemonstrationTicket)
{
    const files::LayoutFileContent content =
        files::readLayoutFile(files::testing::readTestFile(kGoldenFile));
    // The comparison uses file content because the reference holds only saved members.
    EXPECT_EQ(content, files::layoutFileContentOf(files::testing::demonstrationLayout()));
}

} // namespace
