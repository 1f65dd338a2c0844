/*
 * Turns argv into a filled Options or an exit code, with CLI11 doing the parsing. ParseOptions
 * sets up the root app, then AddPlayOptions binds options to fields of Options and AddTools builds
 * the tree of command words. Numbers arrive as text, pass a validator built on WholeValue or
 * FiniteValue, and are then stored by a callback. After a successful parse CollectCommand flattens
 * the chosen words and their values into Options::command. After a failed one CommandChain and
 * Complaint word the line on stderr. The order of setup matters, since options and commands copy
 * settings of their parent when they are created.
 */
#include "app/options.h"

#include "platform/text/float_chars.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#ifndef BRICK_VERSION
// Must stay a string literal, because --version joins it to the program's name at compile time.
#define BRICK_VERSION "unknown"
#endif

namespace brick::app {
namespace {

// Stays below 2147483647, so the casts to long keep the value even where long has 32 bits.
constexpr long long kManyFrames = 1000000000;  // about half a year of play at 60 frames a second
constexpr long long kMostLevels = 1000000;

// The line breaks are set by hand and survive, because WrappingFormatter passes the root's
// description on unwrapped.
const char* const kAbout =
    "Brick Runner: run, lay bricks under your feet to climb, top the tower.\n"
    "\n"
    "Plays in a window. Hold the left mouse button, a touch, Space or a controller's\n"
    "B, X, Y or trigger to lay bricks and climb; release to fall (or switch on tap to\n"
    "hold in the settings). Arrows, Tab and Enter, or the d-pad and A, use the\n"
    "screens' buttons; a controller's Start opens the settings. F11 toggles full\n"
    "screen; Esc closes the settings or the store, or quits. The window keeps its\n"
    "size and full screen from one game to the next. Without a display it runs\n"
    "headless. The commands below are the designers' and testers' tools;\n"
    "`brickrun COMMAND --help` tells more.\n";

// Plain decimal digits after an optional minus: no plus sign, spaces, hex, fraction or exponent.
std::optional<long long> WholeValue(const std::string& text) {
  // Leading spaces and a plus sign fail in from_chars itself, and so does an empty text.
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use and still reports success, so "12x" is
  // caught by the end check. A number too big for long long comes back as an error in ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A finite number written in decimal ("60", "29.97", "1e2"); never inf, nan or hex.
std::optional<double> FiniteValue(const std::string& text) {
  double value = 0;
  auto [end, ec] = engine::DoubleFromChars(text.data(), text.data() + text.size(), value);
  // The same two checks as in WholeValue, and isfinite besides, which turns away "inf" and "nan"
  // should the conversion accept them.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Words the refusal for both number validators, so the two read alike: "expects a whole number
// from 16 to 8192, got '5'".
std::string Refusal(const char* kind, const std::string& min, const std::string& max,
                    const std::string& text) {
  return std::string("expects ") + kind + " from " + min + " to " + max + ", got '" + text + "'";
}

// CLI11 takes an empty string from a validator as acceptance and any other string as the error.
// Both bounds are inclusive. The empty second argument is the validator's description, which would
// otherwise be added to the option's type in the help.
CLI::Validator WholeNumber(long long min, long long max) {
  return CLI::Validator(
      [min, max](std::string& text) {
        std::optional<long long> value = WholeValue(text);
        if (value && *value >= min && *value <= max) return std::string();
        return Refusal("a whole number", std::to_string(min), std::to_string(max), text);
      },
      "");
}

// Works as WholeNumber does, on a double, with inclusive bounds.
CLI::Validator FiniteNumber(double min, double max) {
  return CLI::Validator(
      [min, max](std::string& text) {
        std::optional<double> value = FiniteValue(text);
        if (value && *value >= min && *value <= max) return std::string();
        // %g prints the bounds without trailing zeros, "1" and "1000", where std::to_string would
        // give "1.000000". Six significant digits with sign and exponent fit easily in 32
        // characters.
        char low[32], high[32];
        std::snprintf(low, sizeof low, "%g", min);
        std::snprintf(high, sizeof high, "%g", max);
        return Refusal("a number", low, high, text);
      },
      "");
}

// "NAME", or "StoreUI:PAGE" for the store turned to page 0 (skins) or 1 (bricks).
CLI::Validator ScreenRequest() {
  // Checks the form and not whether a screen of that name exists: a text without a colon passes as
  // it is.
  return CLI::Validator(
      [](std::string& text) {
        // The test for npos has to come before the substr, since npos + 1 wraps to 0 and would
        // read the whole text as the page.
        size_t colon = text.find(':');
        if (colon == std::string::npos) return std::string();
        std::optional<long long> page = WholeValue(text.substr(colon + 1));
        // compare covers everything before the colon, so "StoreUI2:1" is refused. "StoreUI:" is
        // refused too, as WholeValue finds no number in an empty text.
        if (text.compare(0, colon, "StoreUI") == 0 && page && *page >= 0 && *page <= 1)
          return std::string();
        return "expects a screen NAME or StoreUI:0 or StoreUI:1, got '" + text + "'";
      },
      "");
}

// An option or word holding a whole number from `min` to `max`, handed to `store` once checked.
CLI::Option* AddWhole(CLI::App& app, const std::string& name, const std::string& help,
                      long long min, long long max, std::function<void(long long)> store) {
  // Registered as a string option so that the raw text reaches WholeNumber instead of CLI11's own,
  // more lenient number conversion. CLI11 runs the checks before the callback, so the optional
  // dereferenced in the callback holds a value.
  return app
      .add_option_function<std::string>(
          name, [store](const std::string& text) { store(*WholeValue(text)); }, help)
      ->check(WholeNumber(min, max))
      ->type_name("N");
}

// The callback keeps a reference to `target` and the pointer `given`, so both must outlive the
// parse. --width and --height pass the same flag: either one alone marks the size as given.
CLI::Option* AddSize(CLI::App& app, const std::string& name, const std::string& help, int& target,
                     bool* given = nullptr) {
  return AddWhole(app, name, help, 16, 8192, [&target, given](long long v) {
    // The range of 16 to 8192 has been checked by now, so the cast to int loses nothing.
    target = static_cast<int>(v);
    if (given) *given = true;
  });
}

// --help in a terminal's width: CLI11 writes each description on one line, however long.
class WrappingFormatter : public CLI::Formatter {
 public:
  // Columns of a help line. Option and command descriptions get what the left column leaves: 80 -
  // 24 = 56.
  static constexpr size_t kWidth = 80;

  WrappingFormatter() { column_width(24); }

  // Lets CLI11 compose the text first, so that whatever it adds to the description is wrapped
  // along with it.
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrap(CLI::Formatter::make_option_desc(option), kWidth - column_width_);
  }
  // A command's own help opens with its description; brickrun's is laid out by hand.
  std::string make_description(const CLI::App* app) const override {
    // Only the root app has no parent. Wrap would run its hand-made lines together into one
    // paragraph.
    if (!app->get_parent()) return CLI::Formatter::make_description(app);
    return Wrap(app->get_description(), kWidth) + "\n";
  }
  // Replaces CLI11's row for a command in the list of commands, so that its description wraps to
  // the same 56 columns as an option's.
  std::string make_subcommand(const CLI::App* command) const override {
    std::stringstream out;
    CLI::detail::format_help(out, command->get_display_name(true),
                             Wrap(command->get_description(), kWidth - column_width_),
                             column_width_);
    return out.str();
  }

 private:
  // Breaks at spaces so that no line holds more than `room` characters.
  static std::string Wrap(const std::string& text, size_t room) {
    // Reading word by word turns any run of spaces or line breaks into a single break, so text
    // laid out by hand must not come through here. A word longer than `room` is not split and gets
    // a line to itself.
    std::string wrapped;
    size_t lineStart = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      // True at the very start and just after a break, when the current line is still empty and
      // needs no space before the word.
      bool first = wrapped.size() == lineStart;
      // The 1 is the joining space. With room for 10, "lay" and "bricks" make 3 + 1 + 6 = 10 and
      // share a line; "under" would make 16 and starts the next.
      if (!first && wrapped.size() - lineStart + 1 + word.size() > room) {
        wrapped += '\n';
        lineStart = wrapped.size();
        first = true;
      }
      wrapped += (first ? "" : " ") + word;
    }
    return wrapped;
  }
};

// The codes listed here repeat kExitDone, kExitFailed and kExitUsage in options.h and have to be
// kept equal to them by hand.
const char* const kSavesAndExitCodes =
    "Saved progress goes to $XDG_DATA_HOME/brickrun, or to ~/.local/share/brickrun\n"
    "when XDG_DATA_HOME is not set; --data-dir D keeps it in D instead.\n"
    "The console log: a window logs warnings and errors only; -v or BRICK_LOG=info\n"
    "logs from information up, BRICK_LOG=debug everything.\n"
    "\n"
    "Exit codes:\n"
    "  0  done: played, won the bot's levels, wrote what was asked\n"
    "  1  failed: the content did not load, the bot lost or got stuck, a check\n"
    "     found a fault, a file could not be read or written\n"
    "  2  bad command line (one line on stderr names the option and the value)\n";

// Options bind straight to the fields of `opt`, so a field whose option is absent keeps its
// default from options.h. The defaults named in the help texts are written out by hand and must
// follow those in options.h.
void AddPlayOptions(CLI::App& app, Options& opt) {
  app.add_flag("--headless", opt.headless, "run without a window, GL or audio");
  // Options::frames is an optional, so a given 0 stays distinct from no --frames at all, where
  // FramesOr supplies the fallback.
  AddWhole(app, "--frames", "run N frames, then exit (headless: default 600)", 0, kManyFrames,
           [&opt](long long v) { opt.frames = static_cast<long>(v); });
  // The lower bound keeps 1 / fps usable as a time step: from 1 second at --fps 1 down to 1 ms at
  // --fps 1000.
  app.add_option_function<std::string>(
         "--fps", [&opt](const std::string& text) { opt.fps = *FiniteValue(text); },
         "frames per simulated second, 1 to 1000 (default 60)")
      ->check(FiniteNumber(1.0, 1000.0))
      ->type_name("F");
  app.add_option("--data-dir", opt.dataDir,
                 "keep saved progress in D instead of the user's data folder")
      ->type_name("D");
  app.add_option("--assets", opt.assetsDir,
                 "read the game's content from D instead of the installed or built assets")
      ->type_name("D");
  app.add_option("--screenshot", opt.screenshot,
                 "render --frames frames (default 1) and save the last one")
      ->type_name("F.png");
  // ScreenRequest lets an unknown NAME through, so a misspelt screen does not end as a usage error
  // here.
  app.add_option("--open-screen", opt.openScreen,
                 "a screenshot or headless run opens screen NAME (StoreUI, SettingUI) after "
                 "frame 1; StoreUI:1 turns the store to its brick page")
      ->check(ScreenRequest())
      ->type_name("NAME");
  // A size given here wins over the size the window was left at.
  AddSize(app, "--width",
          "window, screenshot and preview width in pixels (default 540; a window otherwise "
          "opens at the size it was left at)",
          opt.width, &opt.sizeGiven);
  AddSize(app, "--height", "window, screenshot and preview height in pixels (default 960)",
          opt.height, &opt.sizeGiven);
  app.add_flag("--autoplay", opt.autoplay,
               "let the bot play (headless: one line per run; also in a window and for "
               "--screenshot)");
  AddWhole(app, "--levels", "levels the bot wins before it stops (default 1)", 0, kMostLevels,
           [&opt](long long v) { opt.levels = static_cast<long>(v); });
  // The text is read as a long long, which caps the seed at 9223372036854775807, half of what
  // uint64_t holds. As negatives are refused, the cast keeps the value.
  AddWhole(app, "--seed",
           "seed of the game's random draws and ad outcomes, and of the random player's "
           "choices (default 1)",
           0, std::numeric_limits<long long>::max(),
           [&opt](long long v) { opt.seed = static_cast<uint64_t>(v); });
  app.add_flag("--ads", opt.ads, "the bot takes the result screen's advertisement");
  app.add_flag("--store", opt.store,
               "the bot opens the store before each run, draws when it can afford it, and "
               "closes it again");
  app.add_flag("--random-play", opt.randomPlay,
               "the bot plays at random, as a careless player: holds and lets go blindly at "
               "times, takes advertisements or not, visits the store and the settings; its "
               "choices come from --seed");
  AddWhole(app, "--runs", "the bot plays N runs, won or lost, instead of --levels levels", 0,
           kMostLevels, [&opt](long long v) { opt.runs = static_cast<long>(v); });
  app.add_flag("--memory", opt.memory, "each autoplay line also tells the resident memory (kB)");
  app.add_flag("--startup-time", opt.startupTime,
               "after the first frame of a headless run, a window or a screenshot, print how "
               "long after the process started it ended (exact to 10 ms) and the wall clock "
               "then (--json: as JSON)");
  app.add_option("--sky", opt.sky, "show sky material PATH behind a scene that sets none")
      ->type_name("PATH");
  app.add_option("--out", opt.out, "where the preview and thumbnail tools write their picture")
      ->type_name("F.png");
  // Same range as the window's sides, but it leaves sizeGiven alone.
  AddSize(app, "--size", "thumbnail side in pixels (default 192)", opt.thumbnailSize);
  app.add_option("--mesh", opt.mesh, "thumbnail: the mesh every renderer of the template shows")
      ->type_name("PATH");
  app.add_option("--material", opt.material,
                 "thumbnail: the material every renderer of the template shows")
      ->type_name("PATH");
  app.add_flag("--json", opt.json, "tools and the bot print JSON (analytics, autoplay)");
  app.add_flag("-v,--verbose", opt.verbose, "log from information up, also in a window");
}

// One of the words a command takes exactly one of ("prefs list", "prefs get KEY").
CLI::App* AddChoice(CLI::App& parent, const std::string& name, const std::string& help) {
  // Makes the parent demand exactly one of its words. It is set again for each further word, which
  // changes nothing. A missing word then raises the RequiredError that Complaint looks for.
  parent.require_subcommand(1);
  return parent.add_subcommand(name, help);
}

// A name without dashes makes a positional in CLI11. No variable is bound to it: the value stays
// with the option until CollectCommand reads its results.
void AddWord(CLI::App& command, const std::string& name, const std::string& help) {
  command.add_option(name, help)->required();
}

// Declares the words and their help and runs no tool. Nearly everything declared here reaches the
// tools through Options::command; inspectLevel and drillCount are stored besides.
void AddTools(CLI::App& app, Options& opt) {
  CLI::App* tables =
      app.add_subcommand("tables", "economy: prices, multipliers and payouts as JSON lines");
  AddChoice(*tables, "economy", "the economy's prices and payouts, level by level");

  CLI::App* prefs = app.add_subcommand(
      "prefs", "list | get KEY | set KEY VALUE | reset | hash: the saved values [--data-dir D]");
  AddChoice(*prefs, "list", "one line per entry: key, kind, value");
  AddWord(*AddChoice(*prefs, "get", "the value under KEY (exit 1 when there is none)"), "KEY",
          "the entry's key");
  // Positionals are filled in the order they are added, so KEY has to be declared before VALUE,
  // and CollectCommand lists them in that same order.
  CLI::App* set = AddChoice(*prefs, "set", "an integer entry when VALUE is one, else a string");
  AddWord(*set, "KEY", "the entry's key");
  AddWord(*set, "VALUE", "the value");
  AddChoice(*prefs, "reset", "removes every entry, as a fresh install");
  AddChoice(*prefs, "hash", "a fingerprint of the whole saved state");

  app.add_subcommand("analytics",
                     "what the analytics stand-in recorded, a line per record [--json] "
                     "[--data-dir D]");

  CLI::App* inspect = app.add_subcommand(
      "inspect", "level L: the level's course and tower as the game builds them, as JSON");
  // The level arrives twice: "inspect level 3" sets inspectLevel to 3 and also leaves "3" as the
  // last of the command's words.
  AddWhole(*AddChoice(*inspect, "level", "level number LEVEL, from 1"), "LEVEL", "the level number",
           1, kMostLevels, [&opt](long long v) { opt.inspectLevel = static_cast<int>(v); })
      ->required();

  CLI::App* drill = app.add_subcommand(
      "drill", "saves [COUNT] | check JOURNAL: the save drill of tools/kill_saves.sh");
  // COUNT is not marked as required. Without it the callback does not run and drillCount stays
  // unset, which means no limit.
  AddWhole(*AddChoice(*drill, "saves",
                      "make the game's saves until killed, or COUNT of them, "
                      "journalling each [--seed S] [--data-dir D]"),
           "COUNT", "how many saves", 0, kManyFrames,
           [&opt](long long v) { opt.drillCount = static_cast<long>(v); });
  AddWord(*AddChoice(*drill, "check", "check the store against a drill's journal [--data-dir D]"),
          "JOURNAL", "the drill's journal");

  CLI::App* preview = app.add_subcommand(
      "preview", "level L | template PATH --out F.png: a top-down map, for designers");
  // The option is there for its range check and for the help, and its callback stores nothing.
  // RunPreview parses the word again from its arguments.
  AddWhole(*AddChoice(*preview, "level", "the level the game builds for LEVEL"), "LEVEL",
           "the level number", 1, kMostLevels, [](long long) {})  // the preview reads its words
      ->required();
  AddWord(*AddChoice(*preview, "template", "a template by resource path (Level/0)"), "PATH",
          "the template's resource path");

  CLI::App* thumbnail = app.add_subcommand(
      "thumbnail",
      "template PATH --out F.png [--size N] [--mesh Mesh/X --material Material/Y]: a "
      "store item's picture");
  AddWord(*AddChoice(*thumbnail, "template", "the template by resource path"), "PATH",
          "the template's resource path");

  CLI::App* check = app.add_subcommand(
      "check", "mipmaps [--assets D]: the game's mipmaps against the GL driver's own");
  AddChoice(*check, "mipmaps", "the game's own mipmaps against the driver's");
}

// The chosen command words and their values, in the order given ({"prefs", "set", "Coin", "5"}).
void CollectCommand(const CLI::App& app, std::vector<std::string>& words) {
  // Without an argument get_subcommands returns the commands that were actually given, not all
  // that are declared. The root's own options are not visited, as their values are in `opt`
  // already.
  for (const CLI::App* command : app.get_subcommands()) {
    words.push_back(command->get_name());
    // Takes positionals alone; a command's dashed options, such as its help flag, are no words of
    // the command.
    for (const CLI::Option* word : command->get_options())
      if (word->get_positional())
        for (const std::string& value : word->results()) words.push_back(value);
    // Goes down one level, from "prefs" to "set", after the outer word and its values, so the
    // order typed is kept.
    CollectCommand(*command, words);
  }
}

// "brickrun prefs set": the words of the commands chosen so far, for a refusal's line.
std::string CommandChain(const CLI::App& app) {
  // Stops at the deepest command that was recognised: for "prefs lsit" the chain is "brickrun
  // prefs".
  std::string chain = app.get_name();
  for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    chain += " " + at->get_name();
  }
  return chain;
}

// The last command chosen.
const CLI::App& LastCommand(const CLI::App& app) {
  // Gives back `app` itself when no command was given, which Complaint uses to tell that case
  // apart.
  const CLI::App* at = &app;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return *at;
}

// What went wrong, said for this game: a command given without its word lists the words.
std::string Complaint(const CLI::App& app, const CLI::ParseError& e) {
  const CLI::App& last = LastCommand(app);
  // The empty filter asks for all declared words, whereas a call without an argument would return
  // just those already chosen.
  std::vector<const CLI::App*> words = last.get_subcommands({});
  // CLI11's own message serves unless a command that has words was given none. "prefs get" without
  // its key is such a case: `get` has no words of its own, so the message about KEY stands.
  if (&last == &app || words.empty() || !dynamic_cast<const CLI::RequiredError*>(&e))
    return e.what();
  // For "brickrun prefs" this gives "expects one of list, get, set, reset, hash", in the order
  // AddTools declares them.
  std::string list;
  for (const CLI::App* word : words) list += (list.empty() ? "" : ", ") + word->get_name();
  return "expects one of " + list;
}

}  // namespace

