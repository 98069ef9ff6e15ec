// Set-up shared by the frame benchmarks, on whichever kit the program links
// (headless or SDL): the window and sound bank, the game's and the menu's
// pictures, three fields to draw (every pool full, a steady wave 5, the
// landed title menu) and one frame of the game or the menu drawn exactly as
// their loops draw it, up to the flip. The caller flips: the headless
// benchmarks through GameWindow::FlipFrame, the GL ones without its 14 ms
// pacing.
#pragma once

class GameWindow;

// Opens the window (the shell's gameWindow) and loads the sound bank once.
// False when no window could be made.
bool BenchOpenKit();
// The game's three pictures with the states GameRun gives them.
void BenchLoadGamePictures();
// The menu picture, smoothed, and the title ripple at rest, as MenuLoop
// starts them.
void BenchLoadMenuPicture();
// The four pictures (menu, sprites, both backgrounds) loaded as the game
// loads them (read, decoded and, on the SDL kit, uploaded) and freed again;
// returns how many loaded.
int BenchLoadAndFreePictures();

struct Alien;

// GameState as a new game starts it (GameRun's set-up), every pool empty,
// the trail out, the backdrop at rest and the run record as a fresh process
// has it (no fire cooldown).
void BenchNewGame();
// AlienSpawn until it draws `kind` (whatever it draws when `kind` is
// negative), then arrived and fully shown.
void BenchSpawnArrived(Alien &alien, int kind);

// How the full field sets out its aliens and their shots.
struct BenchFullField {
  bool everyKind;           // slot i holds kind i % kAlienKindCount, else the kind the spawn drew
  float shotVx, shotVy;     // every alien shot's velocity
  int spawnOdds, fireOdds;  // GameState's: the director's and the aliens' chances
};
// The GL frames': kinds in turn, shots crossing the field sideways above the
// ship, the director and the aliens trying to spawn and fire every few frames.
extern const BenchFullField kBenchFieldEveryKind;
// The headless worst frame's: kinds as the spawn draws them, shots falling,
// a new game's odds.
extern const BenchFullField kBenchFieldAsSpawned;

// Every pool full: 500 arrived aliens (wounded by every shot, never killed,
// clear of the ship), 500 alien shots, 100 hero shots over the aliens, 1000
// particles, 50 shells, 50 popups, 100 trail puffs; the backdrop rippling
// after a hit. Saved for BenchRestoreField. Without `field`,
// kBenchFieldEveryKind.
void BenchFillWorstField(const BenchFullField &field);
void BenchFillWorstField();
// Wave 5 reached through the spawn director, about 20 aliens on the field,
// then 172 frames played with the ship weaving and firing (kept alive, the
// field topped up to 20), so shots, chips, popups and trail are what a
// player sees mid-wave. Saved for BenchRestoreField. Leaves fire and a
// direction held.
void BenchFillSteadyField();
// The ship alone on wave 1, flying up-right and firing, its 100 shots fanned
// over the field, the trail full, the wave banner showing. Saved for
// BenchRestoreField. Leaves fire and the direction held.
void BenchFillShipField();
// Saves the field as it stands for BenchRestoreField (the fills above call
// it; a caller that changes their field afterwards calls it again).
void BenchSaveField();
// Puts back the saved field: pools, GameState, backdrop, trail, cooldown,
// the random state.
void BenchRestoreField();

// One game frame in GameRun's order, from ResetView to the wave banner,
// without the start flash and game-over steps (neither runs mid-game).
void BenchGameFrame();
// One frame of the landed title menu with Play highlighted: background,
// ripple, title strips, items and footer, as MenuLoop draws it.
void BenchMenuFrame();

struct BenchLiveCounts {
  int aliens, alienShots, heroShots, particles, shells, popups, trail;
};
BenchLiveCounts BenchCountLive();

// Runs of the frame's draw list that share texture, blend, filtering, wrap
// and primitive, as the game asked for them: the fewest GL draw calls that
// can show the frame in its order. With `print` set, one line a run to
// stderr (first op, op count, picture, blend, smooth, repeat).
int BenchDrawListRuns(bool print);
