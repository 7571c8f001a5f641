#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// The input as text (readers take std::string; the bytes are kept as they are, NULs too).
std::string Text(const std::uint8_t* data, std::size_t size);

// Quietens the game's log (stderr) once: millions of refused inputs would each print a line.
void QuietLog();

// A folder of this process under the system's temporary directory, removed at exit.
const std::filesystem::path& Workspace();

// A copy of the assets folder in the workspace (the JSON folders copied, the media folders
// linked) that the engine reads its assets from: targets write their input into it as one
// more file next to the real ones, which it may reference. Made once per process.
const std::filesystem::path& AssetsCopy();

// Writes the bytes to `file` (its folder is created); aborts when that fails, since the target
// would then test nothing.
void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// An invariant of a reader does not hold for this input: prints it and aborts, which the
// fuzzer reports as a crash with the input.
[[noreturn]] void Broken(std::string_view what);

}  // namespace fuzz
