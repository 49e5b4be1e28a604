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
    // A last byte that is no blank ends a character that is none (a
    // two-byte character never is): nothing to cut at the end.
    if (begin == end || !isBlank(s[end - 1])) return {begin, end};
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

bool breaksLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Whether a name without blanks around it can be stored: not empty, no line
// break or NUL, no unfinished two-byte character, and not the single-byte
// character `forbidden`.
bool storableName(TextView name, char forbidden) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (breaksLine(c) || c == forbidden) return false;
        if (isLeadByte(static_cast<unsigned char>(c)) && (++i == name.size() || breaksLine(name[i]))) return false;
    }
    return true;
}

}  // namespace

bool IniDocument::validSection(TextView name) { return storableName(trim(name), ']'); }

bool IniDocument::validKey(TextView name) {
    name = trim(name);
    return storableName(name, '=') && name[0] != '[' && name[0] != ';';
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

std::size_t firstNonBlank(TextView text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    return start;
}

// The name between the brackets of a section line, without blanks; empty
// when the line has no closing bracket.
Span sectionSpan(TextView text) {
    std::size_t start = firstNonBlank(text);
    std::size_t close = findChar(text, start + 1, ']');
    return close == TextView::npos ? Span{0, 0} : trimSpan(text, start + 1, close);
}

// The position of the "=" of a key line.
std::size_t equalsOf(TextView text) { return findChar(text, firstNonBlank(text), '='); }

Span keySpan(TextView text) { return trimSpan(text, firstNonBlank(text), equalsOf(text)); }

TextView part(TextView text, Span span) { return text.substr(span.begin, span.end - span.begin); }

}  // namespace

void IniDocument::clear() {
    bytes_.clear();
    added_.clear();
    lines_.clear();
    head_ = tail_ = kNone;
    sections_.clear();
    slots_.clear();
    slotsUsed_ = 0;
    lastSection_.id = kNone;
    lastKeyLine_ = kNone;
}

TextView IniDocument::textOf(const Line& line) const {
    if (!line.added) return TextView(bytes_).substr(line.begin, line.length);
    return TextView(added_[line.begin >> kPlaceBits]).substr(line.begin & (kAddedBlock - 1), line.length);
}

char* IniDocument::placeText(Line& line, std::size_t size) {
    // A text longer than a block gets a block of its own, where it starts
    // at the beginning.
    if (added_.empty() || added_.back().size() + size > kAddedBlock) {
        added_.emplace_back();
        added_.back().reserve(std::max(kAddedBlock, size));
    }
    std::string& block = added_.back();
    const std::size_t at = block.size();
    block.resize(at + size);  // within what was reserved: nothing moves
    line.begin = static_cast<std::uint32_t>((added_.size() - 1) << kPlaceBits | at);
    line.length = static_cast<std::uint32_t>(size);
    line.added = true;
    return block.data() + at;
}

TextView IniDocument::keyOf(const Line& line) const {
    TextView text = textOf(line);
    return part(text, keySpan(text));
}

