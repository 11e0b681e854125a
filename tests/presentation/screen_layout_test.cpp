// The screens a player sees, laid out headless from the game's own first level at phone and tablet
// sizes, with the largest numbers the game shows (a banked total at the top of its range, level 9999):
// every label fits its box and is big enough to read (11.5 points), every element lies on the screen
// (on a phone with a notch and a home indicator, clear of them unless it covers the whole screen), and
// no two elements cover each other unless one holds the other (a label on its button, a bar's fill).
// A label on a panel stands out from the panel's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/asset_database.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/render/camera.h"
#include "framework/actions/game_flow_actions.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "engine/vcam/virtual_camera.h"
#include "support/game_fixture.h"

namespace {

using engine::Vector2;

struct Box {
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void add(engine::Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    bool empty() const { return !(max.x - min.x > 0.5f && max.y - min.y > 0.5f); }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.min.x << ", " << b.min.y << " .. " << b.max.x << ", " << b.max.y << "]";
}

// What is drawn of one element of a screen-space canvas, in screen pixels.
struct Drawn {
    const engine::SceneObject* object = nullptr;
    std::string what;  // path and kind, for messages
    Box box;           // an image's rectangle, a label's ink
    const engine::Text* text = nullptr;
    float pixelSize = 0;  // a label's drawn font size in pixels
    bool backdrop = false;  // an image that covers the screen: what panels stand on
};

// WCAG relative luminance and contrast ratio.
float luminance(engine::Color c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(engine::Color a, engine::Color b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Color over(engine::Color top, engine::Color below) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

engine::Color imageColor(const engine::Image& img) {
    engine::Color c = img.color();
    if (const engine::Sprite* s = img.sprite.get()) c = {c.r * s->color.r, c.g * s->color.g, c.b * s->color.b, c.a * s->color.a};
    return c;
}

bool holds(const engine::SceneObject* outer, const engine::SceneObject* inner) {
    for (const engine::SceneObject* p = inner; p; p = p->parent())
        if (p == outer) return true;
    return false;
}

enum class Screen { Start, Win, Fail };
const char* screenName(Screen s) { return s == Screen::Start ? "start" : s == Screen::Win ? "win" : "fail"; }

struct Case {
    Vector2 size;
    float pointsAcross;  // the screen's width in points, for the smallest size that reads
    Screen screen;
    engine::ScreenInsets insets{};  // a notch, a home indicator
};

class ScreenLayoutTest : public testsupport::GameFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS)).valid()) << "the font ships under assets/fonts";
    }

    // The first level as a player meets it after many levels with a full bank, at `screen` pixels.
    void openFirstLevel(Vector2 screen, engine::ScreenInsets insets) {
        writeSettings(R"({"CURRENT_LEVEL": 9999, "GAME_TYPE_0": 9999, "totalCash": 2147483632, "soundMuted": 1})");
        useShippedAssets();
        startWithServices();
        app->input().setScreenSize(screen);
        app->input().setSafeArea(insets);
        auto err = app->loadSceneList(assetsDir / "scenes.json");
        ASSERT_FALSE(err) << *err;
        err = app->loadSceneNow(0);
        ASSERT_FALSE(err) << *err;
        frames(2);
    }

    void show(Screen screen) {
        auto* flow = Reusable::GameFlowActions::instanceFor("ScreenLayoutTest");
        ASSERT_NE(flow, nullptr);
        if (screen == Screen::Win) flow->LevelCompleted(Reusable::LevelType::LevelType_1);
        if (screen == Screen::Fail) flow->LevelFailed();
        // The end layers show after their delays and finish opening within three seconds.
        if (screen != Screen::Start) frames(180);
        engine::layoutUi(world());
    }

    // Everything visible on the screen-space canvases, in drawing order.
    static std::vector<Drawn> drawnElements(Vector2 screen) {
        const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
        std::vector<Drawn> out;
        for (engine::Canvas* canvas : engine::Canvas::rootCanvasesInDrawOrder()) {
            if (!canvas->screenSpace()) continue;
            engine::forEachInDrawOrder(*canvas, [&](engine::SceneObject& o) {
                const auto* rect = o.getComponent<engine::UiRect>();
                if (!rect || o.getComponent<engine::Canvas>()) return;
                if (auto* img = o.getComponent<engine::Image>(); img && img->enabled() && imageColor(*img).a > 0.02f) {
                    Drawn d;
                    d.object = &o;
                    d.what = o.path() + " (image)";
                    for (auto& c : rect->worldCorners()) d.box.add(c);
                    d.backdrop = d.box.max.x - d.box.min.x >= screen.x * 0.95f && d.box.max.y - d.box.min.y >= screen.y * 0.95f;
                    if (!d.box.empty()) out.push_back(d);
                }
                if (auto* text = o.getComponent<engine::Text>();
                    text && text->enabled() && !text->text().empty() && text->color().a > 0.02f) {
                    Drawn d;
                    d.object = &o;
                    d.what = o.path() + " \"" + text->text() + "\"";
                    d.text = text;
                    std::vector<engine::GlyphQuad> quads;
                    engine::UiLocalRect r = rect->rect();
                    float size = engine::layoutLabel(font, *text, r, quads);
                    for (auto& q : quads) {
                        d.box.add(o.transform().transformPoint({q.min.x, q.min.y, 0}));
                        d.box.add(o.transform().transformPoint({q.max.x, q.max.y, 0}));
                    }
                    d.pixelSize = size * o.transform().lossyScale().y;
                    if (!d.box.empty()) out.push_back(d);
                }
            });
        }
        return out;
    }
};

