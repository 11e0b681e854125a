#pragma once
// The input timeline of a headless run, and what --record writes:
//   {"screen": [W, H], "safeArea": [T, R, B, L], "events": [{"frame": F, "pointer": "down"|"move"|"up", "x": X, "y": Y},
//                                 {"frame": F, "key": "N"}]}
// Pixel coordinates with the origin at the bottom left; frame 0 is the first frame. "safeArea" (the
// insets the UI was laid out for, 0 or more pixels each) is written only when there were any.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/input.h"

namespace engine {

class InputTimeline {
public:
    // Parses a timeline; on error returns a message naming the place in the file.
    [[nodiscard]] static std::optional<std::string> parse(const nlohmann::json& j, InputTimeline& out);
    [[nodiscard]] static std::optional<std::string> load(const std::filesystem::path& file, InputTimeline& out);

    const std::vector<InputEvent>& eventsAt(int64_t frame) const;
    void add(int64_t frame, InputEvent e);
    bool empty() const { return frames_.empty(); }
    std::optional<Vector2> screen() const { return screen_; }
    void setScreen(Vector2 s) { screen_ = s; }
    std::optional<ScreenInsets> safeArea() const { return safeArea_; }
    void setSafeArea(ScreenInsets s) { safeArea_ = s; }
    nlohmann::json toJson() const;

private:
    std::optional<Vector2> screen_;
    std::optional<ScreenInsets> safeArea_;
    std::map<int64_t, std::vector<InputEvent>> frames_;
};

}  // namespace engine
