/*
 * Encodes a patrol recording to CBOR and back, records one from a live world, and replays it.
 * While recording, beforeStep notes what the shell changed since the last step (orders that differ
 * from those afterStep copied, queued events, sitrep lines) and takes a digest on each minute
 * boundary, then run-length codes the tick's Input; afterStep copies the orders the step left.
 * Decoding first checks size and bounded CBOR, then a reader checks every field and keeps the
 * first fault as the reason. Playback::next repeats the recorder's order: orders given, digest
 * checked, then the input handed out. VerifyRecording drives it with StartLeg and
 * AfterReplayedStep.
 */
#include "sim/recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string_view>

#include "sim/bases.h"
#include "sim/cbor_bounded.h"
#include "sim/snapshot.h"

namespace sim {
namespace {

using json = nlohmann::json;

// A recording nests at most five deep (record, legs, leg, orders, an order's
// route, a pin); a one-hour patrol holds some tens of thousands of values.
// The budget takes a patrol of weeks and refuses a list bomb long before
// its record tree outgrows a few hundred megabytes.
constexpr CBORLimits kLimits{.nesting = 10, .elements = 4'000'000, .textBytes = 24u << 20};
// Prefix of every error message the reader and decodeWith return.
constexpr std::string_view kWhat = "patrol recording";
// The version before the start time was kept.
constexpr int kFirstRecordingVersion = 1;

// Every tick's Input is written as one row of these columns.
constexpr std::array<std::string_view, 7> kInputColumns{"Count",  "Thrust",       "Rudder", "Elev",
                                                        "Weapon", "ReactorDelta", "Flags"};
// The bits of the Flags column, lowest first.
constexpr std::array<std::string_view, 8> kInputFlags{"Fire",        "Cycle",      "Ping",
                                                      "DeployDecoy", "DeployMast", "RetractMast",
                                                      "DeployArray", "StowArray"};
// Bit i of the Flags column is field i here, matching kInputFlags name for name. Reordering both
// keeps the code consistent, but recordings written before would then fail the InputFlags column
// check.
constexpr std::array<bool Input::*, 8> kFlagFields{
    &Input::Fire,       &Input::Cycle,       &Input::Ping,        &Input::DeployDecoy,
    &Input::DeployMast, &Input::RetractMast, &Input::DeployArray, &Input::StowArray};

// No patrol raises more than a few events from the shell between two ticks.
constexpr std::size_t kMaxRaised = 64;
// Bounds, in bytes, every text read back: event messages, the aim name and sitrep lines.
constexpr std::size_t kMaxText = 4096;
// A tick count of centuries: larger is corrupt.
constexpr std::int64_t kMaxTicks = std::int64_t{1} << 40;
// Input rows whose ReactorDelta lies outside -2..2 are refused.
constexpr int kMaxReactorStep = 2;

// Compares each of the 13 Input fields that encodeInputRow writes. A field written there but
// missing here would let two ticks that differ only in it merge into one run, so the replay would
// lose the change.
bool sameInput(const Input& a, const Input& b) {
  return a.Thrust == b.Thrust && a.Rudder == b.Rudder && a.Elev == b.Elev && a.Fire == b.Fire &&
         a.Weapon == b.Weapon && a.Cycle == b.Cycle && a.Ping == b.Ping &&
         a.ReactorDelta == b.ReactorDelta && a.DeployDecoy == b.DeployDecoy &&
         a.DeployMast == b.DeployMast && a.RetractMast == b.RetractMast &&
         a.DeployArray == b.DeployArray && a.StowArray == b.StowArray;
}

// The world's fields the shell may change between ticks, as they stand.
bool ordersStand(const World& w, const ShellOrders& o) {
  // Raised events and sitrep lines are not compared here; noteShell checks the event queue and
  // pending lines separately.
  return w.Route == o.Route && w.RouteOn == o.RouteOn && w.RouteLeg == o.RouteLeg &&
         w.RouteAllStop == o.RouteAllStop && w.SelTarget == o.SelTarget && w.BaseAim == o.BaseAim &&
         w.ICBMAimSet == o.ICBMAimSet && w.ICBMAim == o.ICBMAim && w.ICBMAimName == o.ICBMAimName;
}

// Copied field by field into storage kept from tick to tick, so that noting
// them after every step allocates nothing once the route stops growing.
void copyOrders(const World& w, ShellOrders& o) {
  o.Route = w.Route;
  o.RouteOn = w.RouteOn;
  o.RouteLeg = w.RouteLeg;
  o.RouteAllStop = w.RouteAllStop;
  o.SelTarget = w.SelTarget;
  o.BaseAim = w.BaseAim;
  o.ICBMAimSet = w.ICBMAimSet;
  o.ICBMAim = w.ICBMAim;
  o.ICBMAimName = w.ICBMAimName;
}

// Also re-emits the recorded events in the order the shell raised them, so the replayed world sees
// them before the same tick.
void giveOrders(World& w, const ShellOrders& o) {
  w.Route = o.Route;
  w.RouteOn = o.RouteOn;
  w.RouteLeg = o.RouteLeg;
  w.RouteAllStop = o.RouteAllStop;
  w.SelTarget = o.SelTarget;
  w.BaseAim = o.BaseAim;
  w.ICBMAimSet = o.ICBMAimSet;
  w.ICBMAim = o.ICBMAim;
  w.ICBMAimName = o.ICBMAimName;
  for (const Event& e : o.Raised) w.emit(e.Type, e.Pos, e.Depth, e.Amount, e.Who, e.Msg);
}

// ---- Writing ----

json point(Vec2 p) {
  return json::array({p.X, p.Y});
}

json encodeInputRow(const TickRun& r) {
  // Packs the flags lowest bit first. For example, Fire and Ping set with the rest clear gives 1 |
  // 4 = 5.
  unsigned flags = 0;
  for (std::size_t i = 0; i < kFlagFields.size(); ++i)
    if (r.In.*kFlagFields[i]) flags |= 1u << i;
  return json::array(
      {r.Count, r.In.Thrust, r.In.Rudder, r.In.Elev, r.In.Weapon, r.In.ReactorDelta, flags});
}

// The event type is written by name and Who as an integer. raisedEvent maps the name back through
// its index in kEventTypeNames.
json encodeOrders(const OrdersAt& at) {
  const ShellOrders& o = at.Orders;
  json route = json::array();
  for (Vec2 p : o.Route) route.push_back(point(p));
  json raised = json::array();
  for (const Event& e : o.Raised) {
    raised.push_back({{"Type", std::string(name(e.Type))},
                      {"Pos", point(e.Pos)},
                      {"Depth", e.Depth},
                      {"Amount", e.Amount},
                      {"Who", static_cast<int>(e.Who)},
                      {"Msg", e.Msg}});
  }
  return {{"Tick", at.Tick},
          {"Route", std::move(route)},
          {"RouteOn", o.RouteOn},
          {"RouteLeg", o.RouteLeg},
          {"RouteAllStop", o.RouteAllStop},
          {"SelTarget", o.SelTarget},
          {"BaseAim", o.BaseAim},
          {"ICBMAimSet", o.ICBMAimSet},
          {"ICBMAim", point(o.ICBMAim)},
          {"ICBMAimName", o.ICBMAimName},
          {"Raised", std::move(raised)},
          {"SitrepLines", o.SitrepLines}};
}

json encodeLeg(const RecordingLeg& leg) {
  json j = json::object();
  // A leg carries a Seed or a Snapshot, never both. The reader takes a Snapshot field when one is
  // present and otherwise requires Seed.
  if (leg.Snapshot.empty())
    j["Seed"] = leg.Seed;
  else
    j["Snapshot"] = json::binary(leg.Snapshot);
  json& runs = j["Runs"] = json::array();
  for (const TickRun& r : leg.Runs) runs.push_back(encodeInputRow(r));
  json& orders = j["Orders"] = json::array();
  for (const OrdersAt& o : leg.Orders) orders.push_back(encodeOrders(o));
  json& digests = j["Digests"] = json::array();
  // Each digest is a [tick, hash] pair, the layout digest() reads back.
  for (const DigestAt& d : leg.Digests) digests.push_back(json::array({d.Tick, d.Hash}));
  return j;
}

// ---- Reading ----

// Takes values from the record tree, refusing a missing field or a value of
// the wrong type or range; the first fault is kept.
struct reader {
  // Holds the first fault only. fail leaves it untouched once it is set, so later checks in a
  // chained && cannot overwrite the reason.
  std::string err;

