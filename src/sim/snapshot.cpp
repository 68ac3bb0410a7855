#include "sim/snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <ranges>
#include <set>
#include <type_traits>
#include <utility>

#include "sim/bases.h"
#include "sim/cbor_bounded.h"
#include "sim/journal.h"
#include "sim/terrain.h"
#include "sim/track.h"

namespace sim {
namespace {

using json = nlohmann::json;

// A CBOR save of this program nests at most four deep (record, entity list,
// entity, position); anything far deeper is refused before it can exhaust the
// decoder's stack.
constexpr std::size_t kMaxNesting = 8;
// A busy patrol saves some 60 KB: about 12,000 values and keys. A file holding
// thirty times more is refused while it is decoded, before the record tree it
// would build can cost more than a few tens of megabytes.
constexpr std::size_t kMaxElements = 400'000;
constexpr std::size_t kMaxTextBytes = 4u << 20;

static_assert(kTrackPoints <= kSnapMaxList && kJournalLines <= kSnapMaxList &&
                  kMaxRoutePins <= kSnapMaxList,
              "every list a patrol keeps fits a save");

// The random source's ring: feed always runs this far ahead of tap.
constexpr std::int64_t kFeedLead = saveSource::kLen - saveSource::kTap;

// No integer of a real patrol (IDs, scores, counts) comes near a billion, and no
// quantity (seconds, metres, m/s) near 1e12: larger values are corrupt, and
// refusing them keeps every later sum and conversion in range.
constexpr std::int64_t kMaxCount = 1'000'000'000;
constexpr double kMaxMagnitude = 1e12;
// A patrol's clock, in seconds: decades of play.
constexpr double kMaxClock = 1e9;

// The oldest save this release reads, and the first that carries the
// shell's event log.
constexpr int kFirstVersion = 1;
constexpr int kFirstVersionWithLog = 2;
constexpr int kFirstVersionWithTelegraph = 3;
// The layout the digest hashes: the version 2 record, whose digests the
// recordings made before later versions hold.
constexpr int kDigestLayout = 2;

// Positions are degrees of longitude and latitude.
constexpr double kMaxLon = 180;
constexpr double kMaxLat = 90;

template <class T, class U>
concept like = std::same_as<std::remove_const_t<T>, U>;

template <class T>
concept record = like<T, Vec2> || like<T, Entity> || like<T, Contact> || like<T, Event> ||
    like<T, JournalLine> || like<T, LogLine>;

// ---- The field lists: each record's fields under their names in the save. ----

template <class V, like<Vec2> P>
void recordFields(V& v, P& p) {
  v("X", p.X);
  v("Y", p.Y);
}

template <class V, like<Entity> E>
void recordFields(V& v, E& e) {
  v("ID", e.ID);
  v("Kind", e.Kind);
  v("Pos", e.Pos);
  v("Vel", e.Vel);
  v("Heading", e.Heading);
  v("Speed", e.Speed);
  v("Depth", e.Depth);
  v("VDepth", e.VDepth);
  v("HP", e.HP);
  v("Len", e.Len);
  v("Noise", e.Noise);
  v("Alive", e.Alive);
  v("Friendly", e.Friendly);
  v("Hunter", e.Hunter);
  v("Traffic", e.Traffic);
  v("DockPos", e.DockPos);
  v("DespawnAt", e.DespawnAt);
  v("Cycling", e.Cycling);
  v("CycleHome", e.CycleHome);
  v("CycleFar", e.CycleFar);
  v("CycStage", e.CycStage);
  v("RelaunchAt", e.RelaunchAt);
  v("Coverage", e.Coverage);
  v("TargetID", e.TargetID);
  v("Fuel", e.Fuel);
  v("Fuse", e.Fuse);
  v("Homing", e.Homing);
  v("LastKnown", e.LastKnown);
  v("TargetVel", e.TargetVel);
  v("LastFixAt", e.LastFixAt);
  v("HomeID", e.HomeID);
  v("Wander", e.Wander);
  v("AttackMode", e.AttackMode);
  v("DCool", e.DCool);
  v("TCool", e.TCool);
  v("Sigint", e.Sigint);
  v("RFSig", e.RFSig);
  v("RFClass", e.RFClass);
  v("LostTarget", e.LostTarget);
  v("Age", e.Age);
  v("Ground", e.Ground);
  v("Strike", e.Strike);
  v("ReactorMode", e.ReactorMode);
}

template <class V, like<Contact> C>
void recordFields(V& v, C& c) {
  v("ID", c.ID);
  v("Kind", c.Kind);
  v("Pos", c.Pos);
  v("Vel", c.Vel);
  v("Range", c.Range);
  v("Bearing", c.Bearing);
  v("Quality", c.Quality);
  v("LastFix", c.LastFix);
  v("Friendly", c.Friendly);
  v("Traffic", c.Traffic);
  v("NetQ", c.NetQ);
  v("NetLast", c.NetLast);
  v("NetPos", c.NetPos);
  v("NetVel", c.NetVel);
  v("BlindQ", c.BlindQ);
}

template <class V, like<Event> E>
void recordFields(V& v, E& e) {
  v("Type", e.Type);
  v("Pos", e.Pos);
  v("Depth", e.Depth);
  v("Amount", e.Amount);
  v("Who", e.Who);
  v("Msg", e.Msg);
}

template <class V, like<JournalLine> L>
void recordFields(V& v, L& l) {
  v("T", l.T);
  v("Msg", l.Msg);
}

template <class V, like<LogLine> L>
void recordFields(V& v, L& l) {
  v("T", l.T);
  v("Msg", l.Msg);
  v("Colour", l.Colour);
}

// The world fields of the patrol snapshot, in the record's order, each under
// its name in the save. The own boat, the entity list, the terrain flag, the
// random source and the shell's event log are written around them (Marshal,
// Unmarshal).
template <class V, like<World> W>
void patrolSnap(V& v, W& w) {
  v("T", w.T);
  v("Phase", w.Phase);
  v("W", w.W);
  v("H", w.H);
  v("ConvoyHeading", w.ConvoyHeading);
  v("Contacts", w.Contacts);
  v("Detect", w.Detect);
  v("Ammo", w.Ammo);
  v("SelWeapon", w.SelWeapon);
  v("SelTarget", w.SelTarget);
  v("Wave", w.Wave);
  v("Score", w.Score);
  v("Kills", w.Kills);
  v("ShotsFired", w.ShotsFired);
  v("HitsLanded", w.HitsLanded);
  v("MerchantsLeft", w.MerchantsLeft);
  v("CampaignOn", w.CampaignOn);
  v("Sorties", w.Sorties);
  v("SunkQuota", w.SunkQuota);
  v("AtBase", w.AtBase);
  v("Alert", w.Alert);
  v("AlertBand", w.alertBand);
  v("Escalation", w.Escalation);
  v("SlipAt", w.SlipAt);
  v("FleetQ", w.FleetQ);
  v("NextConvoy", w.nextConvoy);
  v("NextFriend", w.nextFriend);
  v("NextHK", w.nextHK);
  v("PingUntil", w.PingUntil);
  v("PingCooldown", w.PingCooldown);
  v("Link", w.Link);
  v("Networked", w.Networked);
  v("Battery", w.Battery);
  v("ReactorDraw", w.ReactorDraw);
  v("ReactorOut", w.ReactorOut);
  v("Brownout", w.Brownout);
  v("Thermocline", w.Thermocline);
  v("ThermoPhase", w.ThermoPhase);
  v("WakeRange", w.WakeRange);
  v("WakeActive", w.WakeActive);
  v("Decoys", w.Decoys);
  v("DecoyCD", w.decoyCD);
  v("DecoyRT", w.decoyRT);
  v("MastDeployed", w.MastDeployed);
  v("MastID", w.MastID);
  v("MastRetract", w.MastRetract);
  v("MastCD", w.mastCD);
  v("RFActive", w.RFActive);
  v("RFExposure", w.RFExposure);
  v("RFWasFixed", w.rfWasFixed);
  v("RFWasBuilding", w.rfWasBuilding);
  v("ArrayDeployed", w.ArrayDeployed);
  v("ArrayStowing", w.ArrayStowing);
  v("ArrayPayout", w.ArrayPayout);
  v("ArrayID", w.ArrayID);
  v("ArrayCD", w.arrayCD);
  v("ArrayStation", w.ArrayStation);
  v("TubeCD", w.tubeCD);
  v("MslCD", w.mslCD);
  v("OthCD", w.othCD);
  v("TacCD", w.tacCD);
  v("IcbmCD", w.icbmCD);
  v("HyperCD", w.hyperCD);
  v("LastGC", w.lastGC);
  v("NextID", w.nextID);
  v("ICBMArmed", w.ICBMArmed);
  v("ICBMTarget", w.ICBMTarget);
  v("ICBMTargetName", w.ICBMTargetName);
  v("ICBMComplete", w.ICBMComplete);
  v("ICBMAimSet", w.ICBMAimSet);
  v("ICBMAim", w.ICBMAim);
  v("ICBMAimName", w.ICBMAimName);
  v("NukesUsed", w.NukesUsed);
  v("NuclearAlert", w.NuclearAlert);
  v("Events", w.events);
  v("Route", w.Route);
  v("RouteOn", w.RouteOn);
  v("RouteLeg", w.RouteLeg);
  v("RouteAllStop", w.RouteAllStop);
  v("BaseHeld", w.baseHeld);
  v("BaseDead", w.BaseDead);
  v("BaseAim", w.BaseAim);
  v("NextStrike", w.nextStrike);
  v("QuotaHeld", w.quotaHeld);
  v("StrikeWatch", w.strikeWatch);
  v("LegIndex", w.LegIndex);
  v("LegSunk", w.LegSunk);
  v("Journal", w.Journal);
  v("Track", w.Track);
}

// ---- Writing ----

// Puts each visited field into a CBOR map under its name.
struct snapWriter {
  json& out;

