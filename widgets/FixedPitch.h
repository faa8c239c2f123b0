#pragma once

class QFont;

// Columns of text line up only in a face whose glyphs are all one width. fontconfig's spacing
// flag is not that test: some faces of one width do not set it, and a named face may resolve to
// a proportional substitute, so the glyphs themselves are measured.
namespace zeq::FixedPitch {

bool hasEvenGlyphs(const QFont& font);
// `preferred` where its glyphs are of one width, else the system's fixed-pitch face at its size.
QFont orSystemFace(const QFont& preferred);

}  // namespace zeq::FixedPitch
