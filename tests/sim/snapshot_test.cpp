// The patrol snapshot: a resumed patrol has exactly the future of the one it
// was saved from, and a save that is not one of ours is refused whole.
#include "sim/snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "busy_patrol.h"
#include "sim/theaters.h"
#include "snapshot_fuzz_case.h"

namespace sim {
namespace {

using json = nlohmann::json;
using testing::busyPatrol;

// At 60 ticks a second (the clock check in the busy-patrol test ties Ticks to T * 60), 36000 ticks
// are ten minutes; the tick-by-tick test runs ticks 0 through 36000 inclusive.
constexpr int kTenMinutes = 10 * 60 * 60;

// Every test in the suite shares one save of busyPatrol(7) with the sample log, made once in
// SetUpTestSuite; tests that edit the record copy record_ first, so each one starts from the same
// save.
class Snapshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto w = busyPatrol(7);
    MarshalResult m = Marshal(w.get(), testing::sampleLog());
    // An ASSERT failure here returns from SetUpTestSuite before bytes_ and record_ are filled, so
    // the tests that follow see an empty save.
    ASSERT_EQ(m.err, "");
    bytes_ = m.bytes;
    // record_ is the same save decoded into json, so tests can damage one field and re-encode it
    // through load.
    record_ = json::from_cbor(bytes_);
  }
  // The EXPECT records a load error but does not stop the test; the world may then be null, which
  // is why callers that go on to dereference it check with ASSERT_NE first.
  static std::unique_ptr<World> resume(const std::vector<std::uint8_t>& bytes) {
    UnmarshalResult r = Unmarshal(bytes);
    EXPECT_EQ(r.err, "");
    return std::move(r.world);
  }
  // The edited record is re-encoded to CBOR, so edits pass through the same Unmarshal path as a
  // file from disk, and the caller gets err to compare.
  static UnmarshalResult load(const json& record) { return Unmarshal(json::to_cbor(record)); }

  // Static inline members give the suite a single copy, set by SetUpTestSuite and read by every
  // test.
  static inline std::vector<std::uint8_t> bytes_;
  static inline json record_;
};

// Two runs must agree on these six fields for their event streams to count as the same; the
// tick-by-tick test uses this with std::equal.
bool sameEvent(const Event& a, const Event& b) {
  return a.Type == b.Type && a.Msg == b.Msg && a.Pos == b.Pos && a.Depth == b.Depth &&
         a.Amount == b.Amount && a.Who == b.Who;
}

// The helm of the ten minutes: weaving, a ping now and then, a shot, the mast.
Input scriptedOrders(int tick) {
  // The rudder flips every 900 ticks (15 s): ticks 0 to 899 steer +0.3, ticks 900 to 1799 steer
  // -0.3, and so on.
  Input in{.Thrust = 0.6, .Rudder = (tick / 900) % 2 == 0 ? 0.3 : -0.3};
  // A ping is ordered on ticks 1, 1201, 2401, and so on, once every 20 s.
  in.Ping = tick % 1200 == 1;
  // Fires on ticks 5, 2705, 5405, and so on. With the next line, each shot goes from the slot for
  // its 2700-tick block: tick 5 uses slot 0 and tick 2705 uses slot 1, wrapping at kWeaponSlots.
  in.Fire = tick % 2700 == 5;
  in.Weapon = (tick / 2700) % kWeaponSlots;
  // Mast orders are one-tick pulses: retract only on tick 3000, deploy only on tick 9000.
  in.RetractMast = tick == 3000;
  in.DeployMast = tick == 9000;
  in.Cycle = tick % 1500 == 7;
  return in;
}

