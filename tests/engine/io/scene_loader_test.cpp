// Strict scene loading: every malformed file is an error naming the file, the place and the
// expectation, and a failed load leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "engine/core/asset.h"
#include "engine/core/scene_object.h"
#include "engine/io/scene_loader.h"
#include "support/app_fixture.h"
#include "engine/core/reflection.h"
#include "engine/engine_types.h"

namespace {

// Calm is 0 and Angry is 1, and scene text may give either form: the tests below load "Angry" by
// name and 1 by index, while 2 is refused as outside the range 0 to 1.
enum class Mood { Calm, Angry };

}  // namespace

// This specialization stands outside the unnamed namespace because a template of `engine` can only
// be specialized from a namespace that encloses it. It comes before Holder, whose reflect()
// registers a Mood field.
template <>
struct engine::EnumNames<Mood> {
    // The position in the array is the enumerator's value, so the names must stay in the order of
    // Mood, and the array size must grow with it.
    static constexpr std::array<const char*, 2> names{"Calm", "Angry"};
};

namespace {

// A field type that notes the order in which fields are loaded.
struct LoadProbe {
    int value = 0;
};
// Shared by all tests of the process and only ever appended to by the probe, so a test that reads
// it has to clear it before its load.
std::vector<std::string> g_loadOrder;

}  // namespace

// Teaches the reflection layer to handle LoadProbe as a field, which lets Ordered register its
// members like any built-in type.
template <>
struct engine::FieldTraits<LoadProbe> {
    static constexpr const char* expected = "an integer";
    static Json dump(const LoadProbe& v) { return v.value; }
    static void load(LoadProbe& v, const Json& j, LoadContext&, const std::string& p) {
        // Notes the place of the field, not its value: the path ends in the field name, so the
        // list shows which of two fields came first.
        g_loadOrder.push_back(p);
        v.value = j.get<int>();
    }
    // The probe holds no references, so a plain assignment is enough and the remap context goes
    // unused.
    static void copy(LoadProbe& d, const LoadProbe& s, const RemapContext&) { d = s; }
};

