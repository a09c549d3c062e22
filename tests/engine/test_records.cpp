/*
 * Checks how records are written to JSON text and read back, and how OrderedMap keeps its order.
 * The records below are registered with the TIDY_RECORD macros and then go through ToJsonText and
 * one of two readers. FromJsonText is strict and throws a JsonError naming the path of the bad
 * field; FromJsonTextFieldByField keeps what it can and collects the faults in a list, throwing
 * only when the text holds no record at all. The defaults of the records matter, since many checks
 * tell a kept default from a value that was read.
 */
#include "engine/data/OrderedMap.h"
#include "engine/data/Record.h"
#include "engine/data/RecordJson.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using engine::FromJsonText;
using engine::JsonError;
using engine::OrderedMap;
using engine::ToJsonText;

namespace {

// Written and read as its number: Blue is 2 in the text, and the string "Blue" is refused.
enum class Shade : int { Red = 0, Green = 1, Blue = 2 };

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
TIDY_RECORD_DECLARE(Point);
// The field names become the keys, in this order: Point{4, 5} is written as {"x":4,"y":5}.
TIDY_RECORD_DEFINE(Point, x, y)

struct Sample {
    // Not zero, so that a field left at its default can be told from one reset to nothing.
    int Count = 7;
    Shade Color = Shade::Green;
    std::string Name = "默认";
    bool Flag = false;
    double Ratio = 0.5;
    Point Origin;
    std::vector<Point> Points;
    // Without a value the key is left out of the text; with an empty list it is written as [].
    std::optional<std::vector<Point>> Extra;
    OrderedMap<std::string, int> Scores;
    bool operator==(const Sample&) const = default;
};
TIDY_RECORD_DECLARE(Sample);
TIDY_RECORD_DEFINE(Sample, Count, Color, Name, Flag, Ratio, Origin, Points, Extra, Scores)

struct Settings {
    // Narrower than the double a JSON number is read as, so a number can be valid in the text and
    // still not fit here.
    float Volume = 1.0f;
    int Gold = 0;
    bool operator==(const Settings&) const = default;
};
TIDY_RECORD_DECLARE(Settings);
TIDY_RECORD_DEFINE(Settings, Volume, Gold)

struct WithDefaultList {
    std::vector<int> Values{1, 2, 3};
};
TIDY_RECORD_DECLARE(WithDefaultList);
TIDY_RECORD_DEFINE(WithDefaultList, Values)

Sample Filled() {
    Sample s;
    // Each field gets a value other than its default, so a field lost on the way shows up as a
    // difference after a round trip.
    s.Count = -3;
    s.Color = Shade::Blue;
    s.Name = "杂货店";
    s.Flag = true;
    s.Ratio = 0.25;
    s.Origin = {4, 5};
    s.Points = {{1, 2}, {3, 4}};
    s.Extra = std::vector<Point>{{9, 9}};
    // Added against sorted order, so text that sorted its keys would differ from the expected one.
    s.Scores["2-1"] = 3;
    s.Scores["1-1"] = 1;
    return s;
}

}  // namespace

TEST(Records, CompactTextKeepsDeclaredOrderAndRoundTrips) {
    const Sample s = Filled();
    const std::string text = ToJsonText(s);
    EXPECT_EQ(
        text,
        R"({"Count":-3,"Color":2,"Name":"杂货店","Flag":true,"Ratio":0.25,"Origin":{"x":4,"y":5},)"
        R"("Points":[{"x":1,"y":2},{"x":3,"y":4}],"Extra":[{"x":9,"y":9}],"Scores":{"2-1":3,"1-1":1}})");
    EXPECT_EQ(FromJsonText<Sample>(text), s);
}

TEST(Records, PrettyTextIndentsByFourSpaces) {
    Point p{1, 2};
    EXPECT_EQ(ToJsonText(p, true), "{\n    \"x\": 1,\n    \"y\": 2\n}");
}

