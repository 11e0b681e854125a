#pragma once
// A text label drawn in its UiRect. fontSize is in canvas units (pixels at scale 1). The colour's
// alpha is kept as set, also outside [0, 1] (fades may overshoot; drawing clamps).
// With bestFit the label is drawn at the largest size from fontSize down to minFontSize at which its
// text fits its rectangle (layoutLabel in engine/render/font.h), so that a counter that grows or a long
// translation shrinks instead of running out of its box; below minFontSize it overflows.
// Labels take no touches unless raycastTarget is set, so that they never hide what lies below.
#include <array>
#include <string>

#include "engine/ui/ui_element.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text final : public UiElement {
    INDIGO_COMPONENT(Text)
public:
    bool raycastTarget = false;
    bool bestFit = false;
    float minFontSize = 10;

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }

    bool acceptsTouch() const override { return raycastTarget; }

    static void reflect(Reflector<Text>& r);

private:
    std::string text_;
    Color color_ = Color::black();
    float fontSize_ = 40;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
};

}  // namespace engine
