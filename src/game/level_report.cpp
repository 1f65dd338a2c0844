/*
 * Builds a level in a temporary scene and prints its properties as a line of JSON. InspectLevel
 * swaps in a copied preference store, loads the scene, checks that the game manager holds a level
 * and passes it to Describe. The small text helpers assemble the JSON by hand. The current
 * preference store is shared state, so the swap must surround the scene's whole life.
 */
#include "game/level_report.h"

#include "data/main_const.h"
#include "data/player_saver.h"
#include "game/end_layer.h"
#include "game/game_mgr.h"
#include "game/level_config.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/text_label_3d.h"
#include "platform/resources/main_scene.h"
#include "platform/scene/scene.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace brick {
namespace {

// `saved` entry by entry in a store that lives in memory only.
std::shared_ptr<engine::PreferenceStore> CopyInMemory(const engine::PreferenceStore& saved) {
  std::shared_ptr<engine::PreferenceStore> copy = engine::PreferenceStore::CreateInMemory();
  for (const engine::PrefEntry& entry : saved.List()) {
    if (entry.kind == engine::PrefKind::String) {
      copy->SetString(entry.key, entry.value);
    } else if (entry.kind == engine::PrefKind::Int) {
      int value = 0;
      // Text that is not a number, or does not fit an int, leaves the 0 set above.
      std::from_chars(entry.value.data(), entry.value.data() + entry.value.size(), value);
      copy->SetInt(entry.key, value);
    }
  }
  return copy;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // A backslash goes before each quote or backslash, so neither can end the JSON string early.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string Point(const glm::vec3& p) {
  return "[" + engine::FloatText(p.x) + "," + engine::FloatText(p.y) + "," +
         engine::FloatText(p.z) + "]";
}

template <class T, class Write>
std::string List(const std::vector<T>& items, Write write) {
  std::string out = "[";
  // The comma goes before every item except the first, so an empty list gives [].
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + write(items[i]);
  return out + "]";
}

std::string LabelText(const engine::Ref<engine::TextLabel3D>& label) {
  // An empty label reference reads as an empty string, which keeps each pair at two entries.
  return Quoted(label ? label->text() : "");
}

// The description of the level in play.
std::string Describe(int level, GameMgr& mgr) {
  // Needs a built level: levelConfig, levelObj and every course point are dereferenced directly,
  // so InspectLevel tests levelObj before calling.
  std::vector<glm::vec3> points;
  for (const engine::Ref<engine::GameObject>& p : mgr.levelConfig->paths)
    points.push_back(p->transform().position());
  std::vector<EndLayer*> layers;
  mgr.levelObj->GetComponentsInChildren(layers, true);
  const LevelSceneConfig& look = MainConst::LevelSceneConfigs[static_cast<size_t>(mgr.sceneLook())];
  return "{\"level\":" + std::to_string(level) +
         ",\"levelCount\":" + std::to_string(mgr.levelCount) +
         ",\"template\":" + std::to_string(mgr.levelTemplate()) +
         ",\"look\":" + std::to_string(mgr.sceneLook()) + ",\"lookName\":" + Quoted(look.pfbName) +
         ",\"points\":" + List(points, Point) +
         ",\"pathAngles\":" + List(mgr.pathAngles, [](float a) { return engine::FloatText(a); }) +
         ",\"totalDistance\":" + engine::FloatText(mgr.totalDistance) +
         ",\"endPositions\":" + List(mgr.endPositions, Point) + ",\"labels\":" +
         List(layers,
              [](EndLayer* layer) {
                return "[" + LabelText(layer->curLayer) + "," + LabelText(layer->lastLayer) + "]";
              }) +
         "}";
}

}  // namespace

int InspectLevel(int level, const std::shared_ptr<engine::PreferenceStore>& saved,
                 std::ostream& out, std::ostream& err) {
  std::shared_ptr<engine::PreferenceStore> copy = CopyInMemory(*saved);
  // Only the copy receives the requested level number.
  copy->SetInt(GameSaveData::PlayerSaver::kLevelIdKey, level);
  // Must come before the scene loads, because the level is built from the current store during
  // loading.
  engine::Prefs::Use(copy);
  int code = 0;
  {
    // The inner block destroys the scene before the saved store comes back, so preferences written
    // through Prefs during teardown still go to the copy.
    engine::Scene scene;
    GameMgr* mgr = nullptr;
    if (!engine::LoadMainScene(scene)) {
      err << "brickrun: the main scene failed to load (errors above)\n";
      code = 1;
    } else if (mgr = GameMgr::Instance(); !mgr || !mgr->levelObj) {
      err << "brickrun: level " << level << " could not be built (errors above)\n";
      code = 1;
    } else {
      scene.Step(0.0f);  // the layers write their labels when they start
      out << Describe(level, *mgr) << "\n";
    }
  }
  // Both failure branches set a code instead of returning, so they also reach this line.
  engine::Prefs::Use(saved);
  return code;
}

}  // namespace brick
