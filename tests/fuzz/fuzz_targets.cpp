#include "fuzz/fuzz_targets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/io/asset_database.h"
#include "engine/io/input_timeline.h"
#include "engine/io/scene_loader.h"
#include "engine/io/settings_store.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// A property that must hold for every input; a failure stops the run as a crash would.
void require(bool ok) {
    if (!ok) std::abort();
}

// The JSON library's own wording ("[json.exception.parse_error.101] ...") never reaches a message. Its
// bracketed prefix is what gives it away: an input may well hold the words themselves (in a key that a
// message then quotes), and those are the player's words, not the library's.
void requireOurWords(const std::string& message) { require(message.find("[json.exception.") == std::string::npos); }

// One scratch directory per process, removed at exit.
const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "indigo-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

void write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void setUp() {
    static bool done = [] {
        engine::Log::setEcho(false);
        engine::registerEngineTypes();
        return true;
    }();
    (void)done;
    engine::Log::clear();
}

}  // namespace

void sceneLoader(const uint8_t* data, size_t size) {
    setUp();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path assets = scratch() / "assets";
    std::error_code ec;
    fs::remove_all(assets, ec);
    const char* names[] = {"scenes/s.json", "templates/t.json", "config/a.json"};
    for (int part = 0; part < 3; ++part) {
        size_t cut = input.find("\n#---\n");
        write(assets / names[part], input.substr(0, cut));
        if (cut == std::string_view::npos) break;
        input.remove_prefix(cut + 6);
    }
    engine::AssetDatabase db(assets);
    db.setObjectLimit(20'000);  // keeps each run short; the bound itself is what is exercised
    engine::SceneLoader loader(db);
    engine::StagedScene staged = loader.loadFile(assets / names[0]);
    if (staged.error) {
        requireOurWords(*staged.error);
        require(staged.objects.empty());
    }
    for (auto& w : staged.warnings) requireOurWords(w);
    // Every loaded component dumps fields that are valid JSON text.
    for (auto& o : staged.objects)
        for (auto& c : o->components()) (void)c->typeInfo().dumpFields(*c).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void inputTimeline(const uint8_t* data, size_t size) {
    setUp();
    const fs::path file = scratch() / "timeline.json";
    write(file, std::string_view(reinterpret_cast<const char*>(data), size));
    engine::InputTimeline t;
    if (auto err = engine::InputTimeline::load(file, t)) {
        requireOurWords(*err);
        return;
    }
    // What --record writes replays as the same timeline.
    engine::InputTimeline again;
    require(!engine::InputTimeline::parse(t.toJson(), again));
    require(again.toJson() == t.toJson());
}

void settingsStore(const uint8_t* data, size_t size) {
    setUp();
    const fs::path dir = scratch() / "data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    write(dir / "settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
    engine::SettingsStore store;
    store.setDirectory(dir);
    store.load();
    for (auto& e : engine::Log::entries()) requireOurWords(e.text);
    const auto values = store.values();
    // What was loaded (or the defaults after a set-aside) saves and loads back unchanged.
    if (!store.saveBlocked()) {
        require(store.save());
        engine::SettingsStore again;
        again.setDirectory(dir);
        again.load();
        require(again.values() == values);
    }
}

}  // namespace fuzz
