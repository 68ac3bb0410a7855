// The patrol recording: what the recorder keeps, that its file reads back as
// written, that a replay of it matches every digest and that one changed
// order is caught at the next digest, and that damaged files are refused
// whole with a reason.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "recorded_patrol.h"
#include "sim/recording.h"

namespace sim {
namespace {

using json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Two and a half minutes: digests at 0, 1 and 2 minutes and at the end.
constexpr std::int64_t kTicks = 9000;

const Recording& patrol() {
  static const Recording rec = testing::recordedPatrol(11, kTicks);
  return rec;
}

TEST(Recording, RecorderCodesRunsOrdersAndDigests) {
  const RecordingLeg& leg = patrol().Legs.at(0);
  EXPECT_EQ(leg.Seed, 11);
  EXPECT_EQ(leg.Ticks(), kTicks);
  // Runs break only where the helm changed: far fewer runs than ticks.
  EXPECT_LT(leg.Runs.size(), 100u);
  for (std::size_t i = 1; i < leg.Runs.size(); ++i) {
    const Input &a = leg.Runs[i - 1].In, &b = leg.Runs[i].In;
    EXPECT_FALSE(a.Thrust == b.Thrust && a.Rudder == b.Rudder && a.Elev == b.Elev &&
                 a.Ping == b.Ping)
        << "run " << i << " repeats the one before";
  }
  std::vector<std::int64_t> digestTicks;
  for (const DigestAt& d : leg.Digests) digestTicks.push_back(d.Tick);
  EXPECT_EQ(digestTicks, (std::vector<std::int64_t>{0, 3600, 7200, kTicks}));
  // The sitrep (an event and a log line) and the route pin, each before its tick.
  ASSERT_GE(leg.Orders.size(), 2u);
  EXPECT_EQ(leg.Orders[0].Tick, 1000);
  // With the mast down the fleet is not reached: a log line and no event.
  EXPECT_EQ(leg.Orders[0].Orders.SitrepLines.size(), 1u);
  EXPECT_EQ(leg.Orders[1].Tick, 2000);
  EXPECT_EQ(leg.Orders[1].Orders.Route.size(), 1u);
}

TEST(Recording, FileReadsBackAsWrittenAndVerifies) {
  Bytes bytes = EncodeRecording(patrol());
  DecodedRecording back = DecodeRecording(bytes);
  ASSERT_TRUE(back.rec) << back.err;
  EXPECT_EQ(EncodeRecording(*back.rec), bytes);
  VerifyResult r = VerifyRecording(*back.rec);
  EXPECT_TRUE(r.ok) << "desync at tick " << r.desyncTick << " " << r.err;
}

// One order changed in the recording: the replay strays from the patrol and
// the next digest says so.
TEST(Recording, OneFlippedInputDesyncsAtTheNextDigest) {
  Recording flipped = patrol();
  RecordingLeg& leg = flipped.Legs[0];
  // Split the run holding tick 4000 so that only that tick's rudder changes.
  std::int64_t at = 0;
  std::size_t i = 0;
  for (; at + leg.Runs[i].Count <= 4000; ++i) at += leg.Runs[i].Count;
  TickRun whole = leg.Runs[i];
  TickRun before{4000 - at, whole.In}, one{1, whole.In},
      after{whole.Count - before.Count - 1, whole.In};
  one.In.Rudder = whole.In.Rudder == 0 ? 1 : 0;
  leg.Runs.erase(leg.Runs.begin() + static_cast<long>(i));
  std::vector<TickRun> split;
  for (const TickRun& r : {before, one, after})
    if (r.Count > 0) split.push_back(r);
  leg.Runs.insert(leg.Runs.begin() + static_cast<long>(i), split.begin(), split.end());
  ASSERT_EQ(leg.Ticks(), kTicks);

  VerifyResult r = VerifyRecording(flipped);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.desyncTick, 7200);
}

// The start time is kept, and read from the head alone; a recording from
// before it was kept still reads, its start unknown.
TEST(Recording, StartTimeIsKeptAndAnOlderRecordingStillReads) {
  Recording stamped = patrol();
  stamped.Started = 1'800'000'000;
  Bytes bytes = EncodeRecording(stamped);
  EXPECT_EQ(RecordingStarted(bytes), 1'800'000'000);
  EXPECT_EQ(DecodeRecording(bytes).rec->Started, 1'800'000'000);
  EXPECT_EQ(RecordingStarted(Bytes{'n', 'o'}), std::nullopt);

  json older = json::from_cbor(bytes);
  older["Version"] = 1;
  older.erase("Started");
  DecodedRecording back = DecodeRecording(json::to_cbor(older));
  ASSERT_TRUE(back.rec) << back.err;
  EXPECT_EQ(back.rec->Started, 0);
  EXPECT_EQ(RecordingStarted(json::to_cbor(older)), 0);
  EXPECT_EQ(back.rec->Ticks(), kTicks);
}

// The recording of a patrol resumed from a save starts from the save.
TEST(Recording, ResumedLegStartsFromItsSave) {
  auto w = NewRealMap(4);
  for (int i = 0; i < 600; ++i) w->Step({.Thrust = 0.4});
  w->DrainEvents();
  Bytes save = Marshal(w.get()).bytes;
  Recording rec;
  rec.Legs.push_back({.Snapshot = save});
  rec.Legs[0].Digests.push_back({0, Digest(*w)});
  LegStart start = StartLeg(rec.Legs[0]);
  ASSERT_TRUE(start.world) << start.err;
  EXPECT_EQ(start.world->T, w->T);
  EXPECT_TRUE(VerifyRecording(rec).ok);
  DecodedRecording back = DecodeRecording(EncodeRecording(rec));
  ASSERT_TRUE(back.rec) << back.err;
  EXPECT_EQ(back.rec->Legs[0].Snapshot, save);
}

// A busy hour at a change of helm every second, as a real patrol rarely
// reaches, fits the 200 KB a one-hour recording may take.
TEST(Recording, AnHourOfBusyHelmFitsTheBudget) {
  Recording rec;
  RecordingLeg& leg = rec.Legs.emplace_back(RecordingLeg{.Seed = 1234567890123});
  for (std::int64_t s = 0; s < 3600; ++s)
    leg.Runs.push_back({kTicksPerSecond, testing::scriptedHelm(s * 97)});
  for (std::int64_t m = 0; m <= 60; ++m) leg.Digests.push_back({m * kDigestTicks, ~0ull - m});
  EXPECT_LE(EncodeRecording(rec).size(), 200'000u);
}

json treeOf(const Recording& rec) {
  return json::from_cbor(EncodeRecording(rec));
}

Bytes bytesOf(const json& j) {
  return json::to_cbor(j);
}

struct damage {
  const char* what;
  std::function<Bytes()> make;
  const char* reason;  // the start of the refusal
};

TEST(Recording, DamagedFilesAreRefusedWholeWithAReason) {
  const json good = treeOf(patrol());
  auto edited = [&](std::function<void(json&)> edit) {
    return [&good, edit] {
      json j = good;
      edit(j);
      return bytesOf(j);
    };
  };
  const std::vector<damage> cases = {
      {"empty", [] { return Bytes{}; }, "patrol recording: empty"},
      {"truncated",
       [&] {
         Bytes b = bytesOf(good);
         b.resize(b.size() / 2);
         return b;
       },
       "patrol recording: "},
      {"a save, not a recording", [] { return Marshal(NewRealMap(3).get()).bytes; },
       "patrol recording: Format: missing"},
      {"another program's format", edited([](json& j) { j["Format"] = "SOMETHING ELSE"; }),
       "patrol recording: Format: not a recording of this program"},
      {"another version", edited([](json& j) { j["Version"] = kRecordingVersion + 1; }),
       "patrol recording: Version: 3 not supported"},
      {"no start time", edited([](json& j) { j.erase("Started"); }),
       "patrol recording: Started: missing"},
      {"version of the wrong type", edited([](json& j) { j["Version"] = "1"; }),
       "patrol recording: Version: not an integer"},
      {"columns of another layout", edited([](json& j) { j["InputColumns"][1] = "Throttle"; }),
       "patrol recording: InputColumns: columns of another layout"},
      {"no legs", edited([](json& j) { j["Legs"] = json::array(); }),
       "patrol recording: Legs: empty"},
      {"a row of the wrong shape",
       edited([](json& j) { j["Legs"][0]["Runs"][0] = json::array({1}); }),
       "patrol recording: Runs: not an input row"},
      {"a run of no ticks", edited([](json& j) { j["Legs"][0]["Runs"][0][0] = 0; }),
       "patrol recording: Runs: not an integer in range"},
      {"a weapon slot that is none",
       edited([](json& j) { j["Legs"][0]["Runs"][0][4] = kWeaponSlots; }),
       "patrol recording: Runs: not an integer in range"},
      {"thrust beyond full", edited([](json& j) { j["Legs"][0]["Runs"][0][1] = 7.5; }),
       "patrol recording: Runs: not a finite number in range"},
      {"a digest of the wrong type", edited([](json& j) { j["Legs"][0]["Digests"][1][1] = "abc"; }),
       "patrol recording: Digests: not a [tick, digest] pair"},
      {"a minute without its digest", edited([](json& j) { j["Legs"][0]["Digests"].erase(1); }),
       "patrol recording: Digests: a minute without its digest"},
      {"orders past the closing digest", edited([](json& j) { j["Legs"][0]["Digests"].erase(3); }),
       "patrol recording: Digests: the leg's end without its digest"},
      {"stretched ticks", edited([](json& j) { j["Legs"][0]["Runs"][0][0] = 1'000'000; }),
       "patrol recording: Digests: a minute without its digest"},
      {"orders out of order", edited([](json& j) { j["Legs"][0]["Orders"][1]["Tick"] = 5; }),
       "patrol recording: Orders: ticks out of order"},
      {"a pin off the map", edited([](json& j) { j["Legs"][0]["Orders"][1]["Route"][0][1] = 91; }),
       "patrol recording: Orders: not a finite number in range"},
      {"a raised event of no type", edited([](json& j) {
         j["Legs"][0]["Orders"][0]["Raised"] = json::array({{{"Type", "nope"},
                                                             {"Pos", {0, 0}},
                                                             {"Depth", 0},
                                                             {"Amount", 0},
                                                             {"Who", 0},
                                                             {"Msg", ""}}});
       }),
       "patrol recording: Raised: unknown event type"},
      {"a damaged save in a leg", edited([](json& j) {
         j["Legs"][0].erase("Seed");
         j["Legs"][0]["Snapshot"] = json::binary({0xa1, 0x61});
       }),
       "patrol recording: Snapshot: "},
      {"a list longer than any patrol's", edited([](json& j) {
         j["Legs"][0]["Runs"] = json::array();
         for (std::size_t i = 0; i <= kRecMaxRuns; ++i) j["Legs"][0]["Runs"].push_back(1);
       }),
       "patrol recording: Runs: not a list of reasonable length"},
      {"a list bomb", [] { return Bytes(200000, 0x81); }, "patrol recording: nested too deep"},
  };
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedRecording r = DecodeRecording(c.make());
    EXPECT_FALSE(r.rec);
    EXPECT_EQ(r.err.rfind(c.reason, 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace sim
