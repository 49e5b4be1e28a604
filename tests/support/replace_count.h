#pragma once
// For test programs that count how often a file is replaced: the system's
// call that puts a new version in a file's place (rename on POSIX,
// MoveFileExW on Windows) is replaced in the test program
// (replace_count.cpp, linked into such a program) with one that counts each
// call by the name it renames onto, then makes it.
#include <string>

namespace yy::test {

// How many renames onto a file named `name` (the last part of the path, in
// UTF-8) the program has made so far.
int replacementsOf(const std::string& name);

}  // namespace yy::test
