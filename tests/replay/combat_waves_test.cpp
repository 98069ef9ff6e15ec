// A whole game on the headless kit: a scripted player flies and fires through
// waves 1 to 3, collects a power and a speed shell on the way, then lets go of
// every key at the start of wave 4 and is worn down to the game-over sequence,
// whose score enters the table. Everything is fixed by the script and the
// scripted clock, so every run reaches the same score, wave and lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/trace_query.h"

namespace {

// The player's moves, from the frame given: U, D, L, R held (none: drifting
// on). Fire is held from frame 75 to kStopFrame.
struct Move {
  int frame;
  const char *keys;
};

const Move kMoves[] = {
    {80, "L"},    {126, "U"},   {193, "DR"},  {262, "DL"},  {294, "R"},   {338, ""},
    {380, "D"},   {421, "U"},   {455, "UR"},  {497, "DR"},  {508, "UL"},  {530, "U"},
    {553, "UL"},  {565, "R"},   {575, "UR"},  {623, "UL"},  {661, "DL"},  {680, "L"},
    {722, "D"},   {751, "UR"},  {780, ""},    {813, "L"},   {830, "UR"},  {867, ""},
    {929, "R"},   {946, "DR"},  {980, "DL"},  {994, "UL"},  {1008, "DR"}, {1019, "L"},
    {1076, "DL"}, {1126, "UR"}, {1130, "L"},  {1145, "DR"}, {1174, "R"},  {1186, ""},
    {1217, "R"},  {1244, "U"},  {1280, "DR"}, {1296, "L"},  {1334, ""},   {1423, "R"},
    {1430, "D"},  {1471, "DL"}, {1508, "U"},  {1522, "L"},  {1569, "R"},  {1580, "UR"},
    {1599, "DR"}, {1615, "DL"}, {1636, "R"},  {1651, "DL"}, {1700, "R"},  {1730, "D"},
    {1772, "UR"}, {1809, "UL"}, {1819, "R"},  {1848, "D"},  {1880, "DL"}, {1897, "L"},
    {1924, "UR"}, {1974, "R"},  {2030, "DL"}, {2046, "R"},  {2060, "L"},  {2099, "DL"},
    {2141, "UR"}, {2160, "L"},  {2180, "UR"}, {2229, "R"},  {2242, "UL"}, {2262, "L"},
    {2312, "U"},  {2329, "DL"}, {2330, ""},   {2363, "D"},  {2387, "UL"}, {2434, "U"},
    {2465, "R"},  {2480, "UL"}, {2511, "UR"}, {2554, "L"},  {2566, "DR"}, {2599, "R"},
    {2610, "UL"}, {2630, "UR"}, {2719, "DL"}, {2767, ""},   {2780, "R"},  {2826, "L"},
    {2868, "U"},  {2889, "D"},  {2913, "L"},  {2930, ""},   {2941, "UL"}, {2959, "UR"},
    {3025, "L"},  {3103, "R"},  {3123, "DR"}, {3156, "L"},  {3169, "UL"}, {3184, "D"},
    {3207, "U"},  {3230, "R"},  {3276, "D"},  {3325, "R"},  {3363, "L"},  {3380, "DR"},
    {3411, ""},   {3427, "L"},  {3462, ""},   {3499, "DR"}, {3530, "L"},  {3547, ""},
    {3568, "UL"}, {3587, "DL"}, {3624, "UL"}, {3668, ""},   {3680, "DR"}, {3726, "U"},
    {3739, "L"},  {3782, "R"},  {3794, "DL"}, {3830, "D"},  {3859, "R"},  {3873, "L"},
    {3914, "U"},  {3947, "UR"}, {3976, ""},   {3991, "L"},  {4015, "DR"}, {4031, "UR"},
    {4080, "DL"}, {4102, ""},   {4130, "U"},  {4173, "DR"}, {4228, "L"},  {4267, "DL"},
    {4324, "UR"}, {4371, "R"},  {4394, "D"},  {4423, "DL"}, {4430, "R"},  {4467, "D"},
    {4493, ""},   {4531, "D"},  {4543, "DL"}, {4580, "UR"}, {4612, "DR"}, {4647, ""},
    {4681, "UR"}, {4706, "UL"}, {4730, ""},   {4770, "L"},  {4785, "R"},  {4820, "UR"},
    {4842, "DR"}, {4877, ""},   {4926, "DR"}, {4946, "UL"}, {4994, "DL"}, {5030, "UL"},
    {5113, "UR"}, {5180, "D"},  {5217, "UR"}, {5267, "L"},  {5279, "R"},  {5320, "DL"},
    {5330, "UL"}, {5414, "D"},  {5442, "UR"}, {5468, "DR"}, {5480, "R"},  {5519, "UL"},
    {5555, "D"},  {5571, "L"},  {5613, "R"},  {5630, "L"},  {5641, ""},   {5682, "DR"},
    {5715, ""},   {5752, "R"},  {5828, "UR"}, {5855, "UL"}, {5865, "L"},  {5875, "U"},
    {5914, "DL"}, {5948, ""},   {5972, "DL"}, {6013, "U"},  {6060, "UL"}, {6080, "DL"},
    {6094, "D"},  {6111, "R"},  {6136, "DR"}, {6150, "D"},  {6209, "UR"}, {6230, "D"},
    {6256, "UR"}, {6318, "UL"}, {6363, "U"},  {6375, "L"},  {6380, "DL"}, {6418, "UL"},
    {6460, "U"},  {6470, "R"},  {6489, "DL"}, {6530, "D"},  {6568, "DL"}, {6618, "U"},
    {6629, "DL"}, {6669, "R"},  {6680, "UL"}, {6749, "U"},  {6783, "UR"}, {6810, "R"},
    {6830, "DR"}, {6875, "U"},  {6918, "L"},  {6929, "U"},  {6952, "UL"}, {6980, "L"},
    {7016, "U"},  {7035, "DL"}, {7096, "D"},  {7115, "R"},  {7130, "DR"}, {7179, "R"},
    {7216, ""},   {7262, "DL"}, {7280, "UL"}, {7294, "L"},  {7334, "U"},  {7358, "L"},
    {7397, "U"},  {7417, "UR"}, {7430, "U"},  {7501, "L"},  {7547, "D"},  {7576, "UR"},
    {7580, "DR"}, {7615, "R"},  {7656, "U"},  {7726, "UL"}, {7730, "DR"}, {7745, "DL"},
    {7769, "D"},  {7809, "U"},  {7851, "UL"},
};

constexpr int kStopFrame = 7880;   // every key let go
constexpr int kCloseFrame = 8800;  // back in the menu by then

const char *KeyName(char key) {
  switch (key) {
    case 'U':
      return "Up";
    case 'D':
      return "Down";
    case 'L':
      return "Left";
    default:
      return "Right";
  }
}

std::string PlayerScript() {
  std::string script = "30 tap Enter\n75 down Space\n";
  std::string held;
  auto change = [&](int frame, const std::string &keys) {
    for (char k : held)
      if (keys.find(k) == std::string::npos)
        script += std::to_string(frame) + " up " + KeyName(k) + "\n";
    for (char k : keys)
      if (held.find(k) == std::string::npos)
        script += std::to_string(frame) + " down " + KeyName(k) + "\n";
    held = keys;
  };
  for (const Move &move : kMoves) change(move.frame, move.keys);
  change(kStopFrame, "");
  script += std::to_string(kStopFrame) + " up Space\n";
  script += std::to_string(kCloseFrame) + " close\n";
  return script;
}

const ReplayRun &PlayedGame() {
  static const ReplayRun run = RunReplay(PlayerScript());
  return run;
}

bool InGame(const nlohmann::json &frame) { return frame["screen"] == "game"; }

}  // namespace

