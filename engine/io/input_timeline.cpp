/*
 * Holds input events grouped by frame and converts them from and to JSON. load() reads a file and
 * passes the document to parse(), which checks each value before storing it and describes the
 * first fault by JSON pointer; load() then turns that pointer into a line and column. eventsAt()
 * serves the events of one frame, and toJson() writes the form that parse() reads.
 */
#include "engine/io/input_timeline.h"

#include <cmath>
#include <limits>

#include "engine/io/json_file.h"

namespace engine {
namespace {
// A coordinate that fits a float (a number beyond the float range would read as infinity).
bool isCoordinate(const nlohmann::json& v) {
    // The type test must come first, because get<double>() throws on a value such as a string. The
    // range is compared as double, before any narrowing to float: 1e39 is refused here.
    return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
}  // namespace

const std::vector<InputEvent>& InputTimeline::eventsAt(int64_t frame) const {
    // A shared empty list lets the method return a reference for a frame without events, and the
    // lookup adds no entry to the map.
    static const std::vector<InputEvent> none;
    auto it = frames_.find(frame);
    return it == frames_.end() ? none : it->second;
}

// Events of one frame keep the order in which they were added.
void InputTimeline::add(int64_t frame, InputEvent e) { frames_[frame].push_back(std::move(e)); }

std::optional<std::string> InputTimeline::parse(const nlohmann::json& j, InputTimeline& out) {
    // Clears whatever the caller's timeline held. After an error it may contain the part parsed so
    // far, so it should be used only on success.
    out = InputTimeline{};
    if (!j.is_object()) return "expected an object with \"screen\" and \"events\"";
    for (auto& [k, v] : j.items())
        if (k != "screen" && k != "safeArea" && k != "events")
            return "/" + jsonPointerToken(k) + ": unknown key (expected \"screen\", \"safeArea\" or \"events\")";
    if (j.contains("screen")) {
        const auto& s = j["screen"];
        // The size is tested before the elements are indexed, and each element's type before its
        // value.
        if (!s.is_array() || s.size() != 2 || !isCoordinate(s[0]) || !isCoordinate(s[1]) || s[0].get<double>() <= 0 ||
            s[1].get<double>() <= 0)
            return "/screen: expected [width, height] with positive numbers";
        out.screen_ = Vector2{s[0].get<float>(), s[1].get<float>()};
    }
    if (j.contains("safeArea")) {
        const auto& a = j["safeArea"];
        bool ok = a.is_array() && a.size() == 4;
        // The ok in the loop condition stops a value of the wrong shape from being indexed at all.
        for (size_t i = 0; ok && i < 4; ++i) ok = isCoordinate(a[i]) && a[i].get<double>() >= 0;
        if (!ok) return "/safeArea: expected [top, right, bottom, left] with numbers of 0 or more";
        out.safeArea_ = ScreenInsets{a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
    }
    // Events are optional: a file with just a screen size is a valid, empty timeline.
    if (!j.contains("events")) return std::nullopt;
    const auto& events = j["events"];
    if (!events.is_array()) return "/events: expected an array";
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        std::string at = "/events/" + std::to_string(i);
        if (!e.is_object()) return at + ": expected an object";
        // A number written as 3.0 is refused, since it parses as floating point. An unsigned value
        // past the int64_t range, such as 9223372036854775808, turns negative in the conversion
        // and is refused as well.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<int64_t>() < 0)
            return at + "/frame: expected a frame number of 0 or more";
        int64_t frame = e["frame"].get<int64_t>();
        // An event with both "pointer" and "key" takes this branch, where "key" is then reported
        // as unknown.
        if (e.contains("pointer")) {
            for (auto& [k, v] : e.items())
                if (k != "frame" && k != "pointer" && k != "x" && k != "y") return at + "/" + jsonPointerToken(k) + ": unknown key";
            const auto& p = e["pointer"];
            InputEvent ev;
            // Comparing a JSON value of another type with a string gives false, so a number here
            // ends in the error below without a type test.
            if (p == "down") ev.kind = InputEvent::Kind::PointerDown;
            else if (p == "move") ev.kind = InputEvent::Kind::PointerMove;
            else if (p == "up") ev.kind = InputEvent::Kind::PointerUp;
            else return at + "/pointer: expected \"down\", \"move\" or \"up\"";
            if (!e.contains("x") || !isCoordinate(e["x"])) return at + "/x: expected a number";
            if (!e.contains("y") || !isCoordinate(e["y"])) return at + "/y: expected a number";
            ev.position = {e["x"].get<float>(), e["y"].get<float>()};
            out.add(frame, std::move(ev));
        } else if (e.contains("key")) {
            for (auto& [k, v] : e.items())
                if (k != "frame" && k != "key") return at + "/" + jsonPointerToken(k) + ": unknown key";
            if (!e["key"].is_string() || e["key"].get<std::string>().empty()) return at + "/key: expected a key name";
            out.add(frame, InputEvent{InputEvent::Kind::Key, {}, e["key"].get<std::string>()});
        } else {
            return at + ": expected \"pointer\" or \"key\"";
        }
    }
    return std::nullopt;
}

std::optional<std::string> InputTimeline::load(const std::filesystem::path& file, InputTimeline& out) {
    // The same reading as every other JSON file of the game: comments allowed, duplicate keys refused.
    Json j;
    // The raw text is kept because the parsed document no longer knows where its values stood.
    std::string text;
    if (auto err = readJsonFile(file, j, &text)) return err;
    if (auto err = parse(j, out)) {
        // parse() says "<pointer>: <what>" (or only what, for the whole document): place the pointer.
        if (err->rfind("/", 0) == 0) {
            // For example, "/events/2/x: expected a number" splits into the pointer "/events/2/x"
            // and the message "expected a number". If x is absent, the place given is that of the
            // nearest enclosing value found, here the event object.
            size_t colon = err->find(": ");
            std::string pointer = err->substr(0, colon);
            return placedError(file.string(), text, pointer, colon == std::string::npos ? "" : err->substr(colon + 2));
        }
        return file.string() + ": " + *err;
    }
    return std::nullopt;
}

nlohmann::json InputTimeline::toJson() const {
    nlohmann::json events = nlohmann::json::array();
    // The map yields frames in ascending order, so events added out of order are written sorted by
    // frame.
    for (auto& [frame, list] : frames_) {
        for (auto& e : list) {
            if (e.kind == InputEvent::Kind::Key) {
                events.push_back({{"frame", frame}, {"key", e.key}});
                continue;
            }
            const char* p = e.kind == InputEvent::Kind::PointerDown ? "down"
                            : e.kind == InputEvent::Kind::PointerUp ? "up"
                                                                     : "move";
            events.push_back({{"frame", frame}, {"pointer", p}, {"x", e.position.x}, {"y", e.position.y}});
        }
    }
    // The "events" array is written even when it is empty, unlike the two optional keys.
    nlohmann::json j = {{"events", events}};
    if (screen_) j["screen"] = {screen_->x, screen_->y};
    // Insets that are all zero are left out, so reading the result back gives an unset safe area,
    // not a zero one.
    if (safeArea_ && *safeArea_ != ScreenInsets{}) j["safeArea"] = {safeArea_->top, safeArea_->right, safeArea_->bottom, safeArea_->left};
    return j;
}

}  // namespace engine
