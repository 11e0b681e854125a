/*
 * Copies a local coordinate, not a world one, so the two labels line up only under a common
 * parent; PlayerScript::MoneyPop puts both under the player root.
 */
#include "runner/money_follow_text.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

INDIGO_DEFINE_COMPONENT(MoneyFollowText)

void MoneyFollowText::onUpdate() {
    if (!isFollow) return;
    engine::SceneObject* target = followObject.get();
    if (!target) return;
    engine::Transform& t = transform();
    engine::Vector3 p = t.localPosition();
    p.x = target->transform().localPosition().x;
    t.setLocalPosition(p);
}

void MoneyFollowText::reflect(engine::Reflector<MoneyFollowText>& r) {
    r.state("isFollow", &MoneyFollowText::isFollow).state("followObject", &MoneyFollowText::followObject);
}
