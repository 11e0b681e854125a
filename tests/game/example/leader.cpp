/*
 * Counts the objects tagged "Pants" that its followers report, and scales the followers one after
 * another when a level starts. Follower::onTriggerEnter calls Touched, which destroys what it
 * counts. The level-start subscription made in onCreate calls OnLevelStarted, which runs Pulse as
 * a sequence.
 */
#include "game/example/leader.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "framework/actions/game_flow_actions.h"
#include "game/example/follower.h"

INDIGO_DEFINE_COMPONENT(Leader)

void Leader::reflect(engine::Reflector<Leader>& r) {
    r.field("followers", &Leader::followers).field("picked", &Leader::picked);
    r.operation("OnLevelStarted", &Leader::OnLevelStarted);
    r.sequence("Pulse", &Leader::Pulse);
}

void Leader::onCreate() {
    Reusable::GameFlowActions::subscribe(*this, &Reusable::GameFlowActions::onLevelStarted, &Leader::OnLevelStarted);
}

void Leader::OnLevelStarted() {
    started = true;
    startSequence(Pulse());
}

void Leader::Touched(engine::SceneObject& what) {
    if (!what.compareTag("Pants")) return;
    ++picked;
    engine::destroy(what);
}

engine::Sequence Leader::Pulse() {
    // By index: the list may grow while the sequence waits, which would invalidate iterators.
    for (size_t i = 0; i < followers.size(); ++i) {
        Follower* f = followers[i].get();
        if (!f) continue;
        engine::SceneObject& o = f->sceneObject();
        engine::tween::scale(*this, o, o.transform().localScale() * 1.4f, 0.075f).loops(2);
        // Shorter than the 0.075 of the tween, so neighbours overlap: three followers start at
        // about 0, 0.05 and 0.1 seconds. Empty references are skipped without a wait.
        co_await engine::wait(0.05f);
    }
}
