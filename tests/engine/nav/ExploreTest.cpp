/*
 * Times a nav mesh build and a crowd of 500 agents on a walled strip 100 wide and 500 long, and
 * prints the figures. Only the build's success is checked; the path result and the timings are
 * there to be read.
 */
#include "NavFixture.h"
#include <chrono>
#include <cstdio>
#include "engine/core/Random.h"
namespace fl::test { namespace {
class Explore : public NavFixture {};
TEST_F(Explore, Row) {
  Ground(100, 500, {0, 0, 250});
  Wall({-50, 0.15f, 250}, {1, 0.3f, 500}); Wall({50, 0.15f, 250}, {1, 0.3f, 500});
  Wall({0, 0.15f, 0}, {100, 0.3f, 1}); Wall({0, 0.15f, 500}, {100, 0.3f, 1});
  // These cross walls at z = 50, 150 and so on to 450 span the full width, and the agents start
  // and are sent between z 5 and 45, before the first one.
  for (int i = 0; i < 5; ++i) Wall({0, 0.15f, 100.0f * i + 50}, {100, 0.3f, 1});
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(NavMesh::Build());
  auto t1 = std::chrono::steady_clock::now();
  printf("build %.1f ms tiles %d polys %d\n", std::chrono::duration<double, std::milli>(t1 - t0).count(), nav().tileCount(), nav().polygonCount());
  std::vector<Vector3> c;
  printf("path %d corners %zu\n", NavMesh::CalculatePath({0,0,2},{0,0,498}, c), c.size());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 500; ++i) { auto* a = Agent({Random::Range(-45.f,45.f),0,Random::Range(5.f,45.f)}); agents.push_back(a); }
  Step();
  for (auto* a : agents) a->SetDestination({Random::Range(-45.f,45.f),0,Random::Range(5.f,45.f)});
  auto t2 = std::chrono::steady_clock::now();
  Step(300);
  auto t3 = std::chrono::steady_clock::now();
  printf("500 agents: %.1f us/frame\n", std::chrono::duration<double, std::micro>(t3 - t2).count() / 300);
}
}}
