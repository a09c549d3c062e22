/*
 * Feeds broken JSON templates to the template loader and checks that each is refused with an error
 * line naming the file, the place and the fault. The fixture replaces the loader's file source
 * with an in-memory map, so a test writes text into the map under a template name and then loads
 * that name. One helper does the failing load and hands back the captured error lines for
 * comparison. The later tests cover a missing file on disk, templates that nest each other in a
 * circle, instantiating nothing, and loading again after a failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/scene/Runtime.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;

namespace {

// Gives the error table two field kinds to break: a narrow integer for the range check and a list
// for a fault inside one element.
class Counter : public Component {
  public:
    // Eight bits keep the range at -128..127, so the table's 300 is a valid JSON integer that
    // still cannot be stored.
    int8_t small = 0;
    std::vector<float> weights;
};

class TemplateErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The strings are the names the JSON uses under "type" and "fields"; the expected error
        // paths repeat them, so renaming one here changes the table too.
        ComponentRegistry::Register<Counter>("Counter", Field("small", &Counter::small),
                                             Field("weights", &Counter::weights));
        // The lambda captures this and reads the fixture's map, so the source must be removed
        // before the fixture dies. It sets the origin before the lookup: "T" becomes "mem/T.json",
        // the file name the expected messages start with. Returning false reports that the name
        // has no template.
        TemplateCache::SetSource([this](std::string_view name, std::string& text, std::string& origin) {
            origin = "mem/" + std::string(name) + ".json";
            auto it = files.find(std::string(name));
            if (it == files.end()) return false;
            text = it->second;
            return true;
        });
    }
    void TearDown() override {
        // Drops the lambda that points into this fixture; a later load would otherwise reach a
        // destroyed map.
        TemplateCache::SetSource(nullptr);
        ComponentRegistry::Unregister("Counter");
    }

    // The error lines logged while loading; the load must fail.
    std::vector<std::string> FailedLoad(const std::string& name) {
        // Capture has to begin before the load, since the errors are read from the log and not
        // from the return value.
        testsupport::LogCapture log;
        EXPECT_EQ(Template::Load(name), nullptr) << name << " should not load";
        // A failed load must leave no cache entry. The table test relies on this when it loads the
        // name "T" again for each case.
        EXPECT_FALSE(TemplateCache::Contains(name));
        std::vector<std::string> errors;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        return errors;
    }

    // Keyed by bare template name, without the "mem/" prefix or the ".json" ending that the source
    // adds to the origin.
    std::map<std::string, std::string> files;
    testing_support::TestRuntime rt;
};

struct ErrorCase {
    const char* label;
    // Owned text rather than a literal, because the nesting case is built at run time from
    // repeated brackets.
    std::string text;
    const char* expected;  // one logged error line, whole
};

TEST_F(TemplateErrorTest, EachFaultIsNamedWithFileAndPlace) {
    // Syntax errors are placed by line and column, later ones by a path of keys and zero-based
    // indexes. In "malformed", 3:16 is the line break right after "tru", the character that spoils
    // the literal. In "truncated", 1:28 is one past the 27 characters given. In "wrong colour",
    // /children/2 is the third child, the one named "c".
    const std::vector<ErrorCase> cases = {
        {"malformed", "{\n  \"name\": \"A\",\n  \"active\": tru\n}",
         "[Template] mem/T.json:3:16: malformed JSON: syntax error while parsing value - invalid literal; "
         "last "
         "read: '\"active\": tru<U+000A>'"},
        {"truncated", "{\"name\": \"A\", \"children\": [",
         "[Template] mem/T.json:1:28: malformed JSON: syntax error "
         "while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal"},
        {"number too large", "{\"rect\": {\"sizeDelta\": [1e400, 1]}}",
         "[Template] mem/T.json:1:29: malformed JSON: number overflow parsing '1e400'"},
        {"nested too deep", std::string(200, '[') + std::string(200, ']'),
         "[Template] mem/T.json: malformed JSON: nested deeper than 128 levels"},
        {"not an object", "[1, 2]", "[Template] mem/T.json at /: a template is an object, got array [1,2]"},
        {"unknown type", R"({"children": [{"name": "c", "components": [{"type": "Sprocket"}]}]})",
         "[Template] mem/T.json at /children/0/components/0/type: unknown component type 'Sprocket'"},
        {"unknown field", R"({"components": [{"type": "Image", "fields": {"colour": "#FFFFFFFF"}}]})",
         "[Template] mem/T.json at /components/0/fields/colour: unknown field 'colour' of Image"},
        {"wrong colour", R"({"children": [{"name": "a"}, {"name": "b"}, {"name": "c", "components": [
            {"type": "Image", "fields": {"color": 12}}]}]})",
         "[Template] mem/T.json at /children/2/components/0/fields/color: expected a colour \"#RRGGBB\", "
         "\"#RRGGBBAA\" or [r, g, b, a] in 0..1, got number 12"},
        {"colour out of range", R"({"components": [{"type": "Image", "fields": {"color": [2, 0, 0]}}]})",
         "[Template] mem/T.json at /components/0/fields/color: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" "
         "or [r, "
         "g, b, a] in 0..1, got array [2,0,0]"},
        {"wrong bool", R"({"components": [{"type": "Image", "fields": {"raycastTarget": "yes"}}]})",
         "[Template] mem/T.json at /components/0/fields/raycastTarget: expected true or false, got string "
         "\"yes\""},
        {"unknown enum", R"({"components": [{"type": "Image", "fields": {"type": "Tiled"}}]})",
         "[Template] mem/T.json at /components/0/fields/type: 'Tiled' is not a value of Type (Simple, "
         "Sliced, "
         "Filled)"},
        {"enum number", R"({"components": [{"type": "Image", "fields": {"type": 9}}]})",
         "[Template] mem/T.json at /components/0/fields/type: number 9 is not a value of Type"},
        {"int range", R"({"components": [{"type": "Counter", "fields": {"small": 300}}]})",
         "[Template] mem/T.json at /components/0/fields/small: number 300 is out of range -128..127"},
        {"list element", R"({"components": [{"type": "Counter", "fields": {"weights": [1, "x"]}}]})",
         "[Template] mem/T.json at /components/0/fields/weights/1: expected a number, got string \"x\""},
        {"struct member",
         R"({"components": [{"type": "Button", "fields": {"colors": {"pressed": "#000000"}}}]})",
         "[Template] mem/T.json at /components/0/fields/colors/pressed: unknown field 'pressed' of "
         "ColorBlock"},
        {"unknown key", R"({"name": "A", "childs": []})",
         "[Template] mem/T.json at /childs: unknown key \"childs\""},
        {"nameless child", R"({"children": [{"active": true}]})",
         "[Template] mem/T.json at /children/0: an object needs a \"name\""},
        {"bad rect", R"({"rect": {"sizeDelta": [1]}})",
         "[Template] mem/T.json at /rect/sizeDelta: expected [x, y], got array [1]"},
        {"missing nested", R"({"children": [{"template": "Nope"}]})",
         "[Template] mem/T.json at /children/0/template: cannot load template 'Nope'"},
        {"override path",
         R"({"children": [{"template": "Part", "overrides": [{"path": "Gone", "active": false}]}]})",
         "[Template] mem/T.json at /children/0/overrides/0/path: 'Part' has no object at 'Gone'"},
        {"override type",
         R"({"children": [{"template": "Part", "overrides": [{"path": "Inner", "type": "Label"}]}]})",
         "[Template] mem/T.json at /children/0/overrides/0/type: 'Inner' has no Label component"},
        {"overrides without template", R"({"overrides": []})",
         "[Template] mem/T.json at /overrides: only a nested template (\"template\") takes overrides"},
        {"scene roots", R"({"roots": {}})",
         "[Template] mem/T.json at /roots: expected a non-empty array of objects, "
         "got object {}"},
    };
    // A valid template for the override cases to nest. It has an Inner object with an Image, so
    // the path "Gone" and the type Label are the faults found, not a failure to load Part.
    files["Part"] = R"({"name": "Part", "children": [{"name": "Inner", "components": [{"type": "Image"}]}]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        files["T"] = c.text;
        const auto errors = FailedLoad("T");
        // Looks for one line that matches in full, so a case may log further errors without
        // failing, but any change of wording in the expected line does.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end())
            << "expected: " << c.expected << "\nlogged:\n"
            << ::testing::PrintToString(errors);
    }
}

// Loading goes on after a fault: the number given for color, the number given for sprite and the
// unknown type Nope make three errors from one load.
TEST_F(TemplateErrorTest, EveryFaultOfAFileIsReportedAtOnce) {
    files["T"] =
        R"({"components": [{"type": "Image", "fields": {"color": 1, "sprite": 2}}, {"type": "Nope"}]})";
    EXPECT_EQ(FailedLoad("T").size(), 3u);
}

TEST_F(TemplateErrorTest, MissingFileNamesTheFile) {
    // With no source set, the loader looks on disk, under Resources in the data root. The
    // temporary directory is empty, so the lookup fails and the message carries the full path.
    TemplateCache::SetSource(nullptr);
    testsupport::TempDir dir;
    Paths::SetDataRoot(dir.path());
    const auto errors = FailedLoad("UI/Missing");
    // Reset before the assertions, because a failing ASSERT_EQ leaves the function at once and
    // would keep the data root on a deleted directory.
    Paths::SetDataRoot({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Template] cannot find template 'UI/Missing' (" +
                             (dir.path() / "Resources" / "UI" / "Missing.json").string() + ")");
}

// Loading A needs B, which needs A again. The loader must notice the repeat instead of recursing
// without end, and the message spells out the whole chain.
TEST_F(TemplateErrorTest, TemplateThatContainsItselfFails) {
    files["A"] = R"({"children": [{"template": "B"}]})";
    files["B"] = R"({"name": "B", "children": [{"template": "A"}]})";
    const auto errors = FailedLoad("A");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "[Template] 'A' contains itself: A -> B -> A"),
              errors.end())
        << ::testing::PrintToString(errors);
}

TEST_F(TemplateErrorTest, InstantiatingNothingIsAnErrorNotACrash) {
    testsupport::LogCapture log;
    EXPECT_EQ(Instantiate(std::shared_ptr<const Template>(), nullptr), nullptr);
    // The second way to have nothing: a name the source does not know. Neither call may leave an
    // object in the active scene, which the last check confirms.
    EXPECT_EQ(InstantiateTemplate("NotThere", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "[Template] Instantiate was given no template"));
    EXPECT_TRUE(SceneManager::GetActiveScene().roots().empty());
}

// The failure is not remembered: the second load asks the source again and gets the corrected
// text. FailedLoad's result is unused here, but its own checks still run.
TEST_F(TemplateErrorTest, AFixedFileLoadsOnTheNextTry) {
    files["T"] = "{";
    FailedLoad("T");
    files["T"] = R"({"name": "T"})";
    EXPECT_NE(Template::Load("T"), nullptr);
}

}  // namespace
