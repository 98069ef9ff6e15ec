/*
 * Searches the parsed frames of a trace for screens, draws and sounds. The searches for a first
 * frame go through FirstFrameWhere with a test of their own, while the draw searches compare
 * OpSource with the wanted rectangle as exact floats. A run made with keepLines has no parsed
 * frames, so nothing is found in it.
 */
#include "support/trace_query.h"

using nlohmann::json;

std::vector<float> SourceOf(const SpriteRect &r) {
  return {float(r.x1), float(r.y1), float(r.x2), float(r.y2)};
}

std::vector<float> Floats(const json &value) { return value.get<std::vector<float>>(); }

std::vector<float> OpSource(const json &op) {
  return op.contains("src") ? Floats(op["src"]) : std::vector<float>{};
}

int FirstFrameWhere(const ReplayRun &run, const std::function<bool(const json &)> &test, int from) {
  // A negative `from` must become 0 before it turns into size_t, where -1 would be a huge index
  // and end the loop at once.
  for (size_t f = from < 0 ? 0 : from; f < run.frames.size(); f++) {
    if (test(run.frames[f])) return int(f);
  }
  return -1;
}

int FirstFrameOn(const ReplayRun &run, const std::string &screen, int from) {
  return FirstFrameWhere(
      run, [&](const json &frame) { return frame["screen"] == screen; }, from);
}

std::vector<json> OpsWithSource(const json &frame, const std::string &picture,
                                const std::vector<float> &src) {
  std::vector<json> found;
  for (const json &op : frame["ops"]) {
    // The defaults let an op without "pic" or "src" fail to match a real rectangle instead of
    // throwing.
    if (op.value("pic", "") == picture && OpSource(op) == src) found.push_back(op);
  }
  return found;
}

int FindOp(const json &frame, const char *kind, const std::vector<float> &src, int from) {
  const json &ops = frame["ops"];
  for (int i = from; i < int(ops.size()); i++) {
    if (ops[i].value("op", "") != kind) continue;
    if (src.empty() || OpSource(ops[i]) == src) return i;
  }
  return -1;
}

int SoundCount(const json &frame, const std::string &clip, const std::string &action) {
  int count = 0;
  for (const json &sound : frame["sounds"]) {
    count += sound.value("clip", "") == clip && sound.value("do", "") == action;
  }
  return count;
}

int SoundCountIn(const ReplayRun &run, int from, int to, const std::string &clip,
                 const std::string &action) {
  int count = 0;
  // With three frames in the run, a range of -2 to 10 counts frames 0, 1 and 2.
  for (int f = from < 0 ? 0 : from; f <= to && f < int(run.frames.size()); f++) {
    count += SoundCount(run.frames[f], clip, action);
  }
  return count;
}

int FirstFrameWithSound(const ReplayRun &run, const std::string &clip, const std::string &action,
                        int fromFrame) {
  return FirstFrameWhere(
      run, [&](const json &frame) { return SoundCount(frame, clip, action) > 0; }, fromFrame);
}
