#pragma once
// Developer controls that end a level without playing it: the key N raises completion once per live
// level manager (LevelManager, Level2Manager, Level3Manager, in that order, each with its levelType);
// the editor switches simulateWin / simulateFail raise the TestActions events and reset themselves.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

namespace Reusable {

class TestControlBehaviour : public engine::Component {
    INDIGO_COMPONENT(TestControlBehaviour)
public:
    bool simulateWin = false;
    bool simulateFail = false;

    void onUpdate() override;
    // The switches act only while a TestActions is live; otherwise they stay set and nothing is raised.
    void onEdit() override;

    static void reflect(engine::Reflector<TestControlBehaviour>& r);
};

}  // namespace Reusable
