// quilbara-assetgen: makes every picture and sound of the game's data folder.
//   quilbara-assetgen --out DIR              writes DIR/*.tga, DIR/audio/*, DIR/atlas.txt
//   quilbara-assetgen --contact-sheet FILE   writes a PNG of every element, enlarged
// Both may be given at once. The work runs on a few threads; the output is the
// same whatever their timing.
#include "art.h"
#include "audio_file.h"
#include "base/sound_list.h"
#include "contact_sheet.h"
#include "game/atlas.h"
#include "icon.h"
#include "image_file.h"
#include "synth.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Fontconfig, under cairo's text, keeps a few allocations of its own until
// the process ends; a sanitizer build would count them as our leaks.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

static cairo_surface_t *gPictures[kPicCount];
static std::atomic<bool> gFailed{false};

static void Fail(const std::string &what) {
  std::fprintf(stderr, "quilbara-assetgen: cannot write %s\n", what.c_str());
  gFailed = true;
}

static void PaintPicture(int pic) {
  const AtlasPictureInfo &info = kAtlasPictures[pic];
  gPictures[pic] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.width, info.height);
  switch (pic) {
    case kPicMenu:
      PaintMenuPicture(gPictures[pic]);
      break;
    case kPicSprites:
      PaintSpritesPicture(gPictures[pic]);
      break;
    default:
      PaintBackground(gPictures[pic], pic - kPicBackground1);
      break;
  }
}

static void MakeSound(int id, const std::string &audioDir) {
  const SoundFileInfo &info = kSoundFiles[id];
  const std::string path = audioDir + "/" + info.file;
  bool ok;
  if (info.music) {
    // The music's energy lies below 4 kHz, so a low VBR quality (about
    // 88 kbit/s, cut off at 16 kHz) sounds as it did at 0.35 and keeps the
    // browser page, where the two loops are most of the download, small.
    ok = WriteOgg(path, MakeMusic((SoundId)id), 2, 0.15f);
  } else {
    const std::vector<float> samples = MakeEffect((SoundId)id);
    ok = info.wav ? WriteWav(path, samples, 1) : WriteOgg(path, samples, 1, 0.5f);
  }
  if (!ok) Fail(path);
}

static bool WriteAtlasList(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "# picture element x1 y1 x2 y2 (right and bottom exclusive)\n");
  for (const AtlasElement &e : kAtlas)
    std::fprintf(f, "%s\t%s\t%d %d %d %d\n", kAtlasPictures[e.picture].file, e.name, e.rect.x1,
                 e.rect.y1, e.rect.x2, e.rect.y2);
  return std::fclose(f) == 0;
}

// Runs the jobs on up to `threads` threads, in list order.
static void RunJobs(const std::vector<std::function<void()>> &jobs, unsigned threads) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; t++)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();) jobs[i]();
    });
  for (std::thread &t : pool) t.join();
}

static void Usage() {
  std::fprintf(stderr, "usage: quilbara-assetgen [--out DIR] [--contact-sheet FILE.png]\n");
}

int main(int argc, char **argv) {
  std::string outDir, sheetPath;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      outDir = argv[++i];
    else if (!std::strcmp(argv[i], "--contact-sheet") && i + 1 < argc)
      sheetPath = argv[++i];
    else {
      Usage();
      return 2;
    }
  }
  if (outDir.empty() && sheetPath.empty()) {
    Usage();
    return 2;
  }

  std::vector<std::function<void()>> jobs;
  const std::string audioDir = outDir + "/audio";
  if (!outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(audioDir, ec);
    if (ec) {
      Fail(audioDir);
      return 1;
    }
    // The long music first, so that it overlaps everything else.
    jobs.push_back([&] { MakeSound(kSoundGameMusic, audioDir); });
    jobs.push_back([&] { MakeSound(kSoundMenuMusic, audioDir); });
  }
  for (int pic = 0; pic < kPicCount; pic++) jobs.push_back([pic] { PaintPicture(pic); });
  if (!outDir.empty())
    for (int id = 0; id < kSoundMenuMusic; id++)
      jobs.push_back([id, &audioDir] { MakeSound(id, audioDir); });

  unsigned threads = std::thread::hardware_concurrency();
  if (threads < 2) threads = 2;
  if (threads > 6) threads = 6;
  RunJobs(jobs, threads);

  if (!outDir.empty()) {
    for (int pic = 0; pic < kPicCount; pic++) {
      const std::string path = outDir + "/" + kAtlasPictures[pic].file;
      if (!WriteTga(path, gPictures[pic])) Fail(path);
    }
    if (!WriteAtlasList(outDir + "/atlas.txt")) Fail(outDir + "/atlas.txt");
    if (!WriteIcons(outDir + "/icons")) Fail(outDir + "/icons");
    if (!WriteWindowIcon(outDir + "/icon.tga")) Fail(outDir + "/icon.tga");
  }
  if (!sheetPath.empty() && !WriteContactSheet(sheetPath, gPictures)) Fail(sheetPath);
  for (cairo_surface_t *s : gPictures) cairo_surface_destroy(s);
  return gFailed ? 1 : 0;
}