  bool failed() const { return !err.empty(); }
  bool fail(std::string_view where, std::string_view why) {
    if (err.empty()) err = std::string(kWhat) + ": " + std::string(where) + ": " + std::string(why);
    // Returns false so that callers can write return fail(...).
    return false;
  }
  // Null when the field is absent, with the fault named after the field.
  const json* field(const json& in, const char* name) {
    auto it = in.find(name);
    if (it == in.end()) {
      fail(name, "missing");
      return nullptr;
    }
    return &*it;
  }
  bool integer(const json& j, std::string_view where, std::int64_t lo, std::int64_t hi,
               std::int64_t& x) {
    // The bound is checked before converting, so a value above INT64_MAX, such as 2^63 with hi at
    // the int64 maximum, is refused instead of wrapping negative. The second branch takes
    // negatives, which nlohmann stores as signed. A float such as 3.0 fits neither branch and is
    // refused.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
      x = static_cast<std::int64_t>(j.get<std::uint64_t>());
    } else if (j.is_number_integer() && !j.is_number_unsigned()) {
      x = j.get<std::int64_t>();
    } else {
      return fail(where, "not an integer in range");
    }
    // The range is checked only after conversion, so lo applies to values from both branches.
    return x >= lo && x <= hi ? true : fail(where, "not an integer in range");
  }
  template <class T>
  bool integerAs(const json& j, std::string_view where, std::int64_t lo, std::int64_t hi, T& x) {
    std::int64_t v = 0;
    if (!integer(j, where, lo, hi, v)) return false;
    // The narrowing keeps the value only because each caller passes lo..hi within T's range.
    x = static_cast<T>(v);
    return true;
  }
  bool number(const json& j, std::string_view where, double lim, double& x) {
    // The negated <= also refuses NaN, since any comparison with NaN is false. Infinities exceed
    // lim.
    if (!j.is_number() || !(std::abs(j.get<double>()) <= lim))
      return fail(where, "not a finite number in range");
    x = j.get<double>();
    return true;
  }
  bool flag(const json& j, std::string_view where, bool& x) {
    if (!j.is_boolean()) return fail(where, "not a bool");
    x = j.get<bool>();
    return true;
  }
  bool text(const json& j, std::string_view where, std::string& x) {
    if (!j.is_string() || j.get_ref<const json::string_t&>().size() > kMaxText)
      return fail(where, "not a text of reasonable length");
    x = j.get<std::string>();
    return true;
  }
  // Null when the field is missing, is not an array, or is longer than maxLen.
  const json* list(const json& in, const char* name, std::size_t maxLen) {
    const json* j = field(in, name);
    if (j == nullptr) return nullptr;
    if (!j->is_array() || j->size() > maxLen) {
      fail(name, "not a list of reasonable length");
      return nullptr;
    }
    return j;
  }
  bool onMap(const json& j, std::string_view where, Vec2& p) {
    if (!j.is_array() || j.size() != 2) return fail(where, "not a position");
    // X must lie within ±180 and Y within ±90.
    return number(j[0], where, 180, p.X) && number(j[1], where, 90, p.Y);
  }
  // The column names of this release, exactly.
  bool columns(const json& in, const char* name, std::span<const std::string_view> want) {
    // Passing want.size() as the limit refuses longer lists here; the size comparison below
    // catches shorter ones.
    const json* j = list(in, name, want.size());
    if (j == nullptr) return false;
    bool same = j->size() == want.size();
    for (std::size_t i = 0; same && i < want.size(); ++i)
      same = (*j)[i].is_string() && (*j)[i].get_ref<const json::string_t&>() == want[i];
    return same ? true : fail(name, "columns of another layout");
  }

