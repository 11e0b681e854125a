/*
 * Turns a run's records and live components into JSON. runReport reads the lists kept by the run's
 * services, the log and the application, reshapes each into an array of small objects, and adds
 * the dump it was handed. dumpType picks components out of a world and calls dumpComponent for
 * each; that builds the common entry, which addRenderer and addAnimator then extend in place. Dump
 * entries carry their full float digits until runReport shortens the finished report as its last
 * step.
 */
#include "app/run_report.h"

#include <charconv>
#include <cstdlib>

#include "app/level_results.h"
#include "engine/anim/animator.h"
#include "engine/core/compat.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/material_field.h"
#include "engine/runtime/application.h"

namespace app {
namespace {

engine::Json vec3(engine::Vector3 v) { return engine::Json::array({v.x, v.y, v.z}); }

// Every colour property by name, the main colour as "_BaseColor".
engine::Json colorsOf(const engine::Material& m) {
    // The main colour is stored after the property dump, so it replaces an entry of the same name
    // there.
    engine::Json colors = engine::FieldTraits<engine::ColorProperties>::dump(m.colors);
    colors[std::string(engine::Material::kBaseColor)] = engine::FieldTraits<engine::Color>::dump(m.color);
    return colors;
}

void addRenderer(const engine::Renderer& r, engine::Json& entry) {
    // What the renderer draws: its own copy ("Jean (Instance)") once it has one, else the shared asset.
    const engine::Material* m = r.sharedMaterial.get();
    // Without a material the entry still gets both keys, as null and an empty object, so a reader
    // can rely on them for any renderer.
    entry["material"] = m ? engine::Json(m->assetName()) : engine::Json(nullptr);
    entry["colors"] = m ? colorsOf(*m) : engine::Json::object();
    // The key is present for particle renderers alone; on other renderers it is missing rather
    // than false.
    if (auto* p = dynamic_cast<const engine::ParticleRenderer*>(&r)) entry["playing"] = p->isPlaying();
}

void addAnimator(const engine::Animator& a, engine::Json& entry) {
    entry["state"] = a.state();
    engine::Json triggers = engine::Json::array();
    for (const engine::AnimatorTrigger& t : a.triggers()) triggers.push_back({{"frame", t.frame}, {"name", t.name}});
    entry["triggers"] = std::move(triggers);
}

}  // namespace

engine::Json dumpComponent(const engine::Component& c) {
    const engine::SceneObject& o = c.sceneObject();
    const engine::Transform& t = o.transform();
    engine::Json entry = {{"path", o.path()},
                          {"tag", o.tag()},
                          {"active", o.activeSelf()},
                          {"activeInHierarchy", o.activeInHierarchy()},
                          {"enabled", c.enabled()},
                          {"localPosition", vec3(t.localPosition())},
                          {"localEulerAngles", vec3(t.localEulerAngles())},
                          {"localScale", vec3(t.localScale())},
                          {"position", vec3(t.position())},
                          {"eulerAngles", vec3(t.eulerAngles())},
                          {"lossyScale", vec3(t.lossyScale())},
                          {"fields", c.typeInfo().dumpFields(c)}};
    // Both helpers add keys to the finished common entry, so they must run after it is built. A
    // component that is neither kind keeps just the common keys.
    if (auto* r = dynamic_cast<const engine::Renderer*>(&c)) addRenderer(*r, entry);
    if (auto* a = dynamic_cast<const engine::Animator*>(&c)) addAnimator(*a, entry);
    return entry;
}

engine::Json dumpType(const engine::World& world, std::string_view type) {
    engine::Json list = engine::Json::array();
    // The type name must match exactly, and components whose object is no longer live are skipped.
    // With no match the result is an empty array, not null.
    for (const engine::Component* c : world.components())
        if (c->typeInfo().name == type && c->sceneObject().isLive()) list.push_back(dumpComponent(*c));
    return list;
}

void shortenFloats(engine::Json& report) {
    // Arrays and objects are walked recursively and changed in place; the loop visits an object's
    // values, so keys stay as they are.
    if (report.is_structured()) {
        for (auto& v : report) shortenFloats(v);
        return;
    }
    // Integers such as frame numbers, and strings, booleans and nulls, are left untouched.
    if (!report.is_number_float()) return;
    // Narrowing to float first is what finds the short form: 0.30000001192092896 becomes 0.3f,
    // prints as "0.3", and is read back as the double 0.3, which JSON then writes as 0.3.
    const auto f = static_cast<float>(report.get<double>());
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    char digits[32];
    auto [end, ec] = engine::compat::to_chars(digits, digits + sizeof digits - 1, f);
    if (ec != std::errc()) return;
    *end = '\0';
    report = std::strtod(digits, nullptr);
}

engine::Json runReport(const RunRecord& run) {
    engine::Application& application = run.application;
    engine::Json report;
    report["frames"] = application.framesRun();
    report["scene"] = application.activeSceneName();
    report["buildIndex"] = application.activeBuildIndex();
    report["settings"] = application.settings().savedJson();
    engine::Json a = engine::Json::array();
    for (auto& e : run.analytics.events())
        a.push_back({{"frame", e.frame}, {"event", engine::analyticsEventName(e.event)}, {"level", e.level}});
    report["analytics"] = a;
    engine::Json h = engine::Json::array();
    for (auto& p : run.haptics.pulses()) h.push_back({{"frame", p.frame}, {"kind", engine::hapticKindName(p.kind)}});
    report["haptics"] = h;
    engine::Json sounds = engine::Json::array();
    for (auto& e : run.sound.started()) sounds.push_back({{"frame", e.frame}, {"name", engine::soundEffectName(e.effect)}});
    report["sounds"] = sounds;
    engine::Json log = engine::Json::array();
    for (auto& e : engine::Log::entries())
        log.push_back({{"frame", e.frame}, {"level", e.level == engine::LogLevel::Warning ? "warning" : "info"}, {"text", e.text}});
    report["log"] = log;
    report["dump"] = run.dump;
    engine::Json loads = engine::Json::array();
    for (auto& l : application.sceneLoads()) {
        // An error takes precedence over the reload flag, so a reload that failed reads "failed".
        // The message is added under "error" in that case alone.
        engine::Json entry = {{"frame", l.frame}, {"scene", l.scene}, {"buildIndex", l.buildIndex}, {"outcome", l.error ? "failed" : l.reload ? "reloaded" : "loaded"}};
        if (l.error) entry["error"] = *l.error;
        loads.push_back(entry);
    }
    report["sceneLoads"] = loads;
    report["levels"] = run.levels.toJson();
    // A session of hours keeps the newest entries of each list only: how many came before them.
    engine::Json dropped = engine::Json::object();
    // Zero counts are not written, and "dropped" itself is left out when no list lost an entry.
    auto note = [&](const char* list, uint64_t n) {
        if (n) dropped[list] = n;
    };
    note("analytics", run.analytics.events().dropped());
    note("haptics", run.haptics.pulses().dropped());
    note("sounds", run.sound.started().dropped());
    note("log", engine::Log::entries().dropped());
    note("sceneLoads", application.sceneLoads().dropped());
    note("levels", run.levels.results().dropped());
    if (!dropped.empty()) report["dropped"] = dropped;
    // Must stay after the last key is added, since values stored later would keep their long
    // digits.
    shortenFloats(report);
    return report;
}

}  // namespace app
