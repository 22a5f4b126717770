#pragma once

// Registers the loader and saver plug-in classes, installs the loader's
// services for resources, and adds the built-in formats of this area (the
// importer loader and saver, JSON); run once on the main thread at start-up.
void register_resource_io_types();

// Removes the formats again and clears all load tasks; run at shutdown.
void unregister_resource_io_types();
