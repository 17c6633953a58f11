// The blueprint document: JSON form of a blueprint.
//
// Writers put every key, always, in the document's order. Readers read only the
// keys present, ignore unknown ones and fail with the JSON library's exceptions;
// a reader that throws leaves its target unchanged.
#pragma once

#include <nlohmann/json.hpp>

#include <velmora/Blueprint.h>

namespace Corvane::Helx7100::Native {

void to_json(nlohmann::ordered_json& json, const Helx7100Blueprint& blueprint);
/// Then derives the transmit settings the document leaves out, as Load does.
void from_json(const nlohmann::ordered_json& json, Helx7100Blueprint& blueprint);

void to_json(nlohmann::ordered_json& json, const LoExternalBlueprint& lo);
void from_json(const nlohmann::ordered_json& json, LoExternalBlueprint& lo);

void to_json(nlohmann::ordered_json& json, const RxChannelBlueprint& channel);
void from_json(const nlohmann::ordered_json& json, RxChannelBlueprint& channel);

void to_json(nlohmann::ordered_json& json, const TxChannelBlueprint& channel);
void from_json(const nlohmann::ordered_json& json, TxChannelBlueprint& channel);

}  // namespace Corvane::Helx7100::Native