TEST(Records, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    const Sample defaults;
    EXPECT_EQ(FromJsonText<Sample>("{}"), defaults);

    // Unknown keys are skipped at the top level and inside Origin alike. Origin names only y, so x
    // keeps its 0 and the result is {0, 8}.
    Sample s = FromJsonText<Sample>(R"({"Unknown":{"deep":[1,2]},"Count":3,"Origin":{"y":8,"z":1}})");
    Sample expected;
    expected.Count = 3;
    expected.Origin = {0, 8};
    EXPECT_EQ(s, expected);
}

TEST(Records, OptionalListAbsentIsNotEmpty) {
    Sample absent;
    Sample empty;
    empty.Extra.emplace();
    EXPECT_EQ(ToJsonText(absent).find("Extra"), std::string::npos);
    EXPECT_NE(ToJsonText(empty).find(R"("Extra":[])"), std::string::npos);

    EXPECT_FALSE(FromJsonText<Sample>("{}").Extra.has_value());
    // For an optional field null means absent; for a plain one such as Name it is a wrong type.
    EXPECT_FALSE(FromJsonText<Sample>(R"({"Extra":null})").Extra.has_value());
    auto read = FromJsonText<Sample>(R"({"Extra":[]})").Extra;
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

TEST(Records, ListsInTheTextReplaceDefaultLists) {
    // A reader that appended to the default would give 1, 2, 3, 7 here.
    EXPECT_EQ(FromJsonText<WithDefaultList>(R"({"Values":[7]})").Values, std::vector<int>{7});
    EXPECT_EQ(FromJsonText<WithDefaultList>(R"({"Values":[]})").Values, std::vector<int>{});
    EXPECT_EQ(FromJsonText<WithDefaultList>("{}").Values, (std::vector<int>{1, 2, 3}));
}

TEST(Records, WrongTypesNameTheField) {
    struct Case {
        const char* text;
        const char* path;
        const char* detail;
    };
    // Paths join fields and map keys with dots and give list items by index from 0, so the bad x
    // of the second point is "Points[1].x"; a fault in the root itself has an empty path.
    // 3000000000 is an integer but lies above the int limit of 2147483647, hence a message of its
    // own.
    const Case cases[] = {
        {R"({"Count":"3"})", "Count", "expected integer, got string"},
        {R"({"Count":1.5})", "Count", "expected integer, got number"},
        {R"({"Count":3000000000})", "Count", "does not fit"},
        {R"({"Color":"Blue"})", "Color", "expected integer, got string"},
        {R"({"Name":null})", "Name", "expected string, got null"},
        {R"({"Flag":1})", "Flag", "expected boolean, got number"},
        {R"({"Ratio":"x"})", "Ratio", "expected number, got string"},
        {R"({"Origin":[1,2]})", "Origin", "expected object, got array"},
        {R"({"Points":{"x":1}})", "Points", "expected array, got object"},
        {R"({"Points":[{"x":1},{"x":true}]})", "Points[1].x", "expected integer, got boolean"},
        {R"({"Extra":[{"y":"1"}]})", "Extra[0].y", "expected integer, got string"},
        {R"({"Scores":{"1-1":"a"}})", "Scores.1-1", "expected integer, got string"},
        {R"([1,2])", "", "expected object, got array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FromJsonText<Sample>(c.text);
            // Reached only when the read did not throw. It records the failure and lets the loop
            // go on to the other cases.
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.what();
        }
    }
    // A whole number written as a float is still a whole number.
    EXPECT_EQ(FromJsonText<Sample>(R"({"Count":4.0})").Count, 4);
}

TEST(Records, MalformedTextThrowsTheParserMessage) {
    // 1e400 is beyond the range of double, so it fails in the parser with a position and no path,
    // unlike 3000000000, which parses and then fails at its field.
    for (const char* text : {"", "{", R"({"Count":})", "{} trailing", R"({"Count":1e400})"}) {
        SCOPED_TRACE(text);
        try {
            FromJsonText<Sample>(text);
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_TRUE(e.path().empty());
            EXPECT_TRUE(std::string(e.what()).starts_with("line 1, column ")) << e.what();
        }
    }
}

TEST(Records, InvalidUtf8CannotBeWritten) {
    Sample s;
    // Neither byte can occur in valid UTF-8.
    s.Name = "\xff\xfe";
    EXPECT_THROW(ToJsonText(s), JsonError);
}

// JSON has no infinity or NaN: the library would write null, which no reader takes back.
TEST(Records, NumbersThatAreNotFiniteCannotBeWritten) {
    for (const double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        Sample s;
        s.Ratio = bad;
        try {
            ToJsonText(s);
            ADD_FAILURE() << "written";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.path(), "Ratio");
        }
        Settings settings;
        // Infinity and NaN stay what they are when narrowed, so the float field meets the same
        // three values.
        settings.Volume = static_cast<float>(bad);
        EXPECT_THROW(ToJsonText(settings), JsonError);
    }
}

