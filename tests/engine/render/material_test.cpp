// Materials shared between renderers and the renderers' own copies; sprites; temporary render textures.
#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/engine_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "support/app_fixture.h"

namespace {

using engine::Color;
using engine::Material;
using engine::Renderer;

// Checks who sees a change to a material, how strictly asset files are read, how a sprite finds
// its image, and how temporary render textures are pooled. Most material tests load a small scene,
// fetch the asset by name and compare it by pointer with what the renderers hold. The central rule
// is that sharedMaterial is the object being drawn, possibly by many renderers, while material()
// first swaps in a copy belonging to that renderer alone. The texture tests draw nothing and
// follow textures by identity through release and reuse.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class MaterialTest : public testsupport::AppFixture {
protected:
    // White.json names no colour and so relies on the default, while Jean.json also sets an
    // emission colour, which lets the tests see that copies carry the named colours too.
    void SetUp() override {
        AppFixture::SetUp();
        engine::registerEngineTypes();
        testsupport::writeFile(assetsDir / "materials/Jean.json",
                               R"({"type": "Material", "color": "#2040ff", "colors": {"_EmissionColor": [0, 0, 0]}})");
        testsupport::writeFile(assetsDir / "materials/White.json", R"({"type": "Material", "shader": "Unlit"})");
    }
    // The assert ends this helper, not the test that called it, and it needs a function returning
    // void.
    void load(const std::string& json) {
        start();
        auto err = loadSceneText(json);
        ASSERT_FALSE(err) << *err;
    }
    Renderer& renderer(const std::string& path) { return component<Renderer>(path); }
    // Returns the very object the renderers share, not a copy, so a change made through it shows
    // on them. On failure the expectation is recorded and the caller gets null.
    std::shared_ptr<Material> asset(const std::string& name) {
        std::string error;
        auto m = std::dynamic_pointer_cast<Material>(app->assets().asset("Material", name, error));
        EXPECT_TRUE(m) << error;
        return m;
    }
};

TEST_F(MaterialTest, SharedMaterialChangesShowEverywhereOwnCopiesStayApart) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "quad", "sharedMaterial": "Jean"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "sharedMaterial": "Jean"}]},
        {"name": "P", "components": [{"type": "ParticleRenderer", "sharedMaterial": "Jean", "rate": 40}]}
    ]})");
    auto jean = asset("Jean");
    Renderer& a = renderer("A");
    Renderer& b = renderer("B");
    Renderer& p = renderer("P");
    EXPECT_EQ(a.sharedMaterial, jean);
    EXPECT_EQ(jean->color, (Color{0x20 / 255.0f, 0x40 / 255.0f, 1, 1}));

    jean->setColor("_BaseColor", kRed);
    for (Renderer* r : {&a, &b, &p}) EXPECT_EQ(r->sharedMaterial->color, kRed) << "shared: every renderer shows it";

    // B is left out on purpose: it keeps drawing the shared material and shows below that the
    // tints of A and P did not reach it.
    for (Renderer* r : {&a, &p}) {
        // The first call makes the copy and puts it into sharedMaterial; later calls find it there
        // and return it.
        std::shared_ptr<Material> own = r->material();
        EXPECT_NE(own, jean);
        EXPECT_EQ(own->assetName(), "Jean (Instance)");
        EXPECT_EQ(own->color, kRed) << "a copy of what was drawn";
        EXPECT_EQ(own->getColor("_EmissionColor"), (Color{0, 0, 0, 1}));
        EXPECT_EQ(r->material(), own) << "the same own copy on later calls";
        EXPECT_EQ(r->sharedMaterial, own) << "and it is what the renderer draws";
        own->color = kBlue;
    }
    EXPECT_EQ(jean->color, kRed) << "own copies leave the shared material alone";
    EXPECT_EQ(b.sharedMaterial->color, kRed);
    jean->color = Color::white();
    EXPECT_EQ(a.material()->color, kBlue) << "and the shared one no longer reaches them";
}

