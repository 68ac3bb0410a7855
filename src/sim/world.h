// The whole state of one patrol and the fixed 1/60-second tick that advances it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/geo.h"
#include "sim/journal.h"
#include "sim/kinds.h"
#include "sim/savesource.h"
#include "sim/track.h"
#include "sim/wcamera.h"

namespace sim {

struct Terrain;
struct Leg;

// One simulated body. Fields a kind does not use stay zero.
struct Entity {
  int ID = 0;
  sim::Kind Kind = sim::Kind::None;
  Vec2 Pos;  // longitude, latitude
  Vec2 Vel;  // m/s east, north
  double Heading = 0;
  double Speed = 0;  // m/s along the heading; negative is astern
  double Depth = 0;  // metres below the surface
  double VDepth = 0;
  double HP = 0;
  double Len = 0;    // hull length, metres
  double Noise = 0;  // radiated source level heard by own sonar
  bool Alive = false;
  bool Friendly = false;
  bool Hunter = false;
  sim::Traffic Traffic = sim::Traffic::None;
  Vec2 DockPos;
  double DespawnAt = 0;  // 0 = never
  bool Cycling = false;
  Vec2 CycleHome;
  Vec2 CycleFar;
  int CycStage = 0;
  double RelaunchAt = 0;
  double Coverage = 0;  // overwatch radius, metres
  int TargetID = 0;
  double Fuel = 0;  // seconds of endurance left
  double Fuse = 0;  // seconds until a depth charge goes off
  bool Homing = false;
  Vec2 LastKnown;
  Vec2 TargetVel;
  double LastFixAt = 0;
  int HomeID = 0;
  double Wander = 0;
  bool AttackMode = false;
  double DCool = 0;
  double TCool = 0;
  bool Sigint = false;
  double RFSig = 0;
  int RFClass = 0;
  bool LostTarget = false;
  double Age = 0;
  bool Ground = false;
  bool Strike = false;
  int ReactorMode = 0;
};

// Velocity from heading and speed.
inline void setCourse(Entity& e) {
  e.Vel = {std::cos(e.Heading) * e.Speed, std::sin(e.Heading) * e.Speed};
}

// The own side's picture of one entity.
struct Contact {
  int ID = 0;
  sim::Kind Kind = sim::Kind::None;
  Vec2 Pos;  // estimated position
  Vec2 Vel;  // estimated velocity, m/s
  double Range = 0;
  double Bearing = 0;  // relative to the own heading, (-pi, pi]
  double Quality = 0;  // own sonar track quality 0..1
  double LastFix = 0;
  bool Friendly = false;
  sim::Traffic Traffic = sim::Traffic::None;
  double NetQ = 0;
  double NetLast = 0;
  Vec2 NetPos;
  Vec2 NetVel;
  double BlindQ = 0;

