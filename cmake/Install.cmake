# cmake --install: the updater, the UI library for programs built on it, and the skin
# viewer, laid out as cmake/InstallLayout.cmake says, in four components that are also the
# Debian packages (cmake/Packaging.cmake):
#   updater      vexlo-updater        the updater's two files and its bin/ link
#   ui_runtime   libvexlo-uiN         the shared library and its private modules
#   ui_dev       libvexlo-ui-dev      headers, the .so link, pkg-config and CMake files, the skin packer
#   skin_view    vexlo-skin-view      the skin viewer
# Nothing installed names the build tree: programs find their libraries through $ORIGIN.
include(CMakePackageConfigHelpers)

# Shared objects are not programs: read-only, without the execute bit.
set(VEXLO_LIBRARY_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# --- The updater: the executable carries its core, and loads the window module from the
# folder /proc/self/exe names, which a link in bin/ resolves to; the module binds to the
# executable (app/CMakeLists.txt).
install(TARGETS vexlo-updater RUNTIME DESTINATION ${VEXLO_UPDATER_INSTALL_DIR} COMPONENT updater)
install(TARGETS vexlo_updater_window
  LIBRARY DESTINATION ${VEXLO_UPDATER_INSTALL_DIR} COMPONENT updater
  PERMISSIONS ${VEXLO_LIBRARY_PERMISSIONS})
file(RELATIVE_PATH vexlo_updater_link_target
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VEXLO_UPDATER_INSTALL_DIR}/vexlo-updater)
set(vexlo_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${vexlo_link_dir})
file(CREATE_LINK ${vexlo_updater_link_target} ${vexlo_link_dir}/vexlo-updater SYMBOLIC)
install(FILES ${vexlo_link_dir}/vexlo-updater DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT updater)

# --- The UI library.
install(TARGETS vexlo_ui EXPORT VexloUITargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ui_runtime NAMELINK_COMPONENT ui_dev
  PERMISSIONS ${VEXLO_LIBRARY_PERMISSIONS})
if(TARGET vexlo_movie_gst)
  install(TARGETS vexlo_movie_gst LIBRARY DESTINATION ${VEXLO_UI_PRIVATE_DIR} COMPONENT ui_runtime
    PERMISSIONS ${VEXLO_LIBRARY_PERMISSIONS})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/ui/api/include/vexlo ${CMAKE_BINARY_DIR}/ui/api/include/vexlo
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ui_dev
  FILES_MATCHING PATTERN "*.h")
# Skins are built with the packer the tree uses for its own (examples/hello-skin).
install(TARGETS vexlo-skin-pack EXPORT VexloUITargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ui_dev)

set(VEXLO_UI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VexloUI)
install(EXPORT VexloUITargets NAMESPACE VexloUI:: DESTINATION ${VEXLO_UI_CMAKE_DIR} COMPONENT ui_dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/VexloUIConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/VexloUIConfig.cmake INSTALL_DESTINATION ${VEXLO_UI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/VexloUIConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/VexloUIConfig.cmake ${CMAKE_BINARY_DIR}/packaging/VexloUIConfigVersion.cmake
  DESTINATION ${VEXLO_UI_CMAKE_DIR} COMPONENT ui_dev)
# The prefix as seen from the .pc file's folder, so that the tree can move.
file(RELATIVE_PATH VEXLO_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/vexlo-ui.pc.in ${CMAKE_BINARY_DIR}/packaging/vexlo-ui.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vexlo-ui.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ui_dev)

# --- The skin viewer: the library's internals are linked into it; it finds the movie
# module in the library's private folder.
install(TARGETS vexlo-skin-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT skin_view)

# --- Each package's copyright and change log, where Debian keeps them.
set(VEXLO_DOC_PACKAGES
  updater vexlo-updater
  ui_runtime libvexlo-ui${VEXLO_UI_ABI_MAJOR}
  ui_dev libvexlo-ui-dev
  skin_view vexlo-skin-view)
set(vexlo_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
# gzip -n: the same bytes on every build.
add_custom_command(OUTPUT ${vexlo_changelog}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${vexlo_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the change log")
add_custom_target(vexlo_changelog ALL DEPENDS ${vexlo_changelog})
while(VEXLO_DOC_PACKAGES)
  list(POP_FRONT VEXLO_DOC_PACKAGES component package)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${vexlo_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endwhile()
