// A screen reader's view of the running Windows program, from another
// process: accessible_e2e.sh starts the program with two stored rows and
// then this probe, which finds the main window, takes its client area's
// object with AccessibleObjectFromWindow and reads and drives it through
// IAccessible as Narrator and NVDA do: the children's roles and names, a
// row's and the transport buttons' default actions (the playing row's
// description follows the player), the volume slider's value, the
// chevron's name and state, and the change events readers hear; then the
// about window, opened from 关于, and its links.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Polls `done` for up to `ms`, handling this thread's messages meanwhile
// (the event hook's calls arrive through them).
bool within(int ms, const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (done()) return true;
        if (::GetTickCount() - start > DWORD(ms)) return false;
        ::Sleep(20);
    }
}

VARIANT child(LONG id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring taken(BSTR b) {
    std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
    return s;
}

std::wstring nameOf(IAccessible* a, LONG id = CHILDID_SELF) {
    BSTR b = nullptr;
    a->get_accName(child(id), &b);
    return taken(b);
}

std::wstring descriptionOf(IAccessible* a, LONG id = CHILDID_SELF) {
    BSTR b = nullptr;
    a->get_accDescription(child(id), &b);
    return taken(b);
}

std::wstring valueOf(IAccessible* a, LONG id = CHILDID_SELF) {
    BSTR b = nullptr;
    a->get_accValue(child(id), &b);
    return taken(b);
}

LONG roleOf(IAccessible* a, LONG id = CHILDID_SELF) {
    VARIANT r{};
    return SUCCEEDED(a->get_accRole(child(id), &r)) && r.vt == VT_I4 ? r.lVal : -1;
}

LONG stateOf(IAccessible* a, LONG id = CHILDID_SELF) {
    VARIANT s{};
    return SUCCEEDED(a->get_accState(child(id), &s)) && s.vt == VT_I4 ? s.lVal : 0;
}

// The child with that id as an object of its own (null for an element).
IAccessible* objectOf(IAccessible* parent, LONG id) {
    IDispatch* d = nullptr;
    if (parent->get_accChild(child(id), &d) != S_OK || !d) return nullptr;
    IAccessible* a = nullptr;
    d->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&a));
    d->Release();
    return a;
}

// Narrator's event for a live region's change (newer than MinGW's headers).
constexpr DWORD kLiveRegionChanged = 0x8019;

// The window's events as a reader's hook hears them: (event, child id).
std::vector<std::pair<DWORD, LONG>> heard;
void CALLBACK hook(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG id, DWORD, DWORD) {
    if (object == OBJID_CLIENT) heard.emplace_back(event, id);
}
bool wasHeard(DWORD event, LONG id) {
    for (const auto& h : heard)
        if (h.first == event && h.second == id) return true;
    return false;
}

class MainWindowOverMsaa : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitialize(nullptr);
        // The main window's class is the player's own (a later start finds
        // the running player by it); its other windows are "YYSkinWindow".
        ASSERT_TRUE(within(60000, [&] { return (window_ = ::FindWindowW(L"YouyouMusic.Player", L"柚柚音乐")) != nullptr; }))
            << "the program's main window did not appear";
        DWORD process = 0;
        ::GetWindowThreadProcessId(window_, &process);
        hook_ = ::SetWinEventHook(EVENT_OBJECT_FOCUS, kLiveRegionChanged, nullptr, &hook, process, 0,
                                  WINEVENT_OUTOFCONTEXT);
        ASSERT_EQ(::AccessibleObjectFromWindow(window_, OBJID_CLIENT, IID_IAccessible,
                                               reinterpret_cast<void**>(&client_)),
                  S_OK);
        ASSERT_NE(client_, nullptr);
    }
    void TearDown() override {
        if (client_) client_->Release();
        if (hook_) ::UnhookWinEvent(hook_);
        ::CoUninitialize();
    }
    // The id of the child named `name`; fails the test when there is none.
    LONG idOf(const std::wstring& name) {
        LONG n = 0;
        client_->get_accChildCount(&n);
        for (LONG id = 1; id <= n; ++id)
            if (nameOf(client_, id) == name) return id;
        ADD_FAILURE() << "no child of that name";
        return 0;
    }

    HWND window_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    IAccessible* client_ = nullptr;
};

