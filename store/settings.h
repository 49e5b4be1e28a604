#pragma once
// The settings file: an INI file in GBK read and written with the semantics
// of the Windows private-profile functions. Every operation works on the
// file itself (reads are served from a parsed copy that is checked against
// the file at each operation, or once per batch), so a second running copy
// sees our writes; changes are written as a whole new file renamed over the
// old one, so a crash or a power-off never leaves a torn file; and the
// writes of one user action are held in a batch that lands at once when the
// action's handler returns.
//
// Two running copies take turns under a lock, and every change lands on the
// file as it is under that lock: a write or deletion of a key as itself, a
// change whose keys depend on what is stored (the playlist's rows) as what
// it means (Change). When another copy holds the lock longer than the wait,
// nothing is written and nothing is lost: the changes wait in memory, in
// order, and land when the lock comes.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/text.h"

namespace yy {

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);
    // Lands the changes still waiting for the lock, waiting for it as a
    // change does (see LandPending).
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const std::filesystem::path& path() const;

    // How long a change waits for another running copy to finish its own
    // before it is kept in memory to land later.
    void setLockWait(std::chrono::milliseconds wait);

    // The value with surrounding blanks (and one pair of quotes) removed, at
    // most 10,239 bytes; empty when anything is missing.
    Text ReadSetting(TextView section, TextView key);
    // ReadSetting, then the text-to-number rule; missing reads 0.
    std::int32_t ReadSettingNumber(TextView section, TextView key);
    // Creates or replaces the key's line; creates the section (at the end of
    // the file) and the file when missing; never creates a directory. Silent
    // on failure. Line breaks and NULs in a value are stored as blanks; a
    // name that could not be read back as itself (empty, holding a line
    // break, "=" in a key, "]" in a section) is not written. A file that
    // exists but cannot be read, or is too large to be a settings file
    // (over 64 MiB), is never replaced: reads give "" and writes nothing. A
    // read-only file is read as usual and never replaced either. When the
    // path is a symbolic link, its target is replaced and the link stays.
    void WriteSetting(TextView section, TextView key, TextView value);
    void WriteSetting(TextView section, TextView key, long long value);
    // Removes the key's line; anything missing is no error.
    void DeleteSetting(TextView section, TextView key);

    // The highest key of the section that is a positive decimal number
    // written without leading zeros (as the playlist's row keys are), present
    // even if its value is empty; 0 when there is none or no file.
    std::int32_t LastNumberedKey(TextView section);

    // A change whose keys depend on what is stored (append these rows after
    // the last one; delete this row and move the rest up): `edit` makes it
    // with the operations above, and is carried out on the file as it is
    // under the lock when the change lands, on top of whatever another
    // running copy stored meanwhile, and at once on what this copy reads
    // until then. It may be carried out more than once, each time on a newer
    // version of the file, so it depends on nothing but what it holds and
    // what it reads, and touches nothing but the file.
    using Edit = std::function<void(SettingsFile&)>;
    void Change(Edit edit);

    // Changes kept in memory because another running copy held the lock
    // land with the next change, at the close of the next batch (the main
    // window's tick opens one every second, and then only takes the lock
    // when it is free), or here, waiting up to `wait` for the lock: the
    // program calls this as it closes. Until they land, every read sees them
    // on top of the file.
    void LandPending(std::chrono::milliseconds wait);

    // How many versions of the file written by someone else (another running
    // copy, a hand edit) this object has read since it was made; one that
    // cannot be read is not counted. Looks at the file first.
    std::uint64_t ForeignVersions();

    // Writes made while a batch is open land together when the outermost
    // batch closes (batches nest). The file is checked once, when the
    // outermost batch opens: reads inside the batch see that version with
    // the batch's pending writes on top, and what another running copy
    // writes meanwhile shows from the next batch on (or at once outside of
    // batches). Should another running copy have changed the file meanwhile,
    // the batch's own writes, deletions and changes go on top of what it
    // left, so neither copy loses the other's keys and rows, and the later
    // write of a key wins. A batch must not outlive its file.
    class Batch {
    public:
        explicit Batch(SettingsFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsFile& file_;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace yy
