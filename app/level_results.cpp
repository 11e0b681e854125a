/*
 * Builds one result per level from two sources: analytics events open a result and set its
 * outcome, and the game manager's state fills in the rest. observe must run after each frame,
 * since it samples values as they stand then, and afterQuit once at the end to pick up the last
 * save. Results collect in a bounded list, while a separate copy of the first level is kept for
 * summaryLine.
 */
#include "app/level_results.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/settings_store.h"
#include "engine/platform/analytics.h"
#include "engine/runtime/application.h"
#include "finale/dropped_human_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace app {

// Both totals go through StoredTotalAsRead, so the difference compares like with like: 100 saved
// at the start and 354 now gives 254 banked.
void LevelResults::updateBanked(LevelResult& r, const engine::SettingsStore& settings) const {
    r.banked = GameManager::StoredTotalAsRead(settings.savedInt(GameManager::kTotalCashKey, 0)) - cashAtStart_;
}

// Reads the new events first, then samples the scene for the level in progress. The end position
// is rewritten each frame until the outcome, and last on the outcome's own frame.
void LevelResults::observe(engine::Application& app, const engine::AnalyticsService& analytics) {
    // A new scene ends the level of the previous one.
    if (app.sceneSerial() != sceneSerial_) {
        // From here until the next Started event nothing is sampled, so the previous level's
        // result stays as it was.
        sceneSerial_ = app.sceneSerial();
        inLevel_ = false;
    }
    const auto& events = analytics.events();
    // Events are numbered over the whole run, but old ones may have left the list. With 90 seen,
    // 100 the oldest held and 120 in total, reading resumes at 100 and ends at 119.
    for (analyticsSeen_ = std::max(analyticsSeen_, events.firstNumber()); analyticsSeen_ < events.total(); ++analyticsSeen_) {
        const auto& e = events.number(analyticsSeen_);
        if (e.event == engine::AnalyticsEvent::Started) {
            LevelResult r;
            r.level = e.level;
            r.startFrame = e.frame;
            results_.push_back(r);
            inLevel_ = true;
            // The total as the level's set-up reads it: saved before the level could change it.
            cashAtStart_ = GameManager::StoredTotalAsRead(app.settings().savedInt(GameManager::kTotalCashKey, 0));
        } else if (inLevel_ && !results_.empty()) {
            // The latest outcome wins, and the count follows it: a second Completed adds nothing,
            // and a failure after a win takes the win back. The end frame stays that of the first
            // outcome.
            std::string& outcome = results_.back().outcome;
            if (e.event == engine::AnalyticsEvent::Completed && outcome != "completed") ++completed_;
            else if (e.event != engine::AnalyticsEvent::Completed && outcome == "completed") --completed_;
            outcome = e.event == engine::AnalyticsEvent::Completed ? "completed" : "failed";
            if (!results_.back().endFrame) results_.back().endFrame = e.frame;
        }
    }
    if (!inLevel_ || results_.empty()) return;
    LevelResult& r = results_.back();
    // Copied here as well as at the end, so the first level's events are kept even when no game
    // manager is found below.
    if (results_.total() == 1) first_ = r;
    engine::SceneObject* tagged = app.world().findWithTag("GameManager");
    GameManager* gm = tagged ? tagged->getComponent<GameManager>() : nullptr;
    if (!gm) return;
    // The track is the level object the run controller activated for the chosen content.
    if (r.track.empty())
        for (const auto& level : gm->levels)
            if (level && level->activeSelf()) {
                // The first active level object names the track, which is then not looked up
                // again.
                r.track = app.activeSceneName() + "/" + level->name();
                break;
            }
    // Frames are numbered from 0: the one just run is framesRun() - 1.
    if (!r.endFrame || *r.endFrame == app.framesRun() - 1)
        if (const engine::SceneObject* root = gm->PlayerParent.get()) r.endZ = root->transform().position().z;
    // Recorded once, on the first frame the flag is seen set.
    if (gm->isPassedFinishLine && !r.finishFrame) {
        r.finishFrame = app.framesRun() - 1;
        if (const engine::SceneObject* root = gm->PlayerParent.get()) r.finishZ = root->transform().position().z;
    }
    updateBanked(r, app.settings());
    if (gm->isPassedFinishLine && !r.moneyAtFinish) r.moneyAtFinish = gm->totalCash;
    // The finale goes on after the win (money still lands): the counts follow it until the scene ends.
    if (r.moneyAtFinish) {
        // Counted from zero each frame; adding to the old value would count the same humans again.
        r.humansMet = 0;
        for (const engine::Component* c : app.world().components())
            if (auto* h = dynamic_cast<const DroppedHumanScript*>(c); h && c->sceneObject().isLive()) r.humansMet += h->isEnteredPants;
        // The pants that hung, however many the platform has places for.
        const PlayerScript* column = gm->playerScript();
        r.pantsHung = column ? column->index : 0;
        const engine::SceneObject* last = PlayerScript::lastMult.get();
        const auto found = std::find_if(gm->multipliers.begin(), gm->multipliers.end(),
                                        [&](const engine::Ref<engine::SceneObject>& m) { return last && m.get() == last; });
        // -1 when no step was reached or the object is not among the multipliers. Any other value
        // means last matched an entry, so it is not null on the next line.
        r.multiplierStep = found == gm->multipliers.end() ? -1 : static_cast<int32_t>(found - gm->multipliers.begin());
        const std::string name = r.multiplierStep < 0 ? std::string() : last->name();
        // Removes the five characters of "Step ": "Step x8" becomes "x8", and other names are kept
        // whole.
        r.multiplierLabel = name.rfind("Step ", 0) == 0 ? name.substr(5) : name;
    }
    // Refreshes the copy with this frame's samples; once a second level starts, it no longer
    // changes.
    if (results_.total() == 1) first_ = r;
}

