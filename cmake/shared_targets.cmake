# The targets the desktop build (CMakeLists.txt) and the browser build
# (cmake/web.cmake) share, written once: the project's compile flags, the
# kit's public and internal headers, the platform-free kit code with the Ogg
# decoder of the platform, the headless backend, the game's core and
# quilbara-replay. Each build adds its own backends and programs.

# --- flags -------------------------------------------------------------------
# The project's warnings and sanitizers. Every target of ours gets them
# through `kit` (or links this itself); the libraries we only compile
# (stb_vorbis) keep their own.
add_library(quilbara_flags INTERFACE)
target_compile_options(quilbara_flags INTERFACE -Wall -Wextra)
if(QUILBARA_SANITIZE OR QUILBARA_FUZZ)
  target_compile_options(quilbara_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quilbara_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QUILBARA_FUZZ)
  # Coverage for the fuzzers in every library they link.
  target_compile_options(quilbara_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# --- the kit -----------------------------------------------------------------
# `kit` is what game code sees: the public headers (kit/graphics.h, input.h,
# sound.h, system.h). `kit_internal` adds the right to include the kit's own
# headers (src/kit/internal/): the kit's sources, its backends, and the tests
# and benchmarks that look inside it link it on purpose.
add_library(kit INTERFACE)
target_include_directories(kit INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kit INTERFACE quilbara_flags)
add_library(kit_internal INTERFACE)
target_link_libraries(kit_internal INTERFACE kit)
target_compile_definitions(kit_internal INTERFACE QUILBARA_KIT_INTERNAL)

# stb_vorbis (Debian's libstb-dev): the browser's Ogg decoder. The desktop
# builds it too, when it is there, so the tests can hold it against
# libvorbisfile. Debian's copy as it is: its own warnings are not ours.
find_path(STB_VORBIS_DIR stb_vorbis.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(STB_VORBIS_DIR)
  add_library(stb_vorbis STATIC ${PROJECT_SOURCE_DIR}/src/kit/web/stb_vorbis.c)
  target_include_directories(stb_vorbis SYSTEM PUBLIC ${STB_VORBIS_DIR})
  target_compile_options(stb_vorbis PRIVATE -w)
endif()

# The platform-free kit code (src/kit/*.cpp) and the Ogg decoding of the
# platform: libvorbisfile with a worker thread feeding the music
# (src/kit/vorbisfile/) on the desktop; stb_vorbis with the music fed from
# the flip, and float trigonometry of its own, in the browser (src/kit/web/).
# Compiled once and built into every backend, so a program links one kit
# archive with no order between kit parts.
set(KIT_WEB_OGG_SOURCES src/kit/web/stb_ogg.cpp src/kit/web/decode_ogg_stb.cpp
  src/kit/web/music_stream_stb.cpp src/kit/web/float_trig.cpp)
# The trigonometry's multiply-add is plain products and sums, each rounded on
# its own: no fusing them on a processor that could (here and in the
# desktop's kit_web_parts).
set_source_files_properties(src/kit/web/float_trig.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
if(EMSCRIPTEN)
  set(KIT_OGG_SOURCES ${KIT_WEB_OGG_SOURCES})
  set(KIT_OGG_LIBRARIES stb_vorbis)
else()
  file(GLOB KIT_OGG_SOURCES CONFIGURE_DEPENDS src/kit/vorbisfile/*.cpp)
  set(KIT_OGG_LIBRARIES PkgConfig::VORBIS Threads::Threads)
endif()
file(GLOB KIT_COMMON_SOURCES CONFIGURE_DEPENDS src/kit/*.cpp)
add_library(kit_common OBJECT ${KIT_COMMON_SOURCES} ${KIT_OGG_SOURCES})
target_link_libraries(kit_common PUBLIC kit_internal ${KIT_OGG_LIBRARIES})

# A backend: its own sources plus kit_common's objects, in one archive that
# programs link after quilbara_core. Extra arguments are its libraries.
function(quilbara_kit_backend name sources)
  add_library(${name} STATIC ${sources} $<TARGET_OBJECTS:kit_common>)
  target_link_libraries(${name} PRIVATE kit_internal)
  target_link_libraries(${name} PUBLIC kit ${KIT_OGG_LIBRARIES} ${ARGN})
endfunction()

file(GLOB KIT_HEADLESS_SOURCES CONFIGURE_DEPENDS src/kit/headless/*.cpp)
quilbara_kit_backend(kit_headless "${KIT_HEADLESS_SOURCES}")

# --- the game ----------------------------------------------------------------
# Every source of the game's folders but the entry point, which each
# program brings itself (src/shell/main.cpp, web/main.cpp, tools/replay).
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS
  src/base/*.cpp src/shell/*.cpp src/game/*.cpp src/aliens/*.cpp src/effects/*.cpp)
list(REMOVE_ITEM CORE_SOURCES ${PROJECT_SOURCE_DIR}/src/shell/main.cpp)
add_library(quilbara_core STATIC ${CORE_SOURCES})
target_link_libraries(quilbara_core PUBLIC kit)

# The whole program on the headless kit, driven by a script.
file(GLOB REPLAY_SOURCES CONFIGURE_DEPENDS tools/replay/*.cpp)
add_executable(quilbara-replay ${REPLAY_SOURCES})
target_link_libraries(quilbara-replay PRIVATE quilbara_core kit_headless)
