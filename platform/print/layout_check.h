#pragma once
#include <string>
#include <vector>

#include "platform/print/recording.h"

namespace platform::print {

// The layout faults of one recorded sheet, each a sentence naming what it
// found: two texts over each other, a text that a line, a rectangle's edge or
// a filled bar runs through (a text wholly inside a rectangle or bar belongs
// to it), and anything but an image drawn outside the printable area
// `pageWidth` x `pageHeight`. Texts are taken by the boxes they were recorded with, so a
// sheet recorded with the face's metrics is checked as it comes out on paper.
// Touching is not overlapping: boxes must overlap by more than `slack` points
// each way.
std::vector<std::string> layoutFaults(const std::vector<DrawCall>& sheet, double pageWidth,
                                      double pageHeight, double slack = 0.2);

}  // namespace platform::print
