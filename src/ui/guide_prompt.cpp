/*
 * Registers the two strings that a hazard's guide note takes from templates.
 */
#include "ui/guide_prompt.h"

#include "platform/resources/field_set.h"

namespace brick {

void GuidePrompt::Describe(engine::FieldSet<GuidePrompt>& f) {
  f.Field("lesson", &GuidePrompt::lesson);
  f.Field("text", &GuidePrompt::text);
}

}  // namespace brick
