#include "engine/io/settings_store.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/io/json_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.json";

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 if there is none (stray
// continuation byte, truncated sequence, overlong form, surrogate, or beyond U+10FFFF).
size_t utf8SequenceLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0u) == 0xE0u) {
        len = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    if (s.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8SequenceLength(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Keeps well-formed UTF-8 and writes every other byte as \xNN, so log lines stay valid text
// whatever a path, key or parser message holds.
std::string printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            const auto c = static_cast<unsigned char>(s[i]);
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    return out;
}

// nlohmann's messages start with "[json.exception.type_error.316] "; the log reader needs only the rest.
std::string parserMessage(const char* what) {
    std::string_view msg(what);
    if (!msg.empty() && msg.front() == '[') {
        if (const auto end = msg.find("] "); end != std::string_view::npos) msg.remove_prefix(end + 2);
    }
    return std::string(msg);
}

// A name for a set-aside file that no earlier one has: settings.json.corrupt-20260101-120000[-N].
std::string setAsideStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames without replacing; false with errno set when `to` exists or the rename fails.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (compat::renameNoReplace(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename (the data directory is the game's own).
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Sets the file aside under a fresh name and keeps only the newest few set-aside files; returns the
// new name, or "" with errno set. Names sort by age: <file>.corrupt-<UTC time>-<NNN>, the counter
// above every earlier one of the same second.
fs::path setAside(const fs::path& path, int keep) {
    const fs::path dir = path.parent_path();
    const std::string base = path.filename().string() + ".corrupt-";
    const std::string stamp = setAsideStamp();
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir.empty() ? "." : dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(base, 0) == 0) names.push_back(name);
    }
    int next = 1;
    for (auto& n : names)
        if (n.rfind(base + stamp + "-", 0) == 0) next = std::max(next, std::atoi(n.c_str() + base.size() + stamp.size() + 1) + 1);
    fs::path aside;
    bool moved = false;
    for (int tries = 0; tries < 1000 && !moved; ++tries, ++next) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "-%03d", next);
        aside = dir / (base + stamp + counter);
        moved = renameNoReplace(path, aside);
        if (!moved && errno != EEXIST) return {};
    }
    if (!moved) return {};
    names.push_back(aside.filename().string());
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i + static_cast<size_t>(keep) < names.size(); ++i) fs::remove(dir / names[i], ec);
    return aside;
}


// Owns a file descriptor; closing on scope exit keeps error paths (and a throwing test seam) from leaking it.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the result; close() can be where a deferred write error shows up.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// fsync of a directory, so that a rename or a creation inside it survives a power loss.
bool syncDirectory(const fs::path& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// A store file is a few hundred bytes; one past this is not ours to parse (and is set aside).
constexpr size_t kMaxStoreBytes = 1u << 20;

// Ok: read. Missing: no file. Unreadable: a file is there but cannot be read (left alone).
// TooLarge: read up to the bound only (a corrupt file, set aside).
enum class ReadResult { Ok, Missing, Unreadable, TooLarge };

ReadResult readWholeFile(const fs::path& path, std::string& text, std::string& problem) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // ENOTDIR: the data directory itself is not a directory, so there is no file to read either;
        // save() reports that case when it tries to write.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        problem = "it cannot be opened (" + errnoText(errno) + ")";
        return ReadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        problem = "it cannot be read (" + errnoText(errno) + ")";
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? "it is a directory, not a file" : "it is not a regular file";
        return ReadResult::Unreadable;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return ReadResult::Ok;
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "it cannot be read (" + errnoText(errno) + ")";
            return ReadResult::Unreadable;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxStoreBytes) {
            problem = "it is larger than " + std::to_string(kMaxStoreBytes >> 20) + " MB";
            return ReadResult::TooLarge;
        }
    }
}

