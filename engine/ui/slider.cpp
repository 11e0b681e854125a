/*
 * Keeps a slider's value inside its range and mirrors it in the x anchors of two optional
 * rectangles. The range and whole-number setters store their field, then pass the current value
 * through setValue again, which clamps, rounds and redraws.
 */
#include "engine/ui/slider.h"

#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::setValue(float v) {
    // std::clamp needs lo <= hi, so a reversed range is sorted first.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN would stick forever: take the low end instead.
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    // Rounding can leave the range: in [0, 2.5] the value 2.5 rounds to 3 and is clamped back to
    // 2.5.
    if (wholeNumbers_) v = std::clamp(std::round(v), lo, hi);
    value_ = v;
    updateVisuals();
}

void Slider::setMinValue(float v) {
    minValue_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    setValue(value_);
}

void Slider::setWholeNumbers(bool w) {
    wholeNumbers_ = w;
    setValue(value_);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // Also holds for a reversed range: from 10 to 0, the value 4 gives -6 / -10 = 0.6.
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (UiRect* fill = fillRect.get()) {
        fill->setAnchorMin({0, fill->anchorMin().y});
        fill->setAnchorMax({t, fill->anchorMax().y});
    }
    if (UiRect* handle = handleRect.get()) {
        handle->setAnchorMin({t, handle->anchorMin().y});
        handle->setAnchorMax({t, handle->anchorMax().y});
    }
}

INDIGO_DEFINE_COMPONENT(Slider)

void Slider::reflect(Reflector<Slider>& r) {
    r.field("minValue", &Slider::minValue_).field("maxValue", &Slider::maxValue_);
    r.field("wholeNumbers", &Slider::wholeNumbers_).field("value", &Slider::value_);
    r.field("fillRect", &Slider::fillRect).field("handleRect", &Slider::handleRect);
    r.inherit<UiElement>();
}

}  // namespace engine
