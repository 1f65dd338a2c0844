# The third-party libraries of the web build (emcmake cmake), under the names the native build
# finds them by, so the targets below link them the same way.
#
# Bullet and SQLite come from the cache that tools/setup_web.sh fills (the same versions as the
# desktop's Debian packages, compiled with emcc); the header-only libraries are Debian's own
# headers, reached through a folder of links so that no host system header comes in with them.

set(BRICK_WEB_CACHE "$ENV{BRICK_WEB_CACHE}" CACHE PATH "The web build's third-party cache")
if(NOT BRICK_WEB_CACHE)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(BRICK_WEB_CACHE "$ENV{XDG_CACHE_HOME}/brickrun/web")
  else()
    set(BRICK_WEB_CACHE "$ENV{HOME}/.cache/brickrun/web")
  endif()
endif()
file(GLOB brick_web_env_files "${BRICK_WEB_CACHE}/*.env")
foreach(env_file ${brick_web_env_files})
  file(STRINGS "${env_file}" brick_web_paths)
  foreach(line ${brick_web_paths})
    if(line MATCHES "^([A-Z_]+)=(.*)$")
      set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endforeach()
if(NOT BULLET_ROOT OR NOT SQLITE_ROOT)
  message(FATAL_ERROR "no Bullet or SQLite in ${BRICK_WEB_CACHE}: run tools/setup_web.sh first")
endif()

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BULLET_ROOT}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${BULLET_ROOT}/lib/libBulletDynamics.a
                      ${BULLET_ROOT}/lib/libBulletCollision.a ${BULLET_ROOT}/lib/libLinearMath.a)
set(BULLET_INCLUDE_DIRS ${BULLET_ROOT}/include/bullet)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${SQLITE_ROOT}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${SQLITE_ROOT}/lib/libsqlite3.a)

# Debian's header-only libraries, each linked into a folder of its own.
set(brick_web_headers ${CMAKE_BINARY_DIR}/third_party_headers)
file(MAKE_DIRECTORY ${brick_web_headers})
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${brick_web_headers}/${dir} SYMBOLIC)
endforeach()
foreach(lib nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${lib} INTERFACE IMPORTED)
  target_include_directories(${lib} SYSTEM INTERFACE ${brick_web_headers})
endforeach()

# The page has one thread (see docs/web.md): the threads library is empty.
add_library(Threads::Threads INTERFACE IMPORTED)
