#pragma once
// Registers the component types of runner/ by name (scene files find types only by registered name).
void registerRunnerTypes();
