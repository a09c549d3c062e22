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

# C++ exceptions with threads: clang 14 addresses the landing pads' context, __wasm_lpad_context,
# as a plain global, but the libunwind of Emscripten 3.1.6 (written for a later clang) keeps it
# thread-local. The two then never meet: every catch saw no handler and rethrew, so any exception
# left the module (a driver error rejected the page's promise; a caught save error escaped). The
# same Unwind-wasm.c of Debian's Emscripten, with the context a plain global as clang 14 expects,
# is linked before the system library and replaces it. A context shared by threads is how
# Emscripten worked with clang 14: two threads in a catch at the very same instant could mix
# their handlers up.
set(web_unwind_dir ${EMSCRIPTEN_ROOT_PATH}/system/lib/libunwind)
add_library(tidy_web_unwind OBJECT ${web_unwind_dir}/src/Unwind-wasm.c)
target_include_directories(tidy_web_unwind PRIVATE ${web_unwind_dir}/include ${web_unwind_dir}/src)
target_compile_definitions(tidy_web_unwind PRIVATE __USING_WASM_EXCEPTIONS__ _LIBUNWIND_DISABLE_VISIBILITY_ANNOTATIONS)
target_compile_options(tidy_web_unwind PRIVATE -Oz -include ${CMAKE_SOURCE_DIR}/cmake/web-unwind-context.h)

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
