// A program that uses the sound kit and nothing else, linked against the
// headless backend alone: the kit's one archive must hold everything the
// sound calls need, whatever order the linker meets its parts in.
#include <cstdio>

#include "kit/sound.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CLIP.ogg\n", argv[0]);
    return 2;
  }
  SetGlobalVolumes(50, 50);
  SoundClip clip;
  if (!clip.LoadSample(argv[1], 80, 0, 1)) {
    std::fprintf(stderr, "could not load %s\n", argv[1]);
    return 1;
  }
  clip.Play();
  const bool playing = clip.IsPlaying();
  clip.Stop();
  if (!playing || clip.IsPlaying()) {
    std::fprintf(stderr, "the clip did not play and stop\n");
    return 1;
  }
  return 0;
}
