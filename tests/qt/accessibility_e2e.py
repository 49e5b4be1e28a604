"""What a screen reader finds in the running program, through AT-SPI.

Run by accessibility_e2e.sh with Debian's own python3 and python3-pyatspi,
on the private session bus and accessibility bus the script set up, while
the program runs with two stored rows.

usage: accessibility_e2e.py SETTINGS_FILE PLAYER_BUS_NAME
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

settings_file, player = sys.argv[1], sys.argv[2]

# The main window as a reader meets it, in order: (role, name).
EXPECTED = [
    ("slider", "音量"), ("push button", "关于"), ("push button", "隐藏到托盘"), ("push button", "关闭"),
    ("status bar", ""), ("push button", "暂停"), ("push button", "上一首"), ("push button", "播放"),
    ("push button", "下一首"), ("push button", "添加歌曲"), ("progress bar", "播放进度"),
    ("list", "播放列表"), ("push button", "展开面板"), ("label", "设定关机时间"), ("text", "小时"),
    ("text", "分钟"), ("push button", "点击此处确定"), ("push button", "循环一次"), ("slider", "皮肤透明度"),
    ("push button", "绿色"), ("push button", "橙色"), ("push button", "紫罗兰色"), ("push button", "粉色"),
    ("push button", "随机颜色"), ("push button", "紫色"), ("push button", "蓝色"), ("push button", "深灰色"),
    ("push button", "黄色"),
]

# The about window after its credits: (role, name).
ABOUT_LINKS = [
    ("link", "联系作者"), ("link", "软件更新"), ("link", "支持作者"), ("link", "桐枝工作室"), ("link", "网络赚钱"),
    ("push button", "关闭"),
]


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def ok(message):
    print("ok: " + message, flush=True)


def poll(seconds, condition):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def fresh(accessible):
    accessible.clear_cache()
    return accessible


def window_named(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "youyou-music":
            for window in app:
                if window is not None and window.name == name:
                    return window
    return None


def main_window():
    return window_named("柚柚音乐")


def child_named(parent, name):
    for child in parent:
        if child is not None and child.name == name:
            return child
    fail("no control named " + name)


def press(accessible):
    action = accessible.queryAction()
    if action.nActions < 1 or not action.doAction(0):
        fail("the action of " + accessible.name + " did not run")


def player_status():
    result = subprocess.run(["playerctl", "-p", player, "status"], capture_output=True, text=True)
    return result.stdout.strip()


def stored(key):
    with open(settings_file, "rb") as f:
        for line in f.read().decode("gb18030").splitlines():
            if line.startswith(key + "="):
                return line[len(key) + 1:]
    return None


window = poll(30, main_window)
if not window:
    fail("the main window did not appear on the accessibility bus")

# The tree's roles and names, as a table.
heard = [(child.getRoleName(), child.name) for child in window]
if heard != EXPECTED:
    fail("the tree reads\n  " + "\n  ".join(map(str, heard)))
ok("the main window's %d controls by role and name" % len(heard))
add = child_named(window, "添加歌曲")
if add.description != "单击添加音乐文件，可多选":
    fail("the add button's description is " + repr(add.description))
playlist = child_named(window, "播放列表")
rows = [row.name for row in playlist]
if rows != ["a.wav", "b.wav"]:
    fail("the rows read %r" % rows)
ok("the rows by name: %r" % rows)

# What readers hear of changes, kept to be checked at the end: (event type,
# the object it came from).
heard_events = []


def heard(event):
    heard_events.append((event.type, event.source))


# As a screen reader asks for them (the value by its own name: the toolkit
# sends it only to those who ask so).
for kind in ("object:text-changed", "object:property-change", "object:property-change:accessible-value",
             "object:value-changed", "object:state-changed:selected"):
    pyatspi.Registry.registerEventListener(heard, kind)

# A row's action plays it, and the row says so.
press(playlist[1])
if poll(10, lambda: player_status() == "Playing") is None:
    fail("the row's action did not play: the player says " + player_status())
if poll(5, lambda: fresh(playlist[1]).description == "正在播放") is None:
    fail("the playing row reads " + repr(playlist[1].description))
if not fresh(playlist[1]).getState().contains(pyatspi.STATE_SELECTED):
    fail("the playing row is not selected")
ok("the second row's action plays it; it reads 正在播放 and is selected")

# ‖ pauses, ▶ plays on.
press(child_named(window, "暂停"))
if poll(10, lambda: player_status() == "Paused") is None:
    fail("暂停 did not pause: " + player_status())
press(child_named(window, "播放"))
if poll(10, lambda: player_status() == "Playing") is None:
    fail("播放 did not play: " + player_status())
ok("暂停 pauses and 播放 plays on")

# A slider's value set over the bus moves the volume, stored as 音量.
volume = child_named(window, "音量").queryValue()
if (volume.minimumValue, volume.maximumValue, volume.currentValue) != (0, 700, 100):
    fail("the volume slider reads %s..%s at %s" % (volume.minimumValue, volume.maximumValue, volume.currentValue))
volume.currentValue = 350
if poll(5, lambda: stored("音量") == "350") is None:
    fail("音量 is stored as %r" % stored("音量"))
if poll(5, lambda: child_named(window, "音量").queryValue().currentValue == 350) is None:
    fail("the slider did not move")
ok("the volume slider set to 350 over the bus: 音量=350")

# The chevron's name follows the panel.
press(child_named(window, "展开面板"))
chevron = window[EXPECTED.index(("push button", "展开面板"))]
if poll(5, lambda: fresh(chevron).name == "收起面板") is None:
    fail("the chevron reads " + repr(chevron.name))
if not chevron.getState().contains(pyatspi.STATE_EXPANDED):
    fail("the open chevron is not expanded")
ok("the chevron opens the panel and reads 收起面板")

# The about window, opened from 关于: the credits as a text, then the links
# by their texts and its close button, which closes it.
press(child_named(window, "关于"))
about = poll(10, lambda: window_named("关于柚柚音乐"))
if not about:
    fail("the about window did not appear on the accessibility bus")
about_heard = [(child.getRoleName(), child.name) for child in about]
if about_heard[1:] != ABOUT_LINKS or about_heard[:1] != [("label", about_heard[0][1])] \
        or "欢迎使用！" not in about_heard[0][1]:
    fail("the about window reads\n  " + "\n  ".join(map(str, about_heard)))
press(child_named(about, "关闭"))
if poll(10, lambda: window_named("关于柚柚音乐") is None) is None:
    fail("关闭 did not close the about window")
ok("the about window: the credits, %s; 关闭 closes it" % ", ".join(name for _, name in ABOUT_LINKS[:-1]))

# Each change above was announced: a row chosen, its mark, the slider's
# value, the chevron's name, and the status line's text, which changes every
# few seconds while a file plays.
status_line = window[EXPECTED.index(("status bar", ""))]
wanted = {
    "the row's selection": ("object:state-changed:selected", playlist[1]),
    "the row's mark": ("object:property-change:accessible-description", playlist[1]),
    "the slider's value": ("object:property-change:accessible-value", child_named(window, "音量")),
    "the chevron's name": ("object:property-change:accessible-name", chevron),
    "the status line's text": ("object:text-changed:insert", status_line),
}


def missing():
    return [what for what, (kind, source) in wanted.items()
            if not any(t.startswith(kind) and s == source for t, s in heard_events)]


def stop_when_all_heard():
    if missing():
        return True
    pyatspi.Registry.stop()
    return False


GLib.timeout_add(100, stop_when_all_heard)
GLib.timeout_add(20000, pyatspi.Registry.stop)
pyatspi.Registry.start()
if missing():
    fail("not announced: " + ", ".join(missing()))
text = fresh(status_line).queryText().getText(0, -1)
ok("announced: " + ", ".join(wanted) + "; the status line reads " + repr(text))
print("all read and done over AT-SPI", flush=True)
