#pragma once

// Registers the script-visible file classes (FileAccess, DirAccess,
// PCKPacker) with ClassDB; run once on the main thread at start-up.
void register_file_types();
