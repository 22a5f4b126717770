#pragma once

// Registers Image and its loader classes, and the ".image" resource loader.
void register_image_types();
// Removes the ".image" loader and empties the image loader registry.
void unregister_image_types();
