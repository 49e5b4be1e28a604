#include "store/ini_document.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace yy {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The position after the character at i.
std::size_t nextChar(TextView s, std::size_t i) {
    return isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? i + 2 : i + 1;
}

// Position of the single-byte character c, never matching a second byte.
std::size_t findChar(TextView s, std::size_t from, char c) {
    for (std::size_t i = from; i < s.size(); i = nextChar(s, i))
        if (s[i] == c) return i;
    return TextView::npos;
}

struct Span {
    std::size_t begin, end;
};

// The part of s[begin, end) without blanks around it.
Span trimSpan(TextView s, std::size_t begin, std::size_t end) {
    while (begin < end && isBlank(s[begin])) ++begin;
    std::size_t last = begin;
    for (std::size_t i = begin; i < end; i = nextChar(s, i))
        if (!isBlank(s[i])) last = std::min(nextChar(s, i), end);
    return {begin, last};
}

TextView trim(TextView s) {
    Span span = trimSpan(s, 0, s.size());
    return s.substr(span.begin, span.end - span.begin);
}

// ASCII letters lowered; two-byte characters copied whole.
std::string fold(TextView name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); i = nextChar(out, i))
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] - 'A' + 'a');
    return out;
}

bool storableName(TextView name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); i = nextChar(name, i)) {
        char c = name[i];
        if (c == '\r' || c == '\n' || c == '\0') return false;
        if (isLeadByte(static_cast<unsigned char>(c)) && i + 1 >= name.size()) return false;
        if (isLeadByte(static_cast<unsigned char>(c))) {
            char second = name[i + 1];
            if (second == '\r' || second == '\n' || second == '\0') return false;
        }
    }
    return true;
}

}  // namespace

bool IniDocument::validSection(TextView name) {
    name = trim(name);
    return storableName(name) && findChar(name, 0, ']') == TextView::npos;
}

bool IniDocument::validKey(TextView name) {
    name = trim(name);
    return storableName(name) && name[0] != '[' && name[0] != ';' && findChar(name, 0, '=') == TextView::npos;
}

namespace {

// Whether a name as stored equals a folded name.
bool equalsFolded(TextView raw, TextView folded) {
    if (raw.size() != folded.size()) return false;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t next = nextChar(raw, i);
        if (next == i + 1) {
            char c = raw[i] >= 'A' && raw[i] <= 'Z' ? char(raw[i] - 'A' + 'a') : raw[i];
            if (c != folded[i]) return false;
        } else if (raw[i] != folded[i] || raw[i + 1] != folded[i + 1]) {
            return false;
        }
        i = next;
    }
    return true;
}

std::uint32_t hashOf(std::uint32_t section, TextView folded) {
    std::uint32_t h = 2166136261u ^ (section * 0x9E3779B9u);
    for (char c : folded) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
}

}  // namespace

void IniDocument::clear() {
    bytes_.clear();
    added_.clear();
    lines_.clear();
    head_ = tail_ = kNone;
    sectionIds_.clear();
    sections_.clear();
    lastSection_ = kNone;
    lastSectionFolded_.clear();
    hint_ = kNone;
    slots_.clear();
    slotsUsed_ = 0;
}

TextView IniDocument::textOf(const Line& line) const {
    return TextView(line.added ? added_ : bytes_).substr(line.begin, line.length);
}

TextView IniDocument::keyOf(const Line& line) const {
    return textOf(line).substr(line.keyBegin, line.keyEnd - line.keyBegin);
}

std::uint32_t IniDocument::storeText(TextView text) {
    auto begin = static_cast<std::uint32_t>(added_.size());
    added_.append(text);
    return begin;
}

std::uint32_t IniDocument::addLine(Line line, std::uint32_t after) {
    auto index = static_cast<std::uint32_t>(lines_.size());
    if (after == kNone) {  // at the end
        line.next = kNone;
        if (tail_ == kNone)
            head_ = index;
        else
            lines_[tail_].next = index;
        tail_ = index;
    } else {
        line.next = lines_[after].next;
        lines_[after].next = index;
        if (tail_ == after) tail_ = index;
    }
    lines_.push_back(line);
    return index;
}

std::optional<std::uint32_t> IniDocument::sectionId(const std::string& folded) const {
    auto it = sectionIds_.find(folded);
    if (it == sectionIds_.end()) return std::nullopt;
    return it->second;
}

const IniDocument::Slot* IniDocument::findSlot(std::uint32_t section, TextView foldedKey,
                                               std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.section == kNone) return nullptr;
        if (slot.section == section && slot.hash == hash && equalsFolded(keyOf(lines_[slot.first]), foldedKey))
            return &slot;
    }
}

