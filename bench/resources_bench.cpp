// Template costs per node: instantiating a loaded template against building the same tree by
// hand, and reading the template file (parse, validate, resolve) when it is not cached.
#include "platform/resources/component_registry.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A piece of course: a few values and references to other nodes of the same template.
class BenchPiece : public engine::Component {
 public:
  float speed = 0.0f;
  glm::vec3 offset{0.0f};
  // The pieces' `next` references form a ring, and their `root` is the component on the top node,
  // not the node itself.
  engine::Ref<engine::GameObject> next;
  engine::Ref<BenchPiece> root;
};

// The field names here must match the keys CourseJson writes, since the template's values are
// bound to members by these strings.
void DescribeBenchPiece(engine::FieldSet<BenchPiece>& f) {
  f.Field("speed", &BenchPiece::speed);
  f.Field("offset", &BenchPiece::offset);
  f.Field("next", &BenchPiece::next);
  f.Field("root", &BenchPiece::root);
}

// A root with `pieces` children P0..Pn-1, each pointing at the next one and at the root.
std::string CourseJson(int pieces) {
  std::string children;
  // The index wraps, so with 50 pieces P0 points at "Path/P1" and P49 at "Path/P0"; the paths
  // start below the top node.
  for (int i = 0; i < pieces; ++i) {
    if (i > 0) children += ",";
    children += "{\"name\": \"P" + std::to_string(i) + "\", \"position\": [0, 0, " +
                std::to_string(i) + "], \"components\": [{\"type\": \"BenchPiece\", " +
                "\"speed\": 2, \"offset\": [0, 1, 0], \"next\": \"Path/P" +
                std::to_string((i + 1) % pieces) + "\", \"root\": \"\"}]}";
  }
  return "{\"components\": [{\"type\": \"BenchPiece\"}], \"children\": [{\"name\": \"Path\", "
         "\"children\": [" +
         children + "]}]}";
}

// Writes the course template into a temporary assets folder for the benchmark's lifetime.
class CourseAssets {
 public:
  explicit CourseAssets(int pieces) {
    engine::RegisterComponent<BenchPiece>(engine::ComponentRegistry::Instance(), "BenchPiece",
                                          &DescribeBenchPiece);
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string and
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "brick_bench_XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(folder_ / "Course.json") << CourseJson(pieces);
    engine::Resources::SetRoot(folder_.string());
  }
  ~CourseAssets() {
    engine::Resources::SetRoot(BRICK_ASSETS_DIR);
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

void SetPerNodeCounter(benchmark::State& state, int nodes) {
  // An inverted rate is elapsed time divided by nodes handled: 1000 iterations of 52 nodes in 5.2
  // ms come to 1e-7 seconds, or 100 ns, a node.
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InstantiateTemplate(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  CourseAssets assets(pieces);
  // Loaded once outside the loop, so the file's reading and parsing stay out of the time.
  engine::TemplateRef course = engine::Resources::LoadTemplate("Course");
  if (!course) return state.SkipWithError("the course template failed to load");
  engine::Scene scene;
  for (auto _ : state) {
    engine::GameObject* root = engine::Instantiate(scene, course);
    // Teardown is timed here and in the hand-built benchmark alike, so the two figures stay
    // comparable.
    scene.Destroy(root);
    scene.Step(0.0f);
  }
  // The two extra nodes are the root and "Path": 50 pieces make 52.
  SetPerNodeCounter(state, pieces + 2);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_BuildSameTreeByHand(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  engine::Scene scene;
  // Sized before the loop and overwritten each iteration, so allocating them is not timed.
  std::vector<engine::GameObject*> nodes(pieces);
  std::vector<BenchPiece*> parts(pieces);
  for (auto _ : state) {
    scene.BeginInstantiate();
    engine::GameObject* root = scene.CreateObject("Course");
    auto* rootPiece = root->AddComponent<BenchPiece>();
    engine::GameObject* path = scene.CreateObject("Path", root);
    for (int i = 0; i < pieces; ++i) {
      nodes[i] = scene.CreateObject("P" + std::to_string(i), path);
      nodes[i]->transform().SetLocalPosition({0, 0, static_cast<float>(i)});
      parts[i] = nodes[i]->AddComponent<BenchPiece>();
    }
    // A second pass is needed because `next` points forward: P0 refers to P1, which does not exist
    // yet while P0 is being created.
    for (int i = 0; i < pieces; ++i) {
      parts[i]->speed = 2.0f;
      parts[i]->offset = {0, 1, 0};
      parts[i]->next.reset(nodes[(i + 1) % pieces]);
      parts[i]->root.reset(rootPiece);
    }
    scene.EndInstantiate();
    scene.Destroy(root);
    scene.Step(0.0f);
  }
  SetPerNodeCounter(state, pieces + 2);
}
BENCHMARK(BM_BuildSameTreeByHand)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LoadTemplateUncached(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  CourseAssets assets(pieces);
  for (auto _ : state) {
    // Without this, iterations after the first could be served from the cache and would not read
    // the file.
    engine::Resources::ClearCache();
    benchmark::DoNotOptimize(engine::Resources::LoadTemplate("Course"));
  }
  SetPerNodeCounter(state, pieces + 2);
}
BENCHMARK(BM_LoadTemplateUncached)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
