// Every output is whole or leaves what was there untouched, and says why it failed in plain
// words: full disks (a file-size limit, /dev/full), read-only and missing folders, pipes,
// devices and symbolic links as targets.

#include "files/output_file.h"

#include "write_failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ombrel;
namespace fs = std::filesystem;

class Folder
{
public:
    Folder()
    {
        char name[] = "/tmp/ombrel-output-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Folder()
    {
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, hidden ones included.
    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const auto& entry : fs::directory_iterator(path_))
            list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    }

private:
    fs::path path_;
};

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The output written in one go; the reason when it failed.
std::optional<std::string> writeWhole(const std::string& path, const std::string& bytes)
{
    try {
        files::OutputFile file(path);
        file.write(bytes);
        file.commit();
    } catch (const files::OutputError& error) {
        EXPECT_EQ(error.path(), path);
        return error.reason();
    }
    return std::nullopt;
}

const std::string kOld = "the layout that was there";
const std::string kNew(200000, 'n'); // more than one buffer's worth

TEST(OutputFile, FailsWithTheSystemsReasonAndKeepsWhatWasThere)
{
    const struct
    {
        const char* name;
        long long file_size_limit; // below 0: none
        bool read_only_folder;
        const char* target; // in the folder; "" for the folder's own file
        const char* reason; // empty: succeeds
    } cases[] = {
        {"the disk fills up (file-size limit)", 4096, false, "",
         "the file would be larger than "
         "the system allows"},
        {"a read-only folder", -1, true, "", "permission denied"},
        {"a missing folder", -1, false, "missing/out", "there is no such folder"},
        {"a full device", -1, false, "/dev/full", "the disk is full"},
        {"a folder", -1, false, ".", "it is a folder"},
        {"room enough", 1 << 20, false, "", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << c.name);
        Folder folder;
        const std::string file = folder.path("out");
        put(file, kOld);
        std::string target = *c.target == '\0'  ? file
                             : *c.target == '/' ? std::string(c.target)
                                                : folder.path(c.target);
        if (std::string(c.target) == ".")
            target = folder.path("");
        std::optional<std::string> reason;
        {
            if (c.read_only_folder)
                fs::permissions(folder.path(""), fs::perms::owner_read | fs::perms::owner_exec);
            const files::test::WriteLimits limits(c.file_size_limit);
            reason = writeWhole(target, kNew);
        }
        if (*c.reason == '\0') {
            EXPECT_FALSE(reason) << *reason;
            EXPECT_EQ(contentOf(file), kNew);
        } else {
            ASSERT_TRUE(reason);
            EXPECT_EQ(*reason, c.reason);
            EXPECT_EQ(contentOf(file), kOld);
        }
        fs::permissions(folder.path(""), fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"out"}) << "no temporary file is left";
    }
}

// A pipe or a device is written into, as other tools do; a link is followed and its target
// replaced whole.
TEST(OutputFile, WritesIntoWhatIsNotARegularFileAndFollowsLinks)
{
    Folder folder;
    ASSERT_EQ(mkfifo(folder.path("pipe").c_str(), 0600), 0);
    {
        files::test::PipeReader reader(folder.path("pipe"));
        EXPECT_FALSE(writeWhole(folder.path("pipe"), kNew));
        EXPECT_EQ(reader.bytes(), kNew);
    }
    EXPECT_TRUE(fs::is_fifo(folder.path("pipe")));

    EXPECT_FALSE(writeWhole("/dev/null", kNew));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::create_directory(folder.path("sub"));
    put(folder.path("sub/target"), kOld);
    fs::create_symlink("sub/target", folder.path("link"));
    fs::create_symlink("link", folder.path("link-to-link"));
    fs::create_symlink("sub/new", folder.path("dangling"));
    EXPECT_FALSE(writeWhole(folder.path("link-to-link"), kNew));
    EXPECT_TRUE(fs::is_symlink(folder.path("link")));
    EXPECT_TRUE(fs::is_symlink(folder.path("link-to-link")));
    EXPECT_EQ(contentOf(folder.path("sub/target")), kNew);
    EXPECT_FALSE(writeWhole(folder.path("dangling"), kOld));
    EXPECT_EQ(contentOf(folder.path("sub/new")), kOld);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"dangling", "link", "link-to-link", "pipe", "sub"}));
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask)
{
    Folder folder;
    put(folder.path("kept"), kOld);
    chmod(folder.path("kept").c_str(), 0640);
    EXPECT_FALSE(writeWhole(folder.path("kept"), kNew));
    EXPECT_FALSE(writeWhole(folder.path("new"), kNew));
    struct stat kept = {};
    struct stat fresh = {};
    ASSERT_EQ(stat(folder.path("kept").c_str(), &kept), 0);
    ASSERT_EQ(stat(folder.path("new").c_str(), &fresh), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0640u);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fresh.st_mode & 07777, 0666u & ~mask);
}

