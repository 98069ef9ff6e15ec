// quilbara-replay and the headless kit under it: the script's timing, keys,
// mouse, focus and clock, the trace's frames and ops, and the tool's
// arguments. The first group drives the headless kit in-process; the second
// runs the tool on the whole program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/input.h"
#include "kit/internal/input_state.h"
#include "kit/system.h"
#include "support/kit_messages.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

// Key presses the window dispatched, with the frame they were dispatched in.
std::vector<std::pair<int, int>> dispatched;
// Every message it dispatched, of whatever kind, and the frame of each.
struct Message {
  int frame;
  KitEvent event;
};
std::vector<Message> messages;

bool RecordEvent(const KitEvent &event) {
  if (event.type == kKitEventKeyDown) dispatched.push_back({HeadlessFrame(), event.key});
  messages.push_back({HeadlessFrame(), event});
  return true;
}

class HeadlessScript : public ::testing::Test {
 protected:
  void Start(const char *script) {
    HeadlessReset();
    dispatched.clear();
    messages.clear();
    EXPECT_EQ(HeadlessLoadScript(script), 0);
    ASSERT_TRUE(window.Create(480, 480, 16, true, "Quilbara"));
    window.SetEventCallback(RecordEvent);
  }
  void Flip(int times = 1, bool waitForFocus = false) {
    for (int i = 0; i < times; i++) window.FlipFrame(waitForFocus, true);
  }
  void TearDown() override { window.SetEventCallback(nullptr); }
  GameWindow window;
};

TEST_F(HeadlessScript, ClockCountsFlipsUntilTheScriptSetsIt) {
  Start("4 clock 5000\n");
  EXPECT_EQ(SystemTools::Milliseconds(), 1000u);
  Flip(3);
  EXPECT_EQ(HeadlessFrame(), 3);
  EXPECT_EQ(SystemTools::Milliseconds(), 1042u);
  Flip();
  EXPECT_EQ(SystemTools::Milliseconds(), 5000u);
  Flip(2);
  EXPECT_EQ(SystemTools::Milliseconds(), 5028u);
}

TEST_F(HeadlessScript, KeysTakeEffectAtTheirFrameAndQueueOnePressEach) {
  Start("0 down Left\n3 tap Enter\n5 up Left\n7 down Up\n7 down Down\n");
  // Frame 0's commands come with the window; the press waits for a flip.
  EXPECT_TRUE(Input::IsKeyDown(kKeyLeft));
  EXPECT_TRUE(dispatched.empty());
  Flip(2);
  EXPECT_FALSE(Input::IsKeyDown(kKeyEnter));
  Flip();
  EXPECT_EQ(HeadlessFrame(), 3);
  EXPECT_TRUE(Input::IsKeyDown(kKeyEnter));
  Flip();
  EXPECT_FALSE(Input::IsKeyDown(kKeyEnter));  // a tap lasts one frame
  EXPECT_TRUE(Input::IsKeyDown(kKeyLeft));
  Flip();
  EXPECT_FALSE(Input::IsKeyDown(kKeyLeft));
  Flip(4);
  // One message a flip: the second press of frame 7 goes out one flip later.
  std::vector<std::pair<int, int>> want = {
      {1, kKeyLeft}, {3, kKeyEnter}, {7, kKeyUp}, {8, kKeyDown}};
  EXPECT_EQ(dispatched, want);

  // A key pressed again in the frame a tap lets go of stays held, whatever
  // the order of the lines.
  Start("2 down Space\n1 tap Space\n");
  Flip(2);
  EXPECT_TRUE(Input::IsKeyDown(kKeySpace));
}

TEST_F(HeadlessScript, EachCommandGivesTheMessageOfAWindowInScriptOrder) {
  Start(
      "1 down Up\n1 up Up\n1 button down\n1 button up\n1 focus lost\n1 focus gained\n"
      "1 close\n");
  Flip(10);
  // One a flip, from the flip that applied the commands on.
  ASSERT_EQ(messages.size(), std::size(kMessagesForEachInput));
  for (size_t i = 0; i < messages.size(); i++) {
    const KitMessage &want = kMessagesForEachInput[i];
    EXPECT_EQ(messages[i].frame, 1 + int(i)) << want.input;
    EXPECT_EQ(messages[i].event.type, want.type) << want.input;
    EXPECT_EQ(messages[i].event.key, want.key) << want.input;
  }
}