  // Count is at least 1, so a zero-length run is refused. Thrust, Rudder and Elev lie within ±1,
  // and Flags fits the eight bits, 0..255.
  bool inputRow(const json& j, TickRun& r) {
    constexpr std::string_view where = "Runs";
    if (!j.is_array() || j.size() != kInputColumns.size()) return fail(where, "not an input row");
    unsigned flags = 0;
    bool ok = integer(j[0], where, 1, kMaxTicks, r.Count) && number(j[1], where, 1, r.In.Thrust) &&
              number(j[2], where, 1, r.In.Rudder) && number(j[3], where, 1, r.In.Elev) &&
              integerAs(j[4], where, 0, kWeaponSlots - 1, r.In.Weapon) &&
              integerAs(j[5], where, -kMaxReactorStep, kMaxReactorStep, r.In.ReactorDelta) &&
              integerAs(j[6], where, 0, (1 << kFlagFields.size()) - 1, flags);
    // Flags are unpacked only when every column read succeeded.
    for (std::size_t i = 0; ok && i < kFlagFields.size(); ++i)
      r.In.*kFlagFields[i] = (flags >> i & 1) != 0;
    return ok;
  }

  bool raisedEvent(const json& j, Event& e) {
    constexpr std::string_view where = "Raised";
    if (!j.is_object()) return fail(where, "not a record");
    std::string type;
    // All six fields are looked up before any is used. A missing one sets err, and the failed()
    // check below returns before any null is dereferenced.
    const json *t = field(j, "Type"), *pos = field(j, "Pos"), *depth = field(j, "Depth"),
               *amount = field(j, "Amount"), *who = field(j, "Who"), *msg = field(j, "Msg");
    if (failed() || !text(*t, where, type)) return false;
    auto it = std::ranges::find(kEventTypeNames, type);
    if (it == kEventTypeNames.end()) return fail(where, "unknown event type");
    // This relies on kEventTypeNames listing names in EventType order, so that the index found is
    // the enum value.
    e.Type = static_cast<EventType>(it - kEventTypeNames.begin());
    return onMap(*pos, where, e.Pos) && number(*depth, where, 1e12, e.Depth) &&
           number(*amount, where, 1e12, e.Amount) &&
           integerAs(*who, where, static_cast<int>(Kind::None), static_cast<int>(Kind::Interceptor),
                     e.Who) &&
           text(*msg, where, e.Msg);
  }

