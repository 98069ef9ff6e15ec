// stb_vorbis, Debian's copy (libstb-dev), compiled once for the browser build:
// the Ogg Vorbis decoder of the kit there, where libvorbis is not at hand.
#include <stb_vorbis.h>
