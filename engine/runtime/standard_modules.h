#pragma once
// The modules every run of the game has, added in the order the frame needs them. The executable and
// the tests both call this, so a test runs with what the game runs with.
#include <filesystem>
#include <optional>

namespace engine {

class Application;
class Haptics;
class Sound;
class AnalyticsService;

struct StandardModules {
    Haptics& haptics;
    Sound& sound;
    AnalyticsService& analytics;
};

// Haptics, sound and analytics first (services components reach during creation), then UI input (its
// pointer bindings run in step 1, right after input is sampled), physics, and the camera brain
// (cameras must be in place before the frame is drawn). With `analyticsFile` the analytics events are
// also appended there; without, they are only kept in memory (tests).
StandardModules installStandardModules(Application& app, std::optional<std::filesystem::path> analyticsFile);

}  // namespace engine
