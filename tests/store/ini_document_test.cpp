// Looking keys up in file order, as the playlist does, must give the same
// answers as looking each key up afresh; a document that takes the bytes it
// wrote as its file must be the one a reader makes of them, and holds no
// more memory than one. Memory is what the program's operator new counted
// (tests/support/heap_count.h).
#include "store/ini_document.h"

#include <gtest/gtest.h>

#include "tests/support/heap_count.h"

#include <optional>
#include <string>
#include <vector>

namespace yy {
namespace {

// Reads that follow the file's order must never hand out a later duplicate
// of a key, a key of another section or a removed one.
TEST(IniDocumentLookup, ReadsInFileOrderGiveWhatAFreshLookUpGives) {
    IniDocument doc;
    doc.parse("[a]\r\n1=x\r\n2=y\r\n1=dup\r\n3=z\r\n[b]\r\n4=b4\r\n[a]\r\n4=a4\r\n5=a5\r\n");
    const char* reads[][3] = {
        {"a", "1", "x"},  {"a", "2", "y"},  {"a", "1", "x"}, {"a", "3", "z"}, {"a", "4", "a4"},
        {"b", "4", "b4"}, {"a", "4", "a4"}, {"a", "5", "a5"}, {"A", "3", "z"}, {"a", "4", "a4"},
    };
    for (const auto& [section, key, value] : reads) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_EQ(doc.find(section, key), std::optional<TextView>(value));
    }
    EXPECT_TRUE(doc.find("a", "1").has_value());
    EXPECT_TRUE(doc.remove("a", "2"));
    EXPECT_EQ(doc.find("a", "2"), std::nullopt) << "removed, though next in file order";
    EXPECT_TRUE(doc.set("a", "2", "new"));
    EXPECT_EQ(doc.find("a", "1"), std::optional<TextView>("x"));
    EXPECT_EQ(doc.find("a", "2"), std::optional<TextView>("new"));
    EXPECT_TRUE(doc.set("a", "1", "changed"));
    EXPECT_EQ(doc.find("a", "1"), std::optional<TextView>("changed"));
    EXPECT_EQ(doc.find("a", "3"), std::optional<TextView>("z"));
}

// After flatten() the document must answer and place further edits as a
// document that read the same bytes does: the shapes that differ between
// the lines in memory and the lines of the written file.
TEST(IniDocumentFlatten, IsTheDocumentAReaderMakesOfTheWrittenBytes) {
    struct Edit {
        bool remove;
        const char *section, *key, *value;
    };
    struct Case {
        const char* name;
        const char* file;
        std::vector<Edit> before, after;  // edits before flattening, then on both documents
    };
    const Case cases[] = {
        {"the last key removed: a new key goes after the one before it, not after the comment",
         "[a]\r\n1=x\r\n;note\r\n2=y\r\n[b]\r\nz=1\r\n",
         {{true, "a", "2", ""}},
         {{false, "a", "3", "new"}}},
        {"a last line without an ending keeps the one it got when lines followed it",
         "[a]\r\nk=1",
         {{false, "a", "m", "2"}},
         {{true, "a", "m", ""}}},
        {"comments that meet when the key between them goes are one run",
         "[a]\n;one\nk=1\n;two\n\n[b]\nj=2\n",
         {{true, "a", "k", ""}},
         {{false, "a", "k", "back"}, {false, "b", "j", "3"}}},
        {"a section that appears twice takes new keys after its last lines",
         "[a]\r\n1=x\r\n[b]\r\n1=b\r\n[A]\r\n2=y\r\n",
         {{false, "a", "1", "changed"}, {true, "a", "2", ""}},
         {{false, "a", "9", "new"}, {false, "b", "9", "bee"}}},
        {"duplicates of a key: the first one is read and written",
         "[a]\r\n1=x\r\n2=y\r\n1=dup\r\n",
         {{false, "a", "2", "z"}},
         {{false, "a", "1", "one"}, {false, "a", "3", "three"}}},
        {"a new section and its keys at the end of the file",
         ";only a comment",
         {{false, "new", "k", "v"}},
         {{false, "new", "k2", "v2"}, {false, "other", "k", "v"}}},
        {"every key removed",
         "[a]\r\n1=x\r\n2=y\r\n",
         {{true, "a", "1", ""}, {true, "a", "2", ""}},
         {{false, "a", "1", "again"}}},
    };
    auto apply = [](IniDocument& doc, const std::vector<Edit>& edits) {
        for (const Edit& e : edits) e.remove ? doc.remove(e.section, e.key) : doc.set(e.section, e.key, e.value);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        doc.parse(c.file);
        apply(doc, c.before);
        const std::string written = doc.serialize();
        EXPECT_EQ(doc.flatten(), written);
        IniDocument read;
        read.parse(written);
        apply(doc, c.after);
        apply(read, c.after);
        EXPECT_EQ(doc.serialize(), read.serialize());
        for (const Edit& e : c.before) EXPECT_EQ(doc.find(e.section, e.key), read.find(e.section, e.key)) << e.key;
    }
}

// Written texts fill blocks of 64 kB and a longer one gets a block of its
// own: every line must still read back, before and after flattening.
TEST(IniDocumentFlatten, ManyAndLongWrittenLinesReadBack) {
    IniDocument doc;
    doc.parse("[a]\r\n1=old\r\n");
    auto value = [](int i) { return "value " + std::to_string(i) + std::string(std::size_t(i % 97), 'x'); };
    const std::string longValue(200000, 'L');
    for (int i = 1; i <= 5000; ++i) {
        doc.set("a", std::to_string(i), value(i));
        if (i == 2500) doc.set("b", "long", longValue);
    }
    auto check = [&](const IniDocument& d) {
        for (int i = 1; i <= 5000; ++i) ASSERT_EQ(d.find("a", std::to_string(i)), std::optional<TextView>(value(i))) << i;
        EXPECT_EQ(d.find("b", "long"), std::optional<TextView>(longValue));
    };
    check(doc);
    const std::string written = doc.serialize();
    EXPECT_EQ(doc.flatten(), written);
    check(doc);
    IniDocument read;
    read.parse(written);
    check(read);
}

// The lines of removed keys go when the document is flattened: memory
// follows the file that was written, not everything the file ever held.
TEST(IniDocumentFlatten, ShedsWhatWasRemoved) {
    std::string bytes = "[a]\n";
    for (int i = 0; i < 20000; ++i) bytes += ";\nk" + std::to_string(i) + "=value\n";
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) keys.emplace_back("k").append(std::to_string(i));  // made before counting

    const std::size_t before = test::heapBytesInUse();
    IniDocument doc;
    doc.parse(bytes);
    for (const std::string& key : keys) doc.remove("a", key);
    const std::string& written = doc.flatten();
    const std::size_t held = test::heapBytesInUse() - before;
    IniDocument read;
    read.parse(written);
    const std::size_t heldByRead = test::heapBytesInUse() - before - held;

    EXPECT_EQ(written.size(), 4u + 2u * 20000u);
    EXPECT_LE(double(held), 3.0 * double(written.size())) << "what was removed is still held";
    EXPECT_LE(held, heldByRead + written.size()) << "more than a document read from what was written";
}

}  // namespace
}  // namespace yy