  bool orders(const json& j, OrdersAt& at) {
    constexpr std::string_view where = "Orders";
    if (!j.is_object()) return fail(where, "not a record");
    ShellOrders& o = at.Orders;
    const json *tick = field(j, "Tick"), *on = field(j, "RouteOn"), *leg = field(j, "RouteLeg"),
               *stop = field(j, "RouteAllStop"), *sel = field(j, "SelTarget"),
               *base = field(j, "BaseAim"), *aimSet = field(j, "ICBMAimSet"),
               *aim = field(j, "ICBMAim"), *aimName = field(j, "ICBMAimName");
    // The list limits bound the vectors filled below before anything is appended.
    const json *route = list(j, "Route", kMaxRoutePins), *raised = list(j, "Raised", kMaxRaised),
               *lines = list(j, "SitrepLines", kMaxRaised);
    if (failed()) return false;
    bool ok =
        integer(*tick, where, 0, kMaxTicks, at.Tick) && flag(*on, where, o.RouteOn) &&
        flag(*stop, where, o.RouteAllStop) &&
        integerAs(*sel, where, -1, std::numeric_limits<int>::max(), o.SelTarget) &&
        integerAs(*base, where, -1, static_cast<std::int64_t>(BaseTable().size()) - 1, o.BaseAim) &&
        flag(*aimSet, where, o.ICBMAimSet) && onMap(*aim, where, o.ICBMAim) &&
        text(*aimName, where, o.ICBMAimName);
    for (std::size_t i = 0; ok && i < route->size(); ++i)
      ok = onMap((*route)[i], where, o.Route.emplace_back());
    // RouteLeg is read after Route because its bound is the route's length. The bound is
    // inclusive: a three-pin route allows legs 0..3.
    ok = ok && integerAs(*leg, where, 0, static_cast<std::int64_t>(o.Route.size()), o.RouteLeg);
    for (std::size_t i = 0; ok && i < raised->size(); ++i)
      ok = raisedEvent((*raised)[i], o.Raised.emplace_back());
    for (std::size_t i = 0; ok && i < lines->size(); ++i)
      ok = text((*lines)[i], where, o.SitrepLines.emplace_back());
    return ok;
  }

