#pragma once
// What every system's version of the settings file's operating-system calls
// (store/durable_file.h) promises: one suite of expectations. The version
// under test is the one the test program is linked with, so the suite uses
// nothing but the standard library and GoogleTest and builds for every
// system. A system joins with one line in a test file of its own, inside
// namespace yy::contract, naming how its pins keep a held stamp meaningful
// (see FileHandle in store/durable_file.h):
//
//     YY_DURABLE_FILE_CONTRACT(Win32, VersionsDatedAfter);
//
// linked with durable_file_contract.cpp and that system's durable_file_*.cpp
// (see tests/contract/CMakeLists.txt).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace yy::contract {

enum class PinRule {
    HoldsTheVersionOpen,  // the pin keeps the version, and so its identity
    VersionsDatedAfter,   // the pin stays empty; each version is dated after the one it replaces
};

struct DurableFileCase {
    const char* system;
    PinRule pins;
};

inline void PrintTo(const DurableFileCase& c, std::ostream* out) { *out << c.system; }

class DurableFileContract : public ::testing::TestWithParam<DurableFileCase> {
protected:
    bool pinsHoldVersions() const { return GetParam().pins == PinRule::HoldsTheVersionOpen; }
};

#define YY_DURABLE_FILE_CONTRACT(name, rule)                                                                   \
    INSTANTIATE_TEST_SUITE_P(name, DurableFileContract,                                                        \
                             ::testing::Values(::yy::contract::DurableFileCase{#name,                          \
                                                                               ::yy::contract::PinRule::rule}), \
                             [](const auto&) { return std::string(#name); })

}  // namespace yy::contract
