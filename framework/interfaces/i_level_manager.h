#pragma once
namespace Reusable {

// A level manager chooses the level content of its level type for the scene.
class ILevelManager {
public:
    virtual ~ILevelManager() = default;
    virtual void SetupLevelIndex() = 0;
};

}  // namespace Reusable
