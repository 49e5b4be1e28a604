// Looking keys up in file order, as the playlist does, must give the same
// answers as looking each key up afresh.
#include "store/ini_document.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace yy
