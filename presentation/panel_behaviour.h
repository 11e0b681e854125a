#pragma once
// Opens a UI panel each time it is enabled: the background (`panel`) fades in, every listed image and
// text label grows from initialScaleAmount of its designed scale back to it while fading in to its
// designed alpha, all over openTime; NextBtn stays hidden and the background takes no touches until
// the background's fade has finished.
//
// - The designed scales and alphas are recorded once, at creation (images first, then the labels);
//   later changes in the scene are not picked up.
// - Every enabling restarts the opening from the start state. An opening still running when the panel
//   is enabled again is stopped first, so two sets of tweens never fight over one element.
// - Unassigned entries (and an unassigned panel) are warned about at creation and skipped; without a
//   panel the opening still ends after openTime and shows NextBtn.
// The tweens use the engine's default ease.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"
#include "engine/timing/tween.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

class PanelBehaviour : public engine::Component {
    INDIGO_COMPONENT(PanelBehaviour)
public:
    std::vector<engine::Ref<engine::Image>> images;
    std::vector<engine::Ref<engine::Text>> texts;
    engine::Ref<engine::Image> panel;
    // Own state, recorded at creation: per element (images, then texts) its designed local scale and alpha.
    std::vector<engine::Vector3> initialScales;
    std::vector<float> initialAlphas;
    float panelAlpha = 1;
    float openTime = 0.5f;
    float initialScaleAmount = 0.5f;
    engine::Ref<engine::SceneObject> NextBtn;

    void onCreate() override;
    void onEnable() override;

    void OpenPanel();
    void ScaleAndAlphaChange();
    void OpenTweens();

    static void reflect(engine::Reflector<PanelBehaviour>& r);

private:
    void SaveInitialStatus();
    // The object of element k (images first, then texts), or nullptr when unassigned or destroyed.
    engine::SceneObject* elementObject(size_t k) const;
    void setElementAlpha(size_t k, float alpha);
    void setPanelAlpha(float alpha);
    void stopOpening();

    std::vector<engine::Tween> opening_;  // the tweens of the opening under way
};
