#pragma once
// Registers the component types of pants/ by name (scene files find types only by registered name).
void registerPantsTypes();