TextView IniDocument::sectionNameOf(const Line& line) const {
    TextView text = textOf(line);
    return part(text, sectionSpan(text));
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

std::optional<std::uint32_t> IniDocument::sectionId(TextView folded) const {
    const Slot* slot = findSlot(kSectionSlot, folded, hashOf(kSectionSlot, folded));
    if (slot == nullptr) return std::nullopt;
    return slot->first;
}

// Sections are never removed, so a section's number holds until the
// document is read anew: a caller naming the same section again (every row
// of a playlist) finds it without folding and hashing its name.
std::optional<std::uint32_t> IniDocument::lookUpSection(TextView raw) const {
    if (lastSection_.id != kNone && raw == lastSection_.raw) return lastSection_.id;
    std::optional<std::uint32_t> id = sectionId(fold(trim(raw)));
    if (id) {
        lastSection_.raw.assign(raw);
        lastSection_.id = *id;
        lastSection_.storable = validSection(raw);
    }
    return id;
}

// The section a key is written to, added at the end of the file when
// missing; none for a name that cannot be stored.
std::optional<std::uint32_t> IniDocument::sectionToWrite(TextView raw) {
    if (lastSection_.id != kNone && raw == lastSection_.raw) {
        if (!lastSection_.storable) return std::nullopt;
        return lastSection_.id;
    }
    if (!validSection(raw)) return std::nullopt;
    TextView name = trim(raw);
    std::string folded = fold(name);
    std::uint32_t id;
    if (std::optional<std::uint32_t> existing = sectionId(folded)) {
        id = *existing;
    } else {
        Line header;
        char* text = placeText(header, name.size() + 2);
        text[0] = '[';
        std::memcpy(text + 1, name.data(), name.size());
        text[name.size() + 1] = ']';
        header.kind = Kind::Section;
        id = addSection(folded, addLine(header, kNone));
    }
    lastSection_.raw.assign(raw);
    lastSection_.id = id;
    lastSection_.storable = true;
    return id;
}

std::uint32_t IniDocument::addSection(TextView folded, std::uint32_t header) {
    auto id = static_cast<std::uint32_t>(sections_.size());
    sections_.push_back(Section{header, header});
    newSlot(kSectionSlot, hashOf(kSectionSlot, folded)).first = id;
    return id;
}

const IniDocument::Slot* IniDocument::findSlot(std::uint32_t section, TextView folded, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.section == kNone) return nullptr;
        if (slot.section != section || slot.hash != hash) continue;
        TextView name = section == kSectionSlot ? sectionNameOf(lines_[sections_[slot.first].header])
                                                : keyOf(lines_[slot.first]);
        if (equalsFolded(name, folded)) return &slot;
    }
}

std::uint32_t IniDocument::keyLine(std::uint32_t section, TextView folded) const {
    // A key line right after a key line of the section is in the section:
    // a header would stand between them otherwise.
    if (lastKeyLine_ != kNone && lastKeySection_ == section) {
        std::uint32_t next = lines_[lastKeyLine_].next;
        if (next != kNone && lines_[next].firstOfKey && equalsFolded(keyOf(lines_[next]), folded))
            return lastKeyLine_ = next;
    }
    const Slot* slot = findSlot(section, folded, hashOf(section, folded));
    if (slot == nullptr) return kNone;
    lastKeySection_ = section;
    return lastKeyLine_ = slot->first;
}

IniDocument::Slot* IniDocument::findSlot(std::uint32_t section, TextView folded, std::uint32_t hash) {
    return const_cast<Slot*>(std::as_const(*this).findSlot(section, folded, hash));
}

namespace {

// The index's size for this many entries: at most half of it in use.
std::size_t indexSizeFor(std::size_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries) size *= 2;
    return size;
}

}  // namespace

void IniDocument::growIndex(std::size_t entries) {
    const std::size_t size = indexSizeFor(entries);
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
    slots_[i] = Slot{hash, section, kNone};
    return slots_[i];
}

namespace {

enum class LineType { Other, Section, BrokenSection, Key };

struct Classified {
    LineType type;
    Span name;  // of a section or a key
};

// What a line is, given whether a section is open above it.
Classified classify(TextView text, bool inSection) {
    std::size_t start = firstNonBlank(text);
    if (start == text.size()) return {LineType::Other, {}};
    if (text[start] == '[') {
        Span name = sectionSpan(text);
        return {name.end == name.begin ? LineType::BrokenSection : LineType::Section, name};
    }
    if (text[start] == ';' || !inSection) return {LineType::Other, {}};
    std::size_t equals = findChar(text, start, '=');
    if (equals == TextView::npos) return {LineType::Other, {}};
    Span key = trimSpan(text, start, equals);
    return {key.end == key.begin ? LineType::Other : LineType::Key, key};
}

// Calls visit(begin, length, eol) for each line of the file.
template <class Eol, class Visit>
void forEachLine(TextView all, Visit visit) {
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t newline = all.find('\n', pos);
        std::size_t end = newline == TextView::npos ? all.size() : newline;
        Eol eol = Eol::Lf;
        if (newline == TextView::npos) {
            eol = Eol::None;
        } else if (end > pos && all[end - 1] == '\r') {
            eol = Eol::CrLf;
            --end;
        }
        if (end == pos && newline != TextView::npos) {
            // A run of empty lines means nothing: it goes as one line whose
            // text holds the endings of all but the last.
            for (;;) {
                std::size_t next = newline + 1;
                if (next < all.size() && all[next] == '\n') {
                    end = next;
                    eol = Eol::Lf;
                } else if (next + 1 < all.size() && all[next] == '\r' && all[next + 1] == '\n') {
                    end = next;
                    eol = Eol::CrLf;
                    ++next;
                } else {
                    break;
                }
                newline = next;
            }
        }
        visit(pos, end - pos, eol);
        pos = newline == TextView::npos ? all.size() : newline + 1;
    }
}

}  // namespace