// Callbacks write into `opt` while the parse runs, so after a refusal it may be partly filled. Use
// it only when the result is nullopt.
std::optional<int> ParseOptions(int argc, char** argv, Options& opt) {
  // The fixed name is what the help and CommandChain print, whatever path the program was started
  // by.
  CLI::App app(kAbout, "brickrun");
  app.formatter(std::make_shared<WrappingFormatter>());  // before the commands, which share it
  app.set_version_flag("--version", "brickrun " BRICK_VERSION);
  app.footer(kSavesAndExitCodes);
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.group("Commands");  // the heading of the tools, which take it from here
  // Options are taken after a command's words too ("prefs get Coin --data-dir D"); an option
  // given twice means its last value, so a script's defaults can be overridden after them.
  app.fallthrough();
  // Options copy these defaults when they are added, so this has to stand before AddPlayOptions.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddPlayOptions(app, opt);
  // Commands inherit fallthrough, the option defaults and the footer from the app as they are
  // created, so settings made after this call would not reach them.
  AddTools(app, opt);
  try {
    // Help and version requests leave CLI11 as exceptions too. They derive from ParseError, and so
    // does ExtrasError, so their handlers must stay above the general one.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // exit prints the help on stdout and returns 0, the value of kExitDone.
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ExtrasError& e) {
    std::fprintf(stderr, "%s: %s (see --help)\n", CommandChain(app).c_str(), e.what());
    return kExitUsage;
  } catch (const CLI::ParseError& e) {
    // A misspelt word ("prefs lsit") is the cause of the command that then goes missing.
    std::vector<std::string> extras = app.remaining(true);
    // For "prefs lsit" the whole line reads "brickrun prefs: 'lsit' was not expected; expects one
    // of list, get, set, reset, hash (see --help)". The argument true makes CLI11 gather leftovers
    // from the commands as well as from the root.
    std::string unexpected = extras.empty() ? "" : "'" + extras.front() + "' was not expected; ";
    std::fprintf(stderr, "%s: %s%s (see --help)\n", CommandChain(app).c_str(), unexpected.c_str(),
                 Complaint(app, e).c_str());
    return kExitUsage;
  }
  // Reached after a clean parse only, so the tools see a complete list of words; it stays empty
  // when no command was given.
  CollectCommand(app, opt.command);
  return std::nullopt;
}

}  // namespace brick::app
