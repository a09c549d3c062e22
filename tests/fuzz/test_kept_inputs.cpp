/*
 * Replays every file kept in a folder under the inputs directory through the fuzz target that the
 * folder is named after, one test for each file. The directory is listed when the tests start, so
 * a new file becomes a test without a change here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "targets/FuzzTargets.h"

namespace {

const std::filesystem::path kInputs = std::filesystem::path(TIDY_SOURCE_DIR) / "tests/fuzz/inputs";

struct KeptInput {
    std::string target;
    std::filesystem::path file;
};

std::vector<KeptInput> AllKeptInputs() {
    std::vector<KeptInput> inputs;
    // Iterating a missing directory would throw, so it counts as having no inputs.
    if (!std::filesystem::is_directory(kInputs)) return inputs;
    for (const auto& folder : std::filesystem::directory_iterator(kInputs))
        if (folder.is_directory())
            for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                if (file.is_regular_file())
                    inputs.push_back({folder.path().filename().string(), file.path()});
    return inputs;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // Inserting an empty file's buffer sets the stream's fail bit, but str() still returns the
    // empty input wanted here.
    bytes << in.rdbuf();
    return bytes.str();
}

class KeptFuzzInput : public ::testing::TestWithParam<KeptInput> {};
// Without this, GoogleTest reports a failure when the list of inputs is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeptFuzzInput);

// Each input once made a reader crash, hang or misbehave under the sanitizers.
TEST_P(KeptFuzzInput, IsReadWithoutFault) {
    const fuzz::Target* target = fuzz::FindTarget(GetParam().target);
    ASSERT_NE(target, nullptr) << "no fuzz target named " << GetParam().target;
    target->run(ReadBytes(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeptFuzzInput, ::testing::ValuesIn(AllKeptInputs()),
                         [](const ::testing::TestParamInfo<KeptInput>& info) {
                             std::string name = info.param.target + "_" + info.param.file.stem().string();
                             // GoogleTest accepts only letters, digits and underscores, and names
                             // must be unique: `a-b` and `a_b` in one folder would clash.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
