#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// An authored file that cannot be read or does not say what it must. The message names the
// file and the problem; loaders catch it at their boundary and log it as one line.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the authored content lives (the `assets` folder).
class Assets {
public:
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // Finds the assets folder from the program's real path: the installed data folder of its
    // prefix, the folder next to the program, one level up, or the source tree's from a program
    // of the build tree. Until then (and in programs that never call it) the root is the one
    // found from the running program.
    static void LocateFrom(const std::filesystem::path& executable);
    // An asset's full path from its path relative to the root ("scenes/Boot.json").
    static std::filesystem::path Path(std::string_view relative);
    // The whole text of an asset; AssetError naming the file when it cannot be read.
    static std::string ReadText(std::string_view relative);
};

}  // namespace engine
