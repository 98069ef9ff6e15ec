// The replay trace: one JSON object a flipped frame, one line each, with the
// frame number, the screen, the fade, the sounds asked for, the game's state
// and, inside the --ops window, every draw in order.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/float_text.h"
#include "kit/internal/headless_state.h"

// Sounds and draws gather in two file-level buffers while a frame is made, and TraceWriteFrame
// turns them into a line of JSON and empties both. Sounds are kept as records and written out
// late, while ops are turned into text as soon as they are handed over. FlipFrame writes the line
// before it raises headless.flips, so the frame number, the frame limit and the ops window are
// judged on the same count.
struct TraceSound {
  char clip[32];
  char action[8];
  int volume;
};

// This frame's sounds and ops; cleared at each flip, their storage kept, so
// a frame allocates nothing once the largest frame has been seen.
static std::vector<TraceSound> frameSounds;
static std::string frameOps;

// JSON has no NaN or infinity, so such values become null and the line still parses.
static void AppendFloat(std::string *to, float value) {
  if (!std::isfinite(value)) {
    to->append("null");
    return;
  }
  char text[32];
  // FloatText fills the buffer and returns the length; both happen before append runs, so no
  // terminator is needed.
  to->append(text, size_t(FloatText(text, value)));
}

void TraceWriteFloat(FILE *trace, float value) {
  if (!std::isfinite(value)) {
    std::fputs("null", trace);
    return;
  }
  char text[32];
  std::fwrite(text, 1, size_t(FloatText(text, value)), trace);
}

static void AppendString(std::string *to, const char *text) {
  to->push_back('"');
  for (const char *c = text; *c; c++) {
    // Where char is signed, a byte such as 0xC3 would be negative and fall into the
    // control-character branch; unsigned, it passes through unchanged.
    unsigned char ch = (unsigned char)*c;
    if (ch == '"' || ch == '\\') {
      to->push_back('\\');
      to->push_back(char(ch));
    } else if (ch < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
      to->append(escaped);
    } else {
      to->push_back(char(ch));
    }
  }
  to->push_back('"');
}

static void WriteString(FILE *trace, const char *text) {
  std::fputc('"', trace);
  for (const char *c = text; *c; c++) {
    unsigned char ch = (unsigned char)*c;
    if (ch == '"' || ch == '\\') {
      std::fputc('\\', trace);
      std::fputc(ch, trace);
    } else if (ch < 0x20) {
      std::fprintf(trace, "\\u%04x", ch);
    } else {
      std::fputc(ch, trace);
    }
  }
  std::fputc('"', trace);
}

// The leading comma means the object must already hold a member; the key is written without
// escaping.
static void AppendArray(std::string *to, const char *key, const float *values, int count) {
  to->append(",\"");
  to->append(key);
  to->append("\":[");
  for (int i = 0; i < count; i++) {
    if (i) to->push_back(',');
    AppendFloat(to, values[i]);
  }
  to->push_back(']');
}

static void AppendField(std::string *to, const char *key, float value) {
  to->append(",\"");
  to->append(key);
  to->append("\":");
  AppendFloat(to, value);
}

// Indexed by op.kind, so the order must follow the kinds' values, and the bound of 7 in AppendOp
// must change with the length.
static const char *const opNames[] = {"region", "alpha", "xform", "warp", "fill", "line", "grab"};