namespace {

// The names are chosen so that declaration order differs from alphabetical order: zulu is
// registered first though it sorts last. A loader that walked the sorted keys of the JSON object
// would visit alpha first and be caught.
class Ordered : public engine::Component {
    INDIGO_COMPONENT(Ordered)
public:
    LoadProbe zulu, alpha;
    static void reflect(engine::Reflector<Ordered>& r) { r.field("zulu", &Ordered::zulu).field("alpha", &Ordered::alpha); }
};
INDIGO_DEFINE_COMPONENT(Ordered)

class Palette : public engine::Asset {
    INDIGO_ASSET(Palette)
public:
    // An entry is written as an array of 3 or 4 numbers or as a "#rrggbbaa" string; warm.json uses
    // both forms, and broken.json gives an array of 2 to provoke the error.
    std::vector<engine::Color> items;
    static void reflect(engine::Reflector<Palette>& r) { r.field("items", &Palette::items); }
};
INDIGO_DEFINE_COMPONENT(Palette)

// Assets may refer to assets; two that refer to each other must not load each other forever.
class Link : public engine::Asset {
    INDIGO_ASSET(Link)
public:
    // An owning pointer, so a ring of these would also keep itself alive for good; the loader has
    // to refuse the ring, not merely stop following it.
    std::shared_ptr<Link> next;
    static void reflect(engine::Reflector<Link>& r) { r.field("next", &Link::next); }
};
INDIGO_DEFINE_COMPONENT(Link)

class Holder : public engine::Component {
    // One field of each kind the loader must handle: numbers, an enum, a vector, references to
    // objects and to components, a list of references, assets and a template. The malformed cases
    // below break these fields one at a time.
    INDIGO_COMPONENT(Holder)
public:
    int32_t count = 0;
    // Also the subject of a warning: a negative speed loads but is reported, while 0 passes
    // silently.
    float speed = 0;
    Mood mood = Mood::Calm;
    engine::Vector3 offset;
    engine::Ref<engine::SceneObject> target;
    // Takes the same "#id" text as `target` but resolves to the Holder on the named object, so it
    // is an error when that object has none.
    engine::Ref<Holder> peer;
    std::vector<engine::Ref<engine::SceneObject>> list;
    std::shared_ptr<Palette> palette;
    // Written as "template:pant" and resolved to an object of the template itself, which is not
    // among the objects the scene stages.
    engine::Ref<engine::SceneObject> prefab;
    std::shared_ptr<Link> link;
    // The order of these calls is the order in which fields load, and the names given here are the
    // keys of the scene files, also used for the "did you mean" hints.
    static void reflect(engine::Reflector<Holder>& r) {
        r.field("count", &Holder::count).field("speed", &Holder::speed).field("mood", &Holder::mood);
        r.field("offset", &Holder::offset).field("target", &Holder::target).field("peer", &Holder::peer);
        r.field("list", &Holder::list).field("palette", &Holder::palette).field("prefab", &Holder::prefab);
        r.field("link", &Holder::link);
    }
};
INDIGO_DEFINE_COMPONENT(Holder)

class SceneLoaderTest : public testsupport::AppFixture {
protected:
    // The base SetUp() runs first because the code after it writes below assetsDir. Types are
    // registered and the files written before start() brings the application up.
    void SetUp() override {
        AppFixture::SetUp();
        engine::TypeRegistry::instance().add<Holder>();
        engine::TypeRegistry::instance().add<Ordered>();
        engine::TypeRegistry::instance().add<Palette>();
        engine::TypeRegistry::instance().add<Link>();
        // ring-a names ring-b and ring-b names ring-a: loading either comes back to itself after
        // two steps.
        testsupport::writeFile(assetsDir / "config/ring-a.json", R"({"type": "Link", "next": "ring-b"})");
        testsupport::writeFile(assetsDir / "config/ring-b.json", R"({"type": "Link", "next": "ring-a"})");
        testsupport::writeFile(assetsDir / "tags.json", R"(["Pants", "Obstacle"])");
        // The second colour ends in 80, which is 128 of 255, so its alpha is 128 / 255.
        testsupport::writeFile(assetsDir / "config/warm.json", R"({"type": "Palette", "items": [[1, 0, 0], "#00ff0080"]})");
        testsupport::writeFile(assetsDir / "config/broken.json", R"({"type": "Palette", "items": [[1, 0]]})");
        // Holder gives no speed, which leaves room for an override, and "#inner" refers to a child
        // within the template, so each copy needs the reference moved to its own child.
        testsupport::writeFile(assetsDir / "templates/pant.json", R"({"name": "Pant", "tag": "Pants",
            "components": [{"type": "Holder", "count": 7, "target": "#inner"}],
            "children": [{"id": "inner", "name": "Model"}]})");
        // Three objects deep, so that the path "Shelf/Box/Holder" has to pass through an
        // intermediate child before it reaches the component.
        testsupport::writeFile(assetsDir / "templates/rack.json", R"({"name": "Rack", "children": [{"name": "Shelf",
            "children": [{"name": "Box", "components": [{"type": "Holder", "count": 2, "speed": 1}]}]}]})");
        start();
        // Loaded once here: the prototype a template keeps is no object a failed load left behind.
        std::string error;
        // The malformed override cases copy this template after `before` is counted; were it first
        // loaded there, its cached prototype would look like a leak. No malformed case gets as far
        // as loading "pant", so that one needs no such step.
        ASSERT_TRUE(app->assets().templateFor("rack", error)) << error;
    }
    // Each call overwrites the same file and uses a new loader, so nothing is carried over between
    // calls except what the application's assets cache. Error texts therefore start with the path
    // of s.json.
    engine::StagedScene load(const std::string& text) {
        testsupport::writeFile(assetsDir / "scenes/s.json", text);
        engine::SceneLoader loader(app->assets());
        return loader.loadFile(assetsDir / "scenes/s.json");
    }
};

