#pragma once
// The settings file: an INI file in GBK read and written with the semantics
// of the Windows private-profile functions. Every operation works on the
// file itself (reads are served from a parsed copy that is checked against
// the file each time), so a second running copy sees our writes; changes
// are written as a whole new file renamed over the old one, so a crash or a
// power-off never leaves a torn file; and the writes of one user action are
// held in a batch that lands at once when the action's handler returns.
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

    // The value with surrounding blanks (and one pair of quotes) removed, at
    // most 10,239 bytes; empty when anything is missing.
    Text ReadSetting(TextView section, TextView key);
    // ReadSetting, then the text-to-number rule; missing reads 0.
    std::int32_t ReadSettingNumber(TextView section, TextView key);
    // Creates or replaces the key's line; creates the section (at the end of
    // the file) and the file when missing; never creates a directory. Silent
    // on failure.
    void WriteSetting(TextView section, TextView key, TextView value);
    void WriteSetting(TextView section, TextView key, long long value);
    // Removes the key's line; anything missing is no error.
    void DeleteSetting(TextView section, TextView key);

    // Writes made while a batch is open land together when the outermost
    // batch closes. Reads inside a batch see its pending writes.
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
