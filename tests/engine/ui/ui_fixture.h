#pragma once
// An application with the UI types and the UI input module, a component whose operations record
// their calls, and helpers to feed pointer events frame by frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_input_module.h"
#include "engine/ui/ui_types.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace uitest {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

class Pad : public engine::Component {
    INDIGO_COMPONENT(Pad)
public:
    std::string label = "pad";
    void TouchDown() { calls().push_back(label + ".down"); }
    void TouchUp() { calls().push_back(label + ".up"); }
    void Clicked() { calls().push_back(label + ".click"); }
    static void reflect(engine::Reflector<Pad>& r) {
        r.field("label", &Pad::label);
        r.operation("TouchDown", &Pad::TouchDown).operation("TouchUp", &Pad::TouchUp).operation("Clicked", &Pad::Clicked);
    }
};
inline INDIGO_DEFINE_COMPONENT(Pad)

class UiFixture : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::registerUiTypes();
        engine::TypeRegistry::instance().add<Pad>();
        calls().clear();
    }
    // Templates must be written before the first scene: the asset index is made when the app starts.
    void writeTemplate(const std::string& name, const std::string& json) {
        testsupport::writeFile(assetsDir / "templates" / (name + ".json"), json);
    }
    std::optional<std::string> loadScene(const std::string& json, engine::Vector2 screen = {1080, 1920}) {
        if (!app) {
            start();
            ui = &app->addModule(std::make_unique<engine::UiInputModule>());
        }
        app->input().setScreenSize(screen);
        return loadSceneText(json);
    }
    static engine::InputEvent down(float x, float y) { return {engine::InputEvent::Kind::PointerDown, {x, y}, {}}; }
    static engine::InputEvent up(float x, float y) { return {engine::InputEvent::Kind::PointerUp, {x, y}, {}}; }
    static engine::InputEvent move(float x, float y) { return {engine::InputEvent::Kind::PointerMove, {x, y}, {}}; }
    static std::vector<std::string> takeCalls() {
        auto c = calls();
        calls().clear();
        return c;
    }
    std::string nameAt(float x, float y) const {
        engine::SceneObject* o = ui->elementAt({x, y});
        return o ? o->name() : "none";
    }

    engine::UiInputModule* ui = nullptr;
};

// {"target": "#id", "component": "Pad", "operation": op}
inline std::string padBinding(const std::string& id, const std::string& op) {
    return R"({"target": "#)" + id + R"(", "component": "Pad", "operation": ")" + op + R"("})";
}

}  // namespace uitest
