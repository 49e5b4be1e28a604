// The settings file's INI reader and writer on arbitrary bytes.
//
// Input: two bytes give the length of the file's text, that text follows,
// and the rest is a list of edits (set, remove, look-up). After every edit
// the document must answer as promised; at the end, what it writes must read
// back to the same answers and write again to the same bytes, and the
// document that takes what it wrote as its file must be the one a reader
// makes of those bytes.
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "store/ini_document.h"
#include "tests/fuzz/fuzz_input.h"

using yy::IniDocument;
using yy::fuzz::require;

namespace {

// What set() keeps of a value: one line, so line breaks and NULs become blanks.
std::string oneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yy::fuzz::FuzzInput in(data, size);
    std::size_t fileLength = in.byte() | std::size_t(in.byte()) << 8;
    IniDocument doc;
    doc.parse(std::string(in.take(fileLength)));

    std::set<std::pair<std::string, std::string>> touched;
    while (!in.empty()) {
        std::uint8_t op = in.byte() % 3;
        std::string section(in.shortString()), key(in.shortString());
        touched.emplace(section, key);
        if (op == 0) {
            std::string_view value = in.shortString();
            bool storable = IniDocument::validSection(section) && IniDocument::validKey(key);
            doc.set(section, key, value);
            auto found = doc.find(section, key);
            require(found.has_value() == storable, "a stored key is found, an unstorable name is not");
            if (found) require(*found == oneLine(value), "a key reads back as it was set");
        } else if (op == 1) {
            doc.remove(section, key);
            require(!doc.find(section, key), "a removed key is gone");
        } else {
            (void)doc.find(section, key);
            (void)doc.lastNumberedKey(section);
        }
    }

    std::string written = doc.serialize();
    IniDocument again;
    again.parse(written);
    for (const auto& [section, key] : touched) {
        auto before = doc.find(section, key), after = again.find(section, key);
        require(before.has_value() == after.has_value(), "a key survives writing and reading");
        if (before) require(*before == *after, "a value survives writing and reading");
        // A document's first look-up has nothing found before to go by.
        IniDocument fresh;
        fresh.parse(written);
        require(fresh.find(section, key) == after, "a look-up after others finds what a first look-up finds");
        require(doc.lastNumberedKey(section) == again.lastNumberedKey(section), "numbered keys survive");
    }
    require(again.serialize() == written, "writing what was read changes nothing");

    // What is written is then taken as the file as read, without reading it:
    // the document must be the one a reader makes of those bytes, answering
    // the same and placing further edits in the same lines.
    require(doc.flatten() == written, "flattening writes what serialize() writes");
    int n = 0;
    for (const auto& [section, key] : touched) {
        for (IniDocument* d : {&doc, &again}) {
            if (n % 3 == 0)
                d->remove(section, key);
            else
                d->set(section, key, "v");
            d->set(section, key + "+", "new");  // a key the section did not have
        }
        ++n;
    }
    for (const auto& [section, key] : touched) {
        require(doc.find(section, key) == again.find(section, key), "a flattened document reads as a read one");
        require(doc.lastNumberedKey(section) == again.lastNumberedKey(section), "numbered keys after flattening");
    }
    require(doc.serialize() == again.serialize(), "a flattened document is edited as a read one is");
    return 0;
}