  // The hash must be a non-negative CBOR integer, which nlohmann stores as unsigned. Any uint64 is
  // accepted.
  bool digest(const json& j, DigestAt& d) {
    constexpr std::string_view where = "Digests";
    if (!j.is_array() || j.size() != 2 || !j[1].is_number_unsigned())
      return fail(where, "not a [tick, digest] pair");
    d.Hash = j[1].get<std::uint64_t>();
    return integer(j[0], where, 0, kMaxTicks, d.Tick);
  }

  // Each tick named at most once, in order, within the leg.
  template <class T>
  bool ticksInOrder(const std::vector<T>& list, std::int64_t ticks, std::string_view where) {
    // Ticks must rise strictly, so no tick appears twice, and none may pass the leg's length. A
    // tick equal to the length is allowed because seal records orders and a digest after the last
    // step.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].Tick > ticks || (i > 0 && list[i].Tick <= list[i - 1].Tick))
        return fail(where, "ticks out of order or past the leg");
    }
    return true;
  }

  bool leg(const json& j, RecordingLeg& leg) {
    if (!j.is_object()) return fail("Legs", "not a record");
    if (auto it = j.find("Snapshot"); it != j.end()) {
      if (!it->is_binary()) return fail("Snapshot", "not a byte string");
      leg.Snapshot = it->get_binary();
      // The save is unmarshalled here only to prove it loads. The world is dropped, and StartLeg
      // unmarshals it again on replay.
      if (UnmarshalResult w = Unmarshal(leg.Snapshot); !w.world) return fail("Snapshot", w.err);
    } else if (const json* seed = field(j, "Seed"); seed != nullptr) {
      // A bad seed only records the fault; the failed() check after the lists are read returns it.
      integer(*seed, "Seed", std::numeric_limits<std::int64_t>::min(),
              std::numeric_limits<std::int64_t>::max(), leg.Seed);
    }
    const json *runs = list(j, "Runs", kRecMaxRuns), *orders = list(j, "Orders", kRecMaxRuns),
               *digests = list(j, "Digests", kRecMaxRuns);
    if (failed()) return false;
    leg.Runs.reserve(runs->size());
    for (const json& r : *runs)
      if (!inputRow(r, leg.Runs.emplace_back())) return false;
    for (const json& o : *orders)
      if (!this->orders(o, leg.Orders.emplace_back())) return false;
    for (const json& d : *digests)
      if (!digest(d, leg.Digests.emplace_back())) return false;
    std::int64_t ticks = 0;
    for (const TickRun& r : leg.Runs) {
      // Checked at each run, so the sum stops as soon as it passes kMaxTicks and cannot overflow.
      if ((ticks += r.Count) > kMaxTicks) return fail("Runs", "longer than any patrol");
    }
    if (!ticksInOrder(leg.Orders, ticks, "Orders") || !ticksInOrder(leg.Digests, ticks, "Digests"))
      return false;
    // The recorder digests every minute of a leg and closes it with a digest
    // of its last tick: a leg that lacks one was not written by it (one whose
    // ticks were stretched lacks many), and a tail after the last digest
    // would replay unchecked.
    auto minutes = std::ranges::count_if(
        leg.Digests, [](const DigestAt& d) { return d.Tick % kDigestTicks == 0; });
    // Digest ticks rise strictly and lie within 0..ticks, and that range holds exactly ticks /
    // kDigestTicks + 1 minute boundaries, so equality means every boundary has its digest. For
    // example, a leg two and a half minutes long needs minutes 0, 1 and 2: 2 + 1 = 3.
    if (minutes != ticks / kDigestTicks + 1) return fail("Digests", "a minute without its digest");
    // Digests cannot be empty here: the check above demands at least one, at tick 0.
    if (leg.Digests.back().Tick != ticks)
      return fail("Digests", "the leg's end without its digest");
    return true;
  }