void IniDocument::addParsedLine(Line line, std::uint32_t& current) {
    TextView text = TextView(bytes_).substr(line.begin, line.length);
    auto [type, name] = classify(text, current != kNone);
    if (type == LineType::BrokenSection) current = kNone;  // keys under a broken header belong nowhere
    if (type == LineType::Other || type == LineType::BrokenSection) {
        // Joins the run of lines without meaning before it.
        if (tail_ != kNone && lines_[tail_].kind == Kind::Other) {
            Line& run = lines_[tail_];
            run.length = line.begin + line.length - run.begin;
            run.eol = line.eol;
        } else {
            addLine(line, kNone);
        }
        return;
    }
    line.kind = type == LineType::Section ? Kind::Section : Kind::Key;
    std::uint32_t index = addLine(line, kNone);
    if (type == LineType::Section) {
        std::string folded = fold(part(text, name));
        std::optional<std::uint32_t> id = sectionId(folded);
        current = id ? *id : addSection(folded, index);
        sections_[current].insertAfter = index;
        return;
    }
    std::string folded = fold(part(text, name));
    std::uint32_t hash = hashOf(current, folded);
    if (Slot* slot = findSlot(current, folded, hash)) {
        lines_[index].nextSameKey = lines_[slot->first].nextSameKey;
        lines_[slot->first].nextSameKey = index;
    } else {
        newSlot(current, hash).first = index;
        lines_[index].firstOfKey = true;
    }
    sections_[current].insertAfter = index;
}

void IniDocument::parse(std::string bytes) {
    clear();
    bytes_ = std::move(bytes);
    // A first look counts the records and sections, so that each is held
    // once, without the slack of a growing array.
    std::size_t records = 0, headers = 0;
    bool inSection = false, inRun = false;
    forEachLine<Eol>(bytes_, [&](std::size_t begin, std::size_t length, Eol) {
        LineType type = classify(TextView(bytes_).substr(begin, length), inSection).type;
        if (type == LineType::Section || type == LineType::BrokenSection) inSection = type == LineType::Section;
        headers += type == LineType::Section;
        bool meaningless = type == LineType::Other || type == LineType::BrokenSection;
        records += !(meaningless && inRun);
        inRun = meaningless;
    });
    lines_.reserve(records);
    sections_.reserve(headers);
    growIndex(0);
    std::uint32_t current = kNone;
    forEachLine<Eol>(bytes_, [&](std::size_t begin, std::size_t length, Eol eol) {
        Line line;
        line.begin = static_cast<std::uint32_t>(begin);
        line.length = static_cast<std::uint32_t>(length);
        line.eol = eol;
        addParsedLine(line, current);
    });
}

std::optional<TextView> IniDocument::find(TextView section, TextView key) const {
    std::optional<std::uint32_t> id = lookUpSection(section);
    if (!id) return std::nullopt;
    std::uint32_t line = keyLine(*id, fold(trim(key)));
    if (line == kNone) return std::nullopt;
    TextView text = textOf(lines_[line]);
    return text.substr(equalsOf(text) + 1);
}

