// Sound files made by the kit's sound tests themselves: WAV bytes written in
// code, short Ogg Vorbis files encoded with sox, and a render helper.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit/internal/mixer.h"
#include "kit/sound.h"

// A PCM WAV file; `samples` interleaved, written as 8-bit when bits is 8
// (value / 256 + 128) and as 16-bit otherwise.
inline std::vector<uint8_t> MakeWav(int rate, int channels, int bits,
                                    const std::vector<int16_t> &samples) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
  };
  const uint32_t dataBytes = (uint32_t)(samples.size() * bits / 8);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(36 + dataBytes + (dataBytes & 1));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16((uint16_t)channels);
  put32((uint32_t)rate);
  put32((uint32_t)(rate * channels * bits / 8));
  put16((uint16_t)(channels * bits / 8));
  put16((uint16_t)bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(dataBytes);
  for (int16_t s : samples) {
    if (bits == 8)
      out.push_back((uint8_t)(s / 256 + 128));
    else
      put16((uint16_t)s);
  }
  if (dataBytes & 1) out.push_back(0);
  return out;
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// A mono 16-bit 44100 Hz WAV holding `frames` copies of `level`.
inline std::string WriteLevelWav(const std::string &folder, const char *name, int frames,
                                 int16_t level) {
  const std::string path = folder + "/" + name;
  WriteBytes(path, MakeWav(44100, 1, 16, std::vector<int16_t>((size_t)frames, level)));
  return path;
}

// Encodes an Ogg Vorbis file with sox; `synth` is the rest of its command
// line after the output file (e.g. "synth 0.2 sine 490").
inline std::string WriteOgg(const std::string &folder, const char *name, int channels,
                            const char *synth, int rate = 44100) {
  const std::string path = folder + "/" + name;
  const std::string command = "sox -q -n -r " + std::to_string(rate) + " -c " +
                              std::to_string(channels) + " '" + path + "' " + synth;
  if (std::system(command.c_str()) != 0) return "";
  return path;
}

inline std::vector<int16_t> Render(int frames) {
  std::vector<int16_t> out((size_t)frames * 2);
  MixerRender(out.data(), frames);
  return out;
}

// Waits (up to two seconds) until the stream's worker has decoded `frames`
// ahead, so a render cannot run dry on a slow machine.
inline bool WaitBuffered(const SoundClip &clip, int frames) {
  for (int i = 0; i < 2000; ++i) {
    if (MixerStreamBuffered(clip.handle) >= frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