  // The format, the version and the start time.
  bool head(const json& rec, std::int64_t& started) {
    const json *format = field(rec, "Format"), *version = field(rec, "Version");
    if (failed()) return false;
    if (!format->is_string() || format->get_ref<const json::string_t&>() != kRecordingFormat)
      return fail("Format", "not a recording of this program");
    std::int64_t v = 0;
    if (!integer(*version, "Version", 0, std::numeric_limits<int>::max(), v)) return false;
    if (v != kRecordingVersion && v != kFirstRecordingVersion)
      return fail("Version", std::to_string(v) + " not supported");
    started = 0;
    if (v == kFirstRecordingVersion) return true;
    const json* at = field(rec, "Started");
    return at != nullptr &&
           integer(*at, "Started", 0, std::numeric_limits<std::int64_t>::max(), started);
  }

  // Checks the head, then both column layouts, then at least one leg. The legs are capped at
  // kRecMaxLegs.
  std::optional<Recording> record(const json& rec) {
    Recording out;
    if (!head(rec, out.Started)) return std::nullopt;
    if (!columns(rec, "InputColumns", kInputColumns) || !columns(rec, "InputFlags", kInputFlags))
      return std::nullopt;
    const json* legs = list(rec, "Legs", kRecMaxLegs);
    if (legs == nullptr) return std::nullopt;
    if (legs->empty()) {
      fail("Legs", "empty");
      return std::nullopt;
    }
    for (const json& l : *legs)
      if (!leg(l, out.Legs.emplace_back())) return std::nullopt;
    return out;
  }
};

}  // namespace

std::int64_t RecordingLeg::Ticks() const {
  return std::accumulate(Runs.begin(), Runs.end(), std::int64_t{0},
                         [](std::int64_t n, const TickRun& r) { return n + r.Count; });
}

std::int64_t Recording::Ticks() const {
  return std::accumulate(Legs.begin(), Legs.end(), std::int64_t{0},
                         [](std::int64_t n, const RecordingLeg& l) { return n + l.Ticks(); });
}

// Always writes the current version and the column names; the reader compares those names to
// refuse any other layout.
std::vector<std::uint8_t> EncodeRecording(const Recording& rec) {
  json root = {{"Format", std::string(kRecordingFormat)},
               {"Version", kRecordingVersion},
               {"Started", rec.Started},
               {"InputColumns", kInputColumns},
               {"InputFlags", kInputFlags}};
  json& legs = root["Legs"] = json::array();
  for (const RecordingLeg& leg : rec.Legs) legs.push_back(encodeLeg(leg));
  // json::binary makes each Snapshot a CBOR byte string, which leg() requires on reading.
  return json::to_cbor(root);
}

