// The Windows services that can be checked without touching the machine:
// the switch-off through a stand-in table of the token and shutdown calls,
// the open dialog's answer, and the desktop shortcut as a shell link.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backends/win32/win32_power.h"
#include "backends/win32/win32_services.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

// Records, for one case, the faked calls in the order they came and the arguments they saw. It
// also holds the result each fake is to return. The test points the global power at one on the
// stack before calling switchOff.
struct PowerCalls {
    std::vector<std::string> calls;
    std::string privilege;
    DWORD tokenAccess = 0;
    UINT exitFlags = 0;
    // Starts at a value no call gives, so a reason of 0 read afterwards can only have been written
    // by the exit call.
    DWORD exitReason = 0xFFFFFFFF;
    DWORD enabled = 0;
    BOOL openResult = TRUE, lookupResult = TRUE, adjustResult = TRUE, exitResult = TRUE;
    // Returned by the faked last-error call. It lets a case have the adjustment return TRUE while
    // the privilege is still not granted.
    DWORD adjustError = ERROR_SUCCESS;
};
// Global because the fakes are plain function pointers with no context argument; it is set before
// each switchOff and cleared after.
PowerCalls* power = nullptr;
// The handle the faked open hands out; the adjust and close fakes compare against it to tell
// whether Win32Power passed the same token on.
const HANDLE kToken = reinterpret_cast<HANDLE>(0x1234);

BOOL WINAPI fakeOpenToken(HANDLE, DWORD access, PHANDLE token) {
    power->calls.push_back("open");
    power->tokenAccess = access;
    *token = kToken;
    return power->openResult;
}
BOOL WINAPI fakeLookup(LPCSTR, LPCSTR name, PLUID luid) {
    power->calls.push_back("lookup");
    power->privilege = name;
    // The lookup hands out LowPart 19 even when it reports failure; fakeAdjust accepts only that
    // value, so "adjust-wrong" shows the looked-up LUID was not passed through.
    luid->LowPart = 19;
    luid->HighPart = 0;
    return power->lookupResult;
}
BOOL WINAPI fakeAdjust(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES p, DWORD, PTOKEN_PRIVILEGES, PDWORD) {
    power->calls.push_back(token == kToken && !disableAll && p->PrivilegeCount == 1 && p->Privileges[0].Luid.LowPart == 19
                               ? "adjust"
                               : "adjust-wrong");
    power->enabled = p->Privileges[0].Attributes;
    return power->adjustResult;
}
// In the "privilege not held" case the adjustment returns TRUE but this returns
// ERROR_NOT_ALL_ASSIGNED, and the expected calls then stop before exit.
DWORD WINAPI fakeLastError() { return power->adjustError; }
BOOL WINAPI fakeExit(UINT flags, DWORD reason) {
    power->calls.push_back("exit");
    power->exitFlags = flags;
    power->exitReason = reason;
    return power->exitResult;
}
BOOL WINAPI fakeClose(HANDLE token) {
    power->calls.push_back(token == kToken ? "close" : "close-wrong");
    return TRUE;
}

// The table Win32Power is built with; every entry points at a fake that reports through power.
win32::PowerFunctions fakePower() {
    win32::PowerFunctions fn;
    fn.openProcessToken = fakeOpenToken;
    fn.lookupPrivilegeValue = fakeLookup;
    fn.adjustTokenPrivileges = fakeAdjust;
    fn.getLastError = fakeLastError;
    fn.exitWindows = fakeExit;
    fn.closeHandle = fakeClose;
    return fn;
}

