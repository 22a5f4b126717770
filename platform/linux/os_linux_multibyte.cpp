#include "platform/linux/os_linux.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

// Converts p_size bytes with one iconv descriptor; false (with errno set) when
// the input holds a sequence the target encoding cannot express.
static bool iconv_convert(iconv_t p_cd, const char *p_in, size_t p_size, Vector<uint8_t> &r_out) {
	r_out.clear();
	if (p_size == 0) {
		return true;
	}
	// Room for the common case; grown when iconv runs out of it.
	size_t capacity = p_size * 2 + 16;
	Vector<uint8_t> buffer;
	buffer.resize(int64_t(capacity));
	char *in = const_cast<char *>(p_in);
	size_t in_left = p_size;
	size_t used = 0;
	while (in_left > 0) {
		char *out = reinterpret_cast<char *>(buffer.ptrw()) + used;
		size_t out_left = capacity - used;
		const size_t res = iconv(p_cd, &in, &in_left, &out, &out_left);
		used = capacity - out_left;
		if (res != size_t(-1)) {
			break;
		}
		if (errno != E2BIG) {
			return false;
		}
		capacity *= 2;
		ERR_FAIL_COND_V(buffer.resize(int64_t(capacity)) != OK, false);
	}
	// Flush any shift state the target encoding keeps.
	char *out = reinterpret_cast<char *>(buffer.ptrw()) + used;
	size_t out_left = capacity - used;
	iconv(p_cd, nullptr, nullptr, &out, &out_left);
	used = capacity - out_left;
	buffer.resize(int64_t(used));
	r_out = buffer;
	return true;
}

Vector<uint8_t> OS_Linux::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	const CharString encoding = p_encoding.to_upper().utf8();
	iconv_t cd = iconv_open(encoding.get_data(), "UTF-8");
	ERR_FAIL_COND_V_MSG(cd == iconv_t(-1), Vector<uint8_t>(), "Conversion failed: Unknown encoding");
	const CharString utf8 = p_string.utf8();
	Vector<uint8_t> result;
	const bool ok = iconv_convert(cd, utf8.get_data(), size_t(utf8.length()), result);
	const int err = errno;
	iconv_close(cd);
	ERR_FAIL_COND_V_MSG(!ok, Vector<uint8_t>(), String("Conversion failed: ") + strerror(err));
	return result;
}

String OS_Linux::multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const {
	const CharString encoding = p_encoding.to_upper().utf8();
	iconv_t cd = iconv_open("UTF-8", encoding.get_data());
	ERR_FAIL_COND_V_MSG(cd == iconv_t(-1), String(), "Conversion failed: Unknown encoding");
	Vector<uint8_t> utf8;
	const bool ok = iconv_convert(cd, reinterpret_cast<const char *>(p_array.ptr()), size_t(p_array.size()), utf8);
	const int err = errno;
	iconv_close(cd);
	ERR_FAIL_COND_V_MSG(!ok, String(), String("Conversion failed: ") + strerror(err));
	return String::utf8(reinterpret_cast<const char *>(utf8.ptr()), utf8.size());
}
