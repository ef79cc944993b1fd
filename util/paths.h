// Path text helpers. Paths inside the system are UTF-16; the folder separator is '/'.
#pragma once

#include <string>
#include <string_view>

constexpr char16_t PathDelim = u'/';

// Appends the separator when the last character is not one (an empty path becomes "/"). The name
// is the framework's; the separator is this platform's.
std::u16string IncludeTrailingBackslash(std::u16string_view path);

// The folder part including its trailing separator ("" when there is none), and the part after it.
std::u16string_view ExtractFilePath(std::u16string_view path);
std::u16string_view ExtractFileName(std::u16string_view path);

// The extension with its dot ("" when the file name has none).
std::u16string_view ExtractFileExt(std::u16string_view path);
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext);
