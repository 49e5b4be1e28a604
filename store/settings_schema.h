#pragma once
// What the settings file holds, named once: where it lives, its sections
// and keys, and the main window's two heights (folded at start, open once
// the panel is shown). Shared by the system code and every backend; the
// names take the character set of the file that includes them (GBK in the
// system code, UTF-8 in the desktop backend).
namespace yy::schema {

// The folder under the user's configuration folder, and the file in it.
constexpr const char kFolder[] = "柚柚音乐";
constexpr const char kFile[] = "播放列表.ylz";

// Section "配置": the options.
constexpr const char kOptions[] = "配置";
constexpr const char kNextListKey[] = "cici";       // the next free key of "列表"
constexpr const char kPlayMode[] = "播放模式";      // 1..4, see playback/play_mode.h
constexpr const char kOpacity[] = "透明度";         // the transparency slider 多功能条2
constexpr const char kBackground[] = "背景颜色";    // the playlist's background colour
constexpr const char kTextColour[] = "文本颜色";    // the playlist's text colour
constexpr const char kLabelColour[] = "标签颜色";   // the status line's colour
constexpr const char kVolume[] = "音量";            // the volume slider 滑块条1

// Section "列表": the playlist; key k (from "1") holds the path of row k − 1.
constexpr const char kList[] = "列表";

// The main window's height with the panel folded away, and open.
constexpr int kFoldedHeight = 400;
constexpr int kOpenHeight = 504;

}  // namespace yy::schema