TEST(Records, AFloatTooLargeForItsFieldIsAFaultNotInfinity) {
    // The largest float is about 3.4e38: 1e39 is a fine double but too large for the field, while
    // 3e38 fits.
    EXPECT_THROW(FromJsonText<Settings>(R"({"Volume":1e39})"), JsonError);
    EXPECT_FLOAT_EQ(FromJsonText<Settings>(R"({"Volume":3e38})").Volume, 3e38f);
}

TEST(Records, FieldByFieldReadKeepsEveryGoodField) {
    std::vector<JsonError> faults;
    const Sample s = engine::FromJsonTextFieldByField<Sample>(
        R"({"Count":"3","Color":2,"Name":null,"Flag":true,"Origin":{"x":4,"y":"5"},)"
        R"("Points":[{"x":1},7,{"x":true,"y":2},{"x":3}],"Scores":{"1-1":"a","2-1":4}})",
        faults);
    EXPECT_EQ(s.Count, 7) << "the default";
    EXPECT_EQ(s.Color, Shade::Blue);
    EXPECT_EQ(s.Name, "默认");
    EXPECT_TRUE(s.Flag);
    EXPECT_EQ(s.Origin, (Point{4, 0}));
    // Four items give three points: 7 is dropped, and the x of true falls back to 0 while its y of
    // 2 is kept.
    EXPECT_EQ(s.Points, (std::vector<Point>{{1, 0}, {0, 2}, {3, 0}}))
        << "the item that is no object is left out";
    // A map entry with a wrong value is left out, not stored as 0.
    EXPECT_EQ(s.Scores.size(), 1u);
    EXPECT_EQ(s.Scores.at("2-1"), 4);
    std::vector<std::string> paths;
    for (const JsonError& fault : faults) paths.push_back(fault.path());
    // Indices count the items in the text, not those kept: the third point kept is still reported
    // as Points[3]. Missing keys count as faults too, even the optional Extra, and appear at their
    // field's place in the declared order.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"Count", "Name", "Ratio", "Origin.y", "Points[0].y", "Points[1]",
                                        "Points[2].x", "Points[3].y", "Extra", "Scores.1-1"}))
        << "the wrong values and the missing keys";

    faults.clear();
    EXPECT_EQ(engine::FromJsonTextFieldByField<Sample>(engine::ToJsonText(Filled()), faults), Filled());
    EXPECT_TRUE(faults.empty());
    EXPECT_THROW(engine::FromJsonTextFieldByField<Sample>("[1]", faults), JsonError) << "not a record at all";
    EXPECT_THROW(engine::FromJsonTextFieldByField<Sample>("", faults), JsonError) << "nothing to read";
    faults.clear();
    // Cut-off text that has at least opened an object does not throw, unlike empty text: the
    // result is the defaults, with faults noted.
    EXPECT_EQ(engine::FromJsonTextFieldByField<Sample>("{", faults), Sample{})
        << "an object with nothing in it";
    EXPECT_FALSE(faults.empty());
}

