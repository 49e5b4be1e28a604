// Looking keys up in file order, as the playlist does, and taking a
// just-written file as the document's own must give the same answers as
// looking each key up afresh in a freshly parsed file.
#include "store/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace yy {
namespace {

struct Edit {
    bool remove;
    const char* section;
    const char* key;
    const char* value;
};

void apply(IniDocument& doc, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        if (e.remove)
            doc.remove(e.section, e.key);
        else
            doc.set(e.section, e.key, e.value);
    }
}

struct Case {
    const char* name;
    std::string file;
    std::vector<Edit> before;  // edits that are then written
    std::vector<Edit> after;   // edits on the adopted document
};

TEST(IniDocumentAdopt, BehavesAsParsingWhatWasWritten) {
    const Case cases[] = {
        {"replace, add, delete in a CR LF file",
         "[配置]\r\ncici=3\r\n[列表]\r\n1=a.mp3\r\n2=b.mp3\r\n",
         {{false, "列表", "1", "b.mp3"}, {true, "列表", "2", ""}, {false, "配置", "cici", "2"}},
         {{false, "列表", "2", "c.mp3"}, {false, "配置", "播放模式", "4"}, {true, "列表", "1", ""}}},
        {"an unended last line gets lines after it",
         "[a]\r\nx=1",
         {{false, "a", "y", "2"}},
         {{false, "a", "x", "3"}, {false, "b", "z", "4"}}},
        {"LF endings, duplicated keys and sections, comments and junk kept",
         "junk\n[a]\n;note\nx=1\nX=2\n[b]\nq=1\n[A]\ny=3\nnot a key\n",
         {{true, "a", "x", ""}, {false, "A", "Y", "4"}, {false, "b", "q", "5"}},
         {{false, "a", "x", "6"}, {false, "a", "new", "7"}, {false, "b", "r", "8"}}},
        {"the last key of a section deleted, then a new one goes where it was",
         "[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n",
         {{true, "a", "y", ""}},
         {{false, "a", "w", "9"}, {true, "b", "z", ""}, {false, "b", "z", "10"}}},
        {"most lines deleted: the document is parsed afresh",
         "[a]\r\n1=a\r\n2=b\r\n3=c\r\n4=d\r\n5=e\r\n",
         {{true, "a", "2", ""}, {true, "a", "3", ""}, {true, "a", "4", ""}, {true, "a", "5", ""}},
         {{false, "a", "2", "x"}, {false, "a", "1", "y"}}},
        {"a new file from nothing",
         "",
         {{false, "配置", "a", "1"}, {false, "列表", "1", "路径"}},
         {{false, "配置", "b", "2"}, {false, "列表", "2", "x"}}},
    };
    const char* probes[][2] = {{"配置", "cici"}, {"配置", "播放模式"}, {"配置", "a"}, {"配置", "b"},
                               {"列表", "1"},    {"列表", "2"},        {"a", "x"},    {"a", "y"},
                               {"a", "w"},      {"a", "new"},         {"a", "1"},    {"a", "2"},
                               {"b", "q"},      {"b", "r"},           {"b", "z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument adopted;
        adopted.parse(c.file);
        apply(adopted, c.before);
        const std::string written = adopted.serialize();
        adopted.adopt(written);
        IniDocument parsed;
        parsed.parse(written);
        EXPECT_EQ(adopted.serialize(), written);
        for (IniDocument* doc : {&adopted, &parsed}) apply(*doc, c.after);
        EXPECT_EQ(adopted.serialize(), parsed.serialize());
        for (const auto& [section, key] : probes) {
            SCOPED_TRACE(std::string(section) + "/" + key);
            EXPECT_EQ(adopted.find(section, key), parsed.find(section, key));
        }
        EXPECT_EQ(adopted.lastNumberedKey("a"), parsed.lastNumberedKey("a"));
        EXPECT_EQ(adopted.lastNumberedKey("列表"), parsed.lastNumberedKey("列表"));
    }
}

// Reads that follow the file's order take a short cut; it must never hand
// out a later duplicate of a key, a key of another section or a removed one.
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

}  // namespace
}  // namespace yy
