/*
 * Turns the bytes of a registry text file into changes on a set of hives. The bytes are first
 * decoded to UTF-16, then a single pass over the lines either switches the current key, at a
 * section header, or changes a value in that key. All parsing works on views into the decoded
 * text, so that text has to outlive the parser. Keys are stored under their folded path and values
 * are compared by folded name, which is why lookups fold their argument the same way before
 * searching.
 */
#include "util/reg_file.h"

#include "util/utf.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace reg {

namespace {

// Folds ASCII letters only; other letters have to match exactly, so É and é stay different.
char16_t FoldChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsFolded(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsFolded(text.substr(0, prefix.size()), prefix);
}

// The carriage return counts as blank because NextLine splits at the line feed alone, which leaves
// one at the end of each CRLF line.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

std::u16string_view TrimLeft(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::u16string_view Trim(std::u16string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Parses 1..max_digits hex digits that make up all of `s`.
std::optional<std::uint32_t> ParseHex(std::u16string_view s, std::size_t max_digits) {
    if (s.empty() || s.size() > max_digits) return std::nullopt;
    std::uint32_t v = 0;
    for (char16_t c : s) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        // Each digit shifts in four bits, so "2a" gives 2, then 42. Callers pass at most 8 as the
        // limit, which just fills the 32 bits.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

std::u16string Decode(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string out;
        out.reserve(bytes.size() / 2);
        // Starts behind the byte-order mark and joins pairs low byte first: 41 00 becomes U+0041.
        // An odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return out;
    }
    // Left in place, the mark would precede the first line's '[' or quote and Run would skip that
    // line.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return utf8_to_utf16(bytes);
}

// Reads a quoted string at the start of `s` (which begins with '"'); on success `s` is left
// behind the closing quote. Only \\ and \" are escapes; any other backslash stands for itself.
std::optional<std::u16string> ParseQuoted(std::u16string_view& s) {
    std::u16string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"') {
            s.remove_prefix(i + 1);
            return out;
        }
        // Steps onto the escaped character, so the push below stores it without its backslash:
        // a\\b yields a\b, while C:\x stays as it is. An escaped quote is also kept from ending
        // the string.
        if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) ++i;
        out.push_back(s[i]);
    }
    return std::nullopt;
}

