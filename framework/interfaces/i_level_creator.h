#pragma once
namespace Reusable {

// Builds the chosen level (called by its level manager once the content is chosen).
class ILevelCreator {
public:
    virtual ~ILevelCreator() = default;
    virtual void CreateLevel() = 0;
};

}  // namespace Reusable
