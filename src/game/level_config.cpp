#include "game/level_config.h"

#include "platform/resources/component_registry.h"

ENGINE_REGISTER_COMPONENT(brick::LevelConfig, "LevelConfig",
                          [](engine::FieldSet<brick::LevelConfig>& f) {
                            f.Field("endFlower", &brick::LevelConfig::endFlower);
                            f.Field("paths", &brick::LevelConfig::paths);
                          });
