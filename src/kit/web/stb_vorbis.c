// stb_vorbis, Debian's copy (libstb-dev 0.0~git20220908, stb_vorbis 1.22) with
// our mends for damaged files (listed at the top of stb_vorbis.h), compiled
// once: the browser build's Ogg Vorbis decoder, where libvorbis is not at hand.
#include "stb_vorbis.h"
