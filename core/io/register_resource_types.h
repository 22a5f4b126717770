#pragma once

// Registers Resource and the resource classes of core/io with ClassDB; run
// once on the main thread at start-up, after the object classes.
void register_resource_types();

// Reports the resources still cached (leaks) and empties the cache; run once
// at shutdown, after the object leak report.
void unregister_resource_types();