TEST_F(MaterialTest, AssignedMaterialIsCopiedBeforeItIsTinted) {
    load(R"({"objects": [
        {"name": "Pant1", "components": [{"type": "MeshRenderer", "sharedMaterial": "White"}]},
        {"name": "Pant2", "components": [{"type": "MeshRenderer", "sharedMaterial": "Jean"}]}
    ]})");
    auto jean = asset("Jean");
    Renderer& r = renderer("Pant1");
    // Give it the clean material, then tint its material: only this renderer turns red.
    r.setMaterial(jean);
    // Assigning a material copies nothing. The copy is made by the material() call below, which is
    // why the renderer does not own one yet.
    EXPECT_EQ(r.sharedMaterial, jean) << "draws the assigned material";
    EXPECT_FALSE(r.hasOwnMaterial());
    r.material()->setColor("_BaseColor", kRed);
    r.material()->setColor("_EmissionColor", kBlue);
    EXPECT_NE(jean->color, kRed);
    EXPECT_EQ(jean->getColor("_EmissionColor"), (Color{0, 0, 0, 1}));
    EXPECT_EQ(renderer("Pant2").sharedMaterial->color, jean->color);

    // Taking the own material, showing another and putting the own one back (a flash) keeps it own.
    std::shared_ptr<Material> own = r.material();
    // No material() call may come between these two lines, as it would make a new copy from White.
    // The renderer knows its own material again by identity when it is put back.
    r.setMaterial(asset("White"));
    r.setMaterial(own);
    EXPECT_TRUE(r.hasOwnMaterial());
    EXPECT_EQ(r.material(), own);

    // Another renderer given this one's own material gets a copy of its own when it asks.
    Renderer& other = renderer("Pant2");
    // Ownership belongs to the renderer, not to the material: this one draws the red copy as a
    // shared material, and its own material() call copies it once more.
    other.setMaterial(own);
    EXPECT_EQ(other.sharedMaterial->color, kRed);
    EXPECT_NE(other.material(), own);
    EXPECT_EQ(other.material()->color, kRed);
}

TEST_F(MaterialTest, CopiedObjectMakesItsOwnMaterial) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterial": "Jean"}]}]})");
    Renderer& a = renderer("A");
    std::shared_ptr<Material> own = a.material();
    // The new object takes over the pointer to the drawn material but not the ownership. Its first
    // material() call therefore copies the copy, and the name gains a second "(Instance)".
    engine::SceneObject& copy = engine::instantiate(object("A"));
    auto* c = copy.getComponent<engine::MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial, own) << "a copy draws what the original drew";
    c->material()->color = kBlue;
    EXPECT_NE(own->color, kBlue);
    EXPECT_EQ(c->material()->assetName(), "Jean (Instance) (Instance)");
}

TEST_F(MaterialTest, RendererWithoutMaterialGetsADefaultOwnOne) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]})");
    auto& r = static_cast<engine::MeshRenderer&>(renderer("A"));
    EXPECT_TRUE(r.isPrimitive());
    // isPrimitive() judges the current mesh name at each call, so changing the field is enough;
    // the model file need not exist here.
    r.mesh = "models/jeans.glb";
    EXPECT_FALSE(r.isPrimitive()) << "a model file";
    std::shared_ptr<Material> m = r.material();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color, Color::white());
    EXPECT_TRUE(r.hasOwnMaterial());
}

TEST_F(MaterialTest, ColourPropertiesByName) {
    // A bare material needs no application. _BaseColor is another way to reach the color field,
    // while other names live in colors, and one that was never set reads as clear.
    Material m;
    EXPECT_TRUE(m.hasColor("_BaseColor"));
    EXPECT_FALSE(m.hasColor("_EmissionColor"));
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::clear());
    m.setColor("_EmissionColor", kRed);
    m.setColor("_BaseColor", kBlue);
    EXPECT_EQ(m.color, kBlue) << "the main colour is _BaseColor";
    EXPECT_EQ(m.getColor("_EmissionColor"), kRed);
    m.color = kRed;
    EXPECT_EQ(m.getColor("_BaseColor"), kRed);
    auto copy = m.clone("Copy");
    EXPECT_EQ(copy->colors, m.colors);
    EXPECT_EQ(copy->assetName(), "Copy");
}