TEST(CombatReplay, ThePlayerClearsThreeWaves) {
  const ReplayRun &run = PlayedGame();
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_GE(run.frames.size(), static_cast<size_t>(kCloseFrame));

  // The waves begin at these frames, in order.
  const int waveStarts[] = {70, 2278, 4468, 7827};
  for (int wave = 1; wave <= 4; ++wave) {
    int first = FirstFrameWhere(
        run, [&](const nlohmann::json &f) { return InGame(f) && f["state"]["wave"] == wave; });
    EXPECT_EQ(first, waveStarts[wave - 1]) << "wave " << wave;
  }

  // Where the player lets go.
  const nlohmann::json &stop = run.frames[kStopFrame]["state"];
  EXPECT_EQ(stop["score"], 570);
  EXPECT_EQ(stop["wave"], 4);
  EXPECT_EQ(stop["lives"], 2);
  // One power shell and one speed shell collected.
  EXPECT_EQ(stop["shotPower"], 1.5);
  EXPECT_EQ(stop["fireDelay"], 13);
  EXPECT_FLOAT_EQ(stop["heroSpeed"].get<float>(), 2.2f);

  // Kills along the way: the score only grows, shells fell, chips and
  // popups flew, the explosion sounded.
  int previousScore = 0, mostShells = 0, mostChips = 0, mostPopups = 0;
  for (const nlohmann::json &frame : run.frames) {
    if (!InGame(frame)) continue;
    const nlohmann::json &state = frame["state"];
    EXPECT_GE(state["score"].get<int>(), previousScore) << "frame " << frame["frame"];
    previousScore = state["score"];
    mostShells = std::max(mostShells, state["bonuses"].get<int>());
    mostChips = std::max(mostChips, state["particles"].get<int>());
    mostPopups = std::max(mostPopups, state["popups"].get<int>());
  }
  EXPECT_GE(mostShells, 1);
  EXPECT_GE(mostChips, 20);
  EXPECT_GE(mostPopups, 1);
  EXPECT_GE(FirstFrameWithSound(run, "alienexplo.ogg", "play"), 70);
  EXPECT_GE(FirstFrameWithSound(run, "bonusappear.ogg", "play"), 70);
  EXPECT_GE(FirstFrameWithSound(run, "gotbonus.wav", "play"), 70);
}