  template <class T>
  requires std::is_arithmetic_v<T> || std::same_as<T, std::string>
  void operator()(const char* name, const T& x) { out[name] = x; }
  void operator()(const char* name, sim::Kind k) { out[name] = static_cast<int>(k); }
  void operator()(const char* name, sim::Traffic t) { out[name] = static_cast<int>(t); }
  void operator()(const char* name, sim::Phase p) { out[name] = static_cast<int>(p); }
  void operator()(const char* name, EventType t) { out[name] = std::string(sim::name(t)); }
  void operator()(const char* name, const std::vector<bool>& flags) {
    out[name] = json::array();
    for (bool f : flags) out[name].push_back(f);
  }
  template <class T, std::size_t N>
  void operator()(const char* name, const std::array<T, N>& list) {
    out[name] = list;
  }
  void operator()(const char* name, const std::vector<std::string>& list) { out[name] = list; }
  template <record R>
  void operator()(const char* name, const R& r) {
    out[name] = encode(r);
  }
  // Lists and capped rings of records, oldest first.
  template <std::ranges::random_access_range List>
  requires record<std::ranges::range_value_t<List>>
  void operator()(const char* name, const List& list) {
    json& arr = out[name] = json::array();
    for (const auto& r : list) arr.push_back(encode(r));
  }
  void operator()(const char* name, const std::map<int, Contact>& contacts) {
    json& arr = out[name] = json::array();
    for (const auto& [id, c] : contacts) arr.push_back(encode(c));
  }
  // Pairs of [corvette ID, how firmly it holds the boat].
  void operator()(const char* name, const std::map<int, double>& holds) {
    json& arr = out[name] = json::array();
    for (const auto& [id, hold] : holds) arr.push_back(json::array({id, hold}));
  }