IniDocument::Slot* IniDocument::findSlot(std::uint32_t section, TextView foldedKey, std::uint32_t hash) {
    return const_cast<Slot*>(std::as_const(*this).findSlot(section, foldedKey, hash));
}

void IniDocument::growIndex(std::size_t keys) {
    std::size_t size = 16;
    while (size < 2 * (keys + 1)) size *= 2;  // at most half in use
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    slotsUsed_ = 0;
    for (const Slot& slot : old) {
        if (slot.section == kNone || slot.section == kGone) continue;
        std::size_t i = slot.hash & (size - 1);
        while (slots_[i].section != kNone) i = (i + 1) & (size - 1);
        slots_[i] = slot;
        ++slotsUsed_;
    }
}

// The key's slot, or a new empty one (first == kNone) where it goes: one
// walk through the index instead of a look-up and then an insertion.
IniDocument::Slot& IniDocument::slotFor(std::uint32_t section, TextView foldedKey, std::uint32_t hash) {
    if ((slotsUsed_ + 1) * 2 > slots_.size()) {  // full enough to grow first
        if (Slot* found = findSlot(section, foldedKey, hash)) return *found;
        return newSlot(section, hash);
    }
    std::size_t mask = slots_.size() - 1;
    Slot* reuse = nullptr;  // the first removed slot on the way
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.section == kNone) {
            Slot& target = reuse ? *reuse : slot;
            if (!reuse) ++slotsUsed_;
            target = Slot{hash, section, kNone, kNone};
            return target;
        }
        if (slot.section == kGone) {
            if (!reuse) reuse = &slot;
        } else if (slot.section == section && slot.hash == hash && equalsFolded(keyOf(lines_[slot.first]), foldedKey)) {
            return slot;
        }
    }
}

IniDocument::Slot& IniDocument::newSlot(std::uint32_t section, std::uint32_t hash) {
    if ((slotsUsed_ + 1) * 2 > slots_.size()) {
        std::size_t live = 0;
        for (const Slot& slot : slots_) live += slot.section != kNone && slot.section != kGone;
        growIndex(live + 1);
    }
    std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].section != kNone && slots_[i].section != kGone) i = (i + 1) & mask;
    if (slots_[i].section == kNone) ++slotsUsed_;
    slots_[i] = Slot{hash, section, kNone, kNone};
    return slots_[i];
}

void IniDocument::classify(std::uint32_t index, std::uint32_t& current) {
    Line& line = lines_[index];
    TextView text = textOf(line);
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    if (start == text.size()) return;

    if (text[start] == '[') {
        std::size_t close = findChar(text, start + 1, ']');
        Span name = close == TextView::npos ? Span{0, 0} : trimSpan(text, start + 1, close);
        if (name.end == name.begin) {
            current = kNone;  // keys under a broken header belong nowhere
            return;
        }
        line.kind = Kind::Section;
        auto [it, inserted] = sectionIds_.try_emplace(fold(text.substr(name.begin, name.end - name.begin)),
                                                      static_cast<std::uint32_t>(sections_.size()));
        if (inserted) sections_.push_back(Section{});
        current = it->second;
        sections_[current].insertAfter = index;
        return;
    }
    if (text[start] == ';' || current == kNone) return;
    std::size_t equals = findChar(text, start, '=');
    if (equals == TextView::npos) return;
    Span key = trimSpan(text, start, equals);
    if (key.end == key.begin) return;

    line.kind = Kind::Key;
    line.keyBegin = static_cast<std::uint32_t>(key.begin);
    line.keyEnd = static_cast<std::uint32_t>(key.end);
    line.equals = static_cast<std::uint32_t>(equals);
    std::string folded = fold(text.substr(key.begin, key.end - key.begin));
    std::uint32_t hash = hashOf(current, folded);
    Slot& slot = slotFor(current, folded, hash);
    if (slot.first != kNone) {
        lines_[slot.last].nextSameKey = index;
        slot.last = index;
    } else {
        slot.first = slot.last = index;
        lines_[index].firstOfKey = true;
    }
    sections_[current].insertAfter = index;
}

