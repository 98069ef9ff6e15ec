// Shared helpers of the sound loaders: whole-file reads and rate conversion.
#include "kit/internal/decode_pcm.h"

#include <new>

#include "kit/internal/regular_file.h"

bool PcmResample(PcmSound *sound, int rate) {
  const int from = sound->rate;
  const int channels = sound->channels;
  const int64_t inFrames = sound->Frames();
  if (from == rate || from <= 0 || rate <= 0 || channels <= 0 || inFrames == 0) {
    if (rate > 0 && inFrames == 0) sound->rate = rate;
    return true;
  }
  int64_t outFrames = inFrames * rate / from;
  if (outFrames < 1) outFrames = 1;
  if (outFrames > kPcmMaxFrames) outFrames = kPcmMaxFrames;

  std::vector<int16_t> out;
  try {
    out.resize((size_t)(outFrames * channels));
  } catch (const std::bad_alloc &) {
    *sound = PcmSound{};
    return false;
  }
  const int16_t *in = sound->samples.data();
  for (int64_t i = 0; i < outFrames; ++i) {
    // Source position in 1/rate steps: whole frame and remainder, exact in
    // integers so long sounds do not drift.
    const int64_t scaled = i * from;
    const int64_t frame = scaled / rate;
    const int64_t rest = scaled % rate;
    const int64_t next = frame + 1 < inFrames ? frame + 1 : frame;
    for (int c = 0; c < channels; ++c) {
      const int64_t a = in[frame * channels + c];
      const int64_t b = in[next * channels + c];
      out[(size_t)(i * channels + c)] = (int16_t)(a + (b - a) * rest / rate);
    }
  }
  sound->samples.swap(out);
  sound->rate = rate;
  return true;
}

bool ReadWholeFile(const char *path, std::vector<uint8_t> *out) {
  return ReadRegularFile(path, kSoundMaxFileBytes, out);
}
