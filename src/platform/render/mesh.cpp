/*
 * Turns mesh-file JSON into one merged mesh. The top-level fields are checked first; then each
 * entry of "parts" is read over a default MeshPart, validated and appended to a single builder.
 * Both levels report through the caller's error string, and the first bad part abandons the whole
 * mesh.
 */
#include "platform/render/mesh.h"

#include "platform/render/json_fields.h"
#include "platform/render/mesh_builder.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr JsonEnumName<MeshNormals> kNormalNames[] = {{"smooth", MeshNormals::Smooth},
                                                      {"flat", MeshNormals::Flat}};

bool ReadPart(const nlohmann::json& json, std::string path, MeshNormals normals, MeshPart& part,
              std::string& error) {
  JsonFields f(json, std::move(path), error);
  f.RejectUnknown({"shape", "size", "position", "rotation", "color", "normals", "segments", "bevel",
                   "points", "innerRadius"});
  f.Require({"shape"});
  // Set before the fields are read, so a part without "normals" keeps the file's choice: in a
  // "flat" file, only a part saying "smooth" differs.
  part.normals = normals;
  f.ReadEnum("shape", part.shape, MeshShapeNames());
  f.ReadVec3("size", part.size);
  f.ReadVec3("position", part.position);
  f.ReadVec3("rotation", part.rotation);
  f.ReadColor("color", part.color);
  f.ReadEnum<MeshNormals>("normals", part.normals, kNormalNames);
  f.ReadInt("segments", part.segments);
  f.ReadFloat("bevel", part.bevel);
  f.ReadInt("points", part.points);
  f.ReadFloat("innerRadius", part.innerRadius);
  if (!f.ok()) return false;
  // MeshBuilder::Add would merely log and skip such a part; checking here makes the load fail with
  // a message.
  if (std::string problem = MeshPartProblem(part); !problem.empty()) {
    // The problem starts with the field it is about.
    error = f.FieldPath(problem);
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& json, std::string& error) {
  error.clear();
  JsonFields f(json, "", error);
  f.RejectUnknown({"parts", "normals"});
  f.Require({"parts"});
  MeshNormals normals = MeshNormals::Smooth;
  f.ReadEnum<MeshNormals>("normals", normals, kNormalNames);
  const nlohmann::json* parts = f.Array("parts");
  // Must precede the dereference of parts below.
  if (!f.ok()) return nullptr;
  if (parts->empty()) {
    f.Fail("parts", "needs at least one part");
    return nullptr;
  }
  MeshBuilder builder;
  for (size_t i = 0; i < parts->size(); ++i) {
    // A fresh part each time, so omitted fields don't inherit the previous part's values.
    MeshPart part;
    if (!ReadPart((*parts)[i], f.ElementPath("parts", i), normals, part, error)) return nullptr;
    builder.Add(part);
  }
  return builder.Build();
}

}  // namespace engine
