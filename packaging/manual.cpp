/*
 * Turns the program's flag table and key help rows into a roff manual page and a bash completion
 * script, each returned as one string. The page is fixed text with generated sections between:
 * optionEntry writes one tagged paragraph per flag, and tableEntries writes KEYS and GAMEPAD from
 * the same rows by picking different columns. Table text passes through roffText before it enters
 * the page. The script completes flag names, completes file names after the replay and dump flags,
 * and offers nothing after other flags that take a value.
 */
#include "manual.h"

namespace packaging {
namespace {

// The switches the parser answers with the usage itself; they sit outside the
// flag table because they set nothing.
constexpr std::string_view kHelpSwitches[] = {"h", "help"};
// The flags whose values name files: a recording, and the screenshots'
// comma list of tick:file items.
constexpr std::string_view kFileFlag = "replay", kShotsFlag = "dump";

// A flag with no type text takes no value; this decides whether the page shows a value placeholder
// and whether completion treats the next word as that flag's value.
bool isSwitch(const game::FlagInfo& flag) {
  return flag.type.empty();
}

// .TP starts a tagged paragraph whose tag is the next line, set in bold here and reset with \fR.
void paragraphTag(std::string& page, std::string_view tag) {
  page.append(".TP\n\\fB").append(roffText(tag)).append("\\fR\n");
}

// A tagged paragraph per row that has text in the body column: the tag
// column's text, then the body's.
void tableEntries(std::string& page, std::span<const game::helpRow> rows,
                  std::string_view game::helpRow::*tag, std::string_view game::helpRow::*body) {
  // The member pointers let one loop write KEYS (Key beside Desc) and GAMEPAD (Key beside Pad); a
  // row whose chosen body is empty is skipped, so a key with no pad control is absent from
  // GAMEPAD.
  for (const game::helpRow& row : rows) {
    if ((row.*body).empty()) continue;
    paragraphTag(page, row.*tag);
    page.append(roffText(row.*body)).append("\n");
  }
}

void optionEntry(std::string& page, const game::FlagInfo& flag) {
  page.append(".TP\n\\fB\\-").append(roffText(flag.name)).append("\\fR");
  // Switches show the bare name; other flags add their type text in italics after it, and a
  // default appears only when the table gives one.
  if (!isSwitch(flag)) page.append(" \\fI").append(flag.type).append("\\fR");
  page.append("\n").append(roffText(flag.help));
  if (!flag.fallback.empty()) page.append(" (default ").append(roffText(flag.fallback)).append(")");
  page.append("\n");
}

}  // namespace

// A '.' or ''' starting a line would be read as a request, so it gets the zero-width \& in front;
// a backslash becomes \e, which prints one; a dash becomes \-. lineStart begins true and is set
// again after each newline, so ".x" becomes "\&.x" and "a-b" becomes "a\-b".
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
  // .TH takes the title, section 6, the date, the source line and the manual's heading; the date
  // and version go in unescaped.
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
  // Written by hand as one tagged paragraph naming both spellings.
  page.append(".TP\n\\fB\\-h\\fR, \\fB\\-help\\fR\n");
  page.append("list the options with their help texts on standard error and exit\n");
  for (const game::FlagInfo& flag : flags) optionEntry(page, flag);
  page.append(".SH KEYS\n");
  tableEntries(page, keys, &game::helpRow::Key, &game::helpRow::Desc);
  page.append(".SH GAMEPAD\n");
  page.append("A game controller plugged in at any time takes the helm beside the keyboard.\n");
  page.append("The sticks act in proportion past the dead zone set on the options card (O).\n");
  // A pad control does some of what its row's keys do, and says which: the
  // help card's controller column beside the keyboard column.
  page.append("Beside the keys of KEYS, the controls that share their work, as the help card\n");
  page.append("(H) lists them:\n");
  tableEntries(page, keys, &game::helpRow::Key, &game::helpRow::Pad);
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
  // words collects every name as " -name", help switches first; valued joins the value-taking
  // flags other than the two file flags with '|', the alternation a case pattern needs.
  for (std::string_view name : kHelpSwitches) words.append(" -").append(name);
  for (const game::FlagInfo& flag : flags) {
    words.append(" -").append(flag.name);
    if (!isSwitch(flag) && flag.name != kFileFlag && flag.name != kShotsFlag)
      valued.append(valued.empty() ? "" : "|").append(flag.name);
  }
  std::string script =
      "# bash completion for brinewolf, written at build time from its flag table\n";
  script.append("_brinewolf() {\n");
  script.append("  local cur=${COMP_WORDS[COMP_CWORD]}\n");
  script.append("  COMPREPLY=()\n");
  script.append(R"(  # The word as typed (bash also breaks words at = and :), and the flag it
  # is the value of: the word before it, or its own head in -flag=value.
  local line=${COMP_LINE:0:COMP_POINT}
  local typed=${line##*[[:space:]]} flag= value before
  if [[ $typed == -*=* ]]; then
    flag=${typed%%=*} value=${typed#*=}
  else
    read -ra before <<<"${line%"$typed"}"
    ((${#before[@]} > 1)) && flag=${before[-1]}
    value=$typed
  fi
  flag=${flag#-} flag=${flag#-}  # -flag and --flag alike
  local file
  case $flag in
)");
  // Case arms match in order: the two file flags complete file names from their value, the other
  // valued flags complete nothing, and anything else, including no flag at all, completes flag
  // names.
  script.append("    ").append(kFileFlag).append(") file=$value ;;\n");
  script.append("    # Screenshots are TICK:FILE items, the last one being typed.\n");
  script.append("    ").append(kShotsFlag).append(")\n");
  // Only the last comma-separated item counts, and only once its colon is typed:
  // "130:/tmp/a.png,200:/tm" gives file "/tm", while "130:/tmp/a.png,20" completes nothing.
  script.append(R"(      [[ ${value##*,} == *:* ]] || return 0
      file=${value##*,} file=${file#*:} ;;
)");
  script.append("    ").append(valued).append(") return 0 ;;\n");
  script.append(R"(    *)
      [[ $typed == -*=* ]] && return 0
)");
  // substr(1) drops the leading space. A word typed with two dashes is matched with one removed
  // and the dash put back by -P, so "--noa" can complete to "--noaudio".
  script.append("      local flags=\"").append(words.substr(1)).append("\"\n");
  script.append(R"(      if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -P - -W "$flags" -- "${cur#-}"))
      else
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
      fi
      return 0 ;;
  esac
  # Bash replaces only the part of the word after its last break.
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$file"))
  COMPREPLY=("${COMPREPLY[@]/#/"${cur%"$file"}"}")
  compopt -o filenames 2>/dev/null
  return 0
}
complete -F _brinewolf brinewolf
)");
  return script;
}

}  // namespace packaging
