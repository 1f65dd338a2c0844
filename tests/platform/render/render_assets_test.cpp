// Reading mesh, material and sky files.
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sky_material.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace engine {
namespace {

using nlohmann::json;

// Checks the JSON readers for meshes, materials and skies on JSON parsed from literals. Each
// reader takes the parsed JSON and an error string, and returns an object, or null with one
// message that opens with the path of the offending field. The good cases check converted values
// and defaults, and the bad ones are tables of JSON text paired with the exact message. Rewording
// a message or moving a limit in a reader therefore means updating these tables too.
TEST(MeshFile, BuildsItsPartsWithTheirColoursAndTheFileNormals) {
  json file = json::parse(R"({
    "normals": "flat",
    "parts": [
      {"shape": "box", "size": [1, 0.5, 2], "color": "#ff0000"},
      {"shape": "cylinder", "size": [0.5, 1, 0.5], "position": [0, 1, 0], "rotation": [90, 0, 0],
       "color": [0, 1, 0, 0.5], "normals": "smooth", "segments": 6}
    ]})");
  // The string starts non-empty so that the check for "" below proves a successful read clears
  // what was there before.
  std::string error = "stale";
  std::shared_ptr<Mesh> mesh = Mesh::FromJson(file, error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(error, "");
  // Flat box: 12 triangles of their own; smooth cylinder of 6 segments: 2 x 7 side vertices
  // and two caps of a centre and 6 corners.
  ASSERT_EQ(mesh->vertices.size(), 36u + 14u + 14u);
  // Parts are appended in file order, so the first vertex belongs to the box and the last to the
  // cylinder. "#ff0000" has no alpha digits and comes out with alpha 1, while the cylinder's four
  // numbers keep their own 0.5.
  EXPECT_EQ(mesh->vertices.front().color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(mesh->vertices.back().color, glm::vec4(0, 1, 0, 0.5f));
}

// One refused input and the complete message it must give. The mesh suite takes these as test
// parameters; the material and sky tests loop over arrays of them.
struct BadFile {
  const char* json;
  const char* error;
};

// Names a case by the error it expects, in test listings.
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.error;
}

class BadMeshFile : public ::testing::TestWithParam<BadFile> {};

// Runs once per entry of the table below. The message is compared for equality, so it must hold
// the field path and the reason with nothing added around them.
TEST_P(BadMeshFile, IsRefusedNamingTheField) {
  std::string error;
  EXPECT_EQ(Mesh::FromJson(json::parse(GetParam().json), error), nullptr);
  EXPECT_EQ(error, GetParam().error);
}

// Paths count array entries from 0. In the two-box case the first box is valid without a size, so
// the error names parts[1].size.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadMeshFile,
    ::testing::Values(
        BadFile{R"({})", "parts: missing"}, BadFile{R"([])", "top level: expected an object"},
        BadFile{R"({"parts": []})", "parts: needs at least one part"},
        BadFile{R"({"parts": {}})", "parts: expected an array"},
        BadFile{R"({"parts": [{"size": [1, 1, 1]}]})", "parts[0].shape: missing"},
        BadFile{R"({"parts": [{"shape": "box"}, {"shape": "box", "size": [1, 2]}]})",
                "parts[1].size: expected 3 numbers"},
        BadFile{R"({"parts": [{"shape": "blob"}]})",
                "parts[0].shape: expected one of \"box\", \"roundedBox\", \"sphere\", "
                "\"cylinder\", \"cone\", \"capsule\", \"torus\", \"wedge\", \"hexPrism\", "
                "\"starPrism\", \"plane\""},
        BadFile{R"({"parts": [{"shape": "box", "colour": [1, 0, 0]}]})",
                "parts[0].colour: unknown field"},
        BadFile{R"({"parts": [{"shape": "box", "color": [2, 0, 0]}]})",
                "parts[0].color: expected a colour: [r, g, b], [r, g, b, a] in 0..1, or "
                "\"#rrggbb[aa]\""},
        BadFile{R"({"parts": [{"shape": "box", "color": "#12345"}]})",
                "parts[0].color: expected a colour: [r, g, b], [r, g, b, a] in 0..1, or "
                "\"#rrggbb[aa]\""},
        BadFile{R"({"parts": [{"shape": "sphere", "size": [1, -1, 1]}]})",
                "parts[0].size: every extent must be above 0"},
        BadFile{R"({"parts": [{"shape": "torus", "size": [1, 1, 1]}]})",
                "parts[0].size: a torus's tube (y) must be thinner than the ring (x)"},
        BadFile{R"({"parts": [{"shape": "starPrism", "points": 2}]})",
                "parts[0].points: must be in [3, 256]"},
        BadFile{R"({"parts": [{"shape": "box", "segments": 1.5}]})",
                "parts[0].segments: expected an integer"},
        BadFile{R"({"normals": "soft", "parts": [{"shape": "box"}]})",
                "normals: expected one of \"smooth\", \"flat\""}));

TEST(MaterialFile, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
  std::string error;
  std::shared_ptr<Material> m = Material::FromJson(json::parse(R"({
    "color": "#336699cc", "pattern": "bricks", "patternColor": [1, 1, 1],
    "patternScale": 2, "emission": [0.5, 0, 0], "transparent": true})"),
                                                   error);
  ASSERT_NE(m, nullptr) << error;
  // 0x33 is 51 and 51 / 255 = 0.2; the alpha 0xcc is 204 and 204 / 255 = 0.8. Floats cannot hold
  // these exactly, hence the tolerance.
  EXPECT_NEAR(m->color.x, 0.2f, 1e-6f);
  EXPECT_NEAR(m->color.w, 0.8f, 1e-6f);
  EXPECT_EQ(m->pattern, MaterialPattern::Bricks);
  EXPECT_EQ(m->patternColor, glm::vec4(1));
  EXPECT_EQ(m->patternScale, 2.0f);
  EXPECT_EQ(m->emission, glm::vec3(0.5f, 0, 0));
  EXPECT_TRUE(m->transparent);
  EXPECT_FALSE(m->unlit);
  // Compared with a default-built Material and not a literal, so the default can change without
  // breaking the test.
  EXPECT_EQ(m->glossiness, Material{}.glossiness);
}

