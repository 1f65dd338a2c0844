// Lets template fields hold sound clips: a field of type std::shared_ptr<const AudioClip> (or a
// vector of them) takes a resource path ("Sound/click") or null. Include this in every file
// that registers such a field.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/resources/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> : CopyCodec<std::shared_ptr<const AudioClip>> {
  static bool Read(const nlohmann::json& value, std::shared_ptr<const AudioClip>& out,
                   FieldReader& reader) {
    if (value.is_null()) return true;
    if (!value.is_string()) return ReportExpected(reader, "a sound path", value);
    out = AudioClip::Load(value.get<std::string>(), reader.errors());
    return out != nullptr;
  }
};

}  // namespace engine
