// Build-time tool: draws the icons and writes the manual page and the bash
// completion for the desktop install.
//
//   make_desktop_files OUT_DIR APP_ID RELEASE_DATE SIZE...
//
// writes OUT_DIR/icons/hicolor/SIZExSIZE/apps/APP_ID.png for every size, the
// scalable APP_ID.svg beside them, OUT_DIR/brinewolf.6 and OUT_DIR/brinewolf.bash.
#include <charconv>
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
#include "game/screens.h"
#include "icon.h"
#include "manual.h"

namespace fs = std::filesystem;

namespace {

// Icon themes go up to 512 px; past that an icon is no longer an icon.
constexpr int kLargestIcon = 512;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

fs::path iconFolder(const fs::path& out, std::string_view size) {
  fs::path folder = out / "icons" / "hicolor" / size / "apps";
  fs::create_directories(folder);
  return folder;
}

void writeIcon(const fs::path& out, const std::string& appId, int size) {
  platform::Image image(size, size, size / packaging::kIconUnits);
  packaging::drawIcon(image);
  const std::string side = std::to_string(size);
  std::vector<std::uint8_t> png = platform::encodePNG(image);
  writeText(iconFolder(out, side + "x" + side) / (appId + ".png"),
            std::string(png.begin(), png.end()));
}

void writeScalableIcon(const fs::path& out, const std::string& appId) {
  const fs::path path = iconFolder(out, "scalable") / (appId + ".svg");
  const std::string error =
      platform::writeSVG(path.string(), packaging::kIconUnits, packaging::kIconUnits,
                         [](platform::Image& canvas) { packaging::drawIcon(canvas); });
  if (!error.empty()) throw std::runtime_error(error);
}

int iconSize(std::string_view arg) {
  int size = 0;
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
  if (ec != std::errc() || end != arg.data() + arg.size() || size < 1 || size > kLargestIcon)
    throw std::runtime_error("not an icon size: " + std::string(arg));
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: make_desktop_files OUT_DIR APP_ID RELEASE_DATE SIZE...\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const std::string appId = argv[2];
    const std::string_view date = argv[3];
    for (int i = 4; i < argc; ++i) writeIcon(out, appId, iconSize(argv[i]));
    writeScalableIcon(out, appId);
    const std::vector<game::FlagInfo> flags = game::flagTable();
    writeText(out / "brinewolf.6",
              packaging::manPage(flags, game::HelpRows(), game::kProgramVersion, date));
    writeText(out / "brinewolf.bash", packaging::bashCompletion(flags));
  } catch (const std::exception& e) {
    std::cerr << "make_desktop_files: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