TEST_P(ScreenLayoutTest, EveryElementIsOnScreenReadableAndUncovered) {
    const Case c = GetParam();
    openFirstLevel(c.size, c.insets);
    show(c.screen);
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    // The sound switch's longer word.
    if (auto* label = world().findByPath("LevelUI/HudCanvas/StartCanvas/SoundToggle/Label")) {
        label->getComponent<engine::Text>()->setText("Sound: off");
    }
    const std::vector<Drawn> drawn = drawnElements(c.size);

    int labels = 0;
    for (const Drawn& d : drawn) {
        EXPECT_TRUE(d.box.min.x >= -0.5f && d.box.min.y >= -0.5f && d.box.max.x <= c.size.x + 0.5f &&
                    d.box.max.y <= c.size.y + 0.5f)
            << d.what << " runs off the screen: " << d.box;
        if (!d.backdrop) {
            EXPECT_TRUE(d.box.min.x >= c.insets.left - 0.5f && d.box.min.y >= c.insets.bottom - 0.5f &&
                        d.box.max.x <= c.size.x - c.insets.right + 0.5f && d.box.max.y <= c.size.y - c.insets.top + 0.5f)
                << d.what << " lies under the notch or the home indicator: " << d.box;
        }
        if (!d.text) continue;
        ++labels;
        const auto* rect = d.object->getComponent<engine::UiRect>();
        float size = engine::labelFontSize(font, *d.text, rect->rect());
        EXPECT_TRUE(engine::textFits(font, d.text->text(), size, rect->rect())) << d.what << " runs out of its box";
        EXPECT_GE(d.pixelSize, 11.5f * c.size.x / c.pointsAcross) << d.what << " is too small to read";
        // On a panel, the label must stand out from the panel's colour over any picture below it.
        for (const engine::SceneObject* p = d.object; p; p = p->parent()) {
            const auto* img = p->getComponent<engine::Image>();
            if (!img || !img->enabled() || imageColor(*img).a < 0.5f) continue;
            engine::Color text = d.text->color();
            float worst = std::min(contrast(text, over(imageColor(*img), engine::Color::black())),
                                   contrast(text, over(imageColor(*img), engine::Color::white())));
            EXPECT_GE(worst, 3.0f) << d.what << " on " << p->path();
            break;
        }
    }
    EXPECT_GT(labels, 2) << "the screen shows its labels";

    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn &a = drawn[i], &b = drawn[j];
            if (a.backdrop || b.backdrop || holds(a.object, b.object) || holds(b.object, a.object)) continue;
            float w = std::min(a.box.max.x, b.box.max.x) - std::max(a.box.min.x, b.box.min.x);
            float h = std::min(a.box.max.y, b.box.max.y) - std::max(a.box.min.y, b.box.min.y);
            EXPECT_FALSE(w > 1 && h > 1) << a.what << " " << a.box << " and " << b.what << " " << b.box << " overlap";
        }
}

// The run camera follows the lead pant with a lag, and the run's money label stands beside the lead.
// Swiped fast to either bound and held there, on every frame (not only once the camera has caught up)
// the picture frames the run: the lead pant, the money label's plate and the lead's lane 10 and 20
// units ahead lie on the screen, clear of a notch's side insets, and so does the whole column a third
// of a second after the swipe.
class RunFramingTest : public ScreenLayoutTest {};

