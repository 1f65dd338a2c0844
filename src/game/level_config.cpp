/*
 * Binds the template keys endFlower and paths to the members they fill.
 */
#include "game/level_config.h"

#include "platform/resources/field_set.h"

namespace brick {

void LevelConfig::Describe(engine::FieldSet<LevelConfig>& f) {
  f.Field("endFlower", &LevelConfig::endFlower);
  f.Field("paths", &LevelConfig::paths);
}

}  // namespace brick
