// What a dump writes, the loader reads back: for every registered type, dump -> load -> dump gives the
// same fields, and references dump in a form ("/Root/Child", "template:name") that files and live edits
// accept.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/io/asset_database.h"
#include "engine/io/scene_loader.h"
#include "engine/runtime/application.h"
#include "game/game_types.h"
#include "support/app_fixture.h"

namespace {

class DumpLoadTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        game::registerGameTypes();
    }
};

TEST_F(DumpLoadTest, EveryRegisteredTypeLoadsBackWhatItDumps) {
    start();
    auto& registry = engine::TypeRegistry::instance();
    for (const std::string& name : registry.names()) {
        SCOPED_TRACE(name);
        const engine::TypeInfo& info = *registry.find(name);
        engine::SceneLoader loader(app->assets());
        // The factory decides the check: components are loaded inside a scene, assets as a
        // document of their own, and a type with neither is passed over.
        if (info.createComponent) {
            // The host stands alone, in no scene, so the dump shows the component's fields as
            // created.
            engine::SceneObject host("Host");
            engine::Component& c = host.addComponent(info.createComponent());
            engine::Json entry = info.dumpFields(c);
            // The loader needs the type beside the dumped fields to know what to create.
            entry["type"] = name;
            // nlohmann JSON turns a braced list into an object when each element is a pair led by
            // a string, and into an array otherwise; so {entry} is a list of one component, and
            // the braces around the host make a list of one object.
            engine::Json scene = {{"objects", {{{"name", "Host"}, {"components", {entry}}}}}};
            engine::StagedScene staged = loader.loadScene(scene, name);
            // Stops here on failure, because the lines below take the front object and its front
            // component.
            ASSERT_TRUE(staged.ok()) << *staged.error << "\n" << entry.dump();
            const auto& loaded = *staged.objects.front()->components().front();
            EXPECT_EQ(info.dumpFields(loaded), info.dumpFields(c));
        } else if (info.createAsset) {
            auto asset = info.createAsset();
            engine::Json doc = info.dumpFields(*asset);
            doc["type"] = name;
            std::string error;
            auto loaded = loader.loadAsset(doc, "copy", name, error);
            ASSERT_TRUE(loaded) << error << "\n" << doc.dump();
            EXPECT_EQ(info.dumpFields(*loaded), info.dumpFields(*asset));
        }
    }
}

// A file that sets what a component sets itself as it runs is warned about, by field and type; the
// fields a designer sets load quietly.
TEST_F(DumpLoadTest, AFileSettingRunTimeStateIsWarned) {
    start();
    struct Case {
        const char* type;
        const char* field;
        engine::Json value;
        bool state;
    };
    // GameManager and CameraFollow appear with both kinds of field, so the warning has to go by
    // field, not by type. A false or empty value is still expected to warn.
    for (const Case& c : std::vector<Case>{
             {"GameManager", "totalCash", 50, true},
             {"PantScript", "isEnteredMud", true, true},
             {"CameraFollow", "isFinalGame", true, true},
             {"CameraFollow", "isFollowing", false, true},
             {"MoneyFollowText", "isFollow", true, true},
             {"HumanMachineScript", "Humans", engine::Json::array(), true},
             {"GameManager", "forwardSpeed", 9, false},
             {"CameraFollow", "FollowObject", nullptr, false},
         }) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        engine::Json scene = {{"objects", {{{"name", "Host"}, {"components", {{{"type", c.type}, {c.field, c.value}}}}}}}};
        engine::StagedScene staged = engine::SceneLoader(app->assets()).loadScene(scene, "scene.json");
        // Setting such a field is no error: the scene still loads.
        ASSERT_TRUE(staged.ok()) << *staged.error;
        // The text names the place in the file first, for example
        // /objects/0/components/0/totalCash: "totalCash" is run-time state that GameManager sets
        // itself.
        const std::string expected = "/objects/0/components/0/" + std::string(c.field) + ": \"" + c.field +
                                     "\" is run-time state that " + c.type + " sets itself";
        bool warned = false;
        for (const std::string& w : staged.warnings) warned = warned || w.find(expected) != std::string::npos;
        // Compares both ways, so a designer's field that draws this warning fails as well; other
        // warnings are ignored.
        EXPECT_EQ(warned, c.state) << ::testing::PrintToString(staged.warnings);
    }
}