void IniDocument::parse(std::string bytes) {
    clear();
    bytes_ = std::move(bytes);
    TextView all = bytes_;
    std::size_t lineCount = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
    lines_.reserve(lineCount);
    growIndex(lineCount);
    std::uint32_t current = kNone;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t newline = all.find('\n', pos);
        Line line;
        std::size_t end = newline == TextView::npos ? all.size() : newline;
        if (newline == TextView::npos) {
            line.eol = Eol::None;
        } else if (end > pos && all[end - 1] == '\r') {
            line.eol = Eol::CrLf;
            --end;
        } else {
            line.eol = Eol::Lf;
        }
        line.begin = static_cast<std::uint32_t>(pos);
        line.length = static_cast<std::uint32_t>(end - pos);
        classify(addLine(line, kNone), current);
        pos = newline == TextView::npos ? all.size() : newline + 1;
    }
}

std::optional<TextView> IniDocument::find(TextView section, TextView key) const {
    std::optional<std::uint32_t> id = sectionOf(trim(section));
    if (!id) return std::nullopt;
    const std::uint32_t first = firstLineOf(*id, fold(trim(key)));
    if (first == kNone) return std::nullopt;
    const Line& line = lines_[first];
    return textOf(line).substr(line.equals + 1);
}

// The playlist's rows are read and written one after another in the order
// they stand in the file, so the key line after the one found last is
// tried first: it sits next to it in memory, where a look-up in the index
// (a few MB for a large list) costs a cache miss or three.
std::uint32_t IniDocument::firstLineOf(std::uint32_t section, const std::string& foldedKey) const {
    if (hint_ != kNone && hintSection_ == section) {
        for (std::uint32_t i = lines_[hint_].next; i != kNone; i = lines_[i].next) {
            const Line& line = lines_[i];
            if (line.kind == Kind::Section) break;
            if (line.kind != Kind::Key) continue;
            if (line.firstOfKey && equalsFolded(keyOf(line), foldedKey)) {
                hint_ = i;
                return i;
            }
            break;
        }
    }
    const Slot* slot = findSlot(section, foldedKey, hashOf(section, foldedKey));
    if (slot == nullptr) return kNone;
    hint_ = slot->first;
    hintSection_ = section;
    return slot->first;
}

// The section's id by its name without the blanks around it. The last one
// asked for is remembered: a playlist's rows are read and written one after
// another in one section.
std::optional<std::uint32_t> IniDocument::sectionOf(TextView trimmed) const {
    if (lastSection_ != kNone && equalsFolded(trimmed, lastSectionFolded_)) return lastSection_;
    std::string folded = fold(trimmed);
    std::optional<std::uint32_t> id = sectionId(folded);
    if (id) {
        lastSection_ = *id;
        lastSectionFolded_ = std::move(folded);
    }
    return id;
}