  template <record R>
  static json encode(const R& r) {
    json j = json::object();
    snapWriter w{j};
    recordFields(w, r);
    return j;
  }
};

// ---- Reading ----

// Takes each visited field from a CBOR map by its name, refusing a missing
// field or a value of the wrong type or range. The first fault is kept.
struct snapReader {
  const json& in;
  std::string& err;

  bool failed() const { return !err.empty(); }
  void fail(const char* name, std::string_view why) {
    if (err.empty()) err = "patrol snapshot: " + std::string(name) + ": " + std::string(why);
  }
  const json* field(const char* name) {
    if (failed()) return nullptr;
    auto it = in.find(name);
    if (it == in.end()) {
      fail(name, "missing");
      return nullptr;
    }
    return &*it;
  }

  // Any CBOR integer that fits the target; the world's counters stay far
  // from where a tick's arithmetic could overflow them.
  template <std::integral T>
  bool integer(const char* name, const json& j, T& x) {
    constexpr std::int64_t hi = std::same_as<T, int> ? kMaxCount : std::numeric_limits<T>::max();
    constexpr std::int64_t lo = std::same_as<T, int> ? -kMaxCount : std::numeric_limits<T>::min();
    if (j.is_number_unsigned()) {
      if (j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
        x = static_cast<T>(j.get<std::uint64_t>());
        return true;
      }
    } else if (j.is_number_integer()) {
      auto i = j.get<std::int64_t>();
      if (i >= lo && i <= hi) {
        x = static_cast<T>(i);
        return true;
      }
    }
    fail(name, "not an integer in range");
    return false;
  }
  bool number(const char* name, const json& j, double& x) {
    if (!j.is_number() || !(std::abs(j.get<double>()) <= kMaxMagnitude)) {
      fail(name, "not a finite number in range");
      return false;
    }
    x = j.get<double>();
    return true;
  }
  bool flag(const char* name, const json& j, bool& x) {
    if (!j.is_boolean()) {
      fail(name, "not a bool");
      return false;
    }
    x = j.get<bool>();
    return true;
  }
  bool text(const char* name, const json& j, std::string& x) {
    if (!j.is_string() || j.get_ref<const json::string_t&>().size() > kSnapMaxText) {
      fail(name, "not a text of reasonable length");
      return false;
    }
    x = j.get<std::string>();
    return true;
  }
  const json* list(const char* name, std::size_t maxLen) {
    const json* j = field(name);
    if (j == nullptr) return nullptr;
    if (!j->is_array() || j->size() > maxLen) {
      fail(name, "not a list of reasonable length");
      return nullptr;
    }
    return j;
  }
  // Reads one element of a list with the scalar readers above.
  template <class T>
  bool element(const char* name, const json& j, T& x) {
    if constexpr (std::same_as<T, bool>) {
      return flag(name, j, x);
    } else if constexpr (std::same_as<T, double>) {
      return number(name, j, x);
    } else if constexpr (std::same_as<T, std::string>) {
      return text(name, j, x);
    } else {
      return integer(name, j, x);
    }
  }