TEST_P(RunFramingTest, TheColumnItsLabelAndTheTrackAheadStayInThePictureWhileSteered) {
    const Case c = GetParam();
    openFirstLevel(c.size, c.insets);
    auto& gm = component<GameManager>("GameManager");
    const float y = c.size.y / 3;
    frameWith({down(c.size.x / 2, y)});
    ASSERT_TRUE(gm.isGameStarted);
    engine::SceneObject* label = gm.moneyText.get();
    ASSERT_NE(label, nullptr);
    PlayerScript* player = gm.playerScript();
    ASSERT_NE(player, nullptr);
    auto onScreen = [&](const Box& b) {
        return b.min.x >= c.insets.left - 0.5f && b.max.x <= c.size.x - c.insets.right + 0.5f && b.min.y >= c.insets.bottom &&
               b.max.y <= c.size.y - c.insets.top;
    };
    float x = c.size.x / 2;
    int checked = 0;
    for (float to : {0.0f, c.size.x, 0.0f}) {
        const char* side = to == 0 ? "left" : "right";
        // A swipe across the whole screen in a tenth of a second, then held for a second.
        for (int f = 0; f < 66; ++f) {
            if (f < 6) x += (to - x) / float(6 - f);
            frameWith({move(x, y)});
            const engine::Camera* camera = engine::Camera::main();
            ASSERT_NE(camera, nullptr);
            if (gm.isPassedFinishLine || gm.isFailed || player->pants.empty()) break;
            ++checked;
            Box plate;
            for (auto& corner : label->getComponent<engine::UiRect>()->worldCorners()) plate.add(camera->worldToScreenPoint(corner));
            EXPECT_TRUE(onScreen(plate)) << "swiped " << side << ", frame " << f << ": the money label " << plate << " leaves the "
                                         << c.size.x << " x " << c.size.y << " screen";
            for (const auto& pant : player->pants) {
                // The pants behind the lead swing after it: across a screen-wide swipe they may trail
                // out for a moment, and are back within a third of a second.
                if (!pant || (pant != gm.firstPant && f < 6 + 20)) continue;
                Box box;
                const engine::Vector3 p = pant->transform().position();
                for (float dx : {-0.45f, 0.45f})
                    for (float dy : {-0.5f, 0.5f})
                        for (float dz : {-0.45f, 0.45f}) box.add(camera->worldToScreenPoint(p + engine::Vector3{dx, dy, dz}));
                EXPECT_TRUE(onScreen(box)) << "swiped " << side << ", frame " << f << ": " << pant->path() << " " << box
                                           << " leaves the screen";
            }
            const engine::Vector3 lead = gm.firstPant->transform().position();
            for (float ahead : {10.0f, 20.0f}) {
                Box lane;
                lane.add(camera->worldToScreenPoint(lead + engine::Vector3{0, -0.5f, ahead}));
                EXPECT_TRUE(onScreen(lane)) << "swiped " << side << ", frame " << f << ": the lane " << ahead
                                            << " ahead of the lead " << lane << " is out of the picture";
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(checked, 150) << "the column ran through the swipes";
}
// A streak of gains as the column runs at the left bound: the collection total and the "+$N" pops
// above the money label, drawn every frame, never cover one another or the money label's plate, and
// stay on screen; two pops showing at once stand apart by a clear gap (a gain just too late to merge
// into the newest pop starts one right under it).
class MoneyPopLayoutTest : public ScreenLayoutTest {};

TEST_P(MoneyPopLayoutTest, PopsRiseClearOfTheCollectionTotal) {
    const Case c = GetParam();
    openFirstLevel(c.size, c.insets);
    auto& gm = component<GameManager>("GameManager");
    const float y = c.size.y / 3;
    frameWith({down(c.size.x / 2, y)});
    for (int f = 0; f < 20; ++f) frameWith({move(c.size.x / 2 * (1 - (f + 1) / 20.0f), y)});
    frames(30);
    PlayerScript* player = gm.playerScript();
    ASSERT_NE(player, nullptr);
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    auto ink = [&](const engine::SceneObject* label, const engine::Camera& camera) {
        Box box;
        const engine::SceneObject* o = label ? label->child(0) : nullptr;
        const auto* text = o ? o->getComponent<engine::Text>() : nullptr;
        if (!text || text->color().a < 0.05f) return box;
        std::vector<engine::GlyphQuad> quads;
        engine::UiLocalRect r = o->getComponent<engine::UiRect>()->rect();
        engine::layoutLabel(font, *text, r, quads);
        for (auto& q : quads)
            for (float qx : {q.min.x, q.max.x})
                for (float qy : {q.min.y, q.max.y}) box.add(camera.worldToScreenPoint(o->transform().transformPoint({qx, qy, 0})));
        return box;
    };
    auto overlap = [](const Box& a, const Box& b) {
        return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 1 && std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 1;
    };
    // Apart on the screen's vertical by half the lower one's height at least.
    auto apart = [](const Box& a, const Box& b) {
        return std::max(a.min.y - b.max.y, b.min.y - a.max.y) >= 0.5f * std::min(a.max.y - a.min.y, b.max.y - b.min.y);
    };
    int popsSeen = 0;
    for (int f = 0; f < 90; ++f) {
        // Pants every tenth of a second and every fifth for most of a second, then one more after a pause.
        if ((f < 30 && f % 6 == 0) || (f >= 30 && f < 60 && f % 12 == 0) || f == 75) player->MoneyPop(10, "+$10");
        frames(1);
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::SceneObject* total = player->CollectedTotalMoneyCanvas.get();
        ASSERT_NE(total, nullptr);
        const Box totalBox = ink(total, *camera);
        Box plate;
        for (auto& corner : gm.moneyText->getComponent<engine::UiRect>()->worldCorners()) plate.add(camera->worldToScreenPoint(corner));
        std::vector<Box> popBoxes;
        for (size_t i = 0; i < player->sceneObject().childCount(); ++i) {
            const engine::SceneObject* pop = player->sceneObject().child(i);
            if (pop == total || pop->name() != "CollectionLabel") continue;
            const Box popBox = ink(pop, *camera);
            if (popBox.empty()) continue;
            ++popsSeen;
            for (const Box& other : popBoxes)
                EXPECT_TRUE(apart(popBox, other)) << "frame " << f << ": two pops " << popBox << " and " << other << " touch";
            popBoxes.push_back(popBox);
            EXPECT_FALSE(overlap(popBox, totalBox)) << "frame " << f << ": the pop " << popBox << " covers the total " << totalBox;
            EXPECT_FALSE(overlap(popBox, plate)) << "frame " << f << ": the pop " << popBox << " covers the money label " << plate;
            EXPECT_TRUE(popBox.min.x >= c.insets.left && popBox.max.y <= c.size.y - c.insets.top) << "frame " << f << ": the pop " << popBox << " is off the screen";
        }
        if (!totalBox.empty()) {
            EXPECT_FALSE(overlap(totalBox, plate)) << "frame " << f << ": the total " << totalBox << " covers the money label " << plate;
            EXPECT_GE(totalBox.min.x, c.insets.left) << "frame " << f << ": the total " << totalBox << " is off the screen";
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(popsSeen, 30) << "the pops showed";
}

// The win panel over the finale it ends: the first level played to its win (the column runs straight
// on), the panel open over the money tower the finale camera frames. No text of the panel covers a
// label of the tower (a step's multiplier, the "BEST" badge) unless it stands on a plate that hides the
// label whole, and the "BEST" badge is covered by nothing but the panel's tint.
class WinOverTowerTest : public ScreenLayoutTest {};

TEST_P(WinOverTowerTest, ThePanelsTextsLeaveTheTowersLabelsReadable) {
    const Case c = GetParam();
    // A best step the tower reaches, so that its badge shows where the camera looks.
    // (Run straight on, the first level pays little: its tower reaches the $0 step, the $60 one is just above.)
    writeSettings(R"({"CURRENT_LEVEL": 1, "GAME_TYPE_0": 1, "totalCash": 480, "soundMuted": 1, "HighScoreMultiplierIndex": 1})");
    useShippedAssets();
    startWithServices();
    app->input().setScreenSize(c.size);
    app->input().setSafeArea(c.insets);
    auto err = app->loadSceneList(assetsDir / "scenes.json");
    ASSERT_FALSE(err) << *err;
    err = app->loadSceneNow(0);
    ASSERT_FALSE(err) << *err;
    frames(2);
    frameWith({down(c.size.x / 2, c.size.y / 3)});
    frameWith({up(c.size.x / 2, c.size.y / 3)});
    engine::SceneObject* win = world().findByPath("LevelUI/EndCanvas/WinCanvas");
    ASSERT_NE(win, nullptr);
    int f = 0;
    while (!win->activeInHierarchy() && f++ < 4000) frames(1);
    ASSERT_TRUE(win->activeInHierarchy()) << "the first level is won running straight on";
    frames(180);
    engine::layoutUi(world());
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);

    // The tower's labels as drawn: their ink, projected.
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    struct TowerLabel {
        std::string what;
        Box box;
        bool best;
    };
    std::vector<TowerLabel> tower;
    bool bestShown = false;
    engine::SceneObject* finale = world().findByPath("Finale");
    ASSERT_NE(finale, nullptr);
    std::vector<engine::SceneObject*> stack{finale};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        const auto* text = o->getComponent<engine::Text>();
        const auto* rect = o->getComponent<engine::UiRect>();
        if (!text || !rect || !text->enabled() || text->text().empty() || text->color().a < 0.02f) continue;
        std::vector<engine::GlyphQuad> quads;
        engine::UiLocalRect r = rect->rect();
        engine::layoutLabel(font, *text, r, quads);
        Box box;
        for (auto& q : quads)
            for (float qx : {q.min.x, q.max.x})
                for (float qy : {q.min.y, q.max.y})
                    box.add(camera->worldToScreenPoint(o->transform().transformPoint({qx, qy, 0})));
        if (box.empty() || box.max.x < 0 || box.min.x > c.size.x || box.max.y < 0 || box.min.y > c.size.y) continue;
        const bool best = text->text() == "BEST";
        bestShown = bestShown || best;
        tower.push_back({o->path() + " \"" + text->text() + "\"", box, best});
    }
    EXPECT_TRUE(bestShown) << "the best step's badge is in the picture";

    auto overlap = [](const Box& a, const Box& b) {
        return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 1 && std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 1;
    };
    auto inside = [](const Box& a, const Box& outer) {
        return a.min.x >= outer.min.x && a.max.x <= outer.max.x && a.min.y >= outer.min.y && a.max.y <= outer.max.y;
    };
    const std::vector<Drawn> drawn = drawnElements(c.size);
    for (const TowerLabel& t : tower) {
        // Plates that hide the label: nearly opaque images of the panel around it.
        bool hidden = false;
        for (const Drawn& d : drawn)
            if (!d.text && !d.backdrop && imageColor(*d.object->getComponent<engine::Image>()).a >= 0.9f && inside(t.box, d.box))
                hidden = true;
        EXPECT_FALSE(hidden && t.best) << "the badge " << t.what << " is hidden";
        if (hidden) continue;
        for (const Drawn& d : drawn) {
            if (d.backdrop || (!d.text && !t.best)) continue;
            EXPECT_FALSE(overlap(t.box, d.box)) << d.what << " " << d.box << " covers the tower's " << t.what << " " << t.box;
        }
    }
}

std::vector<Case> cases() {
    std::vector<Case> out;
    // A phone in points, a phone in pixels, a tall phone in pixels, a short wide tablet in points.
    const std::pair<Vector2, float> sizes[] = {{{390, 844}, 390}, {{1080, 1920}, 360}, {{1080, 2400}, 393}, {{768, 1024}, 768}};
    for (auto [size, points] : sizes)
        for (Screen s : {Screen::Start, Screen::Win, Screen::Fail}) out.push_back({size, points, s});
    // A phone with a notch (47 points) and a home indicator (34 points).
    for (Screen s : {Screen::Start, Screen::Win, Screen::Fail}) out.push_back({{390, 844}, 390, s, {47, 0, 34, 0}});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::ostringstream n;
    n << screenName(info.param.screen) << "_" << static_cast<int>(info.param.size.x) << "x"
      << static_cast<int>(info.param.size.y);
    if (info.param.insets != engine::ScreenInsets{}) n << "_notched";
    return n.str();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(cases()), caseName);

// The run itself, once per screen size.
std::vector<Case> runCases() {
    std::vector<Case> out;
    for (const Case& c : cases())
        if (c.screen == Screen::Start) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, RunFramingTest, ::testing::ValuesIn(runCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Screens, MoneyPopLayoutTest, ::testing::ValuesIn(runCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Screens, WinOverTowerTest, ::testing::ValuesIn(runCases()), caseName);

}  // namespace
