// Questions the tests ask of a headless trace: which frame a screen or a
// sound first shows up in, which draws take a given sprite, how often a clip
// was played. A frame is one line of the trace (see src/kit/headless/trace.cpp).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/atlas.h"
#include "support/replay.h"

// A sprite's rectangle as the trace records an op's "src".
std::vector<float> SourceOf(const SpriteRect &r);
// An op's "src" (empty when it has none) or any other list of numbers.
std::vector<float> Floats(const nlohmann::json &value);
std::vector<float> OpSource(const nlohmann::json &op);

// The first frame at or after `from` that passes the test, or -1.
int FirstFrameWhere(const ReplayRun &run, const std::function<bool(const nlohmann::json &)> &test,
                    int from = 0);
// The first frame at or after `from` on this screen ("menu", "game",
// "pause"), or -1.
int FirstFrameOn(const ReplayRun &run, const std::string &screen, int from = 0);

// The draws of a frame from this picture ("menu.tga", "sprites.tga", ...)
// with this source rectangle, in drawing order.
std::vector<nlohmann::json> OpsWithSource(const nlohmann::json &frame, const std::string &picture,
                                          const std::vector<float> &src);
// Index in the frame's ops of the first at or after `from` of this kind
// ("xform", "fill", ...) and, when src is given, this source rectangle; -1.
int FindOp(const nlohmann::json &frame, const char *kind, const std::vector<float> &src = {},
           int from = 0);

// Sound events of one frame, or of frames from..to (both included), with
// this clip (file name) and action ("play", "stop", ...).
int SoundCount(const nlohmann::json &frame, const std::string &clip, const std::string &action);
int SoundCountIn(const ReplayRun &run, int from, int to, const std::string &clip,
                 const std::string &action);
// The first frame at or after `fromFrame` with such an event, or -1.
int FirstFrameWithSound(const ReplayRun &run, const std::string &clip, const std::string &action,
                        int fromFrame = 0);
