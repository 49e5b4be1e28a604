/*
 * Learns, from a few drawings of a text into a scratch DIB, a lookup table per pixel and channel
 * for what the drawing does to the background, then replays it on a canvas without drawing glyphs.
 * learn draws on black and white to give each touched channel a blend index, then on backgrounds
 * that feed every blend all 256 inputs, refusing on any contradiction, and packs the result into
 * per-row touch lists. apply runs those lists through the tables; applyStep uses a second set
 * holding only pixels whose blend differs from the row above.
 */
#include "backends/win32/win32_text_stamp.h"

#include <algorithm>
#include <cstddef>
#include <map>

namespace yy::win32 {

namespace {

// Drawings on varied backgrounds, at most: each gives every blend as many
// samples as it has pixels (counting each channel), so a blend of fewer
// than 256 / kMostRounds pixels cannot be learned.
constexpr int kMostRounds = 8;

// A 32-bit picture in a memory DC, top row first.
class Scratch {
public:
    Scratch(int width, int height) {
        BITMAPINFO info{};
        // A negative height makes the DIB top-down, so row 0 comes first in memory; 32 bits per
        // pixel with blue in the low byte.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = ::CreateCompatibleDC(nullptr);
        if (dc_) bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        if (bitmap_) old_ = ::SelectObject(dc_, bitmap_);
    }
    ~Scratch() {
        if (bitmap_) {
            ::SelectObject(dc_, old_);
            ::DeleteObject(bitmap_);
        }
        if (dc_) ::DeleteDC(dc_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    HDC dc() const { return dc_; }
    DWORD* bits() const { return bitmap_ ? bits_ : nullptr; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

std::uint8_t channel(DWORD pixel, int c) { return std::uint8_t(pixel >> (8 * c)); }

}  // namespace

std::optional<TextStamp> TextStamp::learn(int width, int height, const std::function<void(HDC)>& draw) {
    // Wider texts are refused because touch columns are stored in 16 bits.
    if (width <= 0 || height <= 0 || width > 0xFFFF) return std::nullopt;
    Scratch scratch(width, height);
    DWORD* const bits = scratch.bits();
    if (!bits) return std::nullopt;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    std::vector<DWORD> background(n);
    // Each drawing starts from the prepared background, and GdiFlush makes GDI finish writing the
    // bits before they are read.
    auto drawOn = [&] {
        std::copy(background.begin(), background.end(), bits);
        draw(scratch.dc());
        ::GdiFlush();
    };

    // On black, then on white: each pixel's channel's pair of results names
    // its blend; (0, 255) is a channel the text leaves alone.
    std::fill(background.begin(), background.end(), DWORD(0));
    drawOn();
    std::vector<DWORD> dark(bits, bits + n);
    std::fill(background.begin(), background.end(), DWORD(0xFFFFFF));
    drawOn();
    std::vector<std::uint8_t> blendOf(n * 3, 0);
    std::map<int, std::uint8_t> named;  // dark << 8 | light -> blend
    // Index 0 is kept for channels the text leaves alone; each new blend takes the next index and
    // starts with its ends known: input 0 gives the black result, 255 the white one.
    std::vector<std::array<int, 256>> known(1);  // -1 where not yet seen
    std::vector<int> members(1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int key = channel(dark[i], c) << 8 | channel(bits[i], c);
            // 0x00FF is black staying 0 and white staying 255.
            if (key == 0x00FF) continue;
            auto [it, fresh] = named.try_emplace(key, std::uint8_t(known.size()));
            if (fresh) {
                // Blend indices are bytes, so at most 255 blends besides the untouched one.
                if (known.size() > 0xFF) return std::nullopt;
                known.emplace_back().fill(-1);
                known.back()[0] = key >> 8;
                known.back()[255] = key & 0xFF;
                members.push_back(0);
            }
            blendOf[i * 3 + c] = it->second;
            ++members[it->second];
        }
    }
    dark = {};

    // Each blend's pixels take the values of a channel in turn, drawing
    // after drawing, until every blend has met every value; the channels
    // the text leaves alone take varied values and must keep them.
    std::vector<int> turn(known.size(), 0);
    // With no touched channel, fewest stays 256 and a single round only checks that nothing
    // changes.
    int fewest = 256;
    for (std::size_t b = 1; b < members.size(); ++b) fewest = std::min(fewest, members[b]);
    // Rounds the smallest blend needs to see all 256 inputs: with 40 pixels, (255 + 40) / 40 = 7;
    // with 30 it is 9, above kMostRounds, and learning fails.
    const int rounds = (255 + fewest) / fewest;
    if (rounds > kMostRounds) return std::nullopt;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < n; ++i) {
            DWORD pixel = 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t b = blendOf[i * 3 + c];
                // A blend's channels take consecutive values from its counter, wrapping at 256, so
                // over the rounds every value is given; untouched channels get a pattern varied by
                // pixel, channel and round.
                const int value = b ? turn[b]++ & 0xFF : int((i * 37 + std::size_t(c) * 101 + std::size_t(round) * 59) & 0xFF);
                pixel |= DWORD(value) << (8 * c);
            }
            background[i] = pixel;
        }
        drawOn();
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                const int before = channel(background[i], c), after = channel(bits[i], c);
                const std::uint8_t b = blendOf[i * 3 + c];
                if (!b) {
                    // An untouched channel that changes means the drawing is not the assumed
                    // per-channel function.
                    if (after != before) return std::nullopt;
                    continue;
                }
                int& seen = known[b][std::size_t(before)];
                // One input giving two outputs in one blend means two blends shared a black/white
                // pair, or the result depends on more than the channel's own value.
                if (seen >= 0 && seen != after) return std::nullopt;
                seen = after;
            }
        }
    }

    TextStamp stamp;
    stamp.width_ = width;
    stamp.height_ = height;
    stamp.blends_.resize(known.size());
    for (int v = 0; v < 256; ++v) stamp.blends_[0][std::size_t(v)] = std::uint8_t(v);
    for (std::size_t b = 1; b < known.size(); ++b) {
        for (int v = 0; v < 256; ++v) {
            if (known[b][std::size_t(v)] < 0) return std::nullopt;
            stamp.blends_[b][std::size_t(v)] = std::uint8_t(known[b][std::size_t(v)]);
        }
    }
    // Height + 1 offsets, so row y's touches lie between rows_[y] and rows_[y + 1].
    stamp.rows_.reserve(std::size_t(height) + 1);
    for (int y = 0; y < height; ++y) {
        stamp.rows_.push_back(std::uint32_t(stamp.touches_.size()));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const std::array<std::uint8_t, 3> blend{blendOf[i * 3], blendOf[i * 3 + 1], blendOf[i * 3 + 2]};
            if (blend[0] || blend[1] || blend[2]) stamp.touches_.push_back({std::uint16_t(x), blend});
        }
    }
    stamp.rows_.push_back(std::uint32_t(stamp.touches_.size()));
    stamp.touches_.shrink_to_fit();
    auto blendAt = [&](int x, int y) {
        // Rows outside the text read as untouched, so row 0 steps from nothing and row height
        // steps back to nothing.
        if (y < 0 || y >= height) return std::array<std::uint8_t, 3>{};
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return std::array<std::uint8_t, 3>{blendOf[i], blendOf[i + 1], blendOf[i + 2]};
    };
    stamp.stepRows_.reserve(std::size_t(height) + 2);
    // Runs to y == height: after a move up the row just below the text must be restored, giving
    // height + 1 rows of steps and height + 2 offsets.
    for (int y = 0; y <= height; ++y) {
        stamp.stepRows_.push_back(std::uint32_t(stamp.steps_.size()));
        for (int x = 0; x < width; ++x) {
            const auto blend = blendAt(x, y);
            if (blend != blendAt(x, y - 1)) stamp.steps_.push_back({std::uint16_t(x), blend});
        }
    }
    stamp.stepRows_.push_back(std::uint32_t(stamp.steps_.size()));
    stamp.steps_.shrink_to_fit();
    return stamp;
}

