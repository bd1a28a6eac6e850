#pragma once

// Decides, before JUCE parses a state block, whether parsing it is safe. JUCE's XML parser
// recurses once per nesting level, so a block of 100 000 nested elements (about 700 KB) overflows
// the host's stack while it loads a project, and a document type declaration would let the text
// expand entities or name files to read. A real state is a few hundred bytes of plain XML two
// levels deep, so the screen refuses anything far larger, deeper or less plain, and a refused
// block changes nothing, like any other malformed one.
namespace StateBlockScreen
{
// Far above any real state, which is under 1 KiB even with unknown elements carried along.
inline constexpr int maximumBlockBytes = 64 * 1024;

// The state nests two levels ("Parameters", then "PARAM"); the rest is headroom.
inline constexpr int maximumNestingDepth = 8;

// True when the block is at most maximumBlockBytes long and its text (as JUCE's wrapper
// frames it) is valid UTF-8 holding one element tree no deeper than maximumNestingDepth, made
// of plain elements, attributes, text, comments, CDATA and processing instructions.
bool admits (const void* data, int sizeInBytes) noexcept;
} // namespace StateBlockScreen
