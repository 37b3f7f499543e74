// Language tags as containers and users write them: ISO 639-1 ("fr") and both forms of ISO 639-2
// ("fre", "fra") name the same language.
#pragma once

#include <string>

// The language's ISO 639-2/T code ("fra" for "fr", "fre" and "FRA"); a tag the table does not
// know comes back in lower case, a region suffix ("en-US", "pt_BR") cut off.
std::string canonical_language(const std::string& tag);

// Whether two tags name the same language; an empty tag matches nothing.
bool same_language(const std::string& a, const std::string& b);

// Whether the table knows the tag as a language code.
bool is_known_language(const std::string& tag);
