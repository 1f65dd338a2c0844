#include "ui/guide_prompt.h"

#include "platform/resources/component_registry.h"

ENGINE_REGISTER_COMPONENT(brick::GuidePrompt, "GuidePrompt",
                          [](engine::FieldSet<brick::GuidePrompt>& f) {
                            using brick::GuidePrompt;
                            f.Field("lesson", &GuidePrompt::lesson);
                            f.Field("text", &GuidePrompt::text);
                          });
