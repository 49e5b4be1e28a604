// Windows version of the settings file's operating-system calls. Paths are
// std::filesystem::path, which is wide on Windows, so the wide functions take
// them as they are and no name is ever squeezed through a code page.
//
// Windows refuses to rename a file over one that is held open (whatever
// the sharing it was opened with), so a pin would stop every other copy's
// writes: no version is kept open here and the pin stays empty. What keeps
// a held stamp meaningful instead is the write time: every version written
// here is dated after the one it replaces, so a later version never has an
// earlier one's stamp even where the file system hands a file index out
// again (FAT, Wine's inode numbers).
#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "store/durable_file.h"

namespace yy::durable {

namespace {

HANDLE handleOf(const FileHandle& h) { return reinterpret_cast<HANDLE>(h.native()); }
FileHandle::Native nativeOf(HANDLE h) { return reinterpret_cast<FileHandle::Native>(h); }

// Every handle we open lets others read, write, rename and delete the file.
// A replace of a file that another copy is reading at that moment still
// waits until the reader has closed it (see moveOver).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FILETIME counts 100-nanosecond ticks since 1601-01-01; stamps keep Unix
// seconds and nanoseconds like the POSIX version.
constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;

std::int64_t unixTicks(std::int64_t fileTime) { return fileTime - kTicksTo1970; }

FileStamp failed() {
    FileStamp s;
    s.state = FileStamp::State::Failed;
    return s;
}

// The serial number of the volume a handle's file is on. Asking for it goes
// through the mount manager, which on some systems costs a round trip to
// another process (Wine: 0.2 to 0.6 ms), while the settings file is looked
// at every second: a folder's serial number is remembered for a second of
// real time, so a volume exchanged under the same folder is noticed within
// that second.
bool volumeSerial(HANDLE h, const std::filesystem::path& file, DWORD& serial) {
    using Clock = std::chrono::steady_clock;
    struct Known {
        DWORD serial;
        Clock::time_point asked;
    };
    static std::mutex guard;
    static std::map<std::wstring, Known> known;
    const std::wstring folder = file.parent_path().native();
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> lock(guard);
        auto it = known.find(folder);
        if (it != known.end() && now - it->second.asked < std::chrono::seconds(1)) {
            serial = it->second.serial;
            return true;
        }
    }
    if (!::GetVolumeInformationByHandleW(h, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return false;
    std::lock_guard<std::mutex> lock(guard);
    if (known.size() >= 64) known.clear();  // a few settings files, never many
    known[folder] = Known{serial, now};
    return true;
}

// What a full look at a path (through a handle: see StampOf) found, and
// when, in real time.
struct Learnt {
    FileStamp stamp;
    std::chrono::steady_clock::time_point when;
};
std::mutex learntGuard;
std::map<std::wstring, Learnt> learnt;

void remember(const std::filesystem::path& file, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(learntGuard);
    if (learnt.size() >= 64) learnt.clear();  // a few settings files, never many
    if (stamp.state == FileStamp::State::Present)
        learnt[file.native()] = Learnt{stamp, std::chrono::steady_clock::now()};
    else
        learnt.erase(file.native());
}

void setTime(FileStamp& s, std::int64_t fileTime) {
    const std::int64_t ticks = unixTicks(fileTime);
    s.mtimeSeconds = ticks / 10000000;
    s.mtimeNanoseconds = (ticks % 10000000) * 100;
}

// The stamp of the file a handle has open; Failed for a folder. The file
// index comes from the file's own record (kernel32's
// GetFileInformationByHandle would ask the volume for its serial number on
// every call as well).
FileStamp stampOfHandle(HANDLE h, const std::filesystem::path& file) {
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    IO_STATUS_BLOCK io;
    FILE_INTERNAL_INFORMATION internal;
    DWORD serial = 0;
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) ||
        !NT_SUCCESS(::NtQueryInformationFile(h, &io, &internal, sizeof internal, FileInternalInformation)) ||
        standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !volumeSerial(h, file, serial))
        return failed();
    FileStamp s;
    s.state = FileStamp::State::Present;
    s.device = serial;
    s.inode = std::uint64_t(internal.IndexNumber.QuadPart);
    s.size = std::uint64_t(standard.EndOfFile.QuadPart);
    setTime(s, basic.LastWriteTime.QuadPart);
    return s;
}

bool isMissingError(DWORD e) {
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_DRIVE ||
           e == ERROR_BAD_NETPATH;
}

// Opens an existing entry for reading; directories open too, so a stamp can
// tell a folder in the file's place from a missing file.
HANDLE openExisting(const std::filesystem::path& file, DWORD access) {
    return ::CreateFileW(file.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool writeAll(HANDLE h, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD chunk = left > (1u << 30) ? (1u << 30) : DWORD(left);
        DWORD written = 0;
        if (!::WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

// Renames `from` over `to`, durably. A reader in another copy of the program
// may hold `to` open for the moment it takes to read it, which makes the
// rename fail with a sharing error: that is waited out briefly.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto pause = std::chrono::microseconds(200);
    for (int tries = 0;; ++tries) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        DWORD e = ::GetLastError();
        if ((e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION) || tries == 40) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

}  // namespace

FileHandle::~FileHandle() {
    if (open()) ::CloseHandle(handleOf(*this));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (open()) ::CloseHandle(handleOf(*this));
        fd_ = other.release();
    }
    return *this;
}

// A file's identity needs a handle, and opening one costs a round trip to
// the system (Wine: 30 to 100 us) while the settings file is looked at
// every second. So the path's size and write time are read by name first:
// when a full look less than a second ago found the same, its stamp is
// still the path's. A version that ReplaceFile writes is always dated after
// the one it replaces, so it is never taken for an earlier one; what
// another program does with the path is seen in full within a second.
FileStamp StampOf(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return failed();
        // A link's own size and time are not its target's.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            FileStamp now;
            now.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            setTime(now, std::int64_t((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                      data.ftLastWriteTime.dwLowDateTime));
            std::lock_guard<std::mutex> lock(learntGuard);
            auto it = learnt.find(file.native());
            if (it != learnt.end() && std::chrono::steady_clock::now() - it->second.when < std::chrono::seconds(1) &&
                it->second.stamp.size == now.size && it->second.stamp.mtimeSeconds == now.mtimeSeconds &&
                it->second.stamp.mtimeNanoseconds == now.mtimeNanoseconds)
                return it->second.stamp;
        }
    } else if (isMissingError(::GetLastError())) {
        return FileStamp{};
    }
    HANDLE h = openExisting(file, 0);
    if (h == INVALID_HANDLE_VALUE) return isMissingError(::GetLastError()) ? FileStamp{} : failed();
    FileHandle handle(nativeOf(h));
    const FileStamp stamp = stampOfHandle(h, file);
    remember(file, stamp);
    return stamp;
}

ReadResult ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                         FileStamp& stamp, FileHandle& pin) {
    bytes.clear();
    HANDLE h = openExisting(file, GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE) {
        bool missing = isMissingError(::GetLastError());
        stamp = missing ? FileStamp{} : failed();
        return missing ? ReadResult::Missing : ReadResult::Failed;
    }
    FileHandle handle(nativeOf(h));
    // Only a file on a disk is read (not a pipe or a device); a folder has
    // no stamp.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        stamp = failed();
        return ReadResult::Failed;
    }
    // The stamp is taken before reading: should the file change while it is
    // read, the next look finds a newer stamp and reads again.
    stamp = stampOfHandle(h, file);
    if (stamp.state != FileStamp::State::Present) return ReadResult::Failed;
    remember(file, stamp);
    if (stamp.size > maxBytes) return ReadResult::TooLarge;
    bytes.reserve(std::size_t(stamp.size));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
            bytes.clear();
            stamp = failed();
            return ReadResult::Failed;
        }
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            bytes.clear();
            return ReadResult::TooLarge;
        }
        bytes.append(buffer, n);
    }
    pin = FileHandle();
    return ReadResult::Ok;
}

