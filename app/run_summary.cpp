/*
 * Follows the first level started in a run and puts its result into one sentence. afterFrame()
 * reads new analytics events to find the level and its outcome, then copies money and multiplier
 * from the live scene. Once the scene changes or a second level starts, it stops for good, so
 * line() can be called later with the figures kept from the last good frame.
 */
#include "app/run_summary.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/runtime/application.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace app {

void RunSummary::afterFrame(engine::Application& app, const engine::AnalyticsService& analytics) {
    if (sceneLeft_) return;
    // New events only, by number: a long session's events are not walked again every frame.
    const auto& events = analytics.events();
    for (eventsSeen_ = std::max(eventsSeen_, events.firstNumber()); eventsSeen_ < events.total(); ++eventsSeen_) {
        const auto& e = events.number(eventsSeen_);
        // Adds 1 for each Started event and 0 for others.
        started_ += e.event == engine::AnalyticsEvent::Started;
        if (!level_ && e.event == engine::AnalyticsEvent::Started) {
            level_ = e.level;
            scene_ = app.activeSceneName();
        }
        if (level_ && e.level == *level_) {
            completed_ = completed_ || e.event == engine::AnalyticsEvent::Completed;
            failed_ = failed_ || e.event == engine::AnalyticsEvent::Failed;
        }
    }
    if (!level_) return;
    // The count catches a restart of the same scene, whose name does not change. Returning before
    // the figures are read keeps the values of the frame before.
    if (started_ > 1 || app.activeSceneName() != scene_) {
        sceneLeft_ = true;  // the next level (or a restart) is not this run's
        return;
    }
    const GameManager* manager = nullptr;
    for (const engine::Component* c : app.world().components())
        if (auto* m = dynamic_cast<const GameManager*>(c); m && c->sceneObject().isLive()) {
            manager = m;
            break;
        }
    if (!manager) return;
    // Kept from the first frame past the line, whereas the banked money below is refreshed on each
    // frame.
    if (manager->isPassedFinishLine && !finishMoney_) finishMoney_ = manager->totalCash;
    banked_ = manager->playerPrefMoney;
    if (PlayerScript::lastMult) {
        const std::string& name = PlayerScript::lastMult->name();
        // "Step x8" becomes "x8"; a name without that prefix is used whole.
        multiplier_ = name.rfind("Step ", 0) == 0 ? name.substr(5) : name;
    }
}

std::string RunSummary::line() const {
    if (!level_) return "No level was played";
    std::string out = "Level " + std::to_string(*level_);
    // Tested before failed_, so a level with both events reads as completed.
    if (completed_)
        out += " completed: $" + std::to_string(finishMoney_.value_or(0)) + " at the finish line, multiplier " +
               (multiplier_.empty() ? std::string("none") : multiplier_) + " reached";
    else if (failed_)
        out += " lost: the column ran out of pants";
    else
        out += " not finished";
    return out + ", $" + std::to_string(banked_) + " banked";
}

}  // namespace app
