#pragma once

// Text validators behind String::is_valid_ip_address() and
// String::is_valid_html_color(). They only judge the text and report nothing.

class String;

// An IPv4 address in dotted form ("192.168.0.1") or an IPv6 address
// ("::1", "fe80::1", "::ffff:1.2.3.4"); at most 39 code points.
bool is_valid_ip_address_text(const String &p_text);

// An optional '#' followed by exactly 3, 4, 6 or 8 hexadecimal digits.
bool is_valid_html_color_code(const String &p_text);
