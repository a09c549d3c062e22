/*
 * Holds the two JSON readers to their promises: ReadJson gives the whole document or throws a
 * JsonTextError with line, column and reason, while ReadJsonSalvaging keeps what it can of a
 * broken text and lists its repairs in a vector. Short texts with known faults and long generated
 * ones go in; dumps, key order and error fields are compared. One test searches the project's own
 * sources instead, so it needs the source tree at run time.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/data/JsonText.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// {"k0":0,"k1":1,...}
std::string ManyKeys(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// Lines and columns count from 1, and a fault is placed where reading stopped: tru fails at column
// 11, the newline after it, and 1e400 in "[1, 1e400]" at column 9, its last character. The depth
// limit reports 0, 0, which is no place at all.
TEST(ReadJsonTest, EveryFaultOfTheTextIsAJsonTextErrorWithItsPlace) {
    struct Case {
        const char* label;
        std::string text;
        size_t line, column;
        const char* reason;  // a part of it
    };
    const std::vector<Case> cases = {
        {"malformed", "{\n  \"a\": tru\n}", 2, 11, "syntax error while parsing value - invalid literal"},
        {"empty", "", 1, 1, "unexpected end of input"},
        {"trailing text", "{} {}", 1, 4, "expected end of input"},
        {"too large for a double", "[1, 1e400]", 1, 9, "number overflow parsing '1e400'"},
        {"too large, negative", "{\"x\": -1e400}", 1, 12, "number overflow parsing '-1e400'"},
        {"comment", "// note\n{}", 1, 1, "invalid literal"},
        {"too deep", Nested(129), 0, 0, "nested deeper than 128 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            ReadJson(c.text);
            ADD_FAILURE() << "read";
        } catch (const JsonTextError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
            EXPECT_EQ(std::string(e.reason()).find("[json.exception"), std::string::npos) << e.reason();
        }
    }
}

TEST(ReadJsonTest, LimitsAndCommentsFollowTheOptions) {
    EXPECT_NO_THROW(ReadJson(Nested(128)));
    JsonReadOptions options;
    options.maxBytes = 8;
    EXPECT_THROW(ReadJson("[1,2,3,4]", options), JsonTextError);
    EXPECT_EQ(ReadJson("[1,2,3]", options), Json::array({1, 2, 3}));
    // Six bytes pass the limit of 8 set above, so only the three levels can be what is refused.
    options.maxDepth = 2;
    EXPECT_THROW(ReadJson("[[[]]]", options), JsonTextError);
    options.maxBytes = 100;
    options.allowComments = true;
    EXPECT_EQ(ReadJson("/* a */ [] // b", options), Json::array());
}

TEST(ReadJsonTest, ObjectsKeepTheOrderOfTheTextAndTheLastValueOfARepeatedKey) {
    // Dumps are compared because they show the order: b keeps its first place and takes its last
    // value.
    EXPECT_EQ(ReadJson(R"({"b":1,"a":{"y":[true,null],"x":"s"},"b":2})").dump(),
              R"({"b":2,"a":{"y":[true,null],"x":"s"}})");
    // Past the few keys that are searched one by one.
    std::string text = ManyKeys(40);
    // The closing brace becomes a comma so that more members can follow: k3 and k39 repeat and
    // only k40 is new, hence 41 keys.
    text.back() = ',';
    text += R"("k3":"again","k39":[],"k40":40})";
    const Json big = ReadJson(text);
    ASSERT_EQ(big.size(), 41u);
    EXPECT_EQ(big.begin().key(), "k0");
    EXPECT_EQ(big["k3"], "again");
    EXPECT_EQ(big["k39"], Json::array());
    EXPECT_EQ(std::prev(big.end()).key(), "k40");
}

TEST(ReadJsonTest, AnObjectOfAHundredThousandKeysReadsWhole) {
    // An ordered_json object is a plain list searched from the front, so looking up every key
    // before adding it would cost about 5 billion comparisons here.
    const Json j = ReadJson(ManyKeys(100000));
    ASSERT_EQ(j.size(), 100000u);
    int i = 0;
    for (const auto& [key, value] : j.items()) {
        ASSERT_EQ(key, "k" + std::to_string(i));
        ASSERT_EQ(value, i++);
    }
}

// Other readers would bring back the crashes on 1e400 and the slow objects of many keys.
TEST(ReadJsonTest, NoCodeOfTheProjectParsesJsonAnyOtherWay) {
    const std::filesystem::path root(TIDY_SOURCE_DIR);
    // Files are searched as plain text, so a call in a comment or string counts too. A name ending
    // in json matches as well, ordered_json::parse( included.
    const std::regex otherParse(R"((json|Json|basic_json<[^>]*>)::(parse|sax_parse|accept)\s*\()");
    std::vector<std::string> offenders;
    for (const char* folder : {"src", "tools"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            if (entry.path().filename() == "JsonText.cpp") continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (std::regex_search(text, otherParse))
                offenders.push_back(entry.path().lexically_relative(root));
        }
    }
    EXPECT_TRUE(offenders.empty()) << "use engine::ReadJson in " << ::testing::PrintToString(offenders);
}

}  // namespace

// A damaged text gives what it held before the break, and nothing the break may have damaged: a
// number cut by the end of the text or run straight into the damage (345 cut to 34, or 34u) is
// left out; a number no double holds is read as null.
TEST(ReadJsonTest, SalvagingKeepsWhatCameBeforeTheBreakAndNoDamagedNumber) {
    struct Case {
        const char* text;
        const char* read;
    };
    // What follows a number decides whether it is kept: in [1,2 the 2 may have been cut and goes,
    // in [1,2, the comma proves it whole. A space does the same for 34 in the third case.
    for (const Case& c :
         {Case{R"({"a":1,"b":34)", R"({"a":1})"}, Case{R"({"a":1,"b":34u,"c":2})", R"({"a":1})"},
          Case{R"({"a":1,"b":34 u})", R"({"a":1,"b":34})"}, Case{R"({"a":[1,2)", R"({"a":[1]})"},
          Case{R"({"a":[1,2,)", R"({"a":[1,2]})"}, Case{R"({"a":"xy)", R"({})"},
          Case{R"({"a":"xy","b":tr)", R"({"a":"xy"})"}, Case{R"({"a":{"b":true,"c)", R"({"a":{"b":true}})"},
          Case{R"({"a":1e400,"b":2})", R"({"a":null,"b":2})"},
          Case{R"({"a":1e400,"b":-)", R"({"a":null})"}}) {
        SCOPED_TRACE(c.text);
        std::vector<engine::JsonTextError> repairs;
        EXPECT_EQ(engine::ReadJsonSalvaging(c.text, repairs).dump(), c.read);
        EXPECT_FALSE(repairs.empty());
    }
    std::vector<engine::JsonTextError> repairs;
    // Nothing can be kept here, so it throws as ReadJson does. The same vector then goes in with a
    // whole text and must come back empty.
    EXPECT_THROW(engine::ReadJsonSalvaging("nothing", repairs), engine::JsonTextError);
    EXPECT_EQ(engine::ReadJsonSalvaging(R"({"a":1})", repairs).dump(), R"({"a":1})");
    EXPECT_TRUE(repairs.empty());
}
