/*
 * Writes interleaved float samples to disk, either as a 16-bit PCM WAV or as an Ogg Vorbis stream.
 * The WAV path builds the whole file in memory and writes it in one call. The Ogg path feeds the
 * encoder in chunks and passes each packet through an Ogg stream to the file as pages fill. Both
 * return false if opening, writing or closing the file fails.
 */
#include "audio_file.h"

#include "base/sound_list.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Every Ogg stream we write has the same serial number, so that two runs of
// the generator give the same bytes.
static const int kOggSerial = 0x51554C42;  // "QULB"

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 goes out as 34 12.
static void Put16(std::vector<uint8_t> &out, unsigned v) {
  out.push_back(v & 255);
  out.push_back((v >> 8) & 255);
}

static void Put32(std::vector<uint8_t> &out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Full scale is 32767, so 1.0 gives 32767 and -1.0 gives -32767. Louder samples are clamped before
// the cast, which would otherwise wrap: 1.5 rounds to 49151 and becomes 32767.
static int16_t ToPcm(float s) {
  float v = std::lround(s * 32767.0f);
  if (v > 32767.0f) v = 32767.0f;
  if (v < -32768.0f) v = -32768.0f;
  return (int16_t)v;
}

bool WriteWav(const std::string &path, const std::vector<float> &samples, int channels) {
  const uint32_t dataBytes = (uint32_t)samples.size() * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte chunk header, hence 36 of the 44 header bytes plus the
  // data.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float s : samples) Put16(out, (uint16_t)ToPcm(s));

  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing comes first in the test so that the file is closed even after a failed write, and an
  // error in the final flush counts too.
  return std::fclose(f) == 0 && ok;
}

static bool WritePage(FILE *f, const ogg_page &page) {
  return std::fwrite(page.header, 1, page.header_len, f) == (size_t)page.header_len &&
         std::fwrite(page.body, 1, page.body_len, f) == (size_t)page.body_len;
}

bool WriteOgg(const std::string &path, const std::vector<float> &samples, int channels,
              float quality) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, kSampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    std::fclose(f);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Quilbara");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kOggSerial);

  bool ok = true;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing, unlike pageout, forces out part-filled pages, so the audio starts on a fresh page
  // after the three headers.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) ok = ok && WritePage(f, page);

  const long frames = (long)(samples.size() / channels);
  const long chunk = 4096;
  long done = 0;
  bool eos = false;
  while (!eos) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass has n at 0 and ends the stream.
    const long n = frames - done < chunk ? frames - done : chunk;
    if (n > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, (int)n);
      for (long i = 0; i < n; i++)
        for (int c = 0; c < channels; c++) buffer[c][i] = samples[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, (int)n);
      done += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          // After a failed write nothing more is written, but encoding runs on, since only the
          // end-of-stream page ends the outer loop.
          ok = ok && WritePage(f, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return std::fclose(f) == 0 && ok;
}
