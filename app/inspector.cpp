/*
 * Draws the developer panels over a frame with Dear ImGui and lets the running scene be edited.
 * ImGui is immediate mode, so draw rebuilds its widgets each frame from the current values of the
 * world and writes a value back when its widget reports a change. handleEvent feeds SDL events to
 * ImGui, which acts on them in the following draw. The selection, half-typed JSON, the last error
 * and the frame times live in Impl between frames. Reflected fields are written through
 * Application::editField, while the active and enabled switches and the position are set on the
 * object directly.
 */
#include "app/inspector.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/platform/analytics.h"
#include "engine/platform/display.h"
#include "engine/platform/haptics.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/runtime/application.h"

namespace app {
namespace {

// services multiplies this by the current frame rate, because pulses and events carry frame
// numbers and not times.
constexpr double kRecentSeconds = 10;

}  // namespace

// What must outlive a single draw. Keeping it behind a pointer means inspector.h itself includes
// neither ImGui nor SDL.
struct Inspector::Impl {
    engine::Application& app;
    SDL_Window* window = nullptr;
    // A handle and not a pointer: objectPanel resolves it again on each draw and shows a hint when
    // nothing comes back.
    engine::Handle selected;
    // The component part of the key is its handle index, so two components of one type keep
    // separate texts. An entry lives from the first change until Apply.
    std::unordered_map<std::string, std::string> rawEdits;  // "component/field" -> JSON being typed
    // One message shared by all fields: it stays under the components until an edit succeeds or
    // another failure replaces it.
    std::string lastError;
    std::deque<float> frameTimes;
    // May be null, in which case services leaves out the GL error line.
    const engine::gl::GlRenderer* renderer = nullptr;

    explicit Impl(engine::Application& a) : app(a) {}

    // Edits one field through the application, so that the component's onEdit runs.
    void edit(engine::Component& c, const std::string& field, const engine::Json& value) {
        if (auto err = app.editField(c, field, value)) lastError = *err;
        else lastError.clear();
    }

