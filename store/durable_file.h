#pragma once
// The few operating-system calls the settings file needs, kept apart so that
// another system's version can sit beside the POSIX one: reading a whole file
// together with a stamp of its identity, replacing a file atomically and
// durably, and an exclusive lock that two running copies of the program
// share.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

// <windows.h> makes ReplaceFile a macro for its own function (ReplaceFileA);
// ours below is another. Include <windows.h> before this header.
#ifdef ReplaceFile
#undef ReplaceFile
#endif

namespace yy::durable {

// What tells one version of a file from another: its identity (device and
// inode; on Windows the volume's serial number and the file's index), size
// and modification time to the nanosecond. Files are only ever replaced
// whole, so a new version is a new file; size and time catch a file edited
// in place by someone else.
struct FileStamp {
    enum class State { Missing, Present, Failed };
    State state = State::Missing;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// What keeps a stamp meaningful while the caller holds it: as long as the
// caller keeps the pin that came with a stamp, no later version that
// ReplaceFile writes has that stamp, so "the stamp is still the same" means
// "still that version". A pin never stops another writer.
//
// How depends on the system. Where a file that is held open can still be
// replaced (POSIX), the pin keeps the version open, so the system cannot
// hand its identity to another file. Where it cannot (Windows refuses to
// rename over a file that is open), a pin would stop every other writer:
// the pin stays empty, and ReplaceFile dates every version after the one it
// replaces instead, so a reused identity never comes back with the same
// time.
class FileHandle {
public:
    using Native = std::intptr_t;  // a descriptor, or a handle elsewhere
    static constexpr Native kNone = -1;

    FileHandle() = default;
    explicit FileHandle(Native fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    Native native() const { return fd_; }
    bool open() const { return fd_ != kNone; }
    Native release() {
        Native fd = fd_;
        fd_ = kNone;
        return fd;
    }

private:
    Native fd_ = kNone;
};

// The stamp of whatever the path names now. Failed when it cannot be told
// (no permission on the way, not a regular file).
FileStamp StampOf(const std::filesystem::path& file);

enum class ReadResult { Ok, Missing, Failed, TooLarge };

// Reads the whole file. Only a regular file is read: whatever else stands at
// the path (a folder, a FIFO, a socket, a device, or a link to one of them)
// is Failed at once, without waiting on it. The stamp and the pin (see
// FileHandle) belong to the very version that was read.
ReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                         FileStamp& stamp, FileHandle& pin);

// The file a path finally names: symbolic links are followed (a relative
// target counts from the link's folder), so that a change replaces the
// target in its own folder and the link stays a link. A dangling link gives
// the missing file it points to, which a write then creates; the path itself
// when it is no link.
std::filesystem::path ResolveLinks(const std::filesystem::path& file);

// An exclusive lock for changes of the files in a folder, held for the
// duration of one change. Two running copies take turns; readers need no
// lock since a file is only ever replaced whole.
//
// It is two locks, each taken where it can be, and every copy takes both:
// - the lock file kFolderLockName in the folder (created when missing and
//   left there), used only when it is a regular file of this user's, opened
//   without following a link. It works where the folder itself cannot be
//   opened, and it is the lock the POSIX and the Windows program share on
//   one folder.
// - a lock no file in the folder can take away: on POSIX the folder itself
//   (flock on the opened folder); on Windows, where folders cannot be
//   locked, a named mutex of the session manager named after the folder.
// Whatever someone puts at the lock file's name (a link, a folder, another
// user's file), the copies still exclude each other by the second lock; a
// folder that cannot be opened still has the first. Two objects of one
// process exclude each other too. Only when neither can be had is the
// result Unsupported, and no change is written then.
inline constexpr const char* kFolderLockName = ".settings.lock";

class FolderLock {
public:
    enum class Result { Locked, NoFolder, Busy, Unsupported };

    // Waits up to `wait` for the lock.
    static Result acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                          FolderLock& lock);

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(FolderLock&& other) noexcept : folder_(std::move(other.folder_)), file_(std::move(other.file_)) {}
    FolderLock& operator=(FolderLock&& other) noexcept {
        if (this != &other) {
            release();
            folder_ = std::move(other.folder_);
            file_ = std::move(other.file_);
        }
        return *this;
    }

    bool held() const { return folder_.open() || file_.open(); }

private:
    void release();  // each system's own

    FileHandle folder_;  // the folder (POSIX) or the named mutex (Windows), when held
    FileHandle file_;    // the lock file, when held
};

// Writes `bytes` as a complete new file beside `file`, flushes it to the
// medium, renames it over `file` and flushes the folder, so the path names
// either the old file or the new one at every instant. The new file starts
// under a fresh name of its own, ".NAME.XXXXXX.new" with six random letters
// and digits, created exclusively, so no link or earlier file can occupy
// it; an existing file's mode is kept. A file that is read-only is left alone (false), as
// the profile functions leave it. `lock` is the caller's lock on the folder
// (or an unheld one when locking is not supported); under it, what killed
// writers left beside the file is removed first. On success the stamp and
// the pin (see FileHandle) describe the new file.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const FolderLock& lock,
                 FileStamp& stamp, FileHandle& pin);

// Removes the temporary files that writers killed mid-change left beside
// `file`: regular files of this user's named as ReplaceFile names them, in
// `file`'s folder and nowhere else. Anything else, however alike its name,
// stays. Only under the folder's lock: a running copy's temporary file
// exists only while it holds it.
void RemoveStaleTemporaries(const std::filesystem::path& file, const FolderLock& lock);

}  // namespace yy::durable