TEST(CombatReplay, AnIdlePlayerEndsInTheGameOverSequence) {
  const ReplayRun &run = PlayedGame();
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  int gameOver = FirstFrameWhere(run, [](const nlohmann::json &f) {
    return InGame(f) && f["frame"].get<int>() > kStopFrame && f["state"]["lives"] == 0;
  });
  EXPECT_EQ(gameOver, 8222);
  ASSERT_GT(gameOver, 0);

  // 501 frames of sequence: 301 with the sign coming in and standing, then 200
  // fading to black, the last of them fully black.
  int backInMenu = FirstFrameWhere(
      run, [&](const nlohmann::json &f) { return f["frame"].get<int>() > gameOver && !InGame(f); });
  EXPECT_EQ(backInMenu, gameOver + 501);
  ASSERT_GT(backInMenu, gameOver);
  float lastFade = 1.0f;
  for (int i = gameOver; i < backInMenu; ++i) {
    const nlohmann::json &frame = run.frames[i];
    EXPECT_EQ(frame["state"]["lives"], 0) << "frame " << i;
    EXPECT_EQ(frame["state"]["score"], 570) << "frame " << i;
    float fade = frame["fade"];
    EXPECT_LE(fade, lastFade) << "frame " << i;
    lastFade = fade;
  }
  EXPECT_EQ(run.frames[backInMenu - 1]["fade"], 0);

  // The score made the table, and the menu opens on the high-score panel.
  const nlohmann::json &menu = run.frames[backInMenu]["state"];
  EXPECT_GE(menu["lastInsertedRow"].get<int>(), 0);
  EXPECT_EQ(menu["menuSelection"], 2);
}

TEST(CombatReplay, EveryRunIsTheSame) {
  const ReplayRun &first = PlayedGame();
  ReplayRun second = RunReplay(PlayerScript());
  ASSERT_EQ(second.exitStatus, 0) << second.errors;
  ASSERT_EQ(first.frames.size(), second.frames.size());
  for (size_t i = 0; i < first.frames.size(); ++i) {
    ASSERT_EQ(first.frames[i]["state"], second.frames[i]["state"]) << "frame " << i;
    ASSERT_EQ(first.frames[i]["sounds"], second.frames[i]["sounds"]) << "frame " << i;
  }
}
