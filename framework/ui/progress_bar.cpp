/*
 * Moves a slider towards a target that callers set through SetProgress and IncrementProgress.
 * Those methods change only targetProgress; onUpdate then carries the slider there over the
 * following frames, so the bar trails the count. Completion of the level recolours an image and
 * touches neither the slider nor the target.
 */
#include "framework/ui/progress_bar.h"

#include "engine/core/reflection.h"

#include <string>

#include "engine/runtime/game.h"
#include "engine/core/log.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {
namespace {
}

// With a goalCount of 4 the step is 0.25, so four increments of 1 raise the target by 1.
float ProgressBar::stepFor(int32_t goalCount) {
    return goalCount >= 1 ? 1.0f / static_cast<float>(goalCount) : 0.0f;
}

// Runs only from onStart, so a goalCount changed afterwards leaves the step as it was.
void ProgressBar::computePercentIncreasePerItem() {
    percentIncreasePerItem = stepFor(goalCount);
    if (goalCount < 1 && !warnedGoalCount_) {
        warnedGoalCount_ = true;
        engine::Log::warning("ProgressBar: goalCount is " + std::to_string(goalCount) +
                             "; it must be at least 1, so IncrementProgress does not move the bar");
    }
}

void ProgressBar::onStart() {
    computePercentIncreasePerItem();
    if (engine::Slider* s = slider.get()) {
        // Only the slider is reset. targetProgress keeps what was counted before this point, and
        // the bar fills from 0 towards it.
        s->setValue(0);
    } else {
        // Marks the warning as given, so that onUpdate does not log it again on its first frame.
        warnedNoSlider_ = true;
        engine::Log::warning("ProgressBar: slider is not assigned; the bar shows nothing");
    }
    // FillNextLevelBar is overloaded, and the cast selects the form that takes the event's
    // LevelType.
    GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted,
                               static_cast<void (ProgressBar::*)(LevelType)>(&ProgressBar::FillNextLevelBar),
                               Span::ForLife);
}

void ProgressBar::onUpdate() {
    // Fetched again each frame because the slider may be destroyed while the bar lives on; the
    // flag keeps the warning from repeating every frame.
    engine::Slider* s = slider.get();
    if (!s) {
        if (!warnedNoSlider_) {
            warnedNoSlider_ = true;
            engine::Log::warning("ProgressBar: slider is not assigned; the bar shows nothing");
        }
        return;
    }
    // At a fillSpeed of 0.625, a step of 0.25 takes about 0.4 seconds. Scaling by the frame time
    // keeps that duration independent of the frame rate.
    if (s->value() < targetProgress) s->setValue(s->value() + fillSpeed * engine::Time::deltaTime());
}

void ProgressBar::SetProgress(float newProgress) {
    targetProgress = newProgress;
}

void ProgressBar::IncrementProgress(int32_t incrementAmount) {
    float perItem = percentIncreasePerItem;
    if (!started()) {
        // percentIncreasePerItem is still 0 before the first frame; counting with it would lose the
        // progress that level content reports at its own creation.
        perItem = stepFor(goalCount);
        if (!warnedEarlyIncrement_) {
            warnedEarlyIncrement_ = true;
            engine::Log::warning(
                "ProgressBar: IncrementProgress before the bar's first frame; counted with 1 / goalCount");
        }
    }
    // The sum is not clamped: with a goalCount of 4, a fifth item takes the target to 1.25. A
    // negative amount lowers the target.
    targetProgress += perItem * static_cast<float>(incrementAmount);
}

void ProgressBar::FillNextLevelBar(LevelType) {
    FillNextLevelBar();
}

void ProgressBar::FillNextLevelBar() {
    if (engine::Image* image = nextLevelBgImage.get())
        image->setColor(barForegroundColor);
    else
        engine::Log::warning("ProgressBar: nextLevelBgImage is not assigned; nothing is recoloured");
}

INDIGO_DEFINE_COMPONENT(ProgressBar)

void ProgressBar::reflect(engine::Reflector<ProgressBar>& r) {
    r.field("goalCount", &ProgressBar::goalCount);
    r.field("fillSpeed", &ProgressBar::fillSpeed);
    r.field("displayCurrentLevel", &ProgressBar::displayCurrentLevel);
    r.field("displayNextLevel", &ProgressBar::displayNextLevel);
    r.field("currentLevelSprite", &ProgressBar::currentLevelSprite);
    r.field("middleBarSprite", &ProgressBar::middleBarSprite);
    r.field("nextLevelSprite", &ProgressBar::nextLevelSprite);
    r.field("barBackgroundColor", &ProgressBar::barBackgroundColor);
    r.field("barForegroundColor", &ProgressBar::barForegroundColor);
    r.field("backgroundImages", &ProgressBar::backgroundImages);
    r.field("foregroundImages", &ProgressBar::foregroundImages);
    r.field("currentLevelBgImage", &ProgressBar::currentLevelBgImage);
    r.field("middleBarImage", &ProgressBar::middleBarImage);
    r.field("nextLevelBgImage", &ProgressBar::nextLevelBgImage);
    r.field("slider", &ProgressBar::slider);
    r.field("percentIncreasePerItem", &ProgressBar::percentIncreasePerItem);
    r.field("targetProgress", &ProgressBar::targetProgress);
    r.field("particleAssigned", &ProgressBar::particleAssigned);
    // The cast picks the form without parameters, since the name alone would be ambiguous between
    // the two overloads.
    r.operation("FillNextLevelBar", static_cast<void (ProgressBar::*)()>(&ProgressBar::FillNextLevelBar));
}

}  // namespace Reusable