// Object a refers to "#b" and "#b/Kid" before either appears in the file, so references can be
// resolved only once all nodes have been made.
TEST_F(SceneLoaderTest, LoadsFieldsReferencesAssetsAndTemplateOverrides) {
    auto staged = load(R"({"objects": [  // comments are allowed
        {"id": "a", "name": "A", "tag": "Pants", "rotation": [0, 90, 0],
         "components": [{"type": "Holder", "count": -3, "speed": 2, "mood": "Angry", "offset": [1, 2, 3],
                         "target": "#b", "peer": "#b", "list": ["#a", "#b/Kid"], "palette": "warm",
                         "prefab": "template:pant"}]},
        {"id": "b", "name": "B", "components": [{"type": "Holder", "mood": 1}], "children": [{"name": "Kid"}]},
        {"id": "p", "template": "pant", "position": [0, 0, 1.5], "components": [{"type": "Holder", "speed": 9}]}
    ]})");
    ASSERT_TRUE(staged.ok()) << *staged.error;
    // The list is flat, with a parent before its children and the nodes in file order: A is 0, B
    // is 1, Kid is 2, the pant copy is 3 and its Model is 4. The indexes below rely on this.
    ASSERT_EQ(staged.objects.size(), 5u);  // A, B, Kid, the pant copy and its model
    auto* a = staged.objects[0]->getComponent<Holder>();
    EXPECT_EQ(a->count, -3);
    EXPECT_EQ(a->mood, Mood::Angry);
    EXPECT_EQ(a->offset, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(a->target.get(), staged.objects[1].get());
    EXPECT_EQ(a->peer.get(), staged.objects[1]->getComponent<Holder>());
    ASSERT_EQ(a->list.size(), 2u);
    // "#b/Kid" starts at the object with id b and then goes down by child name; Kid itself has no
    // id.
    EXPECT_EQ(a->list[1].get(), staged.objects[2].get());
    ASSERT_TRUE(a->palette);
    // "#00ff0080" gives 0, 255, 0, 128, divided by 255 each.
    EXPECT_EQ(a->palette->items[1], (engine::Color{0, 1, 0, 128 / 255.0f}));
    EXPECT_EQ(a->prefab->name(), "Pant");
    EXPECT_EQ(staged.objects[0]->transform().localEulerAngles(), (engine::Vector3{0, 90, 0}));
    auto* pant = staged.objects[3]->getComponent<Holder>();
    // Node p gives no tag, so the value has to come from the template.
    EXPECT_EQ(staged.objects[3]->tag(), "Pants");
    EXPECT_EQ(pant->count, 7) << "template value kept";
    // The entry in node p names a type the template already has, so it edits the copied Holder
    // instead of adding a second one; getComponent() finds both the kept count and the new speed
    // on the same component.
    EXPECT_EQ(pant->speed, 9) << "override applied";
    EXPECT_EQ(pant->target.get(), staged.objects[4].get()) << "template-internal reference points into the copy";
}

// A template copy's nested children take field edits by path, loaded and checked as any component entry.
TEST_F(SceneLoaderTest, OverridesReachInsideATemplateCopyByPath) {
    // The path leaves out the copy's root: it begins with a child of Rack and ends with the
    // component type. The second, plain copy shows whether the edit leaked into the shared
    // prototype.
    auto staged = load(R"({"objects": [
        {"id": "x", "name": "X"},
        {"template": "rack", "overrides": {"Shelf/Box/Holder": {"count": 5, "target": "#x"}}},
        {"template": "rack"}]})");
    ASSERT_TRUE(staged.ok()) << *staged.error;
    // X is 0, the first copy takes 1 to 3 (Rack, Shelf, Box) and the second 4 to 6, so the two
    // Boxes are at 3 and 6.
    ASSERT_EQ(staged.objects.size(), 7u);
    const auto* edited = staged.objects[3]->getComponent<Holder>();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->count, 5);
    EXPECT_EQ(edited->speed, 1) << "a field the override leaves alone keeps the template's value";
    EXPECT_EQ(edited->target.get(), staged.objects[0].get()) << "references name objects of the file";
    EXPECT_EQ(staged.objects[6]->getComponent<Holder>()->count, 2) << "another copy is untouched";
    // An overridden component is placed at its override entry. The key holds slashes, which JSON
    // Pointer writes as ~1 so that they are not taken for separators.
    EXPECT_EQ(staged.placeOf(edited), "/objects/1/overrides/Shelf~1Box~1Holder");
}

