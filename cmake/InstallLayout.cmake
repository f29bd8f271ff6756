# Where an installed tree keeps each piece, relative to its prefix, so that every piece
# finds the others from where it lies and the tree works wherever it is copied:
#   bin/vexlo-updater                 a symbolic link to the updater in its own folder
#   bin/vexlo-skin-view               the skin viewer
#   lib/vexlo/                        the updater's two files, which stay together
#   lib/libvexlo-ui.so.N              the UI library
#   lib/vexlo-uiN/                    the library's private modules (the movie player)
#   include/vexlo/ui/, lib/pkgconfig/, lib/cmake/VexloUI/   for programs built on it
include(GNUInstallDirs)

# The UI library's binary interface: the major number is the soname (libvexlo-ui.so.1)
# and the package name (libvexlo-ui1). ui/api/README.md says when each number moves.
set(VEXLO_UI_ABI_VERSION 1.0.0)
string(REGEX MATCH "^[0-9]+" VEXLO_UI_ABI_MAJOR ${VEXLO_UI_ABI_VERSION})

set(VEXLO_UPDATER_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vexlo)
set(VEXLO_UI_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/vexlo-ui${VEXLO_UI_ABI_MAJOR})

# The movie module's folder as each kind of code sees it (platform/movie/player_module.cpp):
# beside itself, from the library's folder, from the updater's folder, from bin/.
function(vexlo_relative_dir out from to)
  file(RELATIVE_PATH rel "/prefix/${from}" "/prefix/${to}")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
vexlo_relative_dir(from_lib ${CMAKE_INSTALL_LIBDIR} ${VEXLO_UI_PRIVATE_DIR})
vexlo_relative_dir(from_updater ${VEXLO_UPDATER_INSTALL_DIR} ${VEXLO_UI_PRIVATE_DIR})
vexlo_relative_dir(from_bin ${CMAKE_INSTALL_BINDIR} ${VEXLO_UI_PRIVATE_DIR})
set(VEXLO_MOVIE_MODULE_DIRS ".:${from_lib}:${from_updater}:${from_bin}")
