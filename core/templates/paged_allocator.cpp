#include "core/templates/paged_allocator.h"

// When set, pools still holding records at exit say so.
bool report_leaks_at_exit = true;
