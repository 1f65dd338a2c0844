/*
 * Gives the enum name table the spelling of each anchor, so that a template can write a member by
 * its enumerator's name.
 */
#include "platform/scene/text_anchor.h"

#include "platform/resources/enum_names.h"

namespace engine {

void RegisterTextAnchorNames() {
  // The pairs are written out by hand: a member added to the enum has no name here until its pair
  // is added too.
  EnumNames<TextAnchor>::Register({{"UpperLeft", TextAnchor::UpperLeft},
                                   {"UpperCenter", TextAnchor::UpperCenter},
                                   {"UpperRight", TextAnchor::UpperRight},
                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                   {"MiddleRight", TextAnchor::MiddleRight},
                                   {"LowerLeft", TextAnchor::LowerLeft},
                                   {"LowerCenter", TextAnchor::LowerCenter},
                                   {"LowerRight", TextAnchor::LowerRight}});
}

}  // namespace engine