TEST_F(SceneLoaderTest, FieldsLoadInDeclarationOrderWhateverTheFileOrder) {
    g_loadOrder.clear();
    // The file gives alpha first, which is also the alphabetical order; only declaration order
    // puts zulu in front.
    auto staged = load(R"({"objects": [{"components": [{"type": "Ordered", "alpha": 1, "zulu": 2}]}]})");
    ASSERT_TRUE(staged.ok()) << *staged.error;
    EXPECT_EQ(g_loadOrder, (std::vector<std::string>{"/objects/0/components/0/zulu", "/objects/0/components/0/alpha"}));
}

// The members are bare pointers, so what they point to must last until the tests run: string
// literals, or the static strings of the two helpers below.
struct BadCase {
    const char* what;
    const char* text;
    const char* error;  // expected part of the message after the file name
};

class MalformedSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// Children nested `depth` levels deep.
const char* nestedScene(int depth) {
    // Static so that the pointer stays valid after the return. Each call rewrites the buffer, so a
    // second call with another depth would change the text of the first; the suite calls it once.
    static std::string text;
    text = R"({"objects": [)";
    // Each level opens an object and an array. With depth 300 that is 600 levels of JSON plus the
    // 2 of the outer scene, 602 in all: below the parser's bound of 1024 but above the 256 allowed
    // for objects, so the object bound is the one that answers.
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    return text.c_str();
}

const char* openBrackets(int n) {
    static std::string text;
    // The brackets are never closed, so the text is also incomplete; at 5000 the depth bound of
    // 1024 is passed long before the end is reached, and that is the error expected.
    text.assign(static_cast<size_t>(n), '[');
    return text.c_str();
}

TEST_P(MalformedSceneTest, IsRejectedWithItsPlaceAndLeavesNothing) {
    // Taken after SetUp(), so objects of the fixture and the cached rack are in both counts.
    size_t before = engine::Object::liveCount();
    auto staged = load(GetParam().text);
    ASSERT_FALSE(staged.ok()) << GetParam().what;
    EXPECT_EQ(staged.objects.size(), 0u);
    // `staged` is still alive here, so the objects must already have been destroyed when
    // loadFile() returned, not when its result goes out of scope.
    EXPECT_EQ(engine::Object::liveCount(), before) << "a failed load leaves no objects behind";
    std::string file = (assetsDir / "scenes/s.json").string();
    // rfind() from position 0 tests for a prefix. It holds for the broken asset too: the message
    // begins with the scene that asked for it and names broken.json further on.
    EXPECT_EQ(staged.error->rfind(file + ":", 0), 0u) << *staged.error;
    EXPECT_EQ(staged.error->find("json.exception"), std::string::npos) << "no parser-library text: " << *staged.error;
    EXPECT_NE(staged.error->find(GetParam().error), std::string::npos) << *staged.error;
}