static void AppendOp(std::string *to, const DrawOp &op) {
  to->append("{\"op\":\"");
  to->append(op.kind < 7 ? opNames[op.kind] : "unknown");
  to->push_back('"');
  bool textured =
      op.kind == kOpRegion || op.kind == kOpAlpha || op.kind == kOpXform || op.kind == kOpWarp;
  if (textured) {
    // One byte more than op.pic, so a name that fills the field still ends where AppendString
    // stops.
    char pic[sizeof op.pic + 1];
    std::memcpy(pic, op.pic, sizeof op.pic);
    pic[sizeof op.pic] = '\0';
    to->append(",\"pic\":");
    AppendString(to, pic);
    if (op.kind == kOpWarp) {
      AppendArray(to, "src", op.src, 8);
      AppendArray(to, "dst", op.dst, 8);
    } else {
      AppendArray(to, "src", op.rect, 4);
      AppendArray(to, "dst", op.at, 2);
    }
    if (op.kind == kOpXform) {
      AppendField(to, "angle", op.angle);
      AppendField(to, "zoom", op.zoom);
      AppendField(to, "alpha", op.alpha);
    }
    // A plain region is opaque: it has no blend to show.
    if (op.kind != kOpRegion)
      to->append(op.blend == kBlendAdd ? ",\"blend\":\"add\"" : ",\"blend\":\"normal\"");
    to->append(op.smooth ? ",\"smooth\":true" : ",\"smooth\":false");
    if (op.kind != kOpXform) AppendArray(to, "tint", op.tint, 4);
  } else if (op.kind == kOpFill) {
    AppendArray(to, "rect", op.rect, 4);
    AppendArray(to, "color", op.color, 4);
  } else if (op.kind == kOpLine) {
    // A line keeps its two end points in the first four floats of dst.
    AppendArray(to, "from", op.dst, 2);
    AppendArray(to, "to", op.dst + 2, 2);
    AppendArray(to, "color", op.color, 4);
  }
  to->push_back('}');
}

// Frames count from 0, so a limit of 3 traces frames 0, 1 and 2; zero or less sets no limit.
static bool FrameIsTraced(int frame) {
  return headless.trace && (headless.frameLimit <= 0 || frame < headless.frameLimit);
}

// Both ends of the window are included: 2 to 4 covers three frames. A negative opsFrom turns ops
// off.
bool TraceWritingOps() {
  return FrameIsTraced(headless.flips) && headless.opsFrom >= 0 &&
         headless.flips >= headless.opsFrom && headless.flips <= headless.opsTo;
}

void TraceAppendOps(int count) {
  for (int i = 0; i < count; i++) {
    // Several calls in one frame join into one list, so the comma depends on the text so far, not
    // on i.
    if (!frameOps.empty()) frameOps.push_back(',');
    AppendOp(&frameOps, drawList.ops[i]);
  }
}

void TraceNoteSound(const char *clip, const char *action, int volume) {
  if (!headless.trace) return;
  TraceSound sound;
  // Names are copied and cut to fit, 31 characters for the clip and 7 for the action; null becomes
  // an empty string.
  std::snprintf(sound.clip, sizeof sound.clip, "%s", clip ? clip : "");
  std::snprintf(sound.action, sizeof sound.action, "%s", action ? action : "");
  sound.volume = volume;
  frameSounds.push_back(sound);
}

void TraceWriteFrame(float fade) {
  FILE *trace = headless.trace;
  if (FrameIsTraced(headless.flips)) {
    std::fprintf(trace, "{\"frame\":%d,\"screen\":\"%s\",\"fade\":", headless.flips,
                 HeadlessScreen());
    TraceWriteFloat(trace, fade);
    std::fputs(",\"sounds\":[", trace);
    for (size_t i = 0; i < frameSounds.size(); i++) {
      std::fputs(i ? ",{\"clip\":" : "{\"clip\":", trace);
      WriteString(trace, frameSounds[i].clip);
      std::fputs(",\"do\":", trace);
      WriteString(trace, frameSounds[i].action);
      std::fprintf(trace, ",\"volume\":%d}", frameSounds[i].volume);
    }
    std::fputs("],\"state\":", trace);
    if (headless.stateWriter) {
      // The output lands directly after the "state" key, so the writer must produce exactly one
      // JSON value.
      headless.stateWriter(trace);
    } else {
      std::fputs("{}", trace);
    }
    if (TraceWritingOps()) {
      std::fputs(",\"ops\":[", trace);
      std::fwrite(frameOps.data(), 1, frameOps.size(), trace);
      std::fputc(']', trace);
    }
    std::fputs("}\n", trace);
  }
  // Cleared even when no line was written, so sounds from untraced frames neither pile up nor leak
  // into a later line.
  frameSounds.clear();
  frameOps.clear();
}

void HeadlessTraceStartsHere() {
  frameSounds.clear();
  frameOps.clear();
}
