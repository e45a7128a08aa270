// Building the command text.
#include "command_text.h"

#include <cstring>

#include "jov_strings.h"

namespace quor::player {

// Arguments are joined with single blanks; an empty one, or one holding a blank or tab, is wrapped
// in double quotes unless it already holds a double quote, e.g. {"a b", "", "x"} gives "a b" "" x
// with the quotes.
std::string JoinArguments(std::span<const std::string> arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    const bool blank = a.empty() || a.find_first_of(" \t") != std::string::npos;
    line += blank && a.find('"') == std::string::npos ? '"' + a + '"' : a;
  }
  return line;
}

namespace detail {

// Appends at the current terminator and cuts `text` to what fits, so the buffer never holds more
// than kCommandSize - 1 characters; it relies on the buffer already holding a terminator.
void Append(CommandText& command, std::string_view text) {
  const size_t used = std::strlen(command.data());
  const size_t room = kCommandSize - 1 - used;
  const size_t take = text.size() < room ? text.size() : room;
  std::memcpy(command.data() + used, text.data(), take);
  command.text[used + take] = '\0';
}

// The stored text is cut at its first '~' before it is limited to 511 characters, so a '~' beyond
// that limit still ends it.
void StartCommandText(CommandText& command, std::string_view stored, std::string_view arguments) {
  stored = stored.substr(0, stored.find('~'));
  if (stored.size() > 511) stored = stored.substr(0, 511);
  command.text[0] = '\0';
  Append(command, stored);
  // A blank keeps the stored text and the first argument apart.
  if (!stored.empty() && !arguments.empty()) Append(command, " ");
  Append(command, arguments);
  RemoveMinusSwitches(command.data());
}

// A nonzero result from GetSwitch for '!' tells the caller to append the quick-play text.
bool TakeQuickPlaySwitch(CommandText& command) { return GetSwitch(command.data(), '!') != 0; }

}  // namespace detail

// The lambda captures the view by reference, which is enough because the template calls it before
// returning.
CommandText BuildCommandText(std::string_view stored, std::string_view arguments, std::string_view quickPlay) {
  return BuildCommandText(stored, arguments, [&] { return quickPlay; });
}

}  // namespace quor::player
