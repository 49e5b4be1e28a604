#pragma once
// A fresh folder for one test (or one test program), removed with everything
// in it afterwards, and whole-file helpers for looking at the bytes written.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace yy::test {

class TempFolder {
public:
    // A new folder "<prefix>-<random number>" in the system's temporary
    // folder, open to its owner only; empty path() when none could be made.
    explicit TempFolder(const std::string& prefix = "yy-test") {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) return;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = base / (prefix + "-" + std::to_string(random()));
            if (fs::create_directory(candidate, error)) {
                fs::permissions(candidate, fs::perms::owner_all, error);
                path_ = std::move(candidate);
                return;
            }
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace yy::test
