#include <csignal>

#include "embedded/font_bold.h"
#include "embedded/font_book.h"
#include "game/game.h"

namespace game {

std::unique_ptr<Game> bootGame(const CaptureFlags& flags, Tracer tracer) {
  // A file-size limit then fails the write that meets it (EFBIG), which the
  // save and the captures report, instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  auto g = std::make_unique<Game>();
  if (flags.dbg) g->tracer = std::move(tracer);
  g->trace("parsed flags");
  g->text.font = std::make_unique<platform::FontSource>(embedded::font_book());
  g->text.fontBig = std::make_unique<platform::FontSource>(embedded::font_bold());
  if (flags.noaudio)
    g->sounds.muted = true;
  else
    g->sounds.init(g->tracer);
  for (auto& [tick, file] : parseDumpList(flags.dump)) g->captures.dumpTicks.emplace(tick, file);
  g->captures.picture = parsePictureSize(flags.size).value_or(PictureSize{kScreenW, kScreenH});
  g->attract = sim::NewRealMap(kAttractSeed);
  g->captures.stage(*g, flags);
  return g;
}

}  // namespace game