// What is wrong with one value of the file ("" when it is a 32-bit integer, stored in `out`).
std::string readValue(const std::string& text, const std::string& key, const nlohmann::json& value, int32_t& out) {
    if (value.is_number_float()) {
        // A whole number too large for 64 bits arrives as a double: name it as written.
        std::string literal = jsonLiteralAt(text, "/" + jsonPointerToken(key));
        double d = value.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && literal.find_first_of(".eE") == std::string::npos)
            return literal + ", outside the 32-bit integer range";
        return (literal.empty() ? value.dump() : literal) + ", not an integer";
    }
    if (!value.is_number_integer()) return std::string("a ") + value.type_name() + ", not an integer";
    // Non-negative literals parse as unsigned, negative ones as signed.
    bool inRange = false;
    int64_t number = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        inRange = u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        number = inRange ? static_cast<int64_t>(u) : 0;
    } else {
        number = value.get<int64_t>();
        inRange = number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    }
    if (!inRange) return value.dump() + ", outside the 32-bit integer range";
    out = static_cast<int32_t>(number);
    return {};
}

// Parses the settings file (the game's one JSON reader: a key given twice is refused); returns an
// empty string on success or what makes the whole file unreadable. A value that is not a 32-bit
// integer costs only its own key: it is left out and described in `dropped`.
std::string parseSettings(const std::string& text, std::map<std::string, int32_t>& out, std::vector<std::string>& dropped) {
    nlohmann::json doc;
    if (auto err = parseJsonText(text, doc)) return "it is not valid JSON (" + *err + ")";
    if (!doc.is_object()) return std::string("it holds a JSON ") + doc.type_name() + ", not an object of integers";
    for (const auto& [key, value] : doc.items()) {
        int32_t number = 0;
        if (std::string problem = readValue(text, key, value, number); !problem.empty())
            dropped.push_back("the value of " + nlohmann::json(key).dump() + " is " + problem);
        else
            out[key] = number;
    }
    return {};
}

nlohmann::json toObject(const std::map<std::string, int32_t>& values) {
    auto doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    return doc;
}

fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

}  // namespace

void SettingsStore::setDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }

std::filesystem::path SettingsStore::filePath() const { return dir_ / kFileName; }

// With no directory set there is nothing to read: the store starts empty.
void SettingsStore::load() {
    values_.clear();
    saved_.clear();
    if (dir_.empty()) return;

    const fs::path path = filePath();
    std::string text;
    std::string problem;
    blocked_ = false;
    const ReadResult read = readWholeFile(path, text, problem);
    if (read == ReadResult::Missing) return;  // first run
    if (read == ReadResult::Unreadable) {
        // Not corrupt: perhaps only this process may not read it. It stays as it is, and is not saved over.
        blocked_ = true;
        Log::warning(printable("settings: " + path.string() + " exists but cannot be read: " + problem +
                               "; starting from defaults, and this run will not save over it"));
        return;
    }

    std::map<std::string, int32_t> parsed;
    std::vector<std::string> dropped;
    if (read == ReadResult::Ok) problem = parseSettings(text, parsed, dropped);
    if (problem.empty()) {
        for (const std::string& d : dropped)
            Log::warning(printable("settings: " + path.string() + ": " + d + "; that key is dropped, the others are kept"));
        values_ = parsed;
        // The file still holds the dropped keys: the next save writes it without them.
        saved_ = std::move(parsed);
        return;
    }

    // Set the bad file aside, so the next save does not silently destroy what someone may want to
    // inspect, and so the next start does not report the same file again. Each gets a name of its own:
    // an earlier set-aside file may hold a player's progress.
    std::string message = "settings: " + path.string() + " is corrupt: " + problem + "; ";
    const fs::path aside = setAside(path, kKeptSetAside);
    if (!aside.empty()) {
        message += "moved it to " + aside.string() + "; starting from defaults";
    } else {
        blocked_ = true;
        message += "could not move it aside (" + errnoText(errno) + "); starting from defaults, and this run will not save over it";
    }
    Log::warning(printable(message));
}

