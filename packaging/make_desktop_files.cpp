// Build-time tool: draws the icons and writes the manual page and the bash
// completion for the desktop install.
//
//   make_desktop_files OUT_DIR APP_ID RELEASE_DATE MAINTAINER SIZE...
//
// writes OUT_DIR/icons/hicolor/SIZExSIZE/apps/APP_ID.png for every size, the
// scalable APP_ID.svg beside them, OUT_DIR/brinewolf.6, OUT_DIR/brinewolf.bash
// and OUT_DIR/changelog, the release's entry in Debian's change-log form.
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/capture.h"
#include "game/desktop.h"
#include "game/screens.h"
#include "manual.h"

namespace fs = std::filesystem;

namespace {

// Icon themes go up to 512 px; past that an icon is no longer an icon.
constexpr int kLargestIcon = 512;

// Binary mode writes the bytes unchanged, which the PNG data needs. A failed open leaves failbit
// set, so the check after flush catches it as well as a failed write.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Returns OUT_DIR/icons/hicolor/SIZE/apps, making any missing directories; an existing one is
// fine, and a failure throws a filesystem_error that main reports.
fs::path iconFolder(const fs::path& out, std::string_view size) {
  fs::path folder = out / "icons" / "hicolor" / size / "apps";
  fs::create_directories(folder);
  return folder;
}

// The scale is the side over the 128-unit layout, so 48 px draws at 0.375 and the whole layout
// fills every size; the file goes in the 48x48 folder.
void writeIcon(const fs::path& out, const std::string& appId, int size) {
  platform::Image image(size, size, size / game::kIconUnits);
  game::drawIcon(image);
  const std::string side = std::to_string(size);
  std::vector<std::uint8_t> png = platform::encodePNG(image);
  writeText(iconFolder(out, side + "x" + side) / (appId + ".png"),
            std::string(png.begin(), png.end()));
}

// writeSVG reports failure as a non-empty message instead of throwing, so it is thrown here for
// main.
void writeScalableIcon(const fs::path& out, const std::string& appId) {
  const fs::path path = iconFolder(out, "scalable") / (appId + ".svg");
  const std::string error =
      platform::writeSVG(path.string(), game::kIconUnits, game::kIconUnits,
                         [](platform::Image& canvas) { game::drawIcon(canvas); });
  if (!error.empty()) throw std::runtime_error(error);
}

// The whole argument must be a decimal number from 1 to kLargestIcon: "48px" fails because parsing
// stops before "px", and "0" and "600" fail the range.
int iconSize(std::string_view arg) {
  int size = 0;
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
  if (ec != std::errc() || end != arg.data() + arg.size() || size < 1 || size > kLargestIcon)
    throw std::runtime_error("not an icon size: " + std::string(arg));
  return size;
}

// The same whole-text parse without a range; the date's fields use it and leave their ranges to
// year_month_day::ok.
int number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::runtime_error("not a number: " + std::string(text));
  return value;
}

// YYYY-MM-DD as a change log dates it: "Wed, 16 Dec 2026 12:00:00 +0000"
// (the release's day; its hour is not kept).
std::string changelogDate(std::string_view date) {
  // Only the shape is checked here; number checks the digits and ok() the calendar, so a 30th of
  // February passes this line and fails below.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-')
    throw std::runtime_error("not a YYYY-MM-DD date: " + std::string(date));
  using namespace std::chrono;
  const year_month_day day{year(number(date.substr(0, 4))),
                           month(static_cast<unsigned>(number(date.substr(5, 2)))),
                           std::chrono::day(static_cast<unsigned>(number(date.substr(8, 2))))};
  if (!day.ok()) throw std::runtime_error("no such day: " + std::string(date));
  constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // c_encoding counts from 0 for Sunday, matching kDays; the month index is its number less one,
  // so month 3 gives "Mar". The day is copied from the text and keeps its leading zero.
  const weekday wd{sys_days(day)};
  std::string out(kDays[wd.c_encoding()]);
  out.append(", ").append(date.substr(8, 2)).append(" ");
  out.append(kMonths[static_cast<unsigned>(day.month()) - 1]).append(" ");
  return out.append(date.substr(0, 4)).append(" 12:00:00 +0000");
}

// One entry: the heading line with version, distribution and urgency, one bullet naming the
// release, then the trailer with the maintainer, two spaces and the date.
std::string changelog(std::string_view version, std::string_view date,
                      std::string_view maintainer) {
  std::string text = "brinewolf (";
  text.append(version).append(") unstable; urgency=medium\n\n");
  text.append("  * Brinewolf ").append(version).append(".\n\n");
  text.append(" -- ").append(maintainer).append("  ").append(changelogDate(date)).append("\n");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Needs the four fixed arguments and at least one SIZE. A usage error exits 2; any exception
  // below exits 1.
  if (argc < 6) {
    std::cerr << "usage: make_desktop_files OUT_DIR APP_ID RELEASE_DATE MAINTAINER SIZE...\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const std::string appId = argv[2];
    const std::string_view date = argv[3], maintainer = argv[4];
    // Sizes are written in argument order; a repeated size rewrites the same file, and a bad one
    // stops the run with earlier icons already on disk.
    for (int i = 5; i < argc; ++i) writeIcon(out, appId, iconSize(argv[i]));
    writeScalableIcon(out, appId);
    // One flag table feeds both the manual page and the completion, so they list the same flags.
    const std::vector<game::FlagInfo> flags = game::flagTable();
    writeText(out / "brinewolf.6",
              packaging::manPage(flags, game::HelpRows(), game::kProgramVersion, date));
    writeText(out / "brinewolf.bash", packaging::bashCompletion(flags));
    // The date reaches the manual page as given and is checked only here, so a malformed date
    // fails the run after the other files exist.
    writeText(out / "changelog", changelog(game::kProgramVersion, date, maintainer));
  } catch (const std::exception& e) {
    std::cerr << "make_desktop_files: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