// Checks that the shared save really carries every part, so the round-trip tests below exercise
// routes, contacts, journal, events, spent ammunition, terrain and every entity kind.
TEST_F(Snapshot, TheBusyPatrolIsAllThereToSave) {
  auto w = resume(bytes_);
  EXPECT_EQ(w->Escalation, 2);
  EXPECT_TRUE(w->MastDeployed);
  EXPECT_FALSE(w->Route.empty());
  EXPECT_FALSE(w->Contacts.empty());
  EXPECT_FALSE(w->Journal.empty());
  EXPECT_FALSE(w->events.empty());
  EXPECT_LT(w->Ammo[1], 10);
  std::set<Kind> kinds;
  for (const Entity* e : w->Entities) kinds.insert(e->Kind);
  // Walks the Kind values by integer from Player to Interceptor, so every value in that span must
  // be present among the loaded entities.
  for (int k = static_cast<int>(Kind::Player); k <= static_cast<int>(Kind::Interceptor); ++k)
    EXPECT_TRUE(kinds.contains(static_cast<Kind>(k))) << Label(static_cast<Kind>(k));
  EXPECT_NE(w->Terrain, nullptr);
  // The tick counter and the clock must agree at 60 ticks a second; for example, T = 61.5 needs
  // Ticks = 3690.
  EXPECT_EQ(w->Ticks, std::llround(w->T * 60));
  // The log must come back equal to sampleLog, including its folded-repeat texts and its colours.
  EXPECT_EQ(Unmarshal(bytes_).log, testing::sampleLog()) << "the shell's event log comes back";
}

// A save of the first format, which had no event log, as that release wrote
// it: the same record without the log, under version 1.
TEST_F(Snapshot, AVersionOneSaveLoadsWithAnEmptyLog) {
  json rec = record_;
  // Removing Log under version 1 loads, while the same removal under the current version is
  // refused with "Log: missing" in the damaged-records test, so the version decides whether Log is
  // required.
  rec.erase("Log");
  rec["Version"] = 1;
  UnmarshalResult r = load(rec);
  ASSERT_NE(r.world, nullptr) << r.err;
  EXPECT_TRUE(r.log.empty());
  // The clock matching the untouched save shows that the rest of the record loaded as before.
  EXPECT_EQ(r.world->T, resume(bytes_)->T);
  // Marshal called without a log still writes a save.
  EXPECT_EQ(Marshal(r.world.get()).err, "") << "and saves again, in the current format";
}

TEST_F(Snapshot, AResumedPatrolHasTheSameTenMinutesTickByTick) {
  auto a = busyPatrol(7);
  // b is resumed from a's save at tick 0, and from then on both get identical orders.
  auto b = resume(Marshal(a.get()).bytes);
  ASSERT_NE(b, nullptr);
  for (int tick = 0; tick <= kTenMinutes; ++tick) {
    // The four-iterator std::equal also fails when the two drains differ in length.
    std::vector<Event> ea = a->DrainEvents(), eb = b->DrainEvents();
    ASSERT_TRUE(std::equal(ea.begin(), ea.end(), eb.begin(), eb.end(), sameEvent))
        << "events part at tick " << tick;
    ASSERT_EQ(a->Entities.size(), b->Entities.size()) << "tick " << tick;
    for (std::size_t i = 0; i < a->Entities.size(); ++i) {
      ASSERT_EQ(a->Entities[i]->ID, b->Entities[i]->ID) << "tick " << tick;
      ASSERT_EQ(a->Entities[i]->Pos, b->Entities[i]->Pos) << "tick " << tick;
      ASSERT_EQ(a->Entities[i]->HP, b->Entities[i]->HP) << "tick " << tick;
    }
    ASSERT_EQ(a->Journal.size(), b->Journal.size()) << "tick " << tick;
    // Comparing the generator's tap and ring each tick catches a random draw that differs before
    // it shows up in positions or events.
    ASSERT_EQ(a->rngSrc.tap, b->rngSrc.tap) << "random draws part at tick " << tick;
    ASSERT_EQ(a->rngSrc.vec, b->rngSrc.vec) << "random draws part at tick " << tick;
    // At ticks 0, 3600, and so on up to 36000 (eleven times), the two worlds must serialize to
    // identical bytes, which covers every saved field and not just those checked each tick.
    if (tick % 3600 == 0) {
      ASSERT_EQ(Marshal(a.get()).bytes, Marshal(b.get()).bytes) << "the whole record at " << tick;
    }
    // Both worlds get the same Step then NoteTrack sequence, so any difference must come from the
    // resumed state.
    Input in = scriptedOrders(tick);
    a->Step(in);
    a->NoteTrack();
    b->Step(in);
    b->NoteTrack();
  }
  // Indexing b by a's size is valid because the sizes were asserted equal on every tick.
  for (std::size_t i = 0; i < a->Journal.size(); ++i) {
    EXPECT_EQ(a->Journal[i].T, b->Journal[i].T);
    EXPECT_EQ(a->Journal[i].Msg, b->Journal[i].Msg);
  }
  // Guards against a script that never fires, which would leave weapons state untested.
  EXPECT_GT(a->ShotsFired, 1) << "the script fired";
}

