#pragma once

// Xlib's default error handler ends the process on the first protocol error. JUCE replaces it
// only in its own applications, so a console host that opens a plug-in's window under a bare
// X server (no window manager) installs a lenient one itself, before JUCE starts.
void installLenientXErrorHandler();
