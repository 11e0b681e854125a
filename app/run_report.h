#pragma once
// What a run report shows of live components (--dump TYPE): one entry per component with its object's
// whole transform, its reflected fields and, for renderers and animators, what the player sees of them
// (the material drawn and its colours, whether particles play, the animation state and the triggers
// fired). docs/run-report.md describes the report key by key.
#include <string_view>

#include "engine/core/reflection.h"

namespace engine {
class AnalyticsService;
class Application;
class Component;
class Haptics;
class Sound;
class World;
}  // namespace engine

namespace app {

class LevelResults;

// What a run's report is made of, read after the application has quit.
struct RunRecord {
    engine::Application& application;
    const engine::AnalyticsService& analytics;
    const engine::Haptics& haptics;
    const engine::Sound& sound;
    const LevelResults& levels;
    engine::Json dump;  // the --dump entries, taken as the game quit
};
// The report of --report, key by key as docs/run-report.md lists them, its numbers shortened.
engine::Json runReport(const RunRecord& run);

// The dump entry of one component.
engine::Json dumpComponent(const engine::Component& c);
// The entries of every live component whose type is named `type`, in creation order.
engine::Json dumpType(const engine::World& world, std::string_view type);
// Every number of a report comes from a 32-bit value: writes each with the fewest digits that read
// back as that value (0.3, not 0.30000001192092896).
void shortenFloats(engine::Json& report);

}  // namespace app
