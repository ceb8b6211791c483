// The atomic file writer: a target is replaced whole or not at all, and every failed write is
// reported with the system's reason.

#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::WriteError;

class AtomicFileTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the X characters in place, so the name has to be a writable array. Each
    // test gets a fresh directory, which lets fileCount start from zero.
    void SetUp() override
    {
        char name[] = "/tmp/atomicfile_test.XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_directory = name;
    }
    void TearDown() override { fs::remove_all(m_directory); }

    std::string path(const std::string &name) const { return (m_directory / name).string(); }
    // Counts the direct entries of the directory, whatever their names, so a temporary file left
    // beside a target raises the count.
    int fileCount() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(m_directory), fs::directory_iterator()));
    }

    fs::path m_directory;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so absence has to
// be tested with fs::exists.
std::string contents(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is closed at the end of the statement, so the text is in the file before the
// caller goes on.
void writeText(const std::string &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary) << text;
}

TEST_F(AtomicFileTest, CommitReplacesTheTargetWithEveryByteStreamed)
{
    const std::string target = path("rows.csv");
    writeText(target, "old\n");
    std::string expected;
    {
        AtomicFile file(target);
        // Pieces below, at and far above the writer's buffer, with every byte value.
        for (std::size_t size : {1u, 7u, 65535u, 65536u, 65537u, 300000u, 3u}) {
            std::string piece(size, '\0');
            // 131 is odd, so any 256 bytes in a row take every value once. Adding the size shifts
            // the start: the 7-byte piece begins 7, 138, while the 65536-byte piece begins 0, 131.
            // A lost or swapped stretch therefore shows up in the comparison.
            for (std::size_t i = 0; i < size; ++i)
                piece[i] = static_cast<char>((i * 131 + size) & 0xff);
            file.write(piece);
            expected += piece;
        }
        // By now 496619 bytes have been streamed, far more than the buffer holds, so this also
        // proves that overflowing data does not go to the target.
        EXPECT_EQ(contents(target), "old\n") << "the target is untouched until the commit";
        file.commit();
    }
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(fileCount(), 1) << "no temporary file is left";
}

TEST_F(AtomicFileTest, AFileNeverCommittedLeavesNoTrace)
{
    const std::string existing = path("existing.csv");
    writeText(existing, "old\n");
    {
        AtomicFile replaced(existing);
        AtomicFile created(path("new.csv"));
        // One write is larger than the buffer and the other is a single byte, so both flushed and
        // still buffered data must be dropped when the scope ends without a commit.
        replaced.write(std::string(200000, 'x'));
        created.write("x");
    }
    EXPECT_EQ(contents(existing), "old\n");
    EXPECT_FALSE(fs::exists(path("new.csv")));
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    const std::string target = path("private.csv");
    // The mode is changed before the writer is constructed, so the writer can find it whether it
    // looks then or at commit.
    writeText(target, "old\n");
    ::chmod(target.c_str(), 0640);
    AtomicFile file(target);
    file.write("new\n");
    file.commit();
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask removes the file type bits from st_mode and leaves the permission, set-id and
    // sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(target), "new\n");
}

TEST_F(AtomicFileTest, ReportsEachFailureWithTheSystemsReason)
{
    struct Case {
        const char *what;
        std::string target;
        std::size_t bytes;
        // Only the tail of the message, from the quote that closes the path: "/dev/full" gives
        // "cannot write '/dev/full': No space left on device".
        const char *message;
    };
    const Case cases[] = {
        {"missing directory", path("none/rows.csv"), 1, "': No such file or directory"},
        {"a directory", m_directory.string(), 1, "': Is a directory"},
        {"full device, buffered", "/dev/full", 10, "': No space left on device"},
        {"full device, large", "/dev/full", 1 << 20, "': No space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The try block spans construction, write and commit because the cases may fail at
        // different steps: 10 bytes fit in the buffer, whereas 1 << 20 bytes do not.
        try {
            AtomicFile file(c.target);
            file.write(std::string(c.bytes, 'x'));
            file.commit();
            ADD_FAILURE() << "no error";
        } catch (const WriteError &e) {
            EXPECT_EQ(e.what(), "cannot write '" + c.target + c.message);
        }
    }
    EXPECT_EQ(fileCount(), 0);
}

// Renaming a temporary file over a device would put a regular file in its place, so the test
// checks that the path is still a character device after the commit.
TEST_F(AtomicFileTest, WritesADeviceInPlace)
{
    AtomicFile file("/dev/null");
    file.write("discarded\n");
    file.commit();
    struct stat status;
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null is still the device";
}

} // namespace
