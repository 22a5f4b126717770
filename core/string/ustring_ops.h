#pragma once

// Text validator behind String::is_valid_ip_address(). It only judges the
// text and reports nothing.

class String;

// An IPv4 address in dotted form ("192.168.0.1") or an IPv6 address
// ("::1", "fe80::1", "::ffff:1.2.3.4"); at most 39 code points.
bool is_valid_ip_address_text(const String &p_text);

