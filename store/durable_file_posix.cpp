// POSIX version of the settings file's operating-system calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "store/durable_file.h"

namespace yy::durable {

namespace {

int fdOf(const FileHandle& h) { return static_cast<int>(h.native()); }

FileStamp stampFrom(const struct stat& st) {
    FileStamp s;
    s.state = FileStamp::State::Present;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtimeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.mtimeNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return s;
}

FileStamp failed() {
    FileStamp s;
    s.state = FileStamp::State::Failed;
    return s;
}

bool isMissingError(int e) { return e == ENOENT || e == ENOTDIR; }

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileHandle::~FileHandle() {
    if (open()) ::close(fdOf(*this));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (open()) ::close(fdOf(*this));
        fd_ = other.release();
    }
    return *this;
}

FileStamp StampOf(const std::filesystem::path& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        if (isMissingError(errno)) return FileStamp{};
        return failed();
    }
    if (!S_ISREG(st.st_mode)) return failed();
    return stampFrom(st);
}

ReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                         FileStamp& stamp, FileHandle& pin) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; the check
    // below turns away whatever is not a regular file before it is read.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        bool missing = isMissingError(errno);
        stamp = missing ? FileStamp{} : failed();
        return missing ? ReadResult::Missing : ReadResult::Failed;
    }
    FileHandle handle(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        stamp = failed();
        return ReadResult::Failed;
    }
    // The stamp is taken before reading: should the file change while it is
    // read, the next look finds a newer stamp and reads again.
    stamp = stampFrom(st);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return ReadResult::TooLarge;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            stamp = failed();
            return ReadResult::Failed;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            bytes.clear();
            return ReadResult::TooLarge;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    pin = std::move(handle);
    return ReadResult::Ok;
}

std::filesystem::path ResolveLinks(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    // As many links as the system itself follows; a longer chain or a loop
    // cannot be read either, so no write reaches it.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

namespace {

// Locks the whole lock file for writing. Locks of open files (not of
// processes) where the system has them, so two objects of one process
// exclude each other too.
int lockFile(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
    if (errno != EINVAL) return -1;
#endif
    return ::fcntl(fd, F_SETLK, &range);
}

bool isBusyError(int e) { return e == EAGAIN || e == EACCES || e == EWOULDBLOCK; }

// The lock file, when what stands at its name is a regular file of this
// user's (created when nothing does); none otherwise. A link is not
// followed, and nothing waits on a FIFO.
FileHandle openLockFile(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder / kFolderLockName;
    FileHandle handle(::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st;
    if (handle.open() && (::fstat(fdOf(handle), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        return FileHandle();
    return handle;
}

}  // namespace

// Closing the descriptors lets go of both locks.
void FolderLock::release() {
    folder_ = FileHandle();
    file_ = FileHandle();
}

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                       FolderLock& lock) {
    lock = FolderLock();
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!dir.open() && isMissingError(errno)) return Result::NoFolder;
    FileHandle file = openLockFile(folder);
    if (!dir.open() && !file.open()) return Result::Unsupported;

    bool dirLocked = false, fileLocked = false;
    auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        // A lock the system cannot give here (a file system without flock
        // on folders, or without record locks) is done without; the other
        // one serves.
        if (dir.open() && !dirLocked) {
            if (::flock(fdOf(dir), LOCK_EX | LOCK_NB) == 0)
                dirLocked = true;
            else if (errno != EINTR && !isBusyError(errno))
                dir = FileHandle();
        }
        if (file.open() && !fileLocked) {
            if (lockFile(fdOf(file)) == 0)
                fileLocked = true;
            else if (errno != EINTR && !isBusyError(errno))
                file = FileHandle();
        }
        if (!dir.open() && !file.open()) return Result::Unsupported;
        if (dirLocked == dir.open() && fileLocked == file.open()) {
            lock.folder_ = std::move(dir);
            lock.file_ = std::move(file);
            return Result::Locked;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
        // The other copy holds it for one write of a small file.
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(2)) pause *= 2;
    }
}

namespace {

constexpr std::string_view kTempEnd = ".new";
constexpr std::size_t kTempRandom = 6;  // mkostemps' XXXXXX

// Whether a folder entry is named as ReplaceFile names the new version of
// `name`: "." NAME "." six letters or digits ".new".
bool isTemporaryName(std::string_view entry, const std::string& name) {
    const std::size_t start = 1 + name.size() + 1;
    if (entry.size() != start + kTempRandom + kTempEnd.size() || entry[0] != '.' ||
        entry.substr(1, name.size()) != name || entry[start - 1] != '.' ||
        entry.substr(start + kTempRandom) != kTempEnd)
        return false;
    for (char c : entry.substr(start, kTempRandom))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& file, const FolderLock& lock) {
    if (!lock.held()) return;
    const std::filesystem::path folder = folderOf(file);
    const std::string name = file.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        if (isTemporaryName(entry->d_name, name) &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

namespace {

// The process's file-creation mask, read without changing it where the
// system can say it (changing it, even for a moment, races other threads).
mode_t processUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const FolderLock& lock,
                 FileStamp& stamp, FileHandle& pin) {
    const std::filesystem::path folder = folderOf(file);
    struct stat old;
    const bool exists = ::stat(file.c_str(), &old) == 0;
    // Whoever made the file read-only meant it (for every user, root too).
    if (exists && ((old.st_mode & S_IWUSR) == 0 || ::access(file.c_str(), W_OK) != 0)) return false;
    RemoveStaleTemporaries(file, lock);

    // A fresh name, created exclusively: it can neither follow a planted
    // link nor reuse a file that is already there.
    std::string temp = (folder / ("." + file.filename().string() + "." + std::string(kTempRandom, 'X'))).string() +
                       std::string(kTempEnd);
    int fd = ::mkostemps(temp.data(), int(kTempEnd.size()), O_CLOEXEC);
    if (fd < 0) return false;
    FileHandle handle(fd);
    // The new version keeps the old one's mode; a new file gets what any
    // file the user creates gets (the temporary name starts out private).
    ::fchmod(fd, exists && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0666 & ~processUmask());

    struct stat st;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (::fstat(fd, &st) != 0) return false;
    stamp = stampFrom(st);
    pin = std::move(handle);
    return true;
}

}  // namespace yy::durable
