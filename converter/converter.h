// VELLUMX: one program that either writes README!.EXE (its own executable
// image followed by a text file) or, started under that name, pages the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/platform/pc.h"

namespace vlx {

// The program's entry on the PC: decides the mode and runs it.
int ConverterMain(pc::Pc& pc);

enum class Mode { kConverter, kViewer };

// The two names that decide the mode, compared exactly and with case.
inline constexpr std::string_view kConverterName = "VELLUMX.EXE";
inline constexpr std::string_view kViewerName = "README!.EXE";

// Slides an 11-byte window over the environment block; the first window that
// equals either name decides. Neither name anywhere: the converter.
Mode DecideMode(const std::vector<uint8_t>& block);

// Converter mode: banner, then README!.EXE from the text named by the first
// parameter. Ends the program on any failure.
void ConvertText(pc::Pc& pc);

// Viewer mode: pages the text behind the image of the program's own file.
[[noreturn]] void ShowText(pc::Pc& pc);

// Writes bytes and a line end to the console.
void WriteLine(pc::Pc& pc, std::string_view s);

}  // namespace vlx
