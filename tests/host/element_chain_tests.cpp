// The one walk of a gauge's element chain that the host, the renderer, the
// snapshots, the contact sheet and the preview share: its order is the index
// every expectation and picture names an element by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/element_chain.h"

using namespace bench;

namespace {

// Elements named by their `x` field, linked by the test.
struct Chain {
  gf::Element e[8] = {};
  Chain() {
    for (int i = 0; i < 8; ++i) e[i].x = i;
  }
};

std::vector<int> order(gf::Element* const* list, int limit = kMaxChainElements) {
  std::vector<int> seen;
  walk_chain(list, limit, [&](int index, gf::Element* e) {
    EXPECT_EQ(index, int(seen.size()));
    seen.push_back(e->x);
  });
  return seen;
}

TEST(ElementChain, EachEntryThenWhatIsUnderIt) {
  Chain c;
  // 0 -> {1 -> {3, 4}, 2 -> {5}}, and a second top-level entry 6.
  gf::Element* under1[] = {&c.e[3], &c.e[4], nullptr};
  gf::Element* under2[] = {&c.e[5], nullptr};
  gf::Element* under0[] = {&c.e[1], &c.e[2], nullptr};
  gf::Element* top[] = {&c.e[0], &c.e[6], nullptr};
  c.e[0].children = under0;
  c.e[1].children = under1;
  c.e[2].children = under2;
  EXPECT_EQ(order(top), (std::vector<int>{0, 1, 3, 4, 2, 5, 6}));
  EXPECT_EQ(order(top, 3), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(chain_element(top, 4, kMaxChainElements), &c.e[2]);
  EXPECT_EQ(chain_element(top, 6, kMaxChainElements), &c.e[6]);
}

TEST(ElementChain, OddChainsEndQuietly) {
  Chain c;
  gf::Element* none[] = {nullptr};
  EXPECT_TRUE(order(nullptr).empty());
  EXPECT_TRUE(order(none).empty());
  EXPECT_EQ(chain_element(none, 0, kMaxChainElements), nullptr);

  // An element listed under itself: the walk stops at the limit.
  gf::Element* loop[] = {&c.e[0], nullptr};
  c.e[0].children = loop;
  EXPECT_EQ(order(loop).size(), size_t(kMaxChainElements));
  EXPECT_EQ(chain_element(loop, kMaxChainElements - 1, kMaxChainElements), &c.e[0]);
  EXPECT_EQ(chain_element(loop, kMaxChainElements, kMaxChainElements), nullptr);
  EXPECT_EQ(chain_element(loop, -1, kMaxChainElements), nullptr);
  // Its values are those of its last run, so it keeps its last index.
  auto index = chain_indexes(loop, kMaxChainElements);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[&c.e[0]], kMaxChainElements - 1);
}

TEST(ElementChain, ALongChainNeedsNoCallDepth) {
  // Deeper than any call stack would take if the walk recursed per element.
  constexpr int kLong = 200000;
  std::vector<gf::Element> elements(kLong);
  std::vector<gf::Element*> lists(2 * kLong, nullptr);
  for (int i = 0; i + 1 < kLong; ++i) {
    lists[2 * i] = &elements[i + 1];
    elements[i].children = &lists[2 * i];
  }
  gf::Element* top[] = {&elements[0], nullptr};
  int count = 0;
  walk_chain(top, kLong, [&](int, gf::Element*) { ++count; });
  EXPECT_EQ(count, kLong);
}

TEST(ElementChain, TheVisitorStopsTheWalk) {
  Chain c;
  gf::Element* under[] = {&c.e[1], &c.e[2], nullptr};
  gf::Element* top[] = {&c.e[0], nullptr};
  c.e[0].children = under;
  std::vector<int> seen;
  walk_chain(top, kMaxChainElements, [&](int, const gf::Element* e) {
    seen.push_back(e->x);
    return e->x != 1;
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

}  // namespace
