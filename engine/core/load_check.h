#pragma once
// Load-time checks declared by the types they check: a component type's reflect() names what is almost
// always a mistake in a file (a collider of no size, a Button nothing can press), and the loader runs
// every check of every component a document writes. A check warns at the component's place or one of
// its fields, or refuses what must not load; it knows nothing of files or JSON beyond that place.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AssetDatabase;
class SceneObject;

class LoadCheck {
public:
    // What the checks of one document share: where their warnings go, and the claims of onlyOne.
    struct Document {
        bool scene = true;  // a scene, whose whole tree is there (a template is placed under others later)
        std::function<bool(std::string_view)> assetFile;              // a file of that name in the assets
        AssetDatabase* assets = nullptr;                              // for checks that read an asset (a model)
        std::vector<std::pair<std::string, std::string>>* warnings;  // (JSON pointer, message)
        std::vector<std::pair<std::string, std::vector<std::string>>> claims;
        // The document's place of an object ("" for one it did not write: the inside of a template copy).
        std::function<std::string(const SceneObject&)> placeOf;
        // Every object of the document (a scene's whole tree), for checks that look across it.
        std::vector<const SceneObject*> objects;
        // Warns of the second of each onlyOne claim, at its place: after all components are checked.
        void warnOfSecondClaims();
    };

    LoadCheck(Document& document, std::string pointer) : doc_(document), pointer_(std::move(pointer)) {}

    bool scene() const { return doc_.scene; }
    const std::vector<const SceneObject*>& objects() const { return doc_.objects; }
    // Whether the assets have a file of that name (a model file a mesh names).
    bool assetFile(std::string_view name) const { return doc_.assetFile && doc_.assetFile(name); }
    // The document's asset database (null when it is checked without one).
    AssetDatabase* assets() const { return doc_.assets; }
    // A warning at the component (`field` empty) or at one of its fields.
    void warn(std::string_view field, std::string message);
    // A warning at one entry of a list field ("/multipliers/3").
    void warn(std::string_view field, size_t index, std::string message);
    // A warning at another object of the document (a check that looks over a whole track): at its
    // field when the document wrote the object, else at the nearest ancestor it wrote, naming the path.
    void warnAt(const SceneObject& object, std::string_view field, std::string message);
    // What must not load: an error at the field (throws FieldError).
    [[noreturn]] void refuse(std::string_view field, const std::string& message) const;
    // Only one component of a document should be `what` ("main camera"): a second one is warned about
    // at its place, naming the first.
    void onlyOne(std::string_view what);
    const std::string& pointer() const { return pointer_; }

private:
    std::string at(std::string_view field) const;
    Document& doc_;
    std::string pointer_;
};

}  // namespace engine
