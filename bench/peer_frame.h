#pragma once

#include <filesystem>
#include <optional>

// The frame of a level's gameplay scene as the game first presents it on a width x height screen,
// written into `folder` for the bare SDL peer (bench/window/bare_window.cpp --frame): a PNG of each
// image the frame draws, at the largest size it is drawn at, and "frame.txt" listing the draws in
// SDL's screen pixels (origin top-left):
//   clear R G B
//   image ID FILE                       a PNG in the same folder
//   font ID SIZE FILE                   a font file opened at SIZE pixels
//   text ID FONT WRAP ALIGN             the next line holds the text, with \n and \\ escaped;
//                                       WRAP 0 breaks only at line feeds, ALIGN 0 left 1 centre 2 right
//   copy ID SX SY SW SH X Y W H R G B A                   an upright copy
//   copyex ID SX SY SW SH X Y W H ANGLE FLIP R G B A      rotated or mirrored (FLIP 1: vertically)
//   quad ID SX SY SW SH X0 Y0 X1 Y1 X2 Y2 X3 Y3 R G B A   any other shape: bottom-left, bottom-right,
//                                                         top-right, top-left of the image
//   fill X Y W H R G B A
//   say ID SCALE X Y W H COLUMN ROW R G B A   a text scaled by SCALE, placed in the box by column
//                                             and row (0 left/top, 1 middle, 2 right/bottom)
//   clip X Y W H | noclip
// Source rectangles are in the PNG's pixels, colours in bytes. The path of "frame.txt", or nothing
// when the scene could not be drawn or written.
std::optional<std::filesystem::path> WritePeerFrame(const std::filesystem::path& folder, int level, int width,
                                                    int height);
