#include "pants/sprite_generator.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "pants/pant_script.h"

namespace {

// Drops one trail sprite from `canvasTemplate` beside `pant`; returns false when the template gives no
// image to show it on (the copy is then destroyed at once).
bool dropSprite(engine::SceneObject& pant, const engine::SceneObject& canvasTemplate,
                const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    engine::SceneObject& created =
        engine::instantiate(canvasTemplate, pant.transform().position(), engine::Quaternion{});
    engine::Image* image = created.childCount() > 0 ? created.child(0)->getComponent<engine::Image>() : nullptr;
    if (!image) {
        engine::destroy(created);
        return false;
    }
    created.transform().setParent(&pant.transform(), true);
    created.transform().setLocalPosition(
        {engine::Random::range(-kSpriteTrailHalfWidth, kSpriteTrailHalfWidth), 0, 0});
    created.transform().setLocalEulerAngles({90, 0, 0});
    image->sprite = sprites[static_cast<size_t>(engine::Random::range(0, static_cast<int32_t>(sprites.size())))];
    // Left on the track while the column runs on.
    created.transform().setParent(nullptr, true);

    // The fade and the clean-up belong to the sprite, so they finish even if the pant goes first.
    engine::Ref<engine::Image> fading(image);
    engine::tween::value(*image, created, image->color().a, 0, kSpriteFadeSeconds, [fading](float alpha) {
        if (engine::Image* i = fading.get()) i->setColor(i->color().withAlpha(alpha));
    });
    engine::Ref<engine::SceneObject> copy(&created);
    image->invoke(
        [copy] {
            if (engine::SceneObject* c = copy.get()) engine::destroy(*c);
        },
        kSpriteFadeSeconds);
    return true;
}

}  // namespace

engine::Sequence PantScript::SpriteGenerator(int32_t spriteCount) {
    co_await engine::wait(engine::Random::range(kSpriteTrailMinWait, kSpriteTrailMaxWait));
    if (spriteCreated >= spriteCount || !isAllowedToCreateSprite || !sprites || sprites->empty()) co_return;
    engine::SceneObject* canvasTemplate = SpriteCanvas.get();
    if (!canvasTemplate) co_return;
    SpriteList list = sprites;  // the pant may be pointed at another list while this one is drawn
    if (!dropSprite(sceneObject(), *canvasTemplate, *list)) {
        engine::Log::warning("PantScript on " + sceneObject().path() +
                             ": its SpriteCanvas has no Image on child 0; the sprite trail ends");
        co_return;
    }
    ++spriteCreated;
    startSequence(SpriteGenerator(spriteCount));
}
