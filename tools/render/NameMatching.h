// What a user meant by a name typed on the command line: a choice named by
// the start of its text or of any word in it, and the nearest id to a typo.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The positions in `names` that `typed` may mean, ignoring case and reading a
// blank as a hyphen ("reel to reel" is "Reel-to-Reel"): the one it
// names whole; else the one whose name starts with it, when only one does; else
// every name that has a word starting with it (a word begins after a blank, a
// hyphen or another sign). One position is a match, more are ambiguous, none
// is unknown.
std::vector<std::size_t> namesStartingWith(const std::vector<std::string>& names, const std::string& typed);

// The name `typed` most likely misspells, ignoring case: the only one it starts,
// else the nearest by edits (a swap of neighbours is one edit) within one edit
// for short names and two for longer ones; nullopt when none is that close.
std::optional<std::string> nearestName(const std::vector<std::string>& names, const std::string& typed);
