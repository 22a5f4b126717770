/* A library for the dynamic-library tests: one exported answer. */
__declspec(dllexport) int vexlo_test_answer(void) {
	return 42;
}
