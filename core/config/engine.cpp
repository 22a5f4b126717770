#include "core/config/engine.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

// The engine's version; the program's own version text (main/) is built
// from the same numbers.
#define ENGINE_VERSION_MAJOR 4
#define ENGINE_VERSION_MINOR 7
#define ENGINE_VERSION_PATCH 2
#define ENGINE_VERSION_STATUS "stable"
#define ENGINE_VERSION_BUILD "custom_build"
#ifndef VEXLO_VERSION_HASH
#define VEXLO_VERSION_HASH ""
#endif
#ifndef VEXLO_BUILD_TIMESTAMP
#define VEXLO_BUILD_TIMESTAMP 0
#endif

Engine *Engine::singleton = nullptr;

namespace {

const char *const LICENSE_TEXT =
		"Copyright (c) the Vexlo contributors.\n"
		"\n"
		"Permission is hereby granted, free of charge, to any person obtaining a copy\n"
		"of this software and associated documentation files (the \"Software\"), to deal\n"
		"in the Software without restriction, including without limitation the rights\n"
		"to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
		"copies of the Software, and to permit persons to whom the Software is\n"
		"furnished to do so, subject to the following conditions:\n"
		"\n"
		"The above copyright notice and this permission notice shall be included in all\n"
		"copies or substantial portions of the Software.\n"
		"\n"
		"THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
		"IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
		"FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
		"AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
		"LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
		"OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
		"SOFTWARE.\n";

// Zero-terminated name lists, turned into fresh arrays on each call.
const char *const NO_NAMES[] = { nullptr };
const char *const DEVELOPERS[] = { "The Vexlo contributors", nullptr };

Array names_array(const char *const *p_names) {
	Array names;
	for (int i = 0; p_names[i]; i++) {
		names.push_back(String::utf8(p_names[i]));
	}
	return names;
}

} // namespace

Engine::Engine() {
	singleton = this;
	// The OS's frame pacing reads the delay and the cap from here.
	OS::frame_limits_source = []() {
		OS::FrameLimits limits;
		if (Engine *engine = Engine::get_singleton()) {
			limits.frame_delay_msec = engine->get_frame_delay();
			limits.max_fps = engine->get_max_fps();
		}
		return limits;
	};
}

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

// All four rates recompute all three derived values.
void Engine::_update_effective_values() {
	effective_time_scale = time_scale * speed_factor;
	const double ticks = physics_ticks_per_second * speed_factor;
	effective_physics_ticks_per_second = ticks < 1 ? 1 : int32_t(ticks);
	const double steps = max_physics_steps_per_frame * speed_factor;
	effective_max_physics_steps_per_frame = max_physics_steps_per_frame > steps ? max_physics_steps_per_frame : int32_t(steps);
}

void Engine::set_physics_ticks_per_second(int p_ips) {
	ERR_FAIL_COND_MSG(p_ips <= 0, "Engine iterations per second must be greater than 0.");
	physics_ticks_per_second = p_ips;
	_update_effective_values();
}

void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	ERR_FAIL_COND_MSG(p_max_physics_steps <= 0, "Maximum number of physics steps per frame must be greater than 0.");
	max_physics_steps_per_frame = p_max_physics_steps;
	_update_effective_values();
}

void Engine::set_time_scale(double p_scale) {
	time_scale = p_scale;
	_update_effective_values();
}

void Engine::set_max_fps(int p_fps) {
	// The rendering device, once it exists, reads the cap from here.
	max_fps = p_fps > 0 ? p_fps : 0;
}

void Engine::set_audio_output_latency(int p_msec) {
	audio_output_latency = p_msec > 1 ? p_msec : 1;
}

void Engine::set_print_to_stdout(bool p_enabled) {
	print_line_enabled = p_enabled;
}

bool Engine::is_printing_to_stdout() const {
	return print_line_enabled;
}

void Engine::set_print_error_messages(bool p_enabled) {
	print_error_enabled = p_enabled;
}

bool Engine::is_printing_error_messages() const {
	return print_error_enabled;
}

void Engine::print_header(const String &p_string) const {
	if (print_header_enabled) {
		print_line(p_string);
	}
}

void Engine::print_header_rich(const String &p_string) const {
	if (print_header_enabled) {
		print_rich_line(p_string);
	}
}

