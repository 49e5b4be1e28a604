#pragma once
// The scheduled shutdown row of the panel. The text of 透明标签2 is the
// row's state: "点击此处确定" idle, "点击可取消" armed (or fired). Confirming
// copies the hour and minute boxes verbatim into ShutdownTime and starts
// 时钟3; each tick compares the clock's hour and minute, as texts, with them.
namespace yy {

struct App;

void ToggleShutdown(App& app);  // 透明标签2
void ShutdownCheck(App& app);   // each tick of 时钟3

}  // namespace yy