// The expected call lists fix the order: the token is closed before exit is asked for, and once
// opened it is closed on every later failure. A failed open closes nothing and stops there.
TEST(Win32Power, TakesTheShutdownPrivilegeThenAsksForAPowerOffOnlyWithIt) {
    struct Case {
        const char* name;
        BOOL openResult, lookupResult, adjustResult;
        DWORD adjustError;
        BOOL exitResult;
        std::vector<std::string> calls;
        bool result;
    };
    const Case cases[] = {
        {"granted", TRUE, TRUE, TRUE, ERROR_SUCCESS, TRUE, {"open", "lookup", "adjust", "close", "exit"}, true},
        {"granted, refused by the system", TRUE, TRUE, TRUE, ERROR_SUCCESS, FALSE,
         {"open", "lookup", "adjust", "close", "exit"}, false},
        {"no token", FALSE, TRUE, TRUE, ERROR_SUCCESS, TRUE, {"open"}, false},
        {"privilege not held", TRUE, TRUE, TRUE, ERROR_NOT_ALL_ASSIGNED, TRUE, {"open", "lookup", "adjust", "close"},
         false},
        {"adjustment failed", TRUE, TRUE, FALSE, ERROR_ACCESS_DENIED, TRUE, {"open", "lookup", "adjust", "close"},
         false},
        {"privilege unknown", TRUE, FALSE, TRUE, ERROR_SUCCESS, TRUE, {"open", "lookup", "close"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerCalls calls;
        calls.openResult = c.openResult;
        calls.lookupResult = c.lookupResult;
        calls.adjustResult = c.adjustResult;
        calls.adjustError = c.adjustError;
        calls.exitResult = c.exitResult;
        power = &calls;
        win32::Win32Power p(fakePower());
        EXPECT_EQ(p.switchOff(), c.result);
        EXPECT_EQ(calls.calls, c.calls);
        // Exit's arguments are checked only where exit was reached; EWX_POWEROFF on its own
        // carries no force flag.
        if (std::count(calls.calls.begin(), calls.calls.end(), "exit") == 1) {
            EXPECT_EQ(calls.exitFlags, UINT(EWX_POWEROFF)) << "switched off, not forced";
            EXPECT_EQ(calls.exitReason, 0u);
        }
        // The privilege name and token rights are checked whenever the token opened, including the
        // case where the lookup then failed.
        if (c.openResult) {
            EXPECT_EQ(calls.privilege, "SeShutdownPrivilege");
            EXPECT_TRUE(calls.tokenAccess & TOKEN_ADJUST_PRIVILEGES);
            EXPECT_TRUE(calls.tokenAccess & TOKEN_QUERY);
        }
        // The enabled attribute is written only by fakeAdjust, so it is checked only where adjust
        // was reached.
        if (c.lookupResult && c.openResult) {
            EXPECT_EQ(calls.enabled, DWORD(SE_PRIVILEGE_ENABLED));
        }
        power = nullptr;
    }
}

TEST(Win32Dialogs, TheOpenDialogsAnswerBecomesFullPaths) {
    // The lengths are given explicitly because the literals hold zero bytes that a plain char
    // pointer would stop at; each includes the double zero ending the list.
    auto paths = [](const std::string& buffer) { return win32::pickedPaths(buffer.data(), buffer.size()); };
    // A single entry is a full path and comes back whole; a folder followed by names gives each
    // name joined to the folder.
    EXPECT_EQ(paths(std::string("E:\\音乐\\一.mp3\0\0", 17)), std::vector<Text>{"E:\\音乐\\一.mp3"});
    EXPECT_EQ(paths(std::string("E:\\音乐\0一.mp3\0二.wma\0\0", 24)),
              (std::vector<Text>{"E:\\音乐\\一.mp3", "E:\\音乐\\二.wma"}));
    EXPECT_EQ(paths(std::string("E:\\\0a.mp3\0b.aac\0\0", 18)), (std::vector<Text>{"E:\\a.mp3", "E:\\b.aac"}))
        << "a drive's root already ends in a backslash";
    EXPECT_TRUE(paths(std::string(4, '\0')).empty());
}

// The link is only checked by its first four bytes. The last check ties programPath to this test's
// own executable.
TEST(Win32Shell, TheShortcutIsAShellLinkToTheProgram) {
    testing::Win32TempFolder folder;
    Text link = folder.text() + "\\柚柚音乐.lnk";
    win32::Win32Shell shell;
    ASSERT_TRUE(win32::createShellLink(link, shell.programPath()));
    HANDLE h = ::CreateFileA(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char header[4] = {};
    DWORD read = 0;
    ::ReadFile(h, header, 4, &read, nullptr);
    ::CloseHandle(h);
    EXPECT_EQ(std::string(header, read), std::string("\x4C\0\0\0", 4)) << "a shell link's header";
    EXPECT_NE(shell.programPath().find("win32_services_test.exe"), Text::npos);
}

}  // namespace
}  // namespace yy

namespace yy {
namespace {

// The program file's version record, read back as Windows shows it.
TEST(ProgramFile, CarriesItsVersionRecordAndIcon) {
    // The build path is a Unix path, reached under Wine through drive Z: with its slashes turned
    // into backslashes.
    std::string program = "Z:" YY_PROGRAM_FILE;
    for (char& c : program)
        if (c == '/') c = '\\';
    DWORD ignored = 0;
    // A size of 0 means the file has no version record.
    DWORD size = ::GetFileVersionInfoSizeA(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoA(program.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" returns the fixed VS_FIXEDFILEINFO block.
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010003u);
    struct Entry {
        const char* name;
        Text value;
    };
    const Entry entries[] = {
        {"FileVersion", "1.3.1.1"},
        {"ProductVersion", "1.3.1.1"},
        {"ProductName", "柚柚音乐"},
        {"FileDescription", "一款多功能音乐播放软件"},
        {"CompanyName", "桐枝工作室"},
    };
    for (const Entry& e : entries) {
        char* value = nullptr;
        std::string key = std::string("\\StringFileInfo\\080404b0\\") + e.name;
        ASSERT_TRUE(::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << e.name;
        EXPECT_EQ(Text(value), e.value) << e.name;
    }
    // Loaded as a data file, the program's resources can be searched without its code being run.
    HMODULE module = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Resource type 3 is RT_ICON; id 1 is the first icon image.
    EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(3)), nullptr) << "the program's icon";
    ::FreeLibrary(module);
}

}  // namespace
}  // namespace yy