  // Worth a symbol on the chart: a ship or drone held at some quality.
  bool Plottable() const;
  bool Civilian() const { return Neutral(Traffic); }
  std::string_view PlotLabel() const;
};

// Something that happened during a step, for the shell to react to.
struct Event {
  EventType Type = EventType::Alert;
  Vec2 Pos;
  double Depth = 0;
  double Amount = 0;  // "hullhit": damage dealt, 999 for a lethal blow
  sim::Kind Who = sim::Kind::None;
  std::string Msg;  // cruise-log line; empty = none
};

// The damage a "hullhit" reports for a blow that loses the boat outright.
inline constexpr double kLethalBlow = 999;

// The helm and weapon orders of one tick.
struct Input {
  double Thrust = 0;  // -1..1, the telegraph notch / 5
  double Rudder = 0;  // -1..1, positive turns counter-clockwise
  double Elev = 0;    // -1..1, positive rises
  bool Fire = false;
  int Weapon = 0;
  bool Cycle = false;
  bool Ping = false;
  int ReactorDelta = 0;
  bool DeployDecoy = false;
  bool DeployMast = false;
  bool RetractMast = false;
  bool DeployArray = false;
  bool StowArray = false;
};

struct JournalLine {
  double T = 0;
  std::string Msg;
};

// Helm order of the route pilot.
struct RouteOrder {
  double Rudder = 0;
  double Thrust = 0;
};

// What the route pilot would do this tick, asked without steering.
struct RouteLook {
  bool Engaged = false;  // a route to run; without one the pilot lets go, no all stop
  int Leg = 0;           // the pin steered for; the route's length once the last is reached
  RouteOrder Order;
};

// Waypoints a route may hold: far more than any patrol plots, few enough that
// the charts draw every leg each frame.
inline constexpr std::size_t kMaxRoutePins = 1024;

// Physical limits of what the world holds, so that no loaded value can send
// the simulation or the charts beyond their arithmetic.
inline constexpr double kMaxBodySpeed = 3000;   // m/s: nothing here flies Mach 9
inline constexpr double kMaxBodyLength = 500;   // m: longer than any ship afloat
inline constexpr double kMaxCoverage = 50'000;  // m: an overwatch node's radius
inline constexpr int kMaxOverwatchNodes = 8;    // two a leg, a few in hand-over

inline constexpr int kWeaponSlots = 7;
inline constexpr int kMaxDecoys = 8;
inline constexpr double kDecoyRegenS = 10;

// Own boat limits shared by the helm, the plant and the array.
inline constexpr double kArrayTowCapMPS = 6.5;  // fastest the array may stream at
inline constexpr double kRadioDepth = 12;       // an antenna clears the surface above this
inline constexpr double kHullPoints = 160;      // a sound hull; a tender restores it
inline constexpr double kCrushDepth = 520;      // metres; deeper, the hull is crushed by degrees

// Signals intercept: the horizon of every receiver, ours and the enemy's, in
// metres, and the exposure at which the enemy's picture of us is reported building.
inline constexpr double kSigintRange = 2600;
inline constexpr double kRFBuildingLevel = 0.2;
// Within the signals horizon of a receiver at source.
bool InSigintRange(const Entity& e, Vec2 source);

// The loads a patrol sails with and a tender restocks, in slot order, from the
// magazine table.
std::array<int, kWeaponSlots> StartLoads();

struct World {
  double T = 0;  // Ticks / 60 after every step, so stated times hold exactly
  sim::Phase Phase = sim::Phase::Running;
  double W = 0;
  double H = 0;
  const sim::Terrain* Terrain = nullptr;
  double ConvoyHeading = kPi;
  Entity* Player = nullptr;
  std::vector<Entity*> Entities;
  std::map<int, std::unique_ptr<Entity>> byID;  // owns every entity ever added
  // Records whose ID was given to a later one: kept while Entities lists them.
  std::vector<std::unique_ptr<Entity>> displaced;
  std::map<int, Contact> Contacts;
  std::map<int, double> Detect;
  std::array<int, kWeaponSlots> Ammo = StartLoads();
  int SelWeapon = 0;
  int SelTarget = -1;
  int Wave = 1;
  int Score = 0;
  int Kills = 0;
  int ShotsFired = 0;
  int HitsLanded = 0;
  int MerchantsLeft = 0;
  bool CampaignOn = false;
  int Sorties = 0;
  int SunkQuota = 0;
  bool AtBase = false;
  double Alert = 0;
  int alertBand = 0;
  int Escalation = 0;
  double SlipAt = 0;
  std::vector<std::string> FleetQ;
  double nextConvoy = 0;
  double nextFriend = 0;
  double nextHK = 0;
  double PingUntil = 0;
  double PingCooldown = 0;
  double Link = 1;
  bool Networked = false;
  double Battery = 120;
  double ReactorDraw = 0;
  double ReactorOut = 0;
  double Brownout = 0;
  double Thermocline = 150;
  double ThermoPhase = 0;
  double WakeRange = 0;
  bool WakeActive = false;
  int Decoys = kMaxDecoys;
  double decoyCD = 0;
  double decoyRT = kDecoyRegenS;
  bool MastDeployed = false;
  int MastID = -1;
  bool MastRetract = false;
  double mastCD = 0;
  bool RFActive = false;
  double RFExposure = 0;
  bool rfWasFixed = false;
  bool rfWasBuilding = false;
  bool ArrayDeployed = false;
  bool ArrayStowing = false;
  double ArrayPayout = 0;
  int ArrayID = -1;
  double arrayCD = 0;
  bool ArrayStation = false;
  double tubeCD = 0;
  double mslCD = 0;
  double othCD = 0;
  double tacCD = 0;
  double icbmCD = 0;
  double hyperCD = 0;
  int lastGC = 0;
  int nextID = 0;
  std::int64_t Ticks = 0;  // whole ticks of simulated time: T × 60
  bool ICBMArmed = false;
  Vec2 ICBMTarget;
  std::string ICBMTargetName;
  bool ICBMComplete = false;
  bool ICBMAimSet = false;
  Vec2 ICBMAim;
  std::string ICBMAimName;
  int NukesUsed = 0;
  bool NuclearAlert = false;
  std::vector<Event> events;
  uniformRand rng;
  saveSource rngSrc;
  std::vector<Vec2> Route;
  bool RouteOn = false;
  int RouteLeg = 0;
  bool RouteAllStop = false;
  std::vector<bool> baseHeld;
  int LegIndex = 0;
  int LegSunk = 0;
  cappedRing<JournalLine, kJournalLines> Journal;
  cappedRing<Vec2, kTrackPoints> Track;
  std::vector<bool> BaseDead;
  int BaseAim = -1;
  double nextStrike = 0;
  bool quotaHeld = false;
  bool strikeWatch = false;
  std::vector<Entity*> hullBuf;
  std::vector<Entity*> decoyBuf;
  std::vector<Entity*> inboundBuf;
  std::vector<Entity*> nodeBuf;