// A long patrol's journal and track have wrapped round their rings: the save
// lists them oldest first, and the resumed patrol drops the same oldest next.
TEST_F(Snapshot, WrappedJournalAndTrackSaveOldestFirstAndGoOnAlike) {
  auto a = resume(bytes_);
  a->Journal.clear();
  a->Track.clear();
  for (int i = 0; i < 450; ++i) a->Journal.push_back({0.01 * i, "ORDERS " + std::to_string(i)});
  // 4100 points go into the track; the checks imply the ring keeps 4000, so the first saved X is
  // point 100, that is 119.1.
  for (int i = 0; i < 4100; ++i) a->Track.push_back({119 + 0.001 * i, 12});
  const std::vector<std::uint8_t> bytes = Marshal(a.get()).bytes;
  const json rec = json::from_cbor(bytes);
  ASSERT_EQ(rec["Journal"].size(), kJournalLines);
  EXPECT_EQ(rec["Journal"].front()["Msg"], "ORDERS 50");
  EXPECT_EQ(rec["Journal"].back()["Msg"], "ORDERS 449");
  ASSERT_EQ(rec["Track"].size(), kTrackPoints);
  EXPECT_EQ(rec["Track"].front()["X"], 119 + 0.001 * 100);
  EXPECT_EQ(rec["Track"].back()["X"], 119 + 0.001 * 4099);
  auto b = resume(bytes);
  ASSERT_NE(b, nullptr);
  for (World* w : {a.get(), b.get()}) {
    w->Journal.push_back({5, "ORDERS 450"});
    w->Track.push_back({124.1, 12});
  }
  EXPECT_EQ(b->Journal.front().Msg, "ORDERS 51");
  EXPECT_EQ(b->Track.front().X, 119 + 0.001 * 101);
  // Equal bytes after the push show that the resumed rings go on from the same oldest-first order,
  // not just with the same contents.
  EXPECT_EQ(Marshal(a.get()).bytes, Marshal(b.get()).bytes);
}

TEST_F(Snapshot, PlayerAndItsListEntryAreOneRecordAfterAResume) {
  auto w = resume(bytes_);
  // Player must be the same object as the list's first entity and as the result of an ID lookup,
  // not a separate copy.
  ASSERT_EQ(w->Player, w->Entities.front());
  ASSERT_EQ(w->Player, w->Ent(w->Player->ID));
  // A write through Player must show through the list, which proves the aliasing.
  w->Player->Pos = {120, 13};
  EXPECT_EQ(w->Entities.front()->Pos, (Vec2{120, 13}));
  // Every entity reached by ID is the very pointer held in the list.
  for (const Entity* e : w->Entities) EXPECT_EQ(w->Ent(e->ID), e);
}

TEST_F(Snapshot, AnOwnBoatMissingFromTheListIsKeptByIDOnly) {
  json rec = record_;
  // Erases the own boat's list entry, so the Player record has no matching entity.
  rec["Entities"].erase(0);
  auto w = resume(json::to_cbor(rec));
  ASSERT_NE(w->Player, nullptr);
  EXPECT_EQ(w->Ent(w->Player->ID), w->Player);
  // The own boat is still built and found by ID, but it does not appear in Entities.
  EXPECT_EQ(std::ranges::count(w->Entities, w->Player), 0);
}

