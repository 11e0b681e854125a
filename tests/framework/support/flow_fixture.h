#pragma once
// An application with the framework's types, the platform services recorded in memory, and helpers
// to write and load level scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "framework/config/level/level_type1.h"
#include "framework/framework_types.h"
#include "engine/runtime/standard_modules.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"

namespace testsupport {

// A component that only owns handlers and records what they heard.
class FlowProbe : public engine::Component {
    INDIGO_COMPONENT(FlowProbe)
public:
    std::vector<std::string> heard;
    static void reflect(engine::Reflector<FlowProbe>&) {}
};
inline INDIGO_DEFINE_COMPONENT(FlowProbe)

class FlowFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Reusable::registerFrameworkTypes();
        engine::TypeRegistry::instance().add<FlowProbe>();
    }

    // Starts the application with the game's modules, in the game's order; analytics kept in memory.
    engine::Application& startWithServices() {
        start();
        auto modules = engine::installStandardModules(*app, std::nullopt);
        haptics = &modules.haptics;
        analytics = &modules.analytics;
        return *app;
    }

    // Writes the scenes (name, file body) and the scene list, starts the application and loads the first.
    void loadScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::string list = R"({"scenes": [)";
        for (size_t i = 0; i < scenes.size(); ++i) {
            writeFile(assetsDir / "scenes" / (scenes[i].first + ".json"), scenes[i].second);
            list += (i ? ", " : "") + std::string(R"({"name": ")") + scenes[i].first +
                    R"(", "file": "scenes/)" + scenes[i].first + R"(.json"})";
        }
        writeFile(assetsDir / "scenes.json", list + "]}");
        startWithServices();
        auto err = app->loadSceneList(assetsDir / "scenes.json");
        ASSERT_FALSE(err) << *err;
        err = app->loadSceneNow(0);
        ASSERT_FALSE(err) << *err;
    }
    void loadScene(const std::string& body) { loadScenes({{"Level", body}}); }

    void writeSettings(const std::string& json) { writeFile(dataDir / "settings.json", json); }
    // A LevelType1 asset file under assets/config/level/.
    void writeContent(const std::string& name, int index) {
        writeFile(assetsDir / "config/level" / (name + ".json"),
                  R"({"type": "LevelType1", "index": )" + std::to_string(index) + "}");
    }

    // One frame in which `key` went down.
    void pressKey(const std::string& key) {
        frameWith({{engine::InputEvent::Kind::Key, {}, key}});
    }

    static int warnings(const std::string& text) {
        return engine::Log::count(engine::LogLevel::Warning, text);
    }
    static int infos(const std::string& text) { return engine::Log::count(engine::LogLevel::Info, text); }

    // (event name, level) of every analytics event so far.
    std::vector<std::pair<std::string, int>> analyticsEvents() const {
        std::vector<std::pair<std::string, int>> out;
        for (auto& e : analytics->events())
            out.emplace_back(std::string(engine::analyticsEventName(e.event)), e.level);
        return out;
    }

    engine::Haptics* haptics = nullptr;
    engine::AnalyticsService* analytics = nullptr;
};

// A LevelType1 made in code.
inline std::shared_ptr<Reusable::LevelType1> content(const std::string& name, int index) {
    auto a = std::make_shared<Reusable::LevelType1>();
    a->setAssetName(name);
    a->index = index;
    return a;
}

}  // namespace testsupport
