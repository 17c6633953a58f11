// One generic writer and reader for every profile record, driven by a field list per record.
#pragma once

#include <velmora/ProfileJson.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Corvane::Helx7100::Native::RecordMapping {

using Json = nlohmann::ordered_json;

// How a member is read: by its declared type, or as an enumeration code (numbers only).
struct ByType {};
struct AsCode {};

template <typename Record, typename Member, typename Form>
struct Field {
    // With its length, so that looking a key up in an object compares lengths before bytes.
    std::string_view key;
    Member Record::*member;
};

template <typename Form, typename Record, typename Member>
constexpr Field<Record, Member, Form> field(const char* key, Member Record::*member) {
    // A narrower or unsigned code would write -1 as another number.
    using Scalar = std::remove_all_extents_t<Member>;
    if constexpr (std::is_enum_v<Scalar>)
        static_assert(std::is_same_v<std::underlying_type_t<Scalar>, int32_t>, "enumeration codes are 32-bit signed");
    return {key, member};
}

// An object's members as the plain vector under the ordered map, for members that are unique by
// construction: appending them there skips the map's search for an existing key.
inline Json::object_t::Container& membersOf(Json& object) {
    return static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
}

// The 64-bit pattern of a JSON number (or boolean, where allowed), before it is cut to a field.
uint64_t numberBits(const Json& value, bool acceptBoolean);

// A parsed (sorted) document as the ordered value the readers take, with its
// members in the same order. Built without recursion, so a deeply nested
// document cannot overflow the stack.
Json toOrdered(const nlohmann::json& document);
bool booleanValue(const Json& value);

template <typename Integer>
Integer wrapTo(uint64_t bits) {
    return static_cast<Integer>(static_cast<std::make_unsigned_t<Integer>>(bits));
}

template <typename T>
Json writeValue(const T& value) {
    if constexpr (std::is_array_v<T>) {
        Json array = Json::array();
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(std::extent_v<T>);
        for (const auto& element : value) elements.push_back(writeValue(element));
        return array;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else {
        Json object;
        to_json(object, value);
        return object;
    }
}

template <typename T>
void readValue(const Json& value, T& target, AsCode) {
    static_assert(std::is_same_v<T, int32_t>, "only 32-bit codes are read as codes");
    target = wrapTo<int32_t>(numberBits(value, false));
}

template <typename T>
void readValue(const Json& value, T& target, ByType) {
    if constexpr (std::is_array_v<T>) {
        using Element = std::remove_extent_t<T>;
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
            // Each element starts fresh, so nothing of a slot's old content survives.
            Element element{};
            readValue(value.at(i), element, ByType{});
            target[i] = element;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        target = booleanValue(value);
    } else if constexpr (std::is_enum_v<T>) {
        target = static_cast<T>(wrapTo<std::underlying_type_t<T>>(numberBits(value, false)));
    } else if constexpr (std::is_integral_v<T>) {
        target = wrapTo<T>(numberBits(value, true));
    } else {
        from_json(value, target);
    }
}

template <typename Record, typename... Fields>
void writeRecord(Json& json, const Record& record, const std::tuple<Fields...>& fields) {
    // Field names are unique, so each member is appended in place: the key operator would search the
    // members for every key, and an object growing member by member copies the members it holds.
    Json object = Json::object();
    auto& members = membersOf(object);
    members.reserve(sizeof...(Fields));
    std::apply([&](const auto&... f) { (members.emplace_back(f.key, writeValue(record.*f.member)), ...); }, fields);
    json = std::move(object);
}

template <typename Record, typename Form, typename Member>
void readField(const Json& json, Record& record, const Field<Record, Member, Form>& f) {
    const auto member = json.find(f.key);
    if (member != json.end()) readValue(*member, record.*f.member, Form{});
}

template <typename Record, typename... Fields>
void readRecord(const Json& json, Record& record, const std::tuple<Fields...>& fields) {
    if (!json.is_object()) return;
    std::apply([&](const auto&... f) { (readField(json, record, f), ...); }, fields);
}

}  // namespace Corvane::Helx7100::Native::RecordMapping

// A member read and written under its own name.
#define VELMORA_FIELD(name)                                                                                \
    ::Corvane::Helx7100::Native::RecordMapping::field<::Corvane::Helx7100::Native::RecordMapping::ByType>( \
        #name, &Record::name)
// A 32-bit member that holds an enumeration code of no named enumeration.
#define VELMORA_CODE_FIELD(name)                                                                           \
    ::Corvane::Helx7100::Native::RecordMapping::field<::Corvane::Helx7100::Native::RecordMapping::AsCode>( \
        #name, &Record::name)

// The writer and reader of one record, given its fields in member order.
#define VELMORA_RECORD_JSON(RecordType, ...)                                                      \
    namespace {                                                                                   \
    auto fieldsOf(const RecordType*) {                                                            \
        using Record = RecordType;                                                                \
        return std::make_tuple(__VA_ARGS__);                                                      \
    }                                                                                             \
    }                                                                                             \
    void to_json(nlohmann::ordered_json& json, const RecordType& record) {                        \
        ::Corvane::Helx7100::Native::RecordMapping::writeRecord(json, record, fieldsOf(&record)); \
    }                                                                                             \
    void from_json(const nlohmann::ordered_json& json, RecordType& record) {                      \
        ::Corvane::Helx7100::Native::RecordMapping::readRecord(json, record, fieldsOf(&record));  \
    }
