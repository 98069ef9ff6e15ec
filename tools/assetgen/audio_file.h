// Writing the generator's sounds: 16-bit PCM WAV and Ogg Vorbis at 44100 Hz.
// Samples are floats in -1..1, interleaved when there is more than one
// channel. Called by main.cpp.
#pragma once

#include <string>
#include <vector>

bool WriteWav(const std::string &path, const std::vector<float> &samples, int channels);
// quality is libvorbisenc's VBR quality, -0.1..1.
bool WriteOgg(const std::string &path, const std::vector<float> &samples, int channels,
              float quality);
