// The route's shoal flags: which legs cross land or shoal water, worked out a
// bounded number of samples at a time and kept with the very legs they were
// worked out for, so that whatever changes the route, a flag never speaks for
// a leg it did not test.
#pragma once

#include <vector>

#include "sim/world.h"

namespace sim {

class RouteShoals {
 public:
  // Samples one refresh tests at most: a hundred kilometres of legs, well
  // under a millisecond, so a route laid across the ocean settles over a few
  // seconds of frames instead of stalling one.
  static constexpr int kSampleBudget = 256;

  // Brings the flags up to the world's route and own boat, testing at most
  // budget samples; returns how many it tested.
  int refresh(const World& w, int budget = kSampleBudget);
  // Leg j, from `from` to `to` (leg 0 from the own boat), crosses land or
  // shoal water as far as its test has gone; false for a leg not tested.
  bool shallow(int leg, Vec2 from, Vec2 to) const;
  // Every leg of the route last refreshed has been tested to its end.
  bool settled() const;

 private:
  // One leg's test, sample by sample.
  struct legTest {
    Vec2 from, to;        // the leg as tested (leg 0 from where the boat was)
    int last = -1;        // its last sample index; -1 for a leg with nothing to test
    int next = 0;         // the next sample to test
    bool found = false;   // a tested sample lies on land or shoal water
    bool answer = false;  // the last finished test's verdict (leg 0 retests as the boat goes)
    bool answered = false;

    static legTest start(const World& w, Vec2 from, Vec2 to);
    bool done() const { return found || next > last; }
    // Tests up to budget more samples; returns how many it tested.
    int advance(const World& w, int budget);
  };
  // Lines the tests up with the route: a leg that kept both ends keeps its
  // test, wherever a pin was added, moved or taken away; the others start over.
  void follow(const World& w);
  // Leg 0 starts at the boat: retested from where it is now once it has
  // sailed a sample step from where the last test started, dropped when it
  // was put somewhere else.
  void followBoat(const World& w);

  std::vector<legTest> legs_;
  std::vector<legTest> spare_;  // the previous tests while the legs are lined up anew
  Vec2 boat_;                   // the own boat at the last refresh
};

}  // namespace sim
