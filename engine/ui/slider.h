#pragma once
// A slider: a value in [minValue, maxValue] (either order; a reversed range runs backwards), shown by
// stretching `fillRect` from the left to the value (its anchorMin.x = 0, anchorMax.x = the normalized
// value) and placing `handleRect` at it. Both are optional UiRects below the slider; give them
// anchoredPosition [0, 0] and sizeDelta [0, 0] to follow exactly. The value is set by code (a
// progress bar); the pointer does not drag it.
//
// setValue clamps to the range and, with wholeNumbers, rounds to the nearest integer. A value from a
// scene file is clamped the same way when the slider is created; changing the range re-clamps.
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Slider final : public UiElement {
    INDIGO_COMPONENT(Slider)
public:
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;

    float value() const { return value_; }
    void setValue(float v);
    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool w);
    // Where the value lies in the range: 0 at minValue, 1 at maxValue (0 for an empty range).
    float normalizedValue() const;

    void onCreate() override { setValue(value_); }
    void onEdit() override { setValue(value_); }

    static void reflect(Reflector<Slider>& r);

private:
    void updateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
