/*
 * The constructor tries random names under the system temporary folder until one can be created,
 * and the destructor deletes that folder recursively, ignoring errors.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards, and
// whole-file helpers for looking at the bytes the settings file wrote.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace yy::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        std::error_code error;
        auto base = std::filesystem::temp_directory_path(error);
        // Stops on success, after 100 names, or at the first error, including failure to find the
        // temporary folder; a name that already exists sets no error, so another is tried.
        for (int tries = 0; tries < 100 && path_.empty() && !error; ++tries) {
            auto candidate = base / ("yy-store-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, so no two objects remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace yy::testing
