#pragma once

#include "device/DeviceSession.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kelsun {

// What the window says about an identified device type: the product text of the status static,
// the Basic page's work-mode label and whether its work-mode list is shown. Texts are
// code-page-936 bytes, as the pages take them (the UTF-8 text stands in the comment). For a
// numbered type the device port number (1-based) follows `product`, then `productEnd`, and it
// also ends `workModeLabel`.
struct DeviceTexts {
    std::uint8_t type;
    bool numbered;
    bool workModeShown;
    std::string_view product;
    std::string_view productEnd;
    std::string_view workModeLabel;
};

inline constexpr std::array<DeviceTexts, 5> kDeviceTexts{{
    // "产品:KT320  功能:无线协议网关  串口" n "-RS485通信"; "工作模式,RS485 串口" n
    {DeviceTypeCode::Kt320, true, true,
     "\xB2\xFA\xC6\xB7:KT320  \xB9\xA6\xC4\xDC:\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9\xCD\xF8\xB9\xD8"
     "  \xB4\xAE\xBF\xDA",
     "-RS485\xCD\xA8\xD0\xC5", "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,RS485 \xB4\xAE\xBF\xDA"},
    // "产品:KT310-B  功能:无线协议网关  串口" n "-UART TTL"; "工作模式,UART 串口" n
    {DeviceTypeCode::Kt310B, true, true,
     "\xB2\xFA\xC6\xB7:KT310-B  \xB9\xA6\xC4\xDC:\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9\xCD\xF8\xB9\xD8"
     "  \xB4\xAE\xBF\xDA",
     "-UART TTL", "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,UART \xB4\xAE\xBF\xDA"},
    // "产品:KT310-C  功能:温湿度上报"; "NB-IOT无线协议"
    {DeviceTypeCode::Kt310C, false, false,
     "\xB2\xFA\xC6\xB7:KT310-C  \xB9\xA6\xC4\xDC:\xCE\xC2\xCA\xAA\xB6\xC8\xC9\xCF\xB1\xA8", "",
     "NB-IOT\xCE\xDE\xCF\xDF\xD0\xAD\xD2\xE9"},
    // "产品:RV Series  功能: 无线传感器  串口" n "-UART TTL"; "工作模式,UART 串口" n
    {DeviceTypeCode::Rv, true, false,
     "\xB2\xFA\xC6\xB7:RV Series  \xB9\xA6\xC4\xDC: \xCE\xDE\xCF\xDF\xB4\xAB\xB8\xD0\xC6\xF7"
     "  \xB4\xAE\xBF\xDA",
     "-UART TTL", "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,UART \xB4\xAE\xBF\xDA"},
    // "产品:RW Series  功能: 无线传感器  串口" n "-UART TTL"; "工作模式,UART 串口" n
    {DeviceTypeCode::Rw, true, true,
     "\xB2\xFA\xC6\xB7:RW Series  \xB9\xA6\xC4\xDC: \xCE\xDE\xCF\xDF\xB4\xAB\xB8\xD0\xC6\xF7"
     "  \xB4\xAE\xBF\xDA",
     "-UART TTL", "\xB9\xA4\xD7\xF7\xC4\xA3\xCA\xBD,UART \xB4\xAE\xBF\xDA"},
}};

} // namespace kelsun