namespace {

// The record tree of a recording's bytes, and what reads it, under the
// loader's bounds; the reason when the bytes are no sound CBOR of ours.
template <class Read>
DecodedRecording decodeWith(std::span<const std::uint8_t> bytes, Read read) {
  // Empty or oversized input is refused before any parsing.
  if (bytes.empty()) return {std::nullopt, std::string(kWhat) + ": empty"};
  if (bytes.size() > kRecMaxBytes) return {std::nullopt, std::string(kWhat) + ": too large"};
  try {
    json root;
    std::string err = DecodeBoundedCBOR(bytes, root, kLimits, kWhat, "recording");
    // The decoder's own messages name no file: say which.
    if (!err.empty() && !err.starts_with(kWhat)) err = std::string(kWhat) + ": " + err;
    if (!err.empty()) return {std::nullopt, err};
    // Each decode gets a fresh reader, so no fault carries over from another call.
    reader rd;
    std::optional<Recording> rec = read(rd, root);
    if (!rec) return {std::nullopt, rd.err};
    return {std::move(rec), {}};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, std::string(kWhat) + ": out of memory"};
  } catch (const json::exception& e) {
    return {std::nullopt, std::string(kWhat) + ": " + e.what()};
  }
}

}  // namespace

DecodedRecording DecodeRecording(std::span<const std::uint8_t> bytes) {
  return decodeWith(bytes, [](reader& rd, const json& root) { return rd.record(root); });
}

// Reads the head alone, but the whole byte string must still decode as bounded CBOR.
std::optional<std::int64_t> RecordingStarted(std::span<const std::uint8_t> bytes) {
  DecodedRecording headOnly = decodeWith(bytes, [](reader& rd, const json& root) {
    Recording out;
    return rd.head(root, out.Started) ? std::optional(out) : std::nullopt;
  });
  if (!headOnly.rec) return std::nullopt;
  return headOnly.rec->Started;
}

LegStart StartLeg(const RecordingLeg& leg) {
  if (leg.Snapshot.empty()) {
    // A new mission is rebuilt from the seed; its start events are drained as with a save.
    auto w = NewRealMap(leg.Seed);
    w->DrainEvents();
    return {std::move(w), {}};
  }
  UnmarshalResult loaded = Unmarshal(leg.Snapshot);
  if (!loaded.world) return {nullptr, loaded.err};
  loaded.world->DrainEvents();  // reported before the save
  // A resumed leg also returns the shell's saved log and telegraph notch.
  return {std::move(loaded.world), {}, std::move(loaded.log), loaded.telegraph};
}

// ---- Recorder ----

void Recorder::beginLeg(const World& start) {
  // tick counts from 0 in each leg. stepped starts as the start world's orders, so the first
  // beforeStep records orders only if the shell changed them after the start.
  active = true;
  tick = 0;
  sitrepLines.clear();
  copyOrders(start, stepped);
}

void Recorder::startSeed(std::int64_t seed, const World& start) {
  // Discards any recording in progress and starts a fresh one with a single leg.
  rec = {};
  rec.Legs.push_back({.Seed = seed});
  beginLeg(start);
}

void Recorder::startSnapshot(std::vector<std::uint8_t> save, const World& start) {
  // While active, the resumed save becomes another leg of the same recording; otherwise a fresh
  // recording begins.
  if (!active) rec = {};
  rec.Legs.push_back({.Snapshot = std::move(save)});
  beginLeg(start);
}

void Recorder::noteSitrep(std::string line) {
  // Lines noted while inactive are dropped.
  if (active) sitrepLines.push_back(std::move(line));
}

void Recorder::seal(const World& w) {
  if (!active) return;
  // Noting with sealing forces a digest at the current tick, which equals the leg's length. That
  // is the closing digest the reader demands at the leg's end.
  noteShell(w, true);
}