// An output that is not committed leaves nothing; what a killed run left is removed by the
// next, and what a running one writes is not.
TEST(OutputFile, UnfinishedOutputsLeaveNothingBehind)
{
    Folder folder;
    put(folder.path("out"), kOld);
    {
        files::OutputFile file(folder.path("out"));
        file.write(kNew);
        EXPECT_EQ(folder.names().size(), 2u) << "the temporary file while it is written";
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out"});
    EXPECT_EQ(contentOf(folder.path("out")), kOld);

    // A process that has ended: a child that did nothing.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string leftover = ".out.ombrel-" + std::to_string(gone) + "-AbC123";
    const std::string running = ".out.ombrel-" + std::to_string(getpid()) + "-XyZ789";
    // A file changed after the cleanup began is a run's work in progress, whatever its name.
    const std::string changing = ".out.ombrel-" + std::to_string(gone) + "-DeF456";
    put(folder.path(leftover), kNew);
    put(folder.path(running), kNew);
    put(folder.path(".hidden"), kNew);
    put(folder.path(changing), kNew);
    const timespec later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.path(changing).c_str(), later, 0), 0);
    files::removeLeftoverTemporaries(folder.path(""));
    std::vector<std::string> kept = {".hidden", changing, running, "out"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.names(), kept);
}

} // namespace

namespace {

// Where a link lies and whose it is, as Linux's protected_symlinks judges it.
struct LinkRow
{
    const char* why;
    unsigned folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool followed;
};

// In a sticky folder that anybody may write into, a link that belongs neither to the user nor
// to the folder's owner is not followed, whatever the system's own setting: what it points
// at stays as it was. Everywhere else a link is followed. Root makes the links of others.
TEST(OutputFile, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make links that belong to another user";
    constexpr uid_t kOther = 65534;
    const LinkRow rows[] = {
        {"another user's link in a shared sticky folder", 01777, 0, kOther, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the folder owner's link there", 01777, kOther, kOther, true},
        {"a sticky folder only its owner writes", 01755, 0, kOther, true},
        {"a shared folder without the sticky bit", 0777, 0, kOther, true},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const LinkRow& row = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.why);
        Folder folder;
        const std::string shared = folder.path("shared");
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(chmod(shared.c_str(), row.folder_mode), 0);
        ASSERT_EQ(chown(shared.c_str(), row.folder_owner, row.folder_owner), 0);
        const std::string target = folder.path("target");
        put(target, kOld);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        const std::string link = shared + "/out";
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), row.link_owner, row.link_owner), 0);

        const std::optional<std::string> failure = writeWhole(link, kNew);
        if (row.followed) {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(contentOf(target), kNew);
        } else {
            ASSERT_NE(failure, std::nullopt);
            EXPECT_NE(failure->find("symbolic link of another user"), std::string::npos)
                << *failure;
            EXPECT_EQ(contentOf(target), kOld);
        }
        struct stat status = {};
        EXPECT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link is still a link";
    }
}

} // namespace
