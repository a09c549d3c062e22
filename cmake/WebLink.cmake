# Links the game for the browser: tidyshop.js and tidyshop.wasm, started by the page
# (web/index.html); the data comes as packages of its own (scripts/web/package-data.py).
set_target_properties(tidyshop PROPERTIES SUFFIX .js)
# The landing pads' context as clang 14 addresses it (cmake/Web.cmake).
target_link_libraries(tidyshop PRIVATE tidy_web_unwind)
set(web_glue ${CMAKE_SOURCE_DIR}/src/engine/platform/web/tidyshop-pre.js)
set_property(TARGET tidyshop APPEND PROPERTY LINK_DEPENDS ${web_glue})
target_link_options(tidyshop PRIVATE
  # Threads the game may run at once: the frame's picture decoders (at most 3 besides the main
  # thread in the browser, Texture.cpp), the bundle loader, the advert network and the hint search.
  # Their workers are loaded before main, so starting a thread never waits for one (a frame that
  # joins its decoders could not wait for a worker to start: with PTHREAD_POOL_DELAY_LOAD the
  # first frame hangs); each costs start-up time (12 workers: first frame 790-810 ms, 6: 580-620).
  -sPTHREAD_POOL_SIZE=6
  # The menus hold about 100 MB of pictures; growing memory shared with workers is slow, so it
  # starts large enough for play and grows only past that.
  -sINITIAL_MEMORY=268435456 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_tidyshop_driver','_tidyshop_data_arrived','_tidyshop_screen_area','_tidyshop_text_changed','_tidyshop_text_key','_tidyshop_text_blurred','_tidyshop_text_field_at']"
  # SDL's browser audio calls JS helpers of Emscripten's without asking for them (a file: their
  # names start with $).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/engine/platform/web/library-funcs.json
  -sENVIRONMENT=web,worker
  --pre-js ${web_glue})