TEST_F(MainWindowOverMsaa, ReadsAndDrivesTheWindowAsAReaderDoes) {
    const std::vector<std::pair<LONG, std::wstring>> expected{
        {ROLE_SYSTEM_SLIDER, L"音量"},          {ROLE_SYSTEM_PUSHBUTTON, L"关于"},
        {ROLE_SYSTEM_PUSHBUTTON, L"隐藏到托盘"}, {ROLE_SYSTEM_PUSHBUTTON, L"关闭"},
        {ROLE_SYSTEM_STATUSBAR, L""},           {ROLE_SYSTEM_PUSHBUTTON, L"暂停"},
        {ROLE_SYSTEM_PUSHBUTTON, L"上一首"},     {ROLE_SYSTEM_PUSHBUTTON, L"播放"},
        {ROLE_SYSTEM_PUSHBUTTON, L"下一首"},     {ROLE_SYSTEM_PUSHBUTTON, L"添加歌曲"},
        {ROLE_SYSTEM_PROGRESSBAR, L"播放进度"},  {ROLE_SYSTEM_LIST, L"播放列表"},
        {ROLE_SYSTEM_PUSHBUTTON, L"展开面板"},   {ROLE_SYSTEM_STATICTEXT, L"设定关机时间"},
        {ROLE_SYSTEM_TEXT, L"小时"},             {ROLE_SYSTEM_TEXT, L"分钟"},
        {ROLE_SYSTEM_PUSHBUTTON, L"点击此处确定"}, {ROLE_SYSTEM_PUSHBUTTON, L"循环一次"},
        {ROLE_SYSTEM_SLIDER, L"皮肤透明度"},     {ROLE_SYSTEM_PUSHBUTTON, L"绿色"},
        {ROLE_SYSTEM_PUSHBUTTON, L"橙色"},       {ROLE_SYSTEM_PUSHBUTTON, L"紫罗兰色"},
        {ROLE_SYSTEM_PUSHBUTTON, L"粉色"},       {ROLE_SYSTEM_PUSHBUTTON, L"随机颜色"},
        {ROLE_SYSTEM_PUSHBUTTON, L"紫色"},       {ROLE_SYSTEM_PUSHBUTTON, L"蓝色"},
        {ROLE_SYSTEM_PUSHBUTTON, L"深灰色"},     {ROLE_SYSTEM_PUSHBUTTON, L"黄色"},
    };
    EXPECT_EQ(roleOf(client_), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(nameOf(client_), L"柚柚音乐");
    LONG count = 0;
    ASSERT_EQ(client_->get_accChildCount(&count), S_OK);
    std::vector<std::pair<LONG, std::wstring>> heardTree;
    for (LONG id = 1; id <= count; ++id) heardTree.emplace_back(roleOf(client_, id), nameOf(client_, id));
    EXPECT_EQ(heardTree, expected);
    EXPECT_EQ(descriptionOf(client_, idOf(L"添加歌曲")), L"单击添加音乐文件，可多选");
    const LONG panelBox = idOf(L"小时");
    EXPECT_TRUE(stateOf(client_, panelBox) & STATE_SYSTEM_INVISIBLE) << "the folded panel is out of view";

    // The list is an object of its own; its rows are its elements.
    IAccessible* list = objectOf(client_, idOf(L"播放列表"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(nameOf(list), L"播放列表");
    LONG rows = 0;
    list->get_accChildCount(&rows);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(nameOf(list, 1), L"sine.wav");
    EXPECT_EQ(nameOf(list, 2), L"sine.mp3");
    EXPECT_EQ(roleOf(list, 2), ROLE_SYSTEM_LISTITEM);

    // A row's default action plays it; ‖ pauses, ▶ plays on.
    ASSERT_EQ(list->accDoDefaultAction(child(2)), S_OK);
    EXPECT_TRUE(within(10000, [&] { return descriptionOf(list, 2) == L"正在播放"; })) << "the row did not play";
    EXPECT_TRUE(stateOf(list, 2) & STATE_SYSTEM_SELECTED);
    EXPECT_TRUE(descriptionOf(list, 1).empty());
    // The status line is named by what it shows, which now follows the player.
    const LONG statusLine = LONG(std::find_if(expected.begin(), expected.end(),
                                              [](const auto& e) { return e.first == ROLE_SYSTEM_STATUSBAR; }) -
                                 expected.begin()) + 1;
    EXPECT_TRUE(within(20000, [&] { return !nameOf(client_, statusLine).empty(); }))
        << "the status line says nothing while a file plays";
    ASSERT_EQ(client_->accDoDefaultAction(child(idOf(L"暂停"))), S_OK);
    EXPECT_TRUE(within(10000, [&] { return descriptionOf(list, 2) == L"已暂停"; })) << "暂停 did not pause";
    ASSERT_EQ(client_->accDoDefaultAction(child(idOf(L"播放"))), S_OK);
    EXPECT_TRUE(within(10000, [&] { return descriptionOf(list, 2) == L"正在播放"; })) << "播放 did not play on";

    // The volume slider: its value read and set.
    IAccessible* volume = objectOf(client_, idOf(L"音量"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(valueOf(volume), L"100");
    BSTR set = ::SysAllocString(L"350");
    EXPECT_EQ(volume->put_accValue(child(CHILDID_SELF), set), S_OK);
    ::SysFreeString(set);
    EXPECT_EQ(valueOf(volume), L"350");
    EXPECT_EQ(valueOf(client_, idOf(L"音量")), L"350");

    // The chevron opens the panel and is renamed.
    const LONG chevron = idOf(L"展开面板");
    EXPECT_TRUE(stateOf(client_, chevron) & STATE_SYSTEM_COLLAPSED);
    ASSERT_EQ(client_->accDoDefaultAction(child(chevron)), S_OK);
    EXPECT_TRUE(within(5000, [&] { return nameOf(client_, chevron) == L"收起面板"; }));
    EXPECT_TRUE(stateOf(client_, chevron) & STATE_SYSTEM_EXPANDED);
    EXPECT_FALSE(stateOf(client_, panelBox) & STATE_SYSTEM_INVISIBLE) << "the open panel is in view";

    // What a reader's hook heard of all that.
    EXPECT_TRUE(within(5000, [&] { return wasHeard(EVENT_OBJECT_NAMECHANGE, chevron); })) << "the chevron's name";
    EXPECT_TRUE(wasHeard(EVENT_OBJECT_VALUECHANGE, CHILDID_SELF)) << "the slider's value";
    EXPECT_TRUE(wasHeard(EVENT_OBJECT_DESCRIPTIONCHANGE, 2)) << "the row's mark";
    EXPECT_TRUE(wasHeard(EVENT_OBJECT_SELECTION, 2)) << "the row's selection";
    // The status line changes every few seconds while a file plays.
    EXPECT_TRUE(within(20000, [&] { return wasHeard(EVENT_OBJECT_NAMECHANGE, statusLine); })) << "the status line's text";
    EXPECT_TRUE(wasHeard(kLiveRegionChanged, statusLine)) << "the status line as a live region";
    list->Release();
    volume->Release();
}

// The program's other skinned window, if one is shown.
struct OtherWindow {
    HWND main, found;
    DWORD process;
};
BOOL CALLBACK lookAt(HWND w, LPARAM l) {
    auto& s = *reinterpret_cast<OtherWindow*>(l);
    DWORD process = 0;
    ::GetWindowThreadProcessId(w, &process);
    wchar_t cls[32] = {};
    ::GetClassNameW(w, cls, 32);
    if (w != s.main && process == s.process && ::IsWindowVisible(w) && std::wstring(cls) == L"YYSkinWindow")
        s.found = w;
    return s.found == nullptr;
}
HWND otherWindowOf(HWND main) {
    OtherWindow search{main, nullptr, 0};
    ::GetWindowThreadProcessId(main, &search.process);
    ::EnumWindows(&lookAt, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(MainWindowOverMsaa, TheAboutWindowOpensFromItsButtonAndReadsItsLinks) {
    ASSERT_EQ(client_->accDoDefaultAction(child(idOf(L"关于"))), S_OK);
    HWND aboutWindow = nullptr;
    ASSERT_TRUE(within(10000, [&] { return (aboutWindow = otherWindowOf(window_)) != nullptr; }))
        << "the about window did not open";
    IAccessible* about = nullptr;
    ASSERT_EQ(::AccessibleObjectFromWindow(aboutWindow, OBJID_CLIENT, IID_IAccessible,
                                           reinterpret_cast<void**>(&about)),
              S_OK);
    EXPECT_EQ(nameOf(about), L"关于柚柚音乐");
    LONG count = 0;
    about->get_accChildCount(&count);
    ASSERT_GE(count, 1);
    // First the credits as a text, then the links by their texts.
    EXPECT_EQ(roleOf(about, 1), ROLE_SYSTEM_STATICTEXT);
    EXPECT_NE(nameOf(about, 1).find(L"欢迎使用！"), std::wstring::npos);
    std::vector<std::pair<LONG, std::wstring>> rest;
    for (LONG id = 2; id <= count; ++id) rest.emplace_back(roleOf(about, id), nameOf(about, id));
    const std::vector<std::pair<LONG, std::wstring>> expected{
        {ROLE_SYSTEM_LINK, L"联系作者"},   {ROLE_SYSTEM_LINK, L"软件更新"}, {ROLE_SYSTEM_LINK, L"支持作者"},
        {ROLE_SYSTEM_LINK, L"桐枝工作室"}, {ROLE_SYSTEM_LINK, L"网络赚钱"}, {ROLE_SYSTEM_PUSHBUTTON, L"关闭"},
    };
    EXPECT_EQ(rest, expected);
    // 关闭 closes it, as its click does.
    ASSERT_EQ(about->accDoDefaultAction(child(count)), S_OK);
    EXPECT_TRUE(within(10000, [&] { return !::IsWindow(aboutWindow); })) << "关闭 did not close the about window";
    about->Release();
}

}  // namespace
