#pragma once

// Skips a test under ThreadSanitizer, naming the open fault it reports there;
// the test still runs in every other configuration.

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define VEXLO_SKIP_UNDER_TSAN(m_reason) GTEST_SKIP() << "Skipped under ThreadSanitizer: " << (m_reason)
#else
#define VEXLO_SKIP_UNDER_TSAN(m_reason) ((void)0)
#endif
