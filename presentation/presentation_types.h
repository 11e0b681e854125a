#pragma once
// Registers the component types of presentation/ by name (scene files find types only by registered name).
void registerPresentationTypes();