namespace {

// A value is one line: line breaks and NULs in it become blanks rather than
// new lines of the file.
char oneLine(char c) { return breaksLine(c) ? ' ' : c; }

bool isOneLine(TextView value) {
    return std::memchr(value.data(), '\n', value.size()) == nullptr &&
           std::memchr(value.data(), '\r', value.size()) == nullptr &&
           std::memchr(value.data(), '\0', value.size()) == nullptr;
}

// Whether a line reads exactly key=value, the value as set() stores it.
bool reads(TextView line, TextView key, TextView value, bool oneLineValue) {
    if (line.size() != key.size() + 1 + value.size() || line.substr(0, key.size()) != key ||
        line[key.size()] != '=')
        return false;
    line.remove_prefix(key.size() + 1);
    if (oneLineValue) return line == value;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (line[i] != oneLine(value[i])) return false;
    return true;
}

}  // namespace

void IniDocument::writeKeyLine(Line& line, TextView key, TextView value, bool oneLineValue) {
    char* text = placeText(line, key.size() + 1 + value.size());
    std::memcpy(text, key.data(), key.size());
    text += key.size();
    *text++ = '=';
    if (!value.empty()) std::memcpy(text, value.data(), value.size());
    if (!oneLineValue)
        for (char* end = text + value.size(); text != end; ++text) *text = oneLine(*text);
}

bool IniDocument::set(TextView section, TextView key, TextView value) {
    if (!validKey(key)) return false;
    std::optional<std::uint32_t> id = sectionToWrite(section);
    if (!id) return false;
    key = trim(key);
    std::string folded = fold(key);
    const bool oneLineValue = isOneLine(value);
    if (std::uint32_t found = keyLine(*id, folded); found != kNone) {
        Line& line = lines_[found];
        // The key keeps its spelling as stored; the blanks around it go. The
        // stored name matched the one asked for, so it is as long and starts
        // at the line's first character that is no blank.
        TextView text = textOf(line);
        TextView stored = text.substr(firstNonBlank(text), key.size());
        if (reads(text, stored, value, oneLineValue)) return false;
        writeKeyLine(line, stored, value, oneLineValue);
        return true;
    }
    Line line;
    writeKeyLine(line, key, value, oneLineValue);
    line.kind = Kind::Key;
    line.firstOfKey = true;
    std::uint32_t index = addLine(line, sections_[*id].insertAfter);
    newSlot(*id, hashOf(*id, folded)).first = index;
    sections_[*id].insertAfter = index;
    lastKeyLine_ = index;
    lastKeySection_ = *id;
    return true;
}

bool IniDocument::remove(TextView section, TextView key) {
    std::optional<std::uint32_t> id = lookUpSection(section);
    if (!id) return false;
    std::string folded = fold(trim(key));
    Slot* slot = findSlot(*id, folded, hashOf(*id, folded));
    if (slot == nullptr) return false;
    // Dead lines stay linked, so a later key still lands where this one was.
    for (std::uint32_t i = slot->first; i != kNone; i = lines_[i].nextSameKey) {
        lines_[i].kind = Kind::Dead;
        lines_[i].firstOfKey = false;
    }
    slot->section = kGone;
    slot->first = kNone;
    return true;
}

std::int32_t IniDocument::lastNumberedKey(TextView section) const {
    std::optional<std::uint32_t> id = lookUpSection(section);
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

std::size_t IniDocument::memoryUse() const {
    std::size_t added = added_.capacity() * sizeof(std::string);
    for (const std::string& block : added_) added += block.capacity();
    return bytes_.capacity() + added + lines_.capacity() * sizeof(Line) +
           sections_.capacity() * sizeof(Section) + slots_.capacity() * sizeof(Slot);
}

// The lines in order, as a file's bytes; placed(line, position) hears where
// each line's text begins in them. A last line without an ending that got
// lines after it is ended with CR LF.
template <class Placed>
std::string IniDocument::writeLines(Placed placed) const {
    // Room for each line, its ending and a break before it: only a line
    // after one without an ending gets a break.
    std::size_t room = 0;
    for (const Line& line : lines_) room += line.length + 2;
    std::string out(room, '\0');
    char* at = out.data();
    bool needBreak = false;
    for (std::uint32_t i = head_; i != kNone; i = lines_[i].next) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Dead) continue;
        if (needBreak) {
            *at++ = '\r';
            *at++ = '\n';
        }
        placed(i, std::size_t(at - out.data()));
        TextView text = textOf(line);
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at += text.size();
        switch (line.eol) {
            case Eol::CrLf:
                *at++ = '\r';
                *at++ = '\n';
                break;
            case Eol::Lf: *at++ = '\n'; break;
            case Eol::None: break;
        }
        needBreak = line.eol == Eol::None;
    }
    out.resize(std::size_t(at - out.data()));
    return out;
}

