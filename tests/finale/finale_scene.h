/*
 * Builds the JSON text of a level scene from a few numbers and writes the templates, materials and
 * level config which that text names. The two functions meet only through those names, such as
 * "template:pant" or "step", so a rename in one needs the same rename in the other. Write the
 * assets first, then pass the text of finaleScene() to the fixture's play(). The human and
 * platform templates are used only when a test places them through the extra objects.
 */
#pragma once
// A level scene reduced to what the finale works with: the framework's objects (flow events, save
// system, analytics, level manager), the run controller with its cameras and labels, a column of
// pants on the player root (isCPI set: no tutorial placement), the base money bundle and a stack of multiplier steps. The test adds the
// objects it is about (a human machine, an end platform) through `extra`.
#include <string>

#include "support/app_fixture.h"

namespace testsupport {

struct FinaleScene {
    // Keep this at 1 or more: the run camera follows "#p0", which does not exist in an empty
    // column.
    int pants = 3;
    // Each step's box is as tall as the spacing, so the stack has no gaps: step 0 covers heights
    // 0.15 to 1.35 and step 1 covers 1.35 to 2.55. The bundle's box ends at 0.14, just below the
    // first.
    int steps = 6;           // multiplier steps of 1.2 units above the base bundle, lowest first
    int totalCash = 0;
    // Give no leading or trailing comma, since finaleScene() adds the separator. Choose ids that
    // the scene does not use already, such as p0, s0 or game, because references are made by id.
    std::string extra;       // more root objects, as JSON object nodes joined by commas
};

// Templates and assets the scene refers to, written into the test's assets directory.
inline void writeFinaleAssets(const std::filesystem::path& assets) {
    // The level manager lists "content-0" both as its normal and as its repeated level, so this
    // one file serves both lists.
    writeFile(assets / "config/level/content-0.json", R"({ "type": "LevelType1", "index": 0 })");
    writeFile(assets / "materials/white.json", R"({ "type": "Material", "color": "#ffffff" })");
    writeFile(assets / "materials/step.json", R"({ "type": "Material", "color": "#8f6bff" })");
    // Worn by the pant's Model only. The human's Jean is written without a material, which lets a
    // test see the look being passed over.
    writeFile(assets / "materials/jeans.json", R"({ "type": "Material", "color": "#3d63b8" })");
    // The body is kinematic without gravity and the box is a trigger, so a pant stays where
    // scripts put it and reports contacts without being pushed. The renderer is on the Model
    // child, hence the "#pant/Model" reference.
    writeFile(assets / "templates/pant.json", R"({ "id": "pant", "name": "Pant", "tag": "Pants",
        "components": [ { "type": "PantScript", "jeanRenderer": "#pant/Model" },
                        { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                        { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true } ],
        "children": [ { "name": "Model", "components": [ { "type": "Animator", "states": ["default", "run"] },
                                                          { "type": "MeshRenderer", "sharedMaterial": "jeans" } ] } ] })");
    // A human as the human machine makes it: mover, machine (child 0), figure with the jeans it wears.
    writeFile(assets / "templates/human.json", R"({ "id": "human", "name": "Human",
        "components": [ { "type": "MachineMovementScript" }, { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ],
        "children": [ { "name": "Machine",
            "components": [ { "type": "MachineScript", "machineMovementScript": "#human" },
                            { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true }, { "type": "Animator" } ],
            "children": [ { "id": "figure", "name": "Figure",
                "components": [ { "type": "DroppedHumanScript", "jean": "#figure/Jean", "Parent": "#human" },
                                { "type": "Animator" }, { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true } ],
                "children": [ { "name": "Jean", "active": false, "components": [ { "type": "MeshRenderer" } ] } ] } ] } ] })");
    // An end platform with four placeholders on its spinning part, turned so that their poses differ.
    writeFile(assets / "templates/platform.json", R"({ "id": "platform", "name": "Platform", "tag": "Hang",
        "components": [ { "type": "EndPlatformScript", "spinningObject": "#platform/Spinner",
                          "placeHolders": ["#platform/Spinner/H0", "#platform/Spinner/H1", "#platform/Spinner/H2", "#platform/Spinner/H3"] },
                        { "type": "BoxCollider", "size": [9, 2, 1], "isTrigger": true } ],
        "children": [ { "name": "Spinner", "position": [0, 0, 3], "children": [
            { "name": "H0", "position": [0, 1, 2], "rotation": [0, 0, 0], "components": [ { "type": "PlaceHolderScript" } ] },
            { "name": "H1", "position": [2, 1, 0], "rotation": [0, 90, 0], "components": [ { "type": "PlaceHolderScript" } ] },
            { "name": "H2", "position": [0, 1, -2], "rotation": [0, 180, 0], "components": [ { "type": "PlaceHolderScript" } ] },
            { "name": "H3", "position": [-2, 1, 0], "rotation": [0, 270, 0], "components": [ { "type": "PlaceHolderScript" } ] } ] } ] })");
    // The root carries no components; the rectangle and the image sit on its child. The game
    // manager names this template as its moneySpritePrefab.
    writeFile(assets / "templates/money-sprite.json", R"({ "name": "MoneySprite",
        "children": [ { "name": "Sprite", "components": [ { "type": "UiRect", "sizeDelta": [60, 60] }, { "type": "Image" } ] } ] })");
}

// Builds the repeated objects and the lists of references to them separately, then splices all
// four strings into one fixed scene, because objects and references belong in different places of
// the JSON.
inline std::string finaleScene(const FinaleScene& s) {
    std::string pants, pantRefs, steps, stepRefs;
    for (int i = 0; i < s.pants; ++i) {
        const std::string n = std::to_string(i);
        // Every pant begins with a comma because it follows the finale camera in the player's
        // child list. Column index grows along +z, the running direction: pants 0, 1 and 2 stand
        // at z 0, 1.5 and 3, so the lead in the list is the rearmost in space.
        pants += R"(, { "id": "p)" + n + R"(", "template": "pant", "name": "Pant)" + n + R"(", "position": [0, 0, )" +
                 std::to_string(1.5 * i) + "] }";
        // The references fill an array of their own, so the comma comes only before the second and
        // later ones: two pants give "#p0", "#p1".
        pantRefs += std::string(i ? ", " : "") + "\"#p" + n + "\"";
    }
    for (int i = 0; i < s.steps; ++i) {
        const std::string n = std::to_string(i);
        // Steps share the bundle's z of 300 and rise from height 0.75 by 1.2: 0.75, 1.95, 3.15.
        // The ids carry the number so that each step's Canvas and pieces references reach its own
        // children.
        steps += R"(, { "id": "s)" + n + R"(", "name": "Step)" + n + R"(", "position": [0, )" + std::to_string(0.75 + 1.2 * i) +
                 R"(, 300],
          "components": [ { "type": "MultiplierScript", "Canvas": "#s)" + n + R"(/Canvas", "pieces": ["#s)" + n + R"(/Piece"] },
                          { "type": "BoxCollider", "size": [3, 1.2, 3], "isTrigger": true } ],
          "children": [ { "name": "Piece", "components": [ { "type": "MeshRenderer", "sharedMaterial": "step" } ] },
                        { "name": "Canvas", "children": [ { "name": "Label" }, { "name": "Best", "active": false } ] } ] })";
        // Added in the order of the loop, which keeps the game manager's multipliers list sorted
        // from the lowest step to the highest.
        stepRefs += std::string(i ? ", " : "") + "\"#s" + n + "\"";
    }
    // The run camera has priority 10 against the finale camera's 5, so it is the live one until
    // the game raises the other; a blend time of 0 makes that change immediate. The finale camera
    // starts as a child of the player with its follow component disabled. Pants are children of
    // the player too, so moving the root moves the column. The separator before the extra objects
    // is added only when there are some, since a comma before the closing bracket would be invalid
    // JSON.
    return R"({ "objects": [
    { "id": "flow", "name": "GameFlow", "components": [ { "type": "GameFlowActions" } ] },
    { "id": "save", "name": "SaveSystem", "components": [ { "type": "SaveSystem" } ] },
    { "id": "analytics", "name": "Analytics", "components": [ { "type": "AnalyticsManager" } ] },
    { "id": "levels", "name": "LevelManager",
      "components": [ { "type": "LevelManager", "levelCreator": "#levels", "allLevels": ["content-0"], "repeatLevels": ["content-0"] },
                      { "type": "LevelCreator" } ] },
    { "id": "haptic", "name": "Haptic", "components": [ { "type": "Haptic" } ] },
    { "id": "camera", "name": "MainCamera", "position": [0, 8, -10], "rotation": [30, 0, 0],
      "components": [ { "type": "Camera", "main": true }, { "type": "CameraBrain", "blendTime": 0 } ] },
    { "id": "orto", "name": "OrtoCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "Camera", "orthographic": true } ] },
    { "id": "runCam", "name": "RunCamera", "position": [0, 6, -8],
      "components": [ { "type": "VirtualCamera", "priority": 10 }, { "type": "CameraFollow", "FollowObject": "#p0" } ] },
    { "id": "ui", "name": "UI", "components": [ { "type": "Canvas" } ],
      "children": [
        { "id": "touchPanel", "name": "TouchPanel",
          "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "Image" } ] },
        { "id": "inGame", "name": "InGame", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
          "children": [
            { "id": "moneyTarget", "name": "MoneyTarget", "components": [ { "type": "UiRect", "anchoredPosition": [400, 850] } ] },
            { "id": "totalMoney", "name": "TotalMoney", "components": [ { "type": "UiRect" }, { "type": "Text", "text": "0" } ] } ] },
        { "id": "startPanel", "name": "StartPanel", "active": false, "components": [ { "type": "UiRect" } ] } ] },
    { "id": "level0", "name": "Level0", "active": false },
    { "id": "game", "name": "Game", "tag": "GameManager",
      "components": [ { "type": "GameManager", "OrtoCam": "#orto", "PlayerParent": "#player", "forwardSpeed": 9,
                        "moneyText": "#player/LabelHolder/LabelParent/MoneyText", "StartPanel": "#startPanel",
                        "vCam1": "#runCam", "vCam2": "#player/FinaleCamera", "totalMoney": "#totalMoney",
                        "InGamePanel": "#inGame", "moneyTotalSprite": "#moneyTarget", "moneySpritePrefab": "template:money-sprite",
                        "TouchPanel": "#touchPanel", "firstMoneyBundle": "#bundle", "WhiteMat": "white",
                        "multipliers": [)" + stepRefs + R"(], "levels": ["#level0"] } ] },
    { "id": "player", "name": "Player",
      "components": [ { "type": "PlayerScript", "isCPI": true, "pants": [)" + pantRefs + R"(] } ],
      "children": [
        { "name": "LabelHolder", "components": [ { "type": "Canvas", "renderMode": "WorldSpace" } ],
          "children": [ { "name": "LabelParent", "children": [ { "name": "MoneyText", "components": [ { "type": "Text" } ] } ] } ] },
        { "name": "FinaleCamera", "position": [0, 8, -12],
          "components": [ { "type": "VirtualCamera", "priority": 5 },
                          { "type": "CameraFollow", "enabled": false, "FollowObject": "#bundle" } ] })" +
           pants + R"( ] },
    { "id": "bundle", "name": "MoneyBundle", "position": [0, 0, 300],
      "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                      { "type": "BoxCollider", "size": [1.4, 0.28, 0.8], "isTrigger": true } ] })" +
           steps + (s.extra.empty() ? "" : ", " + s.extra) + R"( ] })";
}

}  // namespace testsupport