// Places are line:column, counted from 1. The first text is 13 characters long, so its end is
// reported at 1:14; a wrong value is reported where the value starts, as for "fast" at column 58.
// In the pointer after it "~" is written ~0 and "/" is written ~1, so the key a/b~c reads a~1b~0c.
// A new row needs just the part of the message that matters to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSceneTest,
    ::testing::Values(
        BadCase{"not JSON", "{\"objects\": [", "s.json:1:14: unexpected end of the file"},
        BadCase{"not JSON on a later line", "{\"objects\": [\n  {\"name\": tru}]}", "s.json:2:12: cannot read \"tru}\""},
        BadCase{"arrays nested without end", openBrackets(5000), "nested more than 1024 levels deep"},
        BadCase{"not an object", "[]", "expected a scene object"},
        BadCase{"unknown top key", R"({"objects": [], "extra": 1})", "/extra: unknown key"},
        BadCase{"unknown node key", R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae: unknown key"},
        BadCase{"unknown type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type: unknown component type \"Nope\""},
        BadCase{"unknown field", R"({"objects": [{"components": [{"type": "Holder", "cuont": 1}]}]})",
                "/objects/0/components/0/cuont: unknown field \"cuont\" of Holder"},
        BadCase{"wrong value type", R"({"objects": [{"components": [{"type": "Holder", "speed": "fast"}]}]})",
                "s.json:1:58: /objects/0/components/0/speed: expected a number, found \"fast\""},
        BadCase{"near miss of a type", R"({"objects": [{"components": [{"type": "Holdr"}]}]})", "(did you mean \"Holder\"?)"},
        BadCase{"near miss of a field", R"({"objects": [{"components": [{"type": "Holder", "sped": 1}]}]})", "(did you mean \"speed\"?)"},
        BadCase{"near miss of a tag", R"({"objects": [{"tag": "Pnats"}]})", "(did you mean \"Pants\"?)"},
        BadCase{"near miss of a template", R"({"objects": [{"template": "pnat"}]})", "(did you mean \"pant\"?)"},
        BadCase{"fraction for an integer", R"({"objects": [{"components": [{"type": "Holder", "count": 1.5}]}]})",
                "/objects/0/components/0/count: expected a 32-bit integer"},
        BadCase{"integer out of range", R"({"objects": [{"components": [{"type": "Holder", "count": 3000000000}]}]})",
                "out of range"},
        BadCase{"enum index out of range", R"({"objects": [{"components": [{"type": "Holder", "mood": 2}]}]})",
                "/objects/0/components/0/mood: expected an index from 0 to 1, found 2 (out of range)"},
        BadCase{"reference to nothing", R"({"objects": [{"components": [{"type": "Holder", "target": "#ghost"}]}]})",
                "/objects/0/components/0/target: the reference \"#ghost\" names no object"},
        BadCase{"reference to a missing child", R"({"objects": [{"id": "a", "components": [{"type": "Holder", "list": ["#a/Nope"]}]}]})",
                "/objects/0/components/0/list/0: the reference \"#a/Nope\" names no object"},
        BadCase{"component missing on target", R"({"objects": [{"id": "a"}, {"components": [{"type": "Holder", "peer": "#a"}]}]})",
                "/objects/1/components/0/peer: the object \"#a\" has no Holder component"},
        BadCase{"duplicate id", "{\"objects\": [{\"id\": \"a\"},\n {\"id\": \"a\"}]}",
                "s.json:2:9: /objects/1/id: duplicate id \"a\" (the first is at /objects/0/id, line 1)"},
        BadCase{"unknown tag", R"({"objects": [{"tag": "Pnats"}]})", "/objects/0/tag: unknown tag \"Pnats\""},
        BadCase{"bad vector", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position: expected an array of 3 numbers"},
        BadCase{"missing template", R"({"objects": [{"template": "nope"}]})", "/objects/0/template: no template named \"nope\""},
        BadCase{"missing asset", R"({"objects": [{"components": [{"type": "Holder", "palette": "cold"}]}]})",
                "/objects/0/components/0/palette: no asset named \"cold\""},
        BadCase{"broken asset", R"({"objects": [{"components": [{"type": "Holder", "palette": "broken"}]}]})",
                "broken.json:1:31: /items/0: expected an array of 3 or 4 numbers"},
        BadCase{"child not an object", R"({"objects": [{"children": [3]}]})", "/objects/0/children/0: expected an object node"},
        BadCase{"number beyond a double", "{\"objects\": [\n{\"position\": [1e400, 0, 0]}]}", "s.json:2:15: the number 1e400 is too large"},
        BadCase{"number beyond a float", R"({"objects": [{"components": [{"type": "Holder", "speed": 1e39}]}]})",
                "/objects/0/components/0/speed: expected a number, found 1e+39 (out of range)"},
        BadCase{"vector element beyond a float", R"({"objects": [{"scale": [1, -4e38, 1]}]})", "/objects/0/scale/1: expected a number"},
        BadCase{"nested too deep", nestedScene(300), "objects are nested more than 256 levels deep"},
        BadCase{"assets referring to each other", R"({"objects": [{"components": [{"type": "Holder", "link": "ring-a"}]}]})",
                "the asset \"ring-a\" refers to itself"},
        BadCase{"key given twice", R"({"objects": [{"name": "A"}, {"children": [{"name": "B", "name": "C"}]}]})",
                "the key \"name\" is given twice in the same object"},
        BadCase{"override of a path the copy lacks", R"({"objects": [{"template": "rack", "overrides": {"Shelf/Bx/Holder": {}}}]})",
                "/objects/0/overrides/Shelf~1Bx~1Holder: the template copy has no object \"Shelf/Bx\" (did you mean \"Box\"?) (\"Shelf\" has the "
                "children Box)"},
        BadCase{"override of a component the object lacks", R"({"objects": [{"template": "rack", "overrides": {"Shelf/Box/Holdr": {}}}]})",
                "/objects/0/overrides/Shelf~1Box~1Holdr: \"Shelf/Box\" has no Holdr component (did you mean \"Holder\"?)"},
        BadCase{"override of an unknown field", R"({"objects": [{"template": "rack", "overrides": {"Shelf/Box/Holder": {"cuont": 1}}}]})",
                "/objects/0/overrides/Shelf~1Box~1Holder/cuont: unknown field \"cuont\" of Holder (did you mean \"count\"?)"},
        BadCase{"override of the wrong type", R"({"objects": [{"template": "rack", "overrides": {"Shelf/Box/Holder": {"speed": "fast"}}}]})",
                "/objects/0/overrides/Shelf~1Box~1Holder/speed: expected a number, found \"fast\""},
        BadCase{"overrides without a template", R"({"objects": [{"overrides": {}}]})",
                "/objects/0/overrides: \"overrides\" edits a template copy; this node has no \"template\""},
        BadCase{"key needing escapes", R"({"objects": [{"a/b~c": 1}]})", "/objects/0/a~1b~0c: unknown key"}));

// Slips a scene loads with, each warned about at its place; the row beside each is the healthy case.
TEST_F(SceneLoaderTest, SlipsLoadWithAWarningAtTheirPlace) {
    // Camera and SphereCollider are engine types, which the fixture does not register itself.
    engine::registerEngineTypes();
    struct Case {
        const char* what;
        // The inside of the "objects" array, so a row may hold several nodes separated by commas.
        const char* objects;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"a second main camera",
         R"({"name": "A", "components": [{"type": "Camera", "main": true}]}, {"name": "B", "components": [{"type": "Camera", "main": true}]})",
         "/objects/1/components/0: a second main camera (the first is at /objects/0/components/0); only one is used"},
        {"a main camera and one that is disabled",
         R"({"name": "A", "components": [{"type": "Camera", "main": true}]},
            {"name": "B", "components": [{"type": "Camera", "main": true, "enabled": false}]})",
         nullptr},
        {"a negative speed", R"({"name": "A", "components": [{"type": "Holder", "speed": -2}]})",
         "/objects/0/components/0/speed: the speed -2.0 is negative"},
        {"a speed of 0", R"({"name": "A", "components": [{"type": "Holder", "speed": 0}]})", nullptr},
        {"two children of one name", R"({"name": "P", "children": [{"name": "C"}, {"name": "D"}, {"name": "C"}]})",
         "/objects/0: two children are named \"C\" (children 0 and 2): paths to them are ambiguous"},
        {"children of one name under different parents",
         R"({"name": "P", "children": [{"name": "C"}]}, {"name": "Q", "children": [{"name": "C"}]})", nullptr},
        {"a sphere of radius 0", R"({"name": "A", "components": [{"type": "SphereCollider", "radius": 0}]})",
         "/objects/0/components/0/radius: the collider radius 0.0 is not positive"},
        {"a sphere of negative radius", R"({"name": "A", "components": [{"type": "SphereCollider", "radius": -1}]})",
         "/objects/0/components/0/radius: the collider radius -1.0 is not positive"},
        {"a small sphere", R"({"name": "A", "components": [{"type": "SphereCollider", "radius": 0.01}]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto staged = load(std::string(R"({"objects": [)") + c.objects + "]}");
        // A warning does not fail the load: ok() must hold for the slips as well as for the
        // healthy rows.
        ASSERT_TRUE(staged.ok()) << *staged.error;
        if (!c.warning) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(staged.warnings.empty()) << staged.warnings.front();
            continue;
        }
        // Exactly one, so a slip that is reported twice, or that sets off another warning, fails
        // too.
        ASSERT_EQ(staged.warnings.size(), 1u);
        EXPECT_NE(staged.warnings[0].find(c.warning), std::string::npos) << staged.warnings[0];
    }
}

