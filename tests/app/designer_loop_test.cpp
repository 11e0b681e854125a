// What a designer trying a level meets around it: a scene started from its file goes on to the next
// level from the scene list, and a display that names no server is one line, then a run as without one.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::runGame;
using testsupport::writeFile;

class DesignerLoopTest : public testsupport::TempDirTest {
protected:
    DesignerLoopTest() : TempDirTest("designer-loop") {}
};

TEST_F(DesignerLoopTest, ASceneStartedFromItsFileGoesOnToTheNextLevelOfTheList) {
    writeFile(dir / "data/settings.json", R"({"CURRENT_LEVEL": 1, "GAME_TYPE_0": 1})");
    auto r = runGame({"--headless", "--autoplay", "--levels", "2", "--scene-file", std::string(INDIGO_SOURCE_ASSETS) + "/scenes/level-1.json",
                      "--data-dir", (dir / "data").string()},
                     dir);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("soak: 2 levels"), std::string::npos) << "the won level's Next loaded the next level\n" << r.stderrText;
    EXPECT_NE(r.stderrText.find("indigo-run: scene \"Level2\""), std::string::npos) << r.stderrText;
}

TEST_F(DesignerLoopTest, ADisplayWithNoServerIsOneLineAndTheRunGoesOnWithoutIt) {
    // No X server listens at display 87 here; the run must neither hang on it nor pretend a window.
    // SDL's start-up loads the system's bus library, which keeps a buffer for good: scripts/test.sh's
    // sanitized runs suppress that one library's leaks (tests/lsan-system.supp), not this run's own.
    const std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:87 " + testsupport::shellQuote(INDIGO_RUN_BIN) +
                            " --frames 30 --data-dir " + testsupport::shellQuote((dir / "data").string()) + " >" +
                            testsupport::shellQuote((dir / "out.txt").string()) + " 2>" + testsupport::shellQuote((dir / "err.txt").string());
    const int status = std::system(cmd.c_str());
    const std::string err = testsupport::readText(dir / "err.txt");
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << err;
    EXPECT_NE(err.find("indigo-run: no display server answers at DISPLAY=:87"), std::string::npos) << err;
    EXPECT_NE(err.find("; running headless\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << "no sound device is opened for a run without a window\n" << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << "only X is tried for an X display\n" << err;
    EXPECT_NE(err.find(", 30 frames, "), std::string::npos) << err;
}

}  // namespace
