/*
 * Follows a run's first level frame by frame, turns it into a PlanTrace, and saves that trace as
 * JSON or loads it back. PlanRecorder::observe waits until a level result, a GameManager and an
 * active track exist, describes the level once, and from then on compares the column of pants with
 * the one its previous call kept. Pants missing from the new column become loss marks, while the
 * lead pant feeds the path. Calls must come in frame order, because losses are found by that
 * difference alone. The writer and the reader share one set of JSON keys, so they have to change
 * together.
 */
#include "app/plan.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "app/level_results.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/runtime/application.h"
#include "pants/pant_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "runner/track_layout.h"

namespace app {
namespace {

// Frames between two points of the path: a 60 s level is 1200 points.
constexpr int64_t kPathEvery = 3;

const char* shapeKind(TrackPieceKind k) {
    switch (k) {
        case TrackPieceKind::Barrier: return "barrier";
        case TrackPieceKind::LoosePant: return "pant";
        case TrackPieceKind::MudPool: return "mud";
        case TrackPieceKind::WaterPool: return "water";
        case TrackPieceKind::Gate: return "gate";
        case TrackPieceKind::Machine: return "machine";
        case TrackPieceKind::FinishLine: return "finish";
        case TrackPieceKind::Platform: return "platform";
        case TrackPieceKind::TowerStep: return "tower";
    }
    return "";
}

// The order shapes are drawn in: the ground first, what stands on it over it, loose pants on top.
int drawRank(const std::string& kind) {
    // The position in this list is the rank, from 0 for "road" to 10 for "pant". A kind that is
    // not listed gets 11 and sorts after the rest.
    static const char* const order[] = {"road", "drop", "mud", "water", "finish", "platform", "tower", "machine", "gate", "barrier", "pant"};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        if (kind == order[i]) return i;
    return static_cast<int>(std::size(order));
}

PlanShape shapeOf(const char* kind, const TrackBox& b, engine::Color colour = engine::Color::white()) {
    return {kind, b.x0, b.x1, b.z0, b.z1, colour};
}

bool isTrack(const GameManager& gm, const engine::SceneObject& o) {
    return std::any_of(gm.levels.begin(), gm.levels.end(), [&](const engine::Ref<engine::SceneObject>& t) { return t.get() == &o; });
}

// The level as it stands when it begins: the track played, and the roads and pieces outside every
// track (the finale's), by the layout warnings' own collector.
LevelPlan describeLevel(engine::Application& app, const GameManager& gm, const engine::SceneObject& track) {
    TrackPieces found;
    collectTrackPieces(track, found);
    // Only live, active roots are collected here. The entries of gm.levels are left out because
    // the played track was collected just above and the other tracks are not part of this run;
    // PlayerParent is no part of the ground either.
    for (const auto& o : app.world().objects())
        if (!o->parent() && o->isLive() && o->activeInHierarchy() && !isTrack(gm, *o) && o.get() != gm.PlayerParent.get())
            collectTrackPieces(*o, found);
    LevelPlan plan;
    for (const TrackBox& r : found.roads) plan.shapes.push_back(shapeOf("road", r));
    for (const TrackBox& d : found.drops) plan.shapes.push_back(shapeOf("drop", d));
    // std::exchange hands back the old value, so the first tower step passes and later ones are
    // skipped. The kind is tested before it, so other pieces leave the flag alone.
    bool tower = false;
    for (const TrackPiece& p : found.pieces) {
        // The tower's steps stand one above the other: one box from above.
        if (p.kind == TrackPieceKind::TowerStep && std::exchange(tower, true)) continue;
        // The first finish line collected sets the z. With none, finishZ stays empty and is
        // written to the file as null.
        if (p.kind == TrackPieceKind::FinishLine && !plan.finishZ) plan.finishZ = p.at.z;
        plan.shapes.push_back(shapeOf(shapeKind(p.kind), p.area, p.colour));
    }
    // Stable, so that shapes of equal rank keep the order in which they were collected.
    std::stable_sort(plan.shapes.begin(), plan.shapes.end(),
                     [](const PlanShape& a, const PlanShape& b) { return drawRank(a.kind) < drawRank(b.kind); });
    return plan;
}

// Height is ignored and the box is widened by 0.5 in x and 1 in z. For a drop over x -2..2 and z
// 40..44, a pant at (2.4, 44.8) counts as over it and one at (2.6, 42) does not.
bool overDrop(const LevelPlan& plan, engine::Vector3 at) {
    return std::any_of(plan.shapes.begin(), plan.shapes.end(), [&](const PlanShape& s) {
        return s.kind == "drop" && at.x >= s.x0 - 0.5f && at.x <= s.x1 + 0.5f && at.z >= s.z0 - 1 && at.z <= s.z1 + 1;
    });
}

}  // namespace

void PlanRecorder::observe(engine::Application& app, const LevelResults& levels) {
    if (done_ || levels.results().total() == 0) return;
    // The first level only: a restart or the next level ends the trace.
    if (levels.results().total() > 1 || (started_ && app.sceneLoads().total() != sceneSerial_)) {
        done_ = true;
        return;
    }
    const LevelResult& result = levels.results().back();
    engine::SceneObject* tagged = app.world().findWithTag("GameManager");
    GameManager* gm = tagged ? tagged->getComponent<GameManager>() : nullptr;
    PlayerScript* column = gm ? gm->playerScript() : nullptr;
    // Returning without setting done_ makes the next frame try again.
    if (!column) return;
    if (!started_) {
        const engine::SceneObject* track = nullptr;
        // With several active tracks the last one in gm.levels wins.
        for (const auto& level : gm->levels)
            if (level && level->activeSelf()) track = level.get();
        if (!track) return;
        // From here on a changed count of scene loads ends the trace, so the count is stored
        // together with the flag that switches the comparison on.
        started_ = true;
        sceneSerial_ = app.sceneLoads().total();
        trace_.plan = describeLevel(app, *gm, *track);
        trace_.plan.level = result.level;
        trace_.plan.track = result.track;
        const engine::SceneObject* lead = column->pants.empty() ? nullptr : column->pants.front().get();
        trace_.plan.startZ = lead ? lead->transform().position().z : gm->PlayerParent->transform().position().z;
    }
    // Copied on each observed frame, so a run that stops early still leaves the latest outcome in
    // the trace.
    trace_.outcome = result.outcome;

    // Compares handles instead of objects, since a pant in column_ may have been destroyed since
    // the last frame.
    auto heldBefore = [&](const engine::Ref<engine::SceneObject>& pant) -> const Held* {
        for (const Held& h : column_)
            if (h.pant.handle() == pant.handle()) return &h;
        return nullptr;
    };
    auto fallen = [](const engine::Ref<engine::SceneObject>& pant) {
        const PantScript* p = pant ? pant->getComponent<PantScript>() : nullptr;
        return p && p->isFallen;
    };
    std::vector<Held> now;
    for (const auto& pant : column->pants) {
        if (!pant) continue;
        const Held* before = heldBefore(pant);
        // A fallen pant inherits its earlier place, so its mark lands where the fall began and not
        // where it dropped to. One that was not in the last column has no earlier place and uses
        // its current position.
        now.push_back({pant, before && fallen(pant) ? before->at : pant->transform().position()});
    }
    // The counter moves only while the column holds a pant, giving points on frames 0, 3, 6 and so
    // on. The end frame adds its own point so that the path reaches the outcome.
    if (!now.empty() && (frames_++ % kPathEvery == 0 || result.endFrame)) trace_.path.push_back({now.front().at.x, now.front().at.z});
    // Pants that left the column before the finish line were lost (past it, humans take them): one mark
    // where the rearmost of them stood, a fall when it fell (a pant destroyed at once: when it stood over a drop).
    if (!gm->isPassedFinishLine) {
        // Three pants leaving in one frame at z 31, 30 and 29 give a single mark at z 29 with a
        // count of 3. On the first observed frame column_ is empty, so nothing can be lost yet.
        const Held* rearmost = nullptr;
        int lost = 0;
        for (const Held& before : column_) {
            if (std::any_of(now.begin(), now.end(), [&](const Held& h) { return h.pant.handle() == before.pant.handle(); })) continue;
            ++lost;
            if (!rearmost || before.at.z < rearmost->at.z) rearmost = &before;
        }
        if (rearmost) {
            // A pant that still exists can be asked whether it fell; for a destroyed one only its
            // last place is left to judge by.
            const bool fell = rearmost->pant ? fallen(rearmost->pant) : overDrop(trace_.plan, rearmost->at);
            trace_.marks.push_back({rearmost->at.x, rearmost->at.z, lost, fell ? "drop" : "barrier"});
        }
    }
    // Has to follow the loss check, because rearmost and heldBefore point into the old column_.
    column_ = std::move(now);
    if (result.outcome == "failed") {
        // The end mark takes the place of the latest loss, which may have been added a few lines
        // above, or else the last path point, whose y holds z. Its pant count is 0 because the
        // loss itself already has a mark.
        PlanMark end{};
        if (!trace_.marks.empty()) end = trace_.marks.back();
        else if (!trace_.path.empty()) end = {trace_.path.back().x, trace_.path.back().y, 0, ""};
        end.cause = "failed";
        end.pants = 0;
        trace_.marks.push_back(end);
    }
    if (result.endFrame) done_ = true;
}

// Returns an error message on failure and nothing on success, the reverse of what readPlanTrace's
// optional means.
std::optional<std::string> writePlanTrace(const std::filesystem::path& file, const PlanTrace& t) {
    auto round2 = [](float v) { return std::round(v * 100) / 100; };
    engine::Json shapes = engine::Json::array();
    for (const PlanShape& s : t.plan.shapes) {
        engine::Json j = {{"kind", s.kind}, {"box", {round2(s.x0), round2(s.x1), round2(s.z0), round2(s.z1)}}};
        // Only gates carry a colour in the file; the reader leaves other shapes at their default
        // white.
        if (s.kind == "gate") j["colour"] = {round2(s.colour.r), round2(s.colour.g), round2(s.colour.b)};
        shapes.push_back(std::move(j));
    }
    engine::Json path = engine::Json::array();
    for (engine::Vector2 p : t.path) path.push_back({round2(p.x), round2(p.y)});
    engine::Json marks = engine::Json::array();
    for (const PlanMark& m : t.marks) marks.push_back({{"x", round2(m.x)}, {"z", round2(m.z)}, {"pants", m.pants}, {"cause", m.cause}});
    engine::Json j = {{"level", t.plan.level},
                      {"track", t.plan.track},
                      {"outcome", t.outcome},
                      {"startZ", round2(t.plan.startZ)},
                      {"finishZ", t.plan.finishZ ? engine::Json(round2(*t.plan.finishZ)) : engine::Json(nullptr)},
                      {"shapes", std::move(shapes)},
                      {"path", std::move(path)},
                      {"marks", std::move(marks)}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << j.dump() << '\n';
    // A file that could not be opened leaves the stream failed too, so this check also covers
    // opening.
    if (!out) return "cannot write " + file.string();
    return std::nullopt;
}

std::optional<PlanTrace> readPlanTrace(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // With exceptions switched off, malformed text yields a discarded value, which the next line
    // turns into an empty result.
    const engine::Json j = engine::Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // A missing key or a value of the wrong type throws from at() or get(), and the whole trace is
    // then given up instead of returned half filled.
    try {
        PlanTrace t;
        t.plan.level = j.at("level").get<int>();
        t.plan.track = j.at("track").get<std::string>();
        t.outcome = j.at("outcome").get<std::string>();
        t.plan.startZ = j.at("startZ").get<float>();
        if (j.at("finishZ").is_number()) t.plan.finishZ = j["finishZ"].get<float>();
        for (const auto& s : j.at("shapes")) {
            const auto& box = s.at("box");
            // The box order is x0, x1, z0, z1, as writePlanTrace stores it.
            PlanShape shape{s.at("kind").get<std::string>(), box.at(0).get<float>(), box.at(1).get<float>(), box.at(2).get<float>(),
                            box.at(3).get<float>()};
            if (s.contains("colour")) shape.colour = {s["colour"][0].get<float>(), s["colour"][1].get<float>(), s["colour"][2].get<float>()};
            t.plan.shapes.push_back(std::move(shape));
        }
        for (const auto& p : j.at("path")) t.path.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
        for (const auto& m : j.at("marks"))
            t.marks.push_back({m.at("x").get<float>(), m.at("z").get<float>(), m.at("pants").get<int>(), m.at("cause").get<std::string>()});
        return t;
    } catch (const engine::Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace app