TEST_F(SceneLoaderTest, FailedSceneLoadKeepsTheCurrentScene) {
    testsupport::writeFile(assetsDir / "scenes/good.json", R"({"objects": [{"name": "Good"}]})");
    testsupport::writeFile(assetsDir / "scenes/bad.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Nope"}]}]})");
    testsupport::writeFile(assetsDir / "scenes.json",
                           R"({"scenes": [{"name": "Good", "file": "scenes/good.json"}, {"name": "Bad", "file": "scenes/bad.json"}]})");
    // These calls return the error if there is one, so false means success.
    ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
    ASSERT_FALSE(app->loadSceneNow(0));
    // Asks by name, as a game would, with no result to look at; the failure can be seen only in
    // the log and in the scene that is still there after a frame.
    engine::SceneManager::loadScene("Bad");
    frames(1);
    EXPECT_TRUE(world().findByPath("Good"));
    EXPECT_FALSE(world().findByPath("Bad"));
    EXPECT_EQ(app->activeSceneName(), "Good");
    ASSERT_FALSE(engine::Log::entries().empty());
    EXPECT_NE(engine::Log::entries().back().text.find("unknown component type \"Nope\""), std::string::npos);
}

TEST_F(SceneLoaderTest, SceneListRejectsPathsOutsideTheAssets) {
    // Two steps up from the assets directory leaves it, and the refusal names the entry's "file"
    // key.
    testsupport::writeFile(assetsDir / "list.json", R"({"scenes": [{"name": "X", "file": "../../etc/passwd"}]})");
    auto err = app->loadSceneList(assetsDir / "list.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("/scenes/0/file: expected a path inside the assets directory"), std::string::npos);
    // x.json is never created; the expected error concerns the list's own key, whose slash is
    // again written ~1.
    testsupport::writeFile(assetsDir / "list.json", R"({"scenes": [{"name": "X", "file": "x.json", "fi/le": 1}]})");
    err = app->loadSceneList(assetsDir / "list.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("/scenes/0/fi~1le: unknown key"), std::string::npos) << *err;
}

TEST_F(SceneLoaderTest, EditFieldLoadsByReflectionAndCallsOnEdit) {
    auto& o = world().createObject("O");
    auto& h = o.addComponent<Holder>();
    world().createObject("Other");
    // An empty result means the edit was accepted. 4.5 has an exact float form, so the comparison
    // needs no tolerance.
    EXPECT_FALSE(app->editField(h, "speed", 4.5));
    EXPECT_EQ(h.speed, 4.5f);
    // Objects made by createObject() come from no file and were given no id here, so "#Other" has
    // to match by name in the live world.
    EXPECT_FALSE(app->editField(h, "target", "#Other"));
    EXPECT_EQ(h.target->name(), "Other");
    auto err = app->editField(h, "speed", "x");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("expected a number"), std::string::npos);
    // An unknown field is an error result, not something passed over in silence.
    EXPECT_TRUE(app->editField(h, "nope", 1));
}

}  // namespace
