// Checks declared by a type in its reflect() run on every component of it that a file writes: their
// warnings are placed like errors, a base type's checks come with inherit(), a second claim of
// onlyOne is warned about after the document's other findings, a refusal fails the load.
#include <gtest/gtest.h>

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/io/asset_database.h"
#include "engine/io/scene_loader.h"
#include "support/app_fixture.h"

namespace {

// Covers the outcomes a check can have: a warning on a field, a refusal that fails the load, and a
// claim that is compared across the whole document.
class Beacon : public engine::Component {
    INDIGO_COMPONENT(Beacon)
public:
    float range = 1;
    bool leader = false;
    std::string kind = "light";
    static void reflect(engine::Reflector<Beacon>& r) {
        r.field("range", &Beacon::range).field("leader", &Beacon::leader).field("kind", &Beacon::kind);
        // Checks see the component with its fields already read. The name passed to warn() or
        // refuse() is appended to the component's path, so it has to be the name under which the
        // field is registered.
        r.check([](const Beacon& b, engine::LoadCheck& at) {
            if (b.range < 0) at.warn("range", "the range is negative");
            if (b.kind == "forbidden") at.refuse("kind", "no such kind of beacon");
        });
        r.check([](const Beacon& b, engine::LoadCheck& at) {
            // The claim is made only where at.scene() holds; elsewhere leaders are not counted
            // against each other.
            if (b.leader && at.scene()) at.onlyOne("leading beacon");
        });
    }
};
INDIGO_DEFINE_COMPONENT(Beacon)

class Siren final : public Beacon {
    INDIGO_COMPONENT(Siren)
public:
    bool loud = false;
    static void reflect(engine::Reflector<Siren>& r) {
        // Brings in Beacon's fields as well as its checks. Without it a Siren could not read
        // "range", "leader" or "kind" from a file. Coming first, it also puts the range warning
        // ahead of the loud one.
        r.inherit<Beacon>();
        r.field("loud", &Siren::loud);
        r.check([](const Siren& s, engine::LoadCheck& at) {
            // An empty field name places the warning on the component itself, as in
            // /objects/1/components/0.
            if (s.loud) at.warn("", "a loud siren");
        });
    }
};
INDIGO_DEFINE_COMPONENT(Siren)

class LoadCheckTest : public testsupport::TempDirTest {
protected:
    LoadCheckTest() : TempDirTest("load-check") {}
    void SetUp() override {
        TempDirTest::SetUp();
        // Both types must be known before load(), which finds them by the "type" strings in the
        // file.
        engine::TypeRegistry::instance().add<Beacon>();
        engine::TypeRegistry::instance().add<Siren>();
    }
    // The database and the loader end with this call, so the tests look only at the staged result:
    // its objects, warnings and error.
    engine::StagedScene load(const std::string& text) {
        testsupport::writeFile(dir / "scenes/s.json", text);
        engine::AssetDatabase assets(dir);
        engine::SceneLoader loader(assets);
        return loader.loadFile(dir / "scenes/s.json");
    }
};

TEST_F(LoadCheckTest, TheChecksATypeDeclaresRunOnEveryComponentOfIt) {
    // A makes the first claim to lead and gets no warning. B, a Siren, sets off its own check and
    // the inherited ones. C has a negative range and is a third leader.
    auto staged = load(R"({"objects": [
        {"name": "A", "components": [{"type": "Beacon", "leader": true}]},
        {"name": "B", "components": [{"type": "Siren", "range": -2, "loud": true, "leader": true}]},
        {"name": "C", "components": [{"type": "Beacon", "leader": true, "range": -1}]}
    ]})");
    ASSERT_TRUE(staged.ok()) << *staged.error;
    const std::string at = (dir / "scenes/s.json").string() + ":";
    // Places are line:column counted from 1, at the start of the value: 3:65 is B's -2 and 3:38
    // its opening brace. The indentation inside the raw string counts, so reformatting the JSON
    // shifts these numbers. The claim comes last although it concerns B, and C's third claim adds
    // no further line.
    EXPECT_EQ(staged.warnings, (std::vector<std::string>{
                                   at + "3:65: /objects/1/components/0/range: the range is negative",
                                   at + "3:38: /objects/1/components/0: a loud siren",
                                   at + "4:82: /objects/2/components/0/range: the range is negative",
                                   at + "3:38: /objects/1/components/0: a second leading beacon (the first is at "
                                        "/objects/0/components/0); only one is used",
                               }));

    // The refusal is declared by Beacon but met on a Siren, so an inherited check can fail the
    // load too.
    auto refused = load(R"({"objects": [{"name": "A", "components": [{"type": "Siren", "kind": "forbidden"}]}]})");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error->find("/objects/0/components/0/kind: no such kind of beacon"), std::string::npos) << *refused.error;
    EXPECT_TRUE(refused.objects.empty()) << "a refused document leaves nothing behind";
}

}  // namespace