    // Picks a widget from the JSON type of the field's dumped value, not from its C++ type, so a
    // new field type needs no code here as long as it dumps to JSON. The "##" suffix is part of
    // ImGui's ID but is not displayed: field "speed" on component 12 gets the ID "speed##12" and
    // the label "speed".
    void fieldWidget(engine::Component& c, const engine::FieldInfo& f) {
        engine::Json v = f.ops->dump(c);
        std::string id = f.name + "##" + std::to_string(c.handle().index);
        if (v.is_boolean()) {
            bool b = v.get<bool>();
            if (ImGui::Checkbox(id.c_str(), &b)) edit(c, f.name, b);
        } else if (v.is_number_integer()) {
            // Integers are tested before the general number case, since is_number is true for them
            // too and would give them a float slider. With EnterReturnsTrue typed digits are
            // applied on Enter, not one by one.
            int i = v.get<int>();
            if (ImGui::InputInt(id.c_str(), &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) edit(c, f.name, i);
        } else if (v.is_number()) {
            // A drag reports a change on each frame it moves, so the edit runs repeatedly while
            // the mouse is dragged.
            float x = v.get<float>();
            if (ImGui::DragFloat(id.c_str(), &x, 0.05f)) edit(c, f.name, x);
        } else if (v.is_string()) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s", v.get<std::string>().c_str());
            if (ImGui::InputText(id.c_str(), buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) edit(c, f.name, std::string(buf));
        } else if (v.is_array() && v.size() >= 2 && v.size() <= 4 &&
                   std::all_of(v.begin(), v.end(), [](const engine::Json& e) { return e.is_number(); })) {
            // Two to four numbers are edited as one vector. The unused places stay 0 and are not
            // written back: a 3-element array reads x[0] to x[2] and returns an array of 3.
            float x[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < v.size(); ++i) x[i] = v[i].get<float>();
            bool changed = v.size() == 2 ? ImGui::DragFloat2(id.c_str(), x, 0.05f)
                           : v.size() == 3 ? ImGui::DragFloat3(id.c_str(), x, 0.05f)
                                           : ImGui::DragFloat4(id.c_str(), x, 0.01f);
            if (changed) {
                engine::Json out = engine::Json::array();
                for (size_t i = 0; i < v.size(); ++i) out.push_back(x[i]);
                edit(c, f.name, out);
            }
        } else {
            // Lists, references, colours by name...: edited as the JSON a scene file would hold.
            std::string key = std::to_string(c.handle().index) + "/" + f.name;
            // A text being typed takes precedence over the field's current value; without this the
            // dump would replace the typing on the next frame.
            auto it = rawEdits.find(key);
            std::string text = it != rawEdits.end() ? it->second : v.dump();
            char buf[1024];
            std::snprintf(buf, sizeof buf, "%s", text.c_str());
            if (ImGui::InputText(id.c_str(), buf, sizeof buf)) rawEdits[key] = buf;
            // The iterator dates from before this frame's typing, so Apply appears the frame after
            // the first change. Later changes overwrite the same entry, and it->second is then the
            // text now in the box.
            if (it != rawEdits.end()) {
                ImGui::SameLine();
                if (ImGui::SmallButton(("Apply##" + key).c_str())) {
                    // No callback, no exceptions, comments allowed: malformed text comes back as a
                    // discarded value, which the next line reports instead of throwing.
                    engine::Json parsed = engine::Json::parse(it->second, nullptr, false, true);
                    if (parsed.is_discarded()) lastError = f.name + ": not JSON";
                    else edit(c, f.name, parsed);
                    // Dropped whether or not the edit was accepted, so the box shows the field's
                    // real value again. The iterator must not be used after this.
                    rawEdits.erase(key);
                }
            }
        }
    }

    // Draws one object and, when its node is open, its children by recursion. With OpenOnArrow a
    // single click on the label only selects; the arrow unfolds.
    void tree(engine::SceneObject& o) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (o.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
        if (o.handle() == selected) flags |= ImGuiTreeNodeFlags_Selected;
        // Push and pop test the same condition and nothing between them changes it, so ImGui's
        // style stack stays balanced. Inactive objects are greyed, including those inactive
        // through a parent.
        if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
        // The ID comes from the handle index, not the name, so siblings with equal names stay
        // separate and a renamed object keeps its open state.
        bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.handle().index)), flags, "%s", o.name().c_str());
        if (!o.activeInHierarchy()) ImGui::PopStyleColor();
        // Refers to the last item submitted, so it has to come before the children are drawn.
        if (ImGui::IsItemClicked()) selected = o.handle();
        if (open) {
            for (size_t i = 0; i < o.childCount(); ++i)
                if (engine::SceneObject* c = o.child(i)) tree(*c);
            // Needed for each node that returned open, leaves included.
            ImGui::TreePop();
        }
    }

    void objectPanel() {
        // The cast relies on selected being set only from SceneObject handles, which tree does.
        auto* o = static_cast<engine::SceneObject*>(engine::Object::resolve(selected));
        if (!o) {
            ImGui::TextDisabled("Select an object in the scene tree");
            return;
        }
        ImGui::Text("%s  (tag %s)", o->path().c_str(), o->tag().c_str());
        bool active = o->activeSelf();
        if (ImGui::Checkbox("active", &active)) o->setActive(active);
        engine::Vector3 p = o->transform().localPosition();
        float xyz[3] = {p.x, p.y, p.z};
        if (ImGui::DragFloat3("local position", xyz, 0.05f)) o->transform().setLocalPosition({xyz[0], xyz[1], xyz[2]});
        for (const auto& comp : o->components()) {
            engine::Component& c = *comp;
            // Scopes the widget IDs to this component; otherwise the "enabled" boxes of all
            // components would share one ID.
            ImGui::PushID(&c);
            if (ImGui::CollapsingHeader(c.typeInfo().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                bool enabled = c.enabled();
                if (ImGui::Checkbox("enabled", &enabled)) c.setEnabled(enabled);
                for (const engine::FieldInfo& f : c.typeInfo().fields) fieldWidget(c, f);
            }
            ImGui::PopID();
        }
        if (!lastError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", lastError.c_str());
    }

    // Runs only while the inspector is open, so the frame times cover the frames drawn with it
    // visible, at most the last 240.
    void services(float dt) {
        frameTimes.push_back(dt * 1000);
        while (frameTimes.size() > 240) frameTimes.pop_front();
        std::vector<float> ft(frameTimes.begin(), frameTimes.end());
        float avg = 0;
        for (float f : ft) avg += f;
        // The sum is in milliseconds: 240 frames of 16.67 ms average 16.67, shown as 60 fps.
        avg /= static_cast<float>(std::max<size_t>(ft.size(), 1));
        ImGui::Text("frame %lld   %.2f ms (%.0f fps)   target %d fps", static_cast<long long>(app.framesRun()), avg,
                    avg > 0 ? 1000 / avg : 0.0f, app.targetFrameRate());
        float lo = ft.empty() ? 0 : *std::min_element(ft.begin(), ft.end());
        float hi = ft.empty() ? 0 : *std::max_element(ft.begin(), ft.end());
        ImGui::Text("last %zu frames: %.1f to %.1f ms", ft.size(), lo, hi);
        if (renderer) {
            const engine::gl::GlErrorLog& e = renderer->glErrors();
            if (e.total == 0) ImGui::Text("GL errors: none");
            else
                ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "GL errors: %lld, the last 0x%04x in frame %lld", static_cast<long long>(e.total), e.last,
                                   static_cast<long long>(e.lastFrame));
        }
        // Frames are a clock here: the last seconds at the current pace.
        double fps = avg > 0 ? 1000.0 / avg : 60;
        // At an average of 20 ms the pace is 50 fps, so 10 seconds become 500 frames, and at frame
        // 1200 entries from frame 700 on are listed. An average of 0 falls back to 60 fps. Early
        // in a run the limit is negative and nothing is filtered out.
        auto recent = static_cast<int64_t>(kRecentSeconds * fps);
        int64_t since = app.frameIndex() - recent;
        if (ImGui::CollapsingHeader("Haptic pulses (last seconds)", ImGuiTreeNodeFlags_DefaultOpen))
            if (auto* h = engine::haptics())
                for (const auto& p : h->pulses())
                    if (p.frame >= since) ImGui::Text("frame %lld  %s", static_cast<long long>(p.frame), std::string(engine::hapticKindName(p.kind)).c_str());
        if (ImGui::CollapsingHeader("Analytics events (last seconds)", ImGuiTreeNodeFlags_DefaultOpen))
            if (auto* a = engine::analytics())
                for (const auto& e : a->events())
                    if (e.frame >= since)
                        ImGui::Text("frame %lld  %s level %d", static_cast<long long>(e.frame),
                                    std::string(engine::analyticsEventName(e.event)).c_str(), e.level);
    }
};

