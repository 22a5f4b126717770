#include "core/templates/rb_tree.h"

// Constant-initialised, so it holds its final values before any static
// constructor that builds a tree runs.
TreeNilNodeHead TreeNilNode = { 1, &TreeNilNode, &TreeNilNode, &TreeNilNode };
