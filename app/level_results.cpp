#include "app/level_results.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/runtime/application.h"
#include "finale/dropped_human_script.h"
#include "finale/place_holder_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace app {

void LevelResults::observe(engine::Application& app, const engine::AnalyticsService& analytics) {
    // A new scene ends the level of the previous one.
    if (app.sceneLoads().total() != sceneSerial_) {
        sceneSerial_ = app.sceneLoads().total();
        inLevel_ = false;
    }
    const auto& events = analytics.events();
    for (analyticsSeen_ = std::max(analyticsSeen_, events.firstNumber()); analyticsSeen_ < events.total(); ++analyticsSeen_) {
        const auto& e = events.number(analyticsSeen_);
        if (e.event == engine::AnalyticsEvent::Started) {
            LevelResult r;
            r.level = e.level;
            r.startFrame = e.frame;
            results_.push_back(r);
            inLevel_ = true;
            cashAtStart_ = app.settings().getInt(GameManager::kTotalCashKey, 0);
        } else if (inLevel_ && !results_.empty()) {
            std::string& outcome = results_.back().outcome;
            if (e.event == engine::AnalyticsEvent::Completed && outcome != "completed") ++completed_;
            else if (e.event != engine::AnalyticsEvent::Completed && outcome == "completed") --completed_;
            outcome = e.event == engine::AnalyticsEvent::Completed ? "completed" : "failed";
            if (!results_.back().endFrame) results_.back().endFrame = e.frame;
        }
    }
    if (!inLevel_ || results_.empty()) return;
    LevelResult& r = results_.back();
    engine::SceneObject* tagged = app.world().findWithTag("GameManager");
    GameManager* gm = tagged ? tagged->getComponent<GameManager>() : nullptr;
    if (!gm) return;
    // The track is the level object the run controller activated for the chosen content.
    if (r.track.empty())
        for (const auto& level : gm->levels)
            if (level && level->activeSelf()) {
                r.track = app.activeSceneName() + "/" + level->name();
                break;
            }
    // Frames are numbered from 0: the one just run is framesRun() - 1.
    if (!r.endFrame || *r.endFrame == app.framesRun() - 1)
        if (const engine::SceneObject* root = gm->PlayerParent.get()) r.endZ = root->transform().position().z;
    if (gm->isPassedFinishLine && !r.finishFrame) r.finishFrame = app.framesRun() - 1;
    if (gm->isPassedFinishLine && !r.moneyAtFinish) r.moneyAtFinish = gm->totalCash;
    // The finale goes on after the win (money still lands): the counts follow it until the scene ends.
    if (!r.moneyAtFinish) return;
    r.humansMet = 0;
    r.pantsHung = 0;
    for (const engine::Component* c : app.world().components()) {
        if (!c->sceneObject().isLive()) continue;
        if (auto* h = dynamic_cast<const DroppedHumanScript*>(c)) r.humansMet += h->isEnteredPants;
        else if (auto* p = dynamic_cast<const PlaceHolderScript*>(c)) r.pantsHung += p->isPicked;
    }
    const engine::SceneObject* last = PlayerScript::lastMult.get();
    const auto found = std::find_if(gm->multipliers.begin(), gm->multipliers.end(),
                                    [&](const engine::Ref<engine::SceneObject>& m) { return last && m.get() == last; });
    r.multiplierStep = found == gm->multipliers.end() ? -1 : static_cast<int32_t>(found - gm->multipliers.begin());
    r.banked = app.settings().getInt(GameManager::kTotalCashKey, 0) - cashAtStart_;
}

engine::Json LevelResults::toJson() const {
    engine::Json list = engine::Json::array();
    for (const LevelResult& r : results_)
        list.push_back({{"level", r.level},
                        {"outcome", r.outcome},
                        {"track", r.track},
                        {"startFrame", r.startFrame},
                        {"finishFrame", r.finishFrame ? engine::Json(*r.finishFrame) : engine::Json(nullptr)},
                        {"endFrame", r.endFrame ? engine::Json(*r.endFrame) : engine::Json(nullptr)},
                        {"endZ", r.endZ},
                        {"moneyAtFinish", r.moneyAtFinish ? engine::Json(*r.moneyAtFinish) : engine::Json(nullptr)},
                        {"humansMet", r.humansMet},
                        {"pantsHung", r.pantsHung},
                        {"multiplierStep", r.multiplierStep},
                        {"banked", r.banked}});
    return list;
}

}  // namespace app
