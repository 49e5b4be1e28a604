#pragma once
// A file the Linux backends read (a picture, a file they probe for its kind
// of sound), opened only when it is a regular file: whatever else may stand
// at a path (a FIFO, a device, a socket, a folder) is refused at once, never
// waited on or read without end. Links are followed, as for any file the
// user names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace yy::posix {

class RegularFile {
public:
    explicit RegularFile(const std::string& path) {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) size_ = std::uint64_t(st.st_size);
    }
    ~RegularFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }

    // Up to `length` bytes from `offset` on; fewer at the end of the file
    // or after an error.
    std::size_t read(std::uint64_t offset, void* into, std::size_t length) const {
        std::size_t got = 0;
        while (fd_ >= 0 && got < length) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(into) + got, length - got, off_t(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        return got;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace yy::posix
