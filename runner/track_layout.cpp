/*
 * Reduces scene objects to axis-aligned boxes seen from above and tests a level's tracks with
 * them, reporting what it finds as warnings through the LoadCheck it is given. collectTrackPieces
 * sorts the objects of one track into roads, drops and pieces. checkTrackLayout has checkSteps
 * compare the multiplier steps, finds the finish line, the ground and the roads outside the
 * tracks, and then tests each track in turn. The box helpers ignore rotation, and no state is kept
 * between calls.
 */
#include "runner/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/load_check.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "finale/end_platform_script.h"
#include "finale/human_machine_script.h"
#include "finale/multiplier_script.h"
#include "framework/utils/background_color_change.h"
#include "pants/pant_script.h"
#include "pants/pool_script.h"
#include "pants/spray_gate_script.h"
#include "runner/game_manager.h"

namespace {

// Tolerance in world units, so that rounding raises no warning: a piece 0.04 beyond a road's edge
// still counts as on it, and two roads 0.04 apart as joined.
constexpr float kSlack = 0.05f;

// Rounds to hundredths and lets %g drop the trailing zeros: 12.346 reads 12.35, and 50 reads 50.
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::round(v * 100) / 100);
    return b;
}

using Box = TrackBox;
using Kind = TrackPieceKind;
using Piece = TrackPiece;

// A box placed at its centre with its size in its scale (the road and drop pieces).
Box boxOf(const engine::SceneObject& o) {
    // A mirrored object has a negative scale; without std::abs its x0 would exceed its x1 and no
    // point would test as inside.
    const engine::Vector3 p = o.transform().position(), s = o.transform().lossyScale();
    return {p.x - std::abs(s.x) / 2, p.x + std::abs(s.x) / 2, p.z - std::abs(s.z) / 2, p.z + std::abs(s.z) / 2, p.y + std::abs(s.y) / 2, &o};
}

// The object's box collider in the world, or its scale's box when it has none.
Box colliderBoxOf(const engine::SceneObject& o) {
    const auto* box = o.getComponent<engine::BoxCollider>();
    if (!box) return boxOf(o);
    const engine::Vector3 p = o.transform().position(), s = o.transform().lossyScale();
    // The centre offset keeps the scale's sign, since mirroring moves it to the other side, while
    // the half sizes are absolute. With x 2, scale 2, centre 0.5 and size 1 the centre lands at 3
    // and the box runs from 2 to 4.
    const float cx = p.x + box->center().x * s.x, cz = p.z + box->center().z * s.z;
    const float hx = std::abs(box->size().x * s.x) / 2, hz = std::abs(box->size().z * s.z) / 2;
    return {cx - hx, cx + hx, cz - hz, cz + hz, p.y + (box->center().y + box->size().y / 2) * std::abs(s.y), &o};
}

// The boxes of the meshes below `o` put together (a machine's body), or its collider's when it has none.
Box meshesBoxOf(const engine::SceneObject& o) {
    std::optional<Box> all;
    std::vector<const engine::SceneObject*> open = {&o};
    while (!open.empty()) {
        const engine::SceneObject* at = open.back();
        open.pop_back();
        if (at->getComponent<engine::MeshRenderer>()) {
            const Box b = boxOf(*at);
            // The first mesh found starts the union; a default Box would pull the world's origin
            // into it, as its fields are 0.
            if (!all) all = b;
            all->x0 = std::min(all->x0, b.x0), all->x1 = std::max(all->x1, b.x1);
            all->z0 = std::min(all->z0, b.z0), all->z1 = std::max(all->z1, b.z1), all->top = std::max(all->top, b.top);
        }
        for (size_t i = 0; i < at->childCount(); ++i) open.push_back(at->child(i));
    }
    if (!all) return colliderBoxOf(o);
    all->object = &o;
    return *all;
}

