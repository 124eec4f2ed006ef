// The artwork's resource bundle. The kernel maps a file's pages 64 KiB at a time around each
// page read, so among the program's other read-only data the artwork's 165 KB were resident at
// every start, though they are read only when the board picture has to be written (and the 2x
// drawing only on a screen that scales). Aligned to 64 KiB on both sides in a section of their
// own, they stay on disk until then.
#include "platform/programfiles.h"

extern "C" const unsigned char calvora_artwork_bundle[];

asm(".pushsection .calvora_artwork, \"a\"\n"
    ".balign 65536\n"
    ".globl calvora_artwork_bundle\n"
    "calvora_artwork_bundle:\n"
    ".incbin \"" CALVORA_ARTWORK_BUNDLE
    "\"\n"
    ".balign 65536\n"
    ".popsection\n");

namespace {

const bool added = (calvora::AddResourceBundle(calvora_artwork_bundle), true);

}  // namespace
