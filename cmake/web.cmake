# The browser build, with Debian's Emscripten (emcmake cmake ...). Two
# programs come out of the same core as the desktop's:
#   quilbara-replay.js  the headless kit under Node, for the replay traces
#   the page (index.html, quilbara.js, quilbara.wasm, quilbara.data)
# Ogg Vorbis goes through stb_vorbis (Debian's libstb-dev) instead of
# libvorbisfile, music streams are fed from the flip instead of a worker
# thread, and no Emscripten port is used: nothing is downloaded.
#
# The pictures and sounds are made by a desktop build's quilbara-assetgen:
# QUILBARA_DATA_DIR names its data folder.
set(QUILBARA_DATA_DIR "" CACHE PATH "data/ folder of a desktop build (quilbara-assetgen's output)")
if(NOT QUILBARA_DATA_DIR OR NOT EXISTS "${QUILBARA_DATA_DIR}/sprites.tga")
  message(FATAL_ERROR "QUILBARA_DATA_DIR must name a desktop build's data folder")
endif()

set(QUILBARA_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "where the page's files are written")

# Optimised across files at the link, with the C library's own LTO build
# (Debian's Emscripten ships it): the game's steps, the kit's draw calls and
# the trigonometry inline into each other, which gains about a tenth of the
# worst frame under V8 (docs/performance.md). Floating point stays as
# strict as before: no fast-math, and WebAssembly has no fused multiply-add.
add_compile_options(-flto)
add_link_options(-flto)

# The kit's targets, the headless backend, the game's core and
# quilbara-replay, as on the desktop; the kit's Ogg decoding is stb_vorbis
# here (cmake/shared_targets.cmake).
include(cmake/shared_targets.cmake)

# The data folder beside the programs, as on the desktop.
add_custom_target(assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILBARA_DATA_DIR} ${CMAKE_BINARY_DIR}/data
  COMMENT "Copying the game's pictures and sounds")

# quilbara-replay under Node: the real file system (NODERAWFS), the exit
# status of main as the process's.
target_link_options(quilbara-replay PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
add_dependencies(quilbara-replay assets)

# --- the page ----------------------------------------------------------------
# The web backend, the game on it, and the page around it. FlipFrame yields
# to the page through Asyncify, which instruments only the functions on a
# direct call path to the yield (the game's loops reach the flip directly).
set(KIT_WEB_SOURCES src/kit/web/window_web.cpp src/kit/web/input_web.cpp src/kit/web/webgl.cpp
  src/kit/web/audio_web.cpp src/kit/web/storage_web.cpp src/kit/web/profile_merge.cpp
  src/kit/web/stored_names.cpp)
quilbara_kit_backend(kit_web "${KIT_WEB_SOURCES}")

add_executable(quilbara web/main.cpp)
target_link_libraries(quilbara PRIVATE quilbara_core kit_web)
target_include_directories(quilbara PRIVATE src)
set_target_properties(quilbara PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILBARA_PAGE_DIR})
target_link_options(quilbara PRIVATE
  -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0 -lGL
  # The page starts main on the player's first input, and runs under a
  # Content-Security-Policy that allows no eval.
  -sEXPORTED_RUNTIME_METHODS=callMain,UTF8ToString -sDYNAMIC_EXECUTION=0
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/page-data@/data")
# The pictures and sounds the game reads, preloaded into the page's files.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/page-data.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/page-data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-data/audio
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILBARA_DATA_DIR}/audio ${CMAKE_BINARY_DIR}/page-data/audio
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILBARA_DATA_DIR}/menu.tga ${QUILBARA_DATA_DIR}/sprites.tga
          ${QUILBARA_DATA_DIR}/background1.tga ${QUILBARA_DATA_DIR}/background2.tga
          ${CMAKE_BINARY_DIR}/page-data/
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page-data.stamp
  DEPENDS ${QUILBARA_DATA_DIR}/sprites.tga ${QUILBARA_DATA_DIR}/audio/menu.ogg
  COMMENT "Gathering the page's pictures and sounds")
add_custom_target(page_data DEPENDS ${CMAKE_BINARY_DIR}/page-data.stamp)
add_dependencies(quilbara page_data)
set_property(TARGET quilbara APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/page-data.stamp)

# Our own page (Emscripten's shell and its HTML minifier are not used), its
# script and style, copied whenever they change (not only when the program
# is linked again), and the icon.
set(PAGE_OUTPUTS "")
foreach(name index.html page.js page.css)
  add_custom_command(OUTPUT ${QUILBARA_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${QUILBARA_PAGE_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
  list(APPEND PAGE_OUTPUTS ${QUILBARA_PAGE_DIR}/${name})
endforeach()
add_custom_target(page_files ALL DEPENDS ${PAGE_OUTPUTS})
add_custom_command(TARGET quilbara POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILBARA_DATA_DIR}/icons/quilbara-64.png ${QUILBARA_PAGE_DIR}/icon.png)

# --- benchmarks ----------------------------------------------------------------
# The worst frame on the headless kit under Node (bench/web/worst_frame_timer.cpp).
file(GLOB BENCH_COMMON_SOURCES CONFIGURE_DEPENDS bench/common/*.cpp)
add_executable(quilbara-worst-frame-timer bench/web/worst_frame_timer.cpp ${BENCH_COMMON_SOURCES})
target_include_directories(quilbara-worst-frame-timer PRIVATE bench)
target_link_libraries(quilbara-worst-frame-timer PRIVATE quilbara_core kit_headless kit_internal)
target_link_options(quilbara-worst-frame-timer PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
add_dependencies(quilbara-worst-frame-timer assets)