TEST(MaterialFile, RefusesBadFieldsNamingThem) {
  const BadFile cases[] = {
      {R"({"pattern": "zigzag"})",
       "pattern: expected one of \"none\", \"stripes\", \"checker\", \"dots\", \"bricks\", "
       "\"grid\""},
      {R"({"glossiness": 2})", "glossiness: must be in [0, 1]"},
      {R"({"patternScale": 0})", "patternScale: must be at least 0.001"},
      {R"({"emission": [0, -1, 0]})", "emission: must not be negative"},
      {R"({"unlit": 1})", "unlit: expected true or false"},
  };
  for (const BadFile& c : cases) {
    std::string error;
    EXPECT_EQ(Material::FromJson(json::parse(c.json), error), nullptr) << c.json;
    EXPECT_EQ(error, c.error);
  }
}

TEST(SkyFile, ReadsTheGradientStarsAndSun) {
  std::string error;
  std::shared_ptr<SkyMaterial> sky = SkyMaterial::FromJson(json::parse(R"({
    "top": [0, 0, 0.2], "horizon": "#ff8800", "bottom": [0, 0, 0],
    "stars": {"density": 0.4}, "sun": {"direction": [0, 3, 4], "size": 6}})"),
                                                           error);
  ASSERT_NE(sky, nullptr) << error;
  EXPECT_EQ(sky->topColor, glm::vec4(0, 0, 0.2f, 1));
  EXPECT_EQ(sky->starDensity, 0.4f);
  EXPECT_TRUE(sky->sun);
  // The direction is stored at unit length: (0, 3, 4) has length 5, which gives (0, 0.6, 0.8).
  EXPECT_NEAR(sky->sunDirection.y, 0.6f, 1e-6f);
  EXPECT_NEAR(sky->sunDirection.z, 0.8f, 1e-6f);
  EXPECT_EQ(sky->sunSize, 6.0f);

  // An empty object is a valid sky, and without a "sun" key the sun stays off.
  std::shared_ptr<SkyMaterial> plain = SkyMaterial::FromJson(json::parse("{}"), error);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->sun);
}

// Fields of a sub-object are reported with a dotted path, and an unknown key inside one is refused
// as well. A zero sun direction cannot be scaled to unit length, so it is an error and gets no
// default.
TEST(SkyFile, RefusesBadFieldsNamingThemInsideSubObjects) {
  const BadFile cases[] = {
      {R"({"sun": {"direction": [0, 0, 0]}})", "sun.direction: is zero"},
      {R"({"stars": {"density": 2}})", "stars.density: must be in [0, 1]"},
      {R"({"stars": {"count": 2}})", "stars.count: unknown field"},
      {R"({"sun": true})", "sun: expected an object"},
      {R"({"horizonSharpness": -1})", "horizonSharpness: must be at least 0.001"},
  };
  for (const BadFile& c : cases) {
    std::string error;
    EXPECT_EQ(SkyMaterial::FromJson(json::parse(c.json), error), nullptr) << c.json;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace engine
