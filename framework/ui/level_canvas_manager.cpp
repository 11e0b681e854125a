/*
 * Switches the start, in-game, win and fail layers of a level scene as the game flow events
 * arrive. Creation picks the opening layer from a flag in the settings store, then subscribes to
 * the four events. Level creation and level start lead straight to the in-game layer, while
 * completion and failure start a timed sequence that ends by showing the result layer with a
 * haptic and a sound. The layer buttons can then reload the scene or hand over to LevelLoader.
 */
#include "framework/ui/level_canvas_manager.h"

#include "engine/platform/sound.h"
#include "engine/core/reflection.h"

#include <string>
#include <utility>

#include "engine/runtime/game.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/managers/level_loader.h"
#include "framework/utils/haptic.h"

namespace Reusable {
namespace {


// Unassigned layers were reported at creation; here they are skipped. A layer destroyed since is
// skipped with a warning.
void warnIfDestroyed(const engine::Ref<engine::SceneObject>& object) {
    // A Ref that reads empty but keeps a non-null handle once had an object; a null handle was
    // never assigned and stays silent here.
    if (!object && !object.handle().isNull())
        engine::Log::warning("LevelCanvasManager: a layer or particle object was destroyed; it is skipped");
}
// Takes the result of GetRandomWinCanvas, which is null for an empty list or a missing entry.
void setActive(engine::SceneObject* object, bool active) {
    if (object) object->setActive(active);
}
void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    warnIfDestroyed(object);
    setActive(object.get(), active);
}

}  // namespace

void LevelCanvasManager::onCreate() {
    warnAboutMissingLayers();

    engine::SettingsStore& store = engine::settings();
    // The stored flag is 0 or absent until the start layer has been shown once, and -1 after that.
    // The first scene of a run therefore opens on the start layer, and later loads, such as a
    // restart, go directly to the in-game layer until onQuit puts the flag back to 0.
    if (store.getInt(kDisplayStartCanvasKey, 0) != 0) {
        setActive(levelStartCanvas, false);
        setActive(inGameCanvas, true);
    } else {
        setActive(levelStartCanvas, true);
        store.setInt(kDisplayStartCanvasKey, -1);
        // Saved at once, so the flag is already stored when the next scene with this component
        // reads it.
        store.save();
    }

    // The sequences wait on these copies, so changing particleDelay or endScreenDelay after
    // creation does not alter their timing.
    particleWait_ = particleDelay;
    endScreenWait_ = endScreenDelay;

    // The first subscription tells whether a GameFlowActions is available; without one the other
    // three are not tried. The level managers raise onLevelCreated during their own creation, so
    // this component has to be created before them to receive it.
    if (GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCreated, &LevelCanvasManager::HideAllCanvas,
                                   Span::ForLife)) {
        GameFlowActions::subscribe(*this, &GameFlowActions::onLevelStarted, &LevelCanvasManager::HideAllCanvas,
                                   Span::ForLife);
        GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted,
                                   &LevelCanvasManager::DisplayVictoryCanvas, Span::ForLife);
        GameFlowActions::subscribe(*this, &GameFlowActions::onLevelFailed, &LevelCanvasManager::DisplayDefeatCanvas,
                                   Span::ForLife);
    }

    DisplayStartCanvas();
}

// Resets the flag so that the next run opens on the start layer again.
void LevelCanvasManager::onQuit() {
    engine::SettingsStore& store = engine::settings();
    store.setInt(kDisplayStartCanvasKey, 0);
    store.save();
}

// Reports every gap once at creation, which lets the later switching code skip unassigned entries
// without a word. Pointers to the fields are listed, so the tables copy no Ref and no list.
void LevelCanvasManager::warnAboutMissingLayers() const {
    const std::string who = std::string(kTypeName) + ": ";
    const std::pair<const char*, const engine::Ref<engine::SceneObject>*> layers[] = {
        {"inGameCanvas", &inGameCanvas},
        {"levelStartCanvas", &levelStartCanvas},
        {"levelFailedCanvas", &levelFailedCanvas},
    };
    for (auto& [name, ref] : layers)
        if (!*ref) engine::Log::warning(who + name + " is not assigned; that layer is never switched");
    if (levelWinCanvasList.empty())
        engine::Log::warning(who + "levelWinCanvasList is empty; no win layer is shown or hidden");
    const std::pair<const char*, const std::vector<engine::Ref<engine::SceneObject>>*> lists[] = {
        {"levelWinCanvasList", &levelWinCanvasList},
        {"particleInstantiateTransforms", &particleInstantiateTransforms},
    };
    for (auto& [name, list] : lists)
        for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i])
                engine::Log::warning(who + name + "[" + std::to_string(i) +
                                     "] is not assigned; that entry is skipped");
}