Dictionary Engine::get_version_info() const {
	Dictionary info;
	info["major"] = ENGINE_VERSION_MAJOR;
	info["minor"] = ENGINE_VERSION_MINOR;
	info["patch"] = ENGINE_VERSION_PATCH;
	info["hex"] = (ENGINE_VERSION_MAJOR << 16) | (ENGINE_VERSION_MINOR << 8) | ENGINE_VERSION_PATCH;
	info["status"] = ENGINE_VERSION_STATUS;
	info["build"] = ENGINE_VERSION_BUILD;
	const String hash = VEXLO_VERSION_HASH;
	info["hash"] = hash.length() == 40 ? hash : String("unknown");
	info["timestamp"] = int64_t(VEXLO_BUILD_TIMESTAMP);
	String text = itos(ENGINE_VERSION_MAJOR) + "." + itos(ENGINE_VERSION_MINOR);
	if (ENGINE_VERSION_PATCH != 0) {
		text += "." + itos(ENGINE_VERSION_PATCH);
	}
	text += String("-") + ENGINE_VERSION_STATUS + " (" + ENGINE_VERSION_BUILD + ")";
	info["string"] = text;
	return info;
}

Dictionary Engine::get_author_info() const {
	Dictionary info;
	info["lead_developers"] = names_array(NO_NAMES);
	info["project_managers"] = names_array(NO_NAMES);
	info["founders"] = names_array(NO_NAMES);
	info["developers"] = names_array(DEVELOPERS);
	return info;
}

Dictionary Engine::get_donor_info() const {
	Dictionary info;
	for (const char *key : { "patrons", "platinum_sponsors", "gold_sponsors", "silver_sponsors", "diamond_members", "titanium_members", "platinum_members", "gold_members" }) {
		info[key] = names_array(NO_NAMES);
	}
	return info;
}

Array Engine::get_copyright_info() const {
	Dictionary part;
	part["files"] = names_array((const char *const[]){ "*", nullptr });
	part["copyright"] = names_array((const char *const[]){ "the Vexlo contributors.", nullptr });
	part["license"] = "Expat";
	Array parts;
	parts.push_back(part);
	Dictionary component;
	component["name"] = "Vexlo Engine";
	component["parts"] = parts;
	Array components;
	components.push_back(component);
	return components;
}

Dictionary Engine::get_license_info() const {
	Dictionary licenses;
	licenses["Expat"] = String::utf8(LICENSE_TEXT);
	return licenses;
}

String Engine::get_license_text() const {
	return String::utf8(LICENSE_TEXT);
}

String Engine::get_architecture_name() const {
#if defined(__x86_64__) || defined(_M_X64)
	return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
	return "arm64";
#else
	return "unknown";
#endif
}

void Engine::add_singleton(const Singleton &p_singleton) {
	ERR_FAIL_COND_MSG(singleton_ptrs.has(p_singleton.name), vformat("Can't register singleton '%s' because it already exists.", String(p_singleton.name)));
	singletons.push_back(p_singleton);
	singleton_ptrs[p_singleton.name] = p_singleton.ptr;
	if (p_singleton.ptr) {
		singleton_ids[p_singleton.name] = p_singleton.ptr->get_instance_id();
	}
}

void Engine::get_singletons(List<Singleton> *p_singletons) {
	for (const Singleton &s : singletons) {
		p_singletons->push_back(s);
	}
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	Object *const *E = singleton_ptrs.getptr(p_name);
	ERR_FAIL_COND_V_MSG(!E, nullptr, vformat("Failed to retrieve non-existent singleton '%s'.", String(p_name)));
	const ObjectID *id = singleton_ids.getptr(p_name);
	ERR_FAIL_COND_V_MSG(id && ObjectDB::get_instance(*id) == nullptr, nullptr, vformat("Singleton '%s' was freed while registered.", String(p_name)));
	return *E;
}

void Engine::remove_singleton(const StringName &p_name) {
	ERR_FAIL_COND(!singleton_ptrs.has(p_name));
	for (List<Singleton>::Element *e = singletons.front(); e; e = e->next()) {
		if (e->get().name == p_name) {
			singletons.erase(e);
			break;
		}
	}
	singleton_ptrs.erase(p_name);
	singleton_ids.erase(p_name);
}

bool Engine::is_singleton_user_created(const StringName &p_name) const {
	ERR_FAIL_COND_V(!singleton_ptrs.has(p_name), false);
	for (const Singleton &s : singletons) {
		if (s.name == p_name && s.user_created) {
			return true;
		}
	}
	return false;
}

bool Engine::is_singleton_editor_only(const StringName &p_name) const {
	ERR_FAIL_COND_V(!singleton_ptrs.has(p_name), false);
	for (const Singleton &s : singletons) {
		if (s.name == p_name && s.editor_only) {
			return true;
		}
	}
	return false;
}
