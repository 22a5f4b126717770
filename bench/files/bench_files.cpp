// The file layer beside its peers:
// - mounting a 100,000-entry pack and reading 10,000 of its entries, beside
//   the same 10,000 files read loose through stdio and beside `unzip -p` on
//   a zip of the same files;
// - get_line over 100 MB of text beside fgets;
// - reading a block-compressed file per mode beside `zstd -dc` / `gzip -dc`
//   on the same content;
// - opening and reading a 100 MB encrypted file beside
//   `openssl enc -d -aes-256-cfb` on the same ciphertext.
// Data is made once under $TMPDIR (or /tmp) and reused.

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/io/pck_packer.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/variant.h"
#include "platform/linux/dir_access_unix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int PACK_ENTRIES = 100000;
constexpr int READ_ENTRIES = 10000;

std::string bench_dir() {
	const char *tmp = getenv("TMPDIR");
	const std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vexlo_bench_files";
	fs::create_directories(dir);
	return dir;
}

void setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	// The pools stay alive to the end without the engine's shutdown.
	report_leaks_at_exit = false;
	StringName::setup();
	Variant::register_types();
	// Classes bind on the main thread the first time an object is made.
	Thread::make_main_thread();
	register_unix_file_access();
}

std::string entry_name(int i) {
	char name[64];
	snprintf(name, sizeof(name), "d%d/f%d.txt", i % 100, i);
	return name;
}

std::string entry_content(int i) {
	return "content of entry " + std::to_string(i) + " " + std::string(100 + i % 200, 'x') + "\n";
}

// The pack, the loose tree and the zip, made once.
const std::string &pack_data() {
	static std::string dir;
	if (!dir.empty()) {
		return dir;
	}
	setup();
	dir = bench_dir();
	const std::string pck = dir + "/many.pck";
	if (!fs::exists(pck)) {
		const std::string loose = dir + "/loose";
		PCKPacker pk;
		pk.pck_start(String::utf8(pck.c_str()), 16);
		for (int i = 0; i < PACK_ENTRIES; i++) {
			const std::string name = entry_name(i);
			const std::string content = entry_content(i);
			Vector<uint8_t> bytes;
			bytes.resize(int64_t(content.size()));
			memcpy(bytes.ptrw(), content.data(), content.size());
			pk.add_file_from_buffer(String::utf8(name.c_str()), bytes);
			fs::create_directories(fs::path(loose + "/" + name).parent_path());
			FILE *f = fopen((loose + "/" + name).c_str(), "wb");
			fwrite(content.data(), 1, content.size(), f);
			fclose(f);
		}
		pk.flush();
		const std::string cmd = "cd '" + loose + "' && zip -q -r -0 '" + dir + "/many.zip' . >/dev/null 2>&1";
		if (system(cmd.c_str()) != 0) {
			fprintf(stderr, "zip failed\n");
		}
	}
	return dir;
}

