#pragma once
// The user locale's text services, taken from LC_ALL / LC_COLLATE / LC_CTYPE /
// LANG (LC_NUMERIC for the separator) without touching the process's global
// locale: a library loaded into someone else's process must not change it.
#include <string>
#include <string_view>

namespace Platform {

// Compares by the user locale's collation: <0, 0 or >0. Texts that collate
// equal but differ are ordered by code units, so 0 means identical.
int CompareStringUser(std::u16string_view a, std::u16string_view b);
// Case-insensitive comparison by the user locale's collation: both texts are
// lower-cased as LowerCaseUser does, then compared as above, so 0 means the
// texts differ at most in case.
int CompareTextUser(std::u16string_view a, std::u16string_view b);
// A sort key of aText under the user locale's collation: for any two texts,
// plain byte-wise comparison of their keys (std::string's operator<) orders
// them exactly as CompareStringUser does, ties by code units included, so
// equal keys mean identical texts. Computing each key once and comparing keys
// is much cheaper than collating pairs when sorting many texts. Keys are only
// comparable with keys made under the same locale (see ResetUserLocale).
std::string SortKeyUser(std::u16string_view aText);

// Lower-case / upper-case by the user locale (under tr_TR "I" becomes U+0131
// dotless i). Length may change only where the locale says so. Under the
// C/POSIX locale, whose own tables know only ASCII, the locale-independent
// mapping of Unicode.h is used.
std::u16string LowerCaseUser(std::u16string_view aText);
std::u16string UpperCaseUser(std::u16string_view aText);

// The user locale's thousands separator ("" when it has none).
std::u16string ThousandSeparator();
// aValue with the user locale's thousands separator, e.g. "12.345" under tr_TR.
std::u16string FormatThousands(long long aValue);

// The locale name of the character types in use, e.g. "tr_TR.UTF-8", or "C"
// when none is set or the named one is not installed. Re-read from the
// environment after ResetUserLocale (tests change the environment).
std::string UserLocaleName();
void ResetUserLocale();

}  // namespace Platform