// The scene of the reference test, with the Bar's components given as `barComponents`.
std::string barScene(const std::string& barComponents) {
    // The components are pasted in after the UiRect entry, so the argument needs at least one
    // entry and no leading comma. The ids "bar" and "touch" are what the test's #bar and #touch
    // references point to.
    return R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": "bar", "name": "Bar", "components": [{"type": "UiRect"}, )" + barComponents + R"(],
             "children": [{"name": "Fill", "components": [{"type": "UiRect"}]},
                          {"name": "Handle", "components": [{"type": "UiRect"}]}]}]},
        {"id": "touch", "name": "Touch", "components": [{"type": "TouchControl"}]}]})";
}

TEST_F(DumpLoadTest, ReferencesDumpInTheFormFilesAndEditsRead) {
    testsupport::writeFile(assetsDir / "templates/marker.json", R"({"name": "Marker"})");
    start();
    ASSERT_FALSE(loadSceneText(barScene(R"({"type": "Slider", "fillRect": "#bar/Fill", "handleRect": "#bar/Handle"},
        {"type": "Image", "onClick": [{"target": "#touch", "component": "TouchControl", "operation": "TouchDown"}]})")));
    // Looks the component up by path on each call, so it reads the scene loaded last, and adds the
    // type so that the dump can serve as a component entry.
    auto dumpOf = [&](const char* type) {
        engine::Component* c = world().findByPath("Canvas/Bar")->findComponent(type);
        engine::Json j = c->typeInfo().dumpFields(*c);
        j["type"] = type;
        return j;
    };
    engine::Json slider = dumpOf("Slider"), image = dumpOf("Image");
    // The file said #bar/Fill, by id; the dump gives the path from the root instead.
    EXPECT_EQ(slider["fillRect"], "/Canvas/Bar/Fill");
    EXPECT_EQ(image["onClick"][0]["target"], "/Touch");

    // The dumped form loads in a file ...
    ASSERT_FALSE(loadSceneText(barScene(slider.dump() + ", " + image.dump())));
    // Whole dumps are compared, so the other dumped fields have to survive the reload along with
    // the references.
    EXPECT_EQ(dumpOf("Slider"), slider);
    EXPECT_EQ(dumpOf("Image"), image);
    // ... and in a live edit.
    engine::Component* live = world().findByPath("Canvas/Bar")->findComponent("Slider");
    // Giving fillRect the handle's reference makes the edit visible: /Canvas/Bar/Fill becomes
    // /Canvas/Bar/Handle.
    EXPECT_FALSE(app->editField(*live, "fillRect", slider["handleRect"]));
    EXPECT_EQ(dumpOf("Slider")["fillRect"], "/Canvas/Bar/Handle");

    // A template's prototype dumps as the template's name, which loads back as the same prototype.
    engine::SceneLoader loader(app->assets());
    std::string error;
    auto holder = loader.loadAsset({{"type", "PrefabHolder"}, {"winParticle", "template:marker"}}, "prefabs", "prefabs", error);
    ASSERT_TRUE(holder) << error;
    engine::Json dumped = holder->typeInfo().dumpFields(*holder);
    EXPECT_EQ(dumped["winParticle"], "template:marker");
    dumped["type"] = "PrefabHolder";
    auto again = loader.loadAsset(dumped, "prefabs2", "prefabs2", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->typeInfo().dumpFields(*again)["winParticle"], "template:marker");
}

}  // namespace