TEST_F(Snapshot, ExposureAlreadyBuildingIsNotAnnouncedAgain) {
  auto w = busyPatrol(7);
  w->RFExposure = 0.3;
  // The world holds exposure 0.3 with the building flag cleared, and this state is saved.
  w->rfWasBuilding = false;  // as a save taken before the edge was noted
  auto b = resume(Marshal(w.get()).bytes);
  // The resumed world has the flag set although the save held false.
  EXPECT_TRUE(b->rfWasBuilding);
  // Drains anything the load itself queued, so the loop sees only events raised by stepping.
  b->DrainEvents();
  // Sixty steps (one second) must never announce RFBuild again.
  for (int i = 0; i < 60; ++i) {
    b->Step({});
    for (const Event& e : b->DrainEvents()) EXPECT_NE(e.Type, EventType::RFBuild);
  }
}

// The writer refuses what the loader would: a save is never written that F9
// then cannot read.
TEST_F(Snapshot, MarshalRefusesWhatTheLoaderWouldRefuse) {
  auto w = resume(bytes_);
  ASSERT_NE(w, nullptr);
  // One past kMaxRoutePins; each fault is undone before the next is set, so every Marshal call
  // meets exactly one fault.
  w->Route.assign(kMaxRoutePins + 1, w->Player->Pos);
  EXPECT_EQ(Marshal(w.get()).err, "patrol snapshot: route longer than the planner plots");
  w->Route.clear();
  w->Player->Speed = 1e12;
  EXPECT_EQ(Marshal(w.get()).err, "patrol snapshot: entity faster than anything afloat or aloft");
  w->Player->Speed = 5;
  w->ReactorDraw = 2e12;
  // The reactor draw fault is reported by the generic finite-number range check, with the field
  // name as its prefix.
  EXPECT_EQ(Marshal(w.get()).err, "patrol snapshot: ReactorDraw: not a finite number in range");
  w->ReactorDraw = 0;
  // With every fault undone the same world saves, so the refusals above came only from the faults.
  EXPECT_EQ(Marshal(w.get()).err, "");
}

TEST(SnapshotErrors, MarshalNeedsAWorldWithItsSource) {
  // A null world and a world without its random source are reported with the same message.
  EXPECT_EQ(Marshal(nullptr).err, "patrol snapshot: no rng");
  auto w = New(1);
  w->rng.src = nullptr;
  EXPECT_EQ(Marshal(w.get()).err, "patrol snapshot: no rng");
}

TEST(SnapshotErrors, EmptyAndUndecodableBytes) {
  // Empty input gets its own message instead of a decoder error.
  EXPECT_EQ(Unmarshal({}).err, "patrol snapshot: empty");
  const std::vector<std::uint8_t> junk{0xff, 0x13, 0x37};
  UnmarshalResult r = Unmarshal(junk);
  EXPECT_EQ(r.world, nullptr);
  // rfind at position 0 is a starts-with test: the JSON library's parse error passes through as
  // the error text.
  EXPECT_EQ(r.err.rfind("[json.exception.parse_error", 0), 0u) << r.err;
}

TEST(SnapshotErrors, DeeplyNestedListsAreRefusedWithoutRecursing) {
  // Each 0x81 opens a CBOR array of one element, so 200000 of them nest that deep before the final
  // integer 0x00.
  std::vector<std::uint8_t> nested(200000, 0x81);  // a list holding a list holding ...
  nested.push_back(0x00);
  EXPECT_EQ(Unmarshal(nested).err, "patrol snapshot: nested too deep");
}