void BM_PackMountAndRead(benchmark::State &state) {
	const std::string &dir = pack_data();
	const String pck = String::utf8((dir + "/many.pck").c_str());
	uint8_t buf[512];
	for (auto _ : state) {
		PackedData packed;
		packed.add_pack(pck, false, 0);
		uint64_t total = 0;
		for (int i = 0; i < PACK_ENTRIES; i += PACK_ENTRIES / READ_ENTRIES) {
			Ref<FileAccess> f = FileAccess::open(String::utf8(("res://" + entry_name(i)).c_str()), FileAccess::READ);
			total += f->get_buffer(buf, sizeof(buf));
		}
		benchmark::DoNotOptimize(total);
	}
}
BENCHMARK(BM_PackMountAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LooseFilesStdio(benchmark::State &state) {
	const std::string &dir = pack_data();
	uint8_t buf[512];
	for (auto _ : state) {
		uint64_t total = 0;
		for (int i = 0; i < PACK_ENTRIES; i += PACK_ENTRIES / READ_ENTRIES) {
			FILE *f = fopen((dir + "/loose/" + entry_name(i)).c_str(), "rb");
			total += fread(buf, 1, sizeof(buf), f);
			fclose(f);
		}
		benchmark::DoNotOptimize(total);
	}
}
BENCHMARK(BM_LooseFilesStdio)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnzipTool(benchmark::State &state) {
	const std::string &dir = pack_data();
	// Every tenth entry: the names ending in "0.txt".
	const std::string cmd = "unzip -qq -p '" + dir + "/many.zip' '*0.txt' > /dev/null";
	for (auto _ : state) {
		if (system(cmd.c_str()) != 0) {
			state.SkipWithError("unzip failed");
			break;
		}
	}
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::string &text_file() {
	static std::string path;
	if (!path.empty()) {
		return path;
	}
	setup();
	path = bench_dir() + "/lines.txt";
	if (!fs::exists(path) || fs::file_size(path) < 100000000) {
		FILE *f = fopen(path.c_str(), "wb");
		uint64_t written = 0;
		for (int i = 0; written < 100000000; i++) {
			const std::string line = "line " + std::to_string(i) + " of the text, with some words to read " + std::string(i % 60, 'w') + "\n";
			fwrite(line.data(), 1, line.size(), f);
			written += line.size();
		}
		fclose(f);
	}
	return path;
}

void BM_GetLine100MB(benchmark::State &state) {
	const String path = String::utf8(text_file().c_str());
	for (auto _ : state) {
		Ref<FileAccess> f = FileAccess::open(path, FileAccess::READ);
		int64_t lines = 0;
		while (!f->eof_reached()) {
			f->get_line();
			lines++;
		}
		benchmark::DoNotOptimize(lines);
	}
}
BENCHMARK(BM_GetLine100MB)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Fgets100MB(benchmark::State &state) {
	const std::string &path = text_file();
	char line[4096];
	for (auto _ : state) {
		FILE *f = fopen(path.c_str(), "rb");
		int64_t lines = 0;
		while (fgets(line, sizeof(line), f)) {
			lines++;
		}
		fclose(f);
		benchmark::DoNotOptimize(lines);
	}
}
BENCHMARK(BM_Fgets100MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// 32 MB of the text file, block-compressed per mode, and the same bytes
// compressed by the command-line tool.
constexpr int64_t COMPRESSED_SIZE = 32 << 20;

std::string compressed_file(int p_mode) {
	const std::string dir = bench_dir();
	const std::string path = dir + "/blocks_" + std::to_string(p_mode) + ".gcmp";
	if (!fs::exists(path)) {
		FILE *src = fopen(text_file().c_str(), "rb");
		std::string content(COMPRESSED_SIZE, '\0');
		fread(content.data(), 1, content.size(), src);
		fclose(src);
		{
			Ref<FileAccessCompressed> w(memnew(FileAccessCompressed));
			w->set_format("GCMP", p_mode, 4096);
			w->open_internal(String::utf8(path.c_str()), FileAccess::WRITE);
			w->store_buffer(reinterpret_cast<const uint8_t *>(content.data()), content.size());
		}
		FILE *raw = fopen((dir + "/plain.txt").c_str(), "wb");
		fwrite(content.data(), 1, content.size(), raw);
		fclose(raw);
		const std::string cmd = "cd '" + dir + "' && zstd -q -f -3 plain.txt -o plain.txt.zst && gzip -c plain.txt > plain.txt.gz";
		if (system(cmd.c_str()) != 0) {
			fprintf(stderr, "compression tools failed\n");
		}
	}
	return path;
}

void BM_CompressedRead(benchmark::State &state) {
	setup();
	const int mode = int(state.range(0));
	const String path = String::utf8(compressed_file(mode).c_str());
	std::string buf(1 << 16, '\0');
	for (auto _ : state) {
		Ref<FileAccessCompressed> r(memnew(FileAccessCompressed));
		r->set_format("GCMP", mode, 4096);
		r->open_internal(path, FileAccess::READ);
		uint64_t total = 0;
		while (true) {
			const uint64_t got = r->get_buffer(reinterpret_cast<uint8_t *>(buf.data()), buf.size());
			if (got == 0 || got == uint64_t(-1)) {
				break;
			}
			total += got;
		}
		benchmark::DoNotOptimize(total);
	}
}
BENCHMARK(BM_CompressedRead)->Arg(Compression::MODE_ZSTD)->Arg(Compression::MODE_DEFLATE)->Arg(Compression::MODE_GZIP)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ToolDecompress(benchmark::State &state) {
	setup();
	compressed_file(Compression::MODE_ZSTD);
	const std::string dir = bench_dir();
	const std::string cmd = state.range(0) == 0 ? "zstd -q -dc '" + dir + "/plain.txt.zst' > /dev/null" : "gzip -dc '" + dir + "/plain.txt.gz' > /dev/null";
	for (auto _ : state) {
		if (system(cmd.c_str()) != 0) {
			state.SkipWithError("tool failed");
			break;
		}
	}
}
BENCHMARK(BM_ToolDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

Vector<uint8_t> bench_key() {
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(i * 7));
	}
	return key;
}

// The 100 MB text encrypted (engine form, no magic), and its ciphertext
// alone for the tool.
std::string encrypted_file() {
	const std::string dir = bench_dir();
	const std::string path = dir + "/big.vxec";
	if (!fs::exists(path)) {
		FILE *src = fopen(text_file().c_str(), "rb");
		std::string content(100000000, '\0');
		content.resize(fread(content.data(), 1, content.size(), src));
		fclose(src);
		{
			Ref<FileAccess> base = FileAccess::open(String::utf8(path.c_str()), FileAccess::WRITE);
			Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
			fae->open_and_parse(base, bench_key(), FileAccessEncrypted::ENCRYPTED_MODE_WRITE, false);
			fae->store_buffer(reinterpret_cast<const uint8_t *>(content.data()), content.size());
		}
		const std::string cmd = "tail -c +41 '" + path + "' > '" + dir + "/big.cipher'";
		if (system(cmd.c_str()) != 0) {
			fprintf(stderr, "tail failed\n");
		}
	}
	return path;
}

void BM_EncryptedRead100MB(benchmark::State &state) {
	setup();
	const String path = String::utf8(encrypted_file().c_str());
	const Vector<uint8_t> key = bench_key();
	for (auto _ : state) {
		Ref<FileAccess> base = FileAccess::open(path, FileAccess::READ);
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		if (fae->open_and_parse(base, key, FileAccessEncrypted::ENCRYPTED_MODE_READ, false) != OK) {
			state.SkipWithError("open failed");
			break;
		}
		benchmark::DoNotOptimize(fae->get_length());
	}
}
BENCHMARK(BM_EncryptedRead100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpensslDecrypt100MB(benchmark::State &state) {
	setup();
	encrypted_file();
	const std::string dir = bench_dir();
	// The vector is the 16 bytes before the ciphertext: read it from the file.
	FILE *f = fopen((dir + "/big.vxec").c_str(), "rb");
	uint8_t iv[16] = {};
	fseek(f, 24, SEEK_SET);
	fread(iv, 1, 16, f);
	fclose(f);
	char hex_iv[33];
	for (int i = 0; i < 16; i++) {
		snprintf(hex_iv + 2 * i, 3, "%02x", iv[i]);
	}
	std::string hex_key;
	for (uint8_t b : bench_key()) {
		char h[3];
		snprintf(h, sizeof(h), "%02x", b);
		hex_key += h;
	}
	const std::string cmd = "openssl enc -d -aes-256-cfb -nopad -K " + hex_key + " -iv " + hex_iv + " -in '" + dir + "/big.cipher' -out /dev/null";
	for (auto _ : state) {
		if (system(cmd.c_str()) != 0) {
			state.SkipWithError("openssl failed");
			break;
		}
	}
}
BENCHMARK(BM_OpensslDecrypt100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