std::filesystem::path ResolveLinks(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    // As many links as the system itself follows; a longer chain or a loop
    // cannot be read either, so no write reaches it.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec) || ec) return path;
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

namespace {

constexpr std::size_t kTempRandom = 6;

bool isLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Whether a folder entry is named as ReplaceFile names the new version of
// `name`: "." NAME "." six letters or digits ".new".
bool isTemporaryName(const std::wstring& entry, const std::wstring& name) {
    const std::wstring end = L".new";
    const std::size_t start = 1 + name.size() + 1;
    if (entry.size() != start + kTempRandom + end.size() || entry[0] != L'.' ||
        entry.compare(1, name.size(), name) != 0 || entry[start - 1] != L'.' ||
        entry.compare(start + kTempRandom, end.size(), end) != 0)
        return false;
    for (std::size_t i = start; i < start + kTempRandom; ++i)
        if (!isLetterOrDigit(entry[i])) return false;
    return true;
}

// The security identifiers the files this process creates are owned by:
// its user, and the token's default owner (an administrator's files may be
// owned by the administrators' group).
class OwnSids {
public:
    OwnSids() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        user_ = query(token, TokenUser);
        owner_ = query(token, TokenOwner);
        ::CloseHandle(token);
    }
    bool owns(PSID sid) const {
        return (user_ && ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user_.get())->User.Sid)) ||
               (owner_ && ::EqualSid(sid, reinterpret_cast<TOKEN_OWNER*>(owner_.get())->Owner));
    }

