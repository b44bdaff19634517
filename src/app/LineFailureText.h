#pragma once

#include "line/LineEngine.h"

#include <QString>

#include <string_view>

namespace kelsun {

// The plain words a station's tile gives for a failure ("无应答", "写入失败", ...).
QString FailurePhrase(DeviceFailure failure);

// Why a device did not pass, as its tile says it: the phrase, then the engine's detail. A wrong
// model names the file's model (`fileModel`) and the device's instead.
QString FailureReason(const DeviceResult& result, std::string_view fileModel);

} // namespace kelsun
