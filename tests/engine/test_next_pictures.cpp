#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/ui/NextPictures.h"
#include "engine/ui/Sprite.h"
#include "support/TestRuntime.h"

// The pictures of panels not made yet come in the order they are decoded ahead: the panels a
// screen opens first, as named, then the others with the fewest bytes of pictures first.
namespace {

using engine::NextPictures;
using engine::Sprite;
using engine::SpriteRef;
using engine::Template;
using engine::TemplateSprites;
using engine::Texture;

class NextPicturesOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        TemplateSprites::SetResolver([this](const SpriteRef& ref) -> std::shared_ptr<const Sprite> {
            auto it = pictures.find(ref.name);
            return it == pictures.end() ? nullptr : Sprite::Create(it->second);
        });
        NextPictures::AddSource([this] { return std::exchange(handed, {}); });
    }
    void TearDown() override { TemplateSprites::SetResolver(nullptr); }

    // A panel template showing one picture of side × side pixels.
    void Panel(const std::string& name, int side) {
        pictures[name] = std::make_shared<Texture>(side, side, std::vector<uint8_t>{}, name);
        handed.push_back(Template::Parse(
            name, R"({"components": [{"type": "Image", "fields": {"sprite": ")" + name + R"("}}]})", "mem"));
    }
    std::vector<std::string> Collected(size_t& named) {
        std::vector<std::string> names;
        for (const auto& texture : NextPictures::Collect(named)) names.push_back(texture->name());
        return names;
    }

    testing_support::TestRuntime runtime;
    std::map<std::string, std::shared_ptr<Texture>> pictures;
    std::vector<std::shared_ptr<const Template>> handed;
};

TEST_F(NextPicturesOrder, PanelsAScreenOpensComeFirstAndAreResolvedAtOnce) {
    NextPictures::OpensNext("ShopPanel");
    NextPictures::OpensNext("SettingPanel");
    Panel("WinPanel", 40);
    Panel("SettingPanel", 30);
    Panel("FailPanel", 20);
    Panel("ShopPanel", 80);
    size_t named = 0;
    // The two named at once, of the others one a call.
    EXPECT_EQ(Collected(named), (std::vector<std::string>{"ShopPanel", "SettingPanel", "WinPanel"}));
    EXPECT_EQ(named, 2u);
    EXPECT_EQ(Collected(named),
              (std::vector<std::string>{"ShopPanel", "SettingPanel", "FailPanel", "WinPanel"}))
        << "the unnamed ones lightest first";
    EXPECT_EQ(named, 2u);
    NextPictures::OpensNext("FailPanel");
    EXPECT_EQ(Collected(named),
              (std::vector<std::string>{"ShopPanel", "SettingPanel", "FailPanel", "WinPanel"}));
    EXPECT_EQ(named, 3u) << "named later, it moves up";
}

TEST_F(NextPicturesOrder, WithoutNamesTheLightestPanelsComeFirst) {
    Panel("Heavy", 90);
    Panel("Light", 10);
    size_t named = 1;
    Collected(named);
    EXPECT_EQ(Collected(named), (std::vector<std::string>{"Light", "Heavy"}));
    EXPECT_EQ(named, 0u);
}

}  // namespace