TEST_F(MaterialTest, AssetFilesAreStrict) {
    struct Case {
        const char* json;
        const char* where;
    };
    // In order: the main colour, which has a key of its own and is refused under colors; a value
    // that is no colour array; a list where an object belongs; and an unknown key. Each error must
    // name the place in the JSON.
    for (Case c : {Case{R"({"type": "Material", "colors": {"_BaseColor": [1, 0, 0]}})", "/colors/_BaseColor"},
                   Case{R"({"type": "Material", "colors": {"_EmissionColor": "red"}})", "/colors/_EmissionColor"},
                   Case{R"({"type": "Material", "colors": [1, 0, 0]})", "/colors"},
                   Case{R"({"type": "Material", "colour": [1, 0, 0]})", "/colour"}}) {
        testsupport::writeFile(assetsDir / "materials/Bad.json", c.json);
        // Each round starts a new application after the file is rewritten, so the result belongs
        // to this version of Bad.json.
        app.reset();
        start();
        std::string error;
        EXPECT_FALSE(app->assets().asset("Material", "Bad", error)) << c.json;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST_F(MaterialTest, SpriteImageIsFoundByFileName) {
    testsupport::writeFile(assetsDir / "sprites/Dirt.json",
                           R"({"type": "Sprite", "image": "dirt.png", "color": [1, 1, 1, 0.5], "size": [64, 32]})");
    testsupport::writeFile(assetsDir / "sprites/Lost.json", R"({"type": "Sprite", "image": "lost.png"})");
    testsupport::writeFile(assetsDir / "images/dirt.png", "not really a png");
    start();
    std::string error;
    auto dirt = std::dynamic_pointer_cast<engine::Sprite>(app->assets().asset("Sprite", "Dirt", error));
    ASSERT_TRUE(dirt) << error;
    // Only the path is looked up, in a folder other than the sprite's, and nothing is decoded;
    // that is why a file that is no PNG will do.
    EXPECT_EQ(dirt->imagePath(app->assets()), assetsDir / "images/dirt.png");
    EXPECT_EQ(dirt->size, (engine::Vector2{64, 32}));
    EXPECT_FLOAT_EQ(dirt->color.a, 0.5f);
    auto lost = std::dynamic_pointer_cast<engine::Sprite>(app->assets().asset("Sprite", "Lost", error));
    ASSERT_TRUE(lost) << error;
    // A missing image does not stop the sprite from loading; it just has no path.
    EXPECT_FALSE(lost->imagePath(app->assets()));
}

TEST_F(MaterialTest, TemporaryRenderTexturesAreReusedAfterRelease) {
    using engine::RenderTexture;
    start();
    auto a = RenderTexture::getTemporary(123, 45, 16);
    auto b = RenderTexture::getTemporary(123, 45, 16);
    EXPECT_NE(a, b) << "both in use";
    EXPECT_EQ(a->pixelBuffer().size(), 123u * 45u * 4u);
    RenderTexture::releaseTemporary(a);
    // The pool hands out the same object again, so a is in use once more and is released a second
    // time below without a warning.
    EXPECT_EQ(RenderTexture::getTemporary(123, 45, 16), a);
    RenderTexture::releaseTemporary(a);
    // a lies free in the pool during this call and the next, so a match on too few of width,
    // height and depth would return it.
    EXPECT_NE(RenderTexture::getTemporary(123, 45, 24), a) << "another depth is another texture";
    EXPECT_NE(RenderTexture::getTemporary(45, 123, 16), a) << "another size too";
    EXPECT_EQ(RenderTexture::getTemporary(123, 45, 16), a);

    RenderTexture::releaseTemporary(b);
    // The second release must only warn. Were b put into the pool twice, the two requests further
    // down would both receive it and share one buffer.
    RenderTexture::releaseTemporary(b);
    auto fixed = std::make_shared<RenderTexture>();
    RenderTexture::releaseTemporary(fixed);
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning,
                                 "Render texture \"TempBuffer 123x45\" released but it is already released"), 1);
    EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning, "Render texture \"\" released but it is not a temporary texture"), 1);
    auto c = RenderTexture::getTemporary(123, 45, 16);
    EXPECT_EQ(c, b);
    EXPECT_NE(RenderTexture::getTemporary(123, 45, 16), b) << "released twice, handed out once";

    // Sizes are clamped into the range 1 to kMaxSize: -5 becomes 1, and 1 << 30 becomes the
    // maximum.
    auto huge = RenderTexture::getTemporary(-5, 1 << 30);
    EXPECT_EQ(huge->width, 1);
    EXPECT_EQ(huge->height, RenderTexture::kMaxSize);
}

TEST_F(MaterialTest, AReleasedRenderTextureHoldsNoPixelsAndThePoolIsBoundedByBytes) {
    using engine::RenderTexture;
    start();
    // The store's screenshot sizes, as one Escape press takes them.
    std::vector<std::shared_ptr<RenderTexture>> shots;
    for (auto [w, h] : {std::pair{1242, 2688}, {1242, 2208}, {2048, 2732}, {1080, 1920}, {1284, 2778}}) {
        auto t = RenderTexture::getTemporary(w, h, 16);
        EXPECT_GT(t->pixelBuffer().size(), 0u);
        // Holding every texture here keeps the dropped ones alive, so a new texture cannot land at
        // an old address and upset the pointer comparisons below.
        shots.push_back(t);
    }
    for (auto& t : shots) {
        RenderTexture::releaseTemporary(t);
        EXPECT_EQ(t->pixelBytesHeld(), 0u) << "pixels go on release";
    }
    // At four bytes a pixel the five pictures come to about 69 million bytes, from 8.3 million for
    // 1080x1920 to 22.4 million for 2048x2732.
    EXPECT_LT(RenderTexture::pooledCount(), shots.size()) << "five large pictures do not all fit the pool's bytes";
    auto again = RenderTexture::getTemporary(1284, 2778, 16);
    EXPECT_EQ(again, shots.back()) << "the newest is kept for reuse";
    // The buffer went on release, so the reused texture starts from a new one filled with zeros,
    // not from the old picture.
    EXPECT_EQ(again->pixelBuffer()[0], 0);
    EXPECT_NE(RenderTexture::getTemporary(1242, 2688, 16), shots.front()) << "the oldest was dropped";
}

}  // namespace