// A pool's surface: the pool mesh beside its entry volume (a pool template's), else the entry volume.
Box poolBoxOf(const engine::SceneObject& entry) {
    // Searches the children of the entry's parent, one level deep, and takes the first with the
    // pool mesh. An entry without a parent goes straight to its collider.
    if (const engine::SceneObject* pool = entry.parent())
        for (size_t i = 0; i < pool->childCount(); ++i)
            if (const auto* mesh = pool->child(i)->getComponent<engine::MeshRenderer>(); mesh && mesh->mesh == "models/pool.glb") {
                Box b = boxOf(*pool->child(i));
                b.object = &entry;
                return b;
            }
    return colliderBoxOf(entry);
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Barrier: return "barrier";
        case Kind::LoosePant: return "loose pant";
        case Kind::MudPool:
        case Kind::WaterPool: return "pool";
        case Kind::Gate: return "spray gate";
        case Kind::Machine: return "machine";
        case Kind::FinishLine: return "finish line";
        case Kind::Platform: return "end platform";
        case Kind::TowerStep: return "tower step";
    }
    return "";
}

bool inside(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The step's multiplier as its name gives it ("Step x2.5" gives 2.5), or NaN.
float stepValue(const std::string& name) {
    const size_t x = name.rfind('x');
    if (x == std::string::npos) return NAN;
    char* end = nullptr;
    const float v = std::strtof(name.c_str() + x + 1, &end);
    // strtof moves end past what it could read. Nothing read ("Step x") or text left over ("Step
    // x2b") gives NaN, and checkSteps then compares no values.
    return end && end != name.c_str() + x + 1 && *end == '\0' ? v : NAN;
}

// Compares each step with the nearest non-empty entry before it, not with the highest so far: of
// heights 1, 5, 3, 4 only the 3 is reported. Equal heights count as out of order, and values are
// looked at only when the heights are right, so a step gets one warning at most.
void checkSteps(const GameManager& game, engine::LoadCheck& at) {
    const engine::SceneObject* previous = nullptr;
    for (size_t i = 0; i < game.multipliers.size(); ++i) {
        const engine::SceneObject* step = game.multipliers[i].get();
        if (!step) continue;
        if (previous) {
            const float y0 = previous->transform().position().y, y1 = step->transform().position().y;
            const float v0 = stepValue(previous->name()), v1 = stepValue(step->name());
            if (y1 <= y0 + kSlack)
                at.warn("multipliers", i,
                        "the step \"" + step->name() + "\" (y " + num(y1) + ") is not above the one listed before it, \"" + previous->name() +
                            "\" (y " + num(y0) + "): list the steps lowest first, as the tower climbs");
            else if (!std::isnan(v0) && !std::isnan(v1) && v1 <= v0)
                at.warn("multipliers", i,
                        "the step \"" + step->name() + "\" pays no more than the one below it, \"" + previous->name() +
                            "\": the steps' multipliers should rise as the tower climbs");
        }
        previous = step;
    }
}

}  // namespace

bool isTrackRoad(const engine::SceneObject& o) {
    const auto* mesh = o.getComponent<engine::MeshRenderer>();
    return mesh && mesh->mesh == "models/track.glb";
}

// Adds to out without clearing it, so each track needs a fresh one. A return ends the walk for
// that branch: track meshes below a barrier, a loose pant, a machine, a platform or a tower step
// are not counted as road.
void collectTrackPieces(const engine::SceneObject& o, TrackPieces& out) {
    const engine::Vector3 p = o.transform().position();
    if (o.tag() == "Obstacle") {
        out.pieces.push_back({Kind::Barrier, &o, p, colliderBoxOf(o)});
        return;
    }
    // The tag is tested before the mesh, so a track mesh tagged as a drop is listed as a drop and
    // not also as a road.
    if (o.tag() == "Fall") out.drops.push_back(boxOf(o));
    else if (isTrackRoad(o)) out.roads.push_back(boxOf(o));
    if (o.getComponent<PantScript>()) {
        out.pieces.push_back({Kind::LoosePant, &o, p, colliderBoxOf(o)});
        return;
    }
    if (o.getComponent<HumanMachineScript>() || o.getComponent<EndPlatformScript>()) {
        out.pieces.push_back({o.getComponent<HumanMachineScript>() ? Kind::Machine : Kind::Platform, &o, p, meshesBoxOf(o)});
        return;
    }
    if (o.getComponent<MultiplierScript>()) {
        out.pieces.push_back({Kind::TowerStep, &o, p, colliderBoxOf(o)});
        return;
    }
    if (o.tag() == "FinishLine") out.pieces.push_back({Kind::FinishLine, &o, p, colliderBoxOf(o)});
    // No return from here on: one object may be several of these at once, and its children are
    // still visited. A tag other than WaterEnter makes the pool mud.
    if (o.getComponent<PoolScript>()) out.pieces.push_back({o.tag() == "WaterEnter" ? Kind::WaterPool : Kind::MudPool, &o, p, poolBoxOf(o)});
    if (const auto* gate = o.getComponent<SprayGateScript>()) out.pieces.push_back({Kind::Gate, &o, p, colliderBoxOf(o), gate->color});
    for (size_t i = 0; i < o.childCount(); ++i) collectTrackPieces(*o.child(i), out);
}

