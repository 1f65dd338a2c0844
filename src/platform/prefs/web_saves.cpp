/*
 * Bridges C++ to the page's brickSaves object through small JavaScript functions. Text crosses as
 * a malloc'd UTF-8 copy, which Taken() turns into a std::string and frees. Without that object the
 * queries report an empty folder, no refusal and a held lock.
 */
#ifdef __EMSCRIPTEN__
#include "platform/prefs/web_saves.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::web_saves {
namespace {

// The state web_saves.js keeps on the module object; absent in node. (JavaScript: clang-format
// would split its operators.)
// clang-format off
EM_JS(char*, brick_saves_folder, (), {
  const folder = Module["brickSaves"] ? Module["brickSaves"].folder : "";
  const size = lengthBytesUTF8(folder) + 1;
  const text = _malloc(size);
  stringToUTF8(folder, text, size);
  return text;
});

// `refused` may be unset, and lengthBytesUTF8 needs a string, hence the inner fallback to empty
// text.
EM_JS(char*, brick_saves_refusal, (), {
  const why = Module["brickSaves"] ? Module["brickSaves"].refused || "" : "";
  const size = lengthBytesUTF8(why) + 1;
  const text = _malloc(size);
  stringToUTF8(why, text, size);
  return text;
});

EM_JS(int, brick_saves_held, (), {
  return !Module["brickSaves"] || Module["brickSaves"].held ? 1 : 0;
});

EM_JS(void, brick_saves_changed, (), {
  if (Module["brickSaves"]) Module["brickSaves"].changed();
});
// clang-format on

std::string Taken(char* text) {
  std::string out = text ? text : "";
  // _malloc in the JavaScript above and free share the module's heap, so ownership can end here,
  // after the copy.
  std::free(text);
  return out;
}

}  // namespace

std::filesystem::path Folder() {
  return Taken(brick_saves_folder());
}

bool Refused() {
  return !RefusalReason().empty();
}

std::string RefusalReason() {
  return Taken(brick_saves_refusal());
}

bool HeldByThisPage() {
  return brick_saves_held() != 0;
}

void Changed() {
  brick_saves_changed();
}

}  // namespace engine::web_saves
#endif  // __EMSCRIPTEN__
