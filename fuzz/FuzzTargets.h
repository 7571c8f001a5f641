#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The readers of outside input, each behind one entry point that takes a whole input (a file's
// bytes, a command line, a script). The libFuzzer programs (fuzz/FuzzMain.cpp) and the
// regression test of saved inputs (tests/fuzz) call the same functions, so an input that once
// failed is replayed exactly as the fuzzer ran it. An entry point returns normally for every
// input a reader handles as it should (accepted or refused with a message); a crash, a
// sanitizer report, an escaped exception or a broken invariant (FuzzSupport's Broken) is a
// finding.
namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // the folder of its corpus, dictionary and saved inputs
    Entry run;
};

// Every target, in the order `make fuzz` runs them.
std::span<const Target> Targets();

// profile.txt: PlayerProfile::Read, and a profile it accepts written and read back unchanged.
int Profile(const std::uint8_t* data, std::size_t size);
// settings.json in a data folder: Settings::Load, then the keys the game reads.
int Settings(const std::uint8_t* data, std::size_t size);
// A data asset file under a copy of the assets folder, loaded by a fresh registry.
int DataAssets(const std::uint8_t* data, std::size_t size);
// A scene file: SceneManager::LoadScene reads it and creates its objects and components; the
// same reader serves object templates (one root object instead of "objects").
int Scene(const std::uint8_t* data, std::size_t size);
// A UI package file as the game starts with it: GameBinder::AddPackage (read, every item built,
// the bound items checked), then every item created as the game's windows and lists do.
int UiPackage(const std::uint8_t* data, std::size_t size);
// Tab-separated tables: TableDataUtils::Parse in the column shapes the game uses.
int Table(const std::uint8_t* data, std::size_t size);
// An input script (--script): Script::Parse, and each path it names resolved on the stage.
int Script(const std::uint8_t* data, std::size_t size);
// The command line: one argument per line, to app::ParseOptions.
int Options(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
