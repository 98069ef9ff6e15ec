// The kit's window and pictures: what the game draws with.
//
// One GameWindow exists while the program runs; the shell creates it. Every
// KGraphic call adds a record to the frame's draw list (draw_list.h); the
// backend turns the list into pixels (SDL + OpenGL) or into a trace
// (headless) when the frame is flipped. Game code includes this header and
// never a platform header.
#pragma once

#include <cstdint>

// A window message handed to the event callback, one per flip at most.
struct KitEvent {
  int type;  // kKitEventKeyDown for a key press (repeats included), else another kind
  int key;   // kit key index (input.h), kKeyNone when the key has none
};

constexpr int kKitEventKeyDown = 6;
constexpr int kKitEventOther = 0;

typedef bool (*KitEventCallback)(const KitEvent &event);

class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  // Owns the window and its context: a copy would free it a second time.
  GameWindow(const GameWindow &) = delete;
  GameWindow &operator=(const GameWindow &) = delete;

  // Opens the centred, fixed-size window with an OpenGL context. False when
  // no context could be made; the caller then has nothing to draw on.
  bool Create(int width, int height, int depth, bool windowed, const char *title);

  // Fade overlay, present, optional ResetView, one message, 14 ms pacing,
  // and while waitForFocus holds, waiting for the window to come to front.
  void FlipFrame(bool waitForFocus, bool resetView);
  void ResetView();
  void SetFade(float level);
  float Fade() const;

  void Terminate();
  bool QuitRequested() const;

  // The callback runs inside FlipFrame; nullptr removes it.
  void SetEventCallback(KitEventCallback callback);
};

class KGraphic {
 public:
  KGraphic();
  ~KGraphic();
  // Owns its texture: a copy would free it a second time.
  KGraphic(const KGraphic &) = delete;
  KGraphic &operator=(const KGraphic &) = delete;

  // Loads a 32-bit TGA. False, and the picture stays empty, when the file is
  // missing or not a picture we can read.
  bool LoadPicture(const char *path, bool unused1, bool unused2);

  // Source rectangle in picture pixels (right and bottom exclusive), drawn at
  // its own size with its top-left at (dx, dy).
  void DrawRegion(float x1, float y1, float x2, float y2, short dx, short dy, bool flipX,
                  bool flipY);
  void DrawRegionAlpha(float x1, float y1, float x2, float y2, short dx, short dy, bool flipX,
                       bool flipY);
  // Angle in degrees counter-clockwise and zoom, both about the centre of the
  // destination rectangle; nothing is drawn when alpha <= 0 or zoom == 0.
  void DrawRegionTransformed(float x1, float y1, float x2, float y2, short dx, short dy,
                             float angle, float zoom, float alpha, bool flipX, bool flipY);
  // Source points 1..4 then destination points 1..4, each x then y.
  void DrawWarpedRegion(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3, float sx4,
                        float sy4, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3,
                        float dx4, float dy4);

  void SetAlphaBlend(bool normal);  // false: additive
  void SetSmoothing(bool linear);
  void SetTextureRepeat(bool repeat);

  // The picture becomes the frame drawn so far.
  bool GrabScreen();

  static void FillRect(float x1, float y1, float x2, float y2, float r, float g, float b, float a);
  static void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a);

  // Kit-internal from here on; game code reads none of it.
  uint32_t texture = 0;  // backend handle, 0 while empty
  int width = 0;         // picture size in pixels, 0 while empty
  int height = 0;
  bool alphaBlend = true;  // normal blending (true) or additive (false)
  bool smooth = false;
  bool repeat = false;
  char name[16] = {};  // base name of the loaded file, for the trace
};

// The current colour that tints the next DrawRegion, DrawRegionAlpha and
// DrawWarpedRegion calls; DrawRegionTransformed, FillRect and DrawLine set it
// back to white.
void SetCurrentColor(float r, float g, float b, float a);
