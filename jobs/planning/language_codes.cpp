/*
 * Maps a language tag to one canonical code by lower-casing the part before the first hyphen or
 * underscore and looking it up in a fixed table of code triples. canonical_language() underlies
 * the others: same_language() compares two canonical forms, and is_known_language() asks only
 * whether the lookup succeeds. Tags outside the table pass through as their lowered primary part.
 */
#include "planning/language_codes.h"

#include <algorithm>
#include <cctype>

namespace {

// ISO 639-1, 639-2/T and, where it differs, 639-2/B.
struct LanguageCodes {
    const char* two;
    const char* terminology;
    // Empty where the bibliographic code equals the terminology one, so searching with an empty
    // code would match the first such row.
    const char* bibliographic;
};

// Searched linearly in order, so the first row holding a code wins.
constexpr LanguageCodes LANGUAGES[] = {
    {"af", "afr", ""},    {"am", "amh", ""},    {"ar", "ara", ""},    {"az", "aze", ""},    {"be", "bel", ""},
    {"bg", "bul", ""},    {"bn", "ben", ""},    {"bo", "bod", "tib"}, {"bs", "bos", ""},    {"ca", "cat", ""},
    {"cs", "ces", "cze"}, {"cy", "cym", "wel"}, {"da", "dan", ""},    {"de", "deu", "ger"}, {"el", "ell", "gre"},
    {"en", "eng", ""},    {"eo", "epo", ""},    {"es", "spa", ""},    {"et", "est", ""},    {"eu", "eus", "baq"},
    {"fa", "fas", "per"}, {"fi", "fin", ""},    {"fil", "fil", ""},   {"fo", "fao", ""},    {"fr", "fra", "fre"},
    {"ga", "gle", ""},    {"gd", "gla", ""},    {"gl", "glg", ""},    {"gu", "guj", ""},    {"he", "heb", ""},
    {"hi", "hin", ""},    {"hr", "hrv", ""},    {"hu", "hun", ""},    {"hy", "hye", "arm"}, {"id", "ind", ""},
    {"is", "isl", "ice"}, {"it", "ita", ""},    {"ja", "jpn", ""},    {"ka", "kat", "geo"}, {"kk", "kaz", ""},
    {"km", "khm", ""},    {"kn", "kan", ""},    {"ko", "kor", ""},    {"ku", "kur", ""},    {"la", "lat", ""},
    {"lb", "ltz", ""},    {"lo", "lao", ""},    {"lt", "lit", ""},    {"lv", "lav", ""},    {"mi", "mri", "mao"},
    {"mk", "mkd", "mac"}, {"ml", "mal", ""},    {"mn", "mon", ""},    {"mr", "mar", ""},    {"ms", "msa", "may"},
    {"mt", "mlt", ""},    {"my", "mya", "bur"}, {"nb", "nob", ""},    {"ne", "nep", ""},    {"nl", "nld", "dut"},
    {"nn", "nno", ""},    {"no", "nor", ""},    {"pa", "pan", ""},    {"pl", "pol", ""},    {"ps", "pus", ""},
    {"pt", "por", ""},    {"ro", "ron", "rum"}, {"ru", "rus", ""},    {"si", "sin", ""},    {"sk", "slk", "slo"},
    {"sl", "slv", ""},    {"so", "som", ""},    {"sq", "sqi", "alb"}, {"sr", "srp", ""},    {"sv", "swe", ""},
    {"sw", "swa", ""},    {"ta", "tam", ""},    {"te", "tel", ""},    {"th", "tha", ""},    {"tl", "tgl", ""},
    {"tr", "tur", ""},    {"uk", "ukr", ""},    {"ur", "urd", ""},    {"uz", "uzb", ""},    {"vi", "vie", ""},
    {"yi", "yid", ""},    {"zh", "zho", "chi"}, {"zu", "zul", ""},
};

std::string lower_primary(const std::string& tag) {
    // With no separator, npos makes substr keep the whole tag; a tag starting with a separator
    // yields an empty code, as "-x" gives "".
    std::string text = tag.substr(0, tag.find_first_of("-_"));
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const LanguageCodes* find_language(const std::string& code) {
    for (const LanguageCodes& language : LANGUAGES)
        if (code == language.two || code == language.terminology || code == language.bibliographic) return &language;
    return nullptr;
}

}  // namespace

std::string canonical_language(const std::string& tag) {
    const std::string code = lower_primary(tag);
    // Empty codes skip the search; "fr-CA" lowers to "fr" and returns "fra", while the unknown
    // "ZZ" returns "zz".
    const LanguageCodes* language = code.empty() ? nullptr : find_language(code);
    return language ? language->terminology : code;
}

bool same_language(const std::string& a, const std::string& b) {
    const std::string first = canonical_language(a);
    // Unknown tags still match when their lowered primary parts agree, so "xx" and "XX-y" count as
    // the same.
    return !first.empty() && first == canonical_language(b);
}

bool is_known_language(const std::string& tag) {
    const std::string code = lower_primary(tag);
    // Same empty guard as canonical_language(), so "" or "_x" is never known.
    return !code.empty() && find_language(code) != nullptr;
}
