#pragma once
// What game code asks of the running game: frame time, scene loads, copies, destruction, lookups by
// tag, the settings store, the input and the platform's services. Components include this, never the
// application. (Engine code below the application asks its world instead: World::service.)
//
// Pointers and references returned here are valid for the call only: a field keeps a Ref.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/settings_store.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class AnalyticsService;
class Haptics;
class Input;
class SceneObject;
class Sound;
enum class SoundEffect;
struct Hit;

namespace Time {
// Seconds of the current frame (fixed headless, measured and clamped in a window).
float deltaTime();
double time();
int64_t frameCount();
}  // namespace Time

namespace SceneManager {
// Loads happen at the end of the frame; an unknown name or index is a logged warning.
void loadScene(std::string_view name);
void loadScene(int buildIndex);
int activeSceneBuildIndex();
const std::string& activeSceneName();
// Loads the active scene again, whether it came from the scene list or from a file.
void reloadActiveScene();
// The active scene cannot be played (a level with no track, lists that name no scene): an error,
// recorded as a failed load of the scene; a run without a window ends there.
void failActiveScene(const std::string& error);
}  // namespace SceneManager

// A copy of `source` (a template or a live object) with onCreate/onEnable run before it returns.
SceneObject& instantiate(const SceneObject& source, std::optional<Vector3> position = std::nullopt,
                         std::optional<Quaternion> rotation = std::nullopt, SceneObject* parent = nullptr);
// Destroyed at the end of the frame.
void destroy(SceneObject& object);
void dontDestroyOnLoad(SceneObject& object);
// The first active object with the tag, or nullptr.
SceneObject* findWithTag(std::string_view tag);
SettingsStore& settings();
void requestQuit();
// The level can no longer progress (nothing can end it): warns `why` and ends the run; a headless run
// then exits non-zero naming it.
void endStuckRun(const std::string& why);
// The data directory (--data-dir): settings, analytics and screenshots live there. Not created here.
const std::filesystem::path& persistentDataPath();
// The frame rate a windowed run is limited to (-1: the display's own pace).
void setTargetFrameRate(int fps);

// The input of this frame.
Input& input();
// The running game's platform services (nullptr when the game has none installed).
Haptics* haptics();
Sound* sound();
AnalyticsService* analytics();
// Plays through the running game's sound, if it has one.
void playSound(SoundEffect effect);

namespace Physics {
// Ray cast into the running game's physics (see PhysicsModule::raycast); false without physics.
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit);
}  // namespace Physics

}  // namespace engine
