#pragma once
// The settings file: an INI file in GBK read and written with the semantics
// of the Windows private-profile functions. Every operation works on the
// file itself (reads are served from a parsed copy that is checked against
// the file each time), so a second running copy sees our writes; changes
// are written as a whole new file renamed over the old one, so a crash or a
// power-off never leaves a torn file; and the writes of one user action are
// held in a batch that lands at once when the action's handler returns.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/text.h"

namespace yy {

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const std::filesystem::path& path() const;

    // How long a change waits for another running copy to finish its own
    // before giving up (silently, like any failed write).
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

    // For a change that depends on what is stored (the playlist's rows and
    // keys): takes the lock that writes take and keeps it until the open
    // batch lands, then looks at the file once more. From here to the end of
    // the batch no other running copy can change the file, so what is read
    // now is what the batch's writes go on top of. Does nothing outside a
    // batch; false when the lock cannot be had (the batch's writes then
    // take their chances as usual).
    bool HoldLock();
    // How many versions of the file written by someone else (another running
    // copy, a hand edit) this object has read since it was made; one that
    // cannot be read is not counted. Looks at the file first.
    std::uint64_t ForeignVersions();

    // Writes made while a batch is open land together when the outermost
    // batch closes (batches nest). Reads inside a batch see its pending
    // writes. Should another running copy have changed the file meanwhile,
    // the batch's own writes and deletions go on top of what it left, so
    // neither copy loses the other's keys and the later write of a key wins.
    // A batch must not outlive its file.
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
