#include "core/typedefs.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--version") == 0) {
			printf("%d.%d.%d.%s\n", VEXLO_VERSION_MAJOR, VEXLO_VERSION_MINOR, VEXLO_VERSION_PATCH, VEXLO_VERSION_STATUS);
			return 0;
		}
		if (strcmp(argv[i], "--help") == 0) {
			printf("%s Engine v%d.%d.%d.%s\nUsage: %s [options]\n\n  --help      Display this help message.\n  --version   Display the version string.\n",
					VEXLO_VERSION_NAME, VEXLO_VERSION_MAJOR, VEXLO_VERSION_MINOR, VEXLO_VERSION_PATCH, VEXLO_VERSION_STATUS, argv[0]);
			return 0;
		}
	}
	return 0;
}