void Recorder::noteShell(const World& w, bool sealing) {
  RecordingLeg& l = leg();
  // An entry is written only when the orders differ from what the last step left, or when events
  // or sitrep lines are pending. Any queued event is taken as raised by the shell: in replay,
  // AfterReplayedStep empties the queue after each step.
  if (!ordersStand(w, stepped) || !w.events.empty() || !sitrepLines.empty()) {
    ShellOrders now;
    copyOrders(w, now);
    now.Raised.assign(w.events.begin(), w.events.end());
    now.SitrepLines = std::move(sitrepLines);
    // A moved-from vector is valid but unspecified, so it is cleared to be surely empty for the
    // next tick.
    sitrepLines.clear();
    l.Orders.push_back({tick, std::move(now)});
  }
  // A digest is due at tick 0, at each kDigestTicks boundary and on sealing. The guard stops a
  // second digest at the same tick, which ticksInOrder would refuse; this happens when seal falls
  // on a boundary.
  bool due = tick % kDigestTicks == 0 || sealing;
  if (due && (l.Digests.empty() || l.Digests.back().Tick != tick))
    l.Digests.push_back({tick, Digest(w)});
}

// Orders and the digest are noted at the current tick before the input, and tick advances
// afterwards; this matches "before this tick" in OrdersAt and DigestAt. Holding the helm steady
// for 600 ticks yields one run with Count 600.
void Recorder::beforeStep(const World& w, const Input& in) {
  if (!active) return;
  noteShell(w, false);
  std::vector<TickRun>& runs = leg().Runs;
  if (!runs.empty() && sameInput(runs.back().In, in))
    ++runs.back().Count;
  else
    runs.push_back({1, in});
  ++tick;
}

void Recorder::afterStep(const World& w) {
  // Taken after the step, so changes the world makes to its own orders are not later recorded as
  // the shell's.
  if (active) copyOrders(w, stepped);
}

// ---- Playback ----

Playback::Next Playback::next(World& w, Input& in, std::vector<std::string>* sitrepLines) {
  // Mirrors beforeStep: orders first, then the digest of the world with those orders applied, then
  // the input.
  if (legIdx >= rec->Legs.size()) return Next::End;
  const RecordingLeg& l = leg();
  if (orders < l.Orders.size() && l.Orders[orders].Tick == tick) {
    const ShellOrders& o = l.Orders[orders++].Orders;
    giveOrders(w, o);
    if (sitrepLines)
      sitrepLines->insert(sitrepLines->end(), o.SitrepLines.begin(), o.SitrepLines.end());
  }
  if (digests < l.Digests.size() && l.Digests[digests].Tick == tick) {
    if (Digest(w) != l.Digests[digests].Hash) return Next::Desync;
    ++digests;
  }
  // The orders and digest at the leg's final tick, written by seal, were already applied and
  // checked above before the next leg is entered. NewLeg leaves in unset.
  if (run >= l.Runs.size()) {
    ++legIdx;
    tick = 0;
    run = orders = digests = 0;
    inRun = 0;
    return legIdx < rec->Legs.size() ? Next::NewLeg : Next::End;
  }
  in = l.Runs[run].In;
  // inRun counts the ticks already handed out from the current run.
  if (++inRun == l.Runs[run].Count) {
    ++run;
    inRun = 0;
  }
  ++tick;
  // played spans every leg and is what a Desync reports.
  ++played;
  return Next::Tick;
}

// Drains the event queue after each replayed step, as the shell does, so a queued event at the
// next orders can only be a recorded one.
void AfterReplayedStep(World& w) {
  w.NoteTrack();
  w.DrainEvents();
}

VerifyResult VerifyRecording(const Recording& rec) {
  Playback play(rec);
  // play.leg() needs at least one leg, and DecodeRecording refuses a recording with none.
  LegStart start = StartLeg(play.leg());
  if (!start.world) return {.err = start.err};
  std::unique_ptr<World> w = std::move(start.world);
  Input in;
  for (;;) {
    switch (play.next(*w, in)) {
      case Playback::Next::Tick:
        w->Step(in);
        AfterReplayedStep(*w);
        break;
      case Playback::Next::NewLeg:
        start = StartLeg(play.leg());
        if (!start.world) return {.err = start.err};
        // The finished leg's world is dropped; the next leg starts from its own seed or save.
        w = std::move(start.world);
        break;
      case Playback::Next::End:
        return {.ok = true};
      case Playback::Next::Desync:
        return {.desyncTick = play.played};
    }
  }
}

}  // namespace sim
