#include "framework/ui/progress_bar.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "framework/actions/game_flow_actions.h"

namespace Reusable {
namespace {
constexpr const char* kFillNextLevelBar = "FillNextLevelBar";
}

float ProgressBar::stepFor(int32_t goalCount) {
    return goalCount >= 1 ? 1.0f / static_cast<float>(goalCount) : 0.0f;
}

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
        s->setValue(0);
    } else {
        warnedNoSlider_ = true;
        engine::Log::warning("ProgressBar: slider is not assigned; the bar shows nothing");
    }
    if (GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName))
        flow->onLevelCompleted.subscribe(
            *this, kFillNextLevelBar,
            static_cast<void (ProgressBar::*)(LevelType)>(&ProgressBar::FillNextLevelBar));
}

void ProgressBar::onDestroy() {
    if (GameFlowActions* flow = GameFlowActions::Instance.get())
        flow->onLevelCompleted.unsubscribe(*this, kFillNextLevelBar);
}

void ProgressBar::onUpdate() {
    engine::Slider* s = slider.get();
    if (!s) {
        if (!warnedNoSlider_) {
            warnedNoSlider_ = true;
            engine::Log::warning("ProgressBar: slider is not assigned; the bar shows nothing");
        }
        return;
    }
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

}  // namespace Reusable
