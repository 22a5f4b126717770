#pragma once

// The running engine's identity, the main loop's rates and counters, the
// GPU debugging switches and the table of named singletons through which
// scripts reach engine services. One instance, created first at start-up.

#include "core/object/object.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class Engine {
public:
	struct Singleton {
		StringName name;
		Object *ptr = nullptr;
		StringName class_name;
		bool user_created = false;
		bool editor_only = false;

		Singleton(const StringName &p_name = StringName(), Object *p_ptr = nullptr, const StringName &p_class_name = StringName()) :
				name(p_name), ptr(p_ptr), class_name(p_class_name) {}
	};

private:
	friend class Main;

	uint64_t frames_drawn = 0;
	uint32_t frame_delay = 0;
	uint64_t frame_ticks = 0;
	double process_step = 0;
	int32_t physics_ticks_per_second = 60;
	int32_t effective_physics_ticks_per_second = 60;
	double physics_jitter_fix = 0.5;
	double frames_per_second = 1.0;
	int32_t max_fps = 0;
	int32_t audio_output_latency = 0;
	double effective_time_scale = 1.0;
	double time_scale = 1.0;
	double speed_factor = 1.0;
	uint64_t physics_frames = 0;
	int32_t max_physics_steps_per_frame = 8;
	int32_t effective_max_physics_steps_per_frame = 8;
	double physics_interpolation_fraction = 0.0;
	bool abort_on_gpu_errors = false;
	bool use_validation_layers = false;
	bool generate_spirv_debug_info = false;
	bool extra_gpu_memory_tracking = false;
	int32_t gpu_index = -1;
	uint64_t process_frames = 0;
	bool in_physics = false;
	List<Singleton> singletons;
	HashMap<StringName, Object *> singleton_ptrs;
	// Scripts may free a singleton they registered: its id tells a live
	// object from freed memory.
	HashMap<StringName, ObjectID> singleton_ids;
	bool embedded_in_editor = false;
	bool print_header_enabled = true;
	String write_movie_path;
	String shader_cache_path;
	bool suspended = false;

	static Engine *singleton;

	void _update_effective_values();

public:
	static Engine *get_singleton() { return singleton; }

	virtual void set_physics_ticks_per_second(int p_ips);
	virtual int get_physics_ticks_per_second() const { return physics_ticks_per_second; }
	virtual int get_effective_physics_ticks_per_second() const { return effective_physics_ticks_per_second; }
	virtual void set_max_physics_steps_per_frame(int p_max_physics_steps);
	virtual int get_max_physics_steps_per_frame() const { return max_physics_steps_per_frame; }
	virtual int get_effective_max_physics_steps_per_frame() const { return effective_max_physics_steps_per_frame; }
	virtual void set_max_fps(int p_fps);
	virtual int get_max_fps() const { return max_fps; }
	virtual void set_audio_output_latency(int p_msec);
	virtual int get_audio_output_latency() const { return audio_output_latency; }
	virtual double get_frames_per_second() const { return frames_per_second; }

	void set_physics_jitter_fix(double p_threshold) { physics_jitter_fix = p_threshold < 0 ? 0 : p_threshold; }
	double get_physics_jitter_fix() const { return physics_jitter_fix; }
	void set_time_scale(double p_scale);
	double get_time_scale() const { return suspended ? 0 : time_scale; }
	double get_effective_time_scale() const { return suspended ? 0 : effective_time_scale; }
	void set_suspended(bool p_suspended) { suspended = p_suspended; }
	bool is_suspended() const { return suspended; }

	uint64_t get_frames_drawn() const { return frames_drawn; }
	uint64_t get_physics_frames() const { return physics_frames; }
	uint64_t get_process_frames() const { return process_frames; }
	uint64_t get_frame_ticks() const { return frame_ticks; }
	double get_process_step() const { return process_step; }
	double get_physics_interpolation_fraction() const { return physics_interpolation_fraction; }
	bool is_in_physics_frame() const { return in_physics; }
	void increment_frames_drawn() { frames_drawn++; }

	// Written by the main loop each iteration.
	void set_frame_ticks(uint64_t p_ticks) { frame_ticks = p_ticks; }
	void set_process_step(double p_step) { process_step = p_step; }
	void set_frames_per_second(double p_fps) { frames_per_second = p_fps; }
	void increment_process_frames() { process_frames++; }
	void increment_physics_frames() { physics_frames++; }
	void set_in_physics_frame(bool p_in_physics) { in_physics = p_in_physics; }
	void set_physics_interpolation_fraction(double p_fraction) { physics_interpolation_fraction = p_fraction; }

	void set_frame_delay(uint32_t p_msec) { frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return frame_delay; }
	void set_write_movie_path(const String &p_path) { write_movie_path = p_path; }
	String get_write_movie_path() const { return write_movie_path; }
	void set_shader_cache_path(const String &p_path) { shader_cache_path = p_path; }
	String get_shader_cache_path() const { return shader_cache_path; }
	void set_embedded_in_editor(bool p_enabled) { embedded_in_editor = p_enabled; }
	bool is_embedded_in_editor() const { return embedded_in_editor; }
	bool is_editor_hint() const { return false; }

	bool is_abort_on_gpu_errors_enabled() const { return abort_on_gpu_errors; }
	bool is_validation_layers_enabled() const { return use_validation_layers; }
	bool is_generate_spirv_debug_info_enabled() const { return generate_spirv_debug_info; }
	bool is_extra_gpu_memory_tracking_enabled() const { return extra_gpu_memory_tracking; }
	int get_gpu_index() const { return gpu_index; }
	void set_validation_layers_enabled(bool p_enabled) { use_validation_layers = p_enabled; }
	void set_generate_spirv_debug_info_enabled(bool p_enabled) { generate_spirv_debug_info = p_enabled; }
	void set_gpu_index(int p_index) { gpu_index = p_index; }

	void set_print_to_stdout(bool p_enabled);
	bool is_printing_to_stdout() const;
	void set_print_error_messages(bool p_enabled);
	bool is_printing_error_messages() const;
	void set_print_header(bool p_enabled) { print_header_enabled = p_enabled; }
	void print_header(const String &p_string) const;
	void print_header_rich(const String &p_string) const;

	Dictionary get_version_info() const;
	Dictionary get_author_info() const;
	Array get_copyright_info() const;
	Dictionary get_donor_info() const;
	Dictionary get_license_info() const;
	String get_license_text() const;
	String get_architecture_name() const;

	void add_singleton(const Singleton &p_singleton);
	void get_singletons(List<Singleton> *p_singletons);
	bool has_singleton(const StringName &p_name) const { return singleton_ptrs.has(p_name); }
	Object *get_singleton_object(const StringName &p_name) const;
	void remove_singleton(const StringName &p_name);
	bool is_singleton_user_created(const StringName &p_name) const;
	bool is_singleton_editor_only(const StringName &p_name) const;

	Engine();
	virtual ~Engine();
};