std::u16string TextFromUtf16Bytes(const std::vector<std::uint8_t>& data) {
    std::u16string out;
    // Stops at the first zero unit, so 41,00,42,00,00,00 gives "AB"; an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}

class Parser {
public:
    Parser(std::u16string_view text, Hives& into) : text_(text), hives_(into) {}

    void Run() {
        // ReadHex draws continuation lines from the same NextLine, so this loop resumes behind
        // them and does not see them as lines of their own.
        while (auto line = NextLine()) {
            const std::u16string_view s = TrimLeft(*line);
            if (s.empty() || s.front() == u';') continue;
            if (s.front() == u'[') {
                OpenSection(s);
            } else if (s.front() == u'"' || s.front() == u'@') {
                ReadValue(s);
            }
        }
    }

private:
    std::optional<std::u16string_view> NextLine() {
        if (done_) return std::nullopt;
        const std::size_t end = text_.find(u'\n', pos_);
        if (end == std::u16string_view::npos) {
            // The flag tells the end of the text from an empty last line: "a\n" yields "a", then
            // an empty line, then nothing.
            done_ = true;
            return text_.substr(pos_);
        }
        const std::u16string_view line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return line;
    }

    // Points key_ at the section's key, creating it if needed, so a header without values still
    // makes the key exist. A key that is already there keeps its values and the path spelling it
    // was first given.
    void OpenSection(std::u16string_view s) {
        // Cleared before any check, so that values under a rejected or deleting header cannot land
        // in the previous section.
        key_ = nullptr;
        // The last bracket closes the header, so a key name may itself contain ']'. The text
        // starts with '[', so a match is at index 1 or later and close - 1 cannot wrap.
        const std::size_t close = s.rfind(u']');
        if (close == std::u16string_view::npos) return;
        std::u16string_view inner = s.substr(1, close - 1);
        const bool remove = !inner.empty() && inner.front() == u'-';
        if (remove) inner.remove_prefix(1);
        const std::size_t slash = inner.find(u'\\');
        const std::u16string_view root = inner.substr(0, slash);
        const std::u16string_view path =
            slash == std::u16string_view::npos ? std::u16string_view{} : Trim(inner.substr(slash + 1));
        Hive* hive = nullptr;
        if (EqualsFolded(root, u"HKEY_CURRENT_USER") || EqualsFolded(root, u"HKCU")) {
            hive = &hives_.CurrentUser;
        } else if (EqualsFolded(root, u"HKEY_LOCAL_MACHINE") || EqualsFolded(root, u"HKLM")) {
            hive = &hives_.LocalMachine;
        } else {
            return;
        }
        if (remove) {
            RemoveKey(*hive, FoldPath(path));
            return;
        }
        // Map nodes stay put, so the pointer survives later insertions.
        key_ = &hive->Keys.try_emplace(FoldPath(path), Key{std::u16string(path), {}}).first->second;
    }

    void ReadValue(std::u16string_view s) {
        Value value;
        if (s.front() == u'@') {
            s.remove_prefix(1);
        } else {
            auto name = ParseQuoted(s);
            if (!name) return;
            value.Name = std::move(*name);
        }
        s = TrimLeft(s);
        if (s.empty() || s.front() != u'=') return;
        s = TrimLeft(s.substr(1));
        bool ok = false;
        // Tested before the other forms, and only a lone '-' counts. Deleting a value that does
        // not exist changes nothing.
        if (!s.empty() && s.front() == u'-' && Trim(s.substr(1)).empty()) {
            if (key_)
                std::erase_if(key_->Values, [&](const Value& v) { return EqualsFolded(v.Name, value.Name); });
            return;
        }
        if (!s.empty() && s.front() == u'"') {
            auto text = ParseQuoted(s);
            // Anything but blanks behind the closing quote rejects the line, even a comment.
            ok = text && Trim(s).empty();
            if (ok) value.Text = std::move(*text);
        } else if (StartsWithFolded(s, u"dword:")) {
            const auto v = ParseHex(Trim(s.substr(6)), 8);
            ok = v.has_value();
            value.Type = ValueType::DWord;
            value.DWord = v.value_or(0);
        } else if (StartsWithFolded(s, u"hex")) {
            ok = ReadHex(s.substr(3), value);
        }
        // The key is checked only now because ReadHex has to consume its continuation lines even
        // in a section that is being dropped.
        if (!ok || !key_) return;
        // Replacing in place keeps names unique within a key and keeps the value's position,
        // though the later spelling of the name takes over.
        if (Value* earlier = key_->Find(value.Name))
            *earlier = std::move(value);
        else
            key_->Values.push_back(std::move(value));
    }

    // The key and every key below it.
    static void RemoveKey(Hive& hive, const std::u16string& folded) {
        if (folded.empty()) return; // a root is not a key of its own to delete
        // Requiring a backslash right after the prefix limits this to real subkeys: deleting
        // software\a also removes software\a\b but leaves software\ab. The size test comes first
        // so that the index stays inside the path.
        std::erase_if(hive.Keys, [&](const auto& entry) {
            const std::u16string& path = entry.first;
            return path == folded ||
                   (path.size() > folded.size() && path.starts_with(folded) && path[folded.size()] == u'\\');
        });
    }

    // `s` follows "hex": either ":" or "(type):", then comma-separated bytes, where a trailing
    // backslash continues the list on the next line. The continuation lines are consumed even
    // when the value turns out bad.
    bool ReadHex(std::u16string_view s, Value& value) {
        std::uint32_t type = static_cast<std::uint32_t>(ValueType::Binary);
        bool ok = true;
        if (!s.empty() && s.front() == u'(') {
            const std::size_t close = s.find(u')');
            const auto t =
                close == std::u16string_view::npos ? std::nullopt : ParseHex(s.substr(1, close - 1), 8);
            if (!t) return false;
            type = *t;
            s.remove_prefix(close + 1);
        }
        if (s.empty() || s.front() != u':') return false;
        s.remove_prefix(1);
        for (;;) {
            s = Trim(s);
            const bool more = !s.empty() && s.back() == u'\\';
            if (more) s.remove_suffix(1);
            while (ok && !s.empty()) {
                const std::size_t comma = s.find(u',');
                const std::u16string_view token = Trim(s.substr(0, comma));
                s = comma == std::u16string_view::npos ? std::u16string_view{} : s.substr(comma + 1);
                // In "01, \" a blank remains once the backslash is cut and would be read as an
                // empty byte. An empty token with more text behind it, as in "01,,02", still fails
                // the value.
                if (token.empty() && s.empty()) break; // a trailing comma before the continuation
                const auto byte = ParseHex(token, 2);
                if (!byte)
                    ok = false;
                else
                    value.Data.push_back(static_cast<std::uint8_t>(*byte));
            }
            if (!more) break;
            const auto next = NextLine();
            // If the text ends after a continuation backslash, the bytes read so far still form
            // the value.
            if (!next) break;
            s = *next;
        }
        if (!ok) return false;
        // The number is stored without a check, so a type that ValueType does not name is kept
        // along with its bytes.
        value.Type = static_cast<ValueType>(type);
        if (value.Type == ValueType::String || value.Type == ValueType::ExpandString)
            value.Text = TextFromUtf16Bytes(value.Data);
        // Bytes come lowest first, so 2a,00,00,00 gives 42. The top byte is widened before the
        // shift because as an int it could reach the sign bit. With another length DWord stays 0,
        // and ReadDWord tells that case by the size of Data.
        if (value.Type == ValueType::DWord && value.Data.size() == 4)
            value.DWord = value.Data[0] | (value.Data[1] << 8) | (value.Data[2] << 16) |
                          (static_cast<std::uint32_t>(value.Data[3]) << 24);
        return true;
    }

    std::u16string_view text_;
    std::size_t pos_ = 0;
    bool done_ = false;
    Hives& hives_;
    // Null while no section is accepting values.
    Key* key_ = nullptr;
};

} // namespace

std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = FoldChar(c);
    return out;
}

std::u16string FoldPath(std::u16string_view path) {
    std::u16string out;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t end = std::min(path.find(u'\\', i), path.size());
        const std::u16string_view part = path.substr(i, end - i);
        if (!part.empty()) {
            if (!out.empty()) out.push_back(u'\\');
            out += FoldName(part);
        }
        i = end + 1;
    }
    return out;
}

const Value* Key::Find(std::u16string_view name) const {
    for (const Value& v : Values)
        if (EqualsFolded(v.Name, name)) return &v;
    return nullptr;
}

Value* Key::Find(std::u16string_view name) {
    // as_const selects the const overload; without it this function would call itself without end.
    return const_cast<Value*>(std::as_const(*this).Find(name));
}

const Key* Hive::Find(std::u16string_view path) const {
    const auto it = Keys.find(FoldPath(path));
    return it == Keys.end() ? nullptr : &it->second;
}

void ImportRegFile(std::string_view bytes, Hives& into) {
    const std::u16string text = Decode(bytes);
    Parser(text, into).Run();
}

Hives ParseRegFile(std::string_view bytes) {
    Hives hives;
    ImportRegFile(bytes, hives);
    return hives;
}

} // namespace reg