// A move gives one message, as on the SDL kit, and only once no other
// message waits: two moves with a key press between them give the press,
// then one motion message.
TEST_F(HeadlessScript, MouseMovesGiveAMessageWhenNoOtherWaits) {
  Start("1 mouse 10 20\n1 down Up\n1 mouse 30 40\n");
  Flip(6);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].event.type, kKitEventKeyDown);
  EXPECT_EQ(messages[0].event.key, kKeyUp);
  EXPECT_EQ(messages[1].event.type, kKitEventOther);
  EXPECT_EQ(messages[1].event.key, kKeyNone);
  EXPECT_EQ(Input::MouseX(), 30);
}

TEST_F(HeadlessScript, MouseButtonAndCloseBox) {
  Start("1 mouse 100 200\n2 button down\n3 button up\n4 close\n");
  Flip();
  EXPECT_EQ(Input::MouseX(), 100);
  EXPECT_EQ(Input::MouseY(), 200);
  EXPECT_FALSE(Input::IsMouseDown());
  Flip();
  EXPECT_TRUE(Input::IsMouseDown());
  Flip();
  EXPECT_FALSE(Input::IsMouseDown());
  EXPECT_FALSE(window.QuitRequested());
  Flip();
  EXPECT_TRUE(window.QuitRequested());
}

TEST_F(HeadlessScript, KeyWaitTakesTheNextScriptedRelease) {
  Start("0 down Space\n0 tap P\n0 down Z\n50 up Space\n60 down Space\n");
  Input::WaitKeyRelease(kKeySpace);
  EXPECT_FALSE(Input::IsKeyDown(kKeySpace));
  EXPECT_EQ(HeadlessFrame(), 0);
  Input::WaitKeyRelease(kKeyP);  // the release half of a tap
  EXPECT_FALSE(Input::IsKeyDown(kKeyP));
  // No release in the script: the wait ends anyway and the key stays held.
  Input::WaitKeyRelease(kKeyZ);
  EXPECT_TRUE(Input::IsKeyDown(kKeyZ));
  // The taken release is gone: frame 50 changes nothing, frame 60 holds again.
  Flip(59);
  EXPECT_FALSE(Input::IsKeyDown(kKeySpace));
  Flip();
  EXPECT_TRUE(Input::IsKeyDown(kKeySpace));
}

TEST_F(HeadlessScript, BackgroundWaitRunsTheScriptUntilFocusReturns) {
  Start("2 focus lost\n5 down Up\n9 focus gained\n9 down Down\n12 close\n");
  Flip(2, true);
  // The second flip found the window in the background and went on through
  // the script's frames without flipping.
  EXPECT_EQ(HeadlessFrame(), 2);
  EXPECT_TRUE(Input::IsKeyDown(kKeyUp));
  EXPECT_TRUE(Input::IsKeyDown(kKeyDown));
  ASSERT_FALSE(dispatched.empty());
  EXPECT_EQ(dispatched[0], std::make_pair(2, int(kKeyUp)));
  EXPECT_FALSE(window.QuitRequested());

  // A flip that does not wait for focus just goes on frame by frame.
  Start("1 focus lost\n4 focus gained\n");
  Flip(3, false);
  EXPECT_EQ(HeadlessFrame(), 3);

  // A script that ends in the background ends the wait.
  Start("1 focus lost\n");
  Flip(3, true);
  EXPECT_EQ(HeadlessFrame(), 3);
}

TEST_F(HeadlessScript, MalformedLinesAreSkippedAndTheRestRuns) {
  HeadlessReset();
  const char *bad[] = {
      "x down Left",    "5",
      "5 down",         "5 down Shift",
      "5 down Left Up", "5 mouse 10",
      "5 mouse a b",    "5 button side",
      "5 focus",        "5 clock -3",
      "5 jump",         "-1 down Left",
      "5 close now",    "99999999999 down Left",
  };
  for (const char *line : bad) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HeadlessLoadScript(line), 1) << line;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line 1"), std::string::npos) << line << ": " << said;
  }
  ::testing::internal::CaptureStderr();
  HeadlessReset();
  dispatched.clear();
  // Comments, blank lines, CR line ends and any case of key name are fine.
  int skipped = HeadlessLoadScript(
      "# a comment\n\n1 tap enter  # Play\r\n2 bogus\n  3 down LCTRL\n4 mouse 1 2 3\n");
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(skipped, 2);
  EXPECT_NE(said.find("line 4"), std::string::npos) << said;
  EXPECT_NE(said.find("line 6"), std::string::npos) << said;
  ASSERT_TRUE(window.Create(480, 480, 16, true, "Quilbara"));
  window.SetEventCallback(RecordEvent);
  Flip(3);
  EXPECT_TRUE(Input::IsKeyDown(kKeyLCtrl));
  EXPECT_EQ(Input::MouseX(), 0);
  std::vector<std::pair<int, int>> want = {{1, kKeyEnter}, {3, kKeyLCtrl}};
  Flip();
  EXPECT_EQ(dispatched, want);
}

