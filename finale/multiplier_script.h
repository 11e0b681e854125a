#pragma once
// A multiplier step along the path of the rising money tower.
//
// - Before its first frame the step shows the best-score marker (`Canvas` child 1) when it is the
//   saved best step (`isThisHighScore`, set by the run controller's set-up), else its plain label
//   (child 0); exactly one of the two is active.
// - Each entry of the tower's top bundle (tag "FinalMoney") makes this step the last one reached
//   (PlayerScript::lastMult) and logs "Here and last mult is = <name>"; the first entry also widens
//   the step once (x and z to 1.2 times over 0.25 s and back). Other objects are ignored.
// - The label canvas stands in front of the step (clear of the tower's bundles), so seen from above
//   it would fall on the step below: every frame it slides along its own plane to where the main
//   camera's line to the step's face (at the label's x and y, in the plane of pieces[0]) crosses it,
//   so that it reads as its own step's label from wherever the camera looks.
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
    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Shows the plain label or the best-score marker (nothing when Canvas lacks the two children).
    void showBestMarker(bool best);

    static void reflect(engine::Reflector<MultiplierScript>& r);

private:
    engine::Vector3 labelAt_;  // the canvas's own local position, the plane it slides in
    float faceZ_ = 0;          // local z of the face it is the label of
    bool placed_ = false;      // both known (a canvas and a piece under the step)
};
