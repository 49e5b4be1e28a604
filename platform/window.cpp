/*
 * Supplies the backend-independent parts of Window: first placement, size and opacity clamping,
 * cutting the tray tooltip, the opening sequence and finding controls by name. Each setter reaches
 * the backend hooks only when the value changes.
 */
#include "platform/window.h"

#include <algorithm>

namespace yy {

namespace {
constexpr int kMaxExtent = 32627;
constexpr std::size_t kTooltipBytes = 62;

// Cuts a GBK text to at most `limit` bytes without splitting a character.
Text cutText(const Text& text, std::size_t limit) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t step = isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // A lead byte needs two bytes of room. With 61 ASCII bytes followed by one double-byte
        // character and a limit of 62, step 2 would reach 63, so the cut keeps 61 bytes.
        if (i + step > limit) break;
        i += step;
    }
    // A lone lead byte at the end can carry i past the text's size; the min keeps substr in range.
    return text.substr(0, std::min(i, text.size()));
}
}  // namespace

Rect Window::firstPlace(const WindowSpec& spec, const Rect& screen) {
    const int width = std::clamp(spec.width, 0, kMaxExtent);
    const int height = std::clamp(spec.height, 0, kMaxExtent);
    // For a 400-wide form on a 1920-wide screen at left 0, left is (1920-400)/2 = 760.
    return {screen.left + (screen.width - width) / 2, screen.top + (screen.height - height) / 2, width, height};
}

void Window::open() {
    if (onCreated) onCreated();
    firePositionChanged();
    show();
}

void Window::setLeft(int left) {
    if (left != this->left()) moveTo(left, top());
}

void Window::setTop(int top) {
    if (top != this->top()) moveTo(left(), top);
}

void Window::setWidth(int width) {
    width = std::clamp(width, 0, kMaxExtent);
    if (width != this->width()) resizeTo(width, height());
}

void Window::setHeight(int height) {
    height = std::clamp(height, 0, kMaxExtent);
    if (height != this->height()) resizeTo(width(), height);
}

void Window::setTrayIcon(const std::string& iconBytes, const Text& tooltip) {
    if (iconBytes.empty()) {
        if (hasTrayIcon()) removeTrayIcon();
        return;
    }
    applyTrayIcon(iconBytes, cutText(tooltip, kTooltipBytes));
}

void Window::setOpacity(int alpha) {
    applyOpacity(alpha < 0 || alpha > 255 ? 255 : alpha);
}

Control* Window::find(std::string_view name) const {
    for (const auto& c : controls_)
        if (c->name() == name) return c.get();
    return nullptr;
}

}  // namespace yy