// The context must exist before GetIO or either backend is used, and the window's GL context must
// be current, since both backends are set up from it.
Inspector::Inspector(engine::Application& app, engine::Display&, const engine::gl::GlRenderer* renderer) : impl_(std::make_unique<Impl>(app)) {
    impl_->renderer = renderer;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the working directory
    ImGui::StyleColorsDark();
    impl_->window = SDL_GL_GetCurrentWindow();
    ImGui_ImplSDL2_InitForOpenGL(impl_->window, SDL_GL_GetCurrentContext());
    // The shader version the backend puts at the top of its shaders; it has to suit the ES 3.0
    // context.
    ImGui_ImplOpenGL3_Init("#version 300 es");
}

// The backends go before the context, because their shutdown still uses it.
Inspector::~Inspector() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// While hidden, ImGui sees no events and the game gets them all, even when draw shows an error
// panel. When visible, ImGui sees each event first, and mouse and keyboard events are withheld
// from the game only if it wants that device.
bool Inspector::handleEvent(const void* nativeEvent) {
    const auto* e = static_cast<const SDL_Event*>(nativeEvent);
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(e);
    ImGuiIO& io = ImGui::GetIO();
    bool pointer = e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP || e->type == SDL_MOUSEMOTION ||
                   e->type == SDL_MOUSEWHEEL;
    bool key = e->type == SDL_KEYDOWN || e->type == SDL_KEYUP || e->type == SDL_TEXTINPUT;
    if (key && e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F1) return false;  // the toggle stays the game loop's
    return (pointer && io.WantCaptureMouse) || (key && io.WantCaptureKeyboard);
}

void Inspector::draw(float dt) {
    // A scene that failed to load is shown whether the inspector is open or not: a broken level must
    // not look like a game that runs well (the log has the same text).
    const engine::Application::SceneLoadRecord* failed = nullptr;
    // (A live reload that failed has its own panel, in the game's UI: see live_reload.h.)
    for (const auto& l : impl_->app.sceneLoads())
        if (l.error && !l.reload) failed = &l;
    // So is a save of the progress that failed: the money on screen is not kept.
    const std::string& saveError = impl_->app.settings().lastSaveError();
    // Leaves before NewFrame: once a frame is begun it has to reach Render, as both ways out below
    // do.
    if (!visible_ && !failed && saveError.empty()) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (failed || !saveError.empty()) {
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        // The pivot (0, 1) puts the window's bottom left corner at this point, so it grows
        // upwards. In a 1280 by 720 window that corner is at (8, 712) and the width is 1264; a
        // height of 0 fits the text.
        ImGui::SetNextWindowPos(ImVec2(8, screen.y - 8), ImGuiCond_Always, ImVec2(0, 1));
        ImGui::SetNextWindowSize(ImVec2(screen.x - 16, 0), ImGuiCond_Always);
        ImGui::Begin(failed ? "Scene load failed" : "Progress not saved", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
        if (failed) {
            ImGui::TextColored(ImVec4(1, 0.35f, 0.3f, 1), "Scene \"%s\" failed to load at frame %lld:", failed->scene.c_str(),
                               static_cast<long long>(failed->frame));
            ImGui::TextWrapped("%s", failed->error->c_str());
        }
        if (!saveError.empty()) {
            ImGui::TextColored(ImVec4(1, 0.35f, 0.3f, 1), "The progress was not saved:");
            ImGui::TextWrapped("%s", saveError.c_str());
        }
        ImGui::End();
    }
    if (!visible_) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return;
    }
    // FirstUseEver only sets the starting place, so moving or resizing the window lasts for the
    // rest of the run.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 640), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector (F1)")) {
        impl_->services(dt);
        ImGui::Separator();
        // Only live objects without a parent start a tree here; the others are reached through
        // their parents. EndChild and End are called whatever BeginChild and Begin return, as
        // ImGui requires.
        if (ImGui::BeginChild("tree", ImVec2(0, 220), true)) {
            for (const auto& o : impl_->app.world().objects())
                if (o->isLive() && !o->parent()) impl_->tree(*o);
        }
        ImGui::EndChild();
        impl_->objectPanel();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