// Keys: a missing or unknown key is a fault; a key one byte off a missing one is read as it (a bit
// flipped in its name), unless it is as near to another field's name. Without key faults (a
// default that need not hold every key) keys are taken as FromJsonText takes them.
TEST(Records, FieldByFieldReadNotesMissingAndUnknownKeysAndReadsADamagedName) {
    std::vector<JsonError> faults;
    // "Volumf" differs from the missing "Volume" in its last byte only, so its value is used.
    // "Hats" shares no byte with "Gold", which is present anyway, and is dropped.
    const Settings s =
        engine::FromJsonTextFieldByField<Settings>(R"({"Volumf":0.5,"Gold":5,"Hats":1})", faults);
    EXPECT_FLOAT_EQ(s.Volume, 0.5f);
    EXPECT_EQ(s.Gold, 5);
    std::vector<std::string> described;
    for (const JsonError& fault : faults) described.push_back(fault.what());
    EXPECT_EQ(described,
              (std::vector<std::string>{"Volume: the key is written as \"Volumf\"; its value is read",
                                        "Hats: no field has this key; it is left out"}));

    faults.clear();
    // The last argument turns key faults off: the misspelt key is then ignored silently and Volume
    // keeps its default of 1.
    EXPECT_FLOAT_EQ(engine::FromJsonTextFieldByField<Settings>(R"({"Volumf":0.5})", faults, false).Volume,
                    1.0f);
    EXPECT_TRUE(faults.empty());
}

TEST(Records, FieldByFieldReadTakesTheNearestNumberThatFits) {
    struct Case {
        const char* text;
        Settings expected;
    };
    const float max = std::numeric_limits<float>::max();
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    // Numbers out of range are clamped to the limit on their side. 18446744073709551615 is 2^64 -
    // 1, too large even for a signed 64-bit integer, and must still end at the largest int instead
    // of wrapping to -1.
    const Case cases[] = {
        {R"({"Volume":1e39,"Gold":5})", {max, 5}},
        {R"({"Volume":-1e39,"Gold":3000000000})", {-max, maxInt}},
        {R"({"Gold":-1e300})", {1.0f, minInt}},
        {R"({"Gold":18446744073709551615})", {1.0f, maxInt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<JsonError> faults;
        EXPECT_EQ(engine::FromJsonTextFieldByField<Settings>(c.text, faults), c.expected);
        // Searched for, not counted: the cases without Volume also report its missing key.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const JsonError& fault) {
            return fault.detail().find("does not fit") != std::string::npos;
        }));
    }
}

TEST(OrderedMap, IteratesInInsertionOrderThroughEraseAndReassign) {
    OrderedMap<std::string, int> map;
    map["c"] = 1;
    map["a"] = 2;
    map["b"] = 3;
    map["a"] = 20;  // keeps its place
    map.insert_or_assign("d", 4);
    EXPECT_EQ(map.erase("c"), 1u);
    EXPECT_EQ(map.erase("missing"), 0u);
    map["c"] = 5;  // back at the end

    // Assigning to "a" again left it in place, while "c" lost its first place when erased and went
    // to the end when added anew.
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "b", "d", "c"}));
    std::vector<int> values;
    for (const auto& [key, value] : map) values.push_back(value);
    EXPECT_EQ(values, (std::vector<int>{20, 3, 4, 5}));
    EXPECT_TRUE(map.contains("d"));
    EXPECT_EQ(map.find("zz"), map.end());
    EXPECT_EQ(map.size(), 4u);
}

TEST(OrderedMap, CopiesAreIndependent) {
    // Held by pointer so that the original can be destroyed while the copy lives on.
    auto original = std::make_unique<OrderedMap<int, std::string>>();
    (*original)[2] = "two";
    (*original)[1] = "one";
    OrderedMap<int, std::string> copy = *original;
    copy[1] = "uno";
    copy.erase(2);
    EXPECT_EQ(original->at(1), "one");
    EXPECT_EQ(original->size(), 2u);
    // From here on, anything the copy still shared with the original would dangle, so the lookups
    // below depend on the copy having an index of its own.
    original.reset();
    // The copy's index points into its own items.
    ASSERT_NE(copy.find(1), copy.end());
    EXPECT_EQ(copy.find(1)->second, "uno");
    EXPECT_EQ(copy.Keys(), (std::vector<int>{1}));
}
