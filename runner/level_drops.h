#pragma once
// A level object that carries this lets the column's pants fall at its drops: when the level comes on,
// it sets isCPI on the run controller's player root. A scene whose player root keeps isCPI off for the
// first level's tutorial (and has no drops there) puts it on its later levels' tracks, so that their
// drops can be failed like those of the other scenes.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

class LevelDrops : public engine::Component {
    INDIGO_COMPONENT(LevelDrops)
public:
    void onEnable() override;

    static void reflect(engine::Reflector<LevelDrops>& r);
};
