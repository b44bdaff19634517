/*
 * Turns a LinkError into a fixed Chinese text; the literals have static lifetime, so callers need
 * not copy them.
 */
#include "link/LinkResult.h"

namespace kelsun {

const char* LinkErrorText(LinkError error) {
    switch (error) {
    case LinkError::None:
        return "成功";
    case LinkError::PortClosed:
        return "串口尚未打开";
    case LinkError::FrameRefused:
        return "数据超出寄存器长度，未发送";
    case LinkError::WriteFailed:
        return "串口发送失败";
    case LinkError::NoReply:
        return "无应答";
    case LinkError::Invalid:
        return "应答无效";
    case LinkError::Exception:
        return "设备拒绝了请求";
    case LinkError::Cancelled:
        return "已取消";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

} // namespace kelsun
