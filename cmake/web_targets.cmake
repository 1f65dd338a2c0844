# The web build's targets, over the core built above with emcc.
#
# - brickrun.js (+ brickrun.wasm): the headless runner for node, reading the checkout's assets/
#   and writing its data folder straight through node's own file system (NODERAWFS), so that
#   `node build-web/brickrun.js --headless --autoplay --json` plays exactly as brickrun does.
#   Compiled synchronously: node 18+ has a fetch() that this Emscripten would use on a file path.

target_compile_definitions(brickrun PRIVATE BRICK_VERSION="${PROJECT_VERSION}")
target_link_options(brickrun PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)

# Saved data in the page (src/platform/prefs/web_saves.h): link it into the page's module.
add_library(brick_web_saves INTERFACE)
target_link_options(brick_web_saves INTERFACE -lidbfs.js -sFORCE_FILESYSTEM=1
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/prefs/web_saves.js")

# The game's content packed for the page: assets/ as /assets of the module's file system
# (Resources::SetRoot("/assets")), fetched as one file (brickrun.data) that the server sends
# compressed, unpacked into memory before the game starts. Link brick_web_content into the
# page's module; its loader script runs first (--pre-js).
find_program(BRICK_PYTHON3 python3 REQUIRED)
set(BRICK_WEB_PACK ${CMAKE_BINARY_DIR}/brickrun.data)
set(BRICK_WEB_PACK_LOADER ${CMAKE_BINARY_DIR}/brickrun.data.js)
file(GLOB_RECURSE BRICK_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${BRICK_WEB_PACK} ${BRICK_WEB_PACK_LOADER}
  COMMAND ${BRICK_PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${BRICK_WEB_PACK}
          --preload ${CMAKE_SOURCE_DIR}/assets@/assets --exclude "*/LICENSE"
          --js-output=${BRICK_WEB_PACK_LOADER} --no-node
  DEPENDS ${BRICK_ASSET_FILES} VERBATIM)
add_custom_target(brick_web_pack DEPENDS ${BRICK_WEB_PACK} ${BRICK_WEB_PACK_LOADER})
add_library(brick_web_content INTERFACE)
add_dependencies(brick_web_content brick_web_pack)
target_link_options(brick_web_content INTERFACE -sFORCE_FILESYSTEM=1
                    "SHELL:--pre-js ${BRICK_WEB_PACK_LOADER}")

# brickrun_page.js: brickrun's own command line in a browser page, over the packed content and
# the page's saves. The page calls Module.callMain([...]) with brickrun's arguments; the web
# tests drive it (tests/web/saves_test.sh). Not the game's page: that is src/web's.
add_executable(brickrun_page ${BRICK_APP_SOURCES})
target_link_libraries(brickrun_page PRIVATE brick_core CLI11::CLI11 brick_web_content
                      brick_web_saves)
target_compile_definitions(brickrun_page PRIVATE BRICK_VERSION="${PROJECT_VERSION}")
target_link_options(brickrun_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 "-sEXPORTED_RUNTIME_METHODS=[callMain]")

# brick_web_tests.js: the core's tests of what the port touches (saves, numbers, content, the
# local SDKs, the bot), compiled with emcc and run under node on node's own file system
# (ctest's Web.CoreTestsUnderNode). The tests of native-only things (processes, threads,
# windows) stay native.
if(GTEST_ROOT AND EXISTS ${GTEST_ROOT}/lib/libgtest.a)
  file(GLOB BRICK_WEB_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/platform/prefs/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/text/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/files/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/sdk/local_ad_sdk_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/sdk/local_analytics_sdk_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/data/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/autoplay/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/player/runner_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/resources/test_components.cpp
    ${CMAKE_SOURCE_DIR}/tests/web/no_mounts.cpp
    ${CMAKE_SOURCE_DIR}/tests/web/web_saves_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  # Left native: tests that run the brickrun program, and those that hold the web's number
  # texts to the native standard library, which the web's lacks.
  list(FILTER BRICK_WEB_TEST_SOURCES EXCLUDE REGEX
       "(save_drill|autoplay_levels|autoplay_replay|float_chars|economy_tables)_test")
  add_executable(brick_web_tests ${BRICK_WEB_TEST_SOURCES})
  target_include_directories(brick_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_include_directories(brick_web_tests SYSTEM PRIVATE ${GTEST_ROOT}/include)
  target_link_libraries(brick_web_tests PRIVATE brick_core ${GTEST_ROOT}/lib/libgmock.a
                        ${GTEST_ROOT}/lib/libgtest.a)
  target_link_options(brick_web_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
endif()

# brick_core_frame_probe.js: the busiest moment's core frames timed under node, against the native
# probe of the same name (bench/web_core_frame.sh). Its heap starts at 64 MB, so that the rounds'
# fresh sessions do not time the heap's growth (a copy of the whole heap) inside a frame.
add_executable(brick_core_frame_probe ${CMAKE_SOURCE_DIR}/bench/probe/core_frame_probe.cpp
                                      ${CMAKE_SOURCE_DIR}/bench/busiest_moment.cpp
                                      ${CMAKE_SOURCE_DIR}/bench/hardest_level.cpp)
target_include_directories(brick_core_frame_probe PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(brick_core_frame_probe PRIVATE brick_core)
target_link_options(brick_core_frame_probe PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sINITIAL_MEMORY=67108864
                    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
