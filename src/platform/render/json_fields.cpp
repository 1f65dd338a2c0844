/*
 * Reads typed values out of one JSON object and keeps the first error, with its path, in the
 * caller's string. That string is the only error state: the readers fetch their value through
 * Field, which yields null once it is non-empty, so later reads fall through without touching
 * their outputs. Each reader checks type, then range, and assigns its output last, so a refused
 * value leaves the default in place. Colour parsing stands apart from the class so that it can be
 * used without a path or an error string.
 */
#include "platform/render/json_fields.h"

#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// from_chars takes no sign and no 0x prefix, and the end pointer check refuses a stray character
// after a valid digit, as in "8g". "80" gives 128 / 255, about 0.502.
bool ParseHexByte(std::string_view text, float& out) {
  unsigned value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  out = static_cast<float>(value) / 255.0f;
  return true;
}

bool ParseHexColor(std::string_view text, glm::vec4& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  glm::vec4 c(1.0f);
  // Seven characters give three passes and nine give four, so alpha keeps its initial 1 for
  // "#rrggbb". Parsing into `c` leaves `out` alone if a later pair is bad.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i)
    if (!ParseHexByte(text.substr(1 + i * 2, 2), c[static_cast<int>(i)])) return false;
  out = c;
  return true;
}

bool ParseArrayColor(const nlohmann::json& value, glm::vec4& out) {
  if (value.size() != 3 && value.size() != 4) return false;
  glm::vec4 c(1.0f);
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    float f = value[i].get<float>();
    // Negated so that NaN is refused along with values outside 0..1.
    if (!(f >= 0.0f && f <= 1.0f)) return false;
    c[static_cast<int>(i)] = f;
  }
  out = c;
  return true;
}

// "must be at least 0", "must be at most 1" or "must be in [0, 1]".
template <class T>
std::string RangeText(T min, T max) {
  // The numeric limits are the default arguments of ReadFloat and ReadInt and stand for no bound
  // on that side. With neither bound given, the first branch answers.
  bool lowOpen = min == std::numeric_limits<T>::lowest();
  bool highOpen = max == std::numeric_limits<T>::max();
  if (lowOpen) return Concat("must be at most ", max);
  if (highOpen) return Concat("must be at least ", min);
  return Concat("must be in [", min, ", ", max, "]");
}

}  // namespace

bool ParseJsonColor(const nlohmann::json& value, glm::vec4& out) {
  if (value.is_string()) return ParseHexColor(value.get_ref<const std::string&>(), out);
  if (value.is_array()) return ParseArrayColor(value, out);
  return false;
}

// Keeps references to `object` and `error`, and doesn't clear `error`: text left in it from before
// silences every read, so the caller must pass it empty to start afresh.
JsonFields::JsonFields(const nlohmann::json& object, std::string path, std::string& error)
    : object_(object), path_(std::move(path)), error_(error) {
  if (!object_.is_object() && error_.empty())
    error_ = (path_.empty() ? std::string("top level") : path_) + ": expected an object";
}

std::string JsonFields::FieldPath(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  return path_ + "." + std::string(key);
}

// The result suits as the `path` of a JsonFields over that element, whose own errors then read
// like "parts[2].size: missing".
std::string JsonFields::ElementPath(std::string_view key, size_t index) const {
  return FieldPath(key) + "[" + std::to_string(index) + "]";
}

// Null means either an absent key or an earlier error, and the readers treat both as nothing to
// do.
const nlohmann::json* JsonFields::Field(std::string_view key) const {
  if (!ok() || !object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

// Looks only at the object, not at the error state. A key whose value is JSON null counts as
// present, so Require accepts it and the typed reader refuses it.
bool JsonFields::Has(std::string_view key) const {
  return object_.is_object() && object_.contains(key);
}

void JsonFields::Require(std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (ok() && !Has(key)) Fail(key, "missing");
}

void JsonFields::RejectUnknown(std::initializer_list<std::string_view> known) {
  if (!ok()) return;
  // nlohmann::json keeps its keys sorted, so with several unknown fields the alphabetically first
  // one is reported, not the first in the file.
  for (const auto& [key, value] : object_.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      Fail(key, "unknown field");
      return;
    }
  }
}

void JsonFields::Fail(std::string_view key, std::string_view message) {
  if (!ok()) return;
  error_ = FieldPath(key) + ": " + std::string(message);
}

void JsonFields::ReadFloat(std::string_view key, float& out, float min, float max) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!v->is_number()) return Fail(key, "expected a number");
  float f = v->get<float>();
  // NaN passes both range comparisons, so it needs the finiteness check.
  if (!std::isfinite(f) || f < min || f > max) return Fail(key, RangeText(min, max));
  out = f;
}

void JsonFields::ReadInt(std::string_view key, int& out, int min, int max) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  // A number written with a fraction, even 2.0, is stored as floating point and refused here.
  if (!v->is_number_integer()) return Fail(key, "expected an integer");
  // Read at 64 bits so that 3000000000 reaches the range check and is refused instead of being
  // narrowed to some other int.
  long long i = v->get<long long>();
  if (i < min || i > max) return Fail(key, RangeText(min, max));
  out = static_cast<int>(i);
}

void JsonFields::ReadBool(std::string_view key, bool& out) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!v->is_boolean()) return Fail(key, "expected true or false");
  out = v->get<bool>();
}

void JsonFields::ReadString(std::string_view key, std::string& out) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!v->is_string() || v->get_ref<const std::string&>().empty())
    return Fail(key, "expected a non-empty string");
  out = v->get<std::string>();
}

void JsonFields::ReadVec3(std::string_view key, glm::vec3& out) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!v->is_array() || v->size() != 3) return Fail(key, "expected 3 numbers");
  // Filled aside, so a bad third number doesn't leave `out` half changed.
  glm::vec3 r;
  for (int i = 0; i < 3; ++i) {
    const auto& e = (*v)[static_cast<size_t>(i)];
    if (!e.is_number()) return Fail(key, "expected 3 numbers");
    r[i] = e.get<float>();
    if (!std::isfinite(r[i])) return Fail(key, "expected 3 finite numbers");
  }
  out = r;
}

void JsonFields::ReadColor(std::string_view key, glm::vec4& out) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!ParseJsonColor(*v, out))
    Fail(key, "expected a colour: [r, g, b], [r, g, b, a] in 0..1, or \"#rrggbb[aa]\"");
}

// Checks only that the value is text; matching it to a name is left to ReadEnum. `expected` is the
// ready-made list of names for the error.
void JsonFields::ReadEnumText(std::string_view key, std::string& out, const std::string& expected) {
  const nlohmann::json* v = Field(key);
  if (!v) return;
  if (!v->is_string()) return Fail(key, "expected one of " + expected);
  out = v->get<std::string>();
}

// Checks the container only, not its elements. A caller tells an absent field from a wrong type by
// ok().
const nlohmann::json* JsonFields::Array(std::string_view key) {
  const nlohmann::json* v = Field(key);
  if (!v) return nullptr;
  if (!v->is_array()) {
    Fail(key, "expected an array");
    return nullptr;
  }
  return v;
}

const nlohmann::json* JsonFields::Object(std::string_view key) {
  const nlohmann::json* v = Field(key);
  if (!v) return nullptr;
  if (!v->is_object()) {
    Fail(key, "expected an object");
    return nullptr;
  }
  return v;
}

}  // namespace engine
