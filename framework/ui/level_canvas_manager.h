#pragma once
// Switches the four screen layers of a level: the start canvas, the in-game canvas, one of several
// win canvases and the fail canvas, following the level-flow events.
//
// - The start canvas is shown only in the first scene of an application run: the settings-store key
//   "displayStartCanvas" is 0 until it has been shown (then -1) and is reset to 0 at quit.
// - Level created or started: every layer but the in-game one is hidden (one win layer, picked at
//   random, is deactivated). Whether the start canvas survives level creation depends on where this
//   component stands in the scene's creation order: created before the level manager it hears
//   onLevelCreated and hides it at once; created after, the start canvas stays until the first touch.
// - Completion starts the timed sequence "Victory": after particleDelay the particle objects are
//   activated, after endScreenDelay more a random win layer is shown, with a success pulse. Failure
//   starts "Defeat": after endScreenDelay the fail layer, with a failure pulse. Every event starts
//   its own sequence; several may run at once.
// - The delays are read once, at creation: later edits of particleDelay / endScreenDelay have no
//   effect in this scene.
// - RestartLevel and LoadNextLevel are operations for the buttons of the win and fail layers.
//
// Handlers are attached at creation and detached when the component is destroyed; the scene's
// GameFlowActions must be created before it. Unassigned layers and list entries are warned about
// once, at creation, and then skipped; a layer destroyed later is skipped with a warning each time it
// would be switched; an empty levelWinCanvasList shows and hides no win layer.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/core/scene_object.h"
#include "engine/timing/sequence.h"
#include "framework/enumeration/level_type.h"

namespace Reusable {

class LevelCanvasManager : public engine::Component {
    INDIGO_COMPONENT(LevelCanvasManager)
public:
    // Settings-store key: 0 (or absent) while the start canvas is still to be shown in this run, -1 after.
    static constexpr const char* kDisplayStartCanvasKey = "displayStartCanvas";

    bool particleElleKonuldu = false;  // when set, the win sequence leaves the particle objects alone
    engine::Ref<engine::SceneObject> inGameCanvas;
    engine::Ref<engine::SceneObject> levelStartCanvas;
    std::vector<engine::Ref<engine::SceneObject>> levelWinCanvasList;  // one is picked at random each time
    engine::Ref<engine::SceneObject> levelFailedCanvas;
    std::vector<engine::Ref<engine::SceneObject>> particleInstantiateTransforms;  // activated in order
    float particleDelay = 1;   // seconds before the particle objects are activated
    float endScreenDelay = 1;  // seconds before the win or fail layer is shown

    void onCreate() override;
    void onQuit() override;

    // Handlers of the level-flow events.
    void HideAllCanvas();
    void DisplayVictoryCanvas(LevelType levelType);
    void DisplayDefeatCanvas();

    // For buttons: reload the active scene by its build index; load the next level's scene through
    // the scene's LevelLoader (a warning, and nothing, when there is none).
    void RestartLevel();
    void LoadNextLevel();

    engine::Sequence Victory();
    engine::Sequence Defeat();

    // The waits made at creation, in seconds.
    float particleWaitSeconds() const { return particleWait_; }
    float endScreenWaitSeconds() const { return endScreenWait_; }

    static void reflect(engine::Reflector<LevelCanvasManager>& r);

private:
    void DisplayStartCanvas();
    // levelWinCanvasList[k] for a fresh random k in [0, count); nullptr when the list is empty (or the
    // picked entry was destroyed).
    engine::SceneObject* GetRandomWinCanvas();
    void warnAboutMissingLayers() const;

    float particleWait_ = 1;
    float endScreenWait_ = 1;
};

}  // namespace Reusable
