#pragma once
// Level scenes with canvases: the framework's flow fixture plus the engine's types, the UI types of the
// framework, pointer routing (UiInputModule) and frames fed from an input timeline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_types.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/haptics.h"
#include "engine/ui/ui_input_module.h"
#include "framework/framework_ui_types.h"
#include "framework/support/flow_fixture.h"

namespace uiscene {

class UiSceneFixture : public testsupport::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::registerEngineTypes();
        Reusable::registerFrameworkUiTypes();
    }

    // Loads the scenes (the first one is live) with pointer routing and a 1080 x 1920 screen.
    void loadUiScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
        loadScenes(scenes);
        ui = app->module<engine::UiInputModule>();
        app->input().setScreenSize({1080, 1920});
    }
    void loadUiScene(const std::string& body) { loadUiScenes({{"Level", body}}); }

    // Runs frames until `frame` frames have run, each fed the timeline's events of its number.
    void playUntil(const engine::InputTimeline& timeline, int64_t frame) {
        while (app->framesRun() < frame) frameWith(timeline.eventsAt(app->framesRun()));
    }
    static engine::InputTimeline timeline(const std::string& json) {
        engine::InputTimeline t;
        auto err = engine::InputTimeline::parse(engine::Json::parse(json), t);
        EXPECT_FALSE(err) << *err;
        return t;
    }

    bool active(const std::string& path) { return object(path).activeSelf(); }

    int pulses(engine::HapticKind kind) const {
        int n = 0;
        for (auto& p : haptics->pulses()) n += p.kind == kind;
        return n;
    }

    engine::UiInputModule* ui = nullptr;
};

}  // namespace uiscene
