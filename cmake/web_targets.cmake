# The web build's targets, over the core built above with emcc.
#
# - brickrun.js (+ brickrun.wasm): the headless runner for node, reading the checkout's assets/
#   and writing its data folder straight through node's own file system (NODERAWFS), so that
#   `node build-web/brickrun.js --headless --autoplay --json` plays exactly as brickrun does.
#   Compiled synchronously: node 18+ has a fetch() that this Emscripten would use on a file path.

target_compile_definitions(brickrun PRIVATE BRICK_VERSION="${PROJECT_VERSION}")
target_link_options(brickrun PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
