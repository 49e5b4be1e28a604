// POSIX version of the settings file's operating-system calls.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                       FolderLock& lock) {
    lock = FolderLock();
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return isMissingError(errno) ? Result::NoFolder : Result::Unsupported;
    FileHandle handle(fd);
    auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.handle_ = std::move(handle);
            return Result::Locked;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Result::Unsupported;
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
        // The other copy holds it for one write of a small file.
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(2)) pause *= 2;
    }
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const FolderLock& lock,
                 FileStamp& stamp, FileHandle& pin) {
    std::filesystem::path folder = folderOf(file);
    // Under the lock one fixed name serves (a copy killed mid-write leaves at
    // most that one file, which the next write reuses); without it each
    // process needs its own.
    std::string tempName = "." + file.filename().string();
    if (!lock.held()) tempName += "." + std::to_string(::getpid());
    tempName += ".new";
    std::filesystem::path temp = folder / tempName;

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    FileHandle handle(fd);
    struct stat old;
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    struct stat st;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable.
    if (lock.held()) {
        ::fsync(fdOf(lock.folderHandle()));
    } else {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    if (::fstat(fd, &st) != 0) return false;
    stamp = stampFrom(st);
    pin = std::move(handle);
    return true;
}

}  // namespace yy::durable
