// The sprite atlas: every element the game cuts from its pictures, with the
// rectangle it is drawn from. The game draws only from this table, and
// quilbara-assetgen paints each element inside the same rectangle (and lists
// the table in data/atlas.txt), so a rectangle changes here and nowhere else.
//
// Where two rectangles overlap (the menu items share up to three rows,
// neighbouring glyphs and labels share a column), the element's ink is kept
// to its ink rectangle, the part that no other element draws from, so that
// drawing one element never shows a piece of its neighbour. Only the
// generator and the asset tests look at the ink and the layout.
#pragma once

#include <cstdint>

enum AtlasPicture { kPicMenu, kPicSprites, kPicBackground1, kPicBackground2, kPicCount };

struct AtlasPictureInfo {
  const char *file;  // under data/
  int width, height;
};

inline constexpr AtlasPictureInfo kAtlasPictures[kPicCount] = {
    {"menu.tga", 1024, 1024},
    {"sprites.tga", 512, 512},
    {"background1.tga", 512, 512},
    {"background2.tga", 512, 512},
};

// x1, y1, x2, y2 in picture pixels, origin top-left, right and bottom edges
// exclusive: drawn at (x2 - x1) by (y2 - y1) pixels.
struct SpriteRect {
  int32_t x1, y1, x2, y2;
};

constexpr int32_t RectWidth(const SpriteRect &r) { return r.x2 - r.x1; }
constexpr int32_t RectHeight(const SpriteRect &r) { return r.y2 - r.y1; }

// How an element is stored, for the checks that need to know.
enum AtlasLayout : unsigned char {
  kLayoutPlain,   // drawn as stored
  kLayoutTurned,  // stored on end; the game turns it 90 degrees clockwise on screen
  kLayoutOpaque,  // a backdrop: every pixel opaque
};

struct AtlasElement {
  const char *name;
  AtlasPicture picture;
  SpriteRect rect;  // what the game draws from
  SpriteRect ink;   // where the element's ink may lie (inside rect)
  AtlasLayout layout;
};

enum AtlasId {
  // menu.tga
  kMenuBackground,
  kMenuTitle,
  kMenuSubtitle,
  kMenuPlay,
  kMenuOptions,
  kMenuHighScores,
  kMenuQuit,
  kMenuPlayLit,
  kMenuOptionsLit,
  kMenuHighScoresLit,
  kMenuQuitLit,
  kMenuSoundLabel,
  kMenuMusicLabel,
  kMenuResetLabel,
  kMenuResetLabelLit,
  kMenuCursor,
  kMenuDigit0,  // "0".."9" follow in order
  kMenuDigit9 = kMenuDigit0 + 9,
  kMenuDot,
  kMenuFooter,
  // sprites.tga
  kAlien0,  // kinds 0..11 follow in order
  kAlien11 = kAlien0 + 11,
  kShip,
  kTrailPuff,
  kHeroShot,
  kShellPower,
  kShellSpeed,
  kShellLife,
  kShellBomb,
  kAlienShot0,  // looks 0..2
  kAlienShot2 = kAlienShot0 + 2,
  kHudDigit0,  // "0".."9"
  kHudDigit9 = kHudDigit0 + 9,
  kLivesLabel,
  kLifeIcon,
  kWaveLabel,
  kTimerFrame,
  kTimerFill,
  kPopupDigit0,  // "0".."9"
  kPopupDigit9 = kPopupDigit0 + 9,
  kPopupPower,
  kPopupSpeed,
  kPopupLife,
  kBombRing,
  kPauseSign,
  kGameOverSign,
  // the playfield backdrops
  kBackground1,
  kBackground2,
  kAtlasCount
};

namespace atlas_detail {
constexpr AtlasElement E(const char *name, AtlasPicture pic, int x1, int y1, int x2, int y2,
                         AtlasLayout layout = kLayoutPlain) {
  return {name, pic, {x1, y1, x2, y2}, {x1, y1, x2, y2}, layout};
}
// An element whose ink keeps clear of rows or columns it shares with another.
constexpr AtlasElement EI(const char *name, AtlasPicture pic, int x1, int y1, int x2, int y2,
                          int ix1, int iy1, int ix2, int iy2, AtlasLayout layout = kLayoutPlain) {
  return {name, pic, {x1, y1, x2, y2}, {ix1, iy1, ix2, iy2}, layout};
}
}  // namespace atlas_detail

