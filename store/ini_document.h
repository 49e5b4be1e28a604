#pragma once
// One INI file held in memory the way the private-profile functions see it,
// with every line kept so that a rewrite changes only what was changed.
//
// Reading rules:
// - Lines end at LF; a CR before it belongs to the ending. Each line keeps
//   its own ending when the file is written again; new lines get CR LF.
// - "[name]" (blanks allowed around it and inside the brackets) starts a
//   section; a line starting with ";" is a comment; "key=value" is a key of
//   the section above it. Anything else (blank lines, lines without "=",
//   keys above the first section, binary junk) is kept as it is and has no
//   meaning.
// - Names are compared without regard to ASCII letter case. A byte with the
//   high bit set starts a two-byte character whose second byte is never
//   taken for a character of its own (so "]" or "=" or a letter can be the
//   second half of a Chinese character without confusing anything).
// - A section that appears twice is one section; the first line of a key
//   wins on reading, a write replaces that first line and a deletion
//   removes every line of the key.
// - A new key goes after the last key of its section, a new section at the
//   end of the file.
//
// Look-ups go through one hash index, edits are done in place on a linked
// list of lines, so reading or changing one key costs the same in a file of
// ten lines and in one of a hundred thousand (keys taken in file order skip
// the index). A run of lines without meaning (blank lines, comments, junk)
// is one record, and a record holds no more than where its text lies, so
// memory stays a small multiple of the file's size whatever the file holds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace yy {

class IniDocument {
public:
    // Replaces the contents with the parsed bytes.
    void parse(std::string bytes);
    void clear();

    // The raw text after the "=" of the key's first line, as stored. Valid
    // until the next change.
    std::optional<TextView> find(TextView section, TextView key) const;

    // Creates or replaces the key; false when nothing changed (same line
    // already there, or a name that cannot be stored).
    bool set(TextView section, TextView key, TextView value);
    // Removes every line of the key; false when there was none.
    bool remove(TextView section, TextView key);

    // The highest key of the section written as a positive decimal number
    // without leading zeros (the playlist's row keys); 0 when there is none.
    std::int32_t lastNumberedKey(TextView section) const;

    std::string serialize() const;
    // serialize(), after which the document holds those bytes as the file as
    // read, just as parse(serialize()) would leave it: removed keys shed,
    // every line's text in the new bytes. Costs one walk over the lines and
    // reads nothing again. The bytes stay valid until the next change.
    const std::string& flatten();

    // The bytes this document holds on the heap, the parsed file included.
    std::size_t memoryUse() const;

    // A name is stored without the blanks around it. These say whether it can
    // be written so that it reads back as the same name: not empty, no line
    // break or NUL, no unfinished two-byte character, no "]" in a section
    // name, no "=" in a key, and a key must not look like a section or a
    // comment.
    static bool validSection(TextView name);
    static bool validKey(TextView name);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    enum class Eol : std::uint8_t { None, Lf, CrLf };
    enum class Kind : std::uint8_t { Other, Section, Key, Dead };

    // A line's text lies in the file as read, or, once written, in a block
    // of added_, `begin` then saying which and where.
    // An Other record may hold several lines: its text then includes the
    // endings of all but its last line.
    struct Line {
        std::uint32_t begin = 0, length = 0;
        std::uint32_t next = kNone;
        std::uint32_t nextSameKey = kNone;  // further lines of a duplicated key
        Eol eol = Eol::CrLf;
        Kind kind = Kind::Other;
        bool added = false;
        bool firstOfKey = false;  // the line a look-up of its key finds
    };
    struct Section {
        std::uint32_t header = kNone;       // the line that names it
        std::uint32_t insertAfter = kNone;  // the last key of the section, or its header
    };
    // One slot of the open-addressing index. A key's slot holds its section
    // and the first of its lines; a section's slot holds kSectionSlot and the
    // section's number.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t section = kNone;  // kNone: empty; kGone: removed
        std::uint32_t first = kNone;
    };
    static constexpr std::uint32_t kGone = 0xFFFFFFFEu;
    static constexpr std::uint32_t kSectionSlot = 0xFFFFFFFDu;

    // The section a caller names, found by its name as given when it was
    // the last one asked for.
    struct SectionName {
        std::string raw;  // as the caller gave it
        std::uint32_t id = kNone;
        bool storable = false;
    };

    TextView textOf(const Line& line) const;
    TextView keyOf(const Line& line) const;
    TextView sectionNameOf(const Line& line) const;
    std::uint32_t addLine(Line line, std::uint32_t after);
    void addParsedLine(Line line, std::uint32_t& current);
    std::optional<std::uint32_t> sectionId(TextView folded) const;
    std::optional<std::uint32_t> lookUpSection(TextView raw) const;
    std::uint32_t keyLine(std::uint32_t section, TextView foldedKey) const;
    std::optional<std::uint32_t> sectionToWrite(TextView raw);
    template <class Placed>
    std::string writeLines(Placed placed) const;
    // Room for a written line's text of `size` bytes: sets where it lies.
    char* placeText(Line& line, std::size_t size);
    // Writes "key=value" as the line's text, the value as one line.
    void writeKeyLine(Line& line, TextView key, TextView value, bool oneLineValue);
    std::uint32_t addSection(TextView folded, std::uint32_t header);
    Slot* findSlot(std::uint32_t section, TextView foldedKey, std::uint32_t hash);
    const Slot* findSlot(std::uint32_t section, TextView foldedKey, std::uint32_t hash) const;
    Slot& newSlot(std::uint32_t section, std::uint32_t hash);
    void growIndex(std::size_t entries);

    std::string bytes_;  // the file as parsed
    // The texts of lines written since, in blocks that never move, so a
    // view of one stays valid however much is written after it. A line's
    // `begin` is its block's number shifted by kPlaceBits, plus its place
    // in the block; a text longer than a block has one of its own. (At
    // 64 kB a block, the 65,536 numbers a line can name hold 4 GB written
    // before the document is flattened or read again.)
    static constexpr std::size_t kPlaceBits = 16;
    static constexpr std::size_t kAddedBlock = std::size_t(1) << kPlaceBits;
    std::vector<std::string> added_;
    std::vector<Line> lines_;
    std::uint32_t head_ = kNone, tail_ = kNone;
    std::vector<Section> sections_;
    std::vector<Slot> slots_;  // size a power of two, at most half in use
    std::size_t slotsUsed_ = 0;  // live and removed
    mutable SectionName lastSection_;
    // The key line found or written last, and its section. Keys asked for in
    // the order they stand in the file (a playlist's rows, read at a start or
    // moved down by a deletion) are found on the line after it, without a
    // look-up in the index, whose slots lie scattered over memory.
    mutable std::uint32_t lastKeyLine_ = kNone, lastKeySection_ = kNone;
};

// The profile rules for a stored value as a reader gets it: cut at a NUL, the
// blanks around it removed, then one pair of enclosing quotes (" or '), then
// at most `limit` bytes without splitting a two-byte character.
Text ProfileValue(TextView raw, std::size_t limit);

}  // namespace yy