std::string IniDocument::serialize() const {
    return writeLines([](std::uint32_t, std::size_t) {});
}

const std::string& IniDocument::flatten() {
    // A first look counts the records kept, so that they are held once,
    // without the slack of a growing array, as parse() holds them.
    std::size_t records = 0;
    bool inRun = false;
    for (std::uint32_t i = head_; i != kNone; i = lines_[i].next) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Dead) continue;
        records += !(line.kind == Kind::Other && inRun);
        inRun = line.kind == Kind::Other;
    }
    std::vector<Line> kept;
    kept.reserve(records);
    // Where each line that the index or a section points to went.
    std::vector<std::uint32_t> moved(lines_.size(), kNone);
    std::uint32_t current = kNone;
    std::string out = writeLines([&](std::uint32_t i, std::size_t begin) {
        Line line = lines_[i];
        line.begin = static_cast<std::uint32_t>(begin);
        line.added = false;
        line.next = kNone;
        if (!kept.empty() && kept.back().eol == Eol::None) kept.back().eol = Eol::CrLf;  // it got a break
        if (line.kind == Kind::Other && !kept.empty() && kept.back().kind == Kind::Other) {
            // Lines without meaning that now meet are one run, as a reader
            // would make them.
            Line& run = kept.back();
            run.length = line.begin + line.length - run.begin;
            run.eol = line.eol;
            return;
        }
        auto index = static_cast<std::uint32_t>(kept.size());
        moved[i] = index;
        // As a reader would: a section's new keys go after the last key
        // line (or header) it finds of the section, the lines of removed
        // keys being gone.
        if (line.kind == Kind::Section) {
            if (std::optional<std::uint32_t> id = sectionId(fold(sectionNameOf(lines_[i])))) current = *id;
        }
        if ((line.kind == Kind::Section || line.kind == Kind::Key) && current != kNone)
            sections_[current].insertAfter = index;
        if (!kept.empty()) kept.back().next = index;
        kept.push_back(line);
    });
    for (Line& line : kept)
        if (line.nextSameKey != kNone) line.nextSameKey = moved[line.nextSameKey];
    for (Section& section : sections_) section.header = moved[section.header];
    std::size_t entries = 0;
    for (Slot& slot : slots_) {
        if (slot.section == kNone || slot.section == kGone) continue;
        ++entries;
        if (slot.section != kSectionSlot) slot.first = moved[slot.first];
    }
    // What removed keys left large is made again at the size a reader gives
    // it; a few removals leave it as it is.
    if (slots_.size() > indexSizeFor(entries)) growIndex(entries);
    if (out.capacity() - out.size() > out.size() / 4) out.shrink_to_fit();

    lines_ = std::move(kept);
    head_ = lines_.empty() ? kNone : 0;
    tail_ = lines_.empty() ? kNone : static_cast<std::uint32_t>(lines_.size() - 1);
    bytes_ = std::move(out);
    std::vector<std::string>().swap(added_);
    lastKeyLine_ = kNone;  // numbered anew
    return bytes_;
}

Text ProfileValue(TextView raw, std::size_t limit) {
    raw = raw.substr(0, raw.find('\0'));
    raw = trim(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.substr(1, raw.size() - 2);
    if (raw.size() <= limit) return Text(raw);
    std::size_t end = 0;
    while (end < raw.size()) {
        std::size_t next = nextChar(raw, end);
        if (next > limit) break;
        end = next;
    }
    return Text(raw.substr(0, end));
}

}  // namespace yy