// Indexed by AtlasId.
inline constexpr AtlasElement kAtlas[kAtlasCount] = {
    atlas_detail::E("menu background", kPicMenu, 0, 0, 480, 480, kLayoutOpaque),
    atlas_detail::E("title", kPicMenu, 0, 481, 480, 580),
    atlas_detail::E("title underline", kPicMenu, 0, 580, 480, 622),
    // The four items overlap by up to three rows: each label keeps to its own.
    atlas_detail::EI("item play", kPicMenu, 481, 10, 643, 40, 481, 10, 643, 37),
    atlas_detail::EI("item options", kPicMenu, 481, 37, 643, 67, 481, 40, 643, 66),
    atlas_detail::EI("item high scores", kPicMenu, 481, 66, 643, 96, 481, 67, 643, 94),
    atlas_detail::EI("item quit", kPicMenu, 481, 94, 643, 124, 481, 96, 643, 124),
    atlas_detail::EI("item play lit", kPicMenu, 481, 127, 643, 157, 481, 127, 643, 154),
    atlas_detail::EI("item options lit", kPicMenu, 481, 154, 643, 184, 481, 157, 643, 183),
    atlas_detail::EI("item high scores lit", kPicMenu, 481, 183, 643, 213, 481, 184, 643, 211),
    atlas_detail::EI("item quit lit", kPicMenu, 481, 211, 643, 241, 481, 213, 643, 241),
    atlas_detail::E("sound label", kPicMenu, 512, 248, 533, 453, kLayoutTurned),
    atlas_detail::EI("music label", kPicMenu, 534, 248, 552, 460, 534, 248, 551, 460,
                     kLayoutTurned),
    atlas_detail::EI("reset label", kPicMenu, 551, 248, 571, 492, 552, 248, 571, 492,
                     kLayoutTurned),
    atlas_detail::E("reset label lit", kPicMenu, 572, 248, 598, 492, kLayoutTurned),
    atlas_detail::E("cursor", kPicMenu, 598, 599, 630, 636),
    atlas_detail::E("menu digit 0", kPicMenu, 491, 530, 506, 548),
    atlas_detail::EI("menu digit 1", kPicMenu, 506, 530, 521, 548, 506, 530, 520, 548),
    atlas_detail::EI("menu digit 2", kPicMenu, 520, 530, 535, 548, 521, 530, 535, 548),
    atlas_detail::E("menu digit 3", kPicMenu, 535, 530, 550, 548),
    atlas_detail::E("menu digit 4", kPicMenu, 550, 530, 565, 548),
    atlas_detail::E("menu digit 5", kPicMenu, 565, 530, 580, 548),
    atlas_detail::E("menu digit 6", kPicMenu, 580, 530, 595, 548),
    atlas_detail::E("menu digit 7", kPicMenu, 595, 530, 610, 548),
    atlas_detail::E("menu digit 8", kPicMenu, 610, 530, 625, 548),
    atlas_detail::E("menu digit 9", kPicMenu, 625, 530, 640, 548),
    atlas_detail::E("menu dot", kPicMenu, 483, 530, 488, 548),
    atlas_detail::E("footer", kPicMenu, 309, 628, 575, 640),

    atlas_detail::E("alien 0 chaser", kPicSprites, 0, 0, 77, 74),
    atlas_detail::E("alien 1 drifter", kPicSprites, 0, 83, 77, 161),
    atlas_detail::E("alien 2 dasher", kPicSprites, 0, 166, 77, 243),
    atlas_detail::E("alien 3 hopper", kPicSprites, 182, 0, 228, 47),
    atlas_detail::E("alien 4 hopper", kPicSprites, 182, 83, 228, 130),
    atlas_detail::E("alien 5 hopper", kPicSprites, 182, 166, 228, 213),
    atlas_detail::E("alien 6 swooper", kPicSprites, 228, 0, 274, 46),
    atlas_detail::E("alien 7 swooper", kPicSprites, 228, 83, 274, 129),
    atlas_detail::E("alien 8 swooper", kPicSprites, 228, 166, 274, 212),
    // Kinds 9 and 10 are drawn from one sprite.
    atlas_detail::E("alien 9 wanderer", kPicSprites, 274, 1, 307, 36),
    atlas_detail::E("alien 10 wanderer", kPicSprites, 274, 1, 307, 36),
    atlas_detail::E("alien 11 wanderer", kPicSprites, 274, 167, 307, 202),
    atlas_detail::E("ship", kPicSprites, 161, 254, 196, 287),
    atlas_detail::E("trail puff", kPicSprites, 211, 305, 219, 313),
    atlas_detail::E("hero shot", kPicSprites, 176, 238, 181, 246),
    atlas_detail::E("shell power", kPicSprites, 221, 238, 242, 257),
    atlas_detail::E("shell speed", kPicSprites, 250, 238, 271, 257),
    atlas_detail::E("shell life", kPicSprites, 279, 238, 300, 257),
    atlas_detail::E("shell bomb", kPicSprites, 308, 238, 329, 257),
    atlas_detail::E("alien shot 0", kPicSprites, 315, 269, 327, 281),
    atlas_detail::E("alien shot 1", kPicSprites, 315, 289, 327, 301),
    atlas_detail::E("alien shot 2", kPicSprites, 315, 309, 327, 321),
    atlas_detail::E("hud digit 0", kPicSprites, 0, 255, 12, 273),
    atlas_detail::E("hud digit 1", kPicSprites, 13, 255, 20, 273),
    atlas_detail::E("hud digit 2", kPicSprites, 22, 255, 35, 273),
    atlas_detail::E("hud digit 3", kPicSprites, 36, 255, 48, 273),
    atlas_detail::E("hud digit 4", kPicSprites, 49, 255, 63, 273),
    atlas_detail::E("hud digit 5", kPicSprites, 64, 255, 76, 273),
    atlas_detail::E("hud digit 6", kPicSprites, 77, 255, 91, 273),
    atlas_detail::E("hud digit 7", kPicSprites, 92, 255, 105, 273),
    atlas_detail::E("hud digit 8", kPicSprites, 106, 255, 118, 273),
    atlas_detail::E("hud digit 9", kPicSprites, 120, 255, 132, 273),
    atlas_detail::E("lives label", kPicSprites, 0, 278, 64, 301),
    atlas_detail::E("life icon", kPicSprites, 64, 278, 76, 301),
    atlas_detail::E("wave label", kPicSprites, 84, 280, 142, 299),
    atlas_detail::E("timer bar frame", kPicSprites, 0, 304, 164, 315),
    atlas_detail::E("timer bar fill", kPicSprites, 0, 319, 164, 325),
    atlas_detail::E("popup digit 0", kPicSprites, 6, 338, 12, 349),
    atlas_detail::E("popup digit 1", kPicSprites, 12, 338, 16, 349),
    atlas_detail::E("popup digit 2", kPicSprites, 16, 338, 22, 349),
    atlas_detail::E("popup digit 3", kPicSprites, 23, 338, 29, 349),
    atlas_detail::E("popup digit 4", kPicSprites, 30, 338, 37, 349),
    atlas_detail::E("popup digit 5", kPicSprites, 37, 338, 43, 349),
    atlas_detail::E("popup digit 6", kPicSprites, 44, 338, 50, 349),
    atlas_detail::E("popup digit 7", kPicSprites, 51, 338, 57, 349),
    atlas_detail::E("popup digit 8", kPicSprites, 58, 338, 64, 349),
    atlas_detail::E("popup digit 9", kPicSprites, 65, 338, 71, 349),
    atlas_detail::E("popup power", kPicSprites, 9, 364, 54, 371),
    atlas_detail::E("popup speed", kPicSprites, 9, 383, 53, 392),
    atlas_detail::E("popup life", kPicSprites, 9, 393, 54, 401),
    atlas_detail::E("smart bomb ring", kPicSprites, 254, 284, 270, 301),
    atlas_detail::E("pause sign", kPicSprites, 16, 405, 52, 412),
    atlas_detail::E("game over sign", kPicSprites, 146, 343, 327, 376),

    atlas_detail::E("background 1", kPicBackground1, 0, 0, 512, 512, kLayoutOpaque),
    atlas_detail::E("background 2", kPicBackground2, 0, 0, 512, 512, kLayoutOpaque),
};

// The rectangle of element id (an AtlasId, or a first id plus an index).
constexpr const SpriteRect &Sprite(int id) { return kAtlas[id].rect; }

// True when two elements are drawn from one and the same sprite (kinds 9, 10).
constexpr bool AtlasSameSprite(const AtlasElement &a, const AtlasElement &b) {
  return a.picture == b.picture && a.rect.x1 == b.rect.x1 && a.rect.y1 == b.rect.y1 &&
         a.rect.x2 == b.rect.x2 && a.rect.y2 == b.rect.y2;
}

namespace atlas_detail {
constexpr bool SameText(const char *a, const char *b) {
  return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}
}  // namespace atlas_detail

// The enum and the table are kept in step by the elements' names, so that a
// slip shows at compile time and a rectangle still changes in its row alone.
static_assert(atlas_detail::SameText(kAtlas[kMenuFooter].name, "footer"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kAlien11].name, "alien 11 wanderer"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kShip].name, "ship"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kHudDigit9].name, "hud digit 9"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kPopupDigit9].name, "popup digit 9"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kGameOverSign].name, "game over sign"), "atlas order");
static_assert(atlas_detail::SameText(kAtlas[kBackground2].name, "background 2"), "atlas order");
