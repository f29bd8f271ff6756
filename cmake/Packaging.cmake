# Debian packages of the install components (cmake/Install.cmake), made by CPack's DEB
# generator from an existing build: tools/package.sh runs it into out/packages/.
# Their run-time dependencies are what dpkg-shlibdeps finds in the installed files; the
# ones between our own packages and the optional run-time pieces are written here.
# The change log's newest entry is the release being built.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog vexlo_changelog_top LIMIT_COUNT 1)
if(NOT vexlo_changelog_top MATCHES "^vexlo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${vexlo_changelog_top}': "
    "add an entry for ${PROJECT_VERSION}, the version of the top CMakeLists.txt")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexlo)
set(CPACK_PACKAGE_VENDOR "Vexlo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexlo developers <developers@vexlo.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL updater ui_runtime ui_dev skin_view)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexlo.example/")
# The updater's own libraries live in its private folder; shlibdeps looks there for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CPACK_PACKAGING_INSTALL_PREFIX}/${VEXLO_UPDATER_INSTALL_DIR})

set(vexlo_exact "(= ${PROJECT_VERSION})")
set(vexlo_runtime_package libvexlo-ui${VEXLO_UI_ABI_MAJOR})

set(CPACK_DEBIAN_UPDATER_PACKAGE_NAME vexlo-updater)
set(CPACK_DEBIAN_UPDATER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_UPDATER_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_COMPONENT_UPDATER_DESCRIPTION
  "self-updater of the Vexlo archive tool
Asks the update service whether a newer version exists and then ends at
once, downloads and starts the installer silently, or shows a small skinned
popup near the tray that downloads with a percentage line and offers to
install.")

set(CPACK_DEBIAN_UI_RUNTIME_PACKAGE_NAME ${vexlo_runtime_package})
set(CPACK_DEBIAN_UI_RUNTIME_PACKAGE_SECTION libs)
# Programs linked against the library depend on this package from this version on
# (shlibs); the dynamic linker's cache is renewed through dpkg's trigger. CPack's own shlibs
# switch is global and would list the updater's private core as well.
set(vexlo_control ${CMAKE_BINARY_DIR}/packaging/ui_runtime)
file(WRITE ${vexlo_control}/shlibs
  "libvexlo-ui ${VEXLO_UI_ABI_MAJOR} ${vexlo_runtime_package} (>= ${PROJECT_VERSION})\n")
file(WRITE ${vexlo_control}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_UI_RUNTIME_PACKAGE_CONTROL_EXTRA ${vexlo_control}/shlibs ${vexlo_control}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Skins name their fonts; movie controls play through GStreamer's plugins.
set(CPACK_DEBIAN_UI_RUNTIME_PACKAGE_RECOMMENDS
  "fonts-wqy-microhei, fonts-dejavu-core, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_COMPONENT_UI_RUNTIME_DESCRIPTION
  "skin-driven windowless UI library of Vexlo
Draws windows described by skin packages (a ZIP of an XML description, pictures
and an optional script): buttons, texts, edits, lists, menus, scroll views,
trees and movies, on X11 or on a headless display.
.
This package holds the shared library and its movie player module.")

set(CPACK_DEBIAN_UI_DEV_PACKAGE_NAME libvexlo-ui-dev)
set(CPACK_DEBIAN_UI_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_UI_DEV_PACKAGE_DEPENDS "${vexlo_runtime_package} ${vexlo_exact}")
set(CPACK_COMPONENT_UI_DEV_DESCRIPTION
  "skin-driven windowless UI library of Vexlo - development files
Draws windows described by skin packages (a ZIP of an XML description, pictures
and an optional script).
.
This package holds the C headers, the pkg-config and CMake files
(find_package(VexloUI)) and vexlo-skin-pack, which builds skin packages.")

set(CPACK_DEBIAN_SKIN_VIEW_PACKAGE_NAME vexlo-skin-view)
set(CPACK_DEBIAN_SKIN_VIEW_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SKIN_VIEW_PACKAGE_RECOMMENDS "${vexlo_runtime_package} ${vexlo_exact}, fonts-wqy-microhei")
set(CPACK_COMPONENT_SKIN_VIEW_DESCRIPTION
  "viewer and checker of Vexlo skin packages
Opens any skin package or folder, shows its windows, prints what the controls
report and lists why a skin does not load. Movie controls play when the UI
library's package is installed.")

include(CPack)
