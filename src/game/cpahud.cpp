// The closest-point-of-approach readout over the tactical chart.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "game/chart.h"
#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "sim/cpa.h"
#include "sim/fire.h"

namespace game {

// Gives 0 when there is no own boat or no contact; otherwise it gives the compass bearing of the
// aim from the own boat to the contact.
double cpaAimBearing(const sim::World& w, const sim::Contact* c) {
  if (!w.Player || !c) return 0;
  return sim::compassDeg(sim::Aim(w.Player->Pos, c->Pos));
}

std::string cpaText(const sim::World& w, const sim::Contact& c) {
  // cpaText needs a player boat; cpaReadout checks for one before calling it.
  const sim::Entity& own = *w.Player;
  // The own velocity is built from the heading's cosine and sine scaled by the speed, which is the
  // form SolveCPA takes.
  sim::Vec2 ownVel{std::cos(own.Heading) * own.Speed, std::sin(own.Heading) * own.Speed};
  sim::CPA cpa = sim::SolveCPA(own.Pos, ownVel, c.Pos, c.Vel);
  // A negative time means the closest point has already passed, so the readout shows the current
  // range in km instead.
  if (cpa.T < 0) return format("CPA PAST  %.1f KM", sim::Dist(own.Pos, c.Pos) / 1000);
  // Worked case: T = 125.4 s rounds to 125, which is shown as "02:05".
  long secs = std::lround(cpa.T);
  return format("CPA %.1f KM  %02ld:%02ld  %s", cpa.Dist / 1000, secs / 60, secs % 60,
                trueBearingText(cpaAimBearing(w, &c)).c_str());
}

std::optional<chartReadout> cpaReadout(const Game& g, const sim::World& w) {
  // The readout only shows in the tactical view, with an own boat, and when the interceptor slot
  // is not selected.
  if (g.viewMode != kViewTactical || !w.Player || w.SelWeapon == sim::kSlotInterceptor)
    return std::nullopt;
  auto it = w.Contacts.find(w.SelTarget);
  if (it == w.Contacts.end()) return std::nullopt;
  std::string line = cpaText(w, it->second);
  // The line is centred on x = 640 at scale 1.2, with its top at 68.
  const double x = 640 - g.text.width(line, 1.2) / 2;
  return chartReadout{std::move(line), palette::amber, x, 68, 1.2};
}

void drawCPA(platform::Image& dst, const Game& g, const sim::World& w) {
  if (std::optional<chartReadout> r = cpaReadout(g, w)) drawReadout(dst, g.text, *r);
}

}  // namespace game
