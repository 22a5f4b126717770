// The allocator tests ask for impossible sizes on purpose and expect a null
// result; under a sanitizer that must not abort the program.
extern "C" const char *__tsan_default_options() {
	return "allocator_may_return_null=1";
}

extern "C" const char *__asan_default_options() {
	return "allocator_may_return_null=1";
}
