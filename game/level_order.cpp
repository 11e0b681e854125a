/*
 * Follows the choice of scene and content for one level number after another and collects a placed
 * message wherever it leads to nothing playable. For each distinct pair of loader lists it first
 * gathers the scenes the names resolve to, compares their content lists and checks names against
 * statuses. The walk starts only when those two lists have equal length and an active entry; it
 * goes from level number to scene, to content, to level object. Messages pass through one
 * collector, which keeps them in the order found.
 */
#include "game/level_order.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/io/asset_database.h"
#include "engine/io/json_file.h"
#include "engine/io/scene_loader.h"
#include "framework/managers/level_loader.h"
#include "framework/managers/level_manager.h"
#include "runner/game_manager.h"

namespace game {
namespace {

// Placed messages, each once, with the texts of the files they point into read once.
class Findings {
public:
    // Two loaders with different pairs can share one names list, and both passes then build the
    // same message; the set lets only the first into the output.
    void add(const std::filesystem::path& file, const std::string& pointer, const std::string& message) {
        std::string e = engine::placedError(file.string(), text(file), pointer, message);
        if (seen_.insert(e).second) out_.push_back(std::move(e));
    }
    // "file:L:C" of a pointer, for a message that names a second place.
    std::string where(const std::filesystem::path& file, const std::string& pointer) {
        const std::string place = engine::jsonPlace(text(file), pointer);
        return file.string() + (place.empty() ? "" : ":" + place);
    }
    // Moves the messages out and leaves seen_ filled, so it belongs at the very end.
    std::vector<std::string> take() { return std::move(out_); }

private:
    // The returned reference stays valid while more files are added, because std::map does not
    // move its nodes. A failed read is cached as an empty text, so the file is not tried again for
    // each message.
    const std::string& text(const std::filesystem::path& file) {
        auto it = texts_.find(file);
        if (it == texts_.end()) {
            std::string t;
            if (engine::readTextFile(file, t)) t.clear();
            it = texts_.emplace(file, std::move(t)).first;
        }
        return it->second;
    }
    std::map<std::filesystem::path, std::string> texts_;
    std::set<std::string> seen_;
    std::vector<std::string> out_;
};

// Searches in the scene's object order. The pointer belongs to the staged scene and is valid only
// as long as that is; nullptr means no object has the component.
template <class T>
const T* firstOf(const engine::StagedScene& s) {
    for (auto& o : s.objects)
        if (const T* c = o->getComponent<T>()) return c;
    return nullptr;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string entries(size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// A null entry still takes a place in the result, so positions match the source list and can be
// quoted in messages.
std::vector<std::string> contentNames(const std::vector<Reusable::LevelContent>& list) {
    std::vector<std::string> names;
    for (auto& c : list) names.push_back(c ? c->assetName() : "null");
    return names;
}

// A level scene: one the loader's names pick, with its level manager and run controller.
struct LevelScene {
    // The scene is always set; manager and game are nullptr when the scene lacks them, and their
    // place strings then stay empty. All three pointers are borrowed from the caller's scenes.
    const CheckedScene* scene;
    const Reusable::LevelManager* manager;
    const GameManager* game;
    std::string managerAt, gameAt;
};

}  // namespace

std::vector<std::string> checkLevelOrder(engine::AssetDatabase& assets, const std::vector<CheckedScene>& scenes,
                                         const std::filesystem::path& listFile) {
    Findings found;
    std::vector<std::string> listed;
    for (auto& s : scenes) listed.push_back(s.name);
    auto sceneNamed = [&](const std::string& name) -> const CheckedScene* {
        for (auto& s : scenes)
            if (s.name == name) return &s;
        return nullptr;
    };

    // Every distinct pair of lists a loader of the game reads (the shipped scenes share one pair).
    std::set<std::pair<const void*, const void*>> pairs;
    for (const CheckedScene& holder : scenes) {
        if (!holder.staged) continue;
        const Reusable::LevelLoader* loader = firstOf<Reusable::LevelLoader>(*holder.staged);
        // The pair is recorded by the addresses of the lists, so loaders sharing the same two list
        // objects are checked once, at the first scene that holds them.
        if (!loader || !pairs.emplace(loader->sceneNames.get(), loader->sceneActiveStatus.get()).second) continue;
        const std::string loaderAt = holder.staged->placeOf(loader);
        if (!loader->sceneNames || !loader->sceneActiveStatus) {
            found.add(holder.file, loaderAt + (loader->sceneNames ? "/sceneActiveStatus" : "/sceneNames"),
                      "the level loader has no list here: no level can choose its scene");
            continue;
        }
        const auto& names = loader->sceneNames->items;
        const auto& statuses = loader->sceneActiveStatus->items;
        const std::string namesName = loader->sceneNames->assetName(), statusName = loader->sceneActiveStatus->assetName();
        // When the database knows no file for the list, its asset name stands in, so a message
        // still says which list is meant.
        const std::filesystem::path namesFile = assets.assetFile(namesName).value_or(namesName);
        const std::filesystem::path statusFile = assets.assetFile(statusName).value_or(statusName);
        // The level scenes the names pick, and the length of the walk: the authored content, then one
        // whole cycle of the scene rotation and the repeat list together.
        std::vector<LevelScene> levelScenes;
        // repeat starts at 1 because the least common multiple with 0 is 0: an empty repeat list
        // must still leave one full scene rotation to walk.
        size_t authored = 0, repeat = 1;
        for (const std::string& name : names) {
            const CheckedScene* s = sceneNamed(name);
            if (!s || !s->staged) continue;
            // A scene may be named several times in the list; it is kept once, so its lists are
            // compared once.
            if (std::any_of(levelScenes.begin(), levelScenes.end(), [&](const LevelScene& l) { return l.scene == s; })) continue;
            LevelScene l{s, firstOf<Reusable::LevelManager>(*s->staged), firstOf<GameManager>(*s->staged), "", ""};
            if (l.manager) {
                l.managerAt = s->staged->placeOf(l.manager);
                // The longest lists of all the level scenes set the length of the walk, so a scene
                // with a shorter list does not cut it short.
                authored = std::max(authored, l.manager->allLevels.size());
                repeat = std::max(repeat, l.manager->repeatLevels.size());
            }
            if (l.game) l.gameAt = s->staged->placeOf(l.game);
            levelScenes.push_back(l);
        }
        // Whichever scene a level lands on, its manager must pick the same content for it.
        const LevelScene* first = nullptr;
        for (const LevelScene& l : levelScenes) {
            // A scene without a manager has nothing to compare; the walk reports it if a level
            // lands there.
            if (!l.manager) continue;
            if (!first) {
                first = &l;
                continue;
            }
            for (const char* which : {"allLevels", "repeatLevels"}) {
                const bool all = which[0] == 'a';
                const auto theirs = contentNames(all ? first->manager->allLevels : first->manager->repeatLevels);
                const auto here = contentNames(all ? l.manager->allLevels : l.manager->repeatLevels);
                if (here == theirs) continue;
                // Finds the first position that differs. {A, B, C} against {A, D, C} stops at 1
                // and quotes B and D; {A, B} against {A, B, C} runs to 2, the end of the shorter
                // list, so the two lengths are given instead.
                size_t k = 0;
                while (k < here.size() && k < theirs.size() && here[k] == theirs[k]) ++k;
                const std::string differs = k < here.size() && k < theirs.size()
                                                ? "entry " + std::to_string(k) + " is " + quoted(here[k]) + " here and " + quoted(theirs[k]) + " there"
                                                : entries(here.size()) + " here, " + std::to_string(theirs.size()) + " there";
                found.add(l.scene->file, l.managerAt + "/" + which,
                          std::string(which) + " is not the list of " + quoted(first->scene->name) + " (" +
                              found.where(first->scene->file, first->managerAt + "/" + which) + "): " + differs +
                              "; a level plays the content of whichever scene its number loads");
            }
        }
        for (size_t i = 0; i < names.size(); ++i)
            if (!sceneNamed(names[i]))
                found.add(namesFile, "/items/" + std::to_string(i),
                          "the scene " + quoted(names[i]) + " is not in " + listFile.string() + engine::didYouMean(names[i], listed) +
                              "; the levels that load it would fail");
        // The walk uses one index for both lists, so it is not attempted when their lengths
        // differ.
        if (names.size() != statuses.size()) {
            found.add(statusFile, "/items",
                      quoted(statusName) + " has " + entries(statuses.size()) + " and " + quoted(namesName) + " (" +
                          found.where(namesFile, "/items") + ") has " + std::to_string(names.size()) +
                          ": every scene name needs its status, or levels load other scenes than the names say");
            continue;
        }
        const auto active = static_cast<size_t>(std::count(statuses.begin(), statuses.end(), true));
        // Without an active entry the cycle below would be 0 and there would be no scene index to
        // dereference in the walk.
        if (active == 0) {
            found.add(statusFile, "/items", "no entry is true: no level has a scene to load");
            continue;
        }

        // Scene rotation and repeat list come back into step after their least common multiple.
        // With 4 active scenes, 6 repeat entries and 10 authored levels the cycle is 12, and
        // levels 1 to 22 are walked. The cap bounds the time: 101 active scenes and 103 repeat
        // entries would give 10403, and levels beyond 10000 are not visited.
        const size_t cycle = std::lcm(active, repeat);
        const int32_t last = static_cast<int32_t>(std::min<size_t>(authored + cycle, 10'000));

        for (int32_t level = 1; level <= last; ++level) {
            const std::string lv = "level " + std::to_string(level);
            const size_t index = *Reusable::LevelLoader::sceneIndexForLevel(level, statuses);
            // Guards both lookups by index that follow, since the two lists have the same length
            // here.
            if (index >= names.size()) {
                found.add(statusFile, "/items",
                          lv + " loads entry " + std::to_string(index) + " of " + quoted(namesName) + ", which has " +
                              entries(names.size()));
                continue;
            }
            if (!statuses[index]) {
                found.add(statusFile, "/items/" + std::to_string(index),
                          lv + " loads entry " + std::to_string(index) + " (" + quoted(names[index]) +
                              "), which this list marks inactive");
                continue;
            }
            auto l = std::find_if(levelScenes.begin(), levelScenes.end(), [&](const LevelScene& s) { return s.scene->name == names[index]; });
            // levelScenes holds only scenes that were found and staged, so a miss needs no second
            // message.
            if (l == levelScenes.end()) continue;  // not in the list or not loadable: reported already
            const std::filesystem::path& file = l->scene->file;
            if (!l->manager || !l->game) {
                found.add(file, "/objects",
                          lv + " loads the scene " + quoted(l->scene->name) + ", which has no " +
                              (l->manager ? "GameManager" : "LevelManager") + ": the level would play no level object");
                continue;
            }
            const Reusable::LevelManager& m = *l->manager;
            Reusable::LevelContent content;
            std::string contentAt;
            // In test mode the single test content is taken for every level number, and neither
            // content list is consulted.
            if (m.testMode) {
                content = m.levelType1ToTest;
                contentAt = l->managerAt + "/levelType1ToTest";
            } else {
                // Level numbers start at 1 while the pick is given level - 1, so level 1 asks with
                // 0. The result says which list to read and the position in it.
                const Reusable::ContentPick pick = Reusable::pickLevelContent(level - 1, m.allLevels.size(), m.repeatLevels.size());
                if (pick.from == Reusable::ContentPick::From::None) {
                    found.add(file, l->managerAt + "/allLevels", lv + ": allLevels and repeatLevels are empty: the level has no content");
                    continue;
                }
                const bool all = pick.from == Reusable::ContentPick::From::All;
                content = (all ? m.allLevels : m.repeatLevels)[pick.index];
                contentAt = l->managerAt + (all ? "/allLevels/" : "/repeatLevels/") + std::to_string(pick.index);
            }
            if (!content) {
                found.add(file, contentAt, lv + " plays this entry, which names no level content");
                continue;
            }
            const auto& levels = l->game->levels;
            const int32_t i = content->index;
            // The sign is tested before the cast to an unsigned type. With 3 entries in levels,
            // index 2 passes if an object is assigned there, while 3 and -1 are reported.
            if (i >= 0 && static_cast<size_t>(i) < levels.size() && levels[static_cast<size_t>(i)]) continue;
            // The text contains the level number, so one bad entry reached by two levels gives two
            // messages.
            found.add(file, contentAt,
                      lv + " (scene " + quoted(l->scene->name) + ") plays " + quoted(content->assetName()) + ", whose index " +
                          std::to_string(i) + " names no object of GameManager's levels (" + found.where(file, l->gameAt + "/levels") +
                          ", " + entries(levels.size()) + "): the level would play no level object");
        }

    }
    return found.take();
}

}  // namespace game
