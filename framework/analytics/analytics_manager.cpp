/*
 * Passes level events from the scene's GameFlowActions to the platform analytics service, adding
 * the level number held by the SaveSystem. onCreate attaches the handlers; a handler that sends
 * looks up the save system first and the service second, and returns without sending when either
 * is absent. Both lookups happen anew per event, so the only state kept between events is the flag
 * that limits the missing-service warning.
 */
#include "framework/analytics/analytics_manager.h"

#include "engine/core/reflection.h"

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/save/save_system.h"
#include "engine/runtime/game.h"

namespace Reusable {
namespace {

// The save system of the scene, or nullptr with a warning: an event with a made-up level number
// would be worse than none.
SaveSystem* saveSystemFor(const char* event) {
    SaveSystem* save = SaveSystem::Instance.get();
    if (!save)
        engine::Log::warning(std::string("AnalyticsManager: no SaveSystem in the scene; the level ") + event +
                             " event is not sent");
    return save;
}

// The service of the running application; without one, events are dropped with one warning.
engine::AnalyticsService* serviceOf(bool& warned) {
    // Asked again for every event, so a service installed later is used from the next event on.
    // `warned` belongs to the caller and is not cleared here, which keeps the warning to one per
    // component.
    engine::AnalyticsService* service = engine::analytics();
    if (!service && !warned) {
        engine::Log::warning("AnalyticsManager: no analytics service is installed; level events are dropped");
        warned = true;
    }
    return service;
}

}  // namespace

void AnalyticsManager::onCreate() {
    NonPersistentSingleton::onCreate();
    // The first result stands for all four: without a GameFlowActions the remaining calls would
    // only repeat the same warning.
    if (!GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted, &AnalyticsManager::LevelCompleted,
                                    Span::ForLife))
        return;
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelFailed, &AnalyticsManager::LevelFailed, Span::ForLife);
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCreated, &AnalyticsManager::LevelCreated, Span::ForLife);
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelStarted, &AnalyticsManager::LevelStarted, Span::ForLife);
}

void AnalyticsManager::onStart() {
    engine::Log::placeholderWarning("Uncomment methods to enable analytics!");
}

void AnalyticsManager::LevelCompleted(LevelType) {
    SaveSystem* save = saveSystemFor("completed");
    if (!save) return;
    // Uses levelBeingPlayed() and not currentLevel, because the save system's own completion
    // handler may already have run.
    if (auto* service = serviceOf(warnedNoService_)) service->levelCompleted(save->levelBeingPlayed());
}

void AnalyticsManager::LevelFailed() {
    SaveSystem* save = saveSystemFor("failed");
    if (!save) return;
    if (auto* service = serviceOf(warnedNoService_)) service->levelFailed(save->currentLevel);
}

void AnalyticsManager::LevelCreated() {
    SaveSystem* save = saveSystemFor("started");
    if (!save) return;
    if (auto* service = serviceOf(warnedNoService_)) service->levelStarted(save->currentLevel);
}

void AnalyticsManager::LevelStarted() {}

void AnalyticsManager::ProgressionEvents(ProgressType) {}

INDIGO_DEFINE_COMPONENT(AnalyticsManager)

void AnalyticsManager::reflect(engine::Reflector<AnalyticsManager>& r) {
    r.field("progressTypeStrings", &AnalyticsManager::progressTypeStrings);
}

}  // namespace Reusable