void checkTrackLayout(const GameManager& game, engine::LoadCheck& at) {
    if (!at.scene()) return;
    checkSteps(game, at);

    // The finish line, the roads outside the tracks (the finale's) and the scenery's ground.
    const engine::SceneObject* finish = nullptr;
    const engine::SceneObject* ground = nullptr;
    for (const engine::SceneObject* o : at.objects()) {
        if (!finish && o->tag() == "FinishLine") finish = o;
        if (const auto* looks = o->getComponent<Reusable::BackgroundColorChange>(); looks && !ground && looks->mr)
            ground = &looks->mr->sceneObject();
    }
    std::vector<const engine::SceneObject*> tracks;
    for (const auto& t : game.levels)
        if (t) tracks.push_back(t.get());
    std::vector<Box> otherRoads;
    // A road below a track belongs to that track alone; otherwise it would seem to hold up the
    // pieces of the other tracks and hide their gaps.
    for (const engine::SceneObject* o : at.objects())
        if (isTrackRoad(*o) && std::none_of(tracks.begin(), tracks.end(), [&](const engine::SceneObject* t) { return inside(*o, *t); }))
            otherRoads.push_back(boxOf(*o));
    const float finishZ = finish ? finish->transform().position().z : NAN;
    // A plane mesh is 10 units a side.
    const float groundEnd = ground ? ground->transform().position().z + 5 * std::abs(ground->transform().lossyScale().z) : NAN;

    for (const engine::SceneObject* track : tracks) {
        if (track->activeSelf())
            at.warnAt(*track, "active",
                      "the track \"" + track->name() + "\" is left active: it plays on top of the track the level activates");
        TrackPieces found;
        collectTrackPieces(*track, found);
        const std::vector<Box>& roads = found.roads;
        const std::vector<Box>& drops = found.drops;
        const std::vector<Piece>& pieces = found.pieces;
        if (roads.empty()) {
            // A track of pieces and no road: its pieces stand on nothing, and so does the column.
            if (!pieces.empty() || !drops.empty())
                at.warnAt(*track, "", "the track \"" + track->name() + "\" has no road: the column runs off into nothing (lay a "
                                      "\"road\" piece under it, from the player root to the finish line)");
            // The steps below use roads.front(), so a track without roads must stop here.
            continue;
        }

        // A line of loose pants off the road is one slip: each rule is told once for the pants of one parent.
        std::set<std::pair<const engine::SceneObject*, int>> told;
        // Keyed by parent and rule number: five pants in a line off the road give one warning,
        // worded for the first of them, and the same line can still give another for rule 2. Other
        // kinds are told each time.
        auto warnAt = [&](const Piece& p, int rule, std::string_view field, std::string message) {
            if (p.kind == Kind::LoosePant && !told.insert({p.object->parent(), rule}).second) return;
            at.warnAt(*p.object, field, std::move(message));
        };
        for (const Piece& p : pieces) {
            // The finale's pieces stand where they stand by design.
            if (p.kind == Kind::Machine || p.kind == Kind::FinishLine || p.kind == Kind::Platform || p.kind == Kind::TowerStep) continue;
            const std::string what = std::string("this ") + kindName(p.kind) + " (x " + num(p.at.x) + ", z " + num(p.at.z) + ")";
            const Box* under = nullptr;
            for (const Box& r : roads)
                if (p.at.x >= r.x0 - kSlack && p.at.x <= r.x1 + kSlack && p.at.z >= r.z0 - kSlack && p.at.z <= r.z1 + kSlack) under = &r;
            if (!under) {
                for (const Box& r : otherRoads)
                    if (p.at.x >= r.x0 - kSlack && p.at.x <= r.x1 + kSlack && p.at.z >= r.z0 - kSlack && p.at.z <= r.z1 + kSlack) under = &r;
            }
            if (!under)
                warnAt(p, 0, "position", what + " stands off the road");
            else if (p.at.y < under->top - kSlack)
                warnAt(p, 1, "position",
                          what + " is under the road (y " + num(p.at.y) + ", the road's top is at y " + num(under->top) + ")");
            // With the finish line at z 200, a barrier at 160 is in the free stretch and one at
            // exactly 150 is not. One at 200.02 is within the tolerance, so it is told as in the
            // stretch, not as past the line.
            if (finish && p.at.z > finishZ + kSlack)
                warnAt(p, 2, "position", what + " is past the finish line (z " + num(finishZ) + ")");
            else if (finish && p.kind == Kind::Barrier && p.at.z > finishZ - kHazardFreeBeforeFinish)
                at.warnAt(*p.object, "position",
                          what + " is in the last " + num(kHazardFreeBeforeFinish) + " before the finish line (z " + num(finishZ) +
                              "), which stays free of barriers and drops");
            if (p.kind == Kind::Gate) {
                const auto& g = *p.object->getComponent<SprayGateScript>();
                if (g.color == engine::Color::white() && !g.isYellow && !g.isRed && !g.isGreen && !g.isPink && !g.isOrange)
                    at.warnAt(*p.object, "", "this spray gate has no colour: it shows no paint and paints pants white (use a "
                                             "spray-gate-<colour> template)");
            }
        }
        for (const Box& d : drops) {
            // A drop is judged by its whole length: with the finish line at 200, one from 148 to
            // 152 reaches into the stretch and is told, one from 146 to 150 only touches it.
            if (finish && d.z1 > finishZ - kHazardFreeBeforeFinish && d.z0 < finishZ + kSlack)
                at.warnAt(*d.object, "position",
                          "this drop (z " + num(d.z0) + " to " + num(d.z1) + ") is in the last " + num(kHazardFreeBeforeFinish) +
                              " before the finish line (z " + num(finishZ) + "), which stays free of barriers and drops");
        }

        // From the track's first road to the finish line, every stretch has road under it, or a drop.
        std::vector<std::pair<float, float>> spans;
        for (const Box& r : roads) spans.push_back({r.z0, r.z1});
        for (const Box& r : otherRoads) spans.push_back({r.z0, r.z1});
        // A drop counts for one unit more at each end, so small joints between it and the road are
        // not told as gaps: 78 to 82 covers 77 to 83.
        for (const Box& d : drops) spans.push_back({d.z0 - 1, d.z1 + 1});
        // The single pass below needs the spans in order of their start; unsorted, it could tell a
        // gap that a later span fills.
        std::sort(spans.begin(), spans.end());
        float start = roads.front().z0;
        for (const Box& r : roads) start = std::min(start, r.z0);
        // Without a finish line the end is the start, so no gap is told.
        const float end = finish ? finishZ : start;
        float covered = start;
        // covered is how far the track is held up so far. Roads from -6 to 100 and from 110 to
        // 200, with the finish line at 200, move it to 100, give a warning for 100 to 110, then
        // move it to 200.
        for (const auto& [z0, z1] : spans) {
            if (z1 <= covered) continue;
            if (z0 > covered + kSlack && covered < end) {
                at.warnAt(*track, "", "from z " + num(covered) + " to " + num(std::min(z0, end)) +
                                          " the track has neither road nor a drop: the column runs off into nothing");
            }
            covered = std::max(covered, z1);
        }
        // Catches spans that stop short of the finish line. When a later span begins beyond the
        // line, covered has already passed it, so that gap is told only once, above.
        if (finish && covered < end - kSlack)
            at.warnAt(*track, "", "from z " + num(covered) + " to the finish line at z " + num(end) + " the track has neither road nor a drop");

        float roadEnd = start;
        for (const Box& r : roads) roadEnd = std::max(roadEnd, r.z1);
        if (ground && roadEnd > groundEnd + kSlack)
            at.warnAt(*track, "", "the track's road runs to z " + num(roadEnd) + ", past the scenery's ground, which ends at z " +
                                      num(groundEnd) + ": the column runs on over the bare background");
    }
    // Kept out of the loop over the tracks, or each of these roads would be told once per track.
    if (ground)
        for (const Box& r : otherRoads)
            if (r.z1 > groundEnd + kSlack)
                at.warnAt(*r.object, "", "this road runs to z " + num(r.z1) + ", past the scenery's ground, which ends at z " + num(groundEnd));
}
