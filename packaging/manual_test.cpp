#include "manual.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace packaging {
namespace {

TEST(Roff, TextPrintsLiterally) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"plain words", "plain words"},
      {"--go/--attract", "\\-\\-go/\\-\\-attract"},
      {"a\\b", "a\\eb"},
      // A line that starts with a dot or a quote would be read as a request.
      {".hidden", "\\&.hidden"},
      {"'LON,LAT'", "\\&'LON,LAT'"},
      {"one\n.two", "one\n\\&.two"},
      {"mid.dle 'q'", "mid.dle 'q'"},
  };
  for (const Case& c : cases) EXPECT_EQ(roffText(c.in), c.out) << c.in;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ManPage, ListsEveryFlagWithItsTypeAndDefaultAndEveryKey) {
  const std::vector<game::FlagInfo> flags = game::flagTable();
  const std::string page = manPage(flags, game::HelpRows(), "9.8.7", "2031-02-03");
  EXPECT_NE(page.find(".TH BRINEWOLF 6 \"2031-02-03\" \"brinewolf 9.8.7\""), std::string::npos);
  for (const game::FlagInfo& f : flags) {
    std::string entry = "\\fB\\-" + std::string(f.name) + "\\fR";
    if (!f.type.empty()) entry += " \\fI" + std::string(f.type) + "\\fR";
    entry += "\n" + roffText(f.help);
    if (!f.fallback.empty()) entry += " (default " + roffText(f.fallback) + ")";
    EXPECT_NE(page.find(".TP\n" + entry + "\n"), std::string::npos) << f.name;
  }
  for (const game::helpRow& row : game::HelpRows())
    EXPECT_NE(page.find("\\fB" + roffText(row.Key) + "\\fR\n" + roffText(row.Desc) + "\n"),
              std::string::npos)
        << row.Key;
}

// The gamepad's controls stand beside the keys whose work they share, as on
// the help card, and not beside the keys' descriptions: a row's pad does
// only some of what its keys do ("X decoy · B ping" beside "E / F / M").
TEST(ManPage, PairsEachPadControlWithItsKeys) {
  const std::string page = manPage(game::flagTable(), game::HelpRows(), "1", "2000-01-01");
  const std::size_t from = page.find(".SH GAMEPAD\n"), to = page.find(".SH FILES\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string gamepad = page.substr(from, to - from);
  for (const game::helpRow& row : game::HelpRows()) {
    if (row.Pad.empty()) continue;
    EXPECT_NE(gamepad.find("\\fB" + roffText(row.Key) + "\\fR\n" + roffText(row.Pad) + "\n"),
              std::string::npos)
        << row.Pad;
    EXPECT_EQ(gamepad.find(roffText(row.Desc)), std::string::npos) << row.Desc;
  }
}

// Every request line is one the page means to make: no text of a table
// reaches the start of a line as a request of its own.
TEST(ManPage, MakesOnlyItsOwnRequests) {
  const std::vector<game::FlagInfo> flags = {{"odd", "string", ".starts with a dot", "'quoted'"}};
  const game::helpRow keys[] = {{"'", ".quote then dot"}};
  const std::set<std::string> requests = {".\\\"", ".TH", ".nh", ".ad", ".SH",
                                          ".TP",   ".PP", ".RS", ".RE"};
  for (const std::string& line : lines(manPage(flags, keys, "1", "2000-01-01"))) {
    if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
    EXPECT_TRUE(requests.contains(line.substr(0, line.find(' ')))) << line;
  }
}

}  // namespace
}  // namespace packaging