private:
    static std::unique_ptr<unsigned char[]> query(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        if (size == 0) return nullptr;
        auto info = std::make_unique<unsigned char[]>(size);
        if (!::GetTokenInformation(token, kind, info.get(), size, &size)) return nullptr;
        return info;
    }
    std::unique_ptr<unsigned char[]> user_, owner_;
};

bool ownedByUs(const std::filesystem::path& file, const OwnSids& sids) {
    DWORD size = 0;
    ::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0) return false;
    auto descriptor = std::make_unique<unsigned char[]>(size);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    return ::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, descriptor.get(), size, &size) &&
           ::GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted) && owner != nullptr &&
           sids.owns(owner);
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& file, const FolderLock& lock) {
    if (!lock.held()) return;
    std::error_code ec;
    const std::wstring name = file.filename().wstring();
    std::unique_ptr<OwnSids> sids;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(file), ec)) {
        if (!isTemporaryName(entry.path().filename().wstring(), name)) continue;
        // A plain file: no folder, no link (a reparse point), whoever made it.
        const DWORD attributes = ::GetFileAttributesW(entry.path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        if (!sids) sids = std::make_unique<OwnSids>();
        if (ownedByUs(entry.path(), *sids)) ::DeleteFileW(entry.path().c_str());
    }
}

namespace {

// The folder mutexes this process holds, by handle: a mutex is held by a
// thread, and taking it again on the same thread would succeed, so two
// locks of one process are told apart here.
std::mutex heldGuard;
std::map<FileHandle::Native, std::wstring> heldMutexes;

bool heldHere(const std::wstring& name) {
    std::lock_guard<std::mutex> guard(heldGuard);
    for (const auto& [handle, held] : heldMutexes)
        if (held == name) return true;
    return false;
}

// The mutex's name: one per folder, whatever case or form the path was
// given in, for every session on the machine.
std::wstring mutexName(const std::filesystem::path& folder) {
    std::error_code ec;
    std::wstring path = std::filesystem::absolute(folder, ec).lexically_normal().native();
    if (ec) path = folder.native();
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (wchar_t c : path) {
        hash ^= std::uint64_t(std::towlower(c == L'/' ? L'\\' : c));
        hash *= 1099511628211ULL;
    }
    wchar_t hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
    hex[16] = 0;
    return std::wstring(L"Global\\youyou-music.settings.") + hex;
}

// The lock file, when what stands at its name is a plain file on a disk
// that we may write (created when nothing does); none otherwise. A link is
// opened as itself, never followed.
FileHandle openLockFile(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder / kFolderLockName;
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FileHandle();
    FileHandle handle(nativeOf(h));
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return FileHandle();
    return handle;
}

}  // namespace