// Files far larger in values than any save are refused while they decode, at
// a quarter of a million values, not after building them all.
TEST(SnapshotErrors, ElementBombsAreRefusedAsTheyDecode) {
  // Every bomb must fail with this one message, not with a decode error or an exhausted
  // allocation.
  const std::string tooBig = "patrol snapshot: far larger than any patrol";
  const std::vector<std::uint8_t> emptyMap{0xa0}, smallInt{0x01}, emptyList{0x80};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a million empty maps", testing::listBomb(0, 1'000'000, emptyMap)},
      {"a million small integers", testing::listBomb(1'000'000, 1'000'000, smallInt)},
      {"a million empty lists", testing::listBomb(0, 1'000'000, emptyList)},
      {"sixty million declared, few present", testing::listBomb(60'000'000, 10, emptyMap)},
  };
  // The sixty-million case holds only 10 items, yet it must still get the size message rather than
  // a truncation error, so a declared length alone is enough to refuse.
  for (const Case& c : cases) EXPECT_EQ(Unmarshal(c.bytes).err, tooBig) << c.what;
  // Text counts by its bytes: one text of 5 MB.
  std::vector<std::uint8_t> text{0xa1, 0x63, 'Z', 'z', 'z'};
  // Major type 3 is a text string; 5u << 20 declares 5,242,880 bytes.
  testing::cborHead(text, 3, 5u << 20);
  // Fills the declared length, so the text is complete and only its size can cause the refusal.
  text.resize(text.size() + (5u << 20), 'x');
  EXPECT_EQ(Unmarshal(text).err, tooBig);
}

// Every number the loader accepts, however large, plays on into a patrol
// that saves again: nothing the simulation does to a loaded value pushes it
// past what the record can hold. Half the record's bound stands in for "as
// large as accepted", leaving room for what a few seconds add to a clock;
// half a second of play is many times what an amplified value needs.
TEST_F(Snapshot, EveryLoadableValuePlaysOnIntoASaveableOne) {
  // At 60 ticks a second, 30 ticks are half a second.
  constexpr int kHalfASecond = 30;
  // Copies the record, applies one edit and loads it. Any refusal passes; an accepted record must
  // step half a second under the scripted orders and still save.
  auto probe = [&](const std::string& what, const std::function<void(json&)>& edit) {
    json rec = record_;
    edit(rec);
    UnmarshalResult r = load(rec);
    if (!r.world) return;  // refused on load: fine
    for (int t = 0; t < kHalfASecond; ++t) r.world->Step(scriptedOrders(t));
    EXPECT_EQ(Marshal(r.world.get()).err, "") << what;
  };
  // Floats are probed at plus and minus 5e11 and integers at plus and minus 5e8. Bools, texts,
  // lists and objects give no values, so they are skipped.
  auto extremes = [](const json& v) -> std::vector<json> {
    if (v.is_number_float()) return {5e11, -5e11};
    if (v.is_number()) return {500'000'000, -500'000'000};
    return {};
  };
  // Sets the field in the record, in each of its Vec2 halves too.
  auto probeFields = [&](const std::string& where, const json& sample,
                         const std::function<void(json&, const std::string&, const json&)>& set) {
    // Object-valued fields such as Vel yield no extremes here; the loop over Vel and TargetVel
    // below sets their halves directly.
    for (const auto& [name, v] : sample.items()) {
      for (const json& x : extremes(v))
        probe(where + name + "=" + x.dump(), [&](json& j) { set(j, name, x); });
    }
  };
  // Top-level fields of the record.
  probeFields("", record_, [](json& j, const std::string& f, const json& x) { j[f] = x; });
  // Fields of the Player record.
  probeFields("Player.", record_["Player"],
              [](json& j, const std::string& f, const json& x) { j["Player"][f] = x; });
  // Each entity field, set on every entity of the list at once.
  probeFields("Entities[].", record_["Entities"][1],
              [](json& j, const std::string& f, const json& x) {
                for (json& e : j["Entities"]) e[f] = x;
              });
  for (const char* vec : {"Vel", "TargetVel"}) {
    for (const char* half : {"X", "Y"}) {
      probe(std::string("Entities[].") + vec + "." + half, [&](json& j) {
        // Both halves are pushed into every entity and into the Player record at once, probing X
        // and Y separately.
        for (json& e : j["Entities"]) e[vec][half] = 5e11;
        j["Player"][vec][half] = 5e11;
      });
    }
  }
  // Contact fields are taken from the first contact and set on all contacts.
  probeFields("Contacts[].", record_["Contacts"][0],
              [](json& j, const std::string& f, const json& x) {
                for (json& c : j["Contacts"]) c[f] = x;
              });
}

