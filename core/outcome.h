#pragma once

#include <string>
#include <utility>

namespace calvora {

// How an operation that can fail ended, after pugixml's xml_parse_result: a kind that callers
// act on, where it happened and a description for a person. Kind{} (each kind enum's first
// value, Ok) is success; where and description are empty then.
//
// The pair of failure shapes: an operation (it loads, fetches, writes, fills) returns an
// Outcome, and one that also gives a value (a file's bytes, a picture, an HTTP answer) returns
// Expected<Value, Outcome<Kind>> (core/expected.h), so its failure too names a kind, where and
// why. A parser or value reader of a text or a document, with no place to name but its input,
// returns Expected with a small reason of its own (ConversionError, TeamReadError, a message).
template <class Kind>
struct [[nodiscard]] Outcome {
    Kind kind{};
    std::string where;
    std::string description;

    static Outcome failure(Kind kind, std::string where, std::string description) {
        return {kind, std::move(where), std::move(description)};
    }

    bool ok() const { return kind == Kind{}; }
    explicit operator bool() const { return ok(); }

    // "where: description", or the description alone when there is no place to name.
    std::string message() const { return where.empty() ? description : where + ": " + description; }
};

}  // namespace calvora
