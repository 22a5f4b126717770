#pragma once

// A heap-backed text for container tests. Unlike std::string (whose short form
// points into itself) it survives being relocated as raw bytes, which the
// engine's array containers require of their elements.

#include <memory>
#include <string>

struct RelocString {
	std::unique_ptr<std::string> text;

	RelocString() :
			text(new std::string) {}
	RelocString(const char *p_text) :
			text(new std::string(p_text)) {}
	RelocString(const std::string &p_text) :
			text(new std::string(p_text)) {}
	RelocString(const RelocString &p_other) :
			text(new std::string(*p_other.text)) {}
	RelocString &operator=(const RelocString &p_other) {
		*text = *p_other.text;
		return *this;
	}
	const std::string &str() const { return *text; }
	bool operator==(const RelocString &p_other) const { return *text == *p_other.text; }
	bool operator==(const char *p_other) const { return *text == p_other; }
	bool operator<(const RelocString &p_other) const { return *text < *p_other.text; }
};

inline std::ostream &operator<<(std::ostream &p_os, const RelocString &p_s) {
	return p_os << p_s.str();
}
