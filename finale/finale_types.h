#pragma once
// Registers the component types of finale/ by name (scene files find types only by registered name).
void registerFinaleTypes();
