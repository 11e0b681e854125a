#include "engine/render/render_events.h"

#include <algorithm>
#include <vector>

namespace engine::RenderPipeline {
namespace {

struct Subscriber {
    uint64_t token;
    CameraRendered callback;
};

std::vector<Subscriber>& subscribers() {
    static std::vector<Subscriber> s;
    return s;
}
uint64_t nextToken = 1;

}  // namespace

uint64_t subscribeEndCameraRendering(CameraRendered callback) {
    uint64_t t = nextToken++;
    subscribers().push_back({t, std::move(callback)});
    return t;
}

void unsubscribeEndCameraRendering(uint64_t token) {
    auto& s = subscribers();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Subscriber& x) { return x.token == token; }), s.end());
}

void endCameraRendering(Camera& camera) {
    // Tokens of this round, looked up again before each call: callbacks may change the list.
    std::vector<uint64_t> round;
    for (auto& s : subscribers()) round.push_back(s.token);
    for (uint64_t t : round) {
        auto& s = subscribers();
        auto it = std::find_if(s.begin(), s.end(), [&](const Subscriber& x) { return x.token == t; });
        if (it == s.end()) continue;
        CameraRendered cb = it->callback;  // a copy: the callback may unsubscribe itself
        cb(camera);
    }
}

size_t subscriberCount() { return subscribers().size(); }

}  // namespace engine::RenderPipeline
