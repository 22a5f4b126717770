// The Windows build has no Mbed TLS (no MinGW package): encrypted files are
// not available there, and every open says so.

#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"

void FileAccessEncrypted::deinitialize() {}

Error FileAccessEncrypted::open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, EncryptedMode p_mode, bool p_with_magic, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Encrypted files are not available in this build.");
}

void FileAccessEncrypted::close() {
	file = Ref<FileAccess>();
}
