#pragma once
// A UI image: a sprite (or, without one, a plain rectangle) tinted by `color`, filling its UiRect.
// raycastTarget is its touch acceptance: off, the pointer passes through it to what lies below.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Image final : public UiElement {
    INDIGO_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;
    bool raycastTarget = true;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    bool acceptsTouch() const override { return raycastTarget; }

    static void reflect(Reflector<Image>& r);

private:
    Color color_ = Color::white();
};

}  // namespace engine
