#pragma once
// Fills the level's progress bar with the run: 0 where the column's lead pant stands when the run
// starts, full when the column crosses the finish line, in proportion to the distance run between.
// The bar itself moves towards that target at its own speed and never goes back.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace engine {
class SceneObject;
}
namespace Reusable {
class ProgressBar;
}
class GameManager;

class RunProgress : public engine::Component {
    INDIGO_COMPONENT(RunProgress)
public:
    engine::Ref<Reusable::ProgressBar> bar;
    engine::Ref<GameManager> game;
    engine::Ref<engine::SceneObject> finishLine;

    void onUpdate() override;
    // The fraction of the way from the start to the finish line at world z `z`, within [0, 1].
    float fractionAt(float z) const;

    static void reflect(engine::Reflector<RunProgress>& r);

private:
    bool started_ = false;
    float startZ_ = 0;
};
