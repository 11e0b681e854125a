#pragma once
// Everything a run of the game needs registered and installed, shared by the executable and the tests.
namespace game {

// Registers the component and asset types of every folder: engine, framework and the game's own.
void registerGameTypes();

}  // namespace game
