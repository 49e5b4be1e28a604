#include "about/credits.h"

#include <map>
#include <string>

namespace yy {

namespace {

struct Line {
    int number;  // 1-based
    int spaces;
    const char* text;
};

// The lines that carry text; every other line of the 61 is blank.
constexpr Line kLines[] = {
    {1, 16, "欢迎使用！"},
    {3, 12, "柚柚音乐1.3版本"},
    {5, 9, "作者：柚柚 版权所有"},
    {7, 5, "桐枝工作室专业定制软件"},
    {9, 8, "兼做标志、平面、CAD制图"},
    {11, 6, "免费软件，您可以随意传播"},
    {13, 5, "软件设计有不足之处，请见谅"},
    {15, 4, "作者拥有两项专利，欢迎洽谈"},
    {17, 8, "如想使用作者的其他作品"},
    {19, 13, "请登录以下链接"},
    {22, 8, "+ +柚柚音乐使用说明++"},
    {24, 7, "一款简单好用的音乐播放器"},
    {26, 9, "您可以多次添加多首歌曲"},
    {28, 12, "播放列表将自动保存"},
    {30, 11, "点击最下面的灰色箭头"},
    {32, 14, "将会出现配置设置"},
    {34, 9, "您可以试试定时关机功能"},
    {36, 14, "也可以修改一下颜色"},
    {38, 8, "中间的红色是随机变换颜色"},
    {40, 14, "如果您想恢复默认"},
    {42, 6, "删除"},  // followed by the settings folder
    {44, 14, "下的 配置文件即可"},
    {46, 10, "再次感谢您的支持和使用"},
    {48, 7, "图片如涉及版权，归原作者所有"},
    {50, 5, "点击更新链接可下载到更好看的！"},
    {52, 10, "即将推出滑动版，请关注"},
    {54, 15, "QQ：10000"},
    {56, 14, "邮箱：yy@mail.test"},
};

constexpr int kLineCount = 61;
constexpr int kFolderLine = 42;

}  // namespace

Text CreditsText(const Text& settingsFolder) {
    std::map<int, Text> byNumber;
    // A repeated number would keep only the last entry's text.
    for (const Line& l : kLines) byNumber[l.number] = Text(std::size_t(l.spaces), ' ') + l.text;
    byNumber[kFolderLine] += settingsFolder;
    Text text;
    for (int n = 1; n <= kLineCount; ++n) {
        // The separator goes before each line after the first, so 61 lines give 60 CR LF pairs and
        // no trailing one.
        if (n > 1) text += "\r\n";
        if (auto it = byNumber.find(n); it != byNumber.end()) text += it->second;
    }
    return text;
}

}  // namespace yy
