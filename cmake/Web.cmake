# The libraries of the browser build. The C libraries come from the WebAssembly prefix that
# scripts/web/build-libs.sh fills (TIDY_WEB_LIBS, build/web/libs by default); the header-only
# ones (nlohmann-json, fmt, spdlog, CLI11) are Debian's, seen through a folder that holds only
# them, so that no other header of the machine shadows Emscripten's own.
set(TIDY_WEB_LIBS ${CMAKE_SOURCE_DIR}/build/web/libs CACHE PATH "Prefix of the WebAssembly libraries")
# The game's data as the browser's file system holds it (the preloaded package).
set(TIDY_DATA_DIR /data CACHE PATH "The data folder of the game in the browser's file system")
if(NOT EXISTS ${TIDY_WEB_LIBS}/lib/libSDL2.a)
  message(FATAL_ERROR "No WebAssembly libraries in ${TIDY_WEB_LIBS}: run scripts/web/build-libs.sh")
endif()

set(THREADS_PREFER_PTHREAD_FLAG ON)
# clang 14 keeps coroutines under std::experimental and warns that it will stop
# (engine/routine/Coroutine.h). A routine that hands over to the one awaiting it is a tail call:
# WebAssembly tail calls (Chrome 112, Firefox 121, Safari 18.2) and exceptions are required.
add_compile_options(-pthread -fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fwasm-exceptions -mtail-call)

function(tidy_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files ${TIDY_WEB_LIBS}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}"
    INTERFACE_INCLUDE_DIRECTORIES "${TIDY_WEB_LIBS}/include;${TIDY_WEB_LIBS}/include/SDL2")
endfunction()

file(GLOB web_freetype ${TIDY_WEB_LIBS}/lib/libfreetype*.a)
file(GLOB web_harfbuzz ${TIDY_WEB_LIBS}/lib/libharfbuzz.a)
list(TRANSFORM web_freetype REPLACE ".*/" "")
list(TRANSFORM web_harfbuzz REPLACE ".*/" "")
tidy_web_library(SDL2::SDL2 libSDL2.a)
tidy_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a ${web_freetype} ${web_harfbuzz} libpng16.a libz.a)
tidy_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
tidy_web_library(PNG::PNG libpng16.a libz.a)
tidy_web_library(libzip::zip libzip.a libz.a)

set(web_headers ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann fmt spdlog CLI)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(target nlohmann_json::nlohmann_json fmt::fmt spdlog::spdlog CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_headers})
endforeach()
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS
  "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
add_library(Threads::Threads INTERFACE IMPORTED)

set(TIDY_BUILD_TESTS OFF)
set(TIDY_BUILD_BENCH OFF)

# Emscripten's JS optimiser needs acorn, which Debian keeps outside the machine's node's path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
