/*
 * Turns the lead pant's world z into a fraction of the run each frame and hands it to the bar,
 * measured from a start z captured once.
 */
#include "runner/run_progress.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "framework/ui/progress_bar.h"
#include "runner/game_manager.h"

INDIGO_DEFINE_COMPONENT(RunProgress)

float RunProgress::fractionAt(float z) const {
    const engine::SceneObject* line = finishLine.get();
    if (!line || !started_) return 0;
    const float length = line->transform().position().z - startZ_;
    // A line level with or behind the start counts as reached, which also avoids dividing by zero.
    if (length <= 0) return 1;
    // With the start at 5 and the line at 105, z 30 gives 0.25 and z 120 is held at 1.
    return std::clamp((z - startZ_) / length, 0.0f, 1.0f);
}

void RunProgress::onUpdate() {
    GameManager* g = game.get();
    Reusable::ProgressBar* b = bar.get();
    if (!g || !b) return;
    // Tested before the lead and isGameStarted, because PlayerScript clears that flag once the
    // column is empty.
    if (g->isPassedFinishLine) {
        b->SetProgress(1);
        return;
    }
    const engine::SceneObject* lead = g->firstPant.get();
    if (!lead || !g->isGameStarted) return;
    const float z = lead->transform().position().z;
    if (!started_) {
        // The start is where the run begins, which the first level's tutorial moves.
        started_ = true;
        startZ_ = z;
    }
    b->SetProgress(fractionAt(z));
}

void RunProgress::reflect(engine::Reflector<RunProgress>& r) {
    r.field("bar", &RunProgress::bar).field("game", &RunProgress::game).field("finishLine", &RunProgress::finishLine);
}
