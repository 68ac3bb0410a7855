#include "manual.h"

namespace packaging {
namespace {

// The switches the parser answers with the usage itself; they sit outside the
// flag table because they set nothing.
constexpr std::string_view kHelpSwitches[] = {"h", "help"};

bool isSwitch(const game::FlagInfo& flag) {
  return flag.type.empty();
}

void paragraphTag(std::string& page, std::string_view tag) {
  page.append(".TP\n\\fB").append(roffText(tag)).append("\\fR\n");
}

// A tagged paragraph per row that has a control in the given column: the
// control, then what it does.
void controlEntries(std::string& page, std::span<const game::helpRow> rows,
                    std::string_view game::helpRow::*control) {
  for (const game::helpRow& row : rows) {
    if ((row.*control).empty()) continue;
    paragraphTag(page, row.*control);
    page.append(roffText(row.Desc)).append("\n");
  }
}

void optionEntry(std::string& page, const game::FlagInfo& flag) {
  page.append(".TP\n\\fB\\-").append(roffText(flag.name)).append("\\fR");
  if (!isSwitch(flag)) page.append(" \\fI").append(flag.type).append("\\fR");
  page.append("\n").append(roffText(flag.help));
  if (!flag.fallback.empty()) page.append(" (default ").append(roffText(flag.fallback)).append(")");
  page.append("\n");
}

}  // namespace

std::string roffText(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (char ch : text) {
    if (lineStart && (ch == '.' || ch == '\'')) out += "\\&";
    if (ch == '\\') {
      out += "\\e";
    } else if (ch == '-') {
      out += "\\-";
    } else {
      out += ch;
    }
    lineStart = ch == '\n';
  }
  return out;
}

std::string manPage(std::span<const game::FlagInfo> flags, std::span<const game::helpRow> keys,
                    std::string_view version, std::string_view date) {
  std::string page = ".\\\" -*- coding: UTF-8 -*-\n";
  page.append(".\\\" Written at build time from the program's flag and key tables.\n");
  page.append(".TH BRINEWOLF 6 \"").append(date).append("\" \"brinewolf ");
  page.append(version).append("\" \"Games\"\n");
  // Neither hyphenate nor justify: flags and paths stay whole on their lines.
  page.append(".nh\n.ad l\n");
  page.append(R"(.SH NAME
brinewolf \- real-time submarine tactical simulation
.SH SYNOPSIS
\fBbrinewolf\fR [\fIoption\fR ...]
.SH DESCRIPTION
You command one attack submarine on a real map of the western Pacific \(em real
coastlines, a real depth grid \(em and hunt convoys while corvettes, drones and
strikes hunt back.
Without options the game opens on the title screen, with a demo patrol sailing
itself behind it.
It needs no sound card: without one it runs silent.
.PP
The options stage deterministic scenes for screenshots and demonstrations.
An option takes one dash or two.
Its value follows after "=" or as the next argument; a switch takes a value only
after "=" (for example \fB\-go=false\fR).
.SH OPTIONS
)");
  page.append(".TP\n\\fB\\-h\\fR, \\fB\\-help\\fR\n");
  page.append("list the options with their help texts on standard error and exit\n");
  for (const game::FlagInfo& flag : flags) optionEntry(page, flag);
  page.append(".SH KEYS\n");
  controlEntries(page, keys, &game::helpRow::Key);
  page.append(".SH GAMEPAD\n");
  page.append("A game controller plugged in at any time takes the helm beside the keyboard.\n");
  page.append("The sticks act in proportion past the dead zone set on the options card (O).\n");
  controlEntries(page, keys, &game::helpRow::Pad);
  page.append(R"(.SH FILES
.TP
\fI$XDG_CONFIG_HOME/brinewolf/patrol.sav\fR
The one save slot, written by F5 and read by F9; it is
\fI~/.config/brinewolf/patrol.sav\fR when XDG_CONFIG_HOME is not an absolute path.
.TP
\fI$XDG_CONFIG_HOME/brinewolf/settings.json\fR
The settings of the options card (O) and the window's size and fullscreen state, written when
one changes and read at start; it is \fI~/.config/brinewolf/settings.json\fR when
XDG_CONFIG_HOME is not an absolute path. Runs with capture options neither read nor write it.
.SH EXIT STATUS
.TP
\fB0\fR
The game was quit, or every screenshot asked for was written.
.TP
\fB1\fR
A screenshot could not be written, or the game could not start.
.TP
\fB2\fR
The command line did not parse; the options are listed on standard error.
.SH EXAMPLES
A screenshot of a live mission at the 130th update, without sound:
.PP
.RS
\fBbrinewolf \-noaudio \-go \-seed 5 \-dump 130:/tmp/a.png\fR
.RE
)");
  return page;
}

std::string bashCompletion(std::span<const game::FlagInfo> flags) {
  std::string words, valued;
  for (std::string_view name : kHelpSwitches) words.append(" -").append(name);
  for (const game::FlagInfo& flag : flags) {
    words.append(" -").append(flag.name);
    if (!isSwitch(flag)) {
      if (!valued.empty()) valued.append(" | ");
      valued.append("-").append(flag.name).append(" | --").append(flag.name);
    }
  }
  std::string script =
      "# bash completion for brinewolf, written at build time from its flag table\n";
  script.append("_brinewolf() {\n");
  script.append("  local cur=${COMP_WORDS[COMP_CWORD]}\n");
  script.append("  COMPREPLY=()\n");
  script.append("  # The word after a flag with a value is that value.\n");
  script.append("  case ${COMP_WORDS[COMP_CWORD - 1]} in\n");
  script.append("    ").append(valued).append(") return 0 ;;\n");
  script.append("  esac\n");
  script.append("  local flags=\"").append(words.substr(1)).append("\"\n");
  script.append("  if [[ $cur == --* ]]; then\n");
  script.append("    COMPREPLY=($(compgen -P - -W \"$flags\" -- \"${cur#-}\"))\n");
  script.append("  else\n");
  script.append("    COMPREPLY=($(compgen -W \"$flags\" -- \"$cur\"))\n");
  script.append("  fi\n");
  script.append("}\n");
  script.append("complete -F _brinewolf brinewolf\n");
  return script;
}

}  // namespace packaging
