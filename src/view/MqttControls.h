#pragma once

// Control ids of the MQTT page (template 143).
namespace kelsun::MqttControl {

inline constexpr int ClearSessionList = 1047;
inline constexpr int ClientIdEdit = 1048;
inline constexpr int UserEdit = 1049;
inline constexpr int PasswordEdit = 1050;
inline constexpr int PublishTopicEdit = 1051;
inline constexpr int SubscribeTopicEdit = 1052;
inline constexpr int KeepAliveEdit = 1053;

// The page's own write and read buttons, hidden in the window.
inline constexpr int WriteButton = 1;
inline constexpr int ReadButton = 1103;

} // namespace kelsun::MqttControl
