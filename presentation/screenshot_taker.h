#pragma once
// A developer tool: each press of `ssKey` renders the main camera once for every entry of
// `Resolutions` (each side truncated to an integer) and writes each picture as a PNG to
// <data directory>/Screenshots/<W>x<H>/<n>.png, every picture of one press sharing the running number n.
// The number survives restarts in the settings store under "ssCount" (a stored 0 reads as none).
//
// One capture: the camera's target becomes a temporary render texture of that size with a 16-bit depth
// buffer; after the camera has drawn into it (the end-of-render notification), its pixels are encoded,
// "Saved Screenshot" is logged, the texture is released and the camera draws to the screen again.
// A 0.02 s wait between sizes leaves a frame for each. Presses during a capture re-create missing
// folders and start nothing. Folders or files that cannot be written are skipped silently.
// Headless nothing is drawn, so no file is written, but the running number still advances.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

class ScreenshotTaker : public engine::Component {
    INDIGO_COMPONENT(ScreenshotTaker)
public:
    std::string ssKey = "Escape";
    std::vector<engine::Vector2> Resolutions;

    ~ScreenshotTaker() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

    static void reflect(engine::Reflector<ScreenshotTaker>& r);

    // For tests and the inspector.
    int32_t runningNumber() const { return ssCount; }
    bool capturing() const { return coroutineControl; }

private:
    void TakeScreenShot(int32_t width, int32_t height);
    void OpenFolders();
    engine::Sequence CaptureSequence();
    void CaptureStep(engine::Camera& rendered);

    engine::Ref<engine::Camera> myCamera;
    bool takeScreenshotOnNextFrame = false;
    bool coroutineControl = false;
    int32_t ssCount = 1;
    std::shared_ptr<engine::RenderTexture> pending_;  // the temporary target of the capture under way
    uint64_t subscription_ = 0;
};
