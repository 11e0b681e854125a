#pragma once
// The persistent settings store: 32-bit integers by key, kept in memory and written to
// `settings.json` in the data directory only by save() (and at quit, by the application).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SettingsStore {
public:
    // Where the store lives; nothing is read or written until load() or save().
    void setDirectory(std::filesystem::path dir);
    const std::filesystem::path& directory() const { return dir_; }
    std::filesystem::path filePath() const;

    // Reads settings.json. A missing file gives an empty store. A key whose value is not a 32-bit
    // integer (a string, 3.0, null, true, one out of range) is dropped with a warning naming it, and
    // every other key is kept. A corrupt file (not JSON, not an object, a key given twice, larger than
    // 1 MB) is renamed aside under a name of its own (settings.json.corrupt-<UTC time>, the newest
    // kKeptSetAside kept), reported once as a warning, and the store starts empty. One that exists but
    // cannot be read (no permission, a directory) is left alone: the store starts empty and refuses to
    // save over it.
    void load();
    static constexpr int kKeptSetAside = 5;
    // Writes the store atomically: temporary file, flush and sync, rename over settings.json.
    // Returns false (with a warning) when the file cannot be written; the old file stays intact.
    // (Not [[nodiscard]]: the store itself reports the failure; callers have nothing more to do.)
    bool save();
    // Whether save() refuses because the existing file could not be read at load.
    bool saveBlocked() const { return blocked_; }
    // Why the last save() failed, or "" when it succeeded (or none was made): a run that ends with a
    // failed save has not kept its progress, whatever it showed.
    const std::string& lastSaveError() const { return lastSaveError_; }
    // Whether the values differ from the ones last saved (or loaded).
    bool hasUnsavedChanges() const { return values_ != saved_; }

    int32_t getInt(const std::string& key, int32_t defaultValue = 0) const;
    // The value as last saved (or loaded): what the file on disk holds.
    int32_t savedInt(const std::string& key, int32_t defaultValue = 0) const;
    void setInt(const std::string& key, int32_t value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    const std::map<std::string, int32_t>& values() const { return values_; }
    // The values as last saved (or loaded).
    const std::map<std::string, int32_t>& savedValues() const { return saved_; }
    // The store as last saved (or loaded), in the same shape as settings.json.
    nlohmann::json savedJson() const;
    nlohmann::json toJson() const;

    // Called after every save that put the new file in place, for file systems that keep files only
    // when told to (a browser's storage is flushed from here).
    std::function<void()> onSaved;

    // Test seam: called after the temporary file has received `bytesWritten` of its bytes and before it
    // is renamed; a test makes it end the process to simulate a crash in the middle of a save.
    std::function<void(size_t bytesWritten)> onPartialWriteForTest;

private:
    std::filesystem::path dir_;
    std::map<std::string, int32_t> values_;
    std::map<std::string, int32_t> saved_;
    bool blocked_ = false;
    std::string lastSaveError_;
};

}  // namespace engine