// --- the tool on the whole program -------------------------------------------

ReplayOptions Frames(int frames) {
  ReplayOptions options;
  options.frames = frames;
  return options;
}

std::vector<int> Selections(const ReplayRun &run) {
  std::vector<int> selections;
  for (const auto &frame : run.frames)
    selections.push_back(frame["state"]["menuSelection"].get<int>());
  return selections;
}

TEST(ReplayTool, FramesAreNumberedAndTheLimitClosesTheWindow) {
  ReplayRun run = RunReplay("", Frames(30));
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_EQ(run.frames.size(), 30u);
  for (size_t i = 0; i < run.frames.size(); i++) {
    const auto &frame = run.frames[i];
    EXPECT_EQ(frame["frame"].get<int>(), int(i));
    EXPECT_EQ(frame["screen"], "menu");
    EXPECT_TRUE(frame["fade"].is_number());
    EXPECT_TRUE(frame["sounds"].is_array());
    EXPECT_TRUE(frame["state"].contains("menuSelection"));
    EXPECT_TRUE(frame["state"].contains("lastInsertedRow"));
    EXPECT_FALSE(frame["state"].contains("score"));  // no game yet
    EXPECT_FALSE(frame.contains("ops"));
  }
}

TEST(ReplayTool, MenuKeysArriveAtTheirFrames) {
  ReplayRun run =
      RunReplay("10 tap Down\n20 down Down\n21 up Down\n30 down Up\n30 down Up\n40 close\n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_GE(run.frames.size(), 35u);
  std::vector<int> got = Selections(run);
  for (int i = 0; i < 35; i++) {
    int want = i < 10 ? 0 : i < 20 ? 1 : i < 30 ? 2 : i == 30 ? 1 : 0;
    EXPECT_EQ(got[i], want) << "frame " << i;
  }
  // Each press played the move sound at the frame it was taken.
  EXPECT_EQ(FirstFrameWithSound(run, "menuselect.ogg", "play"), 10);
  EXPECT_EQ(FirstFrameWithSound(run, "menuselect.ogg", "play", 11), 20);
}

TEST(ReplayTool, OpsAreWrittenOnlyInsideTheirWindow) {
  ReplayOptions options;
  options.frames = 12;
  options.opsFrom = 5;
  options.opsTo = 7;
  ReplayRun run = RunReplay("", options);
  ASSERT_EQ(run.frames.size(), 12u) << run.errors;
  for (size_t i = 0; i < run.frames.size(); i++) {
    bool inside = i >= 5 && i <= 7;
    ASSERT_EQ(run.frames[i].contains("ops"), inside) << "frame " << i;
    if (!inside) continue;
    const auto &ops = run.frames[i]["ops"];
    ASSERT_FALSE(ops.empty()) << "frame " << i;
    // The menu starts each frame with its whole background, opaque.
    EXPECT_EQ(ops[0]["op"], "region");
    EXPECT_EQ(ops[0]["pic"], "menu.tga");
    EXPECT_EQ(ops[0]["src"], nlohmann::json::parse("[0,0,480,480]"));
    EXPECT_EQ(ops[0]["dst"], nlohmann::json::parse("[0,0]"));
    EXPECT_FALSE(ops[0].contains("blend"));
    for (const auto &op : ops) {
      std::string kind = op["op"];
      if (kind == "alpha" || kind == "xform" || kind == "warp") {
        EXPECT_TRUE(op["blend"] == "normal" || op["blend"] == "add") << op;
        EXPECT_TRUE(op["smooth"].is_boolean()) << op;
      }
      if (kind == "warp") {
        EXPECT_EQ(op["src"].size(), 8u) << op;
        EXPECT_EQ(op["dst"].size(), 8u) << op;
      }
      if (kind == "xform") {
        EXPECT_TRUE(op.contains("angle") && op.contains("zoom") && op.contains("alpha")) << op;
      }
    }
  }
}

TEST(ReplayTool, MalformedLineIsSkippedWithAMessage) {
  ReplayRun run = RunReplay("oops\n10 tap Down\n12 tap Sideways\n20 close\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.errors.find("line 1"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("line 3"), std::string::npos) << run.errors;
  ASSERT_GE(run.frames.size(), 15u);
  EXPECT_EQ(Selections(run)[9], 0);
  EXPECT_EQ(Selections(run)[14], 1);
}

TEST(ReplayTool, HomeHoldsTheDocumentsFolder) {
  std::string home = MakeTempFolder();
  ReplayOptions options;
  options.home = home;
  ReplayRun run = RunReplay("5 close\n", options);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  std::error_code error;
  EXPECT_EQ(std::filesystem::file_size(home + "/Documents/quilbar.prf", error), 56u)
      << error.message();

  // A relative --home is taken from where the tool was started (the game
  // itself would fall back to its own folder for a relative HOME).
  std::ofstream(home + "/s.txt") << "5 close\n";
  const std::string command = "cd '" + home + "' && '" + BuildPath("quilbara-replay") +
                              "' --script s.txt --trace /dev/null --home relative >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(home + "/relative/Documents/quilbar.prf", error), 56u)
      << error.message();
  std::filesystem::remove_all(home, error);
}

// Play, then Right held from frame 120 to 140: the key state reaches the game.
TEST(ReplayTool, HeldKeyMovesTheHeroAndRunsRepeatExactly) {
  const char *script = "5 tap Enter\n120 down Right\n140 up Right\n";
  ReplayRun run = RunReplay(script, Frames(160));
  ASSERT_EQ(run.frames.size(), 160u) << run.errors;
  ASSERT_EQ(run.frames[110]["screen"], "game");
  auto heroX = [&](int frame) { return run.frames[frame]["state"]["heroX"].get<float>(); };
  EXPECT_FLOAT_EQ(heroX(119), heroX(110));
  EXPECT_GT(heroX(139), heroX(121));
  EXPECT_FLOAT_EQ(heroX(150), heroX(159));
  for (const char *pool : {"aliens", "alienShots", "heroShots", "bonuses", "particles", "popups"})
    EXPECT_TRUE(run.frames[130]["state"][pool].is_number_integer()) << pool;

  ReplayRun again = RunReplay(script, Frames(160));
  EXPECT_EQ(again.frames, run.frames);
}

int RunTool(const std::string &arguments) {
  std::string command = "'" + BuildPath("quilbara-replay") + "' " + arguments + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplayTool, BadArgumentsGiveUsageAndStatus2) {
  std::string folder = MakeTempFolder();
  std::string script = folder + "/s.txt";
  std::ofstream(script) << "1 close\n";
  std::string trace = " --trace '" + folder + "/t.jsonl'";
  const std::string cases[] = {
      "",
      "--script '" + script + "'",
      trace,
      "--script '" + script + "'" + trace + " --frames",
      "--script '" + script + "'" + trace + " --frames ten",
      "--script '" + script + "'" + trace + " --frames 0",
      "--script '" + script + "'" + trace + " --ops 5",
      "--script '" + script + "'" + trace + " --ops 7:5",
      "--script '" + script + "'" + trace + " --speed 2",
      "--script '" + folder + "/missing.txt'" + trace,
  };
  for (const std::string &arguments : cases) EXPECT_EQ(RunTool(arguments), 2) << arguments;
  EXPECT_EQ(RunTool("--script '" + script + "'" + trace + " --home '" + folder + "'"), 0);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A trace that cannot be written (a full disk: /dev/full) fails the run,
// early or at the close, however short it is.
TEST(ReplayTool, ATraceThatCannotBeWrittenFailsTheRun) {
  std::string folder = MakeTempFolder();
  std::string script = folder + "/s.txt";
  std::ofstream(script) << "5 close\n";
  for (const char *frames : {"", " --frames 3000"}) {
    const std::string arguments =
        "--script '" + script + "' --trace /dev/full --home '" + folder + "'" + frames;
    EXPECT_EQ(RunTool(arguments), 4) << arguments;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A script that never quits, without --frames, stops after a million flips
// with a word on stderr, as if the window had been closed.
TEST(ReplayTool, WithoutFramesTheRunStopsAfterAMillionFlips) {
  std::string folder = MakeTempFolder();
  std::string script = folder + "/s.txt";
  std::ofstream(script) << "# the menu, idling\n";
  const std::string command = "'" + BuildPath("quilbara-replay") + "' --script '" + script +
                              "' --trace /dev/null --home '" + folder + "' 2>'" + folder + "/err'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream err(folder + "/err");
  const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("stopped after 1000000 flips"), std::string::npos) << said;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
