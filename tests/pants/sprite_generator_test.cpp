// The sprite trail: where a sprite lies, how it fades and goes, the life count shared by every trail
// of a pant, and the trails that end at once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "framework/support/flow_fixture.h"
#include "game/game_types.h"
#include "pants/pant_script.h"
#include "pants/sprite_generator.h"

namespace {

// Drives the sprite trail of one pant in a small scene with its own templates and checks what lies
// on the track. A test loads the pant, starts one or more SpriteGenerator sequences on it, then
// steps frames, so sprites drop beside the pant and fade. They are found by the name TrailSprite,
// and their identities gather in a set, because a sprite lives for about a second and the number
// alive tells little about the total. The pant must be loaded before a sequence starts, and a raw
// sprite pointer must not be used after its sprite has gone.
class SpriteGeneratorTest : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        game::registerGameTypes();
        testsupport::writeFile(assetsDir / "sprites/mud-a.json", R"({"type": "Sprite", "color": "#6b4a2b"})");
        testsupport::writeFile(assetsDir / "sprites/mud-b.json", R"({"type": "Sprite", "color": "#5a3a1e"})");
        testsupport::writeFile(assetsDir / "sprites/drop.json", R"({"type": "Sprite", "color": "#4fb8ff"})");
        // The image sits on child 0, which is where the trail looks for it. The alpha cc is 204 of
        // 255, or 0.8, the value the fade is later expected to start from.
        testsupport::writeFile(assetsDir / "templates/trail.json", R"({"name": "TrailSprite",
            "components": [{"type": "Canvas", "renderMode": "WorldSpace", "size": [40, 40]}],
            "children": [{"name": "Image", "components": [{"type": "UiRect"}, {"type": "Image", "color": "#ffffffcc"}]}]})");
        // Child 0 exists here but carries no Image, so the trail has a template to work with and
        // still cannot draw.
        testsupport::writeFile(assetsDir / "templates/bare.json", R"({"name": "TrailSprite", "children": [{"name": "Empty"}]})");
    }
    // A lone pant moving along +z at 6 units a second, its trail drawn from MudSprites.
    PantScript& loadPant(const std::string& canvas = R"("template:trail")") {
        // The canvas argument is pasted in as raw JSON: a template name must bring its own quotes,
        // and a bare null means no template.
        loadScene(R"({"objects": [{"name": "Pant", "tag": "Pants", "position": [1, 0, 0], "components": [
            {"type": "PantScript", "SpriteCanvas": )" + canvas + R"(, "MudSprites": ["mud-a", "mud-b"],
             "WaterSprites": ["drop"]}]}]})");
        PantScript& pant = component<PantScript>("Pant");
        // A trail needs both a list to draw from and the permission flag; without either it ends
        // at its first draw.
        pant.sprites = pant.MudSprites;
        pant.isAllowedToCreateSprite = true;
        return pant;
    }
    void run(float seconds) {
        // One pass is one frame of 1/60 s, so run(1.0f / 60) steps a single frame, and 0.1 units a
        // pass make the 6 units a second.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (auto* p = world().findByPath("Pant")) {
                auto pos = p->transform().position();
                p->transform().setPosition({pos.x, pos.y, pos.z + 0.1f});
            }
            frames(1);
            // A freed slot can be taken by a newer object, so the key joins slot index and
            // generation; a later sprite in the same slot still counts as a new one.
            for (auto& o : world().objects())
                if (o->name() == "TrailSprite" && !o->parent()) seen.insert(o->handle().index * 1000003ull + o->handle().generation);
        }
    }
    std::vector<engine::SceneObject*> sprites() const {
        std::vector<engine::SceneObject*> out;
        for (auto& o : app->world().objects())
            if (o->name() == "TrailSprite") out.push_back(o.get());
        return out;
    }
    std::set<uint64_t> seen;  // every trail sprite that was ever live
};

