# Every third-party library comes from Debian's packages (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xtst xrender)

# inih goes into what links it: as a shared library it would be one more file for every
# start of the updater to map and bind, for a parser of a few hundred lines.
find_library(INIH_ARCHIVE NAMES libinih.a REQUIRED)
add_library(vexlo_dep_inih INTERFACE)
target_link_libraries(vexlo_dep_inih INTERFACE ${INIH_ARCHIVE})
target_include_directories(vexlo_dep_inih INTERFACE ${INIH_INCLUDE_DIRS})

# libsodium checks the installers' signatures (Ed25519ph, whose digest can be taken while a
# download arrives). Linked in for the same reason as inih: the updater's start maps no
# file for it.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_library(SODIUM_ARCHIVE NAMES libsodium.a REQUIRED)
add_library(vexlo_dep_sodium INTERFACE)
target_link_libraries(vexlo_dep_sodium INTERFACE ${SODIUM_ARCHIVE} Threads::Threads)
target_include_directories(vexlo_dep_sodium INTERFACE ${SODIUM_INCLUDE_DIRS})

find_library(GIF_LIBRARY gif REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
add_library(vexlo_dep_gif INTERFACE)
target_link_libraries(vexlo_dep_gif INTERFACE ${GIF_LIBRARY})
target_include_directories(vexlo_dep_gif INTERFACE ${GIF_INCLUDE_DIR})

if(VEXLO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VEXLO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