// Activates nothing, despite its name: the choice between start and in-game layer was already made
// in onCreate, and this only puts result layers away.
void LevelCanvasManager::DisplayStartCanvas() {
    setActive(levelFailedCanvas, false);
    setActive(GetRandomWinCanvas(), false);
}

engine::SceneObject* LevelCanvasManager::GetRandomWinCanvas() {
    // Must come before the draw, since an empty list has no valid index to pick.
    if (levelWinCanvasList.empty()) return nullptr;
    const auto count = static_cast<int32_t>(levelWinCanvasList.size());
    // Each call draws anew, so two calls may return different entries. With 3 entries the index
    // has to be 0, 1 or 2.
    const engine::Ref<engine::SceneObject>& picked =
        levelWinCanvasList[static_cast<size_t>(engine::Random::range(0, count))];
    warnIfDestroyed(picked);
    return picked.get();
}

// Handler of both onLevelCreated and onLevelStarted. It leaves the in-game layer on, so it is the
// switch into play rather than a blank screen.
void LevelCanvasManager::HideAllCanvas() {
    setActive(levelStartCanvas, false);
    setActive(levelFailedCanvas, false);
    setActive(GetRandomWinCanvas(), false);
    setActive(inGameCanvas, true);
}

// The level type is ignored; the same sequence runs for every type.
void LevelCanvasManager::DisplayVictoryCanvas(LevelType) {
    startSequence(Victory());
}

void LevelCanvasManager::DisplayDefeatCanvas() {
    startSequence(Defeat());
}

// The two waits add up: with a particleDelay of 1 and an endScreenDelay of 2, the particles come
// after 1 and the win layer after 3.
engine::Sequence LevelCanvasManager::Victory() {
    co_await engine::wait(particleWait_);
    // When particleElleKonuldu is set, the particle objects are left as they are, but the first
    // wait still takes place, so the win layer appears at the same moment either way.
    if (!particleElleKonuldu)
        for (const engine::Ref<engine::SceneObject>& particle : particleInstantiateTransforms)
            setActive(particle, true);
    co_await engine::wait(endScreenWait_);
    // The layers are switched only after the last wait, so the in-game layer stays up until the
    // result replaces it.
    setActive(levelStartCanvas, false);
    setActive(levelFailedCanvas, false);
    setActive(GetRandomWinCanvas(), true);
    setActive(inGameCanvas, false);
    Haptic::Success();
    engine::playSound(engine::SoundEffect::Win);
}

// Has a single wait, so the fail layer appears sooner than the win layer would by the length of
// particleDelay.
engine::Sequence LevelCanvasManager::Defeat() {
    co_await engine::wait(endScreenWait_);
    setActive(levelStartCanvas, false);
    setActive(levelFailedCanvas, true);
    setActive(GetRandomWinCanvas(), false);
    setActive(inGameCanvas, false);
    Haptic::Failure();
    engine::playSound(engine::SoundEffect::Fail);
}

void LevelCanvasManager::RestartLevel() {
    // By build index for a scene of the list; a scene started from a file (build index -1) reloads from it.
    engine::SceneManager::reloadActiveScene();
}

void LevelCanvasManager::LoadNextLevel() {
    // Looked up at the time of the call, so a loader destroyed in the meantime reads as null and
    // ends in the warning.
    LevelLoader* loader = LevelLoader::Instance.get();
    if (!loader) {
        engine::Log::warning(std::string(kTypeName) +
                             ": no LevelLoader in the scene; LoadNextLevel does nothing");
        return;
    }
    loader->LoadSaveFile();
}

INDIGO_DEFINE_COMPONENT(LevelCanvasManager)

void LevelCanvasManager::reflect(engine::Reflector<LevelCanvasManager>& r) {
    r.field("particleElleKonuldu", &LevelCanvasManager::particleElleKonuldu);
    r.field("inGameCanvas", &LevelCanvasManager::inGameCanvas).required();
    r.field("levelStartCanvas", &LevelCanvasManager::levelStartCanvas).required();
    r.field("levelWinCanvasList", &LevelCanvasManager::levelWinCanvasList).required();
    r.field("levelFailedCanvas", &LevelCanvasManager::levelFailedCanvas).required();
    // Not marked required, unlike the layers: with an empty list the loop in Victory simply
    // activates nothing.
    r.field("particleInstantiateTransforms", &LevelCanvasManager::particleInstantiateTransforms);
    r.field("particleDelay", &LevelCanvasManager::particleDelay);
    r.field("endScreenDelay", &LevelCanvasManager::endScreenDelay);
    r.operation("RestartLevel", &LevelCanvasManager::RestartLevel);
    r.operation("LoadNextLevel", &LevelCanvasManager::LoadNextLevel);
    r.sequence("Victory", &LevelCanvasManager::Victory);
    r.sequence("Defeat", &LevelCanvasManager::Defeat);
}

}  // namespace Reusable