namespace {

// A value is one line: line breaks and NULs in it are stored as blanks
// rather than as new lines of the file.
char storedByte(char c) { return c == '\r' || c == '\n' || c == '\0' ? ' ' : c; }

bool storedAs(TextView stored, TextView value) {
    if (stored.size() != value.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (stored[i] != storedByte(value[i])) return false;
    return true;
}

}  // namespace

std::uint32_t IniDocument::appendKeyLine(TextView key, TextView value) {
    auto begin = static_cast<std::uint32_t>(added_.size());
    added_.append(key);
    added_ += '=';
    const std::size_t at = added_.size();
    added_.append(value);
    const bool plain = std::memchr(value.data(), '\n', value.size()) == nullptr &&
                       std::memchr(value.data(), '\r', value.size()) == nullptr &&
                       std::memchr(value.data(), '\0', value.size()) == nullptr;
    if (!plain)
        for (std::size_t i = at; i < added_.size(); ++i) added_[i] = storedByte(added_[i]);
    return begin;
}

bool IniDocument::set(TextView section, TextView key, TextView value) {
    if (!validSection(section) || !validKey(key)) return false;
    section = trim(section);
    key = trim(key);

    std::uint32_t id;
    if (std::optional<std::uint32_t> known = sectionOf(section)) {
        id = *known;
    } else {
        id = static_cast<std::uint32_t>(sections_.size());
        sectionIds_.emplace(fold(section), id);
        sections_.push_back(Section{});
        std::string text = "[" + std::string(section) + "]";
        Line header;
        header.begin = storeText(text);
        header.length = static_cast<std::uint32_t>(text.size());
        header.added = true;
        header.kind = Kind::Section;
        sections_[id].insertAfter = addLine(header, kNone);
    }
    std::string folded = fold(key);
    if (const std::uint32_t first = firstLineOf(id, folded); first != kNone) {
        Line& line = lines_[first];
        const TextView text = textOf(line);
        const std::string name(keyOf(line));  // kept as it is written; may live in added_
        if (line.keyBegin == 0 && line.equals == name.size() && text.size() == name.size() + 1 + value.size() &&
            storedAs(text.substr(name.size() + 1), value))
            return false;  // the same line is there already
        line.begin = appendKeyLine(name, value);
        line.length = static_cast<std::uint32_t>(name.size() + 1 + value.size());
        line.added = true;
        line.keyBegin = 0;
        line.keyEnd = line.equals = static_cast<std::uint32_t>(name.size());
        return true;
    }
    Line line;
    line.begin = appendKeyLine(key, value);
    line.length = static_cast<std::uint32_t>(key.size() + 1 + value.size());
    line.added = true;
    line.kind = Kind::Key;
    line.firstOfKey = true;
    line.keyEnd = line.equals = static_cast<std::uint32_t>(key.size());
    std::uint32_t index = addLine(line, sections_[id].insertAfter);
    Slot& created = newSlot(id, hashOf(id, folded));
    created.first = created.last = index;
    sections_[id].insertAfter = index;
    return true;
}

bool IniDocument::remove(TextView section, TextView key) {
    std::optional<std::uint32_t> id = sectionOf(trim(section));
    if (!id) return false;
    std::string folded = fold(trim(key));
    Slot* slot = findSlot(*id, folded, hashOf(*id, folded));
    if (slot == nullptr) return false;
    // Dead lines stay linked, so a later key still lands where this one was.
    for (std::uint32_t i = slot->first; i != kNone; i = lines_[i].nextSameKey) lines_[i].kind = Kind::Dead;
    slot->section = kGone;
    slot->first = slot->last = kNone;
    return true;
}

std::int32_t IniDocument::lastNumberedKey(TextView section) const {
    std::optional<std::uint32_t> id = sectionOf(trim(section));
    if (!id) return 0;
    std::int32_t highest = 0;
    for (const Slot& slot : slots_) {
        if (slot.section != *id) continue;
        TextView key = keyOf(lines_[slot.first]);
        if (key.empty() || key.size() > 10 || key[0] < '1' || key[0] > '9') continue;
        long long number = 0;
        bool digits = true;
        for (char c : key) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            number = number * 10 + (c - '0');
        }
        if (digits && number <= 0x7FFFFFFF && number > highest) highest = static_cast<std::int32_t>(number);
    }
    return highest;
}

std::string IniDocument::serialize() const {
    std::size_t size = 0;
    for (const Line& line : lines_) size += line.length + 2;
    std::string out;
    out.reserve(size);
    bool needBreak = false;  // an unended last line that got lines after it
    for (std::uint32_t i = head_; i != kNone; i = lines_[i].next) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Dead) continue;
        if (needBreak) out += "\r\n";
        out += textOf(line);
        switch (line.eol) {
            case Eol::CrLf: out += "\r\n"; break;
            case Eol::Lf: out += '\n'; break;
            case Eol::None: break;
        }
        needBreak = line.eol == Eol::None;
    }
    return out;
}

void IniDocument::adopt(std::string serialized) {
    auto endingBytes = [](Eol eol) -> std::size_t { return eol == Eol::CrLf ? 2 : eol == Eol::Lf ? 1 : 0; };
    std::size_t offset = 0, dead = 0;
    std::uint32_t previous = kNone;  // the last line still written
    for (std::uint32_t i = head_; i != kNone; i = lines_[i].next) {
        Line& line = lines_[i];
        if (line.kind == Kind::Dead) {
            // Stays linked (a new key of its section may still go after it),
            // but holds no text any more.
            line.begin = line.length = line.keyBegin = line.keyEnd = line.equals = 0;
            line.added = false;
            ++dead;
            continue;
        }
        if (previous != kNone && lines_[previous].eol == Eol::None) {
            lines_[previous].eol = Eol::CrLf;  // serialize() ended it
            offset += 2;
        }
        line.begin = static_cast<std::uint32_t>(offset);
        line.added = false;
        offset += line.length + endingBytes(line.eol);
        previous = i;
    }
    // Parsing afresh drops the dead lines for good; worth it once they are
    // as many as the living ones, so that memory follows the file's size.
    if (offset != serialized.size() || 2 * dead > lines_.size()) {
        parse(std::move(serialized));
        return;
    }
    bytes_ = std::move(serialized);
    added_ = std::string();
}

Text ProfileValue(TextView raw, std::size_t limit) {
    raw = raw.substr(0, raw.find('\0'));
    raw = trim(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.substr(1, raw.size() - 2);
    std::size_t end = 0;
    while (end < raw.size()) {
        std::size_t next = nextChar(raw, end);
        if (next > limit) break;
        end = next;
    }
    return Text(raw.substr(0, end));
}

}  // namespace yy
