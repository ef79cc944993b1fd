// Finding and loading the family's companion libraries (the font cache, the vector engine).
//
// Three folders are computed once, on first use, from the registry key
// "Software\Ostrowin\Shared\Paths" (current user first, then local machine) and the running
// executable:
//   - host folder: the folder of /proc/self/exe;
//   - engine folder: the folder of the file path in "Zentrack engine";
//   - shared library folder: "Shared DLLs", or the engine folder when that is empty.
// Each folder ends in '/' or is empty. Paths read from the registry may be written with '\'
// separators, as the family's other platform writes them; every '\' is taken as '/', since a
// backslash inside an installation folder name is not a case worth keeping.
//
// Library names are written as on the family's other platform ("Glyphorra.dll"); the extension
// ".dll" stands for ".so" here, so a 64-bit lookup of "Glyphorra.dll" looks for
// "Glyphorra_x64.so", and a name already ending in "_x64.so" (or "_x64.dll") keeps its stem.
#pragma once

#include <string>
#include <string_view>

struct TSharedFolders {
    std::u16string Host;
    std::u16string Engine;
    std::u16string SharedLibs;
};

// Reads the folders now; SharedFolders() keeps the first result for the life of the process.
TSharedFolders ReadSharedFolders();
const TSharedFolders& SharedFolders();

// The file name looked for: ".so" in place of a missing or ".dll" extension; with Want64 only the
// file name part, carrying "_x64" before the extension.
std::u16string SharedLibraryFileName(std::u16string_view Name, bool Want64);

// The first existing file of shared library folder, engine folder and host folder (empty folders
// are skipped, never read as the working directory); the bare file name when none exists.
std::u16string ResolveSharedLibrary(std::u16string_view Name, bool Want64);
std::u16string ResolveSharedLibrary(std::u16string_view Name, bool Want64, const TSharedFolders& Folders);

// dlopen of the resolved path; a bare name goes through dlopen's normal search, which includes the
// run path of the library this code is linked into (so a library in build/lib with run path
// $ORIGIN finds companions beside it), and when that fails, the folder of that library itself.
// The loaded library finds its own dependencies through its own run path: there is no
// process-wide search folder to set. Returns nullptr on failure.
void* LoadSharedLibrary(std::u16string_view Name, bool Want64);