TEST_F(Snapshot, TruncatedSavesAreRefused) {
  // Cuts the save to 1 byte, to a third, and to all but its last byte; each cut must be refused
  // with a message.
  for (std::size_t n : {std::size_t{1}, bytes_.size() / 3, bytes_.size() - 1}) {
    // The cast to long gives the iterator an offset of signed type.
    std::vector<std::uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<long>(n));
    UnmarshalResult r = Unmarshal(cut);
    EXPECT_EQ(r.world, nullptr) << n;
    EXPECT_NE(r.err, "") << n;
  }
}

// One damaged-record case: a name for failure output, an edit applied to a copy of record_, and
// the expected error.
struct Damage {
  const char* what;
  std::function<void(json&)> edit;
  std::string err;  // expected message, or "" for any refusal
};

TEST_F(Snapshot, DamagedOrForeignRecordsAreRefusedWhole) {
  // NaN and infinity are captured by the lambdas that write them into the record.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Damage> cases = {
      {"RNGTap 607", [](json& j) { j["RNGTap"] = 607; }, "patrol snapshot: bad rng"},
      {"RNGFeed -1", [](json& j) { j["RNGFeed"] = -1; }, "patrol snapshot: bad rng"},
      {"tap and feed out of step",
       [](json& j) { j["RNGFeed"] = j["RNGTap"].get<int>() == 0 ? 1 : 0; },
       "patrol snapshot: bad rng"},
      {"short ring", [](json& j) { j["RNGVec"].erase(0); },
       "patrol snapshot: RNGVec: wrong length"},
      {"a later format", [](json& j) { j["Version"] = kSnapshotVersion + 1; },
       "patrol snapshot: version 4 not supported"},
      {"before the first format", [](json& j) { j["Version"] = 0; },
       "patrol snapshot: version 0 not supported"},
      {"version 2 without its log", [](json& j) { j.erase("Log"); },
       "patrol snapshot: Log: missing"},
      {"log not a list", [](json& j) { j["Log"] = "SONAR SOLUTION"; },
       "patrol snapshot: Log: not a list of reasonable length"},
      {"absurd log",
       [](json& j) {
         // Copies an existing line, so the list fails only on its length (kSnapMaxList + 1), not
         // on its contents.
         json line = j["Log"][0];
         j["Log"].get_ref<json::array_t&>().resize(kSnapMaxList + 1, line);
       },
       "patrol snapshot: Log: not a list of reasonable length"},
      {"log line not a record", [](json& j) { j["Log"][1] = 7; },
       "patrol snapshot: Log: not a record"},
      {"log line without its colour", [](json& j) { j["Log"][1].erase("Colour"); },
       "patrol snapshot: Colour: missing"},
      {"colour beyond RGBA", [](json& j) { j["Log"][1]["Colour"] = 0x100000000; },
       "patrol snapshot: Colour: not an integer in range"},
      {"negative colour", [](json& j) { j["Log"][1]["Colour"] = -1; },
       "patrol snapshot: Colour: not an integer in range"},
      {"number for a log text", [](json& j) { j["Log"][1]["Msg"] = 5; },
       "patrol snapshot: Msg: not a text of reasonable length"},
      {"log stamp before the patrol", [](json& j) { j["Log"][1]["T"] = -1; },
       "patrol snapshot: log stamp out of range"},
      {"NaN log stamp", [nan](json& j) { j["Log"][1]["T"] = nan; },
       "patrol snapshot: T: not a finite number in range"},
      {"foreign record",
       [](json& j) {
         // A record without Version is reported as "Version: missing", so the version is checked
         // before any other field.
         j = json{{"hello", 1}};
       },
       "patrol snapshot: Version: missing"},
      {"not a record",
       [](json& j) {
         // A top-level list is refused before any field lookup.
         j = json::array({1, 2});
       },
       "patrol snapshot: not a patrol record"},
      {"missing field", [](json& j) { j.erase("Ammo"); }, "patrol snapshot: Ammo: missing"},
      {"short Ammo", [](json& j) { j["Ammo"].erase(0); }, "patrol snapshot: Ammo: wrong length"},
      {"NaN clock", [nan](json& j) { j["T"] = nan; }, ""},
      {"infinite position", [inf](json& j) { j["Entities"][1]["Pos"]["X"] = inf; }, ""},
      {"absurd speed", [](json& j) { j["Entities"][1]["Speed"] = 1e300; }, ""},
      {"text for a number", [](json& j) { j["Score"] = "many"; }, ""},
      {"number for a bool", [](json& j) { j["Entities"][1]["Alive"] = 1; }, ""},
      {"float for an int", [](json& j) { j["Kills"] = 2.5; }, ""},
      {"counter near overflow", [](json& j) { j["Score"] = 2147483647; }, ""},
      {"absurd entity list",
       [](json& j) {
         j["Entities"] = json::array();
         // Grows the list to kSnapMaxEntities + 1 null entries; the expected error shows the
         // length is checked before any entry is read.
         j["Entities"].get_ref<json::array_t&>().resize(kSnapMaxEntities + 1);
       },
       "patrol snapshot: Entities: not a list of reasonable length"},
      {"duplicate ID", [](json& j) { j["Entities"].push_back(j["Entities"][1]); },
       "patrol snapshot: duplicate entity ID"},
      {"negative ID", [](json& j) { j["Entities"][1]["ID"] = -3; },
       "patrol snapshot: entity ID out of range"},
      {"ID never handed out", [](json& j) { j["Entities"][1]["ID"] = j["NextID"].get<int>() + 1; },
       "patrol snapshot: entity ID out of range"},
      {"second own boat", [](json& j) { j["Entities"][1]["Kind"] = 1; },
       "patrol snapshot: a second own boat"},
      {"unknown kind", [](json& j) { j["Entities"][1]["Kind"] = 19; },
       "patrol snapshot: unknown entity kind"},
      {"unknown traffic", [](json& j) { j["Entities"][1]["Traffic"] = 5; },
       "patrol snapshot: unknown traffic class"},
      {"off the map", [](json& j) { j["Entities"][1]["Pos"]["Y"] = 91; },
       "patrol snapshot: entity off the map"},
      {"unknown phase", [](json& j) { j["Phase"] = 3; }, "patrol snapshot: Phase: unknown phase"},
      {"weapon slot 7", [](json& j) { j["SelWeapon"] = 7; },
       "patrol snapshot: weapon slot out of range"},
      {"SelTarget -2", [](json& j) { j["SelTarget"] = -2; },
       "patrol snapshot: entity reference out of range"},
      {"base 14", [](json& j) { j["BaseAim"] = 14; }, "patrol snapshot: base index out of range"},
      {"route leg past the end", [](json& j) { j["RouteLeg"] = j["Route"].size() + 1; },
       "patrol snapshot: route leg out of range"},
      {"negative leg", [](json& j) { j["LegIndex"] = -1; },
       "patrol snapshot: leg index out of range"},
      {"nine decoys", [](json& j) { j["Decoys"] = 9; }, "patrol snapshot: decoys out of range"},
      {"duplicate contact", [](json& j) { j["Contacts"].push_back(j["Contacts"][0]); },
       "patrol snapshot: Contacts: duplicate contact"},
      {"unknown event", [](json& j) { j["Events"][0]["Type"] = "party"; },
       "patrol snapshot: Type: unknown event type"},
      {"detect not a pair", [](json& j) { j["Detect"][0] = 3; },
       "patrol snapshot: Detect: not an [ID, hold] pair"},
      // Within the record's number bounds, beyond anything physical: each would
      // cost seconds a frame or push the plant's arithmetic out of range.
      {"route of 1025 pins",
       [](json& j) {
         // Replaces the route with 1025 copies of one valid point, so only the pin count can fail.
         j["Route"] = json::array();
         for (int i = 0; i < 1025; ++i) j["Route"].push_back({{"X", 119.0}, {"Y", 12.0}});
       },
       "patrol snapshot: route longer than the planner plots"},
      {"nine overwatch nodes",
       [](json& j) {
         // Clones a valid entity as an Overwatch node nine times.
         json node = j["Entities"][1];
         node["Kind"] = static_cast<int>(Kind::Overwatch);
         for (int i = 0; i < 9; ++i) {
           // Each clone takes NextID + 1, and NextID is moved up to it, so the ID range and
           // duplicate-ID checks pass and only the overwatch count fails.
           node["ID"] = j["NextID"].get<int>() + 1;
           j["NextID"] = node["ID"];
           j["Entities"].push_back(node);
         }
       },
       "patrol snapshot: more overwatch nodes than a patrol fields"},
      {"a hull of 1e12 m", [](json& j) { j["Entities"][1]["Len"] = 1e12; },
       "patrol snapshot: entity longer than any hull"},
      {"an own boat at 1e12 m/s", [](json& j) { j["Player"]["Speed"] = 1e12; },
       "patrol snapshot: entity faster than anything afloat or aloft"},
      {"a contact at 1e9 m/s", [](json& j) { j["Contacts"][0]["Vel"]["X"] = 1e9; },
       "patrol snapshot: contact out of range"},
      {"overwatch radius 1e9 m", [](json& j) { j["Entities"][1]["Coverage"] = 1e9; },
       "patrol snapshot: overwatch radius out of range"},
  };
  // Each case starts from a fresh copy of the shared record, so edits never build on one another.
  for (const Damage& c : cases) {
    json rec = record_;
    c.edit(rec);
    UnmarshalResult r = load(rec);
    EXPECT_EQ(r.world, nullptr) << c.what;
    // An empty expected message accepts any non-empty error.
    if (c.err.empty())
      EXPECT_NE(r.err, "") << c.what;
    else
      EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST_F(Snapshot, ListsFromAnOlderTableAreRepaired) {
  json rec = record_;
  // Three base flags where the table has more: the loader pads the list, keeps the three given
  // flags and sets the rest false.
  rec["BaseDead"] = json::array({true, false, true});
  // Five held flags of the wrong length are not padded; the whole list is replaced by all false.
  rec["BaseHeld"] = json::array({true, true, true, true, true});
  // Leg 7 loads and resumes on the first campaign leg, while a negative leg is refused in the
  // damaged-records test.
  rec["LegIndex"] = 7;
  auto w = resume(json::to_cbor(rec));
  ASSERT_NE(w, nullptr);
  const std::size_t bases = BaseTable().size();
  ASSERT_EQ(w->BaseDead.size(), bases);
  EXPECT_TRUE(w->BaseDead[0]);
  EXPECT_FALSE(w->BaseDead[1]);
  EXPECT_TRUE(w->BaseDead[2]);
  // Exactly two true flags shows that the padded entries are false.
  EXPECT_EQ(std::ranges::count(w->BaseDead, true), 2);
  EXPECT_EQ(w->baseHeld, std::vector<bool>(bases, false));
  EXPECT_EQ(w->ActiveLeg().Name, CampaignLegs()[0].Name);
}

TEST_F(Snapshot, TheFlatWorldResumesWithoutTerrain) {
  // New(3) is the flat world with no terrain; its resume must keep the null terrain and carry the
  // position and layer phase.
  auto flat = New(3);
  auto w = resume(Marshal(flat.get()).bytes);
  EXPECT_EQ(w->Terrain, nullptr);
  EXPECT_EQ(w->Player->Pos, flat->Player->Pos);
  EXPECT_EQ(w->ThermoPhase, flat->ThermoPhase);
}

}  // namespace
}  // namespace sim