  void operator()(const char* name, double& x) {
    if (const json* j = field(name)) number(name, *j, x);
  }
  void operator()(const char* name, bool& x) {
    if (const json* j = field(name)) flag(name, *j, x);
  }
  template <std::integral T>
  void operator()(const char* name, T& x) {
    if (const json* j = field(name)) integer(name, *j, x);
  }
  void operator()(const char* name, sim::Kind& k) { numbered(name, k); }
  void operator()(const char* name, sim::Traffic& t) { numbered(name, t); }
  // Kinds and traffic classes are saved as their numbers; the checks after
  // decoding refuse the numbers no enumerator has.
  template <class E>
  void numbered(const char* name, E& e) {
    auto v = static_cast<int>(e);
    (*this)(name, v);
    e = static_cast<E>(v);
  }
  void operator()(const char* name, sim::Phase& p) {
    int v = 0;
    (*this)(name, v);
    if (v < 0 || v > static_cast<int>(Phase::Defeat)) return fail(name, "unknown phase");
    p = static_cast<Phase>(v);
  }
  void operator()(const char* name, std::string& s) {
    if (const json* j = field(name)) text(name, *j, s);
  }
  // Event types are saved by name: the saved text must name one.
  void operator()(const char* name, EventType& type) {
    std::string s;
    (*this)(name, s);
    if (failed()) return;
    auto it = std::ranges::find(kEventTypeNames, s);
    if (it == kEventTypeNames.end()) return fail(name, "unknown event type");
    type = static_cast<EventType>(it - kEventTypeNames.begin());
  }
  template <class T, std::size_t N>
  void operator()(const char* name, std::array<T, N>& arr) {
    const json* j = list(name, N);
    if (j == nullptr) return;
    if (j->size() != N) return fail(name, "wrong length");
    for (std::size_t i = 0; i < N && element(name, (*j)[i], arr[i]); ++i) {
    }
  }
  template <class T>
  requires(!record<T>) void operator()(const char* name, std::vector<T>& out) {
    const json* j = list(name, kSnapMaxList);
    if (j == nullptr) return;
    out.assign(j->size(), T{});
    for (std::size_t i = 0; i < out.size(); ++i) {
      T x{};
      if (!element(name, (*j)[i], x)) return;
      out[i] = x;
    }
  }
  template <record R>
  void operator()(const char* name, R& r) {
    if (const json* j = field(name)) decode(name, *j, r);
  }
  template <record R>
  void operator()(const char* name, std::vector<R>& out) {
    readRecords<R>(name, kSnapMaxList, [&out](R r) { out.push_back(std::move(r)); });
  }
  // A ring takes the saved list whole, oldest first, as it was written.
  template <record R, std::size_t Cap>
  void operator()(const char* name, cappedRing<R, Cap>& out) {
    std::vector<R> list;
    (*this)(name, list);
    out = cappedRing<R, Cap>(std::move(list));
  }
  void operator()(const char* name, std::map<int, Contact>& contacts) {
    readRecords<Contact>(name, kSnapMaxEntities, [&](Contact c) {
      if (!contacts.emplace(c.ID, c).second) fail(name, "duplicate contact");
    });
  }
  void operator()(const char* name, std::map<int, double>& holds) {
    const json* j = list(name, kSnapMaxEntities);
    if (j == nullptr) return;
    for (const json& pair : *j) {
      int id = 0;
      double hold = 0;
      if (!pair.is_array() || pair.size() != 2) return fail(name, "not an [ID, hold] pair");
      if (!integer(name, pair[0], id) || !number(name, pair[1], hold)) return;
      if (!holds.emplace(id, hold).second) return fail(name, "duplicate ID");
    }
  }