  World() = default;
  // Entities, contacts and the generator's wrapper point into the world itself.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Registers an entity, giving it the next ID when it has none; returns the
  // world's own copy.
  Entity& Add(Entity e);
  // Any entity ever added, dead ones included; nullptr when unknown.
  Entity* Ent(int id) const;
  // The pending events in emission order; the queue is left empty.
  std::vector<Event> DrainEvents();
  // Advances one tick of 1/60 second.
  void Step(const Input& in);
  // Called by the shell after every step: the own boat's breadcrumb trail.
  void NoteTrack();
  // The fleet situation report asked for by the player.
  std::string Sitrep();

  // Puts the clock at the tick nearest t seconds (fixtures, a restored save).
  void SetClock(double t);
  // The clock reading a whole number of ticks (the nearest to the given
  // seconds) after T, or after the tick nearest from: a delay timed with it
  // ends exactly on its tick, where a plain sum may miss it by a rounding.
  double clockAfter(double seconds) const;
  static double clockAfter(double from, double seconds);

  // A uniform draw in [0, 1) from the world's savable source.
  double rnd() { return rng.Float64(); }
  void emit(EventType type, Vec2 pos, double depth, double amount, sim::Kind who, std::string msg);

  // Sub-updates of the tick, in the order Step runs them.
  void updateLink();
  void updateReactor();
  RouteLook routeLookAhead() const;
  // Steers as the look-ahead says: moves on past the pins reached and ends the
  // run, with all stop after the last pin.
  RouteOrder routeSteer();
  void updatePlayer(const Input& in);
  void updateBases();
  void updateCampaign();
  void updateEnemyStrikes();
  void updateMast();
  void updateArray();
  void updateWater();
  void updateMerchants();
  void updateCorvettes();
  void updateWeapons();
  void regenDecoys();
  void updateSonar();
  void updateEnemyDrones();
  void updateOverwatch();
  void updateNetwork();
  void updateRF();
  void checkObjective();
  void gc();

  // Construction steps.
  void spawnWave();
  void startCampaign();
  void spawnOverwatch();
  void recountMerchants();
  // Fleet messages: queued orders and news wait for the radio to be up.
  void Queue(std::string_view msg);
  void Deliver();
  void noteJournal(EventType type, sim::Kind who, std::string_view msg, Vec2 pos, double depth,
                   double amount);
  // Announces the alert band once each time the theatre's alert rises into a higher one.
  void noteAlert();

  // The own boat: plant, self-noise, mast, towed array and the route pilot.
  void SetReactorMode(int mode);
  double reactorMaxSpeed() const;
  double playerNoise() const;
  void DeployMast();
  void RetractMast();
  void DeployArray();
  void StowArray();
  // Why a deployment would be refused now; empty when it would go ahead.
  std::string MastHold() const;
  std::string ArrayHold() const;
  bool mastUp() const;
  bool ArrayTowed() const;
  bool arrayStreamed() const;
  // Mast up, array streamed or the boat shallow enough to be heard on the radio.
  bool radioUp() const;
  Vec2 rfSource() const;
  void ApplyRoutePilot(Input& in);
  bool routePinDone(const Entity& e, Vec2 pin) const;
  double FlankMPS() const;
  bool LegShallow(Vec2 from, Vec2 to) const;
  Leg ActiveLeg() const;
  // Weapons: strike tasking, the theatre's move to war and the own weapons in flight.
  void ArmICBMTasking();
  void DeclareWar();
  // Orders the own-boat update hands to sonar, fire control and defence.
  void RequestPing();
  void CycleTarget();
  // The eligible contact believed nearest the point, strictly inside the radius
  // (metres); its ID, or -1.
  int DesignateNear(double x, double y, double radius) const;
  // Sets the ballistic missile's aim point; an empty name marks an open area.
  void PlayerAimICBM(std::string_view name, double x, double y);
  void FireWeapon();

  // Torpedo defence: decoys, the enemy's torpedoes and the own interceptors.
  void DeployDecoy();
  void launchEnemyTorpedo(Entity& corvette);
  void updateEnemyTorpedo(Entity& torpedo);
  void updateInterceptor(Entity& interceptor);
  // The alive enemy strike missile nearest the own boat, at any range; nullptr when none.
  Entity* NearestInbound() const;

  // Sensors: the active ping window and the overwatch stations of a leg.
  bool pinging() const { return T < PingUntil; }
  void retargetOverwatch(const Leg& leg);
  Entity& spawnNode(Vec2 centre, double coverage, double phase);

  // The demo patrol's sweep: the point to steer for at time t while no target
  // is held. The sweep is laid on the sea, so the boat's own position does not
  // move it.
  Vec2 searchWaypoint(Vec2 from, double t) const;
};

// The flat-world wave configuration.
std::unique_ptr<World> New(std::int64_t seed);
// The campaign on the real map of the western Pacific.
std::unique_ptr<World> NewRealMap(std::int64_t seed);

}  // namespace sim