// Only the banked money can still change here. If the scene has moved on and no level has started
// in it, the last result is left alone.
void LevelResults::afterQuit(const engine::SettingsStore& settings) {
    if (!inLevel_ || results_.empty()) return;
    updateBanked(results_.back(), settings);
    if (results_.total() == 1) first_ = results_.back();
}

// Lists the levels still held, and values that were never recorded become null.
engine::Json LevelResults::toJson() const {
    engine::Json list = engine::Json::array();
    for (const LevelResult& r : results_)
        list.push_back({{"level", r.level},
                        {"outcome", r.outcome},
                        {"track", r.track},
                        {"startFrame", r.startFrame},
                        {"finishFrame", engine::jsonOrNull(r.finishFrame)},
                        {"finishZ", engine::jsonOrNull(r.finishZ)},
                        {"endFrame", engine::jsonOrNull(r.endFrame)},
                        {"endZ", r.endZ},
                        {"moneyAtFinish", engine::jsonOrNull(r.moneyAtFinish)},
                        {"humansMet", r.humansMet},
                        {"pantsHung", r.pantsHung},
                        {"multiplierStep", r.multiplierStep},
                        {"banked", r.banked}});
    return list;
}

// Works from the copy of the first level, so it does not matter whether the list still holds it. A
// won level reads like "Level 1 completed: $187 at the finish line, tower step x8 reached, $254
// banked"; the banked part ends the line for each outcome.
std::string LevelResults::summaryLine() const {
    if (!first_) return "No level was played";
    const LevelResult& r = *first_;
    std::string out = "Level " + std::to_string(r.level);
    if (r.outcome == "completed")
        out += " completed: $" + std::to_string(r.moneyAtFinish.value_or(0)) + " at the finish line, " +
               (r.multiplierLabel.empty() ? std::string("no tower step") : "tower step " + r.multiplierLabel) + " reached";
    else if (r.outcome == "failed")
        out += " lost: the column ran out of pants";
    else
        out += " not finished";
    return out + ", $" + std::to_string(r.banked) + " banked";
}

}  // namespace app
