// The Turtle writer against a real Turtle reader (serd, the parser under sord
// and lilv): names with quotes, line breaks, control characters, spaces or
// non-ASCII bytes must make valid Turtle that reads back as the same names.
#include "lv2/turtle/PluginTurtle.h"
#include "lv2/turtle/TurtleText.h"

#include <serd/serd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using ferrowind::lv2::turtleFileIri;
using ferrowind::lv2::turtleIri;
using ferrowind::lv2::turtleString;

const char* const kBase = "file:///bundle/";

// Every statement's predicate and object, with prefixed names and relative
// IRIs expanded against kBase; or the reader's complaints.
struct ParsedTurtle {
    bool ok = false;
    std::string errors;
    std::multimap<std::string, std::string> objects;  // keyed by "subject predicate"
};

struct Reading {
    SerdEnv* env;
    ParsedTurtle* parsed;
};

std::string text(const SerdNode& node) { return std::string(reinterpret_cast<const char*>(node.buf), node.n_bytes); }

std::string expanded(SerdEnv* env, const SerdNode* node) {
    if (node->type == SERD_LITERAL) return text(*node);
    SerdNode full = serd_env_expand_node(env, node);
    std::string result = full.buf ? text(full) : "(unexpandable) " + text(*node);
    serd_node_free(&full);
    return result;
}

SerdStatus onPrefix(void* handle, const SerdNode* name, const SerdNode* uri) {
    return serd_env_set_prefix(static_cast<Reading*>(handle)->env, name, uri);
}

SerdStatus onStatement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject,
                       const SerdNode* predicate, const SerdNode* object, const SerdNode*, const SerdNode*) {
    auto& reading = *static_cast<Reading*>(handle);
    reading.parsed->objects.emplace(expanded(reading.env, subject) + " " + expanded(reading.env, predicate),
                                    expanded(reading.env, object));
    return SERD_SUCCESS;
}

SerdStatus onError(void* handle, const SerdError* error) {
    char message[512];
    std::vsnprintf(message, sizeof message, error->fmt, *error->args);
    static_cast<Reading*>(handle)->parsed->errors += std::to_string(error->line) + ": " + message;
    return SERD_SUCCESS;
}

ParsedTurtle parseTurtle(const std::string& turtle) {
    ParsedTurtle parsed;
    const SerdNode base = serd_node_from_string(SERD_URI, reinterpret_cast<const std::uint8_t*>(kBase));
    Reading reading{serd_env_new(&base), &parsed};
    SerdReader* reader = serd_reader_new(SERD_TURTLE, &reading, nullptr, nullptr, onPrefix, onStatement, nullptr);
    serd_reader_set_strict(reader, true);
    serd_reader_set_error_sink(reader, onError, &reading);
    const SerdStatus status = serd_reader_read_string(reader, reinterpret_cast<const std::uint8_t*>(turtle.c_str()));
    parsed.ok = status == SERD_SUCCESS && parsed.errors.empty();
    serd_reader_free(reader);
    serd_env_free(reading.env);
    return parsed;
}

// The path a file IRI names, percent-escapes decoded.
std::string pathOf(const std::string& fileUri) {
    std::uint8_t* path = serd_file_uri_parse(reinterpret_cast<const std::uint8_t*>(fileUri.c_str()), nullptr);
    std::string result = path ? reinterpret_cast<const char*>(path) : "(not a file IRI) " + fileUri;
    serd_free(path);
    return result;
}

// Names a plug-in could be given; the writer must carry each through unchanged.
const char* const kAwkwardNames[] = {
    "Ferro Wind",
    "say \"when\"",
    "back\\slash",
    "two\nlines\r\n",
    "tab\tand form feed\f and backspace\b",
    "bell\x07, escape\x1b and delete\x7f",
    "100% <tape> {saturation} | ^ ` ' : # ?",
    "r\xc3\xa9glage \xe2\x9c\x93",
};

TEST(TurtleText, StringLiteralsReadBackAsTheSameText) {
    std::string turtle = "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (const char* name : kAwkwardNames) turtle += "<urn:name> rdfs:label " + turtleString(name) + " .\n";

    const ParsedTurtle parsed = parseTurtle(turtle);
    ASSERT_TRUE(parsed.ok) << parsed.errors << "\n" << turtle;
    const auto labels = parsed.objects.equal_range("urn:name http://www.w3.org/2000/01/rdf-schema#label");
    std::multimap<std::string, std::string>::size_type count = 0;
    for (auto it = labels.first; it != labels.second; ++it, ++count) EXPECT_EQ(it->second, kAwkwardNames[count]);
    EXPECT_EQ(count, std::size(kAwkwardNames));
}

TEST(TurtleText, TheManifestNamesAnyLibraryFileName) {
    const std::string binaryProperty = std::string("urn:quenmoor:ferrowind http://lv2plug.in/ns/lv2core#binary");
    for (const char* name : {"ferrowind.so", "ferro wind.so", "a:b.so", "100%.so", "x#y?.so", "tab\there.so",
                             "<>\"{}|^`\\.so", "r\xc3\xa9glage.so", "sub/ferrowind.so"}) {
        ferrowind::lv2::BundleFacts facts;
        facts.binary = name;
        const std::string manifest = ferrowind::lv2::manifestTurtle(facts);
        const ParsedTurtle parsed = parseTurtle(manifest);
        ASSERT_TRUE(parsed.ok) << parsed.errors << "\n" << manifest;
        const auto binary = parsed.objects.find(binaryProperty);
        ASSERT_NE(binary, parsed.objects.end()) << manifest;
        EXPECT_EQ(pathOf(binary->second), std::string("/bundle/") + name);
    }
}

TEST(TurtleText, AnIriThatNoEscapeCanMakeIsRefused) {
    EXPECT_EQ(turtleIri("urn:quenmoor:ferrowind#preset-reel-bus"), "<urn:quenmoor:ferrowind#preset-reel-bus>");
    for (const char* iri : {"urn:a b", "urn:a\nb", "urn:<a>", "urn:a\"b", "urn:a{b}", "urn:a|b", "urn:a\\b"})
        EXPECT_THROW(turtleIri(iri), std::runtime_error) << iri;
}

}  // namespace
