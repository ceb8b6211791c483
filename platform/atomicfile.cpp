/*
 * Replaces a file in one step by filling a hidden sibling and renaming it over the target, while a
 * device or pipe is written directly. The constructor opens the descriptor, write() passes bytes
 * to a buffered writer, and commit() flushes, syncs, closes and renames in that order. After a
 * commit, failed or not, the descriptor is -1, so later calls throw EBADF.
 */
#include "platform/atomicfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int nameAttempts = 100;

/// The file a rename must replace: the target itself, or the file its symbolic link names.
std::string replacedFile(const std::string &target)
{
    struct stat link;
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return target;
    char resolved[PATH_MAX];
    return ::realpath(target.c_str(), resolved) ? std::string(resolved) : target;
}

/// Creates ".NAME.XXXXXX" beside `file` with the umask's permissions; returns the descriptor.
int createTemporary(const std::string &file, std::string &temporary)
{
    const std::filesystem::path path(file);
    // A name such as "dir/" has no last part to build on and fails as a directory would.
    if (!path.has_filename()) {
        errno = EISDIR;
        return -1;
    }
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06llx", static_cast<unsigned long long>(random() & 0xffffff));
        std::string name = ".";
        name += path.filename().string();
        name += suffix;
        temporary = (path.parent_path() / name).string();
        // O_EXCL refuses a name that is already taken, so only EEXIST leads to another try.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicFile::AtomicFile(std::string target)
    : m_target(std::move(target))
{
    m_file = replacedFile(m_target);
    struct stat existing;
    const bool exists = ::stat(m_file.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw WriteError(m_target, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        m_fd = ::open(m_file.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        m_fd = createTemporary(m_file, m_temporary);
        if (m_fd >= 0 && exists) {
            // The replacement keeps the permissions and, where allowed, the owner of the file it replaces.
            ::fchmod(m_fd, existing.st_mode & 07777);
            if (::fchown(m_fd, existing.st_uid, existing.st_gid) != 0) {}
        }
    }
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        throw WriteError(m_target, error);
    }
    m_writer = std::make_unique<FdWriter>(m_fd, m_target);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

void AtomicFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        throw WriteError(m_target, EBADF);
    m_writer->write(bytes);
}

void AtomicFile::commit()
{
    if (m_fd < 0)
        throw WriteError(m_target, EBADF);
    try {
        m_writer->flush();
    } catch (const WriteError &) {
        discard();
        throw;
    }
    auto fail = [this] {
        // discard() makes system calls that may change errno, so the reason is saved first.
        const int error = errno;
        discard();
        throw WriteError(m_target, error);
    };
    // The data must be on disk before the rename makes it visible under the target's name. A
    // device or pipe is not synced, as fsync() may refuse it.
    if (!m_temporary.empty() && ::fsync(m_fd) != 0)
        fail();
    const int fd = m_fd;
    // Cleared before close() so that discard(), reached through fail(), does not close the number
    // again when another open may already have it.
    m_fd = -1;
    if (::close(fd) != 0)
        fail();
    if (!m_temporary.empty() && std::rename(m_temporary.c_str(), m_file.c_str()) != 0)
        fail();
    m_committed = true;
}

// Runs after a failed commit and from the destructor; clearing both members makes a second call do
// nothing.
void AtomicFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace platform
