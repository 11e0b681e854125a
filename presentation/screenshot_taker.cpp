#include "presentation/screenshot_taker.h"

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/core/reflection.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/image_file.h"
#include "engine/render/render_events.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/game.h"

INDIGO_DEFINE_COMPONENT(ScreenshotTaker)

void ScreenshotTaker::reflect(engine::Reflector<ScreenshotTaker>& r) {
    r.field("ssKey", &ScreenshotTaker::ssKey).field("Resolutions", &ScreenshotTaker::Resolutions);
}

namespace {

std::filesystem::path screenshotsDir() { return engine::persistentDataPath() / "Screenshots"; }

// Names both the folder made by OpenFolders and the one CaptureStep writes to, so the two must
// keep using it: 1920 and 1080 give "1920x1080".
std::string sizeName(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

void ScreenshotTaker::onEnable() {
    // Through a Ref: a tool freed without its hooks (a world torn down) is never called.
    engine::Ref<ScreenshotTaker> self(this);
    subscription_ = engine::RenderPipeline::subscribeEndCameraRendering([self](engine::Camera& c) {
        if (ScreenshotTaker* t = self.get()) t->CaptureStep(c);
    });
}

void ScreenshotTaker::onDisable() {
    engine::RenderPipeline::unsubscribeEndCameraRendering(subscription_);
    // Zero means no subscription, which tells the destructor that nothing is left to remove.
    subscription_ = 0;
}

ScreenshotTaker::~ScreenshotTaker() {
    if (subscription_) engine::RenderPipeline::unsubscribeEndCameraRendering(subscription_);
}

void ScreenshotTaker::onStart() {
    myCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    // A missing key and a stored 0 both read as 0; then the member's current number is stored,
    // otherwise the stored number wins.
    int32_t stored = engine::settings().getInt("ssCount", 0);
    if (stored == 0) engine::settings().setInt("ssCount", ssCount);
    else ssCount = stored;
}

void ScreenshotTaker::onUpdate() {
    if (!engine::input().keyDown(ssKey)) return;
    OpenFolders();
    if (!coroutineControl) startSequence(CaptureSequence());
}

void ScreenshotTaker::OpenFolders() {
    // With an error_code, a folder that cannot be created is reported there instead of throwing;
    // the code is not examined.
    std::error_code ec;
    std::filesystem::create_directories(screenshotsDir(), ec);
    for (const engine::Vector2& r : Resolutions)
        std::filesystem::create_directories(screenshotsDir() / sizeName(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y)), ec);
}

engine::Sequence ScreenshotTaker::CaptureSequence() {
    coroutineControl = true;
    // A copy: an edit of the list during the capture changes the next press, not this one.
    const std::vector<engine::Vector2> sizes = Resolutions;
    for (const engine::Vector2& r : sizes) {
        TakeScreenShot(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y));
        co_await engine::wait(0.02f);
    }
    ssCount = engine::addSaturated(ssCount, 1);  // at the limit, the last number is written over
    engine::settings().setInt("ssCount", ssCount);
    coroutineControl = false;
}

// Without a camera nothing is armed, yet the sequence goes on through its waits and still advances
// the number.
void ScreenshotTaker::TakeScreenShot(int32_t width, int32_t height) {
    engine::Camera* cam = myCamera.get();
    if (!cam) return;
    // A capture that never drew (no picture in a headless run) gives its texture back first.
    if (pending_ && cam->targetTexture == pending_) cam->targetTexture = nullptr;
    if (pending_) engine::RenderTexture::releaseTemporary(pending_);
    pending_ = engine::RenderTexture::getTemporary(width, height, 16);
    cam->targetTexture = pending_;
    takeScreenshotOnNextFrame = true;
}

void ScreenshotTaker::CaptureStep(engine::Camera& rendered) {
    if (!takeScreenshotOnNextFrame) return;
    engine::Camera* cam = myCamera.get();
    // Only once our camera has drawn into its target: another camera finishing first would leave a
    // picture of nothing.
    if (cam && &rendered != cam && cam->isActiveAndEnabled()) return;
    // Disarmed before the checks below, so one request is used up even if the camera or its target
    // has gone.
    takeScreenshotOnNextFrame = false;
    if (!cam || !cam->targetTexture) return;
    // This reference keeps the texture alive while the camera and pending_ let go of it.
    std::shared_ptr<engine::RenderTexture> target = cam->targetTexture;
    const int32_t w = target->width, h = target->height;
    std::filesystem::path file = screenshotsDir() / sizeName(w, h) / (std::to_string(ssCount) + ".png");
    if (!engine::writePng(file, w, h, target->pixelBuffer())) engine::Log::info("Saved Screenshot");
    cam->targetTexture = nullptr;
    // Cleared so that the next TakeScreenShot does not release the same texture a second time.
    if (pending_ == target) pending_.reset();
    if (target->isTemporary()) engine::RenderTexture::releaseTemporary(target);
}
