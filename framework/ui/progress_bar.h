#pragma once
// A level's progress bar: a slider that moves towards targetProgress at fillSpeed slider units per
// second, never down, and an image standing for the next level that takes barForegroundColor when the
// level is completed.
//
// - percentIncreasePerItem = 1 / goalCount, computed before the first frame (0 until then). A goalCount
//   below 1 cannot be split into steps: percentIncreasePerItem stays 0 (IncrementProgress then moves
//   nothing) and a warning is logged; SetProgress still works.
// - IncrementProgress before the first frame would add 0 x amount and lose what level content counts
//   at its own creation: it is counted with 1 / goalCount instead, with a warning (once).
// - Before the first frame the slider is set to 0 and FillNextLevelBar is attached to
//   onLevelCompleted (detached when the component is destroyed).
// - Every frame, while the slider is below the target, fillSpeed x frame time is added: the last step
//   may pass the target by less than one frame's increment; the slider's range bounds the value.
//
// The sprites, the background colour, the image arrays and the display flags are art of the editor
// that no operation reads.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "framework/enumeration/level_type.h"

namespace Reusable {

class ProgressBar : public engine::Component {
    INDIGO_COMPONENT(ProgressBar)
public:
    int32_t goalCount = 1;     // steps that fill the bar
    float fillSpeed = 0.625f;  // slider units per second while filling
    bool displayCurrentLevel = false;
    bool displayNextLevel = false;
    std::shared_ptr<engine::Sprite> currentLevelSprite;
    std::shared_ptr<engine::Sprite> middleBarSprite;
    std::shared_ptr<engine::Sprite> nextLevelSprite;
    engine::Color barBackgroundColor = engine::Color::white();
    engine::Color barForegroundColor = engine::Color::white();  // given to nextLevelBgImage on completion
    std::vector<engine::Ref<engine::Image>> backgroundImages;
    std::vector<engine::Ref<engine::Image>> foregroundImages;
    engine::Ref<engine::Image> currentLevelBgImage;
    engine::Ref<engine::Image> middleBarImage;
    engine::Ref<engine::Image> nextLevelBgImage;  // recoloured on completion
    engine::Ref<engine::Slider> slider;           // the bar; its value is the fraction shown
    float percentIncreasePerItem = 0;
    float targetProgress = 0;
    bool particleAssigned = false;

    void onStart() override;
    void onUpdate() override;

    void SetProgress(float newProgress);
    void IncrementProgress(int32_t incrementAmount);
    // Handler of onLevelCompleted (the level type does not matter) and its form for bindings.
    void FillNextLevelBar(LevelType levelType);
    void FillNextLevelBar();

    static void reflect(engine::Reflector<ProgressBar>& r);

private:
    // 1 / goalCount, or 0 for a goalCount below 1.
    static float stepFor(int32_t goalCount);
    void computePercentIncreasePerItem();

    bool warnedGoalCount_ = false;
    bool warnedEarlyIncrement_ = false;
    bool warnedNoSlider_ = false;
};

}  // namespace Reusable
