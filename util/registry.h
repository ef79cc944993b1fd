// The read-only registry: the current user's and the local machine's hives, read from `.reg`-style
// text files (see reg_file.h) on first use.
//
// Files, in the order they are read:
//   - with OSTROWIN_REGISTRY_DIR set: user.reg, then machine.reg in that folder;
//   - otherwise $XDG_CONFIG_HOME/ostrowin/registry.reg (~/.config when the variable is unset or
//     not absolute), then /etc/ostrowin/registry.reg.
// Each section goes into the hive its header names. The files are imported as `.reg` files are
// (reg_file.h), the last listed first, so that the first listed has the last word: where two files
// set the same value, the first one's wins, and its "Name"=- and [-KEY] delete what a later one set.
// A missing or unreadable file adds nothing. Lookups may come from any thread.
#pragma once

#include "util/reg_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

enum class Root { CurrentUser, LocalMachine };

// The 32-bit view exists for callers written against a platform that keeps one. Linux has no
// separate 32-bit tree: both views read the same data, whichever a caller passes.
enum class View { Native, Bits32 };

bool KeyExists(Root root, std::u16string_view key, View view = View::Native);

std::optional<Value> ReadValue(Root root, std::u16string_view key, std::u16string_view name,
                               View view = View::Native);

// Text of a String or ExpandString value (no expansion); nullopt for a missing value or another type.
std::optional<std::u16string> ReadString(Root root, std::u16string_view key, std::u16string_view name,
                                         View view = View::Native);

// A DWord value; nullopt for a missing value or another type.
std::optional<std::uint32_t> ReadDWord(Root root, std::u16string_view key, std::u16string_view name,
                                       View view = View::Native);

// Every value of a key in the order the imports first set it: the last-listed file is imported
// first, so values only the first-listed file has come last.
std::vector<Value> ReadValues(Root root, std::u16string_view key, View view = View::Native);

// The files in order of precedence (the first has the last word), as the environment names them now.
std::vector<std::string> SourceFiles();

// Drops what was read, so that the next lookup reads the files again (tests change the folder).
void Reload();

} // namespace reg
