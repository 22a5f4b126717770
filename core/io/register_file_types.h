#pragma once

// Registers the script-visible file classes (FileAccess, DirAccess,
// PCKPacker) with ClassDB; run once on the main thread at start-up.
void register_file_types();

// Releases what the file classes hold for the whole process (the random
// generator of encrypted files); run once at shutdown.
void unregister_file_types();
