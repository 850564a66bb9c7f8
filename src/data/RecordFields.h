#pragma once

// One description of a saved record's fields, used by both its writer and its reader, so that
// the two can never disagree about a key. A record's description is a function template
//
//     template <class Self, class F> void ItemFields(Self& v, F& f) {
//         f("ItemConfigId", v.ItemConfigId, json::Required{});
//         f("CoreStats", v.CoreStats, SavedStatsCodec{});
//     }
//
// called with a FieldWriter (Self const) to write and with a FieldReader to read. Each field is
// a key, a member and optionally a codec (how the member is stored when its plain JSON value is
// not its saved form) and Required (the record cannot be read without the key).

#include "data/JsonFields.h"

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vm::json {

// A key the record cannot be read without: a record that lacks it is unreadable, not a record
// of defaults. Its value may still be null where the member can be none.
struct Required {};

// The range a number read from a save must lie in, both ends included: a value outside it is a
// FieldError of the field, as a value of the wrong type is.
struct InRange {
    double lo;
    double hi;
};

// The saved form of a member: its plain JSON value; a record behind a pointer or an optional as
// null when there is none; lists element by element.
template <class T>
nlohmann::json WriteValue(const T& value);
template <class T>
nlohmann::json WriteValue(const std::shared_ptr<T>& value);
template <class T>
nlohmann::json WriteValue(const std::optional<T>& value);
template <class T>
nlohmann::json WriteValue(const std::vector<T>& value);
template <class T, std::size_t N>
nlohmann::json WriteValue(const std::array<T, N>& value);

template <class T>
nlohmann::json WriteValue(const T& value) {
    return nlohmann::json(value);
}
template <class T>
nlohmann::json WriteValue(const std::shared_ptr<T>& value) {
    return value ? WriteValue(*value) : nlohmann::json(nullptr);
}
template <class T>
nlohmann::json WriteValue(const std::optional<T>& value) {
    return value ? WriteValue(*value) : nlohmann::json(nullptr);
}
template <class T>
nlohmann::json WriteValue(const std::vector<T>& value) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& element : value) {
        list.push_back(WriteValue(element));
    }
    return list;
}
template <class T, std::size_t N>
nlohmann::json WriteValue(const std::array<T, N>& value) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& element : value) {
        list.push_back(WriteValue(element));
    }
    return list;
}

// The member as its plain JSON value, read by the record reader's rules (ReadValue).
struct PlainCodec {
    template <class T>
    static nlohmann::json Write(const T& value) {
        return WriteValue(value);
    }
    template <class T>
    static void Read(const nlohmann::json& value, T& out) {
        ReadValue(value, out);
    }
};

// A member of a type with nlohmann-json's own to_json and from_json; whatever they throw becomes
// a FieldError of the field.
struct ConvertedCodec {
    template <class T>
    static nlohmann::json Write(const T& value) {
        return nlohmann::json(value);
    }
    template <class T>
    static void Read(const nlohmann::json& value, T& out) {
        try {
            out = value.get<T>();
        } catch (FieldError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            throw FieldError("", e.what());
        }
    }
    // A value that may be none: null is none (the reader never hands a null to a codec).
    template <class T>
    static nlohmann::json Write(const std::optional<T>& value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    }
    template <class T>
    static void Read(const nlohmann::json& value, std::optional<T>& out) {
        T read{};
        Read(value, read);
        out = std::move(read);
    }
};

namespace detail {

template <class... Options>
struct CodecOf {
    using type = PlainCodec;
};
template <class First, class... Rest>
struct CodecOf<First, Rest...> {
    using type =
        std::conditional_t<std::is_same_v<First, Required> || std::is_same_v<First, InRange>,
                           typename CodecOf<Rest...>::type, First>;
};

// The field's range among its options, when it has one.
inline std::optional<InRange> RangeOf() {
    return std::nullopt;
}
template <class First, class... Rest>
std::optional<InRange> RangeOf(First first, Rest... rest) {
    if constexpr (std::is_same_v<First, InRange>) {
        return first;
    } else {
        return RangeOf(rest...);
    }
}

template <class T>
double AsNumber(T value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return static_cast<double>(value);
    }
}

inline std::string RangeNumber(double value) {
    nlohmann::json number = value;
    if (value == static_cast<double>(static_cast<long long>(value))) {
        number = static_cast<long long>(value);
    }
    return number.dump();
}

template <class... Options>
inline constexpr bool IsRequired = (std::is_same_v<Options, Required> || ...);

// The field's codec among its options: a codec may be a value with settings of its own (a
// grid's size); without one, the plain codec.
template <class Codec>
Codec PickCodec() {
    return Codec{};
}
template <class Codec, class First, class... Rest>
Codec PickCodec(First first, Rest... rest) {
    if constexpr (std::is_same_v<First, Codec>) {
        return first;
    } else {
        return PickCodec<Codec>(rest...);
    }
}

} // namespace detail

// Writes each field of a record into a JSON object.
class FieldWriter {
public:
    explicit FieldWriter(nlohmann::json& out) : out_(out) { out_ = nlohmann::json::object(); }

    template <class T, class... Options>
    void operator()(std::string_view key, const T& member, Options... options) {
        using Codec = typename detail::CodecOf<Options...>::type;
        out_[std::string(key)] = detail::PickCodec<Codec>(options...).Write(member);
    }

private:
    nlohmann::json& out_;
};

// Reads each field of a record from a JSON object: an absent or null key keeps the member's
// default; a Required key that is absent is a FieldError naming it; a value of the wrong type is
// a FieldError with the key in front of its path.
class FieldReader {
public:
    explicit FieldReader(ObjectReader& reader) : reader_(reader) {}

    template <class T, class... Options>
    void operator()(std::string_view key, T& member, Options... options) {
        using Codec = typename detail::CodecOf<Options...>::type;
        if constexpr (detail::IsRequired<Options...>) {
            if (!reader_.object().contains(key)) {
                throw FieldError(std::string(key),
                                 "is missing; the record cannot be read without it");
            }
        }
        Codec codec = detail::PickCodec<Codec>(options...);
        const std::optional<InRange> range = detail::RangeOf(options...);
        reader_.With(key, [&](const nlohmann::json& value) {
            codec.Read(value, member);
            if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
                if (range && !(detail::AsNumber(member) >= range->lo &&
                               detail::AsNumber(member) <= range->hi)) {
                    throw FieldError("", value.dump() + " is out of its range, " +
                                             detail::RangeNumber(range->lo) + " to " +
                                             detail::RangeNumber(range->hi));
                }
            }
        });
    }

private:
    ObjectReader& reader_;
};

// A whole record written by its field list.
template <class Record, class Fields>
void WriteRecordFields(nlohmann::json& value, const Record& record, Fields fields) {
    FieldWriter f(value);
    fields(record, f);
}

// A whole record read by its field list into a new record, so that a failure leaves `out` as
// it was. `what` names the record in the message for a value that is no object.
template <class Record, class Fields>
void ReadRecordFields(const nlohmann::json& value, Record& out, std::string_view what,
                      Fields fields) {
    if (!value.is_object()) {
        throw FieldError("", std::string(what) + " must be an object, found " + KindOf(value));
    }
    Record record;
    ObjectReader reader(value);
    FieldReader f(reader);
    fields(record, f);
    out = std::move(record);
}

} // namespace vm::json
