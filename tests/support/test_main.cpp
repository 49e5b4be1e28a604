// Every test program's main: GoogleTest, with one rule added. A skipped test
// fails unless tests/allowed_skips.txt names it with the reason it gives, so
// a check that quietly stopped running shows; an allowed skip is printed
// with its reason ("[ ALLOWED  ] name: reason"), for the log and for the
// Wine runner, which fails any skip the program did not vouch for.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

extern const char kAllowedSkips[];

namespace {

// Name → reason, from the allow-list's lines (# starts a comment).
std::map<std::string, std::string> allowedSkips() {
    std::map<std::string, std::string> allowed;
    std::istringstream lines(kAllowedSkips);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        allowed[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return allowed;
}

class SkipRule : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { reason_.clear(); }
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped()) reason_ = result.message();
    }
    // Runs before the printer's: a failure added here is the test's.
    void OnTestEnd(const testing::TestInfo& test) override {
        if (!test.result()->Skipped()) return;
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        const auto allowed = allowed_.find(name);
        if (allowed == allowed_.end())
            ADD_FAILURE() << "skipped (\"" << reason_ << "\"), and tests/allowed_skips.txt does not allow it";
        else if (allowed->second != reason_)
            ADD_FAILURE() << "skipped for \"" << reason_ << "\"; tests/allowed_skips.txt allows it only for \""
                          << allowed->second << "\"";
        else
            std::printf("[ ALLOWED  ] %s: %s\n", name.c_str(), reason_.c_str());
        std::fflush(stdout);
    }

private:
    const std::map<std::string, std::string> allowed_ = allowedSkips();
    std::string reason_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SkipRule);
    return RUN_ALL_TESTS();
}
