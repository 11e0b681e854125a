#pragma once
// A multiplier step along the path of the rising money tower.
//
// - Before its first frame the step shows the best-score marker (`Canvas` child 1) when it is the
//   saved best step (`isThisHighScore`, set by the run controller's set-up), else its plain label
//   (child 0); exactly one of the two is active.
// - Each entry of the tower's top bundle (tag "FinalMoney") makes this step the last one reached
//   (PlayerScript::lastMult) and logs "Here and last mult is = <name>"; the first entry also widens
//   the step once (x and z to 1.2 times over 0.25 s and back). Other objects are ignored.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class Material;
}

class MultiplierScript : public engine::Component {
    INDIGO_COMPONENT(MultiplierScript)
public:
    std::shared_ptr<engine::Material> pieceMaterial;  // editor-visible; nothing reads it
    std::vector<engine::Ref<engine::SceneObject>> pieces;  // pieces[0] is flashed by the payout
    bool isThisHighScore = false;
    engine::Ref<engine::SceneObject> PlatformParent;  // editor-visible; nothing reads it
    engine::Ref<engine::SceneObject> Canvas;  // child 0: plain label, child 1: best-score marker
    bool doOnce = false;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Shows the plain label or the best-score marker (nothing when Canvas lacks the two children).
    void showBestMarker(bool best);

    static void reflect(engine::Reflector<MultiplierScript>& r);
};
