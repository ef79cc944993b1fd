// Parser for the `.reg`-style text files that stand in for the registry. A file holds sections
// such as [HKEY_CURRENT_USER\Software\Ostrowin\Shared\Paths] followed by value lines:
//   "Name"="text with \\ and \" escapes"
//   @="default value"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,\        (continued on the next line)
//     03
//   "Path"=hex(2):41,00,00,00  (typed hex; types 1 and 2 are UTF-16LE text)
// Files are UTF-8 (a byte-order mark is skipped) or UTF-16LE with its byte-order mark. Comment
// lines start with ';'. A file is read the way an import applies it, line by line over what is
// there already: of two values for one name the later one wins, "Name"=- deletes a value and
// [-KEY] deletes a key with every key below it (the value lines under such a header go nowhere).
// Unknown roots are ignored, and so is every line that does not parse: bad input never fails a
// file, it only loses that line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reg {

enum class ValueType : std::uint32_t {
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

struct Value {
    std::u16string Name; // as written; empty for the default value
    ValueType Type = ValueType::String;
    std::u16string Text;            // String and ExpandString
    std::uint32_t DWord = 0;        // DWord
    std::vector<std::uint8_t> Data; // every hex form, as written
};

struct Key {
    std::u16string Path; // below the root, as first written
    std::vector<Value> Values;

    const Value* Find(std::u16string_view name) const;
    Value* Find(std::u16string_view name);
};

// One hive: keys by folded path (see FoldPath).
struct Hive {
    std::unordered_map<std::u16string, Key> Keys;

    const Key* Find(std::u16string_view path) const;
};

struct Hives {
    Hive CurrentUser;
    Hive LocalMachine;
};

// Key and value names compare without regard to ASCII letter case; repeated, leading and trailing
// backslashes in a key path are not significant.
std::u16string FoldPath(std::u16string_view path);
std::u16string FoldName(std::u16string_view name);

// Applies one file's bytes to `into`, as an import does: later values replace earlier ones (in
// their place in the key's order), deletions remove what earlier lines or files set.
void ImportRegFile(std::string_view bytes, Hives& into);
// The same, into empty hives.
Hives ParseRegFile(std::string_view bytes);

} // namespace reg
