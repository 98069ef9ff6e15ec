# The install (cmake --install), its undoing, and the Debian package (make
# deb, through CPack). Two layouts:
#   the default     the game and its data folder side by side in
#                   lib/quilbara, a link to it in bin
#   games layout    Debian's: the program in games/, its data in
#                   share/games/quilbara/data (-DQUILBARA_GAMES_LAYOUT=ON;
#                   the package is built so). The game finds it from the
#                   program's own place (src/kit/games_layout.cpp).
# Both put the desktop entry, metainfo, icons and man page in their
# standard places.
include(GNUInstallDirs)
# Folders the install makes are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
option(QUILBARA_GAMES_LAYOUT "Install in Debian's games layout: games/quilbara, share/games/quilbara/data" OFF)

# The man page and the metainfo, with the version and date of the release.
configure_file(packaging/quilbara.6.in ${CMAKE_BINARY_DIR}/packaging/quilbara.6 @ONLY)
configure_file(packaging/org.quilbara.Quilbara.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/org.quilbara.Quilbara.metainfo.xml @ONLY)
# Debian's rules: the man page and the changelog compressed the same on
# every build (no name or time stored). quilbara_gzip(VAR TARGET) makes
# ${VAR}.gz from the file VAR names (by TARGET, built with all) and points
# VAR at it; without gzip VAR stays the plain file.
find_program(GZIP_PROGRAM gzip)
function(quilbara_gzip var target)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${${var}}.gz COMMAND ${GZIP_PROGRAM} -9nc ${${var}} > ${${var}}.gz
                       DEPENDS ${${var}} COMMENT "Compressing ${${var}}")
    add_custom_target(${target} ALL DEPENDS ${${var}}.gz)
    set(${var} ${${var}}.gz PARENT_SCOPE)
  endif()
endfunction()
set(man_page ${CMAKE_BINARY_DIR}/packaging/quilbara.6)
quilbara_gzip(man_page man_page)

# What data/ holds beside the game's files: the build's stamp, the icons
# (installed below under their theme's names), the atlas's list for people.
set(data_not_installed PATTERN ".stamp" EXCLUDE PATTERN "icons" EXCLUDE PATTERN "atlas.txt" EXCLUDE)
if(QUILBARA_GAMES_LAYOUT)
  install(TARGETS quilbara DESTINATION games)
  # A stripped program without the compiler's notes, as Debian's dh_strip
  # leaves it (cpack strips; this takes the rest).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/quilbara\")
  endif()")
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data DESTINATION ${CMAKE_INSTALL_DATADIR}/games/quilbara
          ${data_not_installed})
else()
  # lib/quilbara under every prefix: a program's own folder, not a library,
  # so Debian's multiarch folder (lib/x86_64-linux-gnu) is not for it.
  install(TARGETS quilbara DESTINATION lib/quilbara)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data DESTINATION lib/quilbara ${data_not_installed})
  # The prefix is read at install time, so that --prefix is honoured; the
  # link goes into the install manifest, which make uninstall reads.
  install(CODE "set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../lib/quilbara/quilbara \"\${bin}/quilbara\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/quilbara\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/quilbara\")")
endif()
install(FILES packaging/org.quilbara.Quilbara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.quilbara.Quilbara.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/data/icons/quilbara-${size}.png OPTIONAL
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME org.quilbara.Quilbara.png)
endforeach()

# --- the Debian package --------------------------------------------------------
# scripts/make-deb.sh configures a build of its own with the games layout
# and /usr, builds the game and runs cpack there.
if(QUILBARA_GAMES_LAYOUT)
  # What Debian keeps in /usr/share/doc/quilbara: the licence as a
  # machine-readable copyright file, and a changelog in Debian's form.
  file(READ LICENSE licence_text)
  string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence_body "${licence_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
  string(REGEX REPLACE "\n$" "" licence_body "${licence_body}")
  string(REPLACE "\n" "\n " licence_body " ${licence_body}")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Quilbara\n"
    "Source: ${QUILBARA_HOMEPAGE}\n\n"
    "Files: *\n"
    "Copyright: 2026 The Quilbara developers\n"
    "License: Expat\n${licence_body}\n")
  execute_process(COMMAND date -u -R -d "${QUILBARA_RELEASE_DATE}"
                  OUTPUT_VARIABLE release_date_rfc OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
    "quilbara (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}.\n\n"
    " -- ${QUILBARA_MAINTAINER}  ${release_date_rfc}\n")
  set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  quilbara_gzip(changelog changelog)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilbara)
  # The one tag lintian leaves, and why it stays (packaging/lintian-overrides).
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME quilbara)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME quilbara)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_CONTACT "${QUILBARA_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILBARA_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILBARA_HOMEPAGE})
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # The libraries' packages, from the program's own links (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # SDL opens libGL itself for the window's context, so no link names it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade shoot-'em-up against waves of warping aliens")
  set(CPACK_PACKAGE_DESCRIPTION "Fly your ship over a small square field while aliens warp in behind
shrinking green stars and chase, drift, dash, hop or swoop at you. Shoot
them for points, shoot the bonus shells they drop to choose their kind,
and collect them for shot power, speed, extra lives or a smart bomb.
.
Waves grow harder one after another, and the five best scores are kept
with the wave they reached. Keyboard, mouse and game controllers.")
  include(CPack)
endif()
