#pragma once
// An application with every game type registered, the game's standard modules, and the game's own
// assets (all but its scenes) copied into the test's assets; plus a small run scene: the run
// controller, an orthographic steering camera, a touch panel bound to TouchDown/TouchUp, and a player
// root with a column of pants and the money label hierarchy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "framework/support/flow_fixture.h"
#include "game/game_types.h"

namespace testsupport {

// What the run scene holds besides its fixed parts.
struct RunSceneSpec {
    int pants = 1;              // starting column: Player/Pant0 at z 0, Pant1 at z 1.5, ...
    float forwardSpeed = 0;     // the root stands still unless a test wants motion
    bool isCPI = false;
    bool saveSystem = false;    // with one, the first level's tutorial placement applies
    std::string extraObjects;   // more root objects, JSON text starting with a comma

    RunSceneSpec& speed(float s) { forwardSpeed = s; return *this; }
    RunSceneSpec& cpi(bool on = true) { isCPI = on; return *this; }
    RunSceneSpec& withSaveSystem() { saveSystem = true; return *this; }
    RunSceneSpec& with(const std::string& objects) { extraObjects += objects; return *this; }
};

// A run scene whose column starts with `pants` pants.
inline RunSceneSpec column(int pants) {
    RunSceneSpec s;
    s.pants = pants;
    return s;
}

class GameFixture : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        game::registerGameTypes();
        // Everything but the game's scenes: tests write their own.
        for (const auto& entry : std::filesystem::directory_iterator(INDIGO_SOURCE_ASSETS)) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "scenes.json") continue;
            std::filesystem::copy(entry.path(), assetsDir / name, std::filesystem::copy_options::recursive);
        }
    }

    // The run scene's text. The screen is 1000 x 2000 pixels and the steering camera shows 10 world
    // units across it, so 100 pixels are one world unit.
    static std::string runScene(const RunSceneSpec& spec) {
        std::string pantRefs, pantNodes;
        for (int i = 0; i < spec.pants; ++i) {
            std::string id = "pant" + std::to_string(i);
            pantRefs += (i ? ", " : "") + std::string("\"#") + id + "\"";
            pantNodes += R"({"id": ")" + id + R"(", "name": "Pant)" + std::to_string(i) +
                         R"(", "template": "pant", "position": [0, 0, )" + std::to_string(1.5 * i) + "]},\n";
        }
        std::string save = spec.saveSystem ? R"({"name": "Save", "components": [{"type": "SaveSystem"}]},)" : "";
        return std::string(R"({"objects": [
  {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
  )") + save + R"(
  {"name": "Haptic", "components": [{"type": "Haptic"}]},
  {"id": "orto", "name": "OrtoCam", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 10}]},
  {"id": "touchCanvas", "name": "TouchCanvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "touch", "name": "Panel", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#00000000",
       "onPointerDown": [{"target": "#game", "component": "GameManager", "operation": "TouchDown"}],
       "onPointerUp": [{"target": "#game", "component": "GameManager", "operation": "TouchUp"}]}]}]},
  {"id": "startPanel", "name": "StartPanel", "active": false},
  {"id": "totalMoney", "name": "TotalMoney", "components": [{"type": "Text", "text": ""}]},
  {"id": "game", "name": "Game", "tag": "GameManager", "components": [
    {"type": "GameManager", "OrtoCam": "#orto", "PlayerParent": "#player", "moneyText": "#moneyText",
     "forwardSpeed": )" + std::to_string(spec.forwardSpeed) + R"(, "StartPanel": "#startPanel", "TouchPanel": "#touch",
     "totalMoney": "#totalMoney"}]},
  {"id": "player", "name": "Player", "components": [
    {"type": "PlayerScript", "pants": [)" + pantRefs + R"(], "isCPI": )" + (spec.isCPI ? "true" : "false") + R"(,
     "CollectedTotalMoneyCanvasPrefab": "template:collection-label"}],
   "children": [
    )" + pantNodes + R"(
    {"name": "LabelHolder", "children": [
      {"name": "LabelParent", "position": [0, 2, 0.5], "children": [
        {"id": "moneyText", "name": "MoneyText", "components": [{"type": "Text", "text": "$0"}]}]}]}]}
  )" + spec.extraObjects + R"(
]})";
    }

    void loadRun(const RunSceneSpec& spec) {
        loadScene(runScene(spec));
        app->input().setScreenSize({1000, 2000});
    }

    // Pointer events at pixel (x, y), origin bottom left.
    static engine::InputEvent down(float x, float y = 1000) { return {engine::InputEvent::Kind::PointerDown, {x, y}, {}}; }
    static engine::InputEvent move(float x, float y = 1000) { return {engine::InputEvent::Kind::PointerMove, {x, y}, {}}; }
    static engine::InputEvent up(float x, float y = 1000) { return {engine::InputEvent::Kind::PointerUp, {x, y}, {}}; }

    engine::Vector3 localPos(const std::string& path) { return object(path).transform().localPosition(); }
    engine::Vector3 worldPos(const std::string& path) { return object(path).transform().position(); }
};

}  // namespace testsupport