bool SettingsStore::save() {
    const fs::path path = filePath();
    lastSaveError_.clear();
    const auto fail = [&](const std::string& why) {
        lastSaveError_ = printable("could not save " + path.string() + ": " + why);
        Log::warning("settings: " + lastSaveError_ + "; the previously saved file is unchanged");
        return false;
    };
    // An unset directory would mean writing into whatever the working directory happens to be.
    if (dir_.empty()) return fail("no data directory is set");
    if (blocked_) return fail("the existing file could not be read when the game started, so it is not replaced");
    const auto reason = [](int err) {
        return err == EROFS ? std::string("the file system is read-only") : errnoText(err);
    };

    std::error_code ec;
    // The directories about to be made, deepest first: each exists for sure only once its parent is synced.
    std::vector<fs::path> made;
    for (fs::path p = fs::absolute(dir_, ec); !p.empty() && !fs::exists(p, ec) && p != p.parent_path(); p = p.parent_path())
        made.push_back(p);
    const bool created = fs::create_directories(dir_, ec);
    if (ec) return fail("cannot create directory " + dir_.string() + " (" + (ec.value() == EROFS ? reason(EROFS) : ec.message()) + ")");
    if (!fs::is_directory(dir_, ec)) return fail(dir_.string() + " is not a directory");
    if (created)
        for (auto it = made.rbegin(); it != made.rend(); ++it) syncDirectory(it->parent_path());

    std::string text;
    try {
        text = toJson().dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        // setInt refuses keys that are not UTF-8, so this is a guard, not an expected path.
        return fail("cannot encode the values (" + parserMessage(e.what()) + ")");
    }

    // A stale temporary file (from a crash) is removed rather than reused: O_EXCL then guarantees we
    // write a fresh regular file and never follow a link planted at that name.
    const fs::path tmp = withSuffix(path, ".tmp");
    struct stat tmpStat {};
    if (::lstat(tmp.c_str(), &tmpStat) == 0 && ::unlink(tmp.c_str()) != 0 && errno != ENOENT)
        return fail("cannot remove stale " + tmp.string() + " (" + reason(errno) + ")");

    bool tmpCreated = false;
    const auto failAndClean = [&](const std::string& why) {
        if (tmpCreated) ::unlink(tmp.c_str());
        return fail(why);
    };
    {
        UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (fd.get() < 0) return fail("cannot create " + tmp.string() + " (" + reason(errno) + ")");
        tmpCreated = true;

        // Written in two halves so a test can end the process between them, as a crash would.
        const size_t half = text.size() / 2;
        if (!writeAll(fd.get(), text.data(), half))
            return failAndClean("cannot write " + tmp.string() + " (" + errnoText(errno) + ")");
        if (onPartialWriteForTest) onPartialWriteForTest(half);
        if (!writeAll(fd.get(), text.data() + half, text.size() - half))
            return failAndClean("cannot write " + tmp.string() + " (" + errnoText(errno) + ")");
        if (::fsync(fd.get()) != 0)
            return failAndClean("cannot sync " + tmp.string() + " (" + errnoText(errno) + ")");
        if (fd.close() != 0) return failAndClean("cannot close " + tmp.string() + " (" + errnoText(errno) + ")");
    }

    if (std::rename(tmp.c_str(), path.c_str()) != 0)
        return failAndClean("cannot rename " + tmp.string() + " over it (" + errnoText(errno) + ")");

    // From here the new file is in place, so it is what "saved" means, even if the directory sync fails.
    saved_ = values_;
    if (onSaved) onSaved();

    // Sync the directory so the rename itself survives a power loss.
    if (!syncDirectory(dir_)) {
        Log::warning(printable("settings: saved " + path.string() + " but could not sync directory " + dir_.string() +
                               " (" + errnoText(errno) + "); the save may not survive a power loss"));
        return false;
    }
    return true;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

int32_t SettingsStore::savedInt(const std::string& key, int32_t defaultValue) const {
    const auto it = saved_.find(key);
    return it == saved_.end() ? defaultValue : it->second;
}

// Keys must be UTF-8 because the file is JSON text. A key that is not is refused with a warning (its
// bytes shown escaped) rather than stored: storing it would make every later save fail.
void SettingsStore::setInt(const std::string& key, int32_t value) {
    if (!isValidUtf8(key)) {
        Log::warning("settings: refused key \"" + printable(key) + "\": it is not valid UTF-8; the value was not stored");
        return;
    }
    values_[key] = value;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::deleteKey(const std::string& key) { values_.erase(key); }

void SettingsStore::deleteAll() { values_.clear(); }

nlohmann::json SettingsStore::savedJson() const { return toObject(saved_); }

nlohmann::json SettingsStore::toJson() const { return toObject(values_); }

}  // namespace engine
