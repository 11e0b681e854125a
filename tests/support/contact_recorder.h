#pragma once
// A component that records the trigger contacts its object hears and checks the protocol on every
// call: a contact with a collider begins once and ends once, and never ends without having begun.
// Every recorder writes to one log, so the order across objects shows: "Pant+Mud" is a begin heard by
// Pant, "Pant-Mud" an end.
//
// A collider that is disabled or whose object is deactivated leaves its contacts without an end; the
// recorder forgets such contacts at its next update (all of them when its object is deactivated or
// has no enabled collider left), so that the pair may begin anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace testsupport {

class ContactRecorder : public engine::Component {
    INDIGO_COMPONENT(ContactRecorder)
public:
    // Runs after a begin was recorded (to disable the other collider, say).
    std::function<void(engine::Collider& other)> whenEntered;

    static void reflect(engine::Reflector<ContactRecorder>&) {}

    // The contacts heard by every recorder since the last take(), in order.
    static std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log());
        return out;
    }
    // The number of colliders this object is in contact with.
    size_t touching() const { return touching_.size(); }

    void onTriggerEnter(engine::Collider& other) override {
        const std::string pair = sceneObject().name() + "+" + other.sceneObject().name();
        log().push_back(pair);
        if (find(other) != touching_.end())
            ADD_FAILURE() << pair << ": began again without an end";
        else
            touching_.emplace_back(&other);
        if (whenEntered) whenEntered(other);
    }
    void onTriggerExit(engine::Collider& other) override {
        const std::string pair = sceneObject().name() + "-" + other.sceneObject().name();
        log().push_back(pair);
        auto it = find(other);
        if (it == touching_.end())
            ADD_FAILURE() << pair << ": ended without a begin";
        else
            touching_.erase(it);
    }
    void onUpdate() override {
        bool ownCollider = false;
        for (const auto& c : sceneObject().components())
            if (auto* collider = dynamic_cast<const engine::Collider*>(c.get()))
                ownCollider = ownCollider || collider->isActiveAndEnabled();
        if (!ownCollider) touching_.clear();
        std::erase_if(touching_, [](const engine::Ref<engine::Collider>& c) { return !c || !c->isActiveAndEnabled(); });
    }
    void onDisable() override {
        if (!sceneObject().activeInHierarchy()) touching_.clear();
    }

private:
    using Contacts = std::vector<engine::Ref<engine::Collider>>;
    Contacts::iterator find(const engine::Collider& other) {
        return std::find_if(touching_.begin(), touching_.end(),
                            [&](const engine::Ref<engine::Collider>& c) { return c.handle() == other.handle(); });
    }
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    Contacts touching_;
};
inline INDIGO_DEFINE_COMPONENT(ContactRecorder)

}  // namespace testsupport