TEST_F(SpriteGeneratorTest, ASpriteLiesFlatBesideThePantShowsOneOfTheListAndFadesOutInASecond) {
    PantScript& pant = loadPant();
    pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
    frames(1);
    ASSERT_TRUE(sprites().empty()) << "the first sprite waits at least 0.5 s";
    while (sprites().empty()) run(1.0f / 60);
    engine::SceneObject& sprite = *sprites().front();
    engine::Vector3 pantAt = object("Pant").transform().position();
    EXPECT_EQ(sprite.parent(), nullptr) << "left on the track";
    EXPECT_LE(std::abs(sprite.transform().position().x - pantAt.x), kSpriteTrailHalfWidth + 1e-5f);
    EXPECT_FLOAT_EQ(sprite.transform().position().y, 0);
    // The pant covers 0.1 units a frame, so the slack is two frames of running between the drop
    // and this reading.
    EXPECT_NEAR(sprite.transform().position().z, pantAt.z, 0.2f) << "where the pant was when it dropped it";
    engine::Vector3 angles = sprite.transform().eulerAngles();
    EXPECT_NEAR(angles.x, 90, 1e-3f);
    EXPECT_NEAR(angles.y, 0, 1e-3f);
    EXPECT_NEAR(angles.z, 0, 1e-3f);
    engine::Image& image = *sprite.child(0)->getComponent<engine::Image>();
    ASSERT_TRUE(image.sprite);
    EXPECT_TRUE(image.sprite == (*pant.MudSprites)[0] || image.sprite == (*pant.MudSprites)[1]);
    EXPECT_EQ(pant.spritesCreated(), 1);

    // The plain reference would dangle once the sprite is destroyed; the Ref turns empty instead,
    // which lets the end be tested.
    engine::Ref<engine::SceneObject> first(&sprite);
    float alpha = image.color().a;
    EXPECT_NEAR(alpha, 0.8f, 1e-3f) << "the fade starts from the image's own alpha";
    frames(30);
    ASSERT_TRUE(first);
    EXPECT_LT(first->child(0)->getComponent<engine::Image>()->color().a, alpha);
    // With the 30 frames before, this makes 61, one past the full second.
    frames(31);
    EXPECT_FALSE(first) << "destroyed one second after it was dropped";
}

TEST_F(SpriteGeneratorTest, APantDropsTenSpritesInItsLifeHoweverManyTrailsRun) {
    PantScript& pant = loadPant();
    // Three trails side by side (an exit and two gates, say), and later more.
    for (int i = 0; i < 3; ++i) pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
    // With a count of its own, each of the three trails could drop ten, 30 in all; the shared
    // count must stop them at ten together.
    run(12);
    EXPECT_EQ(pant.spritesCreated(), kSpriteTrailLength);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kSpriteTrailLength));
    EXPECT_EQ(pant.runningSequenceCount(), 0u) << "every trail ended";
    // Neither another list nor a fresh sequence may start the life count again.
    pant.sprites = pant.WaterSprites;
    pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
    run(3);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kSpriteTrailLength)) << "none after ten, for the rest of the level";
    EXPECT_TRUE(sprites().empty());
}

TEST_F(SpriteGeneratorTest, ARunningTrailDrawsFromTheListThePantRefersToWhenItDraws) {
    PantScript& pant = loadPant();
    pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
    pant.sprites = pant.WaterSprites;  // a water exit while the mud trail waits
    while (sprites().empty()) run(1.0f / 60);
    // WaterSprites holds a single entry, so the pick is known exactly, unlike the two mud sprites.
    EXPECT_EQ(sprites().front()->child(0)->getComponent<engine::Image>()->sprite, (*pant.WaterSprites)[0]);
}

TEST_F(SpriteGeneratorTest, DroppedSpritesFadeAndGoWhenThePantIsDestroyed) {
    PantScript& pant = loadPant();
    pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
    while (sprites().empty()) run(1.0f / 60);
    engine::Ref<engine::SceneObject> dropped(sprites().front());
    // The fade must not depend on the pant that dropped the sprite, or the sprite would stay on
    // the track for good.
    engine::destroy(object("Pant"));
    frames(61);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(sprites().empty());
}

// Trails that end at their first draw and drop nothing.
TEST_F(SpriteGeneratorTest, TrailsThatCannotDrawEndAtTheirFirstDraw) {
    struct Case {
        const char* what;
        std::string canvas;
        void (*prepare)(PantScript&);
        const char* warning;  // logged, or nullptr
    };
    const Case cases[] = {
        {"an empty list", R"("template:trail")", [](PantScript& p) { p.sprites->clear(); }, nullptr},
        {"no list", R"("template:trail")", [](PantScript& p) { p.sprites.reset(); }, nullptr},
        {"sprites not allowed", R"("template:trail")", [](PantScript& p) { p.isAllowedToCreateSprite = false; }, nullptr},
        {"no canvas template", "null", [](PantScript&) {}, nullptr},
        {"a canvas with no image on child 0", R"("template:bare")", [](PantScript&) {},
         "PantScript on Pant: its SpriteCanvas has no Image on child 0; the sprite trail ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the single warning expected below comes from this case
        // and not from an earlier one.
        engine::Log::clear();
        seen.clear();
        PantScript& pant = loadPant(c.canvas);
        c.prepare(pant);
        pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
        run(2);
        EXPECT_EQ(pant.spritesCreated(), 0);
        EXPECT_EQ(pant.runningSequenceCount(), 0u);
        EXPECT_TRUE(seen.empty());
        if (c.warning) {
            EXPECT_EQ(warnings(c.warning), 1);
        }
        // The app goes before the next case loads its own scene, and the pant reference is dead
        // from here on.
        app.reset();
    }
}

}  // namespace
