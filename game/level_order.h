#pragma once
// What --check knows of the level order: for every level number up to the end of the authored lists
// and one whole repeat cycle after it, the scene the level loader picks for it (scene-names and
// scene-active-status) is in the scene list and marked active, and in that scene the level manager's
// content for the level names an index that the run controller's `levels` has an object at. Lists that
// must agree are compared: the names with their statuses, every level scene's allLevels and
// repeatLevels with the first one's. In play the content counter (GAME_TYPE_0) and the level number
// (CURRENT_LEVEL) advance together, so level L is taken to read content counter L.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class AssetDatabase;
struct StagedScene;
}  // namespace engine

namespace game {

struct CheckedScene {
    std::string name;                              // its name in the scene list
    std::filesystem::path file;                    // the scene file
    const engine::StagedScene* staged = nullptr;  // nullptr when it failed to load (reported already)
};

// Errors, each "<file>:<line>:<column>: <JSON pointer>: <message>". `scenes` is the scene list in its
// order; `listFile` the file it was read from (named in messages).
std::vector<std::string> checkLevelOrder(engine::AssetDatabase& assets, const std::vector<CheckedScene>& scenes,
                                         const std::filesystem::path& listFile);

}  // namespace game
