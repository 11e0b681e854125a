#include "engine/io/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// A character iterator that publishes how far the parser has read, so that the document builder
// can place what it refuses (a key given twice, nesting too deep) without the parser's help.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* p, const char** furthest) : p_(p), furthest_(furthest) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        if (furthest_) *furthest_ = p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

private:
    const char* p_ = nullptr;
    const char** furthest_ = nullptr;
};

struct Position {
    size_t line = 1, column = 1;
};

// Line and column (1-based, columns in characters) of byte offsets, in one sweep over the text.
std::vector<Position> positionsOf(std::string_view text, const std::vector<size_t>& offsets) {
    std::vector<size_t> order(offsets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return offsets[a] < offsets[b]; });
    std::vector<Position> out(offsets.size());
    Position p;
    size_t i = 0;
    for (size_t k : order) {
        const size_t target = std::min(offsets[k], text.size());
        for (; i < target; ++i) {
            if (text[i] == '\n') {
                ++p.line;
                p.column = 1;
            } else if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
                ++p.column;
            }
        }
        out[k] = p;
    }
    return out;
}

Position positionOf(std::string_view text, size_t offset) { return positionsOf(text, {offset}).front(); }

std::string placeText(std::string_view text, size_t offset) {
    Position p = positionOf(text, offset);
    return std::to_string(p.line) + ":" + std::to_string(p.column);
}

bool isTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
}

// The parser reports a scalar after reading it (a number one character further); this walks back to
// where the scalar starts, so that places point at the value, not past it.
size_t scalarStart(std::string_view text, size_t end) {
    end = std::min(end, text.size());
    size_t e = end;
    if (e > 0 && !isTokenChar(text[e - 1]) && text[e - 1] != '"') --e;  // a number's look-ahead character
    if (e > 0 && text[e - 1] == '"') {
        size_t i = e - 1;
        while (i > 0) {
            --i;
            if (text[i] != '"') continue;
            size_t slashes = 0;
            while (i >= slashes + 1 && text[i - slashes - 1] == '\\') ++slashes;
            if (slashes % 2 == 0) return i;
        }
        return 0;
    }
    while (e > 0 && isTokenChar(text[e - 1])) --e;
    return e;
}

// Where the token that the parser failed on starts, and its text: the parser stops one character past
// a number or a bad literal, and its own copy of the token is not reset for literals.
std::pair<size_t, std::string> failedToken(std::string_view text, size_t position) {
    size_t end = std::min(position, text.size());
    if (end == 0) return {0, {}};
    size_t start = end - 1;
    if (text[end - 1] == '"' && end >= 2) {
        start = scalarStart(text, end);
    } else {
        while (start > 0 && isTokenChar(text[start - 1])) --start;
    }
    std::string shown;
    for (char c : text.substr(start, end - start)) {
        if (c == '\n') shown += "\\n";
        else if (c == '\t') shown += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20) shown += "?";
        else shown += c;
    }
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    return {start, shown};
}

// Describes a parser failure in our words: what was found where something else was expected.
std::string syntaxMessage(const std::string& shown, bool atEnd, const std::string& what) {
    if (what.find("number overflow") != std::string::npos) return "the number " + shown + " is too large";
    std::string expected;
    if (auto e = what.find("; expected "); e != std::string::npos) expected = what.substr(e + 11);
    std::string message;
    if (atEnd || what.find("unexpected end of input") != std::string::npos)
        message = "unexpected end of the file";
    else if (what.find("invalid literal") != std::string::npos || what.find("invalid string") != std::string::npos ||
             what.find("invalid number") != std::string::npos || what.find("invalid comment") != std::string::npos)
        message = "cannot read \"" + shown + "\"";
    else
        message = "unexpected \"" + shown + "\"";
    if (what.find("control character") != std::string::npos) message += " (a control character inside a string)";
    if (!expected.empty()) {
        // The library names tokens ("'['", "end of input", "object key"); keep its list readable.
        std::string list;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected.compare(i, 12, "end of input") == 0) {
                list += "the end of the file";
                i += 11;
            } else {
                list += expected[i];
            }
        }
        message += "; expected " + list;
    }
    return message;
}

// The value types a SAX handler of the library names.
struct SaxTypes {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
};

// Builds the document as nlohmann's own DOM parser does, plus the checks every file of the game gets.
// (The library's callback parser, the other way to see keys, walks the whole parent array at the end
// of each object: quadratic in the number of objects of a scene.)
class DomBuilder : public SaxTypes {
public:

    DomBuilder(Json& root, std::string_view text, const char* const* furthest)
        : root_(root), text_(text), furthest_(furthest) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(number_integer_t v) { return value(v); }
    bool number_unsigned(number_unsigned_t v) { return value(v); }
    bool number_float(number_float_t v, const string_t&) { return value(v); }
    bool string(string_t& v) { return value(std::move(v)); }
    bool binary(binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool key(string_t& k) {
        Json& object = *stack_.back();
        if (object.contains(k)) return fail(scalarStart(text_, offset()), "the key \"" + k + "\" is given twice in the same object");
        slot_ = &object[k];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        if (!error_.empty()) return false;
        bool atEnd = position >= text_.size() + 1 || (position == text_.size() && std::string(e.what()).find("end of input") != std::string::npos);
        auto [start, shown] = failedToken(text_, position);
        error_ = placeText(text_, atEnd ? text_.size() : start) + ": " + syntaxMessage(shown, atEnd, e.what());
        return false;
    }

    const std::string& error() const { return error_; }

private:
    size_t offset() const { return static_cast<size_t>(*furthest_ - text_.data()); }

    bool fail(size_t at, const std::string& message) {
        if (error_.empty()) error_ = placeText(text_, at) + ": " + message;
        return false;
    }

    Json* place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.get_ref<Json::array_t&>().push_back(std::move(v));
            return &top.get_ref<Json::array_t&>().back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    template <class V>
    bool value(V&& v) {
        place(Json(std::forward<V>(v)));
        return true;
    }
    bool open(Json::value_t type) {
        if (static_cast<int>(stack_.size()) >= kMaxJsonNesting)
            return fail(offset() > 0 ? offset() - 1 : 0,
                        "arrays and objects are nested more than " + std::to_string(kMaxJsonNesting) + " levels deep");
        stack_.push_back(place(Json(type)));
        return true;
    }

    Json& root_;
    std::string_view text_;
    const char* const* furthest_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    std::string error_;
};

// Finds where the values at some JSON pointers start, by following the parse with the current path
// (one pass however many are asked for).
class PlaceFinder : public SaxTypes {
public:
    // `pointers` are distinct.
    PlaceFinder(std::string_view text, const std::vector<std::string>& pointers, const char* const* furthest)
        : text_(text), furthest_(furthest), found(pointers.size()) {
        for (size_t i = 0; i < pointers.size(); ++i) targets_.emplace(pointers[i], i);
    }

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(number_integer_t) { return scalar(); }
    bool number_unsigned(number_unsigned_t) { return scalar(); }
    bool number_float(number_float_t, const string_t&) { return scalar(); }
    bool string(string_t&) { return scalar(); }
    bool binary(binary_t&) { return scalar(); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(string_t& k) {
        Frame& f = frames_.back();
        path_.resize(f.pathLength);
        path_ += "/" + jsonPointerToken(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    const std::string_view text_;
    const char* const* furthest_;
    std::vector<std::optional<size_t>> found;  // by the index of the pointer asked for

private:
    struct Frame {
        bool object;
        size_t pathLength;
        size_t index = 0;
    };
    size_t offset() const { return static_cast<size_t>(*furthest_ - text_.data()); }
    // Before a value inside an array, the path gets that element's index.
    void enterValue() {
        if (frames_.empty() || frames_.back().object) return;
        Frame& f = frames_.back();
        path_.resize(f.pathLength);
        path_ += "/" + std::to_string(f.index++);
    }
    // Records the place of the current value if it was asked for; false (stop) once all are found.
    bool record(size_t index, size_t at) {
        if (!found[index]) {
            found[index] = at;
            ++foundCount_;
        }
        return foundCount_ < found.size();
    }
    bool scalar() {
        enterValue();
        auto it = targets_.find(path_);
        return it == targets_.end() || record(it->second, scalarStart(text_, offset()));
    }
    bool open(bool object) {
        enterValue();
        if (auto it = targets_.find(path_); it != targets_.end() && !record(it->second, offset() > 0 ? offset() - 1 : 0))
            return false;
        frames_.push_back({object, path_.size()});
        return true;
    }
    bool close() {
        path_.resize(frames_.back().pathLength);
        frames_.pop_back();
        return true;
    }

    std::unordered_map<std::string, size_t> targets_;
    size_t foundCount_ = 0;
    std::vector<Frame> frames_;
    std::string path_;
};

template <class Handler>
void runSax(std::string_view text, Handler& handler, const char*& furthest) {
    furthest = text.data();
    CountingIterator begin(text.data(), &furthest), end(text.data() + text.size(), nullptr);
    try {
        Json::sax_parse(begin, end, &handler, nlohmann::detail::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
    } catch (const Json::exception&) {
        // sax_parse reports through the handler; anything thrown past it is already recorded there.
    }
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string megabytes(std::uintmax_t bytes) {
    double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, mb < 10 ? "%.1f MB" : "%.0f MB", mb);
    return buf;
}

}  // namespace

std::optional<std::string> parseJsonText(std::string_view text, Json& out) {
    const char* furthest = text.data();
    Json doc;
    DomBuilder builder(doc, text, &furthest);
    runSax(text, builder, furthest);
    if (!builder.error().empty()) return builder.error();
    out = std::move(doc);
    return std::nullopt;
}

std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& text, std::uintmax_t maxBytes) {
    const std::string name = file.string();
    // Opened without blocking, so a named pipe or a device cannot hold the game; checked as opened.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return name + ": no such file";
        return name + ": cannot be opened (" + errnoText(errno) + ")";
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return name + ": cannot be read (" + errnoText(errno) + ")";
    if (S_ISDIR(st.st_mode)) return name + ": is a directory, not a file";
    if (!S_ISREG(st.st_mode)) return name + ": is not a regular file";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return name + ": is " + megabytes(static_cast<std::uintmax_t>(st.st_size)) + ", larger than the limit of " +
               megabytes(maxBytes);
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return name + ": cannot be read (" + errnoText(errno) + ")";
        }
        text.append(buffer, static_cast<size_t>(n));
        // A file that grows while it is read is held to the same bound.
        if (text.size() > maxBytes) return name + ": is larger than the limit of " + megabytes(maxBytes);
    }
    return std::nullopt;
}

std::optional<std::string> readJsonFile(const std::filesystem::path& file, Json& out, std::string* textOut,
                                        std::uintmax_t maxBytes) {
    std::string local;
    std::string& text = textOut ? *textOut : local;
    if (auto err = readTextFile(file, text, maxBytes)) return err;
    if (auto err = parseJsonText(text, out)) return file.string() + ":" + *err;
    return std::nullopt;
}

namespace {
std::vector<std::optional<size_t>> findPlaces(std::string_view text, const std::vector<std::string>& pointers) {
    const char* furthest = text.data();
    PlaceFinder finder(text, pointers, &furthest);
    if (!pointers.empty()) runSax(text, finder, furthest);
    return finder.found;
}
}  // namespace

std::string jsonPlace(std::string_view text, std::string_view pointer) {
    auto found = findPlaces(text, {std::string(pointer)});
    return found[0] ? placeText(text, *found[0]) : std::string();
}

std::string jsonLiteralAt(std::string_view text, std::string_view pointer) {
    auto found = findPlaces(text, {std::string(pointer)});
    if (!found[0]) return {};
    size_t end = *found[0];
    while (end < text.size() && isTokenChar(text[end])) ++end;
    return std::string(text.substr(*found[0], std::min<size_t>(end - *found[0], 400)));
}

std::vector<std::string> placedErrors(const std::string& label, std::string_view text,
                                      const std::vector<std::pair<std::string, std::string>>& messages) {
    // A key that is missing has no place of its own: the object that lacks it stands in. Every
    // pointer and its parents are looked for in one pass over the text.
    std::vector<std::string> pointers;           // distinct
    std::unordered_map<std::string, size_t> index;
    std::vector<std::vector<size_t>> chains;     // per message: its pointer and its parents, nearest first
    for (auto& [pointer, message] : messages) {
        chains.emplace_back();
        if (text.empty()) continue;
        for (std::string_view at = pointer;; at = at.substr(0, at.rfind('/'))) {
            auto [it, fresh] = index.emplace(std::string(at), pointers.size());
            if (fresh) pointers.emplace_back(at);
            chains.back().push_back(it->second);
            if (at.empty()) break;
        }
    }
    auto found = findPlaces(text, pointers);
    // The place of each message: that of its pointer, or of the nearest parent found.
    std::vector<std::optional<size_t>> at(messages.size());
    std::vector<size_t> offsets;
    for (size_t m = 0; m < messages.size(); ++m)
        for (size_t i : chains[m])
            if (found[i]) {
                at[m] = offsets.size();
                offsets.push_back(*found[i]);
                break;
            }
    const std::vector<Position> positions = positionsOf(text, offsets);
    std::vector<std::string> out;
    out.reserve(messages.size());
    for (size_t m = 0; m < messages.size(); ++m) {
        std::string place;
        if (at[m]) place = ":" + std::to_string(positions[*at[m]].line) + ":" + std::to_string(positions[*at[m]].column);
        const std::string& pointer = messages[m].first;
        out.push_back(label + place + ": " + (pointer.empty() ? "/" : pointer) + ": " + messages[m].second);
    }
    return out;
}

std::string placedError(const std::string& label, std::string_view text, const std::string& pointer,
                        const std::string& message) {
    return placedErrors(label, text, {{pointer, message}}).front();
}

}  // namespace engine
