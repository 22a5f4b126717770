// The machine's trusted root certificates and the recycle bin.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"

#include <shellapi.h>
#include <wincrypt.h>

String OS_Windows::get_system_ca_certificates() {
	HCERTSTORE cert_store = CertOpenSystemStoreA(0, "ROOT");
	ERR_FAIL_NULL_V_MSG(cert_store, String(), "Failed to read the root certificate store.");

	FILETIME now;
	GetSystemTimeAsFileTime(&now);

	String certs;
	PCCERT_CONTEXT cert = nullptr;
	while ((cert = CertEnumCertificatesInStore(cert_store, cert)) != nullptr) {
		// A certificate the system distrusts from a time on is left out once
		// that time has come.
		FILETIME disallowed;
		DWORD size = sizeof(disallowed);
		if (CertGetCertificateContextProperty(cert, CERT_DISALLOWED_FILETIME_PROP_ID, &disallowed, &size) && CompareFileTime(&now, &disallowed) >= 0) {
			continue;
		}
		const DWORD flags = CRYPT_STRING_BASE64HEADER | CRYPT_STRING_NOCR;
		DWORD length = 0;
		const bool success = CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, flags, nullptr, &length);
		ERR_CONTINUE(!success);
		Vector<char> pem;
		pem.resize(length + 1);
		if (CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, flags, pem.ptrw(), &length)) {
			pem.write[length] = '\0';
			// Some systems count the terminator in the length they return.
			certs.append_ascii(pem.ptr(), int(strnlen(pem.ptr(), length)));
		}
	}
	CertCloseStore(cert_store, 0);
	return certs;
}

Error OS_Windows::move_to_trash(const String &p_path) {
	// The shell takes a list of paths ended by an empty one.
	const Char16String path = p_path.utf16();
	Vector<wchar_t> from;
	from.resize(path.length() + 2);
	memcpy(from.ptrw(), path.get_data(), size_t(path.length()) * sizeof(wchar_t));
	from.write[path.length()] = 0;
	from.write[path.length() + 1] = 0;

	SHFILEOPSTRUCTW operation = {};
	operation.hwnd = main_window;
	operation.wFunc = FO_DELETE;
	operation.pFrom = from.ptr();
	operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
	const int ret = SHFileOperationW(&operation);
	if (ret) {
		ERR_PRINT("SHFileOperation error: " + itos(ret));
		return FAILED;
	}
	return OK;
}