  template <record R>
  bool decode(const char* name, const json& j, R& r) {
    if (!j.is_object()) {
      fail(name, "not a record");
      return false;
    }
    snapReader sub{j, err};
    recordFields(sub, r);
    return !failed();
  }
  template <record R>
  void readRecords(const char* name, std::size_t maxLen, auto&& take) {
    const json* j = list(name, maxLen);
    if (j == nullptr) return;
    for (const json& item : *j) {
      R r{};
      if (!decode(name, item, r)) return;
      take(std::move(r));
      if (failed()) return;
    }
  }
};

// Decodes the CBOR bytes into a record tree; the decoder's own message on failure.
std::string decodeCBOR(std::span<const std::uint8_t> bytes, json& out) {
  return DecodeBoundedCBOR(bytes, out, {kMaxNesting, kMaxElements, kMaxTextBytes},
                           "patrol snapshot", "patrol");
}

template <class T>
bool inRange(T x, std::type_identity_t<T> lo, std::type_identity_t<T> hi) {
  return x >= lo && x <= hi;
}

// A time a patrol's clock can show.
bool onTheClock(double t) {
  return t >= 0 && t <= kMaxClock;
}

bool onMap(Vec2 p) {
  return std::abs(p.X) <= kMaxLon && std::abs(p.Y) <= kMaxLat;
}

// An entity reference held by the world: -1 for none, else an ID handed out.
bool refOK(const World& w, int id) {
  return id == -1 || inRange(id, 1, w.nextID);
}

// Why a decoded entity cannot belong to this world; empty when it can.
std::string entityFault(const World& w, const Entity& e) {
  if (!inRange(e.ID, 1, w.nextID)) return "entity ID out of range";
  if (!inRange(e.Kind, Kind::Player, Kind::Interceptor)) return "unknown entity kind";
  if (!inRange(e.Traffic, Traffic::None, Traffic::Blue)) return "unknown traffic class";
  if (!inRange(e.ReactorMode, 0, 2)) return "reactor mode out of range";
  if (!onMap(e.Pos)) return "entity off the map";
  if (!(std::abs(e.Speed) <= kMaxBodySpeed && e.Vel.Len() <= kMaxBodySpeed)) {
    return "entity faster than anything afloat or aloft";
  }
  if (!(std::abs(e.Len) <= kMaxBodyLength)) return "entity longer than any hull";
  if (!(std::abs(e.Coverage) <= kMaxCoverage)) return "overwatch radius out of range";
  return {};
}

// Why the decoded world, its entities and the own boat are not a patrol of
// this program; empty when they are. Repairable lists are left to the caller.
std::string worldFault(const World& w, const std::vector<Entity>& list, const Entity& own) {
  if (w.nextID < 0 || w.lastGC < 0) return "counters out of range";
  if (!onTheClock(w.T)) return "clock out of range";
  if (own.Kind != Kind::Player) return "own boat of the wrong kind";
  if (std::string f = entityFault(w, own); !f.empty()) return f;
  if (std::ranges::count(list, Kind::Overwatch, &Entity::Kind) > kMaxOverwatchNodes) {
    return "more overwatch nodes than a patrol fields";
  }
  std::set<int> ids;
  for (const Entity& e : list) {
    if (std::string f = entityFault(w, e); !f.empty()) return f;
    if (!ids.insert(e.ID).second) return "duplicate entity ID";
    if ((e.Kind == Kind::Player) != (e.ID == own.ID)) return "a second own boat";
  }
  for (const auto& [id, c] : w.Contacts) {
    if (!inRange(id, 1, w.nextID) || !inRange(c.Kind, Kind::None, Kind::Interceptor) ||
        !inRange(c.Traffic, Traffic::None, Traffic::Blue) || !onMap(c.Pos) ||
        !(c.Vel.Len() <= kMaxBodySpeed && c.NetVel.Len() <= kMaxBodySpeed)) {
      return "contact out of range";
    }
  }
  for (const auto& [id, hold] : w.Detect) {
    if (!inRange(id, 1, w.nextID)) return "detection of an unknown ID";
  }
  if (std::ranges::any_of(w.Ammo, [](int n) { return n < 0; })) return "negative ammunition";
  if (!inRange(w.SelWeapon, 0, kWeaponSlots - 1)) return "weapon slot out of range";
  if (!refOK(w, w.SelTarget) || !refOK(w, w.MastID) || !refOK(w, w.ArrayID)) {
    return "entity reference out of range";
  }
  if (!inRange(w.BaseAim, -1, static_cast<int>(BaseTable().size()) - 1)) {
    return "base index out of range";
  }
  if (w.Route.size() > kMaxRoutePins) return "route longer than the planner plots";
  if (!inRange(w.RouteLeg, 0, static_cast<int>(w.Route.size()))) return "route leg out of range";
  if (!std::ranges::all_of(w.Route, onMap) || !std::ranges::all_of(w.Track, onMap)) {
    return "route or track off the map";
  }
  if (w.LegIndex < 0) return "leg index out of range";
  if (!inRange(w.Decoys, 0, kMaxDecoys)) return "decoys out of range";
  if (!inRange(w.Escalation, 0, 2) || !inRange(w.alertBand, 0, 2)) return "ladder out of range";
  return {};
}

// The random source's state: both indexes in the ring, feed its fixed lead ahead.
std::string readSource(const json& in, saveSource& src) {
  std::string err;
  snapReader rd{in, err};
  rd("RNGTap", src.tap);
  rd("RNGFeed", src.feed);
  if (!err.empty()) return err;
  bool inRing =
      src.tap >= 0 && src.tap < saveSource::kLen && src.feed >= 0 && src.feed < saveSource::kLen;
  if (!inRing || src.feed != (src.tap + kFeedLead) % saveSource::kLen) {
    return "patrol snapshot: bad rng";
  }
  rd("RNGVec", src.vec);
  return err;
}

// The world as a record tree, fields by name: all of the save but its
// version and what the shell keeps beside the world.
json encodeWorld(const World& w) {
  json rec = json::object();
  snapWriter out{rec};
  out("HasTerrain", w.Terrain != nullptr);
  patrolSnap(out, w);
  out("Player", *w.Player);
  json& list = rec["Entities"] = json::array();
  for (const Entity* e : w.Entities) list.push_back(snapWriter::encode(*e));
  const saveSource& src = *w.rng.src;
  out("RNGTap", src.tap);
  out("RNGFeed", src.feed);
  out("RNGVec", src.vec);
  return rec;
}

// The whole patrol, the shell's event log and its telegraph as a record tree.
json encodeRecord(const World& w, const std::vector<LogLine>& log, int telegraph) {
  json rec = encodeWorld(w);
  snapWriter out{rec};
  out("Version", kSnapshotVersion);
  out("Log", log);
  out("Telegraph", telegraph);
  return rec;
}

// A world rebuilt from a record tree, or why the tree is not a patrol of
// this program.
UnmarshalResult fromRecord(const json& rec) {
  std::string err;
  snapReader rd{rec, err};
  int version = 0;
  rd("Version", version);
  if (!err.empty()) return {nullptr, err};
  if (version < kFirstVersion || version > kSnapshotVersion) {
    return {nullptr, "patrol snapshot: version " + std::to_string(version) + " not supported"};
  }
  auto w = std::make_unique<World>();
  if (err = readSource(rec, w->rngSrc); !err.empty()) return {nullptr, err};

  bool hasTerrain = false;
  Entity own;
  std::vector<Entity> list;
  rd("HasTerrain", hasTerrain);
  patrolSnap(rd, *w);
  std::vector<LogLine> log;
  if (version >= kFirstVersionWithLog) rd("Log", log);
  int telegraph = 0;
  if (version >= kFirstVersionWithTelegraph) rd("Telegraph", telegraph);
  rd("Player", own);
  if (rd.list("Entities", kSnapMaxEntities)) rd("Entities", list);
  if (!err.empty()) return {nullptr, err};
  if (std::string fault = worldFault(*w, list, own); !fault.empty()) {
    return {nullptr, "patrol snapshot: " + fault};
  }
  if (!std::ranges::all_of(log, onTheClock, &LogLine::T)) {
    return {nullptr, "patrol snapshot: log stamp out of range"};
  }
  if (!inRange(telegraph, -kTelegraphNotches, kTelegraphNotches)) {
    return {nullptr, "patrol snapshot: telegraph out of range"};
  }

  w->SetClock(w->T);
  if (hasTerrain) w->Terrain = RealTerrain();
  w->rng.src = &w->rngSrc;
  rebuildByID(*w, list);
  relinkPlayer(*w, own);
  ensureBaseDead(*w);
  ensureBaseHeld(*w);
  // The building signals picture was announced before the save.
  if (w->RFExposure >= kRFBuildingLevel) w->rfWasBuilding = true;
  return {std::move(w), {}, std::move(log), telegraph};
}

}  // namespace

MarshalResult Marshal(const World* w, const std::vector<LogLine>& log, int telegraph) {
  if (w == nullptr || w->rng.src == nullptr) return {{}, "patrol snapshot: no rng"};
  if (w->Player == nullptr) return {{}, "patrol snapshot: no own boat"};
  try {
    std::vector<std::uint8_t> bytes = json::to_cbor(encodeRecord(*w, log, telegraph));
    // Never write what the loader would refuse: it reads these very bytes back.
    if (UnmarshalResult back = Unmarshal(bytes); !back.world) return {{}, back.err};
    return {std::move(bytes), {}};
  } catch (const json::exception& e) {
    return {{}, e.what()};
  } catch (const std::bad_alloc&) {
    return {{}, "patrol snapshot: out of memory"};
  }
}

UnmarshalResult Unmarshal(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {nullptr, "patrol snapshot: empty"};
  try {
    json rec;
    if (std::string err = decodeCBOR(bytes, rec); !err.empty()) return {nullptr, err};
    return fromRecord(rec);
  } catch (const std::bad_alloc&) {
    return {nullptr, "patrol snapshot: out of memory"};
  }
}

std::uint64_t Digest(const World& w) {
  // FNV-1a, 64 bits, over the save's encoding: fields by name in sorted
  // order, so the bytes are a function of the state alone.
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t h = kOffsetBasis;
  if (w.Player == nullptr || w.rng.src == nullptr) return h;
  json rec = encodeWorld(w);
  snapWriter out{rec};
  out("Version", kDigestLayout);
  out("Log", std::vector<LogLine>{});
  for (std::uint8_t b : json::to_cbor(rec)) h = (h ^ b) * kPrime;
  return h;
}

void rebuildByID(World& w, const std::vector<Entity>& list) {
  w.Entities.clear();
  w.byID.clear();
  for (const Entity& e : list) {
    auto owned = std::make_unique<Entity>(e);
    w.Entities.push_back(owned.get());
    w.byID[e.ID] = std::move(owned);
  }
}

void relinkPlayer(World& w, const Entity& own) {
  auto& slot = w.byID[own.ID];
  if (!slot) slot = std::make_unique<Entity>(own);
  w.Player = slot.get();
}

}  // namespace sim
