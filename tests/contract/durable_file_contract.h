#pragma once
// What every system's version of the settings file's operating-system calls
// (store/durable_file.h) promises: one suite of expectations. The version
// under test is the one the test program is linked with, so the suite uses
// nothing but the standard library and GoogleTest and builds for every
// system. A system joins with one line in a test file of its own, inside
// namespace yy::contract:
//
//     YY_DURABLE_FILE_CONTRACT(Win32);
//
// linked with durable_file_contract.cpp and that system's durable_file_*.cpp
// (see tests/contract/CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>

namespace yy::contract {

class DurableFileContract : public ::testing::TestWithParam<std::string> {};

#define YY_DURABLE_FILE_CONTRACT(name)                                              \
    INSTANTIATE_TEST_SUITE_P(name, DurableFileContract, ::testing::Values(#name), \
                             [](const auto&) { return std::string(#name); })

}  // namespace yy::contract