void TextStamp::apply(const Canvas& canvas, POINT at) const {
    for (const RECT& r : canvas.clip) {
        const int top = std::max(int(r.top), int(at.y)), bottom = std::min(int(r.bottom), int(at.y) + height_);
        const int left = std::max(int(r.left), int(at.x)), right = std::min(int(r.right), int(at.x) + width_);
        if (left >= right) continue;
        // When the clip spans the text's full width, the column test per touch is skipped.
        const bool whole = left == int(at.x) && right == int(at.x) + width_;
        const auto* blends = blends_.data();
        for (int y = top; y < bottom; ++y) {
            // The text's columns start at `base` in the canvas (within it
            // wherever a touch is).
            const std::ptrdiff_t base = std::ptrdiff_t(y) * canvas.width + at.x;
            const std::size_t line = std::size_t(y - at.y);
            const Touch* t = touches_.data() + rows_[line];
            const Touch* const end = touches_.data() + rows_[line + 1];
            for (; t != end; ++t) {
                if (!whole && (t->x < left - at.x || t->x >= right - at.x)) continue;
                DWORD& p = canvas.bits[base + t->x];
                // The alpha byte is kept; each colour channel is looked up in its own blend table
                // from the canvas's current value.
                p = (p & 0xFF000000u) | blends[t->blend[0]][p & 0xFF] | DWORD(blends[t->blend[1]][(p >> 8) & 0xFF]) << 8 |
                    DWORD(blends[t->blend[2]][(p >> 16) & 0xFF]) << 16;
            }
        }
    }
}

void TextStamp::applyStep(const Canvas& canvas, POINT at, const DWORD* beneath) const {
    const auto* blends = blends_.data();
    for (const RECT& r : canvas.clip) {
        const int top = std::max(int(r.top), int(at.y)), bottom = std::min(int(r.bottom), int(at.y) + height_ + 1);
        const int left = std::max(int(r.left), int(at.x)), right = std::min(int(r.right), int(at.x) + width_);
        if (left >= right) continue;
        const bool whole = left == int(at.x) && right == int(at.x) + width_;
        for (int y = top; y < bottom; ++y) {
            const std::ptrdiff_t base = std::ptrdiff_t(y) * canvas.width + at.x;
            const std::size_t line = std::size_t(y - at.y);
            const Touch* t = steps_.data() + stepRows_[line];
            const Touch* const end = steps_.data() + stepRows_[line + 1];
            for (; t != end; ++t) {
                if (!whole && (t->x < left - at.x || t->x >= right - at.x)) continue;
                // Written without being read: the frame before is not
                // needed here, and reading it would wait on memory.
                const DWORD b = beneath[base + t->x];
                // The source is beneath, not the canvas, so each pixel comes out as the blend over
                // the clean background even where the old text had already blended it.
                canvas.bits[base + t->x] = (b & 0xFF000000u) | blends[t->blend[0]][b & 0xFF] |
                                           DWORD(blends[t->blend[1]][(b >> 8) & 0xFF]) << 8 |
                                           DWORD(blends[t->blend[2]][(b >> 16) & 0xFF]) << 16;
            }
        }
    }
}

}  // namespace yy::win32
