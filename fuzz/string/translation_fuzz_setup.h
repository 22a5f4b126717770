#pragma once

// A translation server for one input of the locale and plural-rule targets:
// made and destroyed per input, so nothing outlives the run.

#include "core/os/memory.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "fuzz/fuzz_support.h"

struct FuzzTranslationServer {
	TranslationServer *server = nullptr;
	bool owned = false;

	FuzzTranslationServer() {
		fuzz_setup_variant();
		server = TranslationServer::get_singleton();
		if (!server) {
			server = memnew(TranslationServer);
			owned = true;
		}
	}
	~FuzzTranslationServer() {
		if (owned) {
			memdelete(server);
		}
	}
	FuzzTranslationServer(const FuzzTranslationServer &) = delete;
	FuzzTranslationServer &operator=(const FuzzTranslationServer &) = delete;
};