// The mutex is let go before its handle is closed: closing alone would
// leave it held by this thread.
void FolderLock::release() {
    if (folder_.open()) {
        ::ReleaseMutex(handleOf(folder_));
        std::lock_guard<std::mutex> guard(heldGuard);
        heldMutexes.erase(folder_.native());
    }
    folder_ = FileHandle();
    file_ = FileHandle();
}

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                       FolderLock& lock) {
    lock = FolderLock();
    DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && isMissingError(::GetLastError())) return Result::NoFolder;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Result::NoFolder;
    const std::wstring name = mutexName(folder);
    HANDLE created = ::CreateMutexW(nullptr, FALSE, name.c_str());
    FileHandle mutex(created != nullptr ? nativeOf(created) : FileHandle::kNone);
    FileHandle file = openLockFile(folder);
    if (!mutex.open() && !file.open()) return Result::Unsupported;

    // What is held goes into `lock` at once, so that giving up lets go of it.
    auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (mutex.open() && !heldHere(name)) {
            const DWORD got = ::WaitForSingleObject(handleOf(mutex), 0);
            if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {  // abandoned: its holder was killed
                std::lock_guard<std::mutex> guard(heldGuard);
                heldMutexes[mutex.native()] = name;
                lock.folder_ = std::move(mutex);
            } else if (got != WAIT_TIMEOUT) {
                mutex = FileHandle();
            }
        }
        if (file.open()) {
            OVERLAPPED at{};
            if (::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
                lock.file_ = std::move(file);
            } else {
                DWORD e = ::GetLastError();
                if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) file = FileHandle();
            }
        }
        if (!lock.held() && !mutex.open() && !file.open()) return Result::Unsupported;
        if (!mutex.open() && !file.open()) return Result::Locked;
        if (std::chrono::steady_clock::now() >= deadline) {
            lock = FolderLock();
            return Result::Busy;
        }
        // The other copy holds it for one write of a small file.
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(2)) pause *= 2;
    }
}

namespace {

// A name for the new version of `file` beside it that no one else uses now
// and no earlier version used: the process, the moment and a count, mixed
// into six letters and digits.
std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned attempt) {
    static std::uint64_t count = 0;
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    std::uint64_t mix = (std::uint64_t(::GetCurrentProcessId()) << 32) ^ std::uint64_t(now.QuadPart) ^
                        (++count * 0x9E3779B97F4A7C15ULL) ^ attempt;
    mix ^= mix >> 33;
    mix *= 0xFF51AFD7ED558CCDULL;
    mix ^= mix >> 33;
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring name = L"." + file.filename().wstring() + L".";
    for (std::size_t i = 0; i < kTempRandom; ++i, mix /= 62) name += kAlphabet[mix % 62];
    return folderOf(file) / (name + L".new");
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const FolderLock& lock,
                 FileStamp& stamp, FileHandle& pin) {
    WIN32_FILE_ATTRIBUTE_DATA old;
    const bool exists = ::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &old);
    // Whoever made the file read-only meant it.
    if (exists && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return false;
    RemoveStaleTemporaries(file, lock);
    // A fresh name, created exclusively: it can neither follow a planted
    // link nor reuse a file that is already there.
    std::filesystem::path temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporaryName(file, attempt);
        h = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD e = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (h == INVALID_HANDLE_VALUE && e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS &&
            e != ERROR_ACCESS_DENIED)
            return false;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    FileHandle handle(nativeOf(h));
    bool written = writeAll(h, bytes);
    if (written && exists) {
        // Dated after the version it replaces, even when that one is dated
        // ahead of the clock or the clock has not moved on since: no later
        // version then has the stamp of an earlier one (see the pin). The
        // time is set, not left to the file system, which may date a write
        // coarser than the clock reads.
        ULARGE_INTEGER now, before;
        FILETIME clock;
        ::GetSystemTimeAsFileTime(&clock);
        now.LowPart = clock.dwLowDateTime;
        now.HighPart = clock.dwHighDateTime;
        before.LowPart = old.ftLastWriteTime.dwLowDateTime;
        before.HighPart = old.ftLastWriteTime.dwHighDateTime;
        if (now.QuadPart <= before.QuadPart) now.QuadPart = before.QuadPart + 1;
        FILETIME dated{now.LowPart, now.HighPart};
        written = ::SetFileTime(h, nullptr, nullptr, &dated);
    }
    written = written && ::FlushFileBuffers(h);
    // The new version's own stamp, whatever happens at the path once it is
    // there: a rename changes none of it.
    const FileStamp newStamp = written ? stampOfHandle(h, file) : failed();
    handle = FileHandle();
    if (newStamp.state != FileStamp::State::Present || !moveOver(temp, file)) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    stamp = newStamp;
    remember(file, stamp);
    pin = FileHandle();
    return true;
}

}  // namespace yy::durable
