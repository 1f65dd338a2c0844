/*
 * Turns JSON arrays into floats and colours, and words the error for a value of the wrong form. A
 * reader checks the size first, then the elements in order, and stops at the first wrong one.
 * ReportExpected's result is false in every case, so a reader can report and fail in one
 * statement.
 */
#include "platform/resources/field_codec.h"

#include "platform/log/log.h"

namespace engine {
namespace {

constexpr size_t kMaxShownText = 40;

std::string Shortened(std::string text) {
  // A text of 50 characters becomes its first 37 plus three dots, 40 in all.
  if (text.size() > kMaxShownText) text = text.substr(0, kMaxShownText - 3) + "...";
  return text;
}

}  // namespace

std::string DescribeJson(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string:
      return "string " + Shortened(value.dump());
    case nlohmann::json::value_t::array:
      return Concat("an array of ", value.size());
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "number " + Shortened(value.dump());
  }
}

bool ReportExpected(FieldReader& reader, std::string_view what, const nlohmann::json& value) {
  reader.errors().Error(Concat("expected ", what, ", got ", DescribeJson(value)));
  return false;
}

// `out` needs room for `max` floats. Entries beyond the array keep the caller's values, and a
// failure at element 2 leaves out[0] and out[1] overwritten.
bool ReadNumbers(const nlohmann::json& value, float* out, size_t min, size_t max,
                 FieldReader& reader) {
  bool sized = value.is_array() && value.size() >= min && value.size() <= max;
  std::string what = min == max ? Concat("an array of ", min, " numbers")
                                : Concat("an array of ", min, " to ", max, " numbers");
  if (!sized) return ReportExpected(reader, what, value);
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) {
      auto scope = reader.errors().Index(i);
      return ReportExpected(reader, "a number", value[i]);
    }
    out[i] = value[i].get<float>();
  }
  return true;
}

bool FieldCodec<glm::vec4>::Read(const nlohmann::json& value, glm::vec4& out, FieldReader& reader) {
  // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as opaque; `out` stays untouched until all
  // channels pass.
  glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
  if (!ReadNumbers(value, &colour.x, 3, 4, reader)) return false;
  for (int i = 0; i < 4; ++i) {
    // With three elements the default alpha passes, so value[3] is not read past the end.
    if (colour[i] < 0.0f || colour[i] > 1.0f) {
      auto scope = reader.errors().Index(static_cast<size_t>(i));
      return ReportExpected(reader, "a colour channel from 0 to 1", value[i]);
    }
  }
  out = colour;
  return true;
}

}  // namespace engine
