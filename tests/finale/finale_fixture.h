#pragma once
// The whole game's types and standard modules (physics, haptics, analytics recorded in memory), with
// scenes and templates written by the test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/runtime/application.h"
#include "engine/runtime/standard_modules.h"
#include "game/game_types.h"
#include "support/app_fixture.h"

namespace testsupport {

class FinaleFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        game::registerGameTypes();
    }
    void writeTemplate(const std::string& name, const std::string& json) {
        writeFile(assetsDir / "templates" / (name + ".json"), json);
    }
    // Starts the application with the game's modules and loads `scene`; a load error fails the test.
    void play(const std::string& scene) {
        start();
        auto services = engine::installStandardModules(*app, std::nullopt);
        haptics = &services.haptics;
        analytics = &services.analytics;
        auto err = loadSceneText(scene);
        ASSERT_FALSE(err) << *err;
    }
    static int infos(const std::string& text) { return engine::Log::count(engine::LogLevel::Info, text); }

    engine::Haptics* haptics = nullptr;
    engine::AnalyticsService* analytics = nullptr;
};

}  // namespace testsupport
